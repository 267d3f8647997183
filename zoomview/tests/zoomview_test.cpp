// The zoom view in the test application, driven headless: zoom by command and
// by rubber band, middle-button scrolling, the mapping at 10, 50, 100 and 200 %,
// the overview and the full-screen copy.
#include <gtest/gtest.h>
#include <kest/gdiinternal.h>
#include <kest/wmtest.h>

#include <cmath>
#include <memory>

#include "YFullScreenView.h"
#include "YOverviewWnd.h"
#include "zoomapp.h"

using namespace zoomapp;

namespace {

constexpr double kPixelsPerUnit = 96.0 / 254.0;  // 0.1 mm on the 96 dpi test screen

class ZoomViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<App>();
    ASSERT_TRUE(app_->InitInstance());
    main_ = dynamic_cast<MainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(main_, nullptr);
  }
  void TearDown() override {
    if (app_->m_pMainWnd != nullptr) app_->m_pMainWnd->DestroyWindow();
    app_.reset();
    kest::ResetDeviceMetrics();
    kest::wm::ResetForTest();
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
  }
  // A new diagram whose view has a client area of about 600 x 400 pixels.
  DiagramView* Open() {
    CDocument* doc = app_->diagrams->OpenDocumentFile(NULL);
    if (doc == nullptr) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<DiagramView*>(doc->GetNextView(pos));
    if (view == nullptr) return nullptr;
    view->GetParentFrame()->MoveWindow(0, 0, 640, 460);
    kest::wm::PumpMessages();
    return view;
  }
  static CSize Client(CWnd* w) {
    CRect rc;
    w->GetClientRect(&rc);
    return rc.Size();
  }
  static CPoint ToClient(DiagramView* v, CPoint model) {
    v->TransformToClientKoords(model);
    return model;
  }
  static CPoint ToModel(DiagramView* v, CPoint client) {
    v->TransformToModelKoords(client);
    return client;
  }
  void Drag(CWnd* w, CPoint from, CPoint to) {
    kest::wm::InjectMouse(kest::wm::ClientToScreenPt(w->m_hWnd, from), WM_LBUTTONDOWN);
    kest::wm::InjectMouse(kest::wm::ClientToScreenPt(w->m_hWnd, to), WM_MOUSEMOVE);
    kest::wm::InjectMouse(kest::wm::ClientToScreenPt(w->m_hWnd, to), WM_LBUTTONUP);
    kest::wm::PumpMessages();
  }

  std::unique_ptr<App> app_;
  MainFrame* main_ = nullptr;
};

TEST_F(ZoomViewTest, ZoomCommandsStepByTenAndStayWithinTenAndTwoHundred) {
  DiagramView* view = Open();
  ASSERT_NE(view, nullptr);
  main_->SendMessage(WM_COMMAND, ID_VIEW_ZOOMIN);
  EXPECT_EQ(view->GetAktZoom(), 110);
  main_->SendMessage(WM_COMMAND, ID_VIEW_ZOOM100);
  main_->SendMessage(WM_COMMAND, ID_VIEW_ZOOMOUT);
  EXPECT_EQ(view->GetAktZoom(), 90);
  enum Op { kSet, kInc, kDec };
  struct Case {
    int start;
    Op op;
    int arg;
    int expected;
  } cases[] = {
      {100, kSet, 5, 10},  {100, kSet, 500, 200}, {95, kInc, 0, 100}, {100, kInc, 0, 110}, {200, kInc, 0, 200},
      {95, kDec, 0, 90},   {100, kDec, 0, 90},    {10, kDec, 0, 10},  {15, kDec, 0, 10},   {195, kInc, 0, 200},
  };
  for (const Case& c : cases) {
    view->m_nZoom = c.start;
    if (c.op == kSet) view->SetZoom(c.arg);
    else if (c.op == kInc) view->IncZoom();
    else view->DecZoom();
    EXPECT_EQ(view->GetAktZoom(), c.expected) << c.start << " op " << c.op;
  }
  EXPECT_EQ(view->GetMinZoom(), 10);
  EXPECT_EQ(view->GetMaxZoom(), 200);
}

TEST_F(ZoomViewTest, TheMappingShowsTenthsOfAMillimetreScaledByTheZoomWithYDownwards) {
  DiagramView* view = Open();
  ASSERT_NE(view, nullptr);
  const CSize client = Client(view);
  struct Case {
    int zoom;
    int totalSize;  // scroll size in 0.1 mm
  } cases[] = {{10, 3270}, {50, 16350}, {100, 32700}, {200, 32700}};
  for (const Case& c : cases) {
    view->SetZoom(c.zoom);
    view->ScrollToPosition(CPoint(0, 0));
    EXPECT_EQ(view->GetTotalSize(), CSize(c.totalSize, c.totalSize)) << c.zoom;
    // The first shape, 200 mm wide and 100 mm high, on the 96 dpi screen.
    const RECT& r = kShapes[0].rect;
    CPoint tl = ToClient(view, CPoint(r.left, r.top)), br = ToClient(view, CPoint(r.right, r.bottom));
    // The screen's size in whole millimetres puts a few pixels in a thousand off.
    double scale = kPixelsPerUnit * c.zoom / 100;
    auto near = [](double v) { return 1.5 + v * 0.002; };
    EXPECT_NEAR(br.x - tl.x, (r.right - r.left) * scale, near((r.right - r.left) * scale)) << c.zoom;
    EXPECT_NEAR(br.y - tl.y, (r.bottom - r.top) * scale, near((r.bottom - r.top) * scale)) << c.zoom;  // y downwards
    EXPECT_NEAR(tl.x, r.left * scale, near(r.left * scale)) << c.zoom;
    // The drawing lies where the mapping says.
    kest::wm::PumpMessages();
    CPoint inside((tl.x + br.x) / 2, (tl.y + br.y) / 2);
    if (inside.x < client.cx && inside.y < client.cy) {
      EXPECT_EQ(kest::wm::ClientPixel(view->m_hWnd, inside), kShapes[0].colour) << c.zoom;
    }
    // The overview frame is the visible part in model units.
    CRect frame(CPoint(0, 0), client);
    view->TransformToModelKoords(frame);
    EXPECT_NEAR(frame.Width(), client.cx / scale, near(client.cx / scale)) << c.zoom;
    EXPECT_NEAR(frame.Height(), client.cy / scale, near(client.cy / scale)) << c.zoom;
  }
}

TEST_F(ZoomViewTest, TheWindowExtentStaysPositiveAndDefinedForEveryFactor) {
  // A screen 400 mm wide: at zoom 10 the extent is 40000, beyond 16 bits.
  kest::SetDisplayMetrics(1512, 1024, 96);
  DiagramView* view = Open();
  ASSERT_NE(view, nullptr);
  view->SetZoom(10);
  CClientDC dc(view);
  view->OnPrepareDC(&dc);
  EXPECT_EQ(dc.GetWindowExt().cx, 40000);
  CPoint a(0, 0), b(0, 1000);
  dc.LPtoDP(&a);
  dc.LPtoDP(&b);
  EXPECT_GT(b.y, a.y);  // upright: model y downwards
  // A print scaling of 0 (a model can hold one) counts as 100.
  view->SetPrintScaling(0);
  EXPECT_EQ(view->GetPrintScaling(), 0);
  CClientDC printing(view);
  printing.m_bPrinting = TRUE;
  view->OnPrepareDC(&printing);
  CClientDC plain(view);
  plain.SetMapMode(MM_LOMETRIC);
  EXPECT_EQ(printing.GetWindowExt().cx, plain.GetWindowExt().cx);
  // Printing uses the print scaling, never the zoom.
  view->SetPrintScaling(50);
  view->OnPrepareDC(&printing);
  EXPECT_EQ(printing.GetWindowExt().cx, plain.GetWindowExt().cx * 2);
}

TEST_F(ZoomViewTest, ZoomingKeepsTheStablePointAtItsPlaceInTheWindow) {
  DiagramView* view = Open();
  ASSERT_NE(view, nullptr);
  view->useStable = true;
  struct Case {
    int from, to;
    CPoint scroll;  // scroll position at the start (0.1 mm, y <= 0)
    CPoint stable;
  } cases[] = {
      {50, 100, CPoint(9500, -3000), CPoint(10000, -4000)},
      {100, 200, CPoint(4000, -2000), CPoint(5000, -2500)},
      {200, 50, CPoint(8000, -8000), CPoint(9000, -9000)},
  };
  for (const Case& c : cases) {
    view->SetZoom(c.from);
    view->ScrollToPosition(c.scroll);
    CPoint before = view->GetScrollPosition();
    view->stable = c.stable;
    int scrolled = view->scrolled;
    view->SetZoom(c.to);
    // The point scales with the canvas and keeps its distance to the window's corner.
    CPoint after = view->GetScrollPosition();
    CPoint expectedAfter(c.stable.x * c.to / c.from - (c.stable.x - before.x),
                         c.stable.y * c.to / c.from - (c.stable.y - before.y));
    EXPECT_NEAR(after.x, expectedAfter.x, 3) << c.from << " to " << c.to;
    EXPECT_NEAR(after.y, expectedAfter.y, 3) << c.from << " to " << c.to;
    EXPECT_EQ(view->scrolled, scrolled + 1);  // one scroll notification
  }
}

TEST_F(ZoomViewTest, TheRubberBandZoomsIntoTheDraggedRectangleAndCentresIt) {
  DiagramView* view = Open();
  ASSERT_NE(view, nullptr);
  const CSize c = Client(view);
  CPoint from(c.cx / 4, c.cy / 4), to(c.cx / 4 + c.cx / 2, c.cy / 4 + c.cy / 2);
  CPoint centreModel = ToModel(view, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
  int scrolled = view->scrolled;
  Drag(view, from, to);
  EXPECT_EQ(view->GetAktZoom(), 200);
  EXPECT_FALSE(view->m_bRubberMode);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_GT(view->scrolled, scrolled);
  CPoint centre = ToClient(view, centreModel);
  EXPECT_NEAR(centre.x, c.cx / 2, 2);
  EXPECT_NEAR(centre.y, c.cy / 2, 2);
  // Twice the window, same aspect (the end beyond the window): half the zoom.
  view->SetZoom(100);
  view->ScrollToPosition(CPoint(0, 0));
  view->InitRubberMode(CPoint(0, 0));
  view->EndFreeZooming(CPoint(2 * c.cx, 2 * c.cy), FALSE);
  EXPECT_EQ(view->GetAktZoom(), 50);
  // A tenth of the window at 100 % would be 1000 %: limited to 200.
  view->SetZoom(100);
  view->ScrollToPosition(CPoint(0, 0));
  Drag(view, CPoint(10, 10), CPoint(10 + c.cx / 10, 10 + c.cy / 10));
  EXPECT_EQ(view->GetAktZoom(), 200);
  // A click without a drag leaves zoom and scroll position alone.
  view->SetZoom(100);
  view->ScrollToPosition(CPoint(0, 0));
  Drag(view, CPoint(50, 50), CPoint(50, 50));
  EXPECT_EQ(view->GetAktZoom(), 100);
  EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(0, 0));
  // Cancelled: the same, and rubber mode ends.
  view->InitRubberMode(CPoint(10, 10));
  view->EndFreeZooming(CPoint(200, 200), TRUE);
  EXPECT_EQ(view->GetAktZoom(), 100);
  EXPECT_FALSE(view->m_bRubberMode);
}

TEST_F(ZoomViewTest, TheRubberBandScrollsByItselfNearTheEdges) {
  DiagramView* view = Open();
  ASSERT_NE(view, nullptr);
  const CSize c = Client(view);
  view->ScrollToPosition(CPoint(2000, 0));
  view->InitRubberMode(CPoint(c.cx / 2, c.cy / 2));
  view->DrawRubberRect(CPoint(19, c.cy / 2), TRUE);
  EXPECT_TRUE(view->m_bRubberTimerOn);
  EXPECT_EQ(view->m_nEdgeBits, 1);
  int x = view->GetDeviceScrollPosition().x;
  ::SetCursorPos(kest::wm::ClientToScreenPt(view->m_hWnd, CPoint(19, c.cy / 2)).x,
                 kest::wm::ClientToScreenPt(view->m_hWnd, CPoint(19, c.cy / 2)).y);
  kest::wm::AdvanceAndPump(200);
  EXPECT_LT(view->GetDeviceScrollPosition().x, x);
  view->DrawRubberRect(CPoint(c.cx / 2, c.cy / 2), TRUE);
  EXPECT_FALSE(view->m_bRubberTimerOn);
  EXPECT_EQ(view->m_nEdgeBits, 0);
  view->DrawRubberRect(CPoint(c.cx + 5, c.cy + 5), TRUE);
  EXPECT_EQ(view->m_nEdgeBits, 2 | 8);
  view->EndFreeZooming(CPoint(c.cx / 2, c.cy / 2), TRUE);
  EXPECT_FALSE(view->m_bRubberTimerOn);
  EXPECT_EQ(view->m_nRubberTimer, 0u);
}

TEST_F(ZoomViewTest, TheMiddleButtonScrollsTowardsThePointerAndEachAxisStopsAtItsEdge) {
  DiagramView* view = Open();
  ASSERT_NE(view, nullptr);
  const CPoint origin(300, 200);
  auto screen = [&](CPoint p) { return kest::wm::ClientToScreenPt(view->m_hWnd, p); };
  // Scrolled down, at the left edge.
  view->ScrollToPosition(CPoint(0, -3000));
  const CPoint start = view->GetDeviceScrollPosition();
  kest::wm::InjectMouse(screen(origin), WM_MBUTTONDOWN);
  kest::wm::InjectMouse(screen(origin), WM_MBUTTONUP);
  kest::wm::PumpMessages();
  ASSERT_TRUE(view->m_bExtendedScroll);
  ASSERT_NE(view->m_pCenterWnd, nullptr);
  EXPECT_EQ(kest::wm::CursorId(view->m_hCursor), 130);
  // Within the dead square nothing scrolls.
  kest::wm::InjectMouse(screen(origin + CPoint(4, -5)), WM_MOUSEMOVE);
  kest::wm::AdvanceAndPump(200);
  EXPECT_FALSE(view->m_bScrollMoving);
  EXPECT_EQ(view->GetDeviceScrollPosition(), start);
  // 9 pixels right and 25 below: outside, speed 0 across and 2 units down per tick.
  kest::wm::InjectMouse(screen(origin + CPoint(9, 25)), WM_MOUSEMOVE);
  kest::wm::PumpMessages();
  EXPECT_TRUE(view->m_bScrollMoving);
  EXPECT_EQ(view->m_sizeScrollSpeed, CSize(0, -2));
  // Left and up past the left edge: x stays at 0 and y still moves up.
  kest::wm::InjectMouse(screen(origin + CPoint(-300, -150)), WM_MOUSEMOVE);
  kest::wm::PumpMessages();
  EXPECT_EQ(view->m_sizeScrollSpeed, CSize(30, 15));
  int scrolled = view->scrolled;
  kest::wm::AdvanceAndPump(500);
  CPoint now = view->GetDeviceScrollPosition();
  EXPECT_EQ(now.x, 0);
  EXPECT_LT(now.y, start.y);
  EXPECT_GT(view->scrolled, scrolled);
  // A second middle click ends it.
  kest::wm::InjectMouse(screen(origin), WM_MBUTTONDOWN);
  kest::wm::PumpMessages();
  EXPECT_FALSE(view->m_bExtendedScroll);
  EXPECT_EQ(view->m_pCenterWnd, nullptr);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ZoomViewTest, TheOverviewShowsTheRegionWithTheVisibleFrameAndAClickScrollsThere) {
  DiagramView* view = Open();
  ASSERT_NE(view, nullptr);
  main_->SendMessage(WM_COMMAND, ID_VIEW_OVERVIEW);
  YOverviewWnd* overview = YZoomView::m_pOverview;
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(YZoomView::m_bOverviewPresent, 1);
  CRect outer;
  overview->GetWindowRect(&outer);
  EXPECT_EQ(outer.Size(), CSize(200, 200 + ::GetSystemMetrics(SM_CYSMCAPTION)));
  const CSize side = Client(overview);
  ASSERT_EQ(side.cx, side.cy);
  kest::wm::PumpMessages();
  // The whole region: the third shape's middle at (5000, 6500) of 9000.
  CPoint third(5000 * side.cx / 9000, 6500 * side.cy / 9000);
  EXPECT_EQ(kest::wm::ClientPixel(overview->m_hWnd, third), kShapes[2].colour);

  // Scrolled to the middle of the model: the frame is the visible area.
  view->SetZoom(200);
  view->ScrollToPosition(CPoint(4000, -3000));
  view->SendMessage(WM_HSCROLL, SB_THUMBPOSITION);
  kest::wm::PumpMessages();
  CRect visible(CPoint(0, 0), Client(view));
  view->TransformToModelKoords(visible);
  EXPECT_EQ(overview->GetFrame(), visible);
  EXPECT_NEAR(visible.left, 2000, 3);  // 0.1 mm scroll units at 200 %: half as many model units
  EXPECT_NEAR(visible.top, 1500, 3);

  // A click on the overview brings that point of the model into the middle of the view.
  CPoint click(100, 80);
  kest::wm::Click(overview->m_hWnd, click);
  kest::wm::PumpMessages();
  CPoint model(click.x * 9000 / side.cx, click.y * 9000 / side.cy);
  CPoint shown = ToClient(view, model);
  CSize c = Client(view);
  EXPECT_NEAR(shown.x, c.cx / 2, 3);
  EXPECT_NEAR(shown.y, c.cy / 2, 3);
  CRect now(CPoint(0, 0), c);
  view->TransformToModelKoords(now);
  EXPECT_EQ(overview->GetFrame(), now);
  // The top-left corner, or within half a frame of it, scrolls to the origin.
  kest::wm::Click(overview->m_hWnd, CPoint(1, 1));
  kest::wm::PumpMessages();
  EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(0, 0));

  // An empty model still paints and takes clicks.
  view->emptyModel = true;
  overview->Invalidate();
  kest::wm::PumpMessages();
  kest::wm::Click(overview->m_hWnd, CPoint(150, 150));
  kest::wm::PumpMessages();
  EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(0, 0));
}

TEST_F(ZoomViewTest, TheOneOverviewFollowsTheFocusedZoomViewThatWantsIt) {
  DiagramView* first = Open();
  DiagramView* second = Open();
  DiagramView* third = Open();
  ASSERT_TRUE(first && second && third);
  first->m_bOverviewMode = second->m_bOverviewMode = TRUE;
  first->SetFocus();
  YOverviewWnd* overview = YZoomView::m_pOverview;
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->GetView(), first);
  second->SetFocus();
  EXPECT_EQ(YZoomView::m_pOverview, overview);
  EXPECT_EQ(overview->GetView(), second);
  EXPECT_EQ(::GetWindow(overview->m_hWnd, GW_OWNER), second->m_hWnd);
  second->SetOverviewExtent(300);
  CRect outer;
  overview->GetWindowRect(&outer);
  EXPECT_EQ(outer.Size(), CSize(300, 300));
  third->SetFocus();  // no overview mode: the overview goes
  EXPECT_EQ(YZoomView::m_pOverview, nullptr);
  EXPECT_EQ(YZoomView::m_bOverviewPresent, 0);
  third->SetOverviewExtent(250);
  EXPECT_EQ(third->m_nOverviewExtent, 250u);
}

TEST_F(ZoomViewTest, FullScreenOpensAndEndsByDoubleClickAndTheSourceDrawsWithoutMarks) {
  DiagramView* view = Open();
  ASSERT_NE(view, nullptr);
  view->ScrollToPosition(CPoint(1000, -1000));
  kest::wm::DoubleClick(view->m_hWnd, CPoint(100, 100));
  kest::wm::PumpMessages();
  YFullScreenView* copy = view->GetFullScreenView();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsWindowVisible());
  EXPECT_EQ(copy->GetDeviceScrollPosition(), view->GetDeviceScrollPosition());
  view->draws.clear();
  view->Invalidate();
  kest::wm::PumpMessages();
  ASSERT_FALSE(view->draws.empty());
  // The copy draws through the source: drawn twice, the copy's too, without tracker and marks.
  for (const ZNVDrawParam& p : view->draws) {
    EXPECT_FALSE(p.drawTracker);
    EXPECT_FALSE(p.markSelection);
  }
  // Zoom changes go to the copy while it lasts.
  view->SetZoom(150);
  EXPECT_EQ(view->GetAktZoom(), 100);
  EXPECT_EQ(copy->GetAktZoom(), 150);
  copy->ScrollToPosition(CPoint(3000, -2000));
  CPoint copyPos = copy->GetScrollPosition();
  kest::wm::DoubleClick(copy->m_hWnd, CPoint(50, 50));
  kest::wm::PumpMessages();
  EXPECT_EQ(view->GetFullScreenView(), nullptr);
  EXPECT_NEAR(view->GetScrollPosition().x, copyPos.x, 3);
  EXPECT_NEAR(view->GetScrollPosition().y, copyPos.y, 3);
  view->draws.clear();
  view->Invalidate();
  kest::wm::PumpMessages();
  ASSERT_FALSE(view->draws.empty());
  EXPECT_TRUE(view->draws.back().drawTracker);
  EXPECT_TRUE(view->draws.back().markSelection);
  // Escape ends it too.
  view->DoFullScreenMode();
  ASSERT_NE(view->GetFullScreenView(), nullptr);
  view->GetFullScreenView()->SendMessage(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(view->GetFullScreenView(), nullptr);
}

TEST_F(ZoomViewTest, AFullScreenCopyThatGoesOtherwiseLeavesNoDanglingPointer) {
  enum How { kCloseCopy, kDestroySource };
  for (How how : {kCloseCopy, kDestroySource}) {
    DiagramView* view = Open();
    ASSERT_NE(view, nullptr);
    view->DoFullScreenMode();
    YFullScreenView* copy = view->GetFullScreenView();
    ASSERT_NE(copy, nullptr);
    HWND copyWnd = copy->m_hWnd;
    if (how == kCloseCopy) {
      copy->SendMessage(WM_CLOSE);
      kest::wm::PumpMessages();
      EXPECT_FALSE(::IsWindow(copyWnd));
      EXPECT_EQ(view->GetFullScreenView(), nullptr);
      view->SetZoom(120);  // goes to the view itself now
      view->ChangeBgColor(FALSE, RGB(1, 2, 3));
      EXPECT_EQ(view->GetAktZoom(), 120);
    } else {
      view->GetParentFrame()->DestroyWindow();
      kest::wm::PumpMessages();
      EXPECT_FALSE(::IsWindow(copyWnd));
    }
  }
}

}  // namespace
