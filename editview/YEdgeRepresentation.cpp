/*
 * Holds an edge's route as a list of points, finds what a click on it meets, edits its bends and
 * simplifies the result. The editing methods on the own route work at the edit position, a list
 * pointer with an iterator, and do nothing unless it belongs to m_points, so SetEditPosition has
 * to come first. The CalcEdgeWith... methods instead take a caller's list and find the place from
 * coordinates. Orthogonal edges take separate paths that insert corners to keep segments
 * axis-parallel. The code relies on std::list, where inserting leaves iterators valid and erasing
 * invalidates just those of the removed points.
 */
#include "YEdgeRepresentation.h"

#include <modeldb.h>

#include <climits>
#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNAMIC(YEdgeRepresentation, YHasPlacingRep)

namespace {

bool Same(CPoint const& a, CPoint const& b) { return a.x == b.x && a.y == b.y; }

// Left and top edges inside, right and bottom outside.
bool InSquare(CPoint const& p, CPoint const& c, int half) {
  return p.x >= c.x - half && p.x < c.x + half && p.y >= c.y - half && p.y < c.y + half;
}

double Distance(CPoint const& a, CPoint const& b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

YEdgeRepresentation::~YEdgeRepresentation() = default;

// Keeps the address of the list, not a copy: the list must outlive the edit position, and the
// iterator must come from it.
void YEdgeRepresentation::SetEditPosition(PointList& route, iterator at) {
  m_pEditList = &route;
  m_itEdit = at;
}

// --- hit tests ----------------------------------------------------------------------------------

UINT YEdgeRepresentation::IsClicked(CPoint const& p, int tolerance, YRepresentation*, YRepresentation*) {
  // Reset first, so that an early return does not leave the mode of an earlier click behind.
  m_nHitMode = 0;
  if (!IsSelectable()) return 0;
  CRect r = m_rcBounding;
  r.InflateRect(tolerance, tolerance);
  if (!r.PtInRect(p)) return 0;
  return IsClicked2(p, tolerance);
}

UINT YEdgeRepresentation::IsClicked(CPoint const& p, int tolerance, PointList const& route) {
  // Here the ends can be hit without the edge being selected, and neither selectability nor the
  // bounding rectangle is tested.
  return m_nHitMode = PolylineHit(p, tolerance, route, false);
}

UINT YEdgeRepresentation::IsClicked2(CPoint const& p, int tolerance) {
  return m_nHitMode = PolylineHit(p, tolerance, m_points, true);
}

UINT YEdgeRepresentation::PolylineHit(CPoint const& p, int tolerance, PointList const& route, bool endsNeedSelection) {
  // Points get a wider catch than the tolerance: 4 gives a half side of 6, and 5 gives 7 after
  // truncation.
  const int l = static_cast<int>(1.5 * tolerance);
  m_nHitMode = 0;
  if (route.size() < 2) return 0;
  auto last = std::prev(route.end());
  for (auto a = route.begin(); a != last; ++a) {
    auto b = std::next(a);
    // Both end points of a segment are tested before the segment itself, otherwise its 10 unit
    // margin would swallow clicks on them.
    auto hit = InSquare(p, *a, l) ? a : InSquare(p, *b, l) ? b : route.end();
    if (hit != route.end()) {
      const bool end = hit == route.begin() || hit == last;
      if (!end) return 2;
      // An end of an unselected edge counts as no hit at all, not as a hit on its segment.
      if (endsNeedSelection && m_eBaseState != bsSelected) return 0;
      return hit == route.begin() ? 4 : 5;
    }
    if (EdgePartHit(p, *a, *b)) return 3;
  }
  return 0;
}

// Uses a fixed margin of 10, whatever the click tolerance. The inflated box settles axis-parallel
// segments; for a diagonal one the point must also lie within 10 of the line, measured vertically
// or horizontally. From (0,0) to (100,50), the point (40,28) is 8 off vertically and hits, while
// (40,32) is 12 and 24 off and misses.
int YEdgeRepresentation::EdgePartHit(CPoint const& p, CPoint const& a0, CPoint const& b0) {
  CPoint a = a0, b = b0;
  if (b.x < a.x) std::swap(a, b);
  CRect r(a, b);
  r.NormalizeRect();
  r.InflateRect(10, 10);
  if (!r.PtInRect(p)) return 0;
  // Returning here also keeps vertical and horizontal segments away from the divisions below,
  // where they would give a zero divisor.
  if (a.x == b.x || a.y == b.y) return 1;
  const double m = double(b.y - a.y) / double(b.x - a.x);
  const double c = a.y - a.x * m;
  if (std::fabs(m * p.x + c - p.y) <= 10) return 1;
  if (std::fabs((p.y - c) / m - p.x) <= 10) return 1;
  return 0;
}

void YEdgeRepresentation::GetNearestPoint(CPoint& p, UINT kind) {
  // In these cases p stays as it was, as it does when no candidate is found.
  if (m_points.size() < 3 || (kind != 2 && kind != 3) || (kind == 3 && !IsOrthogonal())) return;
  double best = 2147483647.0;
  bool found = false;
  CPoint candidate;
  if (kind == 2) {
    for (CPoint const& q : m_points) {
      const double d = Distance(p, q);
      if (d < best) {
        best = d;
        candidate = q;
        found = true;
      }
    }
  } else {
    for (auto a = m_points.begin(); std::next(a) != m_points.end(); ++a) {
      CPoint const& s = *a;
      CPoint const& e = *std::next(a);
      if (s.y == e.y) {
        // The projection must fall strictly between the segment's ends. From (0,0) to (100,0), the
        // point (40,7) snaps to (40,0).
        if (std::min(s.x, e.x) < p.x && p.x < std::max(s.x, e.x) && std::abs(p.y - s.y) < best) {
          best = std::abs(p.y - s.y);
          candidate = CPoint(p.x, s.y);
          found = true;
        }
      } else if (s.x == e.x) {
        if (std::min(s.y, e.y) < p.y && p.y < std::max(s.y, e.y) && std::abs(p.x - s.x) < best) {
          best = std::abs(p.x - s.x);
          candidate = CPoint(s.x, p.y);
          found = true;
        }
      } else {
        return;  // a diagonal segment: no orthogonal projection
      }
    }
  }
  if (found) p = candidate;
}

// --- bend editing ---------------------------------------------------------------------------------

void YEdgeRepresentation::GetNewPoints(CPoint const& p, PointList& out) {
  out.clear();
  if (!EditIn(m_points) || m_itEdit == m_points.end()) return;
  auto after = std::next(m_itEdit);
  // In mode 2 the edit position is the bend being dragged, so p replaces it; otherwise it is the
  // start of the grabbed segment and p goes behind it. For A, B, C with the edit position on B
  // this gives A, p, C or B, p, C.
  if (m_nHitMode == 2) {
    if (m_itEdit != m_points.begin()) out.push_back(*std::prev(m_itEdit));
    out.push_back(p);
    if (after != m_points.end()) out.push_back(*after);
  } else {
    out.push_back(*m_itEdit);
    out.push_back(p);
    if (after != m_points.end()) out.push_back(*after);
  }
}

void YEdgeRepresentation::MoveEdgepoint(CPoint& p) {
  if (!EditIn(m_points) || m_itEdit == m_points.end()) return;
  if (IsOrthogonal()) MoveEdgepointOrthogonal(p);
  else *m_itEdit = p;
}

void YEdgeRepresentation::MoveEdgepointOrthogonal(CPoint& p) {
  if (!EditIn(m_points) || m_itEdit == m_points.end()) return;
  // If this succeeds, the point and its neighbours have already moved and no corners may be added.
  if (AvoidedGallow(p)) return;
  OrthogonalMove(m_points, m_itEdit, p);
}

// Step 2 and 3 of the orthogonal move; the gallows test comes before.
void YEdgeRepresentation::OrthogonalMove(PointList& route, iterator e, CPoint const& p) {
  // The old position is needed for the corners on both sides, so *e is overwritten last.
  const CPoint E = *e;
  if (e != route.begin()) {
    const CPoint N = *std::prev(e);
    // A move along the line through the neighbour needs no corner. A move straight off that line
    // keeps the old position as the corner.
    if ((N.x == E.x && E.x == p.x) || (N.y == E.y && E.y == p.y)) {
    } else if ((N.x == E.x && p.y == E.y) || (N.y == E.y && p.x == E.x)) {
      route.insert(e, E);
    } else {
      // The corner extends the neighbour's segment up to p. With neighbours (0,0) and (100,50), E
      // (0,50) and p (30,80), (0,80) goes in before and (30,50) after, giving (0,0), (0,80),
      // (30,80), (30,50), (100,50).
      route.insert(e, N.x == E.x ? CPoint(E.x, p.y) : CPoint(p.x, E.y));
    }
  }
  auto after = std::next(e);
  if (after != route.end()) {
    const CPoint N = *after;
    if ((N.x == E.x && E.x == p.x) || (N.y == E.y && E.y == p.y)) {
    } else if ((N.x == E.x && p.y == E.y) || (N.y == E.y && p.x == E.x)) {
      route.insert(after, E);
    } else {
      route.insert(after, N.x == E.x ? CPoint(E.x, p.y) : CPoint(p.x, E.y));
    }
  }
  *e = p;
}

int YEdgeRepresentation::AvoidedGallow(CPoint& p) { return AvoidedGallow(p, m_points); }

// Handles a corner pulled outward by sliding its two neighbours along instead of adding corners.
// Both neighbours must be inner points, since the ends of the route must not move; that takes at
// least five points. Returns 1 when the move has been done, 0 with the route untouched.
int YEdgeRepresentation::AvoidedGallow(CPoint const& p, PointList& route) {
  if (!EditIn(route) || m_itEdit == route.end() || route.size() < 5) return 0;
  const iterator e = m_itEdit;
  if (e == route.begin()) return 0;
  const CPoint last = route.back();
  const iterator after = std::next(e);
  if (after == route.end() || Same(*e, last) || Same(*after, last)) return 0;
  const iterator before = std::prev(e);
  if (before == route.begin()) return 0;
  // h is the neighbour on the horizontal segment, v the one on the vertical segment.
  iterator h = before, v = after;
  if (after->y == e->y) {
    h = after;
    v = before;
  }
  const int hd = e->x - h->x, o = p.x - h->x, m = e->y - v->y, r = p.y - v->y;
  // p must be farther than the old corner from both neighbours. With h (0,50), corner (100,50), v
  // (100,0) and p (120,70), h becomes (0,70) and v (120,0).
  const bool beyond = (hd > 0 ? o > hd : o < hd) && (m >= 0 ? r > m : r < m);
  if (!beyond) return 0;
  h->y = p.y;
  v->x = p.x;
  *e = p;
  return 1;
}

void YEdgeRepresentation::UnionEdgepoints(iterator& other) {
  if (!EditIn(m_points)) return;
  iterator first = m_points.end(), second = m_points.end();
  int otherFirst = 0;
  // The list has to be walked to learn which point comes first, because erase needs its range in
  // list order.
  for (auto it = m_points.begin(); it != m_points.end(); ++it) {
    if (it == other) {
      first = other;
      second = m_itEdit;
      otherFirst = 1;
      break;
    }
    if (it == m_itEdit) {
      first = m_itEdit;
      second = other;
      break;
    }
  }
  if (first == m_points.end()) return;
  if (IsOrthogonal()) {
    UnionEdgepointsOrthogonal(first, second, otherFirst);
    return;
  }
  if (otherFirst) {
    // The edit point survives; the other one and the points between go. Its iterator is then
    // invalid, hence the reassignment.
    m_points.erase(other, m_itEdit);
    other = m_itEdit;
  } else if (other != m_points.end()) {
    m_points.erase(std::next(m_itEdit), std::next(other));
    other = m_itEdit;
  }
}

// Without a point beyond the removed bend (it was an end of the route) no
// corner is needed and none is inserted.
void YEdgeRepresentation::UnionEdgepointsOrthogonal(iterator& first, iterator& second, int otherFirst) {
  if (first == m_points.end() || second == m_points.end()) return;
  const CPoint K = otherFirst ? *second : *first;
  bool hasN = false;
  CPoint N;
  if (!otherFirst) {
    auto n = std::next(second);
    if (n != m_points.end()) {
      hasN = true;
      N = *n;
    }
  } else if (first != m_points.begin()) {
    hasN = true;
    N = *std::prev(first);
  }
  // A corner is needed when the surviving point K and the neighbour N beyond the gap share neither
  // coordinate. K (50,0) and N (90,80) get (50,80) between them.
  const bool corner = hasN && N.x != K.x && N.y != K.y;
  if (!otherFirst) {
    // Shifts the half-open range by one, so that the erase spares the edit point and takes the
    // other one.
    ++first;
    ++second;
  }
  m_points.erase(first, second);
  first = second;
  if (corner) m_points.insert(second, CPoint(K.x, N.y));
}

void YEdgeRepresentation::NewEdgepoint(CPoint& p, CPoint& grab) {
  if (!EditIn(m_points) || m_itEdit == m_points.end()) return;
  if (IsOrthogonal()) {
    NewEdgepointOrthogonal(p, grab);
    return;
  }
  // Steps on because insert places p before the iterator. At the last point it stays, so p does
  // not become the new end. After a step the edit position stands behind p, no longer at the
  // segment's start.
  if (!Same(*m_itEdit, m_points.back())) ++m_itEdit;
  m_points.insert(m_itEdit, p);
}

void YEdgeRepresentation::NewEdgepointOrthogonal(CPoint& p, CPoint& grab) {
  if (!EditIn(m_points) || m_itEdit == m_points.end()) return;
  InsertDetour(m_points, m_itEdit, p, grab);
}

// Bends the segment after e out to p as a rectangle: off the line at the grab point or at the
// level of p, and back at the other. If p shares a coordinate with grab, the rectangle would be
// flat and nothing is inserted.
void YEdgeRepresentation::InsertDetour(PointList& route, iterator e, CPoint const& p, CPoint const& grab) {
  auto n = std::next(e);
  if (n == route.end()) return;
  if (p.x == grab.x || p.y == grab.y) return;
  CPoint q1, q2, q4;
  const bool vertical = n->x == e->x;
  if (vertical) {
    q1 = CPoint(e->x, grab.y);
    q2 = CPoint(p.x, grab.y);
    q4 = CPoint(e->x, p.y);
  } else {
    q1 = CPoint(grab.x, e->y);
    q2 = CPoint(grab.x, p.y);
    q4 = CPoint(p.x, e->y);
  }
  const int s = vertical ? e->y : e->x, v1 = vertical ? q1.y : q1.x, v4 = vertical ? q4.y : q4.x;
  // Decides the order in which the route meets the two feet, so it does not double back. From
  // (0,0) to (0,100) with grab (0,30) and p (40,60) it runs (0,30), (40,30), (40,60), (0,60); with
  // the two heights exchanged the order reverses.
  const bool between = (s < v1 && v1 < v4) || (v4 < v1 && v1 < s);
  const CPoint order[4] = {between ? q1 : q4, between ? q2 : p, between ? p : q2, between ? q4 : q1};
  for (CPoint const& q : order) route.insert(n, q);
}

void YEdgeRepresentation::CalcEdgeWithOneMovedBend(CPoint const& newPos, CPoint const& oldPos, PointList& route) {
  if (route.empty()) return;
  double best = 2147483647.0;
  iterator e = route.begin();
  for (auto it = route.begin(); it != route.end(); ++it) {
    const double d = Distance(*it, oldPos);
    if (d < best) {
      best = d;
      e = it;
    }
  }
  // AvoidedGallow works at the edit position and refuses a list that does not hold it.
  SetEditPosition(route, e);
  if (IsOrthogonal() && !AvoidedGallow(newPos, route)) OrthogonalMove(route, e, newPos);
  *e = newPos;
  OptimizePoints(route);
  if (EditIn(route)) ClearEditPosition();  // the normalisation may have erased it
}

void YEdgeRepresentation::CalcEdgeWithNewPoints(CPoint const& p, CPoint const& grab, PointList& route) {
  if (route.size() < 2) return;
  iterator a = route.end();
  for (auto it = route.begin(); std::next(it) != route.end(); ++it)
    if (EdgePartHit(grab, *it, *std::next(it))) {
      a = it;
      break;
    }
  // No segment lies near the grab point, so the route stays unchanged.
  if (a == route.end()) return;
  SetEditPosition(route, a);
  if (!IsOrthogonal()) {
    if (!Same(*a, route.back())) ++a;
    route.insert(a, p);
    OptimizePoints(route);
    ClearEditPosition();
  } else {
    InsertDetour(route, a, p, grab);
  }
}

void YEdgeRepresentation::CalcEdgeWithUnionBends(CPoint const& a, CPoint const& b, PointList& route) {
  auto inA = [&](CPoint const& q) { return InSquare(q, a, 6); };
  auto inB = [&](CPoint const& q) { return InSquare(q, b, 6); };
  iterator i1 = route.begin();
  while (i1 != route.end() && !inA(*i1) && !inB(*i1)) ++i1;
  if (i1 == route.end()) return;
  iterator i2 = route.end();
  bool i2InB = false;
  // Runs to the end without a break: the last matching bend counts, and the loop between the two
  // goes as well.
  for (auto it = std::next(i1); it != route.end(); ++it) {
    if (inA(*it)) {
      i2 = it;
      i2InB = false;
    } else if (inB(*it)) {
      i2 = it;
      i2InB = true;
    }
  }
  if (i2 == route.end()) return;
  if (!IsOrthogonal()) {
    // With i1 near a and i2 near b, i1 stays; with i2 near a, i2 stays.
    if (i2InB) route.erase(std::next(i1), std::next(i2));
    else route.erase(i1, i2);
    return;
  }
  // The orthogonal merge needs a point before i1 for the direction, and leaves the route alone if
  // an end is involved.
  if (i1 == route.begin() || Same(*i2, route.back())) return;
  route.erase(std::next(i1), i2);
  if (!Same(*i1, *i2)) {
    const CPoint before = *std::prev(i1);
    const bool horizontal = before.y == i1->y;
    // Continues in the direction in which the route reaches i1. From (0,0) over (50,0) to i2
    // (90,40) the corner is (90,0); (50,0) is then collinear and OptimizePoints drops it.
    route.insert(i2, horizontal ? CPoint(i2->x, i1->y) : CPoint(i1->x, i2->y));
  }
  OptimizePoints(route);
}

// --- route storage ---------------------------------------------------------------------------------

void YEdgeRepresentation::Move(CSize offset) {
  // m_storedPoints is not shifted, so RestorePointList returns to the place where the route was
  // stored.
  for (CPoint& p : m_points) p += offset;
  YRepresentation::Move(offset);
}

void YEdgeRepresentation::SetEdgePointList(PointList& route) {
  // A caller may have edited m_points in place and pass it back; then the edit position stays
  // valid and just the rectangle is refreshed.
  if (&route != &m_points) {
    if (EditIn(m_points)) ClearEditPosition();
    m_points = route;
  }
  UpdateBoundingRect();
}

void YEdgeRepresentation::RestorePointList() {
  if (EditIn(m_points)) ClearEditPosition();
  // Copies, so the stored route can be restored again.
  m_points = m_storedPoints;
  UpdateBoundingRect();
}

void YEdgeRepresentation::UpdateBoundingRect() {
  if (m_points.empty()) return;
  CRect r(m_points.front(), m_points.front());
  for (CPoint const& p : m_points) {
    r.left = std::min<int>(r.left, p.x);
    r.top = std::min<int>(r.top, p.y);
    r.right = std::max<int>(r.right, p.x);
    r.bottom = std::max<int>(r.bottom, p.y);
  }
  // Matches the margin in EdgePartHit, so the bounding test in IsClicked does not reject clicks
  // beside an outer segment.
  r.InflateRect(10, 10);
  SetBoundingRect(r);
}

void YEdgeRepresentation::SetEdgeListAndUpdateBoundingRect(std::list<bPosition_t>& positions) {
  if (EditIn(m_points)) ClearEditPosition();
  m_points.clear();
  for (const bPosition_t& p : positions) m_points.emplace_back(p.x, p.y);
  if (m_points.empty()) return;
  UpdateBoundingRect();
  SetUpdateRect(m_rcBounding);
}

// --- normalisation ---------------------------------------------------------------------------------

void YEdgeRepresentation::OptimizePoints(PointList& route) {
  if (static_cast<int16_t>(route.size()) < 3) return;
  // Loops: a return to an earlier point drops what lay between the two visits.
  const auto lastOf = [&route] { return std::prev(route.end()); };
  for (auto a = route.begin(); a != route.end() && a != lastOf(); ++a) {
    for (auto b = std::next(a); b != route.end() && b != lastOf();) {
      if (Same(*b, *a)) {
        // Keeps the later visit and moves a onto it, since the old node is gone: A, B, C, B, D
        // becomes A, B, D. The last point is not compared, so the end of the route stays.
        route.erase(a, b);
        a = b;
      }
      ++b;
    }
  }
  // Collinear middle points, repeated points among them.
  auto a = route.begin();
  while (a != route.end()) {
    auto b = std::next(a);
    if (b == route.end()) break;
    auto c = std::next(b);
    if (c == route.end()) break;
    // After an erase a stays put, so the next point is tested against the same start. (0,0),
    // (50,0), (90,0), (90,40) loses (50,0). Points in line on a diagonal are kept.
    if ((a->x == b->x && b->x == c->x) || (a->y == b->y && b->y == c->y)) route.erase(b);
    else ++a;
  }
}
