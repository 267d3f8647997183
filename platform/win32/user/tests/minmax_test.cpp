// WM_GETMINMAXINFO: who is asked during creation and in what order, and how the
// answer bounds every size change and places the window maximised.
#include <windows.h>
#include <kest/wmtest.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Creates windows of one class whose procedure logs a chosen few messages and, once switched on,
// answers WM_GETMINMAXINFO from a global. The tests then size, move, maximise and restore those
// windows and compare the log and the resulting rectangles with that answer. The log, the answer
// and the switch are globals shared by the procedure and the tests; SetUp puts them back, so a
// test starts with the system's defaults and must turn answering on before it creates a window
// that should obey it.
std::vector<std::string> g_log;
// Used only while g_answering is set. SetUp gives its four points different numbers, so a
// rectangle built from the wrong one shows up in the tests.
MINMAXINFO g_answer{};
bool g_answering = false;

// Returns null for a message that is not logged. Some tests compare the whole log, so a new case
// here can change what they must expect.
const char* Name(UINT m) {
  switch (m) {
    case WM_GETMINMAXINFO: return "WM_GETMINMAXINFO";
    case WM_NCCREATE: return "WM_NCCREATE";
    case WM_NCCALCSIZE: return "WM_NCCALCSIZE";
    case WM_CREATE: return "WM_CREATE";
    case WM_WINDOWPOSCHANGING: return "WM_WINDOWPOSCHANGING";
    case WM_WINDOWPOSCHANGED: return "WM_WINDOWPOSCHANGED";
  }
  return nullptr;
}

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // Logged before handling, so a message that DefWindowProcA sends from inside another one stands
  // after it in the log.
  if (const char* n = Name(m)) g_log.push_back(n);
  if (m == WM_GETMINMAXINFO && g_answering) {
    auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
    mmi->ptMinTrackSize = g_answer.ptMinTrackSize;
    mmi->ptMaxTrackSize = g_answer.ptMaxTrackSize;
    mmi->ptMaxSize = g_answer.ptMaxSize;
    mmi->ptMaxPosition = g_answer.ptMaxPosition;
    return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

class MinMax : public ::testing::Test {
 protected:
  void SetUp() override {
    kest::wm::ResetForTest();
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "MinMax";
    RegisterClassA(&wc);
    g_log.clear();
    g_answering = false;
    g_answer.ptMinTrackSize = {200, 150};
    g_answer.ptMaxTrackSize = {600, 400};
    g_answer.ptMaxSize = {500, 300};
    g_answer.ptMaxPosition = {20, 10};
  }
  void TearDown() override { kest::wm::ResetForTest(); }
  static RECT Rect(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
  }
};

TEST_F(MinMax, CreationAsksWindowsWithASizingBorderFirst) {
  // Serves the WS_CHILD cases, which need a parent; its own creation messages are cleared before
  // the first case.
  HWND parent = CreateWindowExA(0, "MinMax", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  const std::vector<std::string> asked = {"WM_GETMINMAXINFO", "WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE"};
  const std::vector<std::string> notAsked = {"WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE"};
  struct Case {
    DWORD style;
    bool child;
    // A reference, so the two vectors above must outlive the table.
    const std::vector<std::string>& order;
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, false, asked},
      {WS_OVERLAPPED, false, asked},  // overlapped windows always are
      {WS_POPUP | WS_THICKFRAME, false, asked},
      {WS_CHILD | WS_THICKFRAME, true, asked},
      {WS_POPUP | WS_CAPTION, false, notAsked},
      {WS_CHILD | WS_BORDER, true, notAsked},
  };
  for (const Case& c : cases) {
    g_log.clear();
    HWND h = CreateWindowExA(0, "MinMax", "", c.style, 0, 0, 250, 200, c.child ? parent : nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(h, nullptr);
    // Only the start of the log is compared, since creation may go on to log more. The min keeps
    // the range inside a log shorter than expected, which then fails the comparison instead of
    // reading past the end.
    std::vector<std::string> first(g_log.begin(), g_log.begin() + std::min(g_log.size(), c.order.size()));
    EXPECT_EQ(first, c.order) << std::hex << c.style;
    DestroyWindow(h);
  }
}

TEST_F(MinMax, TheAnswerBoundsEverySizeAskedFor) {
  // Set before creation because creation asks too: the 50 by 50 requested below comes out as 200
  // by 150.
  g_answering = true;
  HWND h = CreateWindowExA(0, "MinMax", "", WS_OVERLAPPEDWINDOW, 30, 40, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  RECT r = Rect(h);
  EXPECT_EQ(r.right - r.left, 200);  // made at the minimum
  EXPECT_EQ(r.bottom - r.top, 150);
  struct Case {
    const char* how;
    int cx, cy;
    int wantCx, wantCy;
  } cases[] = {
      {"too small", 100, 100, 200, 150},
      {"too large", 900, 900, 600, 400},
      {"inside", 300, 250, 300, 250},
      {"one too small, one too large", 10, 1000, 200, 400},
  };
  for (const Case& c : cases) {
    // Width and height are bounded separately: 10 by 1000 becomes 200 by 400.
    SetWindowPos(h, nullptr, 0, 0, c.cx, c.cy, SWP_NOMOVE | SWP_NOZORDER);
    r = Rect(h);
    EXPECT_EQ(r.right - r.left, c.wantCx) << "SetWindowPos " << c.how;
    EXPECT_EQ(r.bottom - r.top, c.wantCy) << "SetWindowPos " << c.how;
    MoveWindow(h, 5, 5, c.cx, c.cy, TRUE);
    r = Rect(h);
    EXPECT_EQ(r.right - r.left, c.wantCx) << "MoveWindow " << c.how;
    EXPECT_EQ(r.bottom - r.top, c.wantCy) << "MoveWindow " << c.how;
  }
  // A move alone asks nothing.
  g_log.clear();
  // SWP_NOSIZE makes the zero width and height count for nothing. The new left edge, 70, is what
  // restoring must bring back further down.
  SetWindowPos(h, nullptr, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(g_log, (std::vector<std::string>{"WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED"}));
  // A size change asks from inside DefWindowProc's WM_WINDOWPOSCHANGING.
  g_log.clear();
  // The last case left the window at 200 by 400, so 320 by 260 is a real change of size, and it
  // lies within the bounds.
  SetWindowPos(h, nullptr, 0, 0, 320, 260, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(g_log, (std::vector<std::string>{"WM_WINDOWPOSCHANGING", "WM_GETMINMAXINFO", "WM_NCCALCSIZE",
                                             "WM_WINDOWPOSCHANGED"}));

  // Maximised, the window takes the size and position of the answer; restored, its own.
  ShowWindow(h, SW_SHOWMAXIMIZED);
  // These come from ptMaxPosition and ptMaxSize, not from the largest track size of 600 by 400.
  r = Rect(h);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right - r.left, 500);
  EXPECT_EQ(r.bottom - r.top, 300);
  ShowWindow(h, SW_RESTORE);
  r = Rect(h);
  EXPECT_EQ(r.left, 70);
  EXPECT_EQ(r.right - r.left, 320);
}

TEST_F(MinMax, WithoutAnAnswerAMaximisedChildFillsItsParentWithItsFrameOutside) {
  HWND parent = CreateWindowExA(0, "MinMax", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "MinMax", "", WS_CHILD | WS_THICKFRAME | WS_CAPTION, 10, 10, 200, 150, parent,
                               nullptr, nullptr, nullptr);
  ShowWindow(child, SW_SHOWMAXIMIZED);
  RECT r;
  GetWindowRect(child, &r);
  // The parent is a borderless popup at 0,0, so screen coordinates equal its client coordinates.
  // With a frame of 4, say, the child would reach from -4 to 404 across and down to 304.
  int frame = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(r.left, -frame);
  EXPECT_EQ(r.right, 400 + frame);
  EXPECT_EQ(r.bottom, 300 + frame);
}

}  // namespace
