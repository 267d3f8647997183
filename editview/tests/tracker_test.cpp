// The tracker on the editor view: the four resize modes, the minimum size,
// the canvas limits, snapping to the grid, and a drag during which messages
// ask the view to rebuild its tracker.
#include <cmath>

#include "YRasteredTracker.h"
#include "viewfixture.h"

namespace {

class TrackerTest : public EditViewTest {
 protected:
  // A tracker over a logical rectangle, as the view makes one.
  std::unique_ptr<YRasteredTracker> Make(CRect logical) {
    CRect r = logical;
    view_->TransformToClientKoords(r);
    return std::make_unique<YRasteredTracker>(view_, &r, CRectTracker::resizeOutside, 10, 15);
  }
  // One step of the drag: the cursor at a client point, then the tracker's arithmetic.
  CRect Drag(YRasteredTracker& t, int handle, CPoint client, bool ctrl = false, bool shift = false) {
    MoveMouse(client);
    kest::wm::InjectKey(VK_CONTROL, ctrl);
    kest::wm::InjectKey(VK_SHIFT, shift);
    kest::wm::PumpMessages();  // the key state follows the messages read
    t.AdjustRect(handle, &t.m_rect);
    kest::wm::InjectKey(VK_CONTROL, false);
    kest::wm::InjectKey(VK_SHIFT, false);
    kest::wm::PumpMessages();
    return t.m_rect;
  }
  CRect Logical(CRect client) {
    view_->TransformToModelKoords(client);
    return client;
  }
};

TEST_F(TrackerTest, ResizeModesFollowCtrlAndShift) {
  auto t = Make(CRect(1000, 1000, 1528, 1264));  // 200 x 100 pixels
  const CRect o = t->GetStartRect();
  ASSERT_NEAR(o.Width(), 2 * o.Height(), 2);
  // Shift on a corner keeps 2 : 1 with the opposite corner fixed.
  for (CPoint c : {CPoint(o.right + 60, o.bottom + 10), CPoint(o.right + 10, o.bottom + 80), CPoint(o.right - 50, o.bottom - 5)}) {
    CRect r = Drag(*t, 2, c, false, true);
    EXPECT_EQ(r.TopLeft(), o.TopLeft());
    EXPECT_NEAR(double(r.Width()) / r.Height(), 2.0, 0.05) << c.x << "," << c.y;
  }
  // Ctrl grows the opposite sides by the same amount.
  CRect r = Drag(*t, 2, CPoint(o.right + 30, o.bottom + 20), true, false);
  EXPECT_EQ(r, CRect(o.left - 30, o.top - 20, o.right + 30, o.bottom + 20));
  // Both: proportional about the centre.
  r = Drag(*t, 2, CPoint(o.right + 40, o.bottom + 5), true, true);
  EXPECT_EQ(r.CenterPoint().x, o.CenterPoint().x);
  EXPECT_NEAR(double(r.Width()) / r.Height(), 2.0, 0.05);
  // Free: the dragged edge at the cursor, and past the opposite edge a normalised rectangle.
  r = Drag(*t, 5, CPoint(o.right + 17, 0));
  EXPECT_EQ(r, CRect(o.left, o.top, o.right + 17, o.bottom));
  r = Drag(*t, 5, CPoint(o.left - 50, 0));
  EXPECT_EQ(r, CRect(o.left - 50, o.top, o.left, o.bottom));
  // Never below 15 pixels; the fixed edge stays.
  r = Drag(*t, 2, CPoint(o.left + 3, o.top + 4));
  EXPECT_EQ(r, CRect(o.left, o.top, o.left + 15, o.top + 15));
  // Centred below the minimum: half of it on each side of the centre.
  r = Drag(*t, 2, o.CenterPoint() + CPoint(2, 2), true, false);
  EXPECT_EQ(r, CRect(o.CenterPoint().x - 7, o.CenterPoint().y - 7, o.CenterPoint().x + 7, o.CenterPoint().y + 7));
}

TEST_F(TrackerTest, ProportionalModesOnAStartRectangleWithoutWidthOrHeightStayFinite) {
  struct Case {
    CRect start;
    bool ctrl;
  } cases[] = {{{1000, 1000, 1000, 1053}, false}, {{1000, 1000, 1053, 1000}, false},
               {{1000, 1000, 1000, 1053}, true},  {{1000, 1000, 1053, 1000}, true}};
  for (const Case& c : cases) {
    auto t = Make(c.start);
    const CRect o = t->GetStartRect();
    CRect r = Logical(Drag(*t, 2, CPoint(o.right + 40, o.bottom + 30), c.ctrl, true));
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, 32700);
    EXPECT_LE(r.bottom, 32700);
    EXPECT_LT(r.Width(), 1000) << "no canvas-sized rectangle";
    EXPECT_GE(t->m_rect.Width(), 15);
  }
}

TEST_F(TrackerTest, FreeResizeSnapsTheDraggedEdgesToTheGrid) {
  view_->SetGrid(40);
  view_->SetUseGrid(TRUE);
  auto t = Make(CRect(0, 0, 80, 80));
  struct Case {
    CPoint cursor;  // logical
    CPoint corner;  // logical, after snapping
  } cases[] = {
      {{95, 130}, {120, 160}},
      // 320 is a whole pixel at 100 %: an edge already on the grid moves out by one step
      {{320, 320}, {360, 360}},
  };
  for (const Case& c : cases) {
    CRect r = Logical(Drag(*t, 2, ToClient(c.cursor)));
    EXPECT_NEAR(r.right, c.corner.x, 3) << c.cursor.x;
    EXPECT_NEAR(r.bottom, c.corner.y, 3) << c.cursor.y;
    EXPECT_NEAR(r.left, 0, 3);
  }
  // Ctrl or Shift resizes are not snapped.
  auto inner = Make(CRect(400, 400, 480, 480));
  CRect r = Logical(Drag(*inner, 5, ToClient(CPoint(495, 0)), true, false));
  EXPECT_NEAR(r.right, 495, 3);
  EXPECT_NEAR(r.left, 385, 3);
  // A grid of 0 snaps nothing and divides by nothing.
  view_->SetGrid(0);
  r = Logical(Drag(*t, 2, ToClient(CPoint(95, 130))));
  EXPECT_NEAR(r.right, 95, 3);
  EXPECT_NEAR(r.bottom, 130, 3);
}

TEST_F(TrackerTest, ResizingStopsAtTheCanvasAndSnapsInsideIt) {
  view_->SetGrid(40);
  view_->SetUseGrid(TRUE);
  view_->ScrollToPosition(CPoint(32700, -32700));
  kest::wm::PumpMessages();
  auto t = Make(CRect(32000, 32000, 32400, 32400));
  const CPoint beyond = ToClient(CPoint(32900, 32900));
  CRect r = Logical(Drag(*t, 2, beyond));
  EXPECT_LE(r.right, 32700);
  EXPECT_LE(r.bottom, 32700);
  EXPECT_NEAR(r.right, 32680, 3);
  EXPECT_NEAR(r.bottom, 32680, 3);
  // Centred: what it gives up past the edge it gives up on the other side too.
  view_->SetUseGrid(FALSE);
  r = Logical(Drag(*t, 2, beyond, true, false));
  EXPECT_LE(r.right, 32700);
  EXPECT_NEAR(32000 - r.left, (32900 - 32400) - (32900 - 32700), 6);
}

TEST_F(TrackerTest, ADragWhileMessagesAskForANewTrackerUsesTheOldOneToTheEnd) {
  fakes::Node* n = view_->AddNode(CRect(500, 500, 1000, 900));
  view_->AddSelectedRep(n->GetSafeSelectObject());
  YRasteredTracker* t = view_->GetTracker();
  ASSERT_NE(t, nullptr);
  const CRect start = t->m_rect;
  const CPoint grab = start.BottomRight() + CPoint(3, 3);  // the bottom-right handle, outside the rectangle
  ASSERT_EQ(t->HitTest(grab), 2);
  kest::wm::MouseMove(view_->m_hWnd, grab);
  kest::wm::PumpMessages();
  // Queued for the drag's own loop: a scroll, the client item's update end, then the mouse.
  view_->PostMessage(2135, 0, 0);
  view_->PostMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  kest::wm::InjectMouse(kest::wm::ClientToScreenPt(view_->m_hWnd, grab + CPoint(40, 30)), WM_MOUSEMOVE);
  kest::wm::InjectMouse(kest::wm::ClientToScreenPt(view_->m_hWnd, grab + CPoint(40, 30)), WM_LBUTTONUP);
  EXPECT_TRUE(t->Track(view_, grab));
  EXPECT_EQ(view_->GetTracker(), t) << "the tracker lives until its loop is over";
  EXPECT_EQ(view_->reselects, 1);
  kest::wm::PumpMessages();
  ASSERT_NE(view_->GetTracker(), nullptr);
  // Rebuilt around the node after the scroll.
  CRect node = n->GetBoundingRect();
  view_->TransformToClientKoords(node);
  EXPECT_EQ(view_->GetTracker()->m_rect, node);
}

TEST_F(TrackerTest, TrackAndCursorsRespectTheSwitches) {
  fakes::Node* n = view_->AddNode(CRect(500, 500, 1000, 900));
  view_->AddSelectedRep(n->GetSafeSelectObject());
  YRasteredTracker* t = view_->GetTracker();
  const CRect r = t->m_rect;
  t->SetResize(0);
  EXPECT_FALSE(t->Track(view_, r.BottomRight() + CPoint(3, 3)));
  MoveMouse(r.CenterPoint());
  EXPECT_TRUE(t->SetCursor(view_, HTCLIENT)) << "the move cursor inside";
  EXPECT_EQ(kest::wm::CursorId(::GetCursor()), 30988);
  t->SetMove(0);
  EXPECT_FALSE(t->SetCursor(view_, HTCLIENT));
  t->SetResize(1);
  MoveMouse(r.BottomRight() + CPoint(3, 3));
  EXPECT_TRUE(t->SetCursor(view_, HTCLIENT));
  EXPECT_EQ(kest::wm::CursorId(::GetCursor()), 30983);
  EXPECT_FALSE(t->SetCursor(view_, HTCAPTION));
  // Escape cancels and restores the rectangle.
  kest::wm::InjectMouse(kest::wm::ClientToScreenPt(view_->m_hWnd, r.BottomRight() + CPoint(50, 50)), WM_MOUSEMOVE);
  kest::wm::InjectKey(VK_ESCAPE, true);
  EXPECT_FALSE(t->Track(view_, r.BottomRight() + CPoint(3, 3)));
  EXPECT_EQ(t->m_rect, r);
}

}  // namespace
