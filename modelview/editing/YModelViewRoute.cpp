// Routes of connections: a new connection laid out between the nearest ports
// of its objects, and the connections at an object whose rectangle changed.
#include <modeldoc/UpdateHints.h>

#include "EditGuards.h"
#include "YModelCxnRep.h"
#include "YModelObjRep.h"
#include "YModelView.h"

namespace {

// The offset of p from ref, kept at size: the division and the product cancel
// apart from the rounding.
int KeepOffset(int base, int p, int ref, int size) {
  // A zero size would divide by zero, so the offset is added as it is. Otherwise base 200, p 130,
  // ref 100 and size 60 give 60 * 0.5 + 0.5, cut to 30, hence 230.
  if (size == 0) return base + (p - ref);
  return base + static_cast<int>(size * (double(p - ref) / size) + 0.5);
}

}  // namespace

// Each end keeps its offset from the reference position given for its object, now measured from
// the object's present position, and AddLastPoint continues the route to the second end. out is
// emptied first, so it is empty after an early return.
void YModelView::CalcPortsAndComputeEdgeNew(YRepGraphEdge* edge, CPoint const& refFrom, CPoint const& refTo,
                                            std::list<CPoint>& out) {
  out.clear();
  if (edge == nullptr || edge->m_element == nullptr) return;
  YEdgeRepresentation* rep = edge->m_element;
  if (rep->GetEdgePointList().empty()) return;
  YNodeRepresentation* from = edge->GetSource()->m_element;
  YNodeRepresentation* to = edge->GetTarget()->m_element;
  const CSize size = from->GetSize();
  const CPoint first = rep->GetEdgePointList().front(), last = rep->GetEdgePointList().back();
  out.push_back(CPoint(KeepOffset(from->GetPosition().x, first.x, refFrom.x, size.cx),
                       KeepOffset(from->GetPosition().y, first.y, refFrom.y, size.cy)));
  const CPoint newLast(KeepOffset(to->GetPosition().x, last.x, refTo.x, size.cx),
                       KeepOffset(to->GetPosition().y, last.y, refTo.y, size.cy));
  YEdgeRepresentation::AddLastPoint(out, from, to, newLast, rep->IsOrthogonal());
}

// The checks and both port searches come before the first change, so a return from them leaves the
// connection as it was.
void YModelView::ComputeNewEdgeRoute(YModelCxnRep* rep) {
  if (rep == nullptr) return;
  short kind = -1;
  auto* edge = static_cast<YRepGraphEdge*>(rep->GetGraphElem(kind));
  if (edge == nullptr || kind != 1) return;
  const std::list<CPoint> original = rep->GetEdgePointList();
  if (original.empty()) return;
  const CPoint first = original.front(), last = original.back();
  auto* from = dynamic_cast<YModelObjRep*>(edge->GetSource()->m_element);
  auto* to = dynamic_cast<YModelObjRep*>(edge->GetTarget()->m_element);
  if (from == nullptr || to == nullptr) return;
  B_CxnOcc occ;
  if (!occ.transform(rep->GetOcc())) return;
  const long type = occ.TypeNum();
  // The first search tells whether p already is a port, in which case p is kept. Otherwise a
  // second search, with the grid setting, picks the end; if either fails, no new route is made.
  auto endAt = [&](YModelObjRep* obj, CPoint const& p, int sourceEnd, CPoint& out) {
    CPoint port;
    if (!obj->GetNearestPort(p, port, 0, 0, type, sourceEnd)) return false;
    if (port == p) {
      out = p;
      return true;
    }
    return obj->GetNearestPort(p, out, GetUseGrid(), 1, type, sourceEnd) != 0;
  };
  CPoint newFirst, newLast;
  if (!endAt(from, first, 1, newFirst) || !endAt(to, last, 0, newLast)) return;
  const CRect before = rep->GetUpdateRect();
  std::list<CPoint> route{newFirst, newLast};
  // CalcPortsAndComputeEdgeNew reads the end points from rep, so the two new ends must be set
  // first. The present positions serve as references, so the ends stay put: an object at 100 with
  // its end at 130 gives 100 + 30.
  rep->SetEdgePointList(route);
  CalcPortsAndComputeEdgeNew(edge, from->GetPosition(), to->GetPosition(), route);
  rep->StorePointList();
  rep->SetEdgePointList(route);
  if (GetUseGrid()) {
    std::list<CPoint> fitted;
    SetEdgeInGrid(rep->GetEdgePointList(), fitted, rep->IsOrthogonal(), 1, from->GetPosition(), to->GetPosition(),
                  from, to);
    if (!fitted.empty()) rep->SetEdgePointList(fitted);
  }
  if (rep->StoreToDb(0x800) == 0) {
    // The model kept its points; so does the picture.
    std::list<CPoint> back = original;
    rep->SetEdgePointList(back);
    return;
  }
  rep->UpdatePlacedItems(-1, 0, nullptr);
  Announce(kHintItemChanged, occ);
  InvalidateUnion(before, rep->GetUpdateRect(), 10);
}

// Goes over the incoming and then the outgoing connections twice: first to scale each route with
// the object, then to put ends back on their nearest port. area collects the rectangles of the
// routes before and after a change, for one repaint at the end.
void YModelView::CompEdgesNew(YModelObjRep* obj, CPoint const& oldPosition, CSize const& oldSize, CRect const& before,
                              CRect const& after) {
  CRect area = after;
  if (obj == nullptr) return;
  short kind = -1;
  auto* node = static_cast<YRepGraphNode*>(obj->GetGraphElem(kind));
  if (node == nullptr || kind != 0) return;
  std::list<YRepGraphEdge*> in, out;
  node->GetInEdges(in);
  node->GetOutEdges(out);
  if (in.empty() && out.empty()) return;
  auto unite = [&](YEdgeRepresentation* cxn) { area.UnionRect(area, cxn->GetUpdateRect()); };
  auto occOf = [](YEdgeRepresentation* cxn, B_CxnOcc& occ) {
    auto* c = dynamic_cast<YCxnOccRepresentation*>(cxn);
    return c != nullptr && occ.transform(c->GetOcc());
  };

  for (int pass = 0; pass < 2; ++pass) {
    for (YRepGraphEdge* e : pass == 0 ? in : out) {
      YEdgeRepresentation* cxn = e->m_element;
      unite(cxn);
      B_CxnOcc occ;
      if (!occOf(cxn, occ)) {
        if (pass == 0) return;
        continue;
      }
      if (CalcScaledEdge(e, pass, oldPosition, oldSize, before, after)) {
        Announce(kHintItemChanged, occ);
        unite(cxn);
      }
    }
  }
  // Ends that no longer lie on the nearest port move onto it.
  for (int pass = 0; pass < 2; ++pass) {
    // obj is the source of its outgoing connections, so in pass 1 the end at obj is the first
    // point; in pass 0 it is the last.
    const int sourceEnd = pass;
    for (YRepGraphEdge* e : pass == 0 ? in : out) {
      YEdgeRepresentation* cxn = e->m_element;
      const int orth = cxn->IsOrthogonal();
      unite(cxn);
      B_CxnOcc occ;
      if (!occOf(cxn, occ)) return;
      std::list<CPoint> points = cxn->GetEdgePointList();
      if (points.empty()) continue;
      const CPoint end = sourceEnd ? points.front() : points.back();
      CPoint port;
      if (!obj->GetNearestPort(end, port, GetUseGrid(), 1, occ.TypeNum(), sourceEnd)) return;
      if (port == end) continue;
      std::list<CPoint> route;
      // The old end goes, and with orthogonal connections the bend before it, which was aligned
      // with that end. Of (0,0), (50,0), (50,40) only (0,0) remains, and AddLastPoint leads from
      // there to the new port. The size test keeps one point to start from.
      if (sourceEnd == 0) {
        points.pop_back();
        if (IsOrthogonalCxns() && points.size() >= 2) points.pop_back();
        auto* other = dynamic_cast<YModelObjRep*>(e->GetSource()->m_element);
        if (other == nullptr) return;
        route = points;
        YEdgeRepresentation::AddLastPoint(route, other, obj, port, orth);
      } else {
        points.pop_front();
        if (IsOrthogonalCxns() && points.size() >= 2) points.pop_front();
        route.push_back(port);
        if (!points.empty()) {
          // The first point left only guides LeaveObject and is not copied here; the points behind
          // it follow unchanged.
          YEdgeRepresentation::LeaveObject(obj, route, points.front());
          route.insert(route.end(), std::next(points.begin()), points.end());
        }
      }
      cxn->SetEdgePointList(route);
      if (cxn->StoreToDb(0x800) == 0) return;
      Announce(kHintItemChanged, occ);
      unite(cxn);
    }
  }
  TransformToClientKoords(area);
  // The transformation can swap edges, and a repaint rectangle needs left before right and top
  // before bottom.
  area.NormalizeRect();
  InvalidateClient(area);
}
