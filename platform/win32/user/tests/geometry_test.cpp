// Geometry, show states, window placement and window scroll bars.
#include "recorder.h"

#include <gtest/gtest.h>

namespace {
// Builds windows at known positions and sizes, then compares what the API reports with sums of
// frame, caption, edge and scroll bar widths. The fixture registers the "Geo" class and resets the
// recorder around each test, and the tests create their own windows. The scroll bar test uses a
// class of its own, whose procedure notes the WM_VSCROLL codes. It injects mouse input and must
// pump the messages before it reads those codes.
class Geometry : public ::testing::Test {
 protected:
  void SetUp() override {
    rec::Register("Geo", 0);
    rec::Reset();
  }
  void TearDown() override { rec::Reset(); }
};
}  // namespace

TEST_F(Geometry, ClientAreaAndCoordinateMapping) {
  HWND top = CreateWindowExA(WS_EX_CLIENTEDGE, "Geo", "T", WS_OVERLAPPEDWINDOW, 100, 50, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
  RECT c;
  GetClientRect(top, &c);
  // frame 4, caption 19, client edge 2
  EXPECT_EQ(c.right, 400 - 2 * 4 - 2 * 2);
  // The caption counts only in the height: 300 - 8 - 19 - 4 = 269, while the width is 388.
  EXPECT_EQ(c.bottom, 300 - 2 * 4 - 19 - 2 * 2);
  HWND child = CreateWindowExA(0, "Geo", "C", WS_CHILD | WS_VISIBLE, 10, 20, 50, 50, top, nullptr, nullptr, nullptr);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  // The child has no border, so its client origin is its window corner: x 116, y 95 on screen.
  EXPECT_EQ(p.x, 100 + 4 + 2 + 10);
  EXPECT_EQ(p.y, 50 + 4 + 19 + 2 + 20);
  POINT q{1, 2};
  MapWindowPoints(child, top, &q, 1);
  EXPECT_EQ(q.x, 11);
  EXPECT_EQ(q.y, 22);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 25}), child);
  // A point in the client area that no child covers yields the parent itself, not null. The child
  // spans only 10..60 by 20..70.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{200, 200}), top);
  RECT adj{0, 0, 100, 100};
  AdjustWindowRectEx(&adj, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CLIENTEDGE);
  EXPECT_EQ(adj.right - adj.left, 100 + 12);
}

// The placement is 44 bytes; a wrong length is refused; maximize and minimize
// remember the normal rectangle and WPF_RESTORETOMAXIMIZED.
TEST_F(Geometry, WindowPlacementRoundTrip) {
  HWND h = CreateWindowExA(0, "Geo", "T", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200, nullptr, nullptr, nullptr,
                           nullptr);
  WINDOWPLACEMENT wp{};
  // The length is still zero here, so the call must fail.
  EXPECT_FALSE(GetWindowPlacement(h, &wp));
  wp.length = sizeof wp;
  ASSERT_TRUE(GetWindowPlacement(h, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  RECT normal{10, 20, 310, 220};
  EXPECT_TRUE(EqualRect(&wp.rcNormalPosition, &normal));
  ShowWindow(h, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(h));
  ShowWindow(h, SW_SHOWMINIMIZED);
  EXPECT_TRUE(IsIconic(h));
  ASSERT_TRUE(GetWindowPlacement(h, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(wp.flags, static_cast<UINT>(WPF_RESTORETOMAXIMIZED));
  EXPECT_TRUE(EqualRect(&wp.rcNormalPosition, &normal));
  // The window was minimized from the maximized state, so the first restore maximizes it again and
  // only the second brings back the normal rectangle.
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(h));
  ShowWindow(h, SW_RESTORE);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_TRUE(EqualRect(&r, &normal));
  wp.showCmd = SW_SHOWNORMAL;
  wp.rcNormalPosition = {5, 5, 155, 85};
  ASSERT_TRUE(SetWindowPlacement(h, &wp));
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 150);
  // Only the length changes, so the refusal can come from nothing else.
  wp.length = 40;
  EXPECT_FALSE(SetWindowPlacement(h, &wp));
}

// Window scroll bars: positions are clamped to the range less the page, the bar
// hides when not needed unless SIF_DISABLENOSCROLL, and a thumb drag sends
// SB_THUMBTRACK, SB_THUMBPOSITION and SB_ENDSCROLL.
TEST_F(Geometry, WindowScrollBars) {
  // Static because a lambda used as a window procedure can capture nothing; cleared since it
  // outlives a run of the test.
  static std::vector<int> codes;
  codes.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_VSCROLL) codes.push_back(LOWORD(wp));
    return DefWindowProcA(h, m, wp, lp);
  };
  wc.lpszClassName = "Scr";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "Scr", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 216, nullptr, nullptr, nullptr, nullptr);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 50, 80, 0};
  // The highest position is 99 - 50 + 1 = 50, so the requested 80 comes back as 50.
  EXPECT_EQ(SetScrollInfo(h, SB_VERT, &si, TRUE), 50);
  EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(c.right, 200 - 16);
  // The mask names only the page, so the zeros for the range are ignored and 0..99 stays; a page
  // of 200 covers it.
  si = {sizeof si, SIF_PAGE, 0, 0, 200, 0, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  si = {sizeof si, SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 200, 0, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  si = {sizeof si, SIF_ALL, 0, 100, 10, 0, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  // bar: x 184..200, y 0..216; arrows 16; thumb at the top of the track
  kest::wm::InjectMouse(POINT{190, 20}, WM_LBUTTONDOWN);
  kest::wm::PumpMessages();
  kest::wm::InjectMouse(POINT{190, 120}, WM_MOUSEMOVE);
  kest::wm::InjectMouse(POINT{190, 120}, WM_LBUTTONUP);
  kest::wm::PumpMessages();
  // Must stop the test here, as the index size() - 2 below needs enough entries. A drag may track
  // more than once, so only the first and last two codes are compared.
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front(), SB_THUMBTRACK);
  EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
  EXPECT_EQ(codes.back(), SB_ENDSCROLL);
  codes.clear();
  // y 5 lies in the top arrow, which covers 0..16.
  kest::wm::InjectMouse(POINT{190, 5}, WM_LBUTTONDOWN);
  kest::wm::InjectMouse(POINT{190, 5}, WM_LBUTTONUP);
  kest::wm::PumpMessages();
  EXPECT_EQ(codes, (std::vector<int>{SB_LINEUP, SB_ENDSCROLL}));
}

TEST_F(Geometry, SystemMetricsTheCallersRead) {
  EXPECT_EQ(GetSystemMetrics(SM_DBCSENABLED), 0);
  kest::wm::SetDbcsEnabled(true);
  EXPECT_EQ(GetSystemMetrics(SM_DBCSENABLED), 1);
  // Switched back so that the setting does not carry over into later tests.
  kest::wm::SetDbcsEnabled(false);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_GT(GetSystemMetrics(SM_CYSMCAPTION), 0);
  EXPECT_EQ(GetDoubleClickTime(), 500u);
}
