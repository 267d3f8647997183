/*
 * Keeps connection routes in step with the model document and the view. A route is computed from
 * the two end objects or handed in by the caller, written to the document, read back into the
 * representation and repainted; the public functions then differ in whether they announce the
 * change. Only SetNewEdgeListWithLock deals with document locks itself, so the other route
 * functions leave locking to their callers. The grid functions work on point lists alone and store
 * nothing.
 */
#include "YModelViewLinks.h"

#include <modeldoc/UpdateHints.h>

#include <algorithm>

#include "YModelCxnRep.h"
#include "YModelObjRep.h"
#include "YModelView.h"
#include "YModelViewGuards.h"

namespace mvlinks {

namespace {

constexpr long kMaskRoute = 0x800;

// A missing node, or one that holds something other than a YModelObjRep, gives null, which makes
// Reroute refuse.
YModelObjRep* EndObject(YRepGraphNode* node) {
  return node != nullptr ? dynamic_cast<YModelObjRep*>(node->m_element) : nullptr;
}

// Writes the route, re-reads it into the representation and repaints old and new bounds.
bool StoreRoute(YModelView& view, YModelCxnRep* cxn, std::list<CPoint>& route) {
  if (view.m_pModelDoc == nullptr) return false;
  ostk::list<CPoint> points(route.begin(), route.end());
  // The old bounds are taken before the route is read back; otherwise the area the connection
  // leaves would not be repainted.
  CRect old = cxn->GetBoundingRect();
  // A nonzero answer means the write was refused. The representation is re-read only after a
  // successful write, so it still shows the stored route.
  if (view.m_pModelDoc->SetCxnOccPoints(cxn->GetOcc(), points) != 0) return false;
  cxn->UpdateFromDb(kMaskRoute);
  CRect area = cxn->GetBoundingRect();
  area.UnionRect(&area, &old);
  area.InflateRect(10, 10);
  if (view.GetSafeHwnd() != nullptr) {
    view.TransformToClientKoords(area);
    area.NormalizeRect();
    view.InvalidateRect(&area, TRUE);
  }
  return true;
}

// A null edge needs no test of its own: it makes the connection and both ends null, and the check
// below returns false.
bool Reroute(YModelView& view, YRepGraphEdge* edge) {
  auto* cxn = edge != nullptr ? dynamic_cast<YModelCxnRep*>(edge->m_element) : nullptr;
  YModelObjRep *from = EndObject(edge ? edge->GetSource() : nullptr), *to = EndObject(edge ? edge->GetTarget() : nullptr);
  if (cxn == nullptr || from == nullptr || to == nullptr) return false;
  std::list<CPoint> route;
  YEdgeRepresentation::ComputeEdgeNew(from, to, route, view.IsOrthogonalCxns());
  return StoreRoute(view, cxn, route);
}

}  // namespace

// The old and new geometry passed in is not used. Routes come from the end objects as they stand,
// so the object must already have its new place and size.
void CompEdgesNew(YModelView& view, YModelObjRep* obj, CPoint const&, CSize const&, CRect const&, CRect const&) {
  if (obj == nullptr || obj->GetGraphNode() == nullptr) return;
  std::list<YRepGraphEdge*> edges;
  obj->GetGraphNode()->GetEdges(edges);
  for (YRepGraphEdge* e : edges) {
    // One connection that cannot be routed or stored is skipped, unannounced, and the rest still
    // go ahead. Success also proves the element's type for the cast below.
    if (!Reroute(view, e)) continue;
    B_CxnOcc occ = static_cast<YModelCxnRep*>(e->m_element)->GetOcc();
    view.AnnounceToOthers(kHintItemChanged, &occ);
  }
}

BOOL CalcScaledEdge(YModelView& view, YRepGraphEdge* edge, int, CPoint, CSize, CRect, CRect) {
  return Reroute(view, edge) ? TRUE : FALSE;
}

BOOL SetNewEdgeListWithLock(YModelView& view, YEdgeRepresentation* edge, std::list<CPoint>& route) {
  mvguard::WaitCursor wait(&view);
  // Declared before lock2 and so destroyed after it: on each return the inner lock goes first and
  // lock 1 last.
  struct Lock1Back {
    YModelView& view;
    ~Lock1Back() { ResetLock(view, kDocLockChange); }
  } lock1{view};
  auto* cxn = dynamic_cast<YModelCxnRep*>(edge);
  if (cxn == nullptr) return FALSE;
  mvguard::DocLock lock2(view.m_pBaseDoc, kDocLockChangeInner);
  if (!lock2) return FALSE;
  if (!StoreRoute(view, cxn, route)) return FALSE;
  // The inner lock is given back before the announcement, while lock 1 is held until the function
  // returns.
  lock2.Release();
  B_CxnOcc occ = cxn->GetOcc();
  view.AnnounceToOthers(kHintItemChanged, &occ);
  return TRUE;
}

void NewCxn(YModelView& view, YModelObjRep* source, YModelObjRep* target, B_CxnOcc& occ) {
  if (view.m_cxnProtos.empty()) return;
  mvguard::WaitCursor wait(&view);
  YModelCxnRep* rep = view.m_cxnProtos.back()->CreateFromPrototype(occ);
  view.m_reps.push_back(rep);
  // Source and target must not be null here. Without a graph or a node at either end, the
  // representation is still listed and painted but has no edge, so CompEdgesNew will not find it
  // when an object moves.
  if (view.m_pGraph != nullptr && source->GetGraphNode() != nullptr && target->GetGraphNode() != nullptr)
    rep->SetGraphElem(view.m_pGraph->AddEdge(rep, source->GetGraphNode(), target->GetGraphNode()));
  view.AnnounceToOthers(kHintItemNew, &occ);
  CRect area = rep->GetBoundingRect();
  area.InflateRect(10, 10);
  if (view.GetSafeHwnd() != nullptr) {
    view.TransformToClientKoords(area);
    area.NormalizeRect();
    view.InvalidateRect(&area, TRUE);
  }
}

BOOL ComputeNewEdgeRoute(YModelView& view, YModelCxnRep* cxn) {
  if (!Reroute(view, cxn->GetGraphEdge())) return FALSE;
  B_CxnOcc occ = cxn->GetOcc();
  view.AnnounceToOthers(kHintItemChanged, &occ);
  return TRUE;
}

void SnapPointToGrid(CPoint const& in, CPoint& out, int grid) {
  // Adding half a step before the integer division rounds to the nearest grid line: with grid 10,
  // 14 becomes 19 / 10 * 10 = 10 and 15 becomes 20. A grid of 0 gives half 0 and step 1, which
  // leaves the point as it is.
  const int half = static_cast<int>(grid / 2.0 + 0.5);
  const int step = grid > 0 ? grid : 1;
  const CPoint p = in;
  out.x = ((p.x + half) / step) * step;
  out.y = ((p.y + half) / step) * step;
}

void SetEdgeInGrid(YModelView& view, std::list<CPoint> const& in, std::list<CPoint>& out, int orthogonal,
                   int withNodes, CPoint sourcePos, CPoint targetPos, YNodeRepresentation* source,
                   YNodeRepresentation* target) {
  // With fewer than two points, out keeps whatever the caller had in it.
  if (in.size() < 2) return;
  if (in.size() == 2) {
    out = in;
    return;
  }
  std::list<CPoint> r(in);
  const int grid = static_cast<int>(view.GetGrid());
  auto first = r.begin(), last = std::prev(r.end());
  // Only inner points are snapped; the two ends stay where they meet their objects.
  for (auto it = std::next(first); it != last; ++it) SnapPointToGrid(*it, *it, grid);
  // Each end is shifted by as much as its object has moved from the given position: a source gone
  // from (100,50) to (110,50) moves the first point by (10,0).
  if (withNodes && source != nullptr && target != nullptr) {
    *first += source->GetPosition() - sourcePos;
    *last += target->GetPosition() - targetPos;
    if (orthogonal) {
      // Makes the end segments straight again along their longer direction. With three points both
      // names mean the same point: for (0,0), (100,2), (98,60) the first step sets its y to 0 and
      // the second its x to 98, giving (98,0).
      auto second = std::next(first), before = std::prev(last);
      if (second->x == first->x || std::abs(second->x - first->x) < std::abs(second->y - first->y))
        second->x = first->x;
      else
        second->y = first->y;
      if (before->x == last->x || std::abs(before->x - last->x) < std::abs(before->y - last->y))
        before->x = last->x;
      else
        before->y = last->y;
    }
  }
  YEdgeRepresentation::OptimizePoints(r);
  out = r;
}

// Each TRUE must be matched by a ResetLock with the same kind.
BOOL InitLock(YModelView& view, DocLockType kind) {
  return view.m_pBaseDoc != nullptr && view.m_pBaseDoc->Lock(kind, 0) != 0 ? TRUE : FALSE;
}

void ResetLock(YModelView& view, DocLockType kind) {
  if (view.m_pBaseDoc != nullptr) view.m_pBaseDoc->Unlock(kind, 0);
}

BOOL DeleteSelectedItems(YModelView& view) {
  std::list<ISelectObject*> items;
  for (YHasPlacingRep* rep : view.m_selection)
    if (ISelectObject* s = rep->GetSafeSelectObject()) items.push_back(s);
  // The pressed item may be among those deleted, so the view forgets it before the deletion
  // starts.
  view.m_pButtonDownItem = nullptr;
  view.m_nButtonDownHit = 0;
  return view.DeleteDeletedItems(&items);
}

void NewNode(YModelView&, UINT, POINT&) {}
void NewFFT(YModelView&, POINT&) {}
BOOL ActivateTracking(YModelView&, POINT const&) { return FALSE; }
void ChangeObjHierarchy(YModelView&, int) {}
BOOL AdjustSelNodes(YModelView&, int) { return FALSE; }
BOOL SetInGrid(YModelView&) { return FALSE; }
void CreateDefaultAttrOccs(YModelView&, B_Occ&) {}
void GetValidDestSymbolNums(YModelView&, ISelectObject*, std::list<long>&) {}
BOOL IsDestObjectValid(YModelView&, ISelectObject*, std::list<long>&) { return FALSE; }
int GetCxnStyleFromMethod(YModelView&, YModelObjRep*, YModelObjRep*, std::list<long>&, long&, long&) { return 0; }

BOOL StartEdit(YModelView& view, CPoint anchor, CFont* font, int limit, short align, CString const& text) {
  view.m_ptNewNameAnchor = anchor;
  // Only the pointer is kept, so the font must outlive the edit.
  view.m_pNewNameFont = font;
  view.m_nEditTextLimit = limit;
  view.m_nNewNamePlace = align;
  view.m_strNewItemName = text;
  view.m_bNameEditOpen = TRUE;
  return TRUE;
}

}  // namespace mvlinks
