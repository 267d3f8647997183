// What tests can see of the common controls beyond their messages.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kest {

// The animation control only records what it is asked (it decodes no AVI).
struct AnimationState {
  bool open = false;
  std::string file;  // the path given to ACM_OPEN, or "#id" for a resource
  bool playing = false;
  int from = 0, to = 0, repeat = 0;
  std::vector<std::string> calls;  // "open <file>", "play <from> <to> <repeat>", "stop", "close"
};
bool GetAnimationState(HWND animation, AnimationState* out);

// The text a tool tip shows now ("" while hidden).
std::string ToolTipShownText(HWND tooltip);

}  // namespace kest
