// The one path of every message box of the platform. A hook answers instead of the
// real box (tests, and the framework's own hook forwards here); without one a modal
// box is built from a dialog template in memory.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kest {

// Returns the id of the button chosen, or 0 to let the real box run.
using MessageBoxHook = int (*)(const char* text, const char* caption, unsigned type, void* ctx);
// Installs the hook (NULL restores the real box); one hook at a time.
void SetMessageBoxHook(MessageBoxHook hook, void* ctx);

// The id of the default button of a box of this type (MB_DEFBUTTONn of its buttons).
int MessageBoxDefaultAnswer(unsigned type);

// A test's scripted answers and the calls it saw. While alive it is the hook; the
// answers are used in order, then the default button of each box.
class MessageBoxScript {
 public:
  struct Call {
    HWND owner;
    std::string text;
    std::string caption;
    unsigned type;
    int answer;
  };
  explicit MessageBoxScript(std::vector<int> answers = {});
  ~MessageBoxScript();
  MessageBoxScript(const MessageBoxScript&) = delete;
  MessageBoxScript& operator=(const MessageBoxScript&) = delete;
  const std::vector<Call>& Calls() const { return calls_; }
  void Answer(int id) { answers_.push_back(id); }

 private:
  static int Hook(const char* text, const char* caption, unsigned type, void* ctx);
  std::vector<int> answers_;
  size_t next_ = 0;
  std::vector<Call> calls_;
};

}  // namespace kest
