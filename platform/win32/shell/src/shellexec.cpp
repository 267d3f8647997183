// ShellExecute over the desktop's default handler. Nothing goes through a
// shell: the handler (or an executable named directly) gets its arguments as
// separate words, so a target's text can never add commands or options.
#include <shellapi.h>
#include <winbase.h>
#include <winerror.h>

#include <kest/paths.h>
#include <kest/shell.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <mutex>
#include <thread>

extern char** environ;

namespace kest::shell {
namespace {

std::mutex g_lock;
ExecuteHook g_hook;
std::string g_handler = "xdg-open";

constexpr int kStarted = 42;  // any value above 32 means success

// "scheme:" with at least two letters, so a drive letter is not an address.
bool IsAddress(const std::string& s) {
  size_t colon = s.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// A command line split as programs split theirs: blanks separate, double
// quotes group, a backslash before a quote makes it literal.
std::vector<std::string> SplitParameters(const char* params) {
  std::vector<std::string> out;
  if (!params) return out;
  std::string cur;
  bool inWord = false, quoted = false;
  for (const char* p = params; *p; ++p) {
    char c = *p;
    if (c == '\\' && p[1] == '"') {
      cur += '"', ++p, inWord = true;
    } else if (c == '"') {
      quoted = !quoted, inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) out.push_back(cur), cur.clear();
      inWord = false;
    } else {
      cur += c, inWord = true;
    }
  }
  if (inWord) out.push_back(cur);
  return out;
}

int Start(const Launch& l) {
  std::vector<char*> argv;
  for (const auto& a : l.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!l.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, l.directory.c_str());
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return rc == EACCES ? SE_ERR_ACCESSDENIED : rc == ENOMEM ? SE_ERR_OOM : SE_ERR_NOASSOC;
  // The handler may run as long as the document is open: reap it aside.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return kStarted;
}

}  // namespace

void SetExecuteHook(ExecuteHook hook) {
  std::lock_guard<std::mutex> g(g_lock);
  g_hook = std::move(hook);
}

void SetDefaultHandler(const std::string& program) {
  std::lock_guard<std::mutex> g(g_lock);
  g_handler = program.empty() ? "xdg-open" : program;
}

}  // namespace kest::shell

using namespace kest::shell;

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir, INT) {
  auto result = [](int v) { return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(v)); };
  if (!file || !*file) return result(SE_ERR_FNF);
  if (verb && *verb && strcasecmp(verb, "open") != 0 && strcasecmp(verb, "explore") != 0)
    return result(SE_ERR_NOASSOC);
  Launch l;
  std::string handler;
  ExecuteHook hook;
  {
    std::lock_guard<std::mutex> g(g_lock);
    handler = g_handler;
    hook = g_hook;
  }
  if (dir && *dir) l.directory = kest::NativePath(dir);
  std::string text = file;
  if (IsAddress(text)) {
    l.argv = {handler, text};
  } else {
    std::string path = kest::NativePath(file);
    if (path[0] != '/' && !l.directory.empty()) path = l.directory + "/" + path;
    path = kest::AbsolutePath(kest::FindFileCaseInsensitive(path));
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return result(errno == ENOENT ? SE_ERR_FNF : SE_ERR_PNF);
    if (S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) {
      l.argv = {path};
      for (auto& a : SplitParameters(params)) l.argv.push_back(a);
    } else {
      l.argv = {handler, path};  // absolute, so never taken for an option
    }
  }
  int rc = hook ? hook(l) : Start(l);
  if (rc <= 32) SetLastError(rc == SE_ERR_FNF ? ERROR_FILE_NOT_FOUND : ERROR_NO_ASSOCIATION);
  return result(rc);
}
