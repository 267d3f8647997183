// The geometry of the representations: angles, port sides, item ports, the
// polyline hit tests, route normalisation and the editing of bends.
#include <gtest/gtest.h>
#include <kest/gdiinternal.h>

#include <cmath>

#include "YRepList.h"
#include "fakes.h"

namespace {

using Points = std::list<CPoint>;

std::string Str(Points const& l) {
  std::string s;
  for (CPoint const& p : l) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

// The y axis points down, so (0, 5) lies at 90 degrees. In the far rows both differences are
// 32780; one square, 1074528400, still fits a signed 32-bit integer, but the sum of the two,
// 2149056800, does not. Coinciding points give 0.
TEST(CompAngle, DirectionsInDegreesClockwiseOnTheScreen) {
  struct Case {
    CPoint c, p;
    double angle;
  } cases[] = {
      {{0, 0}, {0, 0}, 0},     {{0, 0}, {5, 0}, 0},      {{0, 0}, {-5, 0}, 180},   {{0, 0}, {0, 5}, 90},
      {{0, 0}, {0, -5}, 270},  {{0, 0}, {1, 1}, 45},     {{0, 0}, {-1, 1}, 135},   {{0, 0}, {-1, -1}, 225},
      {{0, 0}, {1, -1}, 315},  {{10, 10}, {13, 14}, 53.130102},
      // Far apart on both axes: the squares no longer fit 32 bits.
      {{-40, -40}, {32740, 32740}, 45},
      {{32740, 32740}, {-40, -40}, 225},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(YRepresentation::CompAngle(c.c, c.p), c.angle, 1e-4) << c.p.x << "," << c.p.y;
}

// Angles grow from Right over Bottom and Left to Top, and a corner belongs to the side whose range
// ends there. In the 200 by 100 rectangle around (0, 0) the diagonal passes x = 99 at y = 49.5, so
// 49 is Right and 51 is Bottom. A rectangle without size answers Right, even for a point far above
// it.
TEST(CalcPortSide, SplitsAlongTheDiagonalsWithTiesGoingClockwise) {
  using N = YNodeRepresentation;
  struct Case {
    CPoint p, pos;
    CSize size;
    N::PORTSIDE side;
  } cases[] = {
      {{50, 50}, {0, 0}, {100, 100}, N::Right},       // the centre: angle 0
      {{100, 100}, {0, 0}, {100, 100}, N::Right},     // bottom-right diagonal
      {{0, 100}, {0, 0}, {100, 100}, N::Bottom},      // bottom-left diagonal
      {{0, 0}, {0, 0}, {100, 100}, N::Left},          // top-left diagonal
      {{100, 0}, {0, 0}, {100, 100}, N::Top},         // top-right diagonal
      {{50, 0}, {0, 0}, {100, 100}, N::Top},          {{50, 100}, {0, 0}, {100, 100}, N::Bottom},
      {{0, 50}, {0, 0}, {100, 100}, N::Left},         {{100, 50}, {0, 0}, {100, 100}, N::Right},
      {{99, 49}, {-100, -50}, {200, 100}, N::Right},  {{99, 51}, {-100, -50}, {200, 100}, N::Bottom},
      {{-300, 7}, {10, 10}, {0, 0}, N::Right},        {{5, -300}, {10, 10}, {0, 0}, N::Right},
  };
  for (const Case& c : cases)
    EXPECT_EQ(N::CalcPortSide(c.p, c.pos, c.size), c.side) << c.p.x << "," << c.p.y;
}

// The rectangle grows by three quarters of the node on each side: 3 * 25 = 75 across and 3 * 10 =
// 30 down, giving -75..175 by -30..70. Region 0 is the middle and 1 to 8 run clockwise from the
// top. Right and bottom limits are exclusive, so x = 174 is still region 3 and x = 175 is -1.
TEST(NodeRepresentation, ItemPortRegionsTileTheGrownRectangle) {
  fakes::Node n(CRect(0, 0, 100, 40));  // w4 = 25, h4 = 10
  struct Case {
    CPoint p;
    short region;
  } cases[] = {
      {{50, 20}, 0},   {{50, -29}, 1},  {{99, -30}, 2}, {{174, 20}, 3},  {{99, 59}, 4}, {{50, 35}, 5},
      {{-75, 59}, 6},  {{-75, 20}, 7},  {{24, 9}, 8},   {{175, 20}, -1}, {{50, 70}, -1}, {{-76, 0}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(n.GetNearestItemPort(c.p), c.region) << c.p.x << "," << c.p.y;
  // Narrower than 4 units: the side regions have no width.
  fakes::Node thin(CRect(0, 0, 3, 40));
  // 3 / 4 is 0 in integers while the height still gives 10, so the area grows only up and down:
  // (1, -5) is found, but (4, 20), just beside the node, is not.
  EXPECT_EQ(thin.GetNearestItemPort(CPoint(1, 20)), 0);
  EXPECT_EQ(thin.GetNearestItemPort(CPoint(1, -5)), 1);
  EXPECT_EQ(thin.GetNearestItemPort(CPoint(1, 45)), 5);
  EXPECT_EQ(thin.GetNearestItemPort(CPoint(4, 20)), -1);
}

TEST(NodeRepresentation, HitTestLeavesRightAndBottomEdgesOutAndInertOrDeletedNodesUnhit) {
  fakes::Node n(CRect(0, 0, 100, 50));
  EXPECT_NE(n.IsClicked(CPoint(0, 0), 10, nullptr, nullptr), 0u);
  EXPECT_EQ(n.IsClicked(CPoint(100, 10), 10, nullptr, nullptr), 0u);
  EXPECT_EQ(n.IsClicked(CPoint(10, 50), 10, nullptr, nullptr), 0u);
  for (BaseState s : {bsInert, bsDeleted}) {
    n.SetBaseState(s);
    EXPECT_EQ(n.IsClicked(CPoint(10, 10), 10, nullptr, nullptr), 0u) << s;
  }
  CPoint port(7, 7);
  // The qualified call goes past the override in the fake to the base class, which must answer 0
  // and leave the caller's point as it was.
  EXPECT_EQ(n.YNodeRepresentation::GetNearestPort(CPoint(0, 0), port, 0, 0, -1, 0), 0);
  EXPECT_EQ(port, CPoint(7, 7));
  EXPECT_EQ(n.GetOrderNum(), -1);
}

TEST(Representation, InterfacesAreCachedOnceAndHoldThreeReferences) {
  // On the heap because the reference count is part of the test. It starts at 1, and the first
  // request for an interface raises it by three at once to 4; a repeated request returns the same
  // pointer and adds nothing.
  auto* n = new fakes::Node(CRect(0, 0, 10, 10));
  EXPECT_EQ(n->m_dwRef, 1);
  ISelectObject* so = n->GetSafeSelectObject();
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(n->m_dwRef, 4);
  EXPECT_EQ(n->GetSafeSelectObject(), so);
  EXPECT_EQ(n->m_dwRef, 4);
  EXPECT_EQ(so->GetClassID(), 0);
  B_DbObject out;
  EXPECT_EQ(n->GetSafeSelectDbObject()->GetDbObject(out), 1);
  IRepresentationSelect* rs = n->GetSafeRepresentationSelect();
  EXPECT_EQ(rs->GetRepresentation(), n);
  // 0 means success here. The state set through the interface must show in the representation
  // itself, since the interface holds no state of its own that the next check could read.
  EXPECT_EQ(rs->SetBaseState(bsSelected), 0);
  EXPECT_EQ(n->GetBaseState(), bsSelected);
  short kind = -1;
  rs->GetGraphElem(kind);
  EXPECT_EQ(kind, 0);
  n->Move(CSize(10, -5));
  EXPECT_EQ(n->GetBoundingRect(), CRect(10, -5, 20, 5));
  EXPECT_EQ(n->GetUpdateRect(), CRect(10, -5, 20, 5));
  delete n;  // gives its three references back; the sanitizer build sees a leak or double free otherwise
}

// The results are 2 for a bend, 3 for a segment, 4 for the start point and 5 for the end point.
// (104, 6) is 4 and 6 units from the bend (100, 0), within 7, and so counts as the bend although
// segments are near; (108, 0) is 8 units away and falls through to the segment. End points count
// on the own route only while the edge is selected.
TEST(EdgeRepresentation, PolylineHitTestClassifiesPointsAndSegments) {
  fakes::Edge e({{0, 0}, {100, 0}, {100, 100}});
  struct Case {
    CPoint p;
    int tolerance;
    BaseState state;
    UINT own;   // IsClicked2 on the own route
    UINT list;  // the list form, which ignores the selection
  } cases[] = {
      {{104, 6}, 5, bsNormal, 2, 2},      // within the bend's square of half side 7 and near both segments
      {{108, 0}, 5, bsNormal, 3, 3},      // outside the square: a segment
      {{1, 1}, 5, bsNormal, 0, 4},        // the start point of an unselected edge
      {{1, 1}, 5, bsSelected, 4, 4},      {{100, 99}, 5, bsSelected, 5, 5},
      {{50, 9}, 5, bsNormal, 3, 3},       {{50, -10}, 5, bsNormal, 3, 3},
      {{50, 10}, 5, bsNormal, 0, 0},  // right and bottom edges of the grown box lie outside
      {{50, 30}, 5, bsNormal, 0, 0},
  };
  for (const Case& c : cases) {
    e.SetBaseState(c.state);
    EXPECT_EQ(e.IsClicked2(c.p, c.tolerance), c.own) << c.p.x << "," << c.p.y;
    EXPECT_EQ(e.IsClicked(c.p, c.tolerance, e.GetEdgePointList()), c.list) << c.p.x << "," << c.p.y;
    // The list form also stores its result as the mode, so this check has to follow it directly.
    EXPECT_EQ(e.GetMode(), c.list);
  }
  e.SetBaseState(bsNormal);
  EXPECT_EQ(e.IsClicked(CPoint(50, 0), 10, nullptr, nullptr), 3u);
  for (BaseState s : {bsInert, bsDeleted}) {
    e.SetBaseState(s);
    EXPECT_EQ(e.IsClicked(CPoint(50, 0), 10, nullptr, nullptr), 0u) << s;
  }
  // A route of one point has neither a segment nor a bend, so even a click exactly on it gives 0.
  fakes::Edge single(std::list<CPoint>{{5, 5}});
  EXPECT_EQ(single.IsClicked2(CPoint(5, 5), 10), 0u);
}

// The line passes x = 50 at y = 25. The limit of 10 holds although the tolerance passed is 0, and
// meeting it in one direction is enough: (50, 35) is 20 units beside the line but only 10 below
// it.
TEST(EdgeRepresentation, DiagonalSegmentsAcceptTenUnitsVerticallyOrHorizontally) {
  fakes::Edge e({{0, 0}, {100, 50}}, 0);
  e.SetBaseState(bsSelected);
  EXPECT_EQ(e.IsClicked2(CPoint(50, 35), 0), 3u);  // 10 below the line
  EXPECT_EQ(e.IsClicked2(CPoint(50, 36), 0), 0u);  // 11 below, 22 beside
  EXPECT_EQ(e.IsClicked2(CPoint(50, 15), 0), 3u);  // 10 above
  EXPECT_EQ(e.IsClicked2(CPoint(50, 14), 0), 0u);
}

// The first argument is both input and result, hence the reset before each call. Mode 2 snaps to a
// bend. Mode 3 projects on the nearest segment: (90, 20) is 10 from the vertical one and 20 from
// the first horizontal one, so it becomes (100, 20).
TEST(EdgeRepresentation, NearestPointSnapsToBendsOrProjectsOnSegments) {
  fakes::Edge e({{0, 0}, {100, 0}, {100, 100}, {200, 100}});
  CPoint p(90, 20);
  e.GetNearestPoint(p, 2);
  EXPECT_EQ(p, CPoint(100, 0));
  p = CPoint(90, 20);
  e.GetNearestPoint(p, 3);
  EXPECT_EQ(p, CPoint(100, 20));
  p = CPoint(150, 95);
  e.GetNearestPoint(p, 3);
  EXPECT_EQ(p, CPoint(150, 100));
  // A diagonal segment ends the projection with the point unchanged.
  fakes::Edge d({{0, 0}, {100, 0}, {150, 50}, {150, 100}});
  p = CPoint(50, 3);
  d.GetNearestPoint(p, 3);
  EXPECT_EQ(p, CPoint(50, 3));
  // Without the orthogonal flag mode 3 does not project at all, even though both segments here are
  // axis-parallel.
  fakes::Edge freeEdge({{0, 0}, {100, 0}, {100, 100}}, 0);
  p = CPoint(50, 3);
  freeEdge.GetNearestPoint(p, 3);
  EXPECT_EQ(p, CPoint(50, 3));
}

// In the second row (10, 0) occurs twice, so the trip over (10, 10) is cut out; that leaves (10,
// 0) between (0, 0) and (30, 0) on one line, and it goes too. Three equal points shrink to two, so
// a route keeps both its ends.
TEST(OptimizePoints, RemovesLoopsThenCollinearMiddlePoints) {
  struct Case {
    Points in, out;
  } cases[] = {
      {{{0, 0}, {10, 0}, {20, 0}, {20, 10}}, {{0, 0}, {20, 0}, {20, 10}}},
      {{{0, 0}, {10, 0}, {10, 10}, {10, 0}, {30, 0}}, {{0, 0}, {30, 0}}},
      {{{0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
      {{{0, 0}, {10, 10}}, {{0, 0}, {10, 10}}},
      {{{0, 0}, {10, 10}, {20, 0}, {0, 0}}, {{0, 0}, {10, 10}, {20, 0}, {0, 0}}},  // a return to the end stays
      {{{0, 0}, {5, 0}, {5, 5}, {5, 10}, {9, 10}}, {{0, 0}, {5, 0}, {5, 10}, {9, 10}}},
  };
  for (Case& c : cases) {
    Points l = c.in;
    YEdgeRepresentation::OptimizePoints(l);
    EXPECT_EQ(Str(l), Str(c.out)) << Str(c.in);
  }
}

TEST(EdgeRepresentation, OrthogonalBendMovesKeepSegmentsAxisParallel) {
  fakes::Edge e({{0, 0}, {100, 0}, {100, 100}});
  Points l = e.GetEdgePointList();
  e.CalcEdgeWithOneMovedBend(CPoint(150, 0), CPoint(100, 0), l);
  EXPECT_EQ(Str(l), "(0,0)(100,0)(100,100)");
  // MoveEdgepoint works on the bend chosen here, so the iterator has to come from the edge's own
  // list and not from a copy such as l. Unlike the call above, it moves the bend even in this
  // route of three points.
  e.SetEditPosition(e.EditablePoints(), std::next(e.EditablePoints().begin()));
  CPoint to(150, 0);
  e.MoveEdgepoint(to);
  EXPECT_EQ(Str(e.GetEdgePointList()), "(0,0)(150,0)(100,0)(100,100)");

  struct Case {
    Points route;
    CPoint from, to;
    std::string free, orthogonal;
  } cases[] = {
      // an inner bend moved diagonally
      {{{0, 0}, {100, 0}, {100, 100}, {200, 100}}, {100, 100}, {130, 120},
       "(0,0)(100,0)(130,120)(200,100)", "(0,0)(100,0)(100,120)(130,120)(130,100)(200,100)"},
      // a corner dragged outward shifts its two segments instead of growing a hook
      {{{0, 0}, {0, 50}, {100, 50}, {100, 100}, {200, 100}}, {100, 50}, {120, 30},
       "(0,0)(0,50)(120,30)(100,100)(200,100)", "(0,0)(0,30)(120,30)(120,100)(200,100)"},
      {{}, {0, 0}, {5, 5}, "", ""},
  };
  // The target comes before the bend's old position in the call, and the bend is found by its
  // coordinates. Moving (100, 100) to (130, 120) adds (100, 120) and (130, 100), which tie the new
  // place to the old column and row. For the corner (100, 50) the neighbours move instead: (0, 50)
  // to (0, 30) and (100, 100) to (120, 100), with no point added.
  for (Case& c : cases) {
    for (int orthogonal : {0, 1}) {
      fakes::Edge edge(c.route, orthogonal);
      Points copy = c.route;
      edge.CalcEdgeWithOneMovedBend(c.to, c.from, copy);
      EXPECT_EQ(Str(copy), orthogonal ? c.orthogonal : c.free) << Str(c.route) << " orthogonal " << orthogonal;
    }
  }
  // The same corner and the same drag as in the table, but here (100, 100) is the end of the route
  // and no longer a bend that may be shifted, and the answer is 0.
  fakes::Edge four({{0, 0}, {0, 50}, {100, 50}, {100, 100}});
  four.SetEditPosition(four.EditablePoints(), std::next(four.EditablePoints().begin(), 2));
  CPoint far(120, 30);
  EXPECT_EQ(four.AvoidedGallow(far), 0);
}

// The grab point picks the segment and p is where it is dragged to. A free edge just gets p as a
// new bend. An orthogonal one leaves the line at the grab point and returns at p: grabbed at x =
// 40 and dragged to (60, 30), it goes out at (40, 0) and comes back at (60, 0). Equal x values
// would give a detour without width, so nothing is added.
TEST(EdgeRepresentation, NewBendsAndDetoursGoIntoTheGrabbedSegment) {
  struct Case {
    Points route;
    CPoint p, grab;
    int orthogonal;
    std::string result;
  } cases[] = {
      {{{0, 0}, {100, 0}}, {50, 30}, {50, 2}, 0, "(0,0)(50,30)(100,0)"},
      {{{0, 0}, {100, 0}}, {60, 30}, {40, 2}, 1, "(0,0)(40,0)(40,30)(60,30)(60,0)(100,0)"},
      {{{0, 0}, {0, 100}}, {30, 40}, {2, 20}, 1, "(0,0)(0,20)(30,20)(30,40)(0,40)(0,100)"},
      // dragged against the direction of travel: the detour runs the other way round
      {{{0, 0}, {100, 0}}, {40, 30}, {60, 2}, 1, "(0,0)(40,0)(40,30)(60,30)(60,0)(100,0)"},
      {{{0, 0}, {100, 0}}, {50, 30}, {50, 2}, 1, "(0,0)(100,0)"},  // on one line: nothing
      {{{0, 0}, {100, 0}}, {50, 30}, {50, 40}, 1, "(0,0)(100,0)"},  // grab misses every segment
  };
  for (Case& c : cases) {
    fakes::Edge e(c.route, c.orthogonal);
    Points l = c.route;
    e.CalcEdgeWithNewPoints(c.p, c.grab, l);
    EXPECT_EQ(Str(l), c.result) << Str(c.route) << " p " << c.p.x << "," << c.p.y;
  }
  fakes::Edge own({{0, 0}, {100, 0}}, 0);
  // For a new bend the edit position is the start of the grabbed segment, and the point goes in
  // after it.
  own.SetEditPosition(own.EditablePoints(), own.EditablePoints().begin());
  CPoint p(50, 30), grab(50, 2);
  own.NewEdgepoint(p, grab);
  EXPECT_EQ(Str(own.GetEdgePointList()), "(0,0)(50,30)(100,0)");
  Points rubber;
  // The same edit position, (50, 30), is read in two ways. In mode 2 it is the bend being dragged,
  // so its neighbours (0, 0) and (100, 0) frame the new point; in mode 3 it is the start of the
  // segment and is kept itself. The second call replaces the contents of rubber.
  own.SetMode(2);
  own.SetEditPosition(own.EditablePoints(), std::next(own.EditablePoints().begin()));
  own.GetNewPoints(CPoint(60, 40), rubber);
  EXPECT_EQ(Str(rubber), "(0,0)(60,40)(100,0)");
  own.SetMode(3);
  own.GetNewPoints(CPoint(60, 40), rubber);
  EXPECT_EQ(Str(rubber), "(50,30)(60,40)(100,0)");
}

// The bend at the edit position stays while the other one and whatever lies between go. Joining
// (50, 0) with (100, 50) leaves (50, 0) facing (100, 100), and the corner (50, 100) is put in to
// keep the route orthogonal. At either end the kept bend becomes the new end of the route.
TEST(EdgeRepresentation, JoiningBendsAtTheEndsOfTheRouteReadsNothingOutside) {
  // The last bend joined with the end point, and the first bend with the start point.
  struct Case {
    Points route;
    int edit, other;  // positions in the route
    std::string result;
  } cases[] = {
      {{{0, 0}, {50, 0}, {50, 50}, {100, 50}}, 2, 3, "(0,0)(50,0)(50,50)"},
      {{{0, 0}, {50, 0}, {50, 50}, {100, 50}}, 1, 0, "(50,0)(50,50)(100,50)"},
      // in the middle the corner keeps the route orthogonal
      {{{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}}, 1, 3, "(0,0)(50,0)(50,100)(100,100)"},
      {{{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}}, 3, 1, "(0,0)(100,0)(100,50)(100,100)"},
  };
  for (Case& c : cases) {
    fakes::Edge e(c.route, 1);
    // Taken by reference: both iterators must point into the edge's own list, which
    // UnionEdgepoints changes.
    auto& own = e.EditablePoints();
    e.SetEditPosition(own, std::next(own.begin(), c.edit));
    auto other = std::next(own.begin(), c.other);
    e.UnionEdgepoints(other);
    EXPECT_EQ(Str(e.GetEdgePointList()), c.result) << Str(c.route) << " " << c.edit << "/" << c.other;
  }
  // A free edge needs no corner, so the other bend simply disappears.
  fakes::Edge freeEdge({{0, 0}, {50, 0}, {50, 50}, {100, 50}}, 0);
  auto& own = freeEdge.EditablePoints();
  freeEdge.SetEditPosition(own, std::next(own.begin()));
  auto other = std::next(own.begin(), 2);
  freeEdge.UnionEdgepoints(other);
  EXPECT_EQ(Str(freeEdge.GetEdgePointList()), "(0,0)(50,0)(100,50)");
}

// Bends are given by their coordinates, and on a free edge the first one stays, so swapping the
// two changes the result. A start point or coordinates that are not in the route leave the list
// alone.
TEST(EdgeRepresentation, UnionOfTwoBendsOnACopy) {
  const Points route{{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}};
  struct Case {
    int orthogonal;
    CPoint a, b;
    std::string result;
  } cases[] = {
      {0, {50, 0}, {100, 50}, "(0,0)(50,0)(100,100)"},
      {0, {100, 50}, {50, 0}, "(0,0)(100,50)(100,100)"},
      {1, {50, 0}, {100, 50}, "(0,0)(100,0)(100,100)"},
      {1, {0, 0}, {100, 50}, "(0,0)(50,0)(50,50)(100,50)(100,100)"},  // the start point: nothing
      {1, {300, 300}, {400, 400}, "(0,0)(50,0)(50,50)(100,50)(100,100)"},
  };
  for (const Case& c : cases) {
    fakes::Edge e(route, c.orthogonal);
    Points l = route;
    e.CalcEdgeWithUnionBends(c.a, c.b, l);
    EXPECT_EQ(Str(l), c.result) << c.orthogonal << " " << c.a.x << "," << c.a.y;
  }
}

// The bounds are the extremes of the points with 10 added on each side: 0..100 becomes -10..110.
// They have to be renewed with each new route, or hit tests and repaints would work with the old
// area.
TEST(EdgeRepresentation, RouteStorageKeepsTheBoundsTenUnitsOut) {
  fakes::Edge e({{0, 0}, {100, 0}, {100, 50}});
  EXPECT_EQ(e.GetBoundingRect(), CRect(-10, -10, 110, 60));
  // Keeps the present route so that RestorePointList can bring it back after SetEdgePointList has
  // replaced it.
  e.StorePointList();
  Points other{{5, 5}, {6, 6}};
  e.SetEdgePointList(other);
  EXPECT_EQ(e.GetBoundingRect(), CRect(-5, -5, 16, 16));
  e.RestorePointList();
  EXPECT_EQ(Str(e.GetEdgePointList()), "(0,0)(100,0)(100,50)");
  e.Move(CSize(10, 10));
  EXPECT_EQ(Str(e.GetEdgePointList()), "(10,10)(110,10)(110,60)");
  EXPECT_EQ(e.GetBoundingRect(), CRect(0, 0, 120, 70));
  std::list<bPosition_t> stored{{1, 2}, {3, 4}};
  e.SetEdgeListAndUpdateBoundingRect(stored);
  EXPECT_EQ(e.GetBoundingRect(), CRect(-9, -8, 13, 14));
  EXPECT_EQ(e.GetUpdateRect(), e.GetBoundingRect());
}

}  // namespace

namespace {

// Asks with a rectangle of no size, which still finds the members that cover the point; the result
// comes in list order.
std::vector<YHasPlacingRep*> At(YRepList& list, CPoint p) { return list.Query(CRect(p.x, p.y, p.x, p.y)); }

TEST(RepList, TheIndexFollowsInsertionsMovesResizesAndRemovals) {
  // Declared before the nodes, so it is destroyed after them and still exists when they leave it.
  YRepList list;
  fakes::Node a(CRect(0, 0, 100, 100)), b(CRect(50, 50, 150, 150)), c(CRect(5000, 5000, 5100, 5100));
  list.push_back(&a);
  list.push_back(&b);
  list.push_front(&c);
  EXPECT_EQ(At(list, CPoint(75, 75)), (std::vector<YHasPlacingRep*>{&a, &b})) << "in drawing order";
  // b is already a member, so this changes its position and does not add it a second time.
  list.insert(list.find(&a), &b);  // b moves behind a
  EXPECT_EQ(At(list, CPoint(75, 75)), (std::vector<YHasPlacingRep*>{&b, &a}));
  EXPECT_EQ(std::vector<YHasPlacingRep*>(list.begin(), list.end()), (std::vector<YHasPlacingRep*>{&c, &b, &a}));
  a.Move(CSize(20000, 0));
  EXPECT_EQ(At(list, CPoint(20050, 50)), (std::vector<YHasPlacingRep*>{&a}));
  EXPECT_EQ(At(list, CPoint(75, 75)), (std::vector<YHasPlacingRep*>{&b}));
  // c now covers the point as well and comes before b, because the order follows the list and not
  // the time of the last change.
  c.SetBoundingRect(CRect(-300, -300, 30000, 30000));
  EXPECT_EQ(At(list, CPoint(75, 75)), (std::vector<YHasPlacingRep*>{&c, &b}));
  list.remove(&b);
  EXPECT_EQ(At(list, CPoint(75, 75)), (std::vector<YHasPlacingRep*>{&c}));
  {
    fakes::Node gone(CRect(60, 60, 90, 90));
    list.push_back(&gone);
    EXPECT_EQ(At(list, CPoint(75, 75)).size(), 2u);
  }
  EXPECT_EQ(At(list, CPoint(75, 75)), (std::vector<YHasPlacingRep*>{&c})) << "a destroyed member leaves the list";
  EXPECT_EQ(list.size(), 2u);
  list.clear();
  EXPECT_TRUE(At(list, CPoint(20050, 50)).empty());
}

// Entries are written at the next query: whatever happened to a member
// since the last one (moved several times, destroyed, taken into another
// list) must show, and nothing of a destroyed member may be touched.
TEST(RepList, ChangesBetweenQueriesShowAtTheNextQuery) {
  YRepList list, other;
  fakes::Node a(CRect(0, 0, 100, 100)), b(CRect(200, 0, 300, 100));
  list.push_back(&a);
  list.push_back(&b);
  a.Move(CSize(1000, 0));
  a.Move(CSize(1000, 0));
  {
    fakes::Node gone(CRect(2050, 50, 2060, 60));
    list.push_back(&gone);
    gone.Move(CSize(1, 1));
  }
  // A member belongs to one list at a time: adding b here takes it out of the first list, and its
  // later move may show only in the second.
  other.push_back(&b);
  b.Move(CSize(0, 500));
  EXPECT_EQ(At(list, CPoint(2050, 50)), (std::vector<YHasPlacingRep*>{&a})) << "moved twice, the other destroyed";
  EXPECT_TRUE(At(list, CPoint(50, 50)).empty()) << "the old place is empty";
  EXPECT_TRUE(At(list, CPoint(250, 550)).empty()) << "b went to the other list";
  EXPECT_EQ(At(other, CPoint(250, 550)), (std::vector<YHasPlacingRep*>{&b}));
  list.clear();
  a.Move(CSize(1, 1));
  EXPECT_TRUE(At(list, CPoint(2051, 51)).empty()) << "a member no more after clear";
}

}  // namespace

namespace {

// The centre is rounded down: (100 + 301) / 2 = 200 and (100 + 161) / 2 = 130, so the middle
// marker is 180..220 by 110..150. The others touch the node from outside. Codes 1 to 9 run row by
// row with 5 in the middle, unlike the regions of GetNearestItemPort, which run clockwise around
// 0.
TEST(NodeRepresentation, ItemPortMarkersAreFortyUnitSquaresAroundTheNode) {
  fakes::Node n(CRect(100, 100, 301, 161));  // centre (200, 130)
  HDC rec = kest::CreateRecordingDC();
  CDC dc;
  dc.Attach(rec);
  kest::StartCallLog(rec);
  for (short code = 0; code <= 10; ++code) n.DrawItemPort(&dc, code);
  std::vector<std::string> log = kest::GetCallLog(rec);
  // The CDC would delete an attached context in its destructor, so it has to let go before
  // DeleteDC is called here.
  dc.Detach();
  ::DeleteDC(rec);
  const std::vector<std::string> expected = {
      "InvertRect 60 60 100 100",  "InvertRect 180 60 220 100",  "InvertRect 301 60 341 100",
      "InvertRect 60 110 100 150", "InvertRect 180 110 220 150", "InvertRect 301 110 341 150",
      "InvertRect 60 161 100 201", "InvertRect 180 161 220 201", "InvertRect 301 161 341 201",
  };
  EXPECT_EQ(log, expected) << "codes 0 and 10 draw nothing";
}

}  // namespace
