// The window procedures of the controls as tables of per-message handlers: a
// handler sees the message with the control's state and answers it, or gives
// nothing back to let DefWindowProc answer.
#pragma once

#include <windows.h>

#include <optional>
#include <unordered_map>

namespace kest {

template <class State>
struct ControlMsg {
  HWND h;
  State& s;
  UINT m;
  WPARAM wp;
  LPARAM lp;
};

using ControlAnswer = std::optional<LRESULT>;

template <class State>
using ControlHandler = ControlAnswer (*)(const ControlMsg<State>&);

template <class State>
using ControlHandlers = std::unordered_map<UINT, ControlHandler<State>>;

// Runs the message's handler; DefWindowProc answers what no handler does.
template <class State>
LRESULT DispatchControlMessage(const ControlHandlers<State>& handlers, const ControlMsg<State>& q) {
  auto it = handlers.find(q.m);
  if (it != handlers.end()) {
    if (ControlAnswer a = it->second(q)) return *a;
  }
  return DefWindowProcA(q.h, q.m, q.wp, q.lp);
}

}  // namespace kest
