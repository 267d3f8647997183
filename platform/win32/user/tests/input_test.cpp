// Injected mouse and keyboard input: double clicks, capture, key state.
#include "recorder.h"

#include <gtest/gtest.h>
#include <kest/hooks.h>

using rec::Log;

namespace {
class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    rec::Register("Plain", 0);
    rec::Register("Dbl", CS_DBLCLKS);
    rec::Reset();
  }
  void TearDown() override { rec::Reset(); }
  HWND Make(const char* cls, const char* name, int x = 100) {
    return CreateWindowExA(0, cls, name, WS_POPUP | WS_VISIBLE, x, 100, 80, 80, nullptr, nullptr, nullptr, nullptr);
  }
};
}  // namespace

// Double clicks arrive as down, up, double-click, up, and only for CS_DBLCLKS
// classes within GetDoubleClickTime.
TEST_F(Input, DoubleClicksOnlyForDblClksClasses) {
  struct Case {
    const char* cls;
    uint64_t gapMs;
    std::vector<std::string> expected;
  } cases[] = {
      {"Dbl", 100, {"W:WM_LBUTTONDOWN", "W:WM_LBUTTONUP", "W:WM_LBUTTONDBLCLK", "W:WM_LBUTTONUP"}},
      {"Plain", 100, {"W:WM_LBUTTONDOWN", "W:WM_LBUTTONUP", "W:WM_LBUTTONDOWN", "W:WM_LBUTTONUP"}},
      {"Dbl", 600, {"W:WM_LBUTTONDOWN", "W:WM_LBUTTONUP", "W:WM_LBUTTONDOWN", "W:WM_LBUTTONUP"}},
  };
  for (auto& c : cases) {
    rec::Reset();
    HWND h = Make(c.cls, "W");
    kest::wm::PumpMessages();
    Log().clear();
    POINT p = kest::wm::ClientToScreenPt(h, {10, 10});
    kest::AdvanceClock(1000);
    kest::wm::InjectMouse(p, WM_LBUTTONDOWN);
    kest::wm::InjectMouse(p, WM_LBUTTONUP);
    kest::AdvanceClock(c.gapMs);
    kest::wm::InjectMouse(p, WM_LBUTTONDOWN);
    kest::wm::InjectMouse(p, WM_LBUTTONUP);
    kest::wm::PumpMessages();
    EXPECT_EQ(Log(), c.expected) << c.cls << " " << c.gapMs;
  }
}

// While a window has the capture, mouse input goes to it in its client
// coordinates wherever the pointer is; losing the capture sends WM_CAPTURECHANGED.
TEST_F(Input, CaptureRoutesMouseInput) {
  static POINT last;
  static HWND lastWnd;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_LBUTTONUP) last = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, lastWnd = h;
    return rec::Proc(h, m, wp, lp);
  };
  wc.lpszClassName = "Cap";
  RegisterClassA(&wc);
  HWND a = Make("Cap", "A", 100);
  HWND b = Make("Cap", "B", 300);
  kest::wm::PumpMessages();
  POINT overB = kest::wm::ClientToScreenPt(b, {5, 5});
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  kest::wm::InjectMouse(overB, WM_LBUTTONUP);
  kest::wm::PumpMessages();
  EXPECT_EQ(lastWnd, a);
  EXPECT_EQ(last.x, 305 - 100);
  EXPECT_EQ(last.y, 5);
  Log().clear();
  ReleaseCapture();
  EXPECT_EQ(Log(), std::vector<std::string>{"A:WM_CAPTURECHANGED"});
  kest::wm::InjectMouse(overB, WM_LBUTTONUP);
  kest::wm::PumpMessages();
  EXPECT_EQ(lastWnd, b);
}

// GetKeyState follows the messages taken from the queue, GetAsyncKeyState the
// injected input; TranslateMessage makes WM_CHAR for character keys.
TEST_F(Input, KeyStateFollowsTheMessagesTaken) {
  static std::vector<std::string> seen;
  seen.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_KEYDOWN && wp == 'A') seen.push_back(GetKeyState(VK_SHIFT) < 0 ? "shift+A" : "A");
    if (m == WM_CHAR) seen.push_back(std::string("char ") + static_cast<char>(wp));
    return DefWindowProcA(h, m, wp, lp);
  };
  wc.lpszClassName = "Keys";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "Keys", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  SetFocus(h);
  EXPECT_EQ(GetFocus(), h);
  kest::wm::InjectKey(VK_SHIFT, true);
  kest::wm::PressKey('A');
  kest::wm::InjectKey(VK_SHIFT, false);
  kest::wm::PressKey('A');
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // nothing taken yet
  EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
  kest::wm::InjectKey(VK_CONTROL, true);
  EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  kest::wm::PumpMessages();
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  kest::wm::InjectKey(VK_CONTROL, false);
  kest::wm::PumpMessages();
  EXPECT_EQ(seen, (std::vector<std::string>{"shift+A", "char A", "A", "char a"}));
}

// Focus moves with WM_KILLFOCUS to the old window and WM_SETFOCUS to the new one,
// each naming the other.
TEST_F(Input, FocusMessagesNameTheOtherWindow) {
  static std::vector<std::pair<UINT, WPARAM>> got;
  got.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_SETFOCUS || m == WM_KILLFOCUS) got.push_back({m, wp});
    return DefWindowProcA(h, m, wp, lp);
  };
  wc.lpszClassName = "Foc";
  RegisterClassA(&wc);
  HWND top = CreateWindowExA(0, "Foc", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                             nullptr);
  HWND a = CreateWindowExA(0, "Foc", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, top, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, "Foc", "", WS_CHILD | WS_VISIBLE, 30, 0, 20, 20, top, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetActiveWindow(), top);
  SetFocus(a);
  got.clear();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::make_pair(static_cast<UINT>(WM_KILLFOCUS), reinterpret_cast<WPARAM>(b)));
  EXPECT_EQ(got[1], std::make_pair(static_cast<UINT>(WM_SETFOCUS), reinterpret_cast<WPARAM>(a)));
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), top);
}

// The class cursor is set through WM_SETCURSOR when the mouse moves over a
// window; built-in cursors include the tracker cursors.
TEST_F(Input, CursorsFromWmSetCursor) {
  HWND h = Make("Plain", "W");
  SetCursor(nullptr);
  kest::wm::MouseMove(h, {3, 3});
  EXPECT_EQ(kest::wm::CursorId(GetCursor()), 32512);
  for (int id : {32512, 32514, 32644, 30983, 30988}) EXPECT_NE(LoadCursorA(nullptr, MAKEINTRESOURCE(id)), nullptr) << id;
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCE(4242)), nullptr);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  HCURSOR prev = SetCursor(wait);
  EXPECT_EQ(SetCursor(prev), wait);
}

// A key goes to the window that has the focus when the key is taken from the
// queue: keys typed ahead of a new box that takes the focus reach the box, and
// keys for a window destroyed meanwhile go to where the focus went.
TEST_F(Input, KeysGoToTheFocusOfTheMomentTheyAreTaken) {
  rec::Watched() = {WM_KEYDOWN, WM_KEYUP, WM_CHAR};
  HWND top = CreateWindowExA(0, "Plain", "Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                             nullptr, nullptr);
  HWND view = CreateWindowExA(0, "Plain", "View", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top, nullptr, nullptr,
                              nullptr);
  SetFocus(view);
  kest::wm::PumpMessages();
  Log().clear();

  kest::wm::PressKey('A');
  kest::wm::TypeText("b");
  HWND box = CreateWindowExA(0, "Plain", "Box", WS_CHILD, 10, 10, 50, 20, view, nullptr, nullptr, nullptr);
  SetFocus(box);  // hidden still, as a box that shows itself later
  kest::wm::PumpMessages();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Box:WM_KEYDOWN", "Box:WM_CHAR", "Box:WM_KEYUP", "Box:WM_CHAR"}));

  Log().clear();
  kest::wm::PressKey('C');
  DestroyWindow(box);  // the focus goes back up to the view
  kest::wm::PumpMessages();
  EXPECT_EQ(Log(), (std::vector<std::string>{"View:WM_KEYDOWN", "View:WM_CHAR", "View:WM_KEYUP"}));
}
