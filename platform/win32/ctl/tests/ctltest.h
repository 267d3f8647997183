// A parent window that records the notifications of its controls, and the fixture
// every controls test uses (headless, the test font, a clean window manager).
#pragma once

#include <windows.h>
#include <kest/gdiinternal.h>
#include <kest/wmtest.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ctltest {

// Gives the controls tests a parent window whose procedure appends what the controls send to
// static lists, and helpers that inject input. The key, character and click helpers end in Pump,
// so a test can check the lists or the window state right after the call. Fixture creates the
// parent and empties the lists only after pumping, so messages from its creation are not counted.
// The lists outlive a single test, which is why they are cleared between tests.
struct Note {
  int id;
  int code;
  bool operator==(const Note& o) const { return id == o.id && code == o.code; }
};
inline std::ostream& operator<<(std::ostream& os, const Note& n) { return os << "{" << n.id << "," << n.code << "}"; }

inline std::vector<Note>& Notes() {
  static std::vector<Note> v;
  return v;
}
inline std::vector<std::pair<UINT, WPARAM>>& Scrolls() {
  static std::vector<std::pair<UINT, WPARAM>> v;
  return v;
}

// The item states of the WM_DRAWITEM messages received.
inline std::vector<UINT>& Draws() {
  static std::vector<UINT> v;
  return v;
}

inline LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // A menu or accelerator command has a zero lParam, so only notifications that carry a control's
  // window are recorded.
  if (m == WM_COMMAND && lp) Notes().push_back({LOWORD(wp), HIWORD(wp)});
  if (m == WM_DRAWITEM) {
    Draws().push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->itemState);
    return TRUE;
  }
  if (m == WM_HSCROLL || m == WM_VSCROLL) Scrolls().push_back({m, wp});
  return DefWindowProcA(h, m, wp, lp);
}

// Dispatches what is queued, giving a dialog its keyboard handling.
inline void Pump(HWND dlg = nullptr) {
  MSG msg;
  // The bound keeps a test from hanging when handling a message keeps posting another.
  for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) break;
    // A message taken by IsDialogMessageA is already processed; dispatching it again would deliver
    // it twice. IsWindow is asked each time because an earlier message may have destroyed the
    // dialog.
    if (dlg && IsWindow(dlg) && IsDialogMessageA(dlg, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

inline void Key(UINT vk, HWND dlg = nullptr) {
  kest::wm::PressKey(vk);
  Pump(dlg);
}
inline void KeyWith(UINT mod, UINT vk, HWND dlg = nullptr) {
  kest::wm::InjectKey(mod, true);
  kest::wm::PressKey(vk);
  kest::wm::InjectKey(mod, false);
  Pump(dlg);
}
inline void Type(const std::string& s, HWND dlg = nullptr) {
  for (char c : s) {
    // Without the cast, a char above 0x7F could be sign-extended into a huge character code.
    kest::wm::InjectChar(static_cast<unsigned char>(c));
    Pump(dlg);
  }
}
inline void ClickAt(HWND h, POINT p, HWND dlg = nullptr) {
  kest::wm::Click(h, p);
  Pump(dlg);
}
inline POINT Center(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return {rc.right / 2, rc.bottom / 2};
}
inline std::string Text(HWND h) {
  char buf[512] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    kest::ForceTestFont(true);
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "CtlTestParent";
    RegisterClassA(&wc);
    parent_ = CreateWindowExA(0, "CtlTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    Pump();
    Notes().clear();
    Scrolls().clear();
    Draws().clear();
  }
  void TearDown() override {
    kest::wm::ResetForTest();
    kest::ForceTestFont(false);
    Notes().clear();
  }
  HWND Child(const char* cls, const char* text, DWORD style, int id, RECT rc = {10, 10, 210, 40}) {
    // For a child window the menu argument carries the control id. The rectangle holds edges, so
    // the default {10, 10, 210, 40} makes a 200 by 30 control.
    HWND h = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, rc.left, rc.top, rc.right - rc.left,
                             rc.bottom - rc.top, parent_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                             nullptr, nullptr);
    EXPECT_NE(h, nullptr) << cls;
    Pump();
    return h;
  }
  HWND parent_ = nullptr;
};

}  // namespace ctltest
