// The rectangle tracker: hit codes, handle geometry (handles outside, size 10),
// the true rectangle, the handle mask and the cursors.
#include <afxext.h>
#include <afxstdres.h>
#include <gtest/gtest.h>
#include <kest/wmtest.h>

namespace {

// The rectangle is 100 wide and 60 high with its centre at (150, 130); the expected numbers in the
// tests below follow from that.
CRectTracker Outside() {
  CRectTracker t(CRect(100, 100, 200, 160), CRectTracker::resizeOutside);
  t.m_nHandleSize = 10;
  return t;
}

TEST(RectTracker, HandleGeometryWithHandlesOutside) {
  CRectTracker t = Outside();
  CRect tr;
  t.GetTrueRect(&tr);
  EXPECT_EQ(CRect(91, 91, 209, 169), tr);  // handle size - 1 outside
  // Each handle is 10 by 10. Corner handles start at the true rectangle's corners, and side
  // handles are centred on their side: the top one runs from 150 - 5 = 145 to 155, the left one
  // from 130 - 5 = 125 to 135.
  struct Case {
    int handle;
    CRect rect;
  } cases[] = {
      {CRectTracker::hitTopLeft, CRect(91, 91, 101, 101)},     {CRectTracker::hitTopRight, CRect(199, 91, 209, 101)},
      {CRectTracker::hitBottomRight, CRect(199, 159, 209, 169)}, {CRectTracker::hitBottomLeft, CRect(91, 159, 101, 169)},
      {CRectTracker::hitTop, CRect(145, 91, 155, 101)},        {CRectTracker::hitRight, CRect(199, 125, 209, 135)},
      {CRectTracker::hitBottom, CRect(145, 159, 155, 169)},    {CRectTracker::hitLeft, CRect(91, 125, 101, 135)},
  };
  for (const Case& c : cases) {
    CRect r;
    t.GetHandleRect(c.handle, &r);
    EXPECT_EQ(c.rect, r) << c.handle;
  }
}

TEST(RectTracker, HitCodes) {
  CRectTracker t = Outside();
  // The true rectangle ends at 209 and 169, both exclusive, so 208 and 168 are the last pixels
  // that can hit a handle.
  struct Case {
    CPoint pt;
    int hit;
  } cases[] = {
      {CPoint(50, 50), CRectTracker::hitNothing},   {CPoint(91, 91), CRectTracker::hitTopLeft},
      {CPoint(208, 91), CRectTracker::hitTopRight}, {CPoint(208, 168), CRectTracker::hitBottomRight},
      {CPoint(91, 168), CRectTracker::hitBottomLeft}, {CPoint(150, 95), CRectTracker::hitTop},
      {CPoint(205, 130), CRectTracker::hitRight},   {CPoint(150, 165), CRectTracker::hitBottom},
      {CPoint(95, 130), CRectTracker::hitLeft},     {CPoint(150, 130), CRectTracker::hitMiddle},
      {CPoint(100, 100), CRectTracker::hitTopLeft},  // the corner handle overlaps the rectangle's pixel
      {CPoint(120, 95), CRectTracker::hitNothing},  // between two outside handles
      {CPoint(209, 130), CRectTracker::hitNothing},  // right and bottom edges are outside
  };
  for (const Case& c : cases) EXPECT_EQ(c.hit, t.HitTest(c.pt)) << c.pt.x << "," << c.pt.y;

  // Without resize styles the whole true rectangle is the middle.
  CRectTracker plain(CRect(0, 0, 50, 50), CRectTracker::solidLine);
  // The line widens the rectangle by one pixel on each side, to (-1, -1, 51, 51). So 50 still hits
  // and 51 does not.
  EXPECT_EQ(CRectTracker::hitMiddle, plain.HitTest(CPoint(50, 50)));  // the line lies outside
  EXPECT_EQ(CRectTracker::hitNothing, plain.HitTest(CPoint(51, 51)));
}

TEST(RectTracker, InvertedRectanglesSwapTheirHandles) {
  CRectTracker t = Outside();
  t.m_rect.SetRect(200, 160, 100, 100);  // right-to-left, bottom-to-top
  // With both axes inverted, the handle named top left sits where the bottom right one of the
  // normalized rectangle would be.
  EXPECT_EQ(CRectTracker::hitBottomRight, t.NormalizeHit(CRectTracker::hitTopLeft));
  EXPECT_EQ(CRectTracker::hitBottom, t.NormalizeHit(CRectTracker::hitTop));
  EXPECT_EQ(CRectTracker::hitMiddle, t.NormalizeHit(CRectTracker::hitMiddle));
  t.m_rect.SetRect(200, 100, 100, 160);  // inverted along x only
  // Only left and right trade places here; the top stays the top.
  EXPECT_EQ(CRectTracker::hitTopRight, t.NormalizeHit(CRectTracker::hitTopLeft));
  EXPECT_EQ(CRectTracker::hitLeft, t.NormalizeHit(CRectTracker::hitRight));
}

TEST(RectTracker, SideHandlesNeedRoom) {
  CRectTracker t = Outside();
  // The mask has one bit per hit code: the corners take the low four, then top 0x10, right 0x20,
  // bottom 0x40 and left 0x80.
  EXPECT_EQ(0xFFu, t.GetHandleMask());
  t.m_rect.SetRect(0, 0, 34, 100);  // 34 - 30 is not more than 4: no top and bottom handles
  // 0xAF is 0xFF without 0x10 and 0x40. The height of 100 leaves room for the left and right
  // handles.
  EXPECT_EQ(0xAFu, t.GetHandleMask());
  t.m_rect.SetRect(0, 0, 34, 34);
  // Both sides are now too short, which leaves the four corners.
  EXPECT_EQ(0x0Fu, t.GetHandleMask());
  // Inside handles shrink to half the smaller side.
  CRectTracker in(CRect(0, 0, 12, 40), CRectTracker::resizeInside);
  in.m_nHandleSize = 10;
  // The smaller side is 12, and its half, 6, is below the requested 10.
  EXPECT_EQ(6, in.GetHandleSize());
}

TEST(RectTracker, MinimumSizeHoldsTheDraggedSide) {
  CRectTracker t = Outside();
  t.m_sizeMin = CSize(20, 20);
  // The width of 5 is below the minimum of 20. Dragging the right side keeps the left edge at 100,
  // so the right edge moves to 120; the height of 100 already suffices.
  t.m_rect.SetRect(100, 100, 105, 200);
  t.AdjustRect(CRectTracker::hitRight, &t.m_rect);
  EXPECT_EQ(CRect(100, 100, 120, 200), t.m_rect);
  t.m_rect.SetRect(150, 100, 160, 200);
  // Now the right edge stays at 160, and the left one moves out to 160 - 20 = 140.
  t.AdjustRect(CRectTracker::hitLeft, &t.m_rect);
  EXPECT_EQ(CRect(140, 100, 160, 200), t.m_rect);
}

TEST(RectTracker, CursorsAreTheFrameworksTrackerCursors) {
  HWND h = ::CreateWindowExA(0, AfxRegisterWndClass(0), "t", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL, NULL,
                             NULL);
  ASSERT_NE(nullptr, h);
  // FromHandle does not take ownership of the window, so the test destroys it through the handle
  // at the end.
  CWnd* w = CWnd::FromHandle(h);
  CRectTracker t = Outside();
  struct Case {
    CPoint pt;
    int id;
  } cases[] = {{CPoint(92, 92), AFX_IDC_TRACKNWSE},  {CPoint(205, 92), AFX_IDC_TRACKNESW},
               {CPoint(150, 95), AFX_IDC_TRACKNS},   {CPoint(95, 130), AFX_IDC_TRACKWE},
               {CPoint(150, 130), AFX_IDC_TRACK4WAY}};
  for (const Case& c : cases) {
    // SetCursor takes the position from the system cursor, not from an argument, so the cursor has
    // to be moved in screen coordinates before each call.
    POINT s = kest::wm::ClientToScreenPt(h, c.pt);
    ::SetCursorPos(s.x, s.y);
    ASSERT_TRUE(t.SetCursor(w, HTCLIENT)) << c.id;
    EXPECT_EQ(c.id, kest::wm::CursorId(::GetCursor())) << c.id;
  }
  POINT s = kest::wm::ClientToScreenPt(h, CPoint(10, 10));
  ::SetCursorPos(s.x, s.y);
  // (10, 10) lies outside the true rectangle, so the tracker declines and leaves the cursor to its
  // caller.
  EXPECT_FALSE(t.SetCursor(w, HTCLIENT));
  EXPECT_FALSE(t.SetCursor(w, HTCAPTION));
  ::DestroyWindow(h);
  kest::wm::ResetForTest();
}

TEST(RectTracker, DrawsTheHandlesInBlack) {
  HDC screen = ::CreateDCA("DISPLAY", NULL, NULL, NULL);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(CDC::FromHandle(screen)));
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateCompatibleBitmap(CDC::FromHandle(screen), 300, 200));
  // The old bitmap is kept so that bmp can be selected out again before it is destroyed.
  CBitmap* old = dc.SelectObject(&bmp);
  // A new bitmap has no defined contents; the white fill makes black pixels attributable to the
  // tracker.
  dc.FillSolidRect(0, 0, 300, 200, RGB(255, 255, 255));
  CRectTracker t = Outside();
  // The style is added to resizeOutside, so one Draw call paints both the line and the handles.
  t.m_nStyle |= CRectTracker::solidLine;
  t.Draw(&dc);
  EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(92, 92));    // a corner handle
  EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(150, 99));   // the line, one pixel outside
  // The centre stays white because no hatching style is set.
  EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(150, 130));
  dc.SelectObject(old);
  ::DeleteDC(screen);
}

}  // namespace
