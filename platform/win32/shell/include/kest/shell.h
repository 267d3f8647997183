// What tests and the platform need of the shell calls beyond the API: the
// command ShellExecute would run, and icons of a kind of target.
#pragma once

#include <wintypes.h>

#include <functional>
#include <string>
#include <vector>

namespace kest::shell {

// What ShellExecute starts: the program and its arguments, each one word (no
// shell reads them), and the working directory (empty: the current one).
struct Launch {
  std::vector<std::string> argv;
  std::string directory;
};

// A hook sees every launch in place of starting it and answers the result
// (above 32: success). An empty function starts programs again.
using ExecuteHook = std::function<int(const Launch&)>;
void SetExecuteHook(ExecuteHook hook);

// The program that opens documents and addresses ("xdg-open" unless set).
void SetDefaultHandler(const std::string& program);

// Kinds of target whose icons do not depend on a file.
enum class IconKind { Document, Folder, Web, Mail, Program };
// One large and one small icon of the kind (from the desktop's icon theme,
// else drawn); `extension` (".txt") picks a document's type. The caller
// destroys them. False when no icon could be made.
bool KindIcons(IconKind kind, const std::string& extension, HICON* large, HICON* small);

}  // namespace kest::shell
