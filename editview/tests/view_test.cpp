// The editor view headless: the grid, rubber lines, hit tests and selection by
// click, Shift-click and band, the tracker's life, and what another view
// marked deleted.
#include <cairo.h>

#include <cstring>

#include "viewfixture.h"

namespace {

// Runs one Draw against a recording device and returns the calls it made. The clip comes in
// logical units; the printing flag is set before OnPrepareDC, and OnPrepareDC must precede LPtoDP,
// because the conversion uses the mapping it sets up.
std::vector<std::string> DrawLog(YEditorView* view, bool printing, ZNVDrawParam param, CRect clip) {
  HDC rec = kest::CreateRecordingDC();
  CDC dc;
  dc.Attach(rec);
  dc.m_bPrinting = printing;
  view->OnPrepareDC(&dc, nullptr);
  CRgn rgn;
  CRect device = clip;
  dc.LPtoDP(&device);
  // A mapping that mirrors an axis leaves top and bottom swapped, and the region needs them in
  // order.
  device.NormalizeRect();
  rgn.CreateRectRgnIndirect(&device);
  // A clip region is taken in device units whatever the mapping mode, hence the conversion above.
  dc.SelectClipRgn(&rgn);
  kest::StartCallLog(rec);
  view->Draw(&dc, &param);
  std::vector<std::string> log = kest::GetCallLog(rec);
  // Without the detach, the destructor of dc would delete a handle that is already deleted on the
  // next line.
  dc.Detach();
  ::DeleteDC(rec);
  return log;
}

// Keeps the calls in drawing order, so the first, last and 818th entries tell where the loops
// start, end and turn.
std::vector<std::string> Dots(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (auto& l : log)
    if (l.rfind("SetPixel", 0) == 0) out.push_back(l);
  return out;
}

// Counts by prefix: a longer function name that begins with fn is counted too.
int Count(const std::vector<std::string>& log, const char* fn) {
  int n = 0;
  for (auto& l : log) n += l.rfind(fn, 0) == 0;
  return n;
}

TEST_F(EditViewTest, GridDotsAreDrawnAboveFortyPercentAndNeverOnAPrinter) {
  view_->SetShowGrid(TRUE);
  ZNVDrawParam p{TRUE, FALSE, TRUE, TRUE, FALSE, CRect(0, 0, 0, 0)};
  const CRect clip(0, 0, 400, 400);
  struct Case {
    int zoom;
    bool printing;
    UINT grid;
    BOOL show;
    bool dots;
  } cases[] = {
      {40, false, 40, TRUE, false}, {41, false, 40, TRUE, true},  {100, true, 40, TRUE, false},
      {100, false, 0, TRUE, false}, {100, false, 40, FALSE, false},
  };
  // Each row without dots fails one condition: zoom exactly 40, a printer, a grid of 0, or the
  // switch off. The row at 41 meets them all and pins the limit from the other side.
  for (const Case& c : cases) {
    view_->m_nZoom = c.zoom;
    view_->SetGrid(c.grid);
    view_->SetShowGrid(c.show);
    EXPECT_EQ(Count(DrawLog(view_, c.printing, p, clip), "SetPixel") > 0, c.dots) << c.zoom << " " << c.printing;
  }
  // Over the clip box widened by one cell: x and y from -40 to 440.
  view_->m_nZoom = 100;
  view_->SetGrid(40);
  view_->SetShowGrid(TRUE);
  // From -40 to 440 in steps of 40 is 480 / 40 + 1 = 13 dots on each axis, both ends included.
  std::vector<std::string> log = Dots(DrawLog(view_, false, p, clip));
  EXPECT_EQ(log.size(), 13u * 13u);
  EXPECT_EQ(log.front(), "SetPixel -40 -40 0");
  EXPECT_EQ(log.back(), "SetPixel 440 440 0");
  // Over the whole canvas: 0, 40, ... 32680 on both axes (32720 is past 32700).
  p.gridOverWholeArea = TRUE;
  // The clip is still 400 by 400, so the flag alone widens the range. Each axis has 32680 / 40 + 1
  // = 818 dots. Entry 817, the last with x = 0, already has y = 32680: y runs fastest, x slowest.
  log = Dots(DrawLog(view_, false, p, clip));
  ASSERT_EQ(log.size(), 818u * 818u);
  EXPECT_EQ(log[817], "SetPixel 0 32680 0");
  EXPECT_EQ(log.back(), "SetPixel 32680 32680 0");
}

TEST_F(EditViewTest, RubberLinesDrawnTwiceRestoreThePicture) {
  view_->AddNode(CRect(100, 100, 600, 400));
  view_->Invalidate();
  view_->UpdateWindow();
  kest::wm::PumpMessages();
  cairo_surface_t* s = kest::wm::WindowSurface(app_->m_pMainWnd->m_hWnd);
  ASSERT_NE(s, nullptr);
  // Cairo may hold back drawing; the pixels may be read directly only after a flush, so one
  // precedes each comparison.
  cairo_surface_flush(s);
  const size_t bytes = size_t(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s);
  // A copy, since the surface's own data changes with the next drawing.
  std::vector<unsigned char> before(cairo_image_surface_get_data(s), cairo_image_surface_get_data(s) + bytes);
  const std::list<CPoint> points{{50, 50}, {800, 300}, {800, 900}};
  view_->DrawRubberLines(points, 1);
  cairo_surface_flush(s);
  EXPECT_NE(std::memcmp(before.data(), cairo_image_surface_get_data(s), bytes), 0) << "the lines show";
  // The view remembers the points it was last given.
  EXPECT_EQ(view_->m_rubberPoints, points);
  view_->DrawRubberLines(points, 1);
  cairo_surface_flush(s);
  EXPECT_EQ(std::memcmp(before.data(), cairo_image_surface_get_data(s), bytes), 0);
  // A list with a single point has to cancel itself as well.
  view_->DrawRubberLines({{200, 200}}, 2);
  view_->DrawRubberLines({{200, 200}}, 2);
  cairo_surface_flush(s);
  EXPECT_EQ(std::memcmp(before.data(), cairo_image_surface_get_data(s), bytes), 0);
  if (const char* dir = getenv("KEST_SCREENSHOT_DIR")) {
    // Drawn once for the image and a second time to take the lines away again.
    view_->DrawRubberLines(points, 1);
    kest::wm::WriteWindowPng(app_->m_pMainWnd->m_hWnd, std::string(dir) + "/rubber.png");
    view_->DrawRubberLines(points, 1);
  }
}

TEST_F(EditViewTest, ClickShiftClickAndBandSelect) {
  fakes::Node* a = view_->AddNode(CRect(200, 200, 600, 500));
  fakes::Node* b = view_->AddNode(CRect(1000, 200, 1400, 500));
  fakes::Node* c = view_->AddNode(CRect(200, 800, 600, 1100));
  fakes::Edge* ab = view_->AddEdge(a, b, {{600, 350}, {1000, 350}});
  fakes::Edge* ba = view_->AddEdge(b, a, {{1200, 200}, {1200, 100}, {400, 100}, {400, 200}});

  Click(ToClient(CPoint(400, 350)));
  EXPECT_EQ(view_->m_selection, (std::list<YHasPlacingRep*>{a}));
  ASSERT_NE(view_->GetTracker(), nullptr);
  // At 100 % a pixel is 2.64 logical units (528 units make 200 pixels), so a corner that went
  // through client coordinates can be off by a pixel; hence the tolerance of 3.
  EXPECT_NEAR(TrackerLogical().left, 200, 3);
  Click(ToClient(CPoint(1200, 350)), true);
  EXPECT_EQ(view_->m_selection, (std::list<YHasPlacingRep*>{a, b}));
  // Shift-click toggles: the same click that would add an unselected node removes a selected one
  // and sets its state back to normal.
  Click(ToClient(CPoint(400, 350)), true);
  EXPECT_EQ(view_->m_selection, (std::list<YHasPlacingRep*>{b}));
  EXPECT_EQ(a->GetBaseState(), bsNormal);
  Click(ToClient(CPoint(800, 350)));  // the edge between them
  EXPECT_EQ(view_->m_selection, (std::list<YHasPlacingRep*>{ab}));
  EXPECT_EQ(view_->GetTracker(), nullptr) << "edges alone get no tracker";
  Click(ToClient(CPoint(1300, 700)));  // empty canvas
  EXPECT_TRUE(view_->m_selection.empty());
  EXPECT_EQ(ab->GetBaseState(), bsNormal);

  // A band round both upper nodes takes the edges between them, whichever node is the source.
  kest::wm::InjectMouse(kest::wm::ClientToScreenPt(view_->m_hWnd, ToClient(CPoint(150, 50))), WM_LBUTTONDOWN);
  // The whole gesture is queued before the pump, so a loop started by the button press would find
  // the move and the release waiting.
  kest::wm::InjectMouse(kest::wm::ClientToScreenPt(view_->m_hWnd, ToClient(CPoint(1500, 600))), WM_MOUSEMOVE);
  kest::wm::InjectMouse(kest::wm::ClientToScreenPt(view_->m_hWnd, ToClient(CPoint(1500, 600))), WM_LBUTTONUP);
  kest::wm::PumpMessages();
  // Two nodes and two edges. Node c starts at y = 800, below the band's end at 600; the detour of
  // ba up to y = 100 is still inside, as the band starts at 50.
  EXPECT_EQ(view_->m_selection.size(), 4u);
  for (YHasPlacingRep* r : {static_cast<YHasPlacingRep*>(a), static_cast<YHasPlacingRep*>(b),
                            static_cast<YHasPlacingRep*>(ab), static_cast<YHasPlacingRep*>(ba)})
    EXPECT_EQ(r->GetBaseState(), bsSelected);
  EXPECT_EQ(c->GetBaseState(), bsNormal);
  EXPECT_NEAR(TrackerLogical().right, 1400, 3);

  // A right edge on the band's right edge lies outside it.
  view_->ClearSelectedReps();
  // Both a and c end at x = 600, so this band misses them by one unit and the next, ending at 601,
  // takes both.
  view_->GroupSelect(CRect(100, 100, 600, 1200));
  EXPECT_EQ(view_->m_selection, (std::list<YHasPlacingRep*>{}));
  view_->GroupSelect(CRect(100, 100, 601, 1200));
  EXPECT_EQ(view_->m_selection, (std::list<YHasPlacingRep*>{a, c}));
  EXPECT_EQ(view_->AddSelectedRep(a->GetSafeSelectObject()), 0) << "already selected";
  if (const char* dir = getenv("KEST_SCREENSHOT_DIR")) {
    view_->Invalidate();
    kest::wm::PumpMessages();
    kest::wm::WriteWindowPng(app_->m_pMainWnd->m_hWnd, std::string(dir) + "/selection.png");
  }
}

TEST_F(EditViewTest, TopmostWinsAndPlacedTextsOfSelectedNodesComeFirst) {
  fakes::Node* below = view_->AddNode(CRect(200, 200, 800, 800));
  auto* text = new fakes::Text({200, 100}, 5, 0);
  below->NewPlacedItem(text);
  CRect r(300, 300, 500, 400);
  text->SetNewRect(r);
  // A value that no check below expects, so each result must have been written by the call.
  UINT hit = 9;
  EXPECT_EQ(view_->GetSafeOccHit(ToClient(CPoint(350, 350)), hit), below->GetSafeSelectObject());
  EXPECT_EQ(hit, 1u) << "texts of unselected nodes are not hit";
  view_->AddSelectedRep(below->GetSafeSelectObject());
  EXPECT_EQ(view_->GetSafeOccHit(ToClient(CPoint(350, 350)), hit), text->GetSafeSelectObject());
  EXPECT_EQ(hit, 6u);
  EXPECT_EQ(view_->GetLastHitObject(), text->GetSafeSelectObject());
  // Added later, so it lies on top. At (350, 350) it beats even the text of the selected node
  // beneath, and the remembered text is reset to null.
  fakes::Node* above = view_->AddNode(CRect(300, 300, 400, 400));
  EXPECT_EQ(view_->GetSafeOccHit(ToClient(CPoint(350, 350)), hit), above->GetSafeSelectObject());
  EXPECT_EQ(view_->GetLastHitObject(), nullptr);
  EXPECT_EQ(view_->GetSafeOccHit(ToClient(CPoint(5000, 5000)), hit), nullptr);
  EXPECT_EQ(hit, 0u);

  // The last text hit goes with its texts when the picture is rebuilt.
  view_->GetSafeOccHit(ToClient(CPoint(450, 380)), hit);
  ASSERT_EQ(hit, 6u);
  view_->DeleteAll();
  EXPECT_EQ(view_->GetLastHitObject(), nullptr);
  EXPECT_TRUE(view_->m_selection.empty());
  EXPECT_EQ(view_->GetTracker(), nullptr);
}

TEST_F(EditViewTest, ARepresentationDeletedByAnotherViewIsNeitherHitNorSelectedNorDrawn) {
  fakes::Node* a = view_->AddNode(CRect(200, 200, 600, 500));
  fakes::Node* gone = view_->AddNode(CRect(1000, 200, 1400, 500));
  view_->AddEdge(a, gone, {{600, 350}, {1000, 350}});
  gone->SetBaseState(bsDeleted);
  enum Op { kClick, kBand, kAll };
  for (Op op : {kClick, kBand, kAll}) {
    // Each way of selecting starts from an empty selection, so the sizes below belong to that one
    // operation.
    view_->ClearSelectedReps();
    if (op == kClick) {
      // The centre of the deleted node, where nothing else lies.
      Click(ToClient(CPoint(1200, 350)));
    } else if (op == kBand) {
      view_->GroupSelect(CRect(0, 0, 2000, 2000));
    } else {
      // Select-all as the model view does it: through AddSelectedRep for every listed item.
      for (YHasPlacingRep* r : view_->m_reps) view_->AddSelectedRep(r->GetSafeSelectObject());
    }
    // Looked up by pointer, so the check does not depend on what else was taken.
    EXPECT_EQ(std::count(view_->m_selection.begin(), view_->m_selection.end(), gone), 0) << op;
    EXPECT_EQ(gone->GetBaseState(), bsDeleted) << op;
    // The band and select-all still take the other node and the edge.
    EXPECT_EQ(view_->m_selection.size(), op == kClick ? 0u : 2u) << op;
  }
  // Marked deleted while selected: it stays in the selection, and leaving it keeps it deleted.
  view_->ClearSelectedReps();
  view_->AddSelectedRep(a->GetSafeSelectObject());
  a->SetBaseState(bsDeleted);
  view_->RemoveSelectedRep(a->GetSafeSelectObject());
  EXPECT_EQ(a->GetBaseState(), bsDeleted);
  a->SetBaseState(bsNormal);
  // Zeroed so that only the repaint below counts.
  gone->draws = 0;
  view_->Invalidate();
  kest::wm::PumpMessages();
  EXPECT_GT(gone->draws, 0) << "asked to draw, it draws nothing in state 4";
}

TEST_F(EditViewTest, ZoomingWithASelectionKeepsItsCentreWhereItWas) {
  // Away from the origin, so the view can scroll either way when the zoom changes. Scroll
  // positions downwards are negative in y.
  view_->ScrollToPosition(CPoint(3000, -3000));
  const CPoint scroll = view_->GetScrollPosition();
  fakes::Node* n = view_->AddNode(CRect(3500, 3400, 4100, 3800));
  view_->AddSelectedRep(n->GetSafeSelectObject());
  // The middle of the node: (3500 + 4100) / 2 and (3400 + 3800) / 2.
  const CPoint centre(3800, 3600);
  const CPoint before = ToClient(centre);
  ASSERT_GT(before.x, 0);
  view_->SetZoom(200);
  const CPoint after = ToClient(centre);
  EXPECT_NEAR(after.x, before.x, 1);
  EXPECT_NEAR(after.y, before.y, 1);
  // At twice the scale the same point can stay put on the screen only if the view scrolls.
  EXPECT_NE(view_->GetScrollPosition(), scroll);
  // Without a selection the stable point is the scroll position, as before.
  view_->ClearSelectedReps();
  view_->SetZoom(100);
  view_->ScrollToPosition(CPoint(0, 0));
  view_->SetZoom(200);
  EXPECT_EQ(view_->GetScrollPosition(), CPoint(0, 0));
}

TEST_F(EditViewTest, TheModelledRegionAndTheSettingsThatRepaint) {
  EXPECT_EQ(view_->GetModelledRegion(), CRect(0, 0, 0, 0));
  view_->AddNode(CRect(200, 200, 600, 500));
  view_->AddNode(CRect(100, 900, 300, 1100));
  // The region starts at the origin, not at the leftmost node (x = 100). Its right edge comes from
  // the first node, its bottom from the second.
  EXPECT_EQ(view_->GetModelledRegion(), CRect(0, 0, 600, 1100));
  // Empties the update region, so what is found there afterwards comes from the setters alone.
  view_->UpdateWindow();
  view_->SetUseGrid(FALSE);
  RECT update = kest::wm::UpdateRect(view_->m_hWnd);
  EXPECT_TRUE(::IsRectEmpty(&update)) << "unchanged: no repaint";
  view_->SetUseGrid(TRUE);
  update = kest::wm::UpdateRect(view_->m_hWnd);
  EXPECT_FALSE(::IsRectEmpty(&update));
}

// A node's outline lies on its border and the mapping rounds its corners to
// whole pixels: the repainted area reaches at least a pixel past the mapped one.
TEST_F(EditViewTest, ALogicalInvalidationCoversTheOutlineAndTheMappingsRounding) {
  const CRect logical(101, 101, 203, 157);
  for (int zoom : {100, 150, 33}) {
    view_->SetZoom(zoom);
    // Paints what the zoom change invalidated; otherwise that area would cover the rectangle and
    // the check would prove nothing.
    view_->UpdateWindow();
    view_->InvalidateLogical(logical);
    CRect mapped = logical;
    view_->TransformToClientKoords(mapped);
    mapped.NormalizeRect();
    mapped.InflateRect(1, 1);
    CRect update = kest::wm::UpdateRect(view_->m_hWnd);
    CRect both;
    // The intersection equals the mapped rectangle only if the update area contains all of it; a
    // larger update area passes too.
    both.IntersectRect(&update, &mapped);
    EXPECT_EQ(both, mapped) << zoom << "%";
  }
}

// Texts laid out on the view's own window keep that layout at the first draw;
// those laid out for another device are laid out again for the screen.
TEST_F(EditViewTest, TextsAreLaidOutAgainAtTheFirstDrawOnlyAfterAnotherDevice) {
  fakes::Node* n = view_->AddNode(CRect(100, 100, 300, 200));
  auto* text = new fakes::Text({80, 20}, 5, 0);
  n->NewPlacedItem(text);
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  struct Case {
    const char* device;
    CDC* dc;
    int measuresAtDraw;
  };
  CClientDC window(view_);
  // Gives this device the view's mapping before texts are measured on it; the memory device gets
  // none.
  view_->OnPrepareDC(&window, nullptr);
  for (const Case& c : {Case{"window", &window, 0}, Case{"memory", &memory, 1}}) {
    n->UpdatePlacedItems(-1, 0, c.dc);
    // Taken after the layout, which may itself measure the text, so the difference counts the draw
    // alone.
    const int before = text->measures;
    view_->Invalidate();
    view_->UpdateWindow();
    EXPECT_EQ(text->measures - before, c.measuresAtDraw) << c.device;
  }
}

}  // namespace
