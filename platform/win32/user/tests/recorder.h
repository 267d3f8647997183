// A window class that records the messages its windows receive, by window name.
#pragma once

#include <windows.h>
#include <kest/wmtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace rec {

// Records the messages that windows of a registered class receive, as "window name:message". The
// window procedure learns a window's name from WM_NCCREATE and appends to a log that tests read
// and clear. Log, names and watched set are statics inside inline functions, so sources including
// this share one copy of each.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> v;
  return v;
}
// Filled at WM_NCCREATE and not cleared by Reset; a handle used again gets its new name then.
inline std::map<HWND, std::string>& Names() {
  static std::map<HWND, std::string> m;
  return m;
}
// What a test wants recorded; empty means the default set below.
inline std::set<UINT>& Watched() {
  static std::set<UINT> s;
  return s;
}

// Null keeps a message out of the log even when it is in Watched(), so watching a further message
// needs a case here.
inline const char* MsgName(UINT m) {
  switch (m) {
    case WM_NCCREATE: return "WM_NCCREATE";
    case WM_NCCALCSIZE: return "WM_NCCALCSIZE";
    case WM_CREATE: return "WM_CREATE";
    case WM_SIZE: return "WM_SIZE";
    case WM_MOVE: return "WM_MOVE";
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    case WM_PAINT: return "WM_PAINT";
    case WM_TIMER: return "WM_TIMER";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_COMMAND: return "WM_COMMAND";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_CAPTURECHANGED: return "WM_CAPTURECHANGED";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_USER: return "WM_USER";
    case WM_USER + 1: return "WM_USER+1";
  }
  return nullptr;
}

inline LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // Done before the logging below, so that WM_NCCREATE itself already carries the name.
  if (m == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    Names()[h] = cs->lpszName ? cs->lpszName : "?";
  }
  // With nothing watched, all named messages count except the two frequent ones; otherwise the set
  // alone decides.
  bool watch = Watched().empty() ? MsgName(m) && m != WM_MOUSEMOVE && m != WM_ERASEBKGND : Watched().count(m) > 0;
  if (watch && MsgName(m)) Log().push_back(Names()[h] + ":" + MsgName(m));
  return DefWindowProcA(h, m, wp, lp);
}

inline void Register(const char* name, UINT style) {
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = Proc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

inline void Reset() {
  kest::wm::ResetForTest();
  // Cleared after the reset, so messages sent during it do not stay in the log.
  Log().clear();
  Watched().clear();
}

}  // namespace rec
