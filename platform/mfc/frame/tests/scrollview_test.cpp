// The scroll view in 0.1 mm units: sizes and positions converted with a screen
// DC, positions limited to the scroll range in device units, logical y at or
// below zero, and the viewport origin of OnPrepareDC.
#include "testapp.h"

namespace {

// Runs a CScrollView inside a real frame window and checks what it reports. SetUp lets the frame
// build the view and records the screen's pixel and millimetre figures, from which DevX, DevY,
// LogX and LogY work out the expected values independently of the view. Each test calls
// SetScrollSizes first, since mode and range come from it, then scrolls and compares device
// positions.
class CanvasView : public CScrollView {
  DECLARE_DYNCREATE(CanvasView)
 public:
  void OnDraw(CDC*) override {}
};
// The frame constructs the view itself from the run-time class in the create context, so the class
// needs dynamic creation.
IMPLEMENT_DYNCREATE(CanvasView, CScrollView)

class ScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CanvasView);
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(NULL, "canvas", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 520, 420), NULL, NULL, 0,
                               &context));
    // The permanent map holds no temporary wrappers, so the cast yields the view object the frame
    // made, or null.
    view_ = dynamic_cast<CanvasView*>(CWnd::FromHandlePermanent(::GetDlgItem(frame_->m_hWnd, AFX_IDW_PANE_FIRST)));
    ASSERT_NE(view_, nullptr);
    HDC screen = ::GetDC(NULL);
    horzRes_ = ::GetDeviceCaps(screen, HORZRES);
    vertRes_ = ::GetDeviceCaps(screen, VERTRES);
    // HORZSIZE is in millimetres; times ten it matches the 0.1 mm units of MM_LOMETRIC.
    horzSize_ = ::GetDeviceCaps(screen, HORZSIZE) * 10;
    vertSize_ = ::GetDeviceCaps(screen, VERTSIZE) * 10;
    ::ReleaseDC(NULL, screen);
  }
  void TearDown() override {
    // hwnd() is null when SetUp failed before a window existed, and IsWindow then skips the
    // destruction.
    if (::IsWindow(hwnd())) frame_->DestroyWindow();
    kest::wm::ResetForTest();
    frametest::FreeTemporaries();
  }
  HWND hwnd() const { return frame_ ? frame_->m_hWnd : nullptr; }
  // MulDiv rounds to the nearest integer. On a screen of 1920 pixels over 5080 units, 500 gives
  // 188.98, so 189.
  int DevX(int log) const { return MulDiv(log, horzRes_, horzSize_); }
  int DevY(int log) const { return MulDiv(log, vertRes_, vertSize_); }
  int LogX(int dev) const { return MulDiv(dev, horzSize_, horzRes_); }
  // Negated because device y grows downwards while metric y grows upwards.
  int LogY(int dev) const { return -MulDiv(dev, vertSize_, vertRes_); }

  CFrameWnd* frame_ = nullptr;
  CanvasView* view_ = nullptr;
  int horzRes_ = 0, vertRes_ = 0, horzSize_ = 0, vertSize_ = 0;
};

TEST_F(ScrollViewTest, SizesAreDeviceUnitsOfTheScreenMadePositive) {
  view_->SetScrollSizes(MM_LOMETRIC, CSize(3000, 4000), CSize(500, 600), CSize(50, 60));
  int mode;
  SIZE total, page, line;
  view_->GetDeviceScrollSizes(mode, total, page, line);
  EXPECT_EQ(mode, MM_LOMETRIC);
  EXPECT_EQ(total.cx, DevX(3000));
  EXPECT_EQ(total.cy, DevY(4000));
  EXPECT_EQ(page.cy, DevY(600));
  EXPECT_EQ(line.cx, DevX(50));
  // Defaults: a tenth of the total, and a tenth of that.
  view_->SetScrollSizes(MM_LOMETRIC, CSize(3000, 4000));
  view_->GetDeviceScrollSizes(mode, total, page, line);
  // The defaults divide the converted total, truncating each time: 1134 pixels give a page of 113
  // and a line of 11.
  EXPECT_EQ(page.cx, DevX(3000) / 10);
  EXPECT_EQ(line.cy, DevY(4000) / 10 / 10);
}

TEST_F(ScrollViewTest, PositionsAreLogicalWithYAtOrBelowZeroAndLimitedToTheRange) {
  view_->SetScrollSizes(MM_LOMETRIC, CSize(3000, 4000));
  CRect client;
  ::GetClientRect(view_->m_hWnd, &client);
  // The furthest position still fills the client area. The unclamped cases below also need
  // DevX(500) and DevY(700) to fit within these limits.
  int limitX = DevX(3000) - client.Width(), limitY = DevY(4000) - client.Height();
  ASSERT_GT(limitX, 0);
  ASSERT_GT(limitY, 0);
  struct Case {
    CPoint to;        // logical, as the caller gives it
    CPoint device;    // the bar positions that follow
  } cases[] = {
      {{0, 0}, {0, 0}},
      {{500, -700}, {DevX(500), DevY(700)}},
      {{300, 400}, {DevX(300), 0}},             // a positive y is above the canvas
      {{-50, -100000}, {0, limitY}},            // clamped at both ends
      {{100000, -10}, {limitX, DevY(10)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.to.x << "," << c.to.y);
    view_->ScrollToPosition(c.to);
    EXPECT_EQ(view_->GetDeviceScrollPosition(), c.device);
    // Converted back from device units because rounding loses the original: at 1920 pixels per
    // 5080 units, 300 becomes 113, which reads back as 299.
    EXPECT_EQ(view_->GetScrollPosition(), CPoint(LogX(c.device.x), LogY(c.device.y)));
    EXPECT_LE(view_->GetScrollPosition().y, 0);
  }
}

TEST_F(ScrollViewTest, ScrollingByLinesAndPagesStopsAtTheEnds) {
  view_->SetScrollSizes(MM_LOMETRIC, CSize(3000, 4000), CSize(800, 800), CSize(100, 100));
  EXPECT_FALSE(view_->OnScrollBy(CSize(-5, -5)));  // already at the top left
  // The low byte is the horizontal code and the high byte the vertical one: one line right, one
  // page down.
  EXPECT_TRUE(view_->OnScroll(MAKEWORD(SB_LINEDOWN, SB_PAGEDOWN), 0));
  EXPECT_EQ(view_->GetDeviceScrollPosition(), CPoint(DevX(100), DevY(800)));
  // A position-only query leaves the bars alone.
  EXPECT_TRUE(view_->OnScroll(MAKEWORD(0xFF, SB_BOTTOM), 0, FALSE));
  EXPECT_EQ(view_->GetDeviceScrollPosition(), CPoint(DevX(100), DevY(800)));
  view_->OnVScroll(SB_BOTTOM, 0, NULL);
  int bottom = view_->GetDeviceScrollPosition().y;
  EXPECT_EQ(bottom, view_->GetScrollLimitOf(SB_VERT));
  // With no horizontal step and the bar already at its limit nothing moves, hence FALSE.
  EXPECT_FALSE(view_->OnScrollBy(CSize(0, 10)));
}

TEST_F(ScrollViewTest, PrepareDCSetsTheModeAndOriginButNotWhilePrinting) {
  view_->SetScrollSizes(MM_LOMETRIC, CSize(3000, 4000));
  view_->ScrollToPosition(CPoint(400, -600));
  CPoint dev = view_->GetDeviceScrollPosition();
  for (BOOL printing : {FALSE, TRUE}) {
    HDC hdc = ::GetDC(view_->m_hWnd);
    CDC dc;
    dc.Attach(hdc);
    dc.m_bPrinting = printing;
    view_->OnPrepareDC(&dc);
    POINT org;
    ::GetViewportOrgEx(hdc, &org);
    EXPECT_EQ(::GetMapMode(hdc), MM_LOMETRIC);
    // The negated position brings the scrolled-to point to the client's top left corner. When
    // printing, the scroll position must not shift the page.
    EXPECT_EQ(CPoint(org), printing ? CPoint(0, 0) : -dev);
    // A CDC deletes the DC it still holds when destroyed, but a DC from GetDC must go back through
    // ReleaseDC.
    dc.Detach();
    ::ReleaseDC(view_->m_hWnd, hdc);
  }
}

TEST_F(ScrollViewTest, ACanvasSmallerThanTheClientHasNoRangeAndIsNotCentred) {
  view_->SetScrollSizes(MM_LOMETRIC, CSize(100, 100));
  view_->ScrollToPosition(CPoint(50, -50));
  EXPECT_EQ(view_->GetDeviceScrollPosition(), CPoint(0, 0));
  HDC hdc = ::GetDC(view_->m_hWnd);
  CDC dc;
  dc.Attach(hdc);
  view_->OnPrepareDC(&dc);
  POINT org;
  ::GetViewportOrgEx(hdc, &org);
  // Centring would show up as a positive origin: a 38 pixel canvas in a 500 pixel client would
  // start at 231.
  EXPECT_EQ(CPoint(org), CPoint(0, 0));
  dc.Detach();
  ::ReleaseDC(view_->m_hWnd, hdc);
}

}  // namespace
