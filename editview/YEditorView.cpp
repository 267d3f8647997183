/*
 * Shows the representations of a graph in a zoomable, scrollable window and keeps track of which
 * are selected. Hit tests, group selection and drawing ask m_reps for the items near a logical
 * area; m_selection holds the chosen ones, and m_pTracker frames the selected nodes in client
 * pixels. Zoom and scroll change the mapping to pixels, so their overrides call the base class
 * first and then rebuild the tracker. A rebuild asked for during a tracker loop waits for
 * EndTracking. Selection and last hit are plain pointers, so a representation that goes away has
 * to be reported through the Forget methods.
 */
#include "YEditorView.h"

#include <view/ViewMessages.h>

#include <algorithm>

#include "YRasteredTracker.h"

IMPLEMENT_DYNCREATE(YEditorView, YZoomView)

BEGIN_MESSAGE_MAP(YEditorView, YZoomView)
  ON_WM_SETCURSOR()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_MESSAGE(WM_ZOOM_SCROLLED, OnUpdateTrackerRect)
END_MESSAGE_MAP()

namespace {
constexpr int kHitTolerance = 10;
constexpr int kCanvasMax = 32700;
// Pixels past a mapped rectangle that its drawing can still reach: the mapping
// rounds each corner to a pixel while outlines land between pixels, and
// smoothed edges ink the pixels they touch.
constexpr int kPaintSlack = 2;
}  // namespace

YEditorView::YEditorView() { m_reps.SetOwner(this); }

// The graph and the tracker are deleted here; m_selection holds plain pointers, so clearing it
// deletes no representation.
YEditorView::~YEditorView() {
  delete m_pGraph;
  m_pGraph = nullptr;
  delete m_pTracker;
  m_pTracker = nullptr;
  m_selection.clear();
  m_rubberPoints.clear();
  m_reps.clear();
}

// Gives nullptr for a null item, for one without the interface and for a representation that is
// not a YHasPlacingRep. QueryInterface adds a reference, so sel is released once the
// representation has been read from it.
YHasPlacingRep* YEditorView::RepOf(ISelectObject* item) {
  if (item == nullptr) return nullptr;
  void* p = nullptr;
  if (item->QueryInterface(IID_IRepresentationSelect, &p) != S_OK || p == nullptr) return nullptr;
  auto* sel = static_cast<IRepresentationSelect*>(p);
  YHasPlacingRep* rep = dynamic_cast<YHasPlacingRep*>(sel->GetRepresentation());
  sel->Release();
  return rep;
}

void YEditorView::InvalidateClient(CRect const& rect) {
  if (m_hWnd != NULL && !rect.IsRectEmpty()) InvalidateRect(&rect, TRUE);
}

// The slack is added after the mapping so that it stays 2 pixels at every zoom. Normalizing must
// come before it: a mapping that turns the y axis round leaves top below bottom, and
// InvalidateClient would drop such a rectangle as empty.
void YEditorView::InvalidateLogical(CRect rect) {
  if (m_hWnd == NULL) return;
  TransformToClientKoords(rect);
  rect.NormalizeRect();
  rect.InflateRect(kPaintSlack, kPaintSlack);
  InvalidateClient(rect);
}

// --- hit tests ------------------------------------------------------------------------------------

ISelectObject* YEditorView::GetSafeOccHit(CPoint const& point, UINT& hitCode) {
  // The results of the previous hit are reset first, so a miss leaves no stale text behind.
  // m_pLastHit and its owner are set only for a placed text, not for a hit on a representation
  // itself.
  hitCode = 0;
  m_pLastHit = nullptr;
  m_pLastHitOwner = nullptr;
  if (m_reps.empty()) return nullptr;
  CPoint p = point;
  TransformToModelKoords(p);
  // The tolerance is in model units: a click that maps to (100, 200) queries 90 to 110 by 190 to
  // 210.
  const CRect near(p.x - kHitTolerance, p.y - kHitTolerance, p.x + kHitTolerance, p.y + kHitTolerance);
  const std::vector<YHasPlacingRep*> found = m_reps.Query(near);
  // Draw paints the query result forwards, so later items lie on top; walking it backwards finds
  // the topmost one first.
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    YHasPlacingRep* rep = *it;
    // Placed texts can be hit only while their owner is selected, and they are tried before the
    // owner's own shape.
    if (rep->GetBaseState() == bsSelected) {
      if (YPlaceableRep* text = rep->PlacedItemHit(p, hitCode)) {
        hitCode = 6;
        m_pLastHit = text->GetSafeSelectObject();
        m_pLastHitOwner = rep;
        return m_pLastHit;
      }
    }
    hitCode = rep->IsClicked(p, kHitTolerance, nullptr, nullptr);
    if (hitCode != 0) return rep->GetSafeSelectObject();
  }
  hitCode = 0;
  return nullptr;
}

// Tests against m_rect in client pixels, which leaves out the resize handles outside it. PtInRect
// does not count the right and bottom edges.
int YEditorView::SelectionHit(CPoint const& point) {
  if (m_pTracker == nullptr) return 0;
  CRect r = m_pTracker->m_rect;
  r.NormalizeRect();
  return r.PtInRect(point) ? 1 : 0;
}

// GetTrueRect includes the handles, unlike m_rect, so the result covers all the tracker paints.
// Without a tracker the rectangle is empty and the result 0.
int YEditorView::GetTrackerRect(CRect& rect) {
  if (m_pTracker == nullptr) {
    rect.SetRectEmpty();
    return 0;
  }
  m_pTracker->GetTrueRect(&rect);
  return 1;
}

// --- selection ------------------------------------------------------------------------------------

void YEditorView::GetUpdateSelRect(CRect& rect) {
  // The items are joined in logical units and mapped once at the end; the tracker is already in
  // client pixels and must be joined after that.
  rect.SetRectEmpty();
  bool any = false;
  CRect logical;
  for (YHasPlacingRep* rep : m_selection) {
    CRect u = rep->GetUpdateRect();
    u.NormalizeRect();
    if (!any) logical = u;
    else logical.UnionRect(&logical, &u);
    any = true;
  }
  if (any && m_hWnd != NULL) {
    TransformToClientKoords(logical);
    logical.NormalizeRect();
    rect = logical;
  }
  CRect tracker;
  if (GetTrackerRect(tracker)) {
    if (rect.IsRectEmpty()) rect = tracker;
    else rect.UnionRect(&rect, &tracker);
  }
}

// Neither an inert item (3) nor one another view deleted (4) can be selected.
int YEditorView::AddSelectedRep(ISelectObject* item) {
  // Returns 1 when the item was added and also when it has no representation; 0 means it cannot be
  // selected or already is.
  YHasPlacingRep* rep = RepOf(item);
  if (rep == nullptr) return 1;
  if (!rep->IsSelectable()) return 0;
  if (std::find(m_selection.begin(), m_selection.end(), rep) != m_selection.end()) return 0;
  m_selection.push_back(rep);
  rep->SetBaseState(bsSelected);
  // The tracker is rebuilt before the area is measured, so the repaint covers the new frame.
  UpdateSelectionRect();
  CRect r;
  GetUpdateSelRect(r);
  InvalidateClient(r);
  short kind = -1;
  rep->GetGraphElem(kind);
  // Kind 1 is an edge. The tracker is built from nodes only (kind 0), so an edge's own
  // surroundings are repainted separately.
  if (kind == 1) {
    CRect b = rep->GetBoundingRect();
    b.InflateRect(kHitTolerance, kHitTolerance);
    InvalidateLogical(b);
  }
  return 1;
}

int YEditorView::RemoveSelectedRep(ISelectObject* item) {
  YHasPlacingRep* rep = RepOf(item);
  if (rep == nullptr) return 0;
  auto it = std::find(m_selection.begin(), m_selection.end(), rep);
  if (it == m_selection.end()) return 0;
  // Measured before the item leaves the selection, so that the old frame and the removed item are
  // both repainted.
  CRect r;
  GetUpdateSelRect(r);
  m_selection.erase(it);
  // One that another view deleted while it was selected stays deleted, and undrawn.
  if (rep->GetBaseState() == bsSelected) rep->SetBaseState(bsNormal);
  UpdateSelectionRect();
  InvalidateClient(r);
  short kind = -1;
  rep->GetGraphElem(kind);
  if (kind == 1) InvalidateLogical(rep->GetBoundingRect());
  return 1;
}

void YEditorView::ClearSelectedReps() {
  if (m_selection.empty()) return;
  CRect r;
  GetUpdateSelRect(r);
  bool edges = false;
  CRect edgeArea;
  for (YHasPlacingRep* rep : m_selection) {
    short kind = -1;
    rep->GetGraphElem(kind);
    if (kind == 1) {
      CRect b = rep->GetBoundingRect();
      if (!edges) edgeArea = b;
      else edgeArea.UnionRect(&edgeArea, &b);
      edges = true;
    }
    // One deleted by another view keeps its state: it is still not drawn.
    if (rep->GetBaseState() == bsSelected) rep->SetBaseState(bsNormal);
    rep->DeselectPlacedRep();
  }
  if (edges) InvalidateLogical(edgeArea);
  // The list must be empty before UpdateSelectionRect runs, or the tracker would be built again
  // around the old selection.
  m_selection.clear();
  InvalidateClient(r);
  UpdateSelectionRect();
}

// Adds to the existing selection the items that lie wholly inside the logical rectangle. PtInRect
// leaves out the right and bottom edges: with a rectangle from 0 to 100, an item ending at x = 99
// is taken, one ending at 100 is not.
void YEditorView::GroupSelect(CRect rect) {
  bool added = false;
  rect.NormalizeRect();
  for (YHasPlacingRep* rep : m_reps.Query(rect)) {
    if (!rep->IsSelectable()) continue;
    CRect b = rep->GetBoundingRect();
    if (rect.PtInRect(b.TopLeft()) && rect.PtInRect(b.BottomRight())) {
      AddSelectedRep(rep->GetSafeSelectObject());
      added = true;
    }
  }
  // Second pass: an edge whose source and target are both selected is selected too, even if it
  // runs outside the rectangle. AddSelectedRep appends to the list being walked, which leaves
  // std::list iterators valid; the appended edges are reached later and skipped because their kind
  // is not 0.
  std::list<YRepGraphEdge*> edges;
  for (auto it = m_selection.begin(); it != m_selection.end(); ++it) {
    short kind = -1;
    void* elem = (*it)->GetGraphElem(kind);
    if (kind != 0 || elem == nullptr) continue;
    static_cast<YRepGraphNode*>(elem)->GetOutEdges(edges);
    for (YRepGraphEdge* e : edges) {
      YEdgeRepresentation* er = e->m_element;
      YRepGraphNode* target = e->GetTarget();
      if (er == nullptr || target == nullptr || target->m_element == nullptr) continue;
      if (er->GetBaseState() == bsSelected || !er->IsSelectable()) continue;
      if (target->m_element->GetBaseState() != bsSelected) continue;
      AddSelectedRep(er->GetSafeSelectObject());
    }
  }
  if (added) {
    UpdateSelectionRect();
    CRect r;
    GetUpdateSelRect(r);
    InvalidateClient(r);
  }
}

void YEditorView::UpdateSelectionRect() {
  // The tracker whose loop is running must outlive the loop.
  if (m_nTracking > 0) {
    m_bTrackerRebuildDue = true;
    return;
  }
  // Deleted before the early returns, so a selection that is empty or holds only edges ends with
  // m_pTracker null, which the other methods read as no tracker.
  delete m_pTracker;
  m_pTracker = nullptr;
  if (m_selection.empty()) return;
  bool found = false, allOle = true, allText = true;
  CRect r;
  for (YHasPlacingRep* rep : m_selection) {
    short kind = -1;
    rep->GetGraphElem(kind);
    if (kind != 0) continue;
    CRect b = rep->GetBoundingRect();
    b.NormalizeRect();
    if (!found) r = b;
    else r.UnionRect(&r, &b);
    found = true;
    ISelectObject* so = rep->GetSafeSelectObject();
    // A node without a select object counts as class 0 and so clears both flags.
    const long cls = so != nullptr ? so->GetClassID() : 0;
    if (cls != 30003) allOle = false;
    if (cls != 30004) allText = false;
  }
  if (!found) return;
  if (m_hWnd != NULL) TransformToClientKoords(r);
  r.NormalizeRect();
  m_pTracker = new YRasteredTracker(this, &r, CRectTracker::resizeOutside, 10, 15);
  // With m_nCenterTextAlign at 1, a single node of a class other than 30003 is enough to reach
  // SetResize(0); nodes that are all of class 30004 reach it in any case.
  if (!m_bTrackingAllowed || (!allOle && m_nCenterTextAlign == 1) || allText) m_pTracker->SetResize(0);
  if (!m_bTrackingAllowed) m_pTracker->SetMove(0);
}

// Only the end of the outermost loop triggers the postponed rebuild: going from 2 to 1 does
// nothing, going from 1 to 0 posts the message that OnUpdateTrackerRect answers.
void YEditorView::EndTracking() {
  if (m_nTracking > 0) --m_nTracking;
  if (m_nTracking == 0 && m_bTrackerRebuildDue) {
    m_bTrackerRebuildDue = false;
    // Posted, so the caller of the tracker's loop may still read it when it returns.
    if (m_hWnd != NULL) PostMessage(WM_ZOOM_SCROLLED, 0, 0);
  }
}

void YEditorView::ForgetPlacedItemsOf(YHasPlacingRep* rep) {
  if (rep != nullptr && m_pLastHitOwner == rep) {
    m_pLastHit = nullptr;
    m_pLastHitOwner = nullptr;
  }
}

// The representation must still be alive, because its select object is asked for. It leaves the
// selection before UpdateSelectionRect walks that list.
void YEditorView::ForgetRepresentation(YHasPlacingRep* rep) {
  if (rep == nullptr) return;
  ForgetPlacedItemsOf(rep);
  if (m_pLastHit != nullptr && m_pLastHit == rep->GetSafeSelectObject()) m_pLastHit = nullptr;
  auto it = std::find(m_selection.begin(), m_selection.end(), rep);
  const bool wasSelected = it != m_selection.end();
  if (wasSelected) m_selection.erase(it);
  m_reps.remove(rep);
  if (wasSelected) UpdateSelectionRect();
}

// Here rep serves only as an address to compare; no method of it is called, so its derived parts
// may already be gone.
void YEditorView::ForgetDestroyed(YRepresentation* rep) {
  if (m_pLastHitOwner == rep) {
    m_pLastHit = nullptr;
    m_pLastHitOwner = nullptr;
  }
  const bool wasSelected = std::find(m_selection.begin(), m_selection.end(), rep) != m_selection.end();
  m_selection.remove(static_cast<YHasPlacingRep*>(rep));
  if (wasSelected) UpdateSelectionRect();
}

// --- settings -------------------------------------------------------------------------------------

void YEditorView::SetUseGrid(int on) {
  if (on == m_bUseGrid) return;
  m_bUseGrid = on;
  if (m_hWnd != NULL) Invalidate(TRUE);
}

void YEditorView::SetShowGrid(int on) {
  if (on == m_bShowGrid) return;
  m_bShowGrid = on;
  if (m_hWnd != NULL) Invalidate(TRUE);
}

void YEditorView::OrthogonalModeChanged() {
  if (m_pGraph == nullptr) return;
  for (GraphEdgeBase* e : m_pGraph->m_edges)
    if (auto* edge = dynamic_cast<YRepGraphEdge*>(e); edge != nullptr && edge->m_element != nullptr)
      edge->m_element->SetOrthogonal(m_bOrthogonalCxns);
}

BOOL YEditorView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.x = 0;
  cs.y = 0;
  cs.cx = 800;
  cs.cy = 600;
  return YZoomView::PreCreateWindow(cs);
}

// --- drawing --------------------------------------------------------------------------------------

void YEditorView::OnDraw(CDC* pDC) { YZoomView::OnDraw(pDC); }

void YEditorView::Draw(CDC* pDC, ZNVDrawParam* param) {
  const bool printing = pDC->IsPrinting() != FALSE;
  const int g = static_cast<int>(m_nGrid);
  CRect clip;
  pDC->GetClipBox(&clip);
  clip.NormalizeRect();
  if (!printing && param->drawGrid && m_bShowGrid && g > 0 && GetAktZoom() > 40) {
    if (param->gridOverWholeArea) {
      for (int x = 0; x <= kCanvasMax; x += g)
        for (int y = 0; y <= kCanvasMax; y += g) pDC->SetPixel(x, y, RGB(0, 0, 0));
    } else {
      // Dots sit on multiples of g, so partial repaints line up. The extra step covers the
      // truncation of integer division towards zero: with g = 50, a left of 137 starts at 50, and
      // a left of -30 gives 0 and then -50.
      const int left = clip.left / g * g - g, top = clip.top / g * g - g;
      const int right = clip.right / g * g + g, bottom = clip.bottom / g * g + g;
      for (int x = left; x <= right; x += g)
        for (int y = top; y <= bottom; y += g) pDC->SetPixel(x, y, RGB(0, 0, 0));
    }
  }
  // Only what meets the area being painted is asked to draw.
  CRect area = clip;
  // The margin also brings in items just outside the clip box, whose drawing may reach into it.
  area.InflateRect(kHitTolerance, kHitTolerance);
  for (YHasPlacingRep* rep : m_reps.Query(area)) rep->Draw(pDC, param);
  if (!printing && param->drawTracker && m_pTracker != nullptr) m_pTracker->Draw(pDC);
}

void YEditorView::DrawRubberLines(std::list<CPoint> const& points, int mode) {
  if (m_hWnd == NULL || points.empty()) return;
  CClientDC dc(this);
  OnPrepareDC(&dc, nullptr);
  // XOR drawing means that a second call with the same points removes the line again. The points
  // are logical and are kept in m_rubberPoints for OnScrollBy.
  if (mode == 1) {
    CPen pen(PS_DASH, 1, RGB(220, 220, 220));
    CPen* old = dc.SelectObject(&pen);
    const int rop = dc.SetROP2(R2_XORPEN);
    dc.MoveTo(points.front());
    for (auto it = std::next(points.begin()); it != points.end(); ++it) dc.LineTo(*it);
    dc.SetROP2(rop);
    // The old pen goes back before the local one is destroyed at the end of the block.
    dc.SelectObject(old);
    m_rubberPoints = points;
  } else if (mode == 2) {
    // In this mode the point comes in client pixels and is converted first, because the prepared
    // dc draws in logical units.
    CPoint p = points.front();
    TransformToModelKoords(p, &dc);
    CRect r(p.x - 5, p.y - 5, p.x + 10, p.y + 10);
    dc.DrawFocusRect(&r);
  }
}

// The region starts at the origin and reaches the furthest right and bottom edges: items ending at
// (300, 200) and (250, 400) give (0, 0, 300, 400).
CRect YEditorView::GetModelledRegion() {
  if (m_reps.empty()) return CRect(0, 0, 0, 0);
  int right = 0, bottom = 0;
  bool first = true;
  for (YHasPlacingRep* rep : m_reps) {
    const CRect& b = rep->GetBoundingRect();
    right = first ? b.right : std::max<int>(right, b.right);
    bottom = first ? b.bottom : std::max<int>(bottom, b.bottom);
    first = false;
  }
  return CRect(0, 0, right, bottom);
}

// --- zoom and scroll ------------------------------------------------------------------------------

void YEditorView::SetZoom(int percent) {
  YZoomView::SetZoom(percent);
  UpdateSelectionRect();
}

void YEditorView::IncZoom() {
  YZoomView::IncZoom();
  UpdateSelectionRect();
}

void YEditorView::DecZoom() {
  YZoomView::DecZoom();
  UpdateSelectionRect();
}

void YEditorView::ZoomChanged(int oldZoom, BOOL keepStable) {
  YZoomView::ZoomChanged(oldZoom, keepStable);
  UpdateSelectionRect();
}

// The stable point lives in the space of the scroll positions (0.1 mm at the
// device, y <= 0); the tracker's centre is in client pixels, so it is
// converted into those units and added to the scroll position.
void YEditorView::UpdateStablePoint() {
  // Without a selected node the scroll position alone is the stable point.
  m_ptStable = GetScrollPosition();
  if (m_selection.empty() || m_pTracker == nullptr || m_hWnd == NULL) return;
  CRect r = m_pTracker->m_rect;
  CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  CClientDC dc(this);
  dc.SetMapMode(MM_LOMETRIC);
  dc.DPtoLP(&centre);
  m_ptStable += centre;
}

void YEditorView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  YZoomView::OnVScroll(nSBCode, nPos, pScrollBar);
  UpdateSelectionRect();
}

void YEditorView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  YZoomView::OnHScroll(nSBCode, nPos, pScrollBar);
  UpdateSelectionRect();
}

BOOL YEditorView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  const BOOL result = YZoomView::OnScroll(nScrollCode, nPos, bDoScroll);
  UpdateSelectionRect();
  return result;
}

BOOL YEditorView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  const BOOL result = YZoomView::OnScrollBy(sizeScroll, bDoScroll);
  UpdateSelectionRect();
  if (m_nMode == 2 && !m_rubberPoints.empty()) {
    // A straight horizontal or vertical line gives a box without height or width. It is still
    // repainted, because InvalidateLogical adds its slack before the test for an empty rectangle.
    CRect box(m_rubberPoints.front(), m_rubberPoints.front());
    for (CPoint const& p : m_rubberPoints) {
      box.left = std::min<int>(box.left, p.x);
      box.top = std::min<int>(box.top, p.y);
      box.right = std::max<int>(box.right, p.x);
      box.bottom = std::max<int>(box.bottom, p.y);
    }
    InvalidateLogical(box);
  }
  return result;
}

LRESULT YEditorView::OnUpdateTrackerRect(WPARAM, LPARAM) {
  UpdateSelectionRect();
  return 1;
}

BOOL YEditorView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_pTracker != nullptr && m_bTrackerSetsCursor && m_pTracker->SetCursor(this, nHitTest)) return TRUE;
  return YBaseZoomView::OnSetCursor(pWnd, nHitTest, message);
}

// --- edge recomputation ---------------------------------------------------------------------------

// A node read with a width or height of 0 keeps the end on that axis at the
// node's left or top edge (0 %), instead of dividing by zero.
void YEditorView::CompEdgeWithOneMovedNode(YRepGraphEdge* edge, std::list<CPoint>& points, int sourceMoved,
                                           CSize oldSize, CPoint oldPosition, CRect, CRect) {
  YEdgeRepresentation* rep = edge->m_element;
  points = rep->GetEdgePointList();
  if (points.size() < 2) return;
  // The list is turned so that the moved end is always at the back; every later exit has to turn
  // it round again.
  if (sourceMoved) points.reverse();
  YRepGraphNode* end = sourceMoved ? edge->GetSource() : edge->GetTarget();
  YNodeRepresentation* m = end != nullptr ? end->m_element : nullptr;
  if (m == nullptr) {
    if (sourceMoved) points.reverse();
    return;
  }
  CPoint& L = points.back();
  // The end keeps its relative place on the node, in whole percent. With an old x of 100 and width
  // of 80, an end at 140 is at 50 %; on a node now at 200 with width 120 it lands at 260.
  const int rx = oldSize.cx != 0 ? static_cast<int>(double(L.x - oldPosition.x) / oldSize.cx * 100 + 0.5) : 0;
  const int ry = oldSize.cy != 0 ? static_cast<int>(double(L.y - oldPosition.y) / oldSize.cy * 100 + 0.5) : 0;
  const CPoint pos = m->GetPosition();
  const CPoint n(pos.x + static_cast<int>(double(rx * m->GetWidth()) / 100 + 0.5),
                 pos.y + static_cast<int>(double(ry * m->GetHeight()) / 100 + 0.5));
  if (rep->IsOrthogonal()) {
    if (points.size() == 2) {
      const CPoint a = points.front(), b = points.back();
      // A straight line has no corner to shift, so its midpoint goes in twice. From (0,0) to
      // (100,0) this gives (0,0), (50,0), (50,0), (100,0); if the end moves to (100,30), the
      // second midpoint becomes (50,30) and the route steps at x = 50.
      const CPoint c = a.x == b.x ? CPoint(a.x, (a.y + b.y) / 2) : CPoint((a.x + b.x) / 2, b.y);
      points.insert(std::prev(points.end()), c);
      points.insert(std::prev(points.end()), c);
    }
    CPoint& last = points.back();
    CPoint& before = *std::prev(points.end(), 2);
    // The neighbour follows on one axis only, so the last segment stays vertical or horizontal.
    // The test needs the old end point, so last is overwritten only afterwards.
    if (before.x == last.x) before.x = n.x;
    else before.y = n.y;
    last = n;
  } else {
    points.back() = n;
  }
  if (sourceMoved) points.reverse();
  YEdgeRepresentation::OptimizePoints(points);
}
