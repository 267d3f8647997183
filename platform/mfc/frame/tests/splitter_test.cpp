// Dragging a splitter's bars: the tracking line follows the mouse and the panes
// take their new sizes on release; a pane dragged below its minimum is not
// shown (a dynamic splitter drops its row or column).
#include "testapp.h"

#include <vector>

namespace {

class DragView : public CView {
  DECLARE_DYNCREATE(DragView)
 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(DragView, CView)

class DragDoc : public CDocument {
  DECLARE_DYNCREATE(DragDoc)
};
IMPLEMENT_DYNCREATE(DragDoc, CDocument)

class DragFrame : public CFrameWnd {
 public:
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    if (dynamic) {
      if (!splitter.Create(this, 2, 2, CSize(40, 30), pContext)) return FALSE;
      return TRUE;
    }
    if (!splitter.CreateStatic(this, 1, 2)) return FALSE;
    return splitter.CreateView(0, 0, RUNTIME_CLASS(DragView), CSize(120, 0), pContext) &&
           splitter.CreateView(0, 1, RUNTIME_CLASS(DragView), CSize(0, 0), pContext);
  }
  static bool dynamic;
  CSplitterWnd splitter;
};
bool DragFrame::dynamic = false;

class SplitterDrag : public ::testing::Test {
 protected:
  void TearDown() override {
    kest::wm::ResetForTest();
    frametest::FreeTemporaries();
  }
  DragFrame* MakeFrame(bool dynamic) {
    DragFrame::dynamic = dynamic;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(DragView);
    context.m_pCurrentDoc = new DragDoc;
    auto* frame = new DragFrame;
    EXPECT_TRUE(frame->Create(NULL, "split", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400), NULL, NULL, 0,
                              &context));
    kest::wm::PumpMessages();
    return frame;
  }
  // Presses at a client point of the splitter, moves by each offset, releases
  // unless told not to.
  static void Drag(CSplitterWnd& s, CPoint from, const std::vector<CPoint>& moves, bool release = true) {
    kest::wm::AdvanceAndPump(1000);  // no double click with an earlier press
    POINT p = kest::wm::ClientToScreenPt(s.m_hWnd, from);
    kest::wm::InjectMouse(p, WM_MOUSEMOVE);
    kest::wm::InjectMouse(p, WM_LBUTTONDOWN);
    kest::wm::PumpMessages();
    POINT last = p;
    for (CPoint d : moves) {
      last = {p.x + d.x, p.y + d.y};
      kest::wm::InjectMouse(last, WM_MOUSEMOVE);
      kest::wm::PumpMessages();
    }
    if (release) {
      kest::wm::InjectMouse(last, WM_LBUTTONUP);
      kest::wm::PumpMessages();
    }
  }
  static int Column(CSplitterWnd& s, int col) {
    int cur, min;
    s.GetColumnInfo(col, cur, min);
    return cur;
  }
  static int Row(CSplitterWnd& s, int row) {
    int cur, min;
    s.GetRowInfo(row, cur, min);
    return cur;
  }
};

TEST_F(SplitterDrag, StaticColumnsWithinTheirMinimums) {
  DragFrame* frame = MakeFrame(false);
  CSplitterWnd& s = frame->splitter;
  CRect client;
  s.GetClientRect(&client);
  const int bar = s.m_cxSplitter, width = client.Width();
  struct Case {
    const char* name;
    std::vector<CPoint> moves;
    int first, second;  // column widths after the release
  } cases[] = {
      {"right by 80", {{30, 5}, {80, 40}}, 200, width - 200 - bar},
      {"left by 40", {{-40, 0}}, 80, width - 80 - bar},
      {"below the first column's minimum hides it", {{-90, 0}}, 0, width - bar},
      {"the second column below its minimum is hidden", {{width - 120 - bar - 30, 0}}, width - bar, 0},
      {"the line stays inside the window", {{-1000, 0}}, 0, width - bar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.SetColumnInfo(0, 120, 50);
    s.SetColumnInfo(1, 0, 60);
    s.RecalcLayout();
    ASSERT_EQ(Column(s, 0), 120);
    EXPECT_EQ(s.HitTest(CPoint(120 + bar / 2, 50)), 201);
    EXPECT_EQ(s.HitTest(CPoint(60, 50)), 0);
    Drag(s, CPoint(120 + bar / 2, 50), c.moves);
    EXPECT_FALSE(s.IsTracking());
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Column(s, 0), c.first);
    EXPECT_EQ(Column(s, 1), c.second);
    CRect pane;
    s.GetPane(0, 1)->GetWindowRect(&pane);
    s.ScreenToClient(&pane);
    EXPECT_EQ(pane.Width(), c.second);
  }
  frame->SendMessage(WM_CLOSE);
}

TEST_F(SplitterDrag, TheTrackingLineShowsWhereTheBarGoesUntilRelease) {
  DragFrame* frame = MakeFrame(false);
  CSplitterWnd& s = frame->splitter;
  const int bar = s.m_cxSplitter;
  CPoint target(200 + bar / 2, 60);  // over the second pane now
  COLORREF before = kest::wm::ClientPixel(s.m_hWnd, target);
  Drag(s, CPoint(120 + bar / 2, 60), {{80, 0}}, false);
  EXPECT_TRUE(s.IsTracking());
  EXPECT_EQ(s.m_htTrack, 201);
  EXPECT_EQ(s.m_rectTracker.left, 200);
  EXPECT_EQ(s.m_rectTracker.Width(), bar);
  EXPECT_EQ(Column(s, 0), 120) << "the panes wait for the release";
  EXPECT_EQ(kest::wm::ClientPixel(s.m_hWnd, target), before ^ 0xFFFFFF) << "the line is drawn across the pane";
  // Taking the capture away cancels the drag.
  ::SetCapture(frame->m_hWnd);
  ::ReleaseCapture();
  EXPECT_FALSE(s.IsTracking());
  EXPECT_EQ(s.m_htTrack, 0);
  EXPECT_EQ(Column(s, 0), 120);
  kest::wm::PumpMessages();
  EXPECT_EQ(kest::wm::ClientPixel(s.m_hWnd, target), before) << "the line is gone";
  frame->SendMessage(WM_CLOSE);
}

TEST_F(SplitterDrag, DynamicPanesBelowTheMinimumAreDropped) {
  DragFrame* frame = MakeFrame(true);
  CSplitterWnd& s = frame->splitter;
  ASSERT_TRUE(s.SplitColumn(200));
  ASSERT_TRUE(s.SplitRow(150));
  const int bx = s.m_cxSplitter, by = s.m_cySplitter;
  // The crossing moves both bars.
  EXPECT_EQ(s.HitTest(CPoint(200 + bx / 2, 150 + by / 2)), 301);
  Drag(s, CPoint(200 + bx / 2, 150 + by / 2), {{50, -40}});
  EXPECT_EQ(Column(s, 0), 250);
  EXPECT_EQ(Row(s, 0), 110);
  // A row bar dragged to leave the upper row under 30 pixels drops that row.
  Drag(s, CPoint(20, 110 + by / 2), {{0, -95}});
  EXPECT_EQ(s.GetRowCount(), 1);
  EXPECT_EQ(s.GetColumnCount(), 2);
  // The column bar dragged near the right edge drops the right column.
  CRect client;
  s.GetClientRect(&client);
  Drag(s, CPoint(250 + bx / 2, 20), {{client.Width() - 250 - 20, 0}});
  EXPECT_EQ(s.GetColumnCount(), 1);
  EXPECT_EQ(s.GetPane(0, 1), nullptr);
  EXPECT_NE(s.GetPane(0, 0), nullptr);
  frame->SendMessage(WM_CLOSE);
}

}  // namespace
