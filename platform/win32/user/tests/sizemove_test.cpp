// Moving and sizing windows by their caption and frame: mouse and key sequences
// and the rectangles they leave, within the track sizes and the parent.
#include <windows.h>
#include <kest/wmtest.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the system's move and size loop on a captioned child window, and on a few others, with
// injected mouse and key input, then checks the rectangles left behind. The window procedure logs
// entering, leaving and each step, limits the child's track size and can alter a sizing rectangle.
// Input reaches the loop in two ways: queued before the loop starts, or handed over by an idle
// hook while it waits. SetUp builds a top window with one child and clears the log, so a test sees
// only its own messages.
std::vector<std::string> g_log;
bool g_snap = false;  // WM_SIZING rounds the width down to tens

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_GETMINMAXINFO: {
      // The limits are for children only; the top window is made 600 by 500, beyond the 300 by 250
      // set here, and keeps the defaults.
      if (!(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) break;
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
      mmi->ptMinTrackSize = {120, 90};
      mmi->ptMaxTrackSize = {300, 250};
      return 0;
    }
    case WM_ENTERSIZEMOVE: g_log.push_back("enter"); break;
    case WM_EXITSIZEMOVE: g_log.push_back("exit"); break;
    case WM_MOVING: g_log.push_back("moving"); break;
    case WM_SIZING: {
      // The number is the edge being dragged: 1 left, 4 top left, 8 bottom right.
      g_log.push_back("sizing " + std::to_string(wp));
      auto* r = reinterpret_cast<RECT*>(lp);
      // Integer division drops the remainder: a width of 237 becomes 230. Only the right edge
      // moves, so this suits drags of that side.
      if (g_snap) r->right = r->left + (r->right - r->left) / 10 * 10;
      // TRUE tells the loop that the message was handled and its rectangle may have changed.
      return TRUE;
    }
  }
  return DefWindowProcA(h, m, wp, lp);
}

class SizeMove : public ::testing::Test {
 protected:
  void SetUp() override {
    kest::wm::ResetForTest();
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "SizeMove";
    RegisterClassA(&wc);
    top_ = CreateWindowExA(0, "SizeMove", "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 500, nullptr, nullptr,
                           nullptr, nullptr);
    child_ = CreateWindowExA(0, "SizeMove", "child", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU,
                             20, 20, 200, 150, top_, nullptr, nullptr, nullptr);
    kest::wm::PumpMessages();
    g_log.clear();
    g_snap = false;
  }
  void TearDown() override { kest::wm::ResetForTest(); }
  static RECT InParent(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    // The rectangle is passed as two points, its top-left and bottom-right corners, and goes from
    // screen to the parent's client coordinates.
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  HWND top_ = nullptr, child_ = nullptr;
};

enum Grip { kCaption, kLeft, kBottomRight, kTopLeft };

// A screen point on the part of the window's frame.
POINT GripPoint(HWND h, Grip g) {
  RECT r;
  GetWindowRect(h, &r);
  // The caption point lies this far plus 4 below the top edge, clear of the sizing border, and 60
  // in from the left, past the system menu. The other points lie a pixel or two inside the outer
  // edge, on the border itself.
  int b = GetSystemMetrics(SM_CXFRAME);
  switch (g) {
    case kCaption: return {r.left + 60, r.top + b + 4};
    case kLeft: return {r.left + 1, (r.top + r.bottom) / 2};
    case kBottomRight: return {r.right - 2, r.bottom - 2};
    case kTopLeft: return {r.left + 1, r.top + 1};
  }
  return {};
}

// The drags below press at these same points, so a wrong hit code here explains failures there.
TEST_F(SizeMove, HitCodesOfTheFrame) {
  struct Case {
    Grip grip;
    LRESULT ht;
  } cases[] = {{kCaption, HTCAPTION}, {kLeft, HTLEFT}, {kBottomRight, HTBOTTOMRIGHT}, {kTopLeft, HTTOPLEFT}};
  for (const Case& c : cases) {
    POINT p = GripPoint(child_, c.grip);
    EXPECT_EQ(SendMessageA(child_, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), c.ht) << c.grip;
  }
}

TEST_F(SizeMove, DraggingTheFrameMovesAndSizesWithinTrackSizes) {
  // Each case starts from a child at 20,20 of 200 by 150. Offsets count from the press and do not
  // add up, so {5, 0} then {30, 20} ends at 50,40. The corner dragged by 400 stops at 300 by 250,
  // giving right 320 and bottom 270. The left edge dragged by 150 would leave a width of 50, so it
  // stops at 120 with the right edge still at 220, giving left 100.
  struct Case {
    const char* name;
    Grip grip;
    std::vector<POINT> moves;  // offsets from the press, in order; released at the last
    bool snap;
    RECT expect;  // in the parent's client coordinates
    const char* first;  // the first message of the loop after "enter"
  } cases[] = {
      {"caption moves", kCaption, {{5, 0}, {30, 20}}, false, {50, 40, 250, 190}, "moving"},
      {"corner grows", kBottomRight, {{10, 10}, {50, 40}}, false, {20, 20, 270, 210}, "sizing 8"},
      {"corner stops at the largest size", kBottomRight, {{400, 400}}, false, {20, 20, 320, 270}, "sizing 8"},
      {"left edge stops at the smallest size, right edge stays", kLeft, {{150, 0}}, false, {100, 20, 220, 170}, "sizing 1"},
      {"top-left corner shrinks", kTopLeft, {{30, 25}}, false, {50, 45, 220, 170}, "sizing 4"},
      {"WM_SIZING changes the rectangle", kBottomRight, {{37, 0}}, true, {20, 20, 250, 170}, "sizing 8"},
      {"a child moves only within its parent", kCaption, {{-500, -500}}, false, {}, "moving"},  // checked below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts back what the case before has moved; the grip point below is taken from this place, so
    // this must come first.
    SetWindowPos(child_, nullptr, 20, 20, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    kest::wm::AdvanceAndPump(1000);  // no double click with the previous press
    g_log.clear();
    g_snap = c.snap;
    POINT p = GripPoint(child_, c.grip);
    // The drag arrives while the loop waits, as from a user.
    std::vector<std::pair<POINT, UINT>> pending;
    for (POINT d : c.moves) pending.push_back({{p.x + d.x, p.y + d.y}, WM_MOUSEMOVE});
    // The release happens where the last move ended, so a case needs at least one move.
    pending.push_back({pending.back().first, WM_LBUTTONUP});
    size_t next = 0;
    // Gives one event per call and returns false when none is left. It holds references to pending
    // and next, so it must be removed before they go out of scope at the end of the case.
    kest::wm::SetIdleHook([&] {
      if (next == pending.size()) return false;
      kest::wm::InjectMouse(pending[next].first, pending[next].second);
      ++next;
      return true;
    });
    kest::wm::InjectMouse(p, WM_MOUSEMOVE);
    kest::wm::InjectMouse(p, WM_LBUTTONDOWN);
    // Dispatching the press starts the drag, and the hook then supplies the moves and the release.
    kest::wm::PumpMessages();
    kest::wm::SetIdleHook(nullptr);
    // Shows that the whole drag was asked for, release included.
    EXPECT_EQ(next, pending.size());
    RECT r = InParent(child_);
    // Chosen by name, so the text must match the table's entry, whose rectangle is left empty
    // because the result depends on the frame's thickness.
    if (std::string(c.name) == "a child moves only within its parent") {
      // The pointer stops at the parent's client corner: the grab point stays under it.
      RECT pc;
      GetClientRect(top_, &pc);
      POINT o{0, 0};
      ClientToScreen(top_, &o);
      RECT start{20, 20, 220, 170};
      // The press measured from the child's corner. Across, it is at 20 + 60 = 80 in the parent,
      // less 20 gives 60; with the pointer held at the parent's 0 the left edge ends at -60.
      POINT grab{p.x - o.x - start.left, p.y - o.y - start.top};
      EXPECT_EQ(r.left, -grab.x);
      EXPECT_EQ(r.top, -grab.y);
      EXPECT_EQ(r.right - r.left, 200);
    } else {
      EXPECT_EQ(r.left, c.expect.left);
      EXPECT_EQ(r.top, c.expect.top);
      EXPECT_EQ(r.right, c.expect.right);
      EXPECT_EQ(r.bottom, c.expect.bottom);
    }
    // The shortest good log is "enter", one step and "exit"; stopping here keeps the indexing
    // below within bounds.
    ASSERT_GE(g_log.size(), 3u);
    EXPECT_EQ(g_log.front(), "enter");
    EXPECT_EQ(g_log[1], c.first);
    EXPECT_EQ(g_log.back(), "exit");
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(SizeMove, EscapePutsTheWindowBack) {
  POINT p = GripPoint(child_, kBottomRight);
  kest::wm::InjectMouse(p, WM_MOUSEMOVE);
  kest::wm::InjectMouse(p, WM_LBUTTONDOWN);
  kest::wm::InjectMouse({p.x + 40, p.y + 30}, WM_MOUSEMOVE);
  // All this is queued before the loop runs. The move alone would have put the right edge at 260;
  // Escape brings it back to 220.
  kest::wm::InjectKey(VK_ESCAPE, true);
  kest::wm::PumpMessages();
  // The rest of the drag arrives after the loop has ended and must no longer move the window.
  kest::wm::InjectMouse({p.x + 60, p.y + 60}, WM_MOUSEMOVE);
  kest::wm::InjectMouse({p.x + 60, p.y + 60}, WM_LBUTTONUP);
  kest::wm::PumpMessages();
  RECT r = InParent(child_);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.right, 220);
  EXPECT_EQ(r.bottom, 170);
  EXPECT_EQ(g_log.back(), "exit");
}

TEST_F(SizeMove, KeyboardSizeAndMoveThroughSysCommand) {
  // Sizing: the first arrow picks the edge, each further one moves it by 8.
  kest::wm::InjectKey(VK_RIGHT, true);
  kest::wm::InjectKey(VK_RIGHT, true);
  kest::wm::InjectKey(VK_RIGHT, true);
  kest::wm::InjectKey(VK_RETURN, true);
  // The keys are queued first because this call runs the loop and comes back only when it ends,
  // here on Return.
  SendMessageA(child_, WM_SYSCOMMAND, SC_SIZE, 0);
  RECT r = InParent(child_);
  EXPECT_EQ(r.left, 20);
  // Of three presses the first only picks the right edge: 220 + 2 * 8 = 236.
  EXPECT_EQ(r.right, 236);
  kest::wm::PumpMessages();
  kest::wm::InjectKey(VK_DOWN, true);
  kest::wm::InjectKey(VK_LEFT, true);
  kest::wm::InjectKey(VK_RETURN, true);
  SendMessageA(child_, WM_SYSCOMMAND, SC_MOVE, 0);
  r = InParent(child_);
  // Moving needs no press to pick an edge, so one arrow each way counts at once: 20 - 8 = 12 and
  // 20 + 8 = 28. The width of 216 is the one left by the sizing.
  EXPECT_EQ(r.left, 12);
  EXPECT_EQ(r.top, 28);
  EXPECT_EQ(r.right - r.left, 216);
}

TEST_F(SizeMove, MaximizedWindowsAndThinBordersDoNotSize) {
  ShowWindow(child_, SW_MAXIMIZE);
  kest::wm::PumpMessages();
  RECT before = InParent(child_);
  g_log.clear();
  // The low bits name the edge, so no arrow key is needed to pick it. An empty log shows that the
  // loop was not even entered.
  SendMessageA(child_, WM_SYSCOMMAND, SC_SIZE | WMSZ_RIGHT, 0);
  EXPECT_TRUE(g_log.empty());
  RECT after = InParent(child_);
  EXPECT_TRUE(EqualRect(&before, &after));
  HWND thin = CreateWindowExA(0, "SizeMove", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 300, 300, 50, 50, top_, nullptr,
                              nullptr, nullptr);
  RECT wr;
  GetWindowRect(thin, &wr);
  // WS_BORDER without WS_THICKFRAME: the corner answers as plain border, where a sizing frame
  // would give HTTOPLEFT.
  EXPECT_EQ(SendMessageA(thin, WM_NCHITTEST, 0, MAKELPARAM(wr.left, wr.top)), HTBORDER);
}

// A window without a caption that starts the move itself from its own press
// (SC_MOVE | HTCAPTION with no point) moves from where the press was.
LRESULT CALLBACK GrabProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_LBUTTONDOWN) {
    // The move loop runs inside this call, so the press handler returns only after the drag is
    // over.
    SendMessageA(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

TEST_F(SizeMove, AMoveStartedByTheProgramFollowsThePress) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = GrabProc;
  wc.lpszClassName = "SizeMoveGrab";
  RegisterClassA(&wc);
  HWND grab = CreateWindowExA(0, "SizeMoveGrab", "", WS_CHILD | WS_VISIBLE, 300, 200, 80, 60, top_, nullptr, nullptr,
                              nullptr);
  POINT p = kest::wm::ClientToScreenPt(grab, {10, 10});
  kest::wm::InjectMouse(p, WM_MOUSEMOVE);
  kest::wm::InjectMouse(p, WM_LBUTTONDOWN);
  // Queued behind the press, so the loop started by the press handler finds the move and the
  // release waiting.
  kest::wm::InjectMouse({p.x - 50, p.y + 20}, WM_MOUSEMOVE);
  kest::wm::InjectMouse({p.x - 50, p.y + 20}, WM_LBUTTONUP);
  kest::wm::PumpMessages();
  RECT r = InParent(grab);
  // The start at 300,200 plus the pointer's travel of -50,20; where in the window the press fell
  // makes no difference.
  EXPECT_EQ(r.left, 250);
  EXPECT_EQ(r.top, 220);
  EXPECT_EQ(r.right - r.left, 80);
}

// The MDI client's scroll bars show while a child reaches outside it (dragged
// there, say) and scroll the children back.
TEST_F(SizeMove, MdiClientScrollBarsFollowTheChildren) {
  // No window menu, and child identifiers from 100; an MDI client expects this structure as its
  // creation parameter.
  CLIENTCREATESTRUCT ccs{nullptr, 100};
  HWND client = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 400, 300,
                                top_, nullptr, nullptr, &ccs);
  ASSERT_NE(client, nullptr);
  WNDCLASSA wc{};
  // MDI children need this default procedure in place of DefWindowProcA, among other things for
  // maximising.
  wc.lpfnWndProc = DefMDIChildProcA;
  wc.lpszClassName = "SizeMoveDoc";
  RegisterClassA(&wc);
  MDICREATESTRUCTA mcs{"SizeMoveDoc", "doc", nullptr, 10, 10, 200, 150, 0, 0};
  HWND doc = reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  ASSERT_NE(doc, nullptr);
  // Reads the style afresh at each call, since the client turns these bits on and off as its
  // children move.
  auto bars = [&] {
    DWORD style = static_cast<DWORD>(GetWindowLongA(client, GWL_STYLE));
    return std::pair<bool, bool>{(style & WS_HSCROLL) != 0, (style & WS_VSCROLL) != 0};
  };
  EXPECT_EQ(bars(), (std::pair<bool, bool>{false, false})) << "everything fits";
  // The child now spans 300 to 500 in a client 400 wide but only 50 to 200 in its height of 300,
  // so just the horizontal bar is needed.
  SetWindowPos(doc, nullptr, 300, 50, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(bars(), (std::pair<bool, bool>{true, false}));
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(client, SB_HORZ, &si);
  EXPECT_EQ(si.nMin, 0);
  // The range includes both ends, so 500 pixels run from 0 to 499.
  EXPECT_EQ(si.nMax, 499);
  EXPECT_EQ(si.nPos, 0);
  SendMessageA(client, WM_HSCROLL, SB_BOTTOM, 0);
  RECT r = InParent(doc);
  // Scrolling to the end shifts the children by 500 - 400 = 100, which puts this one at 200 to
  // 400, wholly inside, so the bar goes away again.
  EXPECT_EQ(r.right, 400) << "scrolled so the child's right edge shows";
  EXPECT_EQ(bars(), (std::pair<bool, bool>{false, false})) << "now everything fits";
  SetWindowPos(doc, nullptr, 10, 10, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(bars(), (std::pair<bool, bool>{false, false}));
  ShowWindow(doc, SW_MAXIMIZE);
  EXPECT_EQ(bars(), (std::pair<bool, bool>{false, false})) << "a maximised child hides them";
}

}  // namespace
