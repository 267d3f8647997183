// The orthogonal router: the worked examples, its guards, invariants over
// generated scenes, and the recomputation of an edge after one node moved.
#include <gtest/gtest.h>

#include <random>

#include "YEditorView.h"
#include "fakes.h"

namespace {

using Points = std::list<CPoint>;
using E = YEdgeRepresentation;

std::string Str(Points const& l) {
  std::string s;
  for (CPoint const& p : l) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

std::string Route(fakes::Node& from, fakes::Node& to, CPoint s, CPoint t) {
  Points pts{s, t};
  E::ComputeEdgeNew(&from, &to, pts, 1);
  return Str(pts);
}

TEST(Routing, WorkedExamples) {
  struct Case {
    CRect from;
    std::vector<CPoint> fromPorts;
    CRect to;
    std::vector<CPoint> toPorts;
    std::string route;
  } cases[] = {
      // facing ports on one line
      {{0, 0, 100, 60}, {{100, 30}}, {300, 0, 400, 60}, {{300, 30}}, "(100,30)(300,30)"},
      // facing ports offset: through the rounded midpoint (200, 80)
      {{0, 0, 100, 60}, {{100, 30}}, {300, 100, 400, 160}, {{300, 130}}, "(100,30)(200,30)(200,130)(300,130)"},
      // top to top on the same row: over both nodes at the clearance
      {{0, 0, 100, 60}, {{50, 0}}, {300, 0, 400, 60}, {{350, 0}}, "(50,0)(50,-40)(350,-40)(350,0)"},
      // the port directions meet at one corner
      {{0, 0, 100, 60}, {{100, 30}}, {300, 200, 400, 260}, {{350, 200}}, "(100,30)(350,30)(350,200)"},
      // a narrow gap below: the clearances shrink to half of it
      {{0, 0, 100, 60}, {{50, 60}}, {60, 80, 160, 140}, {{110, 80}}, "(50,60)(50,70)(110,70)(110,80)"},
  };
  for (const Case& c : cases) {
    fakes::Node from(c.from, c.fromPorts), to(c.to, c.toPorts);
    EXPECT_EQ(Route(from, to, c.fromPorts[0], c.toPorts[0]), c.route) << c.route;
  }
}

TEST(Routing, BuildingBlocksLeaveOtherInputAlone) {
  Points one{{5, 5}};
  E::AddPoint(one, CPoint(50, 50));
  EXPECT_EQ(Str(one), "(5,5)");
  Points vertical{{0, 0}, {0, 10}};
  E::AddPoint(vertical, CPoint(30, 40));
  EXPECT_EQ(Str(vertical), "(0,0)(0,10)(0,40)(30,40)");
  fakes::Node a(CRect(0, 0, 100, 60), {{100, 30}}), b(CRect(300, 0, 400, 60), {{300, 30}});
  Points two{{100, 30}, {120, 30}};
  E::LeaveObject(&a, two, CPoint(300, 30));
  EXPECT_EQ(Str(two), "(100,30)(120,30)");
  Points three{{100, 30}, {200, 30}, {300, 30}};
  E::ComputeEdgeNew(&a, &b, three, 1);
  EXPECT_EQ(Str(three), "(100,30)(200,30)(300,30)");
  Points straight{{100, 30}, {300, 130}};
  E::ComputeEdgeNew(&a, &b, straight, 0);
  EXPECT_EQ(Str(straight), "(100,30)(300,130)");
}

TEST(Routing, WithoutPortsFromTheMiddleOfASideToTheMiddleOfASide) {
  fakes::Node a(CRect(0, 0, 100, 60));
  struct Case {
    CRect to;
    std::string route;
  } cases[] = {
      {{400, 100, 500, 160}, "(100,30)(450,30)(450,100)"},   // right and below, farther right than down
      {{100, 400, 200, 460}, "(50,60)(50,430)(100,430)"},    // right and below, farther down
      {{-400, -100, -300, -40}, "(50,0)(50,-70)(-300,-70)"}, // left and above, farther left
      {{-400, 100, -300, 160}, "(0,30)(-350,30)(-350,100)"}, // below and left
      // level on the left: straight between the facing sides, not out of the
      // right side through both nodes
      {{-400, 0, -300, 60}, "(0,30)(-300,30)"},
  };
  for (const Case& c : cases) {
    fakes::Node b(c.to);
    Points pts;
    E::ComputeEdgeNew(&a, &b, pts, 1);
    EXPECT_EQ(Str(pts), c.route);
  }
}

// Where the table's route would run through a node or a placed text, the
// other corner of the quadrant is taken, else a route between the facing
// sides that turns halfway.
TEST(Routing, WithoutPortsKeepsOutOfTheNodesAndTheirPlacedTexts) {
  fakes::Node a(CRect(0, 0, 100, 60));
  struct Case {
    CRect to;
    CRect nameBelow;  // empty: no text
    std::string route;
  } cases[] = {
      // above on the left, farther up: up into the bottom side...
      {{-150, -300, -50, -240}, {}, "(0,30)(-100,30)(-100,-240)"},
      // ...unless the name stands below it: out of the top, into the right side
      {{-150, -300, -50, -240}, {-130, -236, -70, -216}, "(50,0)(50,-270)(-50,-270)"},
      // right and a little higher: not through the target into its bottom
      {{300, -20, 400, 40}, {}, "(100,30)(200,30)(200,10)(300,10)"},
      // right and a little lower: not through the target into its top
      {{300, 20, 400, 80}, {}, "(100,30)(200,30)(200,50)(300,50)"},
  };
  for (const Case& c : cases) {
    fakes::Node b(c.to);
    if (!c.nameBelow.IsRectEmpty()) {
      auto* name = new fakes::Text(c.nameBelow.Size(), 8, 0);
      b.NewPlacedItem(name);
      CRect r = c.nameBelow;
      name->SetNewRect(r);
    }
    Points pts;
    E::ComputeEdgeNew(&a, &b, pts, 1);
    EXPECT_EQ(Str(pts), c.route) << Str({c.to.TopLeft(), c.to.BottomRight()});
  }
}

TEST(Routing, ASourceWithoutWidthOrHeightIsJoinedStraight) {
  for (CRect from : {CRect(0, 0, 0, 60), CRect(0, 0, 60, 0)}) {
    fakes::Node a(from, {{0, 30}}), b(CRect(300, 100, 400, 160), {{300, 130}});
    EXPECT_EQ(Route(a, b, CPoint(0, 30), CPoint(300, 130)), "(0,30)(300,130)");
    Points one{{0, 30}};
    E::AddLastPoint(one, &a, &b, CPoint(300, 130), 1);
    EXPECT_EQ(Str(one), "(0,30)(300,130)");
  }
}

TEST(Routing, ATargetWithoutPortsStillEndsAtTheGivenPort) {
  fakes::Node a(CRect(0, 0, 100, 60), {{100, 30}}), b(CRect(300, 100, 400, 160));
  Points pts{{100, 30}, {300, 130}};
  E::ComputeEdgeNew(&a, &b, pts, 1);
  ASSERT_GE(pts.size(), 2u);
  EXPECT_EQ(pts.back(), CPoint(300, 130));
  EXPECT_EQ(pts.front(), CPoint(100, 30));
  for (auto it = pts.begin(); std::next(it) != pts.end(); ++it)
    EXPECT_TRUE(it->x == std::next(it)->x || it->y == std::next(it)->y) << Str(pts);
}

// Generated scenes: nodes on a jittered grid, each with one port in the middle
// of every side; every route between two of them is checked.
struct Scene {
  std::vector<std::unique_ptr<fakes::Node>> nodes;
  explicit Scene(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> jitter(0, 200), size(60, 200);
    const int perRow = 20;
    for (int i = 0; i < count; ++i) {
      const int x = (i % perRow) * 600 + jitter(rng), y = (i / perRow) * 500 + jitter(rng);
      const int w = size(rng), h = size(rng) / 2 + 30;
      CRect r(x, y, x + w, y + h);
      nodes.push_back(std::make_unique<fakes::Node>(
          r, std::vector<CPoint>{{x + w / 2, y}, {x + w, y + h / 2}, {x + w / 2, y + h}, {x, y + h / 2}}));
    }
  }
};

TEST(Routing, GeneratedScenesGiveAxisParallelRoutesLeavingThroughTheirPortSides) {
  Scene scene(200, 7);
  std::mt19937 rng(11);
  std::uniform_int_distribution<size_t> pick(0, scene.nodes.size() - 1);
  std::uniform_int_distribution<int> side(0, 3);
  for (int i = 0; i < 600; ++i) {
    fakes::Node& a = *scene.nodes[pick(rng)];
    fakes::Node& b = *scene.nodes[pick(rng)];
    if (&a == &b) continue;
    const CPoint s = a.ports[side(rng)], t = b.ports[side(rng)];
    Points pts{s, t};
    E::ComputeEdgeNew(&a, &b, pts, 1);
    ASSERT_GE(pts.size(), 2u);
    EXPECT_EQ(pts.front(), s);
    EXPECT_EQ(pts.back(), t);
    for (auto it = pts.begin(); std::next(it) != pts.end(); ++it)
      ASSERT_TRUE(it->x == std::next(it)->x || it->y == std::next(it)->y) << Str(pts);
    if (pts.size() < 3) continue;
    // The first segment leaves perpendicular to the port's side, away from the node.
    const CPoint p1 = *std::next(pts.begin());
    switch (YNodeRepresentation::CalcPortSide(s, &a)) {
      case YNodeRepresentation::Top: EXPECT_TRUE(p1.x == s.x && p1.y < s.y) << Str(pts); break;
      case YNodeRepresentation::Bottom: EXPECT_TRUE(p1.x == s.x && p1.y > s.y) << Str(pts); break;
      case YNodeRepresentation::Left: EXPECT_TRUE(p1.y == s.y && p1.x < s.x) << Str(pts); break;
      case YNodeRepresentation::Right: EXPECT_TRUE(p1.y == s.y && p1.x > s.x) << Str(pts); break;
    }
    // No bend lies inside either end node: the route keeps clear of them.
    for (auto it = std::next(pts.begin()); std::next(it) != pts.end(); ++it)
      for (const fakes::Node* n : {&a, &b}) {
        CRect inner = n->GetBoundingRect();
        inner.DeflateRect(1, 1);
        EXPECT_FALSE(inner.PtInRect(*it)) << Str(pts);
      }
  }
}

// Whether an axis-parallel segment passes through the inside of r.
bool Through(CPoint p, CPoint q, CRect r) {
  r.DeflateRect(1, 1);
  const CRect seg(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x) + 1, std::max(p.y, q.y) + 1);
  CRect both;
  return both.IntersectRect(&seg, &r) != FALSE;
}

TEST(Routing, GeneratedScenesWithoutPortsKeepOutOfBothNodes) {
  Scene scene(200, 5);
  std::mt19937 rng(13);
  std::uniform_int_distribution<size_t> pick(0, scene.nodes.size() - 1);
  for (int i = 0; i < 600; ++i) {
    fakes::Node& a = *scene.nodes[pick(rng)];
    fakes::Node& b = *scene.nodes[pick(rng)];
    if (&a == &b) continue;
    Points pts;
    E::ComputeEdgeNew(&a, &b, pts, 1);
    ASSERT_GE(pts.size(), 2u);
    for (auto it = pts.begin(); std::next(it) != pts.end(); ++it) {
      ASSERT_TRUE(it->x == std::next(it)->x || it->y == std::next(it)->y) << Str(pts);
      for (const fakes::Node* n : {&a, &b}) EXPECT_FALSE(Through(*it, *std::next(it), n->GetBoundingRect())) << Str(pts);
    }
  }
}

TEST(EdgeRecomputation, EndPointsKeepTheirRelativePlaceInTheMovedNode) {
  YEditorView view;
  view.m_pGraph = new YRepGraph;
  struct Case {
    CRect oldRect, newRect;
    Points route;
    int orthogonal;
    bool sourceMoved;
    std::string result;
  } cases[] = {
      // moved without resizing: the end moves with it
      {{300, 0, 400, 60}, {350, 20, 450, 80}, {{100, 30}, {200, 30}, {200, 30}, {300, 30}}, 0, false,
       "(100,30)(200,30)(350,50)"},
      // corners stay at the corners after a resize
      {{300, 0, 400, 60}, {300, 0, 600, 160}, {{100, 30}, {400, 60}}, 0, false, "(100,30)(600,160)"},
      {{300, 0, 400, 60}, {320, 10, 600, 160}, {{100, 30}, {300, 0}}, 0, false, "(100,30)(320,10)"},
      // a straight vertical orthogonal edge whose target moves sideways
      {{0, 300, 100, 360}, {200, 300, 300, 360}, {{50, 60}, {50, 300}}, 1, false, "(50,60)(50,180)(250,180)(250,300)"},
      // the last segment stays vertical: its bend moves right with the end
      {{300, 200, 400, 260}, {400, 200, 500, 260}, {{100, 30}, {350, 30}, {350, 200}}, 1, false,
       "(100,30)(450,30)(450,200)"},
      // horizontal last segment: the bend moves to the new height
      {{300, 0, 400, 60}, {300, 100, 400, 160}, {{100, 30}, {200, 30}, {200, 30}, {300, 30}}, 1, false,
       "(100,30)(200,30)(200,130)(300,130)"},
      // the source moved
      {{0, 0, 100, 60}, {0, 50, 100, 110}, {{100, 30}, {300, 30}}, 1, true, "(100,80)(200,80)(200,30)(300,30)"},
      // a node read with no width: the end goes to its left edge at the same relative height
      {{300, 0, 300, 50}, {400, 100, 500, 200}, {{100, 25}, {300, 25}}, 0, false, "(100,25)(400,150)"},
  };
  for (const Case& c : cases) {
    fakes::Node source(c.sourceMoved ? c.newRect : CRect(0, 0, 100, 60));
    fakes::Node target(c.sourceMoved ? CRect(300, 0, 400, 60) : c.newRect);
    fakes::Edge edge(c.route, c.orthogonal);
    YRepGraphEdge* ge = view.m_pGraph->AddEdge(&edge, view.m_pGraph->AddNode(&source), view.m_pGraph->AddNode(&target));
    Points out;
    view.CompEdgeWithOneMovedNode(ge, out, c.sourceMoved, c.oldRect.Size(), c.oldRect.TopLeft(), c.oldRect, c.newRect);
    EXPECT_EQ(Str(out), c.result) << Str(c.route);
    EXPECT_EQ(Str(edge.GetEdgePointList()), Str(c.route)) << "only computes";
    view.m_pGraph->DeleteAll();
  }
  fakes::Node n(CRect(0, 0, 10, 10));
  fakes::Edge shortEdge(std::list<CPoint>{{5, 5}});
  YRepGraphEdge* ge = view.m_pGraph->AddEdge(&shortEdge, view.m_pGraph->AddNode(&n), view.m_pGraph->AddNode(&n));
  Points out{{1, 1}, {2, 2}, {3, 3}};
  view.CompEdgeWithOneMovedNode(ge, out, 0, CSize(10, 10), CPoint(0, 0), CRect(), CRect());
  EXPECT_EQ(Str(out), "(5,5)");
}

TEST(EdgeRecomputation, MovingOneNodeChangesOnlyItsOwnEdges) {
  YEditorView view;
  view.m_pGraph = new YRepGraph;
  Scene scene(30, 3);
  std::vector<std::unique_ptr<fakes::Edge>> edges;
  std::vector<YRepGraphNode*> gnodes;
  for (auto& n : scene.nodes) gnodes.push_back(view.m_pGraph->AddNode(n.get()));
  for (size_t i = 0; i + 1 < scene.nodes.size(); ++i) {
    Points pts{scene.nodes[i]->ports[1], scene.nodes[i + 1]->ports[3]};
    E::ComputeEdgeNew(scene.nodes[i].get(), scene.nodes[i + 1].get(), pts, 1);
    edges.push_back(std::make_unique<fakes::Edge>(pts, 1));
    view.m_pGraph->AddEdge(edges.back().get(), gnodes[i], gnodes[i + 1]);
  }
  // Node 10 moves by (30, 40): its two edges are recomputed, the others are not asked.
  fakes::Node& moved = *scene.nodes[10];
  const CRect before = moved.GetBoundingRect();
  moved.Move(CSize(30, 40));
  std::list<YRepGraphEdge*> own;
  gnodes[10]->GetEdges(own);
  EXPECT_EQ(own.size(), 2u);
  for (YRepGraphEdge* e : own) {
    Points out;
    const int sourceMoved = e->GetSource() == gnodes[10];
    view.CompEdgeWithOneMovedNode(e, out, sourceMoved, before.Size(), before.TopLeft(), before, moved.GetBoundingRect());
    const CPoint end = sourceMoved ? out.front() : out.back();
    const CPoint old = sourceMoved ? e->m_element->GetEdgePointList().front() : e->m_element->GetEdgePointList().back();
    EXPECT_NEAR(end.x, old.x + 30, 2);
    EXPECT_NEAR(end.y, old.y + 40, 2);
    for (auto it = out.begin(); std::next(it) != out.end(); ++it)
      EXPECT_TRUE(it->x == std::next(it)->x || it->y == std::next(it)->y) << Str(out);
  }
}

}  // namespace
