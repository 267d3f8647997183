// The zoom view and the tabbed pane view side by side in the test application
// on the x11 back end: the diagram where its mapping puts it, the tab bar with
// its labels and the current pane, in the frame's picture and on the display.
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <kest/testenv.h>
#include <kest/wmtest.h>
#include <kest/x11backend.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

#include "YOverviewWnd.h"
#include "YTabView.h"
#include "zoomapp.h"

using namespace zoomapp;

namespace {

constexpr COLORREF kPaneColours[] = {RGB(250, 230, 120), RGB(120, 200, 250)};

// A pane painted in one colour.
class ColourPane : public CWnd {
 public:
  explicit ColourPane(COLORREF c) : colour_(c) {}
  void PostNcDestroy() override { delete this; }

 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, colour_);
  }
  DECLARE_MESSAGE_MAP()
  COLORREF colour_;
};
BEGIN_MESSAGE_MAP(ColourPane, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

class PanesDoc : public CDocument {
  DECLARE_DYNCREATE(PanesDoc)
};
IMPLEMENT_DYNCREATE(PanesDoc, CDocument)

class PanesView : public YTabView {
  DECLARE_DYNCREATE(PanesView)
 public:
  void OnInitialUpdate() override {
    const char* labels[] = {"Script", "Layout"};
    for (int i = 0; i < 2; ++i) {
      auto* pane = new ColourPane(kPaneColours[i]);
      pane->Create(NULL, labels[i], WS_CHILD, CRect(0, 0, 10, 10), this, GetNextID());
      AttachWnd(pane, labels[i]);
    }
    YTabView::OnInitialUpdate();
  }
};
IMPLEMENT_DYNCREATE(PanesView, YTabView)

class GuiApp : public App {
 public:
  void AddTemplates() override {
    panes = new CMultiDocTemplate(IDR_TABTYPE, RUNTIME_CLASS(PanesDoc), RUNTIME_CLASS(CMDIChildWnd),
                                  RUNTIME_CLASS(PanesView));
    AddDocTemplate(panes);
  }
  CMultiDocTemplate* panes = nullptr;
};

void Settle() {
  for (int i = 0; i < 50; ++i) {
    kest::display::x11::Sync();
    if (kest::wm::PumpMessages() == 0) break;
  }
  kest::display::x11::Sync();
}

template <typename V>
V* FirstView(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  return dynamic_cast<V*>(doc->GetNextView(pos));
}

// Pixels of a window's client rectangle darker than mid-grey.
int DarkPixels(CWnd* w) {
  CRect rc;
  w->GetClientRect(&rc);
  int n = 0;
  for (int y = 0; y < rc.bottom; ++y)
    for (int x = 0; x < rc.right; ++x) {
      COLORREF p = kest::wm::ClientPixel(w->m_hWnd, CPoint(x, y));
      n += GetRValue(p) + GetGValue(p) + GetBValue(p) < 3 * 0x60;
    }
  return n;
}

TEST(ViewFoundationGui, TheZoomViewAndTheTabbedPaneViewShowOnTheDisplay) {
  ASSERT_FALSE(kest::IsHeadless());
  auto app = std::make_unique<GuiApp>();
  ASSERT_TRUE(app->InitInstance());
  auto* main = dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd);
  ASSERT_NE(main, nullptr);
  main->MoveWindow(0, 0, 1100, 700);
  CDocument* diagramDoc = app->diagrams->OpenDocumentFile(NULL);
  CDocument* panesDoc = app->panes->OpenDocumentFile(NULL);
  ASSERT_TRUE(diagramDoc && panesDoc);
  auto* diagram = FirstView<DiagramView>(diagramDoc);
  auto* panes = FirstView<PanesView>(panesDoc);
  ASSERT_TRUE(diagram && panes);
  diagram->GetParentFrame()->MoveWindow(0, 0, 520, 560);
  panes->GetParentFrame()->MoveWindow(530, 0, 520, 560);
  diagram->SetZoom(50);
  diagram->SetOverviewMode(TRUE);
  diagram->SetFocus();
  Settle();
  ASSERT_TRUE(kest::display::x11::Connected());
  std::string png = kest::testing::TestDir() + "/viewfoundation.png";
  EXPECT_TRUE(kest::wm::WriteWindowPng(main->m_hWnd, png));
  ASSERT_NE(YZoomView::m_pOverview, nullptr);
  EXPECT_TRUE(kest::wm::WriteWindowPng(YZoomView::m_pOverview->m_hWnd, kest::testing::TestDir() + "/overview.png"));

  // Each shape in sight where the zoom view's mapping puts it.
  CRect client;
  diagram->GetClientRect(&client);
  int inSight = 0;
  for (const Shape& s : kShapes) {
    CPoint centre((s.rect.left + s.rect.right) / 2, (s.rect.top + s.rect.bottom) / 2);
    diagram->TransformToClientKoords(centre);
    if (!client.PtInRect(centre)) continue;
    ++inSight;
    EXPECT_EQ(kest::wm::ClientPixel(diagram->m_hWnd, centre), s.colour);
  }
  EXPECT_GT(inSight, 0);
  // The tab bar with its labels, the current pane's colour, the other pane hidden.
  EXPECT_GT(DarkPixels(&panes->GetBeam()), 20);
  CWnd* current = panes->GetActivePane();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(kest::wm::ClientPixel(current->m_hWnd, CPoint(20, 20)), kPaneColours[0]);
  // A click on the second tab shows the second pane.
  CGXTabBeam& beam = panes->GetBeam();
  kest::wm::Click(beam.m_hWnd, CPoint(beam.GetTabX(1) + beam.GetTab(1).nWidth / 2, 6));
  Settle();
  ASSERT_EQ(panes->GetActiveIndex(), 1);
  EXPECT_EQ(kest::wm::ClientPixel(panes->GetActivePane()->m_hWnd, CPoint(20, 20)), kPaneColours[1]);
  EXPECT_TRUE(kest::wm::WriteWindowPng(main->m_hWnd, kest::testing::TestDir() + "/viewfoundation-tab2.png"));

  // The display shows the same: the first shape's centre.
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  CPoint centre((kShapes[0].rect.left + kShapes[0].rect.right) / 2, (kShapes[0].rect.top + kShapes[0].rect.bottom) / 2);
  diagram->TransformToClientKoords(centre);
  diagram->ClientToScreen(&centre);
  XImage* img = XGetImage(d, DefaultRootWindow(d), centre.x, centre.y, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  unsigned long px = XGetPixel(img, 0, 0) & 0xFFFFFF;
  XDestroyImage(img);
  XCloseDisplay(d);
  COLORREF c = kShapes[0].colour;
  EXPECT_EQ(px, static_cast<unsigned long>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)));

  main->DestroyWindow();
  app.reset();
  kest::wm::ResetForTest();
  AfxLockTempMaps();
  AfxUnlockTempMaps(TRUE);
}

}  // namespace
