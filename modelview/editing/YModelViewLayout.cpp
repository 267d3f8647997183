// Layout of the selection: alignment and distribution, scaling, grid snapping
// and the re-routing of the connections at moved objects. Every occurrence
// written is announced to the other views, also when a later write is
// refused, so no view keeps a position the model no longer holds.
#include <modeldoc/IDocExtra.h>
#include <modeldoc/UpdateHints.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <YRasteredTracker.h>

#include "EditGuards.h"
#include "SnapPointToGrid.h"
#include "YModelCxnRep.h"
#include "YModelFFTRep.h"
#include "YModelObjRep.h"
#include "YModelView.h"

// Rounds each coordinate to a multiple of grid by adding half a step and cutting off with integer
// division. With grid 10, 14 becomes 19 / 10 * 10 = 10, while 15 becomes 20 / 10 * 10 = 20, so a
// point midway goes up.
void SnapPointToGrid(CPoint const& in, CPoint& out, int grid) {
  // Every point lies on a grid of 1 already; rounding it by a whole unit
  // would move items that are on the grid.
  if (grid <= 1) {
    out = in;
    return;
  }
  const int half = static_cast<int>(grid / 2.0 + 0.5);
  const int g = grid < 1 ? 1 : grid;
  // Both coordinates are computed before out is assigned, so in and out may be the same point; the
  // snap lambda in SetEdgeInGrid relies on that.
  out = CPoint((in.x + half) / g * g, (in.y + half) / g * g);
}

namespace {

// These tests compare the exact runtime class, so an instance of a derived class does not match.
// The static_casts further down rest on them.
bool IsObj(YRepresentation* rep) { return rep->GetRuntimeClass() == RUNTIME_CLASS(YModelObjRep); }
bool IsFFT(YRepresentation* rep) { return rep->GetRuntimeClass() == RUNTIME_CLASS(YModelFFTRep); }
bool IsCxn(YRepresentation* rep) { return rep->GetRuntimeClass() == RUNTIME_CLASS(YModelCxnRep); }

// The occurrence of a node representation that layout writes, by its kind.
B_Occ NodeOcc(YHasPlacingRep* rep) {
  if (IsObj(rep)) return static_cast<YModelObjRep*>(rep)->GetOcc();
  if (IsFFT(rep)) return static_cast<YModelFFTRep*>(rep)->GetOcc();
  // Any other kind yields a default-constructed occurrence, so callers filter by kind first.
  return B_Occ();
}

template <class C, class T>
bool Contains(C const& c, T const& v) {
  return std::find(c.begin(), c.end(), v) != c.end();
}

using PositionMap = std::map<YNodeRepresentation*, CPoint>;

// The connections at a node, split by whether their other end moves too.
template <class InSet>
void ClassifyEdges(YRepGraphNode* gn, InSet const& moving, std::vector<YRepGraphEdge*>& bothEnds,
                   std::vector<YRepGraphEdge*>& oneEnd, std::function<void(CRect const&)> const& unite) {
  // Meant to be called once for each moving node. A connection with two moving ends is therefore
  // met from both of them and must be kept once, while one with a single moving end is met only
  // from that end and needs no duplicate check.
  std::list<YRepGraphEdge*> edges;
  gn->GetEdges(edges);
  for (YRepGraphEdge* e : edges) {
    if (moving(e->GetSource()->m_element) && moving(e->GetTarget()->m_element)) {
      if (Contains(bothEnds, e)) continue;
      bothEnds.push_back(e);
    } else {
      oneEnd.push_back(e);
    }
    // The rectangle is taken before anything is re-routed, so the old course of the line gets
    // repainted too.
    if (e->m_element) unite(e->m_element->GetUpdateRect());
  }
}

// Writes a node's new place: an object's top-left corner, a free text's centre.
long WriteNodePosition(IModelDoc* doc, YHasPlacingRep* rep, CPoint objTopLeft, CPoint textCentre) {
  // Zero means success, as with the model's own setters, so a missing document counts as a refused
  // write. Whatever is not an object is cast to a free text; the caller must have ruled out other
  // kinds.
  if (doc == nullptr) return 1;
  if (IsObj(rep)) return doc->SetObjOccPosition(static_cast<YModelObjRep*>(rep)->GetOcc(), objTopLeft);
  return doc->SetTextOccPosition(static_cast<YModelFFTRep*>(rep)->GetOcc(), textCentre);
}

// Announcements of one layout call: each occurrence written is told to the
// other views; whatever way the call ends, nothing written stays untold.
class YLayoutNews {
 public:
  explicit YLayoutNews(std::function<void(B_DbObject const&)> tell) : m_tell(std::move(tell)) {}
  // The early returns of the layout methods rely on this: leaving the scope announces what was
  // written up to then.
  ~YLayoutNews() { Flush(); }
  // A copy would hold the same pending list and announce it a second time from its own destructor.
  YLayoutNews(const YLayoutNews&) = delete;
  YLayoutNews& operator=(const YLayoutNews&) = delete;
  void Written(B_DbObject const& occ) { m_written.push_back(occ); }
  // Announces at once and remembers the object id, so that Flush passes over it. Tell itself does
  // not look at m_told: calling it twice announces twice.
  void Tell(B_DbObject const& occ) {
    m_told.insert(occ.GetOID().Value());
    m_tell(occ);
  }
  // Since Tell records each id, an occurrence written several times is announced once here.
  void Flush() {
    for (B_DbObject const& occ : m_written)
      if (!m_told.count(occ.GetOID().Value())) Tell(occ);
    m_written.clear();
  }

 private:
  std::function<void(B_DbObject const&)> m_tell;
  std::vector<B_DbObject> m_written;
  std::set<uint32_t> m_told;
};


// A connection with one moved end follows it; false when the model refused.
template <class InSet>
bool FollowOneEnd(YModelView& view, YRepGraphEdge* e, InSet const& moving, PositionMap& oldPos, YLayoutNews& news,
                  std::function<void(CRect const&)> const& unite) {
  auto* cxn = dynamic_cast<YCxnOccRepresentation*>(e->m_element);
  // A graph edge without a connection representation has no route to write, which counts as
  // success and not as a refusal.
  if (cxn == nullptr) return true;
  unite(cxn->GetUpdateRect());
  // 1 stands for the source end having moved, 0 for the target end; CalcScaledEdge expects the
  // same coding.
  const int flag = moving(e->GetSource()->m_element) ? 1 : 0;
  YNodeRepresentation* moved = flag ? e->GetSource()->m_element : e->GetTarget()->m_element;
  // The node already shows its new place, so the old one must come from oldPos. Without an entry
  // the current position is used, which amounts to no movement.
  const CPoint o = oldPos.count(moved) ? oldPos[moved] : moved->GetPosition();
  const CSize size = moved->GetSize();
  // Layout changes the place but not the size, so both rectangles carry the same size and differ
  // only in their corner.
  if (!view.CalcScaledEdge(e, flag, o, size, CRect(o, size), CRect(moved->GetPosition(), size))) return false;
  news.Written(cxn->GetOcc());
  unite(cxn->GetUpdateRect());
  return true;
}

// Both ends of a connection moved: it is adapted end by end from its own
// points, the source end first. The representation keeps its points until the
// caller has the route written (RestorePointList otherwise).
void AdaptBothEnds(YEditorView& view, YRepGraphEdge* e, YCxnOccRepresentation* cxn, PositionMap& oldPos,
                   std::list<CPoint>& route) {
  // Both nodes need an entry in oldPos, because operator[] would silently create one for a missing
  // node.
  YNodeRepresentation* src = e->GetSource()->m_element;
  YNodeRepresentation* dst = e->GetTarget()->m_element;
  route.clear();
  const CRect r1 = src->GetUpdateRect();
  view.CompEdgeWithOneMovedNode(e, route, 1, src->GetSize(), oldPos[src], r1, r1);
  // The intermediate route is set on the representation so that the second step starts from points
  // already adapted at the source. The stored list is what RestorePointList brings back if the
  // write is refused.
  cxn->StorePointList();
  cxn->SetEdgePointList(route);
  route.clear();
  const CRect r2 = dst->GetUpdateRect();
  view.CompEdgeWithOneMovedNode(e, route, 0, dst->GetSize(), oldPos[dst], r2, r2);
}

}  // namespace

// --- one connection after an end moved ------------------------------------------------------------

int YModelView::CalcScaledEdge(YRepGraphEdge* edge, int movedEnd, CPoint oldPosition, CSize oldSize, CRect before,
                               CRect after) {
  // Returns 1 once the new route is in the model and 0 if an argument is missing or the model
  // refuses. It announces nothing; that is left to the caller.
  if (edge == nullptr || m_pModelDoc == nullptr) return 0;
  auto* cxn = dynamic_cast<YCxnOccRepresentation*>(edge->m_element);
  if (cxn == nullptr) return 0;
  std::list<CPoint> points;
  CompEdgeWithOneMovedNode(edge, points, movedEnd, oldSize, oldPosition, before, after);
  ostk::list<CPoint> pts(points.begin(), points.end());
  if (m_pModelDoc->SetCxnOccPoints(cxn->GetOcc(), pts) != 0) return 0;
  // Refreshed only after the write succeeded, so a refused route leaves the representation with
  // its former points.
  cxn->UpdateFromDb(0x800);
  return 1;
}

// --- alignment and distribution -------------------------------------------------------------------

int YModelView::AdjustSelNodes(int mode) {
  // Modes 1 to 4 align left, top, right and bottom edges, 5 and 6 align the centres in y and in x,
  // 7 and 8 distribute along x and y. An unknown mode changes nothing and still reports 1; 0 is
  // kept for a refused write.
  if (mode < 1 || mode > 8) return 1;
  YLayoutNews news([this](B_DbObject const& occ) { Announce(kHintItemChanged, occ); });
  auto isPart = [](YHasPlacingRep* rep) { return IsObj(rep) || IsFFT(rep); };
  const bool distribute = mode == 7 || mode == 8;

  std::list<YHasPlacingRep*> order;
  // Distribution places the items one after another from a running position, so they must be
  // sorted by their left or top edge. Inserting before the first larger key keeps items with equal
  // keys in selection order.
  if (distribute) {
    for (YHasPlacingRep* rep : m_selection) {
      if (!isPart(rep)) continue;
      const int key = mode == 7 ? rep->GetPosition().x : rep->GetPosition().y;
      auto at = std::find_if(order.begin(), order.end(), [&](YHasPlacingRep* o) {
        return (mode == 7 ? o->GetPosition().x : o->GetPosition().y) > key;
      });
      order.insert(at, rep);
    }
  } else {
    order.assign(m_selection.begin(), m_selection.end());
  }

  CRect area(0, 0, 0, 0);
  std::function<void(CRect const&)> unite = [&](CRect const& r) {
    if (!r.IsRectEmpty()) area.UnionRect(area, r);
  };
  auto inOrder = [&](YNodeRepresentation* rep) { return Contains(order, static_cast<YHasPlacingRep*>(rep)); };
  // For modes 3 and 4 ref collects a maximum, for 1 and 2 a minimum. The remaining modes overwrite
  // it after the loop, from lo and hi.
  int ref = (mode == 3 || mode == 4) ? 0 : INT_MAX;
  int lo = INT_MAX, hi = 0;
  long sum = 0, n = 0;
  for (YHasPlacingRep* rep : order) {
    if (!isPart(rep)) continue;
    ++n;
    auto* node = static_cast<YNodeRepresentation*>(rep);
    const CPoint p = node->GetPosition();
    const CSize s = node->GetSize();
    unite(rep->GetUpdateRect());
    switch (mode) {
      case 1: ref = std::min(ref, p.x); break;
      case 2: ref = std::min(ref, p.y); break;
      case 3: ref = std::max(ref, int(p.x + s.cx)); break;
      case 4: ref = std::max(ref, int(p.y + s.cy)); break;
      case 5: case 8:
        lo = std::min(lo, p.y), hi = std::max(hi, int(p.y + s.cy));
        if (mode == 8) sum += s.cy;
        break;
      case 6: case 7:
        lo = std::min(lo, p.x), hi = std::max(hi, int(p.x + s.cx));
        if (mode == 7) sum += s.cx;
        break;
    }
  }
  int gap = 0;
  // The sum is formed in double because two int coordinates could overflow. Nodes spanning 10 to
  // 50 and 20 to 100 give (10 + 100) / 2 = 55, and the one of height 40 then gets its top at 55 -
  // 20 = 35.
  if (mode == 5 || mode == 6) ref = RoundLayout((double(lo) + hi) / 2);
  if (distribute) {
    ref = lo;
    // One participant stays where it is; there is no gap to compute.
    if (n >= 2) gap = RoundLayout(double(hi - lo - sum) / double(n - 1));
  }

  PositionMap oldPos;
  std::vector<YRepGraphEdge*> oneEnd, bothEnds;
  YHasPlacingRep* last = nullptr;
  // Looks for the last item that takes part, since an alignment order still holds selected items
  // of other kinds.
  for (YHasPlacingRep* rep : order)
    if (isPart(rep)) last = rep;
  for (YHasPlacingRep* rep : order) {
    if (!isPart(rep)) continue;
    auto* node = static_cast<YNodeRepresentation*>(rep);
    const CPoint p = node->GetPosition();
    const CSize s = node->GetSize();
    // Must be recorded before the write below; the re-routing needs the place the node came from.
    oldPos[node] = p;
    if (IsObj(rep)) {
      short kind = -1;
      auto* gn = static_cast<YRepGraphNode*>(rep->GetGraphElem(kind));
      // The graph element is usable as a node only when kind is 0. An object without one is passed
      // over and not moved.
      if (gn == nullptr || kind != 0) continue;
      ClassifyEdges(gn, inOrder, bothEnds, oneEnd, unite);
    }
    CPoint np = p;
    switch (mode) {
      case 1: np.x = ref; break;
      case 2: np.y = ref; break;
      case 3: np.x = ref - s.cx; break;
      case 4: np.y = ref - s.cy; break;
      case 5: np.y = ref - RoundLayout(s.cy / 2.0); break;
      case 6: np.x = ref - RoundLayout(s.cx / 2.0); break;
      // np takes the running position first, then ref advances past this item and one gap to the
      // start of the next.
      case 7: np.x = ref, ref += s.cx + gap; break;
      case 8: np.y = ref, ref += s.cy + gap; break;
    }
    // The last item keeps its place, so rounding in the gap does not shift it. Its old position
    // and its connections are already recorded, as those must still follow neighbours that move.
    if (distribute && rep == last) continue;
    // The model places a free text by its centre, so the centre is derived from the new corner;
    // WriteNodePosition picks the one that fits the kind.
    const CPoint centre(np.x + RoundLayout(s.cx / 2.0), np.y + RoundLayout(s.cy / 2.0));
    if (WriteNodePosition(m_pModelDoc, rep, np, centre) != 0) return 0;
    news.Written(NodeOcc(rep));
    // The representation has to show the new position before the connections are handled, because
    // their routes are computed from GetPosition and GetUpdateRect.
    rep->UpdateFromDb(1);
    unite(rep->GetUpdateRect());
  }

  // Connections come after all nodes, when both ends of each have reached their final place.
  for (YRepGraphEdge* e : oneEnd)
    if (!FollowOneEnd(*this, e, inOrder, oldPos, news, unite)) return 0;
  for (YRepGraphEdge* e : bothEnds) {
    auto* cxn = dynamic_cast<YCxnOccRepresentation*>(e->m_element);
    if (cxn == nullptr) continue;
    std::list<CPoint> points;
    AdaptBothEnds(*this, e, cxn, oldPos, points);
    ostk::list<CPoint> pts(points.begin(), points.end());
    if (m_pModelDoc == nullptr || m_pModelDoc->SetCxnOccPoints(cxn->GetOcc(), pts) != 0) {
      // AdaptBothEnds left a half-adapted route on the representation; the stored points are put
      // back because the model still holds the old route.
      cxn->RestorePointList();
      return 0;
    }
    news.Written(cxn->GetOcc());
    cxn->UpdateFromDb(0x800);
    unite(cxn->GetUpdateRect());
  }
  UpdateSelectionRect();
  // By now area covers the old and the new rectangles of nodes and connections, so one
  // invalidation clears the former places as well.
  InvalidateUnion(area, area, 20);
  return 1;
}

// --- scaling --------------------------------------------------------------------------------------

int YModelView::ActivateTracking(tagPOINT const& point) {
  YRasteredTracker* tracker = GetTracker();
  if (tracker == nullptr) return 0;
  const int hit = tracker->HitTest(point);
  // Only the resize handles are served here. A miss or a hit inside the rectangle returns 0,
  // telling the caller that the click was not used.
  if (hit < 0 || hit == CRectTracker::hitMiddle) return 0;
  if (!InitLock(kDocLockChange)) return 0;
  CRect before;
  // Read before tracking, since Track changes the rectangle and ScaleObjects needs the former one
  // as its base.
  GetTrackerRect(before);
  if (tracker->Track(this, point, FALSE, nullptr)) ScaleObjects(before);
  // Released whether or not the drag led to a change, to match the InitLock above.
  ResetLock(kDocLockChange);
  return 1;
}

// Maps the selection from the tracker rectangle before the drag to the present one. Objects are
// written first, with connections to unselected nodes following at once; connections inside the
// selection are scaled afterwards, and the announcements come last.
void YModelView::ScaleObjects(CRect& before) {
  CRect now;
  GetTrackerRect(now);
  // An empty rectangle gives no finite factor: nothing to scale from.
  if (before.Width() == 0 || before.Height() == 0) return;
  YChangeLocks locks(this);
  if (!locks.TakeInner(false)) return;
  if (m_pModelDoc == nullptr) return;
  // The factors are ratios of the untransformed rectangles, so they are taken before the
  // conversions below, which work in place on copies.
  const double fx = double(now.Width()) / before.Width(), fy = double(now.Height()) / before.Height();
  CPoint o = before.TopLeft(), nc = now.TopLeft();
  TransformToModelKoords(o);
  TransformToModelKoords(nc);
  CRect beforeM = before, afterM = now;
  TransformToModelKoords(beforeM);
  TransformToModelKoords(afterM);
  // Scales the distance from the old corner and adds it to the new one, cutting off fractions.
  // With a width going from 100 to 150, fx is 1.5 and a point 40 right of the old corner lands 60
  // right of the new one.
  auto mapPoint = [&](CPoint p) {
    return CPoint(nc.x + static_cast<int>((p.x - o.x) * fx), nc.y + static_cast<int>((p.y - o.y) * fy));
  };
  YChangeBracket bracket(m_pModelDoc);

  std::vector<YRepGraphEdge*> all, inner;
  for (YHasPlacingRep* rep : m_selection) {
    short kind = -1;
    auto* gn = static_cast<YRepGraphNode*>(rep->GetGraphElem(kind));
    auto* node = dynamic_cast<YNodeRepresentation*>(rep);
    if (kind != 0 || node == nullptr) continue;
    const CSize s = node->GetSize();
    const CSize ns(static_cast<int>(s.cx * fx), static_cast<int>(s.cy * fy));
    const CPoint np = mapPoint(node->GetPosition());
    // Only objects are scaled; other selected nodes keep their size and position.
    if (!IsObj(rep)) continue;
    auto* obj = static_cast<YModelObjRep*>(rep);
    // Old position and size must be held before the write, because the re-routing further down
    // compares them with the refreshed object.
    const CPoint oldP = obj->GetPosition();
    if (m_pModelDoc->SetObjOccSize(obj->GetOcc(), ns) != 0 || m_pModelDoc->SetObjOccPosition(obj->GetOcc(), np) != 0) {
      // A partly scaled selection is not kept: the model goes back, and
      // every view shows again what it holds.
      bracket.Cancel();
      YComRef<IDocExtra> extra(m_pModelDoc, IID_IDocExtra);
      if (extra) extra->ChangeFailed();
      Announce(kHintRebuild, B_DbObject(), true);
      return;
    }
    obj->UpdateFromDb(1);
    obj->UpdatePlacedItems(GetCenterTextAlign(), 1, nullptr);
    if (gn == nullptr) continue;
    std::list<YRepGraphEdge*> edges;
    gn->GetEdges(edges);
    for (YRepGraphEdge* e : edges) {
      // Gathers each touched connection once, for the announcements at the end.
      if (!Contains(all, e)) all.push_back(e);
      const bool srcSel = e->GetSource()->m_element->GetBaseState() == 1;
      const bool dstSel = e->GetTarget()->m_element->GetBaseState() == 1;
      // With both ends selected the route depends on two nodes, one of which may not be scaled
      // yet, so it waits for the second loop.
      if (srcSel && dstSel) {
        if (!Contains(inner, e)) inner.push_back(e);
        continue;
      }
      CalcScaledEdge(e, e->GetSource()->m_element == node ? 1 : 0, oldP, s, beforeM, afterM);
    }
  }
  for (YRepGraphEdge* e : inner) {
    auto* cxn = dynamic_cast<YCxnOccRepresentation*>(e->m_element);
    if (cxn == nullptr) continue;
    std::list<CPoint> pts;
    for (CPoint const& p : cxn->GetEdgePointList()) pts.push_back(mapPoint(p));
    // The docking below steps back two points from the end, which needs at least two.
    if (pts.size() < 2) continue;
    CPoint port;
    // The scaled end need not hit a port of the scaled node, so it is moved to the nearest one,
    // and its neighbour shifts along to keep the last segment straight. With neighbour (50,80),
    // end (50,100) and port (53,98), the neighbour becomes (53,80) and the segment stays vertical.
    if (e->GetTarget()->m_element->GetNearestPort(pts.back(), port, 0, 0, -1, 0)) {
      auto pen = std::prev(pts.end(), 2);
      if (pen->x == pts.back().x) pen->x = port.x;
      else pen->y = port.y;
      pts.back() = port;
    }
    // A route of two points is left out: its second point is the target end just docked, and
    // shifting it would pull it off its port.
    if (pts.size() > 2 && e->GetSource()->m_element->GetNearestPort(pts.front(), port, 0, 0, -1, 0)) {
      auto second = std::next(pts.begin());
      if (second->x == pts.front().x) second->x = port.x;
      else second->y = port.y;
      pts.front() = port;
    }
    ostk::list<CPoint> out(pts.begin(), pts.end());
    if (m_pModelDoc->SetCxnOccPoints(cxn->GetOcc(), out) == 0) cxn->UpdateFromDb(0x800);
  }
  for (YHasPlacingRep* rep : m_selection)
    if (IsObj(rep)) Announce(kHintItemChanged, static_cast<YModelObjRep*>(rep)->GetOcc());
  for (YRepGraphEdge* e : all)
    if (e->m_element && IsCxn(e->m_element)) Announce(kHintItemChanged, static_cast<YModelCxnRep*>(e->m_element)->GetOcc());
  UpdateSelectionRect();
  // The view may have no window yet, in which case there is nothing to repaint.
  if (GetSafeHwnd()) InvalidateRect(nullptr, TRUE);
  bracket.End();
}

// --- grid snapping --------------------------------------------------------------------------------

void YModelView::SetEdgeInGrid(std::list<CPoint> const& in, std::list<CPoint>& out, int orthogonal, int withNodes,
                               CPoint oldFrom, CPoint oldTo, YNodeRepresentation* from, YNodeRepresentation* to) {
  // Leaves out untouched, so a caller passing an empty list can tell from it that there is no
  // route to write.
  if (in.size() < 2) return;
  if (in.size() == 2) {
    out = in;
    return;
  }
  // in is still iterated below, so the two parameters must be different lists.
  out.clear();
  const int grid = static_cast<int>(GetGrid());
  auto snap = [grid](CPoint p) {
    SnapPointToGrid(p, p, grid);
    return p;
  };
  const CPoint first = in.front(), second = *std::next(in.begin()), last = in.back();
  const CPoint penultimate = *std::prev(in.end(), 2);
  CPoint newFirst = first, newLast = last;
  // The ends keep their offset to the node instead of being snapped, so they stay attached. If the
  // node went from x 13 to 10, an end at 33 goes to 30. from and to are used only in this case.
  if (withNodes) {
    newFirst = from->GetPosition() + (first - oldFrom);
    newLast = to->GetPosition() + (last - oldTo);
  }
  out.push_back(newFirst);
  // The single bend of a right-angled route is fixed by the two ends, and snapping it would tilt a
  // segment. For (10,10), (10,50), (80,50) with new ends (12,10) and (80,48), the bend becomes
  // (12,48).
  if (withNodes && orthogonal && in.size() == 3) {
    out.push_back(second.x == first.x ? CPoint(newFirst.x, newLast.y) : CPoint(newLast.x, newFirst.y));
    out.push_back(newLast);
    return;
  }
  CPoint p = snap(second);
  if (orthogonal) {
    // After snapping, the coordinate shared with the first point is set back to that point's
    // value, so the first segment stays vertical or horizontal even when the end is off the grid.
    const CPoint& keep = withNodes ? newFirst : second;
    if (second.x == first.x) p.x = keep.x;
    else p.y = keep.y;
  }
  out.push_back(p);
  auto it = std::next(in.begin(), 2);
  auto pen = std::prev(in.end(), 2);
  // Covers the points between the second and the penultimate one. With three points it already
  // stands at the end, behind pen, so the end test must come before std::distance.
  for (; it != in.end() && std::distance(it, pen) > 0; ++it) out.push_back(snap(*it));
  if (withNodes) {
    // Mirrors the treatment of the second point: the penultimate one takes over the coordinate it
    // shares with the new end.
    p = snap(penultimate);
    if (orthogonal) {
      if (penultimate.x == last.x) p.x = newLast.x;
      else p.y = newLast.y;
    }
    out.push_back(p);
    out.push_back(newLast);
  } else {
    out.push_back(snap(penultimate));
    out.push_back(snap(last));
  }
  YEdgeRepresentation::OptimizePoints(out);
}

int YModelView::SetInGrid() {
  YLayoutNews news([this](B_DbObject const& occ) { Announce(kHintItemChanged, occ); });
  const int grid = static_cast<int>(GetGrid());
  CRect area(0, 0, 0, 0);
  std::function<void(CRect const&)> unite = [&](CRect const& r) {
    if (!r.IsRectEmpty()) area.UnionRect(area, r);
  };
  auto isPart = [](YHasPlacingRep* rep) { return IsObj(rep) || IsFFT(rep); };
  auto selected = [&](YNodeRepresentation* rep) { return Contains(m_selection, static_cast<YHasPlacingRep*>(rep)); };
  PositionMap oldPos;
  std::vector<YRepGraphEdge*> oneEnd, bothEnds;

  for (YHasPlacingRep* rep : m_selection) {
    if (!isPart(rep)) continue;
    auto* node = static_cast<YNodeRepresentation*>(rep);
    unite(rep->GetUpdateRect());
    const CPoint pos = node->GetPosition();
    const CSize size = node->GetSize();
    oldPos[node] = pos;
    const CSize half(static_cast<int>(size.cx / 2.0 + 0.5), static_cast<int>(size.cy / 2.0 + 0.5));
    CPoint s;
    // The centre is snapped, not the corner. With grid 10, an object at (13,13) of size 40 x 20
    // has its centre at (33,23), which snaps to (30,20), and the corner becomes (10,10).
    SnapPointToGrid(pos + half, s, grid);
    const CPoint np = IsFFT(rep) ? s : s - half;
    if (IsObj(rep)) {
      short kind = -1;
      auto* gn = static_cast<YRepGraphNode*>(rep->GetGraphElem(kind));
      if (gn == nullptr || kind != 0) continue;
      ClassifyEdges(gn, selected, bothEnds, oneEnd, unite);
    }
    // np already is the centre for a text and the corner for an object, so the same point serves
    // for both parameters.
    if (WriteNodePosition(m_pModelDoc, rep, np, np) != 0) return 0;
    news.Written(NodeOcc(rep));
    rep->UpdateFromDb(1);
    unite(rep->GetUpdateRect());
  }

  for (YRepGraphEdge* e : bothEnds) {
    auto* cxn = dynamic_cast<YCxnOccRepresentation*>(e->m_element);
    if (cxn == nullptr) continue;
    unite(cxn->GetUpdateRect());
    YNodeRepresentation* from = e->GetSource()->m_element;
    YNodeRepresentation* to = e->GetTarget()->m_element;
    std::list<CPoint> route;
    bool adapted = false;
    // A selected route with bends is put on the grid itself; any other merely follows its two
    // ends.
    if (cxn->GetEdgePointList().size() >= 3 && cxn->GetBaseState() == 1) {
      // The nodes have moved by now, so their old positions are passed to work out how the route's
      // ends were attached.
      SetEdgeInGrid(cxn->GetEdgePointList(), route, cxn->IsOrthogonal(), 1, oldPos[from], oldPos[to], from, to);
    } else {
      adapted = true;
      AdaptBothEnds(*this, e, cxn, oldPos, route);
    }
    ostk::list<CPoint> pts(route.begin(), route.end());
    if (m_pModelDoc == nullptr || m_pModelDoc->SetCxnOccPoints(cxn->GetOcc(), pts) != 0) {
      // Only AdaptBothEnds stores and replaces the points; after SetEdgeInGrid the representation
      // is unchanged and there is nothing to restore.
      if (adapted) cxn->RestorePointList();
      return 0;
    }
    news.Written(cxn->GetOcc());
    cxn->UpdateFromDb(0x800);
    unite(cxn->GetUpdateRect());
  }
  for (YRepGraphEdge* e : oneEnd)
    if (!FollowOneEnd(*this, e, selected, oldPos, news, unite)) return 0;
  // Connections are told explicitly before the nodes; Tell marks them, so the flush on leaving
  // does not repeat them.
  for (auto* list : {&oneEnd, &bothEnds})
    for (YRepGraphEdge* e : *list)
      if (e->m_element && IsCxn(e->m_element)) news.Tell(static_cast<YModelCxnRep*>(e->m_element)->GetOcc());
  for (YHasPlacingRep* rep : m_selection) {
    if (isPart(rep)) {
      news.Tell(NodeOcc(rep));
      continue;
    }
    if (!IsCxn(rep)) continue;
    auto* cxn = static_cast<YModelCxnRep*>(rep);
    short kind = -1;
    auto* e = static_cast<YRepGraphEdge*>(rep->GetGraphElem(kind));
    if (e == nullptr || kind != 1) continue;
    std::list<CPoint> route;
    YNodeRepresentation* from = e->GetSource()->m_element;
    YNodeRepresentation* to = e->GetTarget()->m_element;
    // Nodes are in their final place here, so their current positions serve as the old ones too:
    // the ends stay put and only the points between them are snapped.
    SetEdgeInGrid(cxn->GetEdgePointList(), route, cxn->IsOrthogonal(), 1, from->GetPosition(), to->GetPosition(), from,
                  to);
    if (route.empty()) continue;  // a route of fewer than two points is left as it is
    ostk::list<CPoint> pts(route.begin(), route.end());
    if (m_pModelDoc == nullptr || m_pModelDoc->SetCxnOccPoints(cxn->GetOcc(), pts) != 0) return 0;
    cxn->UpdateFromDb(0x800);
    unite(cxn->GetUpdateRect());
    news.Tell(cxn->GetOcc());
  }
  UpdateSelectionRect();
  InvalidateUnion(area, area, 20);
  return 1;
}
