// The orthogonal router of YEdgeRepresentation: routes of horizontal and
// vertical segments between node ports, with a clearance of 40 units (4 mm)
// around the nodes.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "YEdgeRepresentation.h"

namespace {

constexpr int kClearance = 40;
constexpr int kMinClearance = 4;

using Side = YNodeRepresentation::PORTSIDE;

struct Box {
  int x, y, w, h;
};

Box BoxOf(YNodeRepresentation* node) {
  const CPoint pos = node->GetPosition();
  const CSize size = node->GetSize();
  return {pos.x, pos.y, size.cx, size.cy};
}

// Every lookup asks for the symbol's own port nearest to the point, without grid alignment.
bool PortOf(YNodeRepresentation* node, CPoint const& p, CPoint& port) {
  return node->GetNearestPort(p, port, 0, 0, -1, 0) != 0;
}


Box Swap(Box b) { return {b.y, b.x, b.h, b.w}; }
CPoint Swap(CPoint p) { return CPoint(p.y, p.x); }
// Swapping the axes turns the left side into the top and the right side into the bottom.
int SwapSide(int side) {
  static const int kSwapped[5] = {0, 4, 3, 2, 1};
  return kSwapped[side];
}

// The waypoint A that the route heads for when it leaves a top or bottom port
// (sf 1 or 3), and B beyond the target when needB is set. sourceAboveTarget
// decides whether a top port facing a bottom port must go round.
void Waypoints(Box f, Box t, CPoint S, CPoint T, int sf, int st, bool sourceAboveTarget, CPoint& A, CPoint& B,
               bool& needB) {
  A = S;
  needB = false;
  bool fixed = false;
  const bool overlapX = (t.x < f.x && f.x < t.x + t.w) || (t.x < f.x + f.w && f.x + f.w < t.x + t.w);
  if (overlapX || (sf == 1 && st == 3 && sourceAboveTarget) || (sf == 3 && st == 1 && t.y < f.y)) {
    const bool towards = (sf == 3 && f.y < t.y) || (sf == 1 && t.y < f.y);
    if (st == 4) {
      if (t.x < f.x) {
        A.x = t.x - 40;
      } else {
        needB = true;
        A.x = towards ? std::min(f.x + f.w + 40, t.x - 40) : std::max(f.x + f.w + 40, t.x - 40);
      }
    } else if (st == 2) {
      if (t.x < f.x) {
        needB = true;
        A.x = towards ? std::max(f.x - 40, t.x + t.w + 40) : std::min(f.x - 40, t.x + t.w + 40);
      } else {
        A.x = t.x + t.w + 40;
      }
    } else {
      needB = true;
      A.x = t.x < f.x ? std::min(f.x - 40, t.x + t.w + 40) : std::max(f.x + f.w + 40, t.x - 40);
    }
  } else {
    if (t.y < S.y && S.y < t.y + t.h && ((t.x < f.x && st == 4) || (f.x < t.x && st == 2))) {
      fixed = true;
      A.y = sf == 3 ? std::max(t.y + t.h + 40, f.y + f.h + 40) : std::min(t.y - 40, f.y - 40);
    }
    A.x = S.x < T.x ? f.x + f.w + 40 : f.x - 40;
  }
  int c = 40;
  if (((st == 1 && sf == 3) || (st == 3 && sf == 1)) && overlapX) {
    const int gap = f.y < t.y ? t.y - (f.y + f.h) : f.y - (t.y + t.h);
    if (0 < gap && gap < 40) c = gap / 2;
  }
  if (st == sf && !overlapX) A.y = sf == 1 ? std::min(T.y - c, S.y - c) : std::max(T.y + c, S.y + c);
  else if (!fixed) A.y = sf == 1 ? S.y - c : S.y + c;
  if (needB) {
    B = A;
    B.y = T.y < S.y ? t.y + t.h + 40 : t.y - 40;
    if (overlapX && (st == 1 || st == 3))
      B.x = t.x < f.x ? std::min(f.x - 40, t.x - 40) : std::max(f.x + f.w + 40, t.x + t.w + 40);
  }
}

// The three-point route of ComputeEdgeNewWithoutPorts for the quadrant of
// to's position (0 right and below, 1 left and above, 2 otherwise below, 3
// otherwise) from the middle of a side of from over one corner to the middle
// of a side of to.
std::vector<CPoint> QuadrantRoute(Box f, Box t, int quadrant, bool flat) {
  const CPoint fRight(f.x + f.w, f.y + f.h / 2), fLeft(f.x, f.y + f.h / 2), fTop(f.x + f.w / 2, f.y),
      fBottom(f.x + f.w / 2, f.y + f.h);
  const CPoint tRight(t.x + t.w, t.y + t.h / 2), tLeft(t.x, t.y + t.h / 2), tTop(t.x + t.w / 2, t.y),
      tBottom(t.x + t.w / 2, t.y + t.h);
  CPoint a, b;
  bool cornerAtAy;  // c = (b.x, a.y), otherwise (a.x, b.y)
  switch (quadrant) {
    case 0:
      if (flat) a = fRight, b = tTop, cornerAtAy = true;
      else a = fBottom, b = tLeft, cornerAtAy = false;
      break;
    case 1:
      if (flat) a = fTop, b = tRight, cornerAtAy = false;
      else a = fLeft, b = tBottom, cornerAtAy = true;
      break;
    case 2:
      if (flat) a = fLeft, b = tTop, cornerAtAy = true;
      else a = fBottom, b = tRight, cornerAtAy = false;
      break;
    default:
      if (flat) a = fRight, b = tBottom, cornerAtAy = true;
      else a = fTop, b = tLeft, cornerAtAy = false;
      break;
  }
  return {a, cornerAtAy ? CPoint(b.x, a.y) : CPoint(a.x, b.y), b};
}

// From the middle of from's side that faces to across a gap (left or right
// when horizontal, else top or bottom) to the middle of to's facing side,
// turning halfway across the gap; empty without a gap on that axis.
std::vector<CPoint> FacingRoute(Box f, Box t, bool horizontal) {
  if (!horizontal) {
    std::vector<CPoint> r = FacingRoute(Swap(f), Swap(t), true);
    for (CPoint& p : r) p = Swap(p);
    return r;
  }
  CPoint a, b;
  if (f.x + f.w < t.x) a = CPoint(f.x + f.w, f.y + f.h / 2), b = CPoint(t.x, t.y + t.h / 2);
  else if (t.x + t.w < f.x) a = CPoint(f.x, f.y + f.h / 2), b = CPoint(t.x + t.w, t.y + t.h / 2);
  else return {};
  if (a.y == b.y) return {a, b};
  const int m = (a.x + b.x) / 2;
  return {a, CPoint(m, a.y), CPoint(m, b.y), b};
}

// Whether an axis-parallel segment runs through the inside of r (its edges
// do not count: the route starts and ends on the nodes' edges).
bool Crosses(CPoint p, CPoint q, CRect const& r) {
  if (r.IsRectEmpty()) return false;
  auto overlaps = [](int a, int b, int lo, int hi) {
    if (a > b) std::swap(a, b);
    return a == b ? lo < a && a < hi : a < hi && lo < b;
  };
  return overlaps(p.x, q.x, r.left, r.right) && overlaps(p.y, q.y, r.top, r.bottom);
}

// What a route runs through: a node's inside counts more than a placed text.
int RouteCost(std::vector<CPoint> const& route, YNodeRepresentation* from, YNodeRepresentation* to) {
  int cost = 0;
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    const CPoint p = route[i], q = route[i + 1];
    for (YNodeRepresentation* n : {from, to}) {
      const Box b = BoxOf(n);
      if (Crosses(p, q, CRect(b.x, b.y, b.x + b.w, b.y + b.h))) cost += 4;
      for (auto const& place : n->GetPlacedItems())
        for (auto const& item : place.second)
          if (item.second != nullptr && Crosses(p, q, item.second->GetBoundingRect())) ++cost;
    }
  }
  return cost;
}

}  // namespace

void YEdgeRepresentation::AddPoint(PointList& pts, CPoint p) {
  if (pts.size() < 2) return;
  const CPoint L = pts.back(), P = *std::prev(pts.end(), 2);
  if (std::abs(L.y - P.y) > std::abs(L.x - P.x)) pts.emplace_back(L.x, p.y);
  else pts.emplace_back(p.x, L.y);
  pts.push_back(p);
}

void YEdgeRepresentation::LeaveObject(YNodeRepresentation* node, PointList& pts, CPoint t) {
  if (pts.size() != 1) return;
  const CPoint S = pts.front();
  const int side = YNodeRepresentation::CalcPortSide(S, node);
  const Box b = BoxOf(node);
  int d = kClearance;
  if (b.x < t.x && t.x < b.x + b.w) {
    if (side == Side::Bottom && S.y < t.y && t.y - S.y < d) d = std::max(t.y - S.y, kMinClearance);
    if (side == Side::Top && t.y < S.y && S.y - t.y < d) d = std::max(S.y - t.y, kMinClearance);
  }
  if (b.y < t.y && t.y < b.y + b.h) {
    if (side == Side::Left && t.x < S.x && S.x - t.x < d) d = std::max(S.x - t.x, kMinClearance);
    if (side == Side::Right && S.x < t.x && t.x - S.x < d) d = std::max(t.x - S.x, kMinClearance);
  }
  if (b.w != 0 && b.h != 0) {
    if (side == Side::Right || side == Side::Left) {
      const int qx = side == Side::Right ? std::max(b.x + b.w + d, t.x) : std::min(b.x - d, t.x);
      pts.emplace_back(qx, S.y);
      pts.emplace_back(qx, t.y);
    } else {
      const int qy = side == Side::Bottom ? std::max(b.y + b.h + d, t.y) : std::min(b.y - d, t.y);
      pts.emplace_back(S.x, qy);
      pts.emplace_back(t.x, qy);
    }
  }
  AddPoint(pts, t);
  OptimizePoints(pts);
}

void YEdgeRepresentation::AddLastPoint(PointList& pts, YNodeRepresentation* from, YNodeRepresentation* to, CPoint p,
                                       int orthogonal) {
  CPoint port;
  if (!PortOf(to, p, port)) return;
  if (!orthogonal) {
    pts.push_back(port);
    OptimizePoints(pts);
    return;
  }
  if (pts.size() <= 1) {
    pts.push_back(port);
    ComputeEdgeNew(from, to, pts, orthogonal);
    return;
  }
  const CPoint L = pts.back();
  CPoint fromPort;
  if (PortOf(from, L, fromPort)) {
    const int st = YNodeRepresentation::CalcPortSide(port, to), sf = YNodeRepresentation::CalcPortSide(fromPort, from);
    const bool sharesX = L.x == p.x, sharesY = L.y == p.y;
    const bool opposite = (sf == 1 && st == 3) || (sf == 3 && st == 1) || (sf == 4 && st == 2) || (sf == 2 && st == 4);
    if ((!sharesX && !sharesY) || (sharesX != sharesY && (opposite || sf == st))) {
      const Box f = BoxOf(from), t = BoxOf(to);
      int d = kClearance;
      if (t.x < L.x && L.x < t.x + t.w) {
        int gap = t.y - (f.y + f.h);
        if (sf == 3 && st == 1 && 0 < gap && gap < 2 * d) d = std::max(gap / 2, kMinClearance);
        gap = f.y - (t.y + t.h);
        if (sf == 1 && st == 3 && 0 < gap && gap < 2 * d) d = std::max(gap / 2, kMinClearance);
      }
      if (t.y < L.y && L.y < t.y + t.h) {
        int gap = t.x - (f.x + f.w);
        if (sf == 2 && st == 4 && 0 < gap && gap < 2 * d) d = std::max(gap / 2, kMinClearance);
        gap = f.x - (t.x + t.w);
        if (sf == 4 && st == 2 && 0 < gap && gap < 2 * d) d = std::max(gap / 2, kMinClearance);
      }
      if (t.w != 0 && t.h != 0) {
        if (st == 2 || st == 4) {
          const int qx = st == 2 ? std::max(t.x + t.w + d, L.x) : std::min(t.x - d, L.x);
          pts.emplace_back(qx, L.y);
          pts.emplace_back(qx, port.y);
        } else {
          const int qy = st == 3 ? std::max(t.y + t.h + d, L.y) : std::min(t.y - d, L.y);
          pts.emplace_back(L.x, qy);
          pts.emplace_back(port.x, qy);
        }
      }
    }
  }
  pts.push_back(port);
  OptimizePoints(pts);
}

void YEdgeRepresentation::ComputeEdgeNew(YNodeRepresentation* from, YNodeRepresentation* to, PointList& pts,
                                         int orthogonal) {
  if (pts.empty()) {
    ComputeEdgeNewWithoutPorts(from, to, pts);
    return;
  }
  if (pts.size() != 2 || !orthogonal) return;
  const CPoint S = pts.front(), T = pts.back();
  const Box f = BoxOf(from), t = BoxOf(to);
  // A source without width or height has no side to leave by: the leave step
  // would add nothing and the route would be started again without end.
  if (f.w == 0 || f.h == 0) return;
  pts.pop_back();
  const int sf = YNodeRepresentation::CalcPortSide(S, from), st = YNodeRepresentation::CalcPortSide(T, to);
  CPoint probe;
  const bool targetHasPort = PortOf(to, T, probe);

  const bool facing = (S.y < T.y && sf == 3 && st == 1) || (T.y < S.y && sf == 1 && st == 3) ||
                      (S.x < T.x && sf == 2 && st == 4) || (T.x < S.x && sf == 4 && st == 2);
  if (facing) {
    const CPoint M(static_cast<int>((S.x + T.x) / 2.0 + 0.5), static_cast<int>((S.y + T.y) / 2.0 + 0.5));
    LeaveObject(from, pts, M);
    AddLastPoint(pts, from, to, T, orthogonal);
  } else {
    CPoint A, B;
    bool needB = false;
    // The waypoints of a left or right port are those of a top or bottom port
    // with the axes swapped; the one comparison that is not mirrored is passed as it is.
    if (sf == 1 || sf == 3) {
      Waypoints(f, t, S, T, sf, st, f.y < t.y, A, B, needB);
    } else {
      Waypoints(Swap(f), Swap(t), Swap(S), Swap(T), SwapSide(sf), SwapSide(st), f.y < t.y, A, B, needB);
      A = Swap(A);
      B = Swap(B);
    }
    const bool lShape = (S.x < T.x && S.y < T.y && ((sf == 2 && st == 1) || (sf == 3 && st == 4))) ||
                        (T.x < S.x && T.y < S.y && ((sf == 1 && st == 2) || (sf == 4 && st == 3))) ||
                        (S.y < T.y && T.x < S.x && ((sf == 4 && st == 1) || (sf == 3 && st == 2))) ||
                        (T.y < S.y && S.x < T.x && ((sf == 1 && st == 4) || (sf == 2 && st == 3)));
    if (lShape) {
      LeaveObject(from, pts, (sf == 1 || sf == 3) ? CPoint(S.x, T.y) : CPoint(T.x, S.y));
    } else {
      LeaveObject(from, pts, A);
      if (needB) AddPoint(pts, B);
    }
    AddLastPoint(pts, from, to, T, orthogonal);
  }
  // A target without ports answers nothing to the last step; the route still
  // ends at the port the caller gave, reached by an orthogonal step.
  if (!targetHasPort) {
    if (pts.size() >= 2) AddPoint(pts, T);
    else pts.push_back(T);
    OptimizePoints(pts);
  }
}

void YEdgeRepresentation::ComputeEdgeNewWithoutPorts(YNodeRepresentation* from, YNodeRepresentation* to,
                                                     PointList& pts) {
  const Box f = BoxOf(from), t = BoxOf(to);
  const int dx = std::abs(f.x - t.x), dy = std::abs(f.y - t.y);
  const bool flat = dy < dx;
  // The table's route first, then the other L of the same quadrant, then a
  // route between the facing sides turning halfway: the first that keeps out
  // of both nodes and of their placed texts, else the one that crosses least.
  std::vector<std::vector<CPoint>> candidates;
  const int quadrant = f.x < t.x && f.y < t.y ? 0 : t.x < f.x && t.y < f.y ? 1 : f.y < t.y ? 2 : 3;
  candidates.push_back(QuadrantRoute(f, t, quadrant, flat));
  candidates.push_back(QuadrantRoute(f, t, quadrant, !flat));
  for (bool horizontal : {flat, !flat}) {
    std::vector<CPoint> z = FacingRoute(f, t, horizontal);
    if (!z.empty()) candidates.push_back(std::move(z));
  }
  const std::vector<CPoint>* best = &candidates.front();
  int bestCost = RouteCost(*best, from, to);
  for (const std::vector<CPoint>& c : candidates) {
    const int cost = RouteCost(c, from, to);
    if (cost < bestCost) best = &c, bestCost = cost;
  }
  pts.insert(pts.end(), best->begin(), best->end());
}
