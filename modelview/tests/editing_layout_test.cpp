// Layout of the selection: alignment and distribution, grid snapping, scaling
// and routing a new connection, checked in the model and in the second view.
#include <SnapPointToGrid.h>
#include <YRasteredTracker.h>

#include "EditFixture.h"

namespace edittest {
namespace {

// The tracker resized from one client rectangle to another, under lock 1 as the gesture holds it.
void Scale(EditView& v, CRect before, CRect after) {
  // The tracker already holds the new rectangle when ScaleObjects receives the old one, and the
  // scale comes from the two together. ASSERT_TRUE leaves only this helper, so after a failed lock
  // nothing is scaled and the calling test runs on to its own checks.
  v.tracker = after;
  ASSERT_TRUE(v.InitLock(kDocLockChange));
  v.ScaleObjects(before);
  v.ResetLock(kDocLockChange);
}

// An object the view does not show gives (-1, -1), which no test here expects, so a missing
// representation fails the comparison instead of crashing.
CPoint ShownAt(EditView& v, B_ObjOcc const& occ) {
  YModelObjRep* rep = v.ObjOf(occ);
  return rep ? rep->GetPosition() : CPoint(-1, -1);
}

TEST_F(EditTest, AlignmentMovesEveryObjectToTheReference) {
  // Objects made without a size are 400 x 200. The reference is the outermost edge of the
  // selection: C reaches 700 + 400 = 1100 on the right and 900 + 200 = 1100 at the bottom, so B,
  // 41 x 250, goes to x 1100 - 41 = 1059 or y 1100 - 250 = 850. In the last row half of 41 counts
  // as 21, hence 600 - 21 = 579.
  struct Row {
    int mode;
    std::vector<CPoint> expect;
  } rows[] = {
      {1, {{100, 0}, {100, 300}, {100, 900}}},  // left edges
      {2, {{100, 0}, {250, 0}, {700, 0}}},      // top edges
      {3, {{700, 0}, {1059, 300}, {700, 900}}},  // right edges at 1100
      {4, {{100, 900}, {250, 850}, {700, 900}}},  // bottom edges at 1100
      // Horizontal centres: x from 100 to 1100, ref 600; the 41-wide one at 600 - R(20.5).
      {6, {{400, 0}, {579, 300}, {400, 900}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    // Every row makes three new objects, so it starts from the same positions whatever the row
    // before did. The earlier ones stay in the model but are not selected.
    B_ObjOcc a = NewObject("A", {100, 0}), b = NewObject("B", {250, 300}, {41, 250}), c = NewObject("C", {700, 900});
    Build();
    v1.Select({v1.ObjOf(a), v1.ObjOf(b), v1.ObjOf(c)});
    EXPECT_EQ(1, v1.AdjustSelNodes(r.mode));
    EXPECT_EQ(r.expect, (std::vector<CPoint>{Pos(a), Pos(b), Pos(c)}));
    EXPECT_EQ(r.expect, (std::vector<CPoint>{ShownAt(v2, a), ShownAt(v2, b), ShownAt(v2, c)}))
        << "the other view shows the aligned objects";
    v1.ClearSelectedReps();
  }
}

TEST_F(EditTest, DistributionSpreadsWithEqualGapsAndKeepsTheLast) {
  B_ObjOcc a = NewObject("A", {0, 0}, {50, 50}), far = NewObject("Far", {300, 0}, {50, 50});
  B_ObjOcc mid = NewObject("Mid", {100, 0}, {50, 50});
  Build();
  // Selected out of their order from left to right, so the spreading has to go by position. The
  // span from 0 to 350 less three widths of 50 leaves 200, or two gaps of 100, which puts Mid at
  // 50 + 100 = 150.
  v1.Select({v1.ObjOf(a), v1.ObjOf(far), v1.ObjOf(mid)});
  EXPECT_EQ(1, v1.AdjustSelNodes(7));
  EXPECT_EQ(CPoint(0, 0), Pos(a));
  EXPECT_EQ(CPoint(150, 0), Pos(mid));
  EXPECT_EQ(CPoint(300, 0), Pos(far));
  EXPECT_EQ(2, doc->callCount[kSlotSetObjOccPosition]) << "the last one is not written";
}

TEST_F(EditTest, AligningOneItemKeepsItWhereItIs) {
  B_ObjOcc a = NewObject("A", {30, 70});
  Build();
  v1.Select({v1.ObjOf(a)});
  // A single item is its own reference in each of the six modes, so the same object can go through
  // them all without being put back.
  for (int mode = 1; mode <= 6; ++mode) {
    EXPECT_EQ(1, v1.AdjustSelNodes(mode));
    EXPECT_EQ(CPoint(30, 70), Pos(a)) << "mode " << mode;
  }
}

TEST_F(EditTest, DistributingOneItemMovesNothing) {
  B_ObjOcc a = NewObject("A", {30, 70});
  Build();
  v1.Select({v1.ObjOf(a)});
  for (int mode : {7, 8}) {
    EXPECT_EQ(1, v1.AdjustSelNodes(mode));
    EXPECT_EQ(CPoint(30, 70), Pos(a));
  }
  // The lone item is also the last one, which distribution does not write, so the model gets no
  // position call at all, though the result is still 1.
  EXPECT_EQ(0, doc->callCount[kSlotSetObjOccPosition]);
}

TEST_F(EditTest, AlignedConnectionsFollowInBothViews) {
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 200}), c = NewObject("C", {2000, 400});
  B_CxnOcc ab = NewCxn(a, b, {{400, 100}, {700, 100}, {700, 300}, {1000, 300}});
  B_CxnOcc bc = NewCxn(b, c, {{1400, 300}, {2000, 500}});
  Build();
  // C is left out of the selection, yet the connection from B to C must follow too, because B
  // moves up from 200 to 0. Each route is compared in the model and in both views.
  v1.Select({v1.ObjOf(a), v1.ObjOf(b)});
  EXPECT_EQ(1, v1.AdjustSelNodes(2));
  EXPECT_EQ(0, Pos(b).y);
  for (B_CxnOcc* cxn : {&ab, &bc}) {
    EXPECT_EQ(Points(*cxn), Points(v1.CxnOf(*cxn)));
    EXPECT_EQ(Points(*cxn), Points(v2.CxnOf(*cxn))) << "the other view shows the stored route";
  }
}

TEST_F(EditTest, RefusedAlignmentStillTellsWhatWasWritten) {
  B_ObjOcc a = NewObject("A", {0, 500}), b = NewObject("B", {1000, 300}), c = NewObject("C", {2000, 100});
  Build();
  // C gives the reference top of 100. A is written from 500 to 100, then the write for B is
  // refused. Alignment does not take A back, so the other view has to learn of a half-finished
  // change.
  doc->refuseNth = {{kSlotSetObjOccPosition, 2}};
  v1.Select({v1.ObjOf(a), v1.ObjOf(b), v1.ObjOf(c)});
  EXPECT_EQ(0, v1.AdjustSelNodes(2));
  EXPECT_EQ(100, Pos(a).y);
  EXPECT_EQ(300, Pos(b).y);
  EXPECT_EQ(100, ShownAt(v2, a).y) << "the first object was moved and announced";
  EXPECT_EQ(300, ShownAt(v2, b).y);
}

TEST(SnapPointToGridTest, RoundsHalvesUpAndDrawsNegativesTowardZero) {
  // The expected values fit adding half the grid, rounded up, and then cutting to a multiple
  // toward zero. With 40, 59 + 20 = 79 gives 40 and -99 + 20 = -79 gives -40; with 41, 20 + 21 =
  // 41 gives 41. The same sum would turn 13 into 14 on a grid of 1, so that grid has a row of its
  // own, as has 0, which leaves the point alone.
  struct Row {
    int grid;
    CPoint in, out;
  } rows[] = {
      {40, {0, 0}, {0, 0}},      {40, {19, 19}, {0, 0}},     {40, {20, 20}, {40, 40}},
      {40, {59, 60}, {40, 80}},  {40, {-50, -60}, {0, -40}}, {40, {-100, -99}, {-80, -40}},
      {41, {19, 20}, {0, 41}},   {0, {13, -7}, {13, -7}},
      {1, {13, -7}, {13, -7}},  // a grid of 1 holds every point already
  };
  for (const Row& r : rows) {
    CPoint out;
    SnapPointToGrid(r.in, out, r.grid);
    EXPECT_EQ(r.out, out) << "grid " << r.grid << " at " << r.in.x << "," << r.in.y;
  }
}

TEST_F(EditTest, GridSnappingCentresObjectsAndLeavesThoseOnTheGrid) {
  // The centre is snapped, not the corner. Off has its centre at (135, 155), which goes to (120,
  // 160) on the grid of 40; less half its size of 80 x 50, the corner lands on (80, 135).
  B_ObjOcc off = NewObject("Off", {95, 130}, {80, 50}), on = NewObject("On", {80, 1015}, {80, 50});
  Build();
  v1.Select({v1.ObjOf(off), v1.ObjOf(on)});
  EXPECT_EQ(1, v1.SetInGrid());
  EXPECT_EQ(CPoint(80, 135), Pos(off));
  EXPECT_EQ(CPoint(80, 1015), Pos(on)) << "its centre (120, 1040) is on the grid already";
  EXPECT_EQ(CPoint(80, 135), ShownAt(v2, off));
}

TEST_F(EditTest, GridOfOneMovesNothing) {
  // The odd size puts the centre of A between two whole units, where rounding to and from the
  // centre could shift it by one.
  B_ObjOcc a = NewObject("A", {95, 131}, {81, 51}), b = NewObject("B", {1000, 0}, {80, 50});
  B_CxnOcc ab = NewCxn(a, b, {{176, 150}, {600, 150}, {600, 20}, {1000, 20}});
  Build();
  v1.SetGrid(1);
  v1.Select({v1.ObjOf(a), v1.ObjOf(b), v1.CxnOf(ab)});
  EXPECT_EQ(1, v1.SetInGrid());
  EXPECT_EQ(CPoint(95, 131), Pos(a));
  EXPECT_EQ(CPoint(1000, 0), Pos(b));
  EXPECT_EQ((std::vector<CPoint>{{176, 150}, {600, 150}, {600, 20}, {1000, 20}}), Points(ab));
}

TEST_F(EditTest, RefusedGridSnappingTellsTheOthersWhatMoved) {
  B_ObjOcc a = NewObject("A", {95, 130}), b = NewObject("B", {1095, 130}), c = NewObject("C", {2095, 130});
  Build();
  doc->refuseNth = {{kSlotSetObjOccPosition, 3}};
  v1.Select({v1.ObjOf(a), v1.ObjOf(b), v1.ObjOf(c)});
  EXPECT_EQ(0, v1.SetInGrid());
  EXPECT_EQ(Pos(a), ShownAt(v2, a));
  EXPECT_EQ(Pos(b), ShownAt(v2, b));
  // Without this check the two comparisons above would also hold if nothing had moved at all.
  EXPECT_NE(CPoint(95, 130), ShownAt(v2, a)) << "the second view shows the first two moved";
  EXPECT_EQ(CPoint(2095, 130), Pos(c));
}

TEST_F(EditTest, ScalingDoublesWidthsAndDistancesFromTheLeftEdge) {
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 0});
  Build();
  v1.Select({v1.ObjOf(a), v1.ObjOf(b)});
  // The width goes from 140 to 280 and the height stays 20, so x doubles and y keeps its scale.
  // Distances count from the tracker's left edge, client x 0, which is turned into model units to
  // work out where B must be.
  Scale(v1, CRect(0, 0, 140, 20), CRect(0, 0, 280, 20));
  CPoint o(0, 0);
  v1.TransformToModelKoords(o);
  EXPECT_EQ(800, a.Size().x);
  EXPECT_EQ(200, a.Size().y);
  EXPECT_EQ(o.x + 2 * (1000 - o.x), Pos(b).x);
  EXPECT_EQ(0, Pos(b).y);
  EXPECT_EQ(Pos(b), ShownAt(v2, b));
  EXPECT_EQ(0, doc->Depth());
}

TEST_F(EditTest, ScaledConnectionsFollowTheirObjects) {
  // Out stays unselected, so one connection has both ends on scaled objects and the other only its
  // start.
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 0}), out = NewObject("Out", {0, 2000});
  B_CxnOcc inner = NewCxn(a, b, {{400, 100}, {700, 100}, {700, 150}, {1000, 150}});
  B_CxnOcc toOut = NewCxn(a, out, {{200, 200}, {200, 2000}});
  Build();
  v1.Select({v1.ObjOf(a), v1.ObjOf(b)});
  Scale(v1, CRect(0, 0, 140, 20), CRect(0, 0, 280, 20));
  for (B_CxnOcc* cxn : {&inner, &toOut}) {
    EXPECT_EQ(Points(*cxn), Points(v1.CxnOf(*cxn)));
    EXPECT_EQ(Points(*cxn), Points(v2.CxnOf(*cxn))) << "the other view shows the stored route";
  }
  CPoint port;
  // A point that is its own nearest port lies on a port, which is how the end is tested without
  // knowing the port's place.
  ASSERT_TRUE(v1.ObjOf(b)->GetNearestPort(Points(inner).back(), port, 0, 0, -1, 0));
  EXPECT_EQ(port, Points(inner).back()) << "the inner connection ends on a port of the scaled target";
  EXPECT_NE(CPoint(400, 100), Points(inner).front());
  EXPECT_EQ(CPoint(200, 2000), Points(toOut).back()) << "the end at the unselected object stays";
  EXPECT_NE(CPoint(200, 200), Points(toOut).front());
}

TEST_F(EditTest, RefusedScalingGoesBackInTheModelAndBothViews) {
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 0});
  Build();
  v1.Select({v1.ObjOf(a), v1.ObjOf(b)});
  // A has its new size when the second size write, for B, is refused. Unlike alignment, scaling is
  // all or nothing: A must be back at 400 in the model and in both views, with one failure note
  // and no bracket left open.
  doc->refuseNth = {{kSlotSetObjOccSize, 2}};
  Scale(v1, CRect(0, 0, 140, 20), CRect(0, 0, 280, 40));
  EXPECT_EQ(400, a.Size().x);
  EXPECT_EQ(CPoint(1000, 0), Pos(b));
  EXPECT_EQ(1, doc->failedNotes);
  EXPECT_EQ(400, v1.ObjOf(a)->GetWidth());
  EXPECT_EQ(400, v2.ObjOf(a)->GetWidth());
  EXPECT_EQ(0, doc->Depth());
}

TEST_F(EditTest, TrackingOutsideOrInTheMiddleTakesNoLock) {
  B_ObjOcc a = NewObject("A", {1000, 1000});
  Build();
  v1.Select({v1.ObjOf(a)});
  v1.UpdateSelectionRect();
  ASSERT_NE(nullptr, v1.GetTracker());
  CRect r;
  v1.GetTracker()->GetTrueRect(&r);
  doc->held.clear();
  // The centre and a point 200 pixels beyond the corner both miss the resize handles, so no
  // gesture starts and the call returns 0.
  for (CPoint p : {r.CenterPoint(), CPoint(r.right + 200, r.bottom + 200)}) {
    tagPOINT at{p.x, p.y};
    EXPECT_EQ(0, v1.ActivateTracking(at));
  }
  EXPECT_TRUE(doc->held.empty());
}

TEST_F(EditTest, ScalingFromAnEmptyRectangleWritesNothing) {
  B_ObjOcc a = NewObject("A", {0, 0});
  Build();
  v1.Select({v1.ObjOf(a)});
  // A height of 0 allows no vertical factor, 40 / 0, so the call must give up before it opens a
  // bracket or writes a size.
  CRect flat(0, 0, 140, 0);
  v1.tracker = CRect(0, 0, 280, 40);
  v1.ScaleObjects(flat);
  EXPECT_EQ(0, doc->callCount[kSlotSetObjOccSize]);
  EXPECT_EQ(0, doc->begun);
  EXPECT_TRUE(doc->NoLocksHeld());
}

TEST_F(EditTest, NewConnectionRouteEndsOnNearestPortsOrStaysAsStored) {
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 400});
  B_CxnOcc cxn = NewCxn(a, b, {{390, 90}, {1010, 410}});
  Build();
  // The refused round comes first because it leaves the stored route as it was, so the second
  // round starts from the same two points, both a little inside their objects.
  for (bool refused : {true, false}) {
    SCOPED_TRACE(refused);
    doc->refuse.clear();
    if (refused) doc->refuse = {kSlotSetCxnOccPoints};
    const auto stored = Points(cxn);
    v1.ComputeNewEdgeRoute(v1.CxnOf(cxn));
    EXPECT_EQ(Points(cxn), Points(v1.CxnOf(cxn))) << "the picture holds what the model holds";
    if (refused) {
      EXPECT_EQ(stored, Points(cxn));
      EXPECT_EQ(0, doc->Hints(kHintItemChanged));
      continue;
    }
    const auto route = Points(cxn);
    CPoint port;
    // The last argument is 1 for the end at the source and 0 for the end at the target.
    ASSERT_TRUE(v1.ObjOf(a)->GetNearestPort(CPoint(390, 90), port, 0, 0, kCxnType, 1));
    EXPECT_EQ(port, route.front());
    ASSERT_TRUE(v1.ObjOf(b)->GetNearestPort(CPoint(1010, 410), port, 0, 0, kCxnType, 0));
    EXPECT_EQ(port, route.back());
    EXPECT_EQ(1, doc->Hints(kHintItemChanged));
    EXPECT_EQ(route, Points(v2.CxnOf(cxn)));
  }
}

// Ports (per cent) on a 400 x 200 object at the origin: two on the top side at
// x 160 and 208, one on the left at y 100. With the grid of 100 both top
// ports lie nearest 200, so the one at 208 is the only nominee.
TEST_F(EditTest, PortsFollowTheGridOnThePointersSide) {
  B_ObjOcc a = NewObject("A", {0, 0});
  Build();
  YModelObjRep* rep = v1.ObjOf(a);
  ASSERT_NE(rep, nullptr);
  YSymbol* symbol = rep->GetSymbol();
  // The ports belong to the symbol, not to this representation, so the list is kept here and put
  // back at the end of the test.
  const ostk::list<CPoint> kept = symbol->m_ports;
  symbol->m_ports = {CPoint(40, 0), CPoint(52, 0), CPoint(0, 50)};
  v1.SetGrid(100);
  struct Row {
    const char* what;
    int alignToGrid;
    // For the third pointer, below the object where no port lies, the choice falls back to plain
    // distance: the left port is about 132 away, the nearer top one about 269.
    CPoint pointer, expect;
  } rows[] = {
      {"grid off: the nearest port", 0, {165, -5}, {160, 0}},
      {"grid on: the nominee of the pointer's side", 1, {165, -5}, {208, 0}},
      {"grid on, a side without ports: the nearest port", 1, {20, 230}, {0, 100}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CPoint port(-1, -1);
    EXPECT_EQ(1, rep->GetNearestPort(r.pointer, port, r.alignToGrid, 1, kCxnType, 1));
    EXPECT_EQ(r.expect, port);
  }
  symbol->m_ports.clear();
  CPoint untouched(-1, -1);
  EXPECT_EQ(0, rep->GetNearestPort(CPoint(165, -5), untouched, 1, 1, kCxnType, 1)) << "no ports: no answer";
  EXPECT_EQ(CPoint(-1, -1), untouched);
  symbol->m_ports = kept;
}

TEST_F(EditTest, ConnectionsOfAMovedObjectEndOnItsPorts) {
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 0}), c = NewObject("C", {0, 1000});
  B_CxnOcc out = NewCxn(a, b, {{400, 100}, {1000, 100}});
  B_CxnOcc in = NewCxn(c, a, {{200, 1000}, {200, 200}});
  Build();
  YModelObjRep* rep = v1.ObjOf(a);
  // The old geometry has to be taken before UpdateFromDb, after which the representation knows
  // only its new place. CompEdgesNew needs both to reroute the connections.
  const CPoint oldPos = rep->GetPosition();
  const CSize oldSize = rep->GetSize();
  const CRect oldRect = rep->GetBoundingRect();
  a.Position({300, 300});
  rep->UpdateFromDb(1);
  v1.CompEdgesNew(rep, oldPos, oldSize, oldRect, rep->GetBoundingRect());
  CPoint port;
  for (auto [cxn, atStart] : {std::pair{&out, true}, {&in, false}}) {
    const auto points = Points(*cxn);
    const CPoint end = atStart ? points.front() : points.back();
    ASSERT_TRUE(rep->GetNearestPort(end, port, 0, 1, kCxnType, atStart));
    EXPECT_EQ(port, end);
    EXPECT_EQ(points, Points(v1.CxnOf(*cxn)));
    EXPECT_EQ(points, Points(v2.CxnOf(*cxn))) << "announced, so the other view shows it";
  }
  EXPECT_EQ(CPoint(1000, 100), Points(out).back()) << "the far end stays";
}

}  // namespace
}  // namespace edittest
