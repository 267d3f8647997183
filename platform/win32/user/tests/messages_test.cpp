// Message order of creation and destruction, sending and posting, retrieval with
// and without removal, timers on the virtual clock.
#include "recorder.h"

#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <kest/wmhooks.h>

#include <vector>

using rec::Log;

namespace {
class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    rec::Register("RecWnd", 0);
    rec::Reset();
  }
  void TearDown() override { rec::Reset(); }
};

std::vector<std::string> Only(const std::vector<std::string>& log, std::initializer_list<const char*> keep) {
  std::vector<std::string> out;
  for (auto& l : log)
    for (const char* k : keep)
      if (l.size() > strlen(k) && l.compare(l.size() - strlen(k), strlen(k), k) == 0) out.push_back(l);
  return out;
}
}  // namespace

// Creation sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, then
// WM_SHOWWINDOW for a visible window; destruction sends WM_DESTROY parent first,
// then the children top-down, and WM_NCDESTROY bottom-up with the parent last.
TEST_F(Messages, CreationAndDestructionOrderOfParentWithChildren) {
  HWND parent = CreateWindowExA(0, "RecWnd", "P", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_TRUE(parent);
  EXPECT_EQ(Only(Log(), {"WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE", "WM_SIZE", "WM_MOVE", "WM_SHOWWINDOW"}),
            (std::vector<std::string>{"P:WM_NCCREATE", "P:WM_NCCALCSIZE", "P:WM_CREATE", "P:WM_SIZE", "P:WM_MOVE",
                                      "P:WM_SHOWWINDOW"}));
  HWND a = CreateWindowExA(0, "RecWnd", "A", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, nullptr, nullptr, nullptr);
  CreateWindowExA(0, "RecWnd", "A1", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
  CreateWindowExA(0, "RecWnd", "B", WS_CHILD, 60, 0, 50, 50, parent, nullptr, nullptr, nullptr);
  Log().clear();
  ASSERT_TRUE(DestroyWindow(parent));
  auto order = Only(Log(), {"WM_DESTROY", "WM_NCDESTROY"});
  EXPECT_EQ(order, (std::vector<std::string>{"P:WM_DESTROY", "A:WM_DESTROY", "A1:WM_DESTROY", "B:WM_DESTROY",
                                             "A1:WM_NCDESTROY", "A:WM_NCDESTROY", "B:WM_NCDESTROY",
                                             "P:WM_NCDESTROY"}));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(SendMessageA(a, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

// WM_CREATE returning -1 fails the creation and leaves no window.
TEST_F(Messages, CreateReturningMinusOneFailsCreation) {
  static int destroyed;
  destroyed = 0;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CREATE) return -1;
    if (m == WM_NCDESTROY) ++destroyed;
    return DefWindowProcA(h, m, wp, lp);
  };
  wc.lpszClassName = "Refuses";
  RegisterClassA(&wc);
  EXPECT_EQ(CreateWindowExA(0, "Refuses", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(destroyed, 1);
}

// A window that closes itself during its own WM_DESTROY is not destroyed twice.
TEST_F(Messages, CloseDuringOwnDestroyIsHarmless) {
  static int ncdestroys;
  ncdestroys = 0;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_DESTROY) SendMessageA(h, WM_CLOSE, 0, 0);
    if (m == WM_NCDESTROY) ++ncdestroys;
    return DefWindowProcA(h, m, wp, lp);
  };
  wc.lpszClassName = "SelfClose";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "SelfClose", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(DestroyWindow(h));
  EXPECT_EQ(ncdestroys, 1);
}

// SendMessage runs the handler at once; PostMessage goes through the queue; sent
// messages come before posted ones; a message posted to a destroyed window is
// dropped and posting to an invalid handle fails.
TEST_F(Messages, SendRunsAtOncePostGoesThroughQueue) {
  HWND a = CreateWindowExA(0, "RecWnd", "A", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, "RecWnd", "B", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Log().clear();
  ASSERT_TRUE(PostMessageA(a, WM_USER, 1, 2));
  ASSERT_TRUE(PostMessageA(b, WM_USER + 1, 0, 0));
  EXPECT_TRUE(Log().empty());
  SendMessageA(a, WM_USER + 1, 0, 0);
  EXPECT_EQ(Log(), std::vector<std::string>{"A:WM_USER+1"});
  DestroyWindow(b);
  Log().clear();
  EXPECT_EQ(kest::wm::PumpMessages(), 1);
  EXPECT_EQ(Log(), std::vector<std::string>{"A:WM_USER"});
  EXPECT_FALSE(PostMessageA(b, WM_USER, 0, 0));
}

// PeekMessage with PM_NOREMOVE leaves the message; filters by window and id see
// a waiting message; GetMessage returns 0 on WM_QUIT after the posted messages.
TEST_F(Messages, PeekWithAndWithoutRemoval) {
  HWND a = CreateWindowExA(0, "RecWnd", "A", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, "RecWnd", "B", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  PostMessageA(a, WM_USER, 0, 0);
  PostMessageA(b, 0x786, 7, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, b, 0x786, 0x786, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 7u);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  EXPECT_FALSE(PeekMessageA(&m, a, 0x786, 0x786, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
  PostQuitMessage(3);
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, 0x786u);
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
}

// Timers fire on the advanced clock in the order they fall due, WM_TIMER only
// when nothing else waits, with one pending tick per timer; setting an id again
// re-arms it; KillTimer stops it; forced failure returns 0.
TEST_F(Messages, TimersFireOnTheAdvancedClockInOrder) {
  static std::vector<std::string> ticks;
  ticks.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_TIMER) ticks.push_back("T" + std::to_string(wp) + "@" + std::to_string(kest::ClockMs() % 100000));
    if (m == WM_USER) ticks.push_back("user");
    return DefWindowProcA(h, m, wp, lp);
  };
  wc.lpszClassName = "Ticker";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "Ticker", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  uint64_t t0 = kest::ClockMs();
  auto at = [&](int id, uint64_t ms) { return "T" + std::to_string(id) + "@" + std::to_string((t0 + ms) % 100000); };
  EXPECT_EQ(SetTimer(h, 1, 300, nullptr), 1u);
  EXPECT_EQ(SetTimer(h, 2, 200, nullptr), 2u);
  kest::wm::PumpMessages();
  EXPECT_TRUE(ticks.empty());
  kest::wm::AdvanceAndPump(650);
  EXPECT_EQ(ticks, (std::vector<std::string>{at(2, 200), at(1, 300), at(2, 400), at(1, 600), at(2, 600)}));

  // Far past due: one tick each, and posted messages first.
  ticks.clear();
  kest::AdvanceClock(5000);
  PostMessageA(h, WM_USER, 0, 0);
  kest::wm::PumpMessages();
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_EQ(ticks[0], "user");

  // Re-setting re-arms from now.
  ticks.clear();
  KillTimer(h, 2);
  kest::wm::AdvanceAndPump(200);
  SetTimer(h, 1, 300, nullptr);
  kest::wm::AdvanceAndPump(250);
  SetTimer(h, 1, 300, nullptr);
  kest::wm::AdvanceAndPump(250);
  EXPECT_EQ(ticks.size(), 0u);
  kest::wm::AdvanceAndPump(100);
  EXPECT_EQ(ticks.size(), 1u);

  KillTimer(h, 1);
  kest::ForceFailure("SetTimer");
  EXPECT_EQ(SetTimer(h, 5, 100, nullptr), 0u);
  EXPECT_EQ(SetTimer(h, 5, 100, nullptr), 5u);
}

// Headless, a GetMessage loop with nothing left to wait for ends instead of hanging.
TEST_F(Messages, HeadlessGetMessageNeverHangs) {
  MSG m;
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_FALSE(WaitMessage());
}

TEST_F(Messages, RegisteredMessagesAreStable) {
  UINT a = RegisterWindowMessageA("WM_BARNOTIFY");
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageA("WM_BARNOTIFY"), a);
  EXPECT_NE(RegisterWindowMessageA("other"), a);
}

// Subclassing through GWLP_WNDPROC and the window's extra bytes.
TEST_F(Messages, WindowLongsAndSubclassing) {
  static WNDPROC old;
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.cbWndExtra = 16;
  wc.lpszClassName = "Extra";
  RegisterClassA(&wc);
  EXPECT_EQ(RegisterClassA(&wc), 0);  // an existing class changes nothing
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  HWND h = CreateWindowExA(0, "Extra", "title", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SetWindowLongPtrA(h, 8, 0x1234567890LL), 0);
  EXPECT_EQ(GetWindowLongPtrA(h, 8), 0x1234567890LL);
  EXPECT_EQ(GetWindowLongPtrA(h, 16), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND hw, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_GETTEXTLENGTH) return 99;
        return CallWindowProcA(old, hw, m, wp, lp);
      })));
  EXPECT_EQ(old, &DefWindowProcA);
  EXPECT_EQ(GetWindowTextLengthA(h), 99);
  char buf[3];
  EXPECT_EQ(GetWindowTextA(h, buf, sizeof buf), 2);
  EXPECT_STREQ(buf, "ti");
}

// The system atom of the dialog class names the class registered as "#32770".
TEST_F(Messages, DialogClassAtomResolvesToTheDialogClass) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "#32770";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, WC_DIALOG, "dlg", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  char name[32] = {};
  GetClassNameA(h, name, sizeof name);
  EXPECT_STREQ(name, "#32770");
  DestroyWindow(h);
  EXPECT_EQ(CreateWindowExA(0, MAKEINTRESOURCEA(0x8003), "x", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr),
            nullptr);
}

namespace {
LPARAM g_idleParam = -1;
WPARAM g_idleCode = 0;
LRESULT CALLBACK IdleOwnerProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_ENTERIDLE) g_idleCode = wp, g_idleParam = lp;
  return DefWindowProcA(h, m, wp, lp);
}
}  // namespace

// While a modal dialog waits, its owner hears WM_ENTERIDLE naming the dialog.
TEST_F(Messages, EnterIdleNamesTheDialog) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = IdleOwnerProc;
  wc.lpszClassName = "IdleOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, "IdleOwner", "o", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
  HWND dlg = CreateWindowExA(0, "RecWnd", "d", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
  for (bool named : {true, false}) {
    SetActiveWindow(dlg);
    g_idleParam = -1;
    int turns = 0;
    auto done = [&] { return g_idleParam != -1 || ++turns > 50; };
    if (named) kest::wm::RunModalLoop(owner, MSGF_DIALOGBOX, dlg, done);
    else kest::wm::RunModalLoop(owner, MSGF_DIALOGBOX, done);
    EXPECT_EQ(g_idleCode, static_cast<WPARAM>(MSGF_DIALOGBOX));
    EXPECT_EQ(g_idleParam, reinterpret_cast<LPARAM>(dlg)) << named;
  }
  DestroyWindow(owner);
}
