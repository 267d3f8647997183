// On the display (a virtual X server, synthetic X input): an MDI child sized by
// dragging its corner, then the splitter bar inside it dragged; a picture of
// the screen after each for a person to look at.
#include <afxwin.h>

#include <afxdocview.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <kest/testenv.h>
#include <kest/wmtest.h>
#include <kest/x11backend.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <string>
#include <thread>

#include "../../../win32/display/x11/tests/xserver.h"
#include "testapp.h"

namespace {

// Drags a real frame on an X display and checks the resulting sizes. The test builds an MDI frame
// whose child holds a two-pane splitter, then injects pointer events over a second X connection.
// They reach the windows through the server some time later, so each drag is followed by
// SettleUntil, which pumps messages until the expected size appears or the tries run out.
// Screenshots are taken after settling.
class PaneView : public CView {
  DECLARE_DYNCREATE(PaneView)
 public:
  void OnDraw(CDC* pDC) override {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    pDC->TextOut(4, 4, "pane");
  }
};
IMPLEMENT_DYNCREATE(PaneView, CView)

class PaneDoc : public CDocument {
  DECLARE_DYNCREATE(PaneDoc)
};
IMPLEMENT_DYNCREATE(PaneDoc, CDocument)

class SplitChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(SplitChild)
 public:
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    // The splitter must exist before its panes, and both cells of the one row need a view. The
    // first column asks for 150 pixels, the width the drag below starts from; the last one takes
    // what is left.
    if (!splitter.CreateStatic(this, 1, 2)) return FALSE;
    return splitter.CreateView(0, 0, RUNTIME_CLASS(PaneView), CSize(150, 0), pContext) &&
           splitter.CreateView(0, 1, RUNTIME_CLASS(PaneView), CSize(0, 0), pContext);
  }
  CSplitterWnd splitter;
};
IMPLEMENT_DYNCREATE(SplitChild, CMDIChildWnd)

void Settle() {
  // Handling messages can cause new ones, so it repeats until a pass finds none; the limit keeps a
  // steady stream from holding the test forever.
  for (int i = 0; i < 50; ++i) {
    kest::display::x11::Sync();
    if (kest::wm::PumpMessages() == 0) break;
  }
  kest::display::x11::Sync();
}

template <typename Pred>
bool SettleUntil(Pred done) {
  // Up to 100 tries with 50 ms between them, so about five seconds plus the pumping before giving
  // up.
  for (int i = 0; i < 100; ++i) {
    Settle();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

using kest::x11test::WriteScreenPng;

// A press at `from`, the pointer moved by `by` in a few steps, a release.
void DragOnDisplay(Display* d, POINT from, POINT by) {
  XTestFakeMotionEvent(d, -1, from.x, from.y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  // Multiplying before dividing makes the last step land exactly on the target: 90 goes 22, 45,
  // 67, 90.
  for (int i = 1; i <= 4; ++i)
    XTestFakeMotionEvent(d, -1, from.x + by.x * i / 4, from.y + by.y * i / 4, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  // Sends the queued events without waiting for them to be handled; the caller has to settle.
  XFlush(d);
}

TEST(DragOnTheDisplay, AChildSizedByItsCornerAndItsSplitterDragged) {
  ASSERT_FALSE(kest::IsHeadless());
  frametest::TestApp app;
  auto* main = new CMDIFrameWnd;
  ASSERT_TRUE(main->LoadFrame(128));
  app.m_pMainWnd = main;
  main->MoveWindow(0, 0, 900, 700);
  main->ShowWindow(SW_SHOWNORMAL);
  auto* tpl = new CMultiDocTemplate(200, RUNTIME_CLASS(PaneDoc), RUNTIME_CLASS(SplitChild), RUNTIME_CLASS(PaneView));
  app.AddDocTemplate(tpl);
  CDocument* doc = tpl->OpenDocumentFile(NULL);
  ASSERT_NE(doc, nullptr);
  auto* child = dynamic_cast<SplitChild*>(main->MDIGetActive());
  ASSERT_NE(child, nullptr);
  child->MoveWindow(10, 10, 400, 300);
  Settle();
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);

  CRect before;
  child->GetWindowRect(&before);
  // The right and bottom edges lie just outside the window, so two pixels back is on its sizing
  // corner.
  DragOnDisplay(d, {before.right - 2, before.bottom - 2}, {120, 80});
  CRect after;
  EXPECT_TRUE(SettleUntil([&] {
    child->GetWindowRect(&after);
    // 400 + 120 wide and 300 + 80 high.
    return after.Width() == 520 && after.Height() == 380;
  })) << after.Width() << " x " << after.Height();
  EXPECT_EQ(after.TopLeft(), before.TopLeft());
  Settle();
  WriteScreenPng(kest::testing::TestDir() + "/drag-child-sized.png");

  CSplitterWnd& s = child->splitter;
  int cur = 0, min = 0;
  s.GetColumnInfo(0, cur, min);
  ASSERT_EQ(cur, 150);
  // The middle of the bar, which starts where the first column ends; it is then turned into the
  // screen coordinates the injected events need.
  POINT bar{cur + s.m_cxSplitter / 2, 40};
  ::ClientToScreen(s.m_hWnd, &bar);
  DragOnDisplay(d, bar, {90, 0});
  EXPECT_TRUE(SettleUntil([&] {
    s.GetColumnInfo(0, cur, min);
    // 150 + 90 = 240. Waiting for tracking to end as well makes sure the release has been handled.
    return cur == 240 && !s.IsTracking();
  })) << cur;
  Settle();
  WriteScreenPng(kest::testing::TestDir() + "/drag-splitter.png");
  XCloseDisplay(d);
  // The windows go first, while the template and its manager still exist. The pointer is then
  // cleared so that nothing reaches the deleted manager through app.
  main->DestroyWindow();
  delete app.m_pDocManager;
  app.m_pDocManager = nullptr;
  kest::wm::ResetForTest();
  frametest::FreeTemporaries();
}

}  // namespace
