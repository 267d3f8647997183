// A window's scroll-bar arrow or page area held down repeats on the clock: the
// first repeat after the keyboard delay, then at the keyboard rate, and only
// while the pointer stays over the part pressed.
#include <windows.h>
#include <kest/wmhooks.h>
#include <kest/wmtest.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Holds the mouse down on a vertical scroll bar, advances the virtual clock in steps and counts
// the WM_VSCROLL codes that arrive. The window procedure stores the codes here and moves the
// scroll position as a program would. SetUp empties the list after the window is built and takes
// from its rectangle the points to press.
std::vector<WORD> g_codes;

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_VSCROLL) {
    WORD code = LOWORD(wp);
    g_codes.push_back(code);
    int pos = GetScrollPos(h, SB_VERT);
    // The position moves only because the program sets it; without these two lines the thumb would
    // stay put and the page test could not end its repeats.
    if (code == SB_LINEDOWN) SetScrollPos(h, SB_VERT, pos + 1, TRUE);
    if (code == SB_PAGEDOWN) SetScrollPos(h, SB_VERT, pos + 10, TRUE);
    return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

class ScrollRepeat : public ::testing::Test {
 protected:
  void SetUp() override {
    kest::wm::ResetForTest();
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "ScrollRepeat";
    RegisterClassA(&wc);
    h_ = CreateWindowExA(0, "ScrollRepeat", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 300, nullptr, nullptr,
                         nullptr, nullptr);
    // Range 0 to 100 with a page of 10 lets the position go up to 100 - 10 + 1 = 91.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 0, 0};
    SetScrollInfo(h_, SB_VERT, &si, TRUE);
    kest::wm::PumpMessages();
    g_codes.clear();
    GetWindowRect(h_, &r_);
    // The middle of the bar's width; the popup has no border, so the bar ends at the window's
    // right edge.
    x_ = r_.right - GetSystemMetrics(SM_CXVSCROLL) / 2;
  }
  void TearDown() override { kest::wm::ResetForTest(); }
  int Count(WORD code) const {
    int n = 0;
    for (WORD c : g_codes) n += c == code;
    return n;
  }
  HWND h_ = nullptr;
  RECT r_{};
  int x_ = 0;
};

TEST_F(ScrollRepeat, HeldArrowRepeatsAfterTheDelayAtTheRate) {
  UINT first = 0, every = 0;
  kest::wm::ScrollRepeatTimes(&first, &every);
  EXPECT_EQ(first, 500u);  // keyboard delay 1
  EXPECT_EQ(every, 33u);   // keyboard speed 31: 30 a second
  POINT arrow{x_, r_.bottom - 3};
  kest::wm::InjectMouse(arrow, WM_MOUSEMOVE);
  kest::wm::InjectMouse(arrow, WM_LBUTTONDOWN);
  kest::wm::PumpMessages();
  struct Step {
    uint64_t advance;
    int lines;  // SB_LINEDOWN so far
  } steps[] = {{first - 1, 1}, {1, 2}, {every - 1, 2}, {1, 3}, {every * 10, 13}};
  for (const Step& s : steps) {
    kest::wm::AdvanceAndPump(s.advance);
    EXPECT_EQ(Count(SB_LINEDOWN), s.lines) << "after " << s.advance;
  }
  // Off the arrow it pauses, back on it goes on.
  kest::wm::InjectMouse({x_ - 100, r_.bottom - 3}, WM_MOUSEMOVE);
  kest::wm::AdvanceAndPump(every * 5);
  EXPECT_EQ(Count(SB_LINEDOWN), 13);
  kest::wm::InjectMouse(arrow, WM_MOUSEMOVE);
  // One interval gives one line: the five missed off the arrow are not made up.
  kest::wm::AdvanceAndPump(every);
  EXPECT_EQ(Count(SB_LINEDOWN), 14);
  kest::wm::InjectMouse(arrow, WM_LBUTTONUP);
  kest::wm::PumpMessages();
  EXPECT_EQ(g_codes.back(), SB_ENDSCROLL);
  kest::wm::AdvanceAndPump(1000);
  EXPECT_EQ(Count(SB_LINEDOWN), 14) << "released: no more repeats";
}

TEST_F(ScrollRepeat, HeldPageAreaStopsWhenTheThumbReachesThePointer) {
  // Just above the bottom arrow, so the thumb has to come nearly to its end before it covers the
  // point.
  POINT page{x_, r_.bottom - GetSystemMetrics(SM_CYVSCROLL) - 4};
  kest::wm::InjectMouse(page, WM_MOUSEMOVE);
  kest::wm::InjectMouse(page, WM_LBUTTONDOWN);
  kest::wm::AdvanceAndPump(3000);  // would be some 80 repeats
  int pos = GetScrollPos(h_, SB_VERT);
  EXPECT_GE(pos, 80);
  // Rounded up because the last page may be cut short at the end of the range: position 91 takes
  // ten pages, nine up to 90 and one for the last step.
  EXPECT_EQ(Count(SB_PAGEDOWN), (pos + 9) / 10) << "the page area under the pointer is gone once the thumb covers it";
  kest::wm::InjectMouse(page, WM_LBUTTONUP);
  kest::wm::PumpMessages();
}

}  // namespace
