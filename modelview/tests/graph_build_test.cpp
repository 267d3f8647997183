// Building the picture and the graph from the model: what becomes a node, an
// edge or a placed text, and that every build gives back its lock and frees
// what the previous one made.
#include "RepsFixture.h"

namespace repstest {
namespace {

// Three objects, two connections and one free text give six representations. The names and the
// note's text are not among them, as they hang on their owners as placed items.
TEST_F(RepsTest, BuildMakesNodesEdgesAndPlacedTextsInListOrder) {
  B_ObjOcc a = NewObject("Order received", 12, {0, 0}), b = NewObject("Check order", 13, {1000, 0});
  B_ObjOcc c = NewObject("Ship", 14, {2000, 0});
  NewCxn(a, b, {{400, 100}, {1000, 100}});
  NewCxn(b, b, {{1200, 200}, {1200, 400}, {1100, 400}, {1100, 200}});  // to itself
  B_TextOcc note = db->CreateTextOcc(model, fss, {500, 800});
  db->CreateAttrOcc(note, kest::testing::kText, fss, 0, 5, 0, 0);
  view.ConvertGraph();

  EXPECT_EQ(6u, view.m_reps.size());
  ASSERT_NE(nullptr, view.m_pGraph);
  EXPECT_EQ(4u, view.m_pGraph->m_nodes.size()) << "three objects and the free text";
  ASSERT_EQ(2u, view.m_pGraph->m_edges.size());
  // The connection to itself was created last, so its edge is the last one.
  auto* loop = static_cast<YRepGraphEdge*>(view.m_pGraph->m_edges.back());
  EXPECT_EQ(loop->GetSource(), loop->GetTarget());
  EXPECT_TRUE(view.m_pGraph->m_auxNodes.empty());
  auto* first = dynamic_cast<YModelObjRep*>(view.m_reps.front());
  ASSERT_NE(nullptr, first);
  EXPECT_TRUE(first->GetOcc() == a);
  EXPECT_EQ(1u, first->GetPlacedItems().size());
  EXPECT_EQ(0, doc->held[kDocLockGraph]);
  (void)c;
}

TEST_F(RepsTest, BuildLeavesOutAttributeTextsTheFilterHides) {
  NewObject("Hidden name", 12, {0, 0});
  method.hiddenAttrTypes = {kest::testing::kText};
  view.ConvertGraph();
  ASSERT_EQ(1u, view.m_reps.size());
  // The filter takes away the text alone; the object keeps its representation.
  EXPECT_TRUE(view.m_reps.front()->GetPlacedItems().empty());
}

// Counts the connection representations alive, to show that every rebuild frees them.
class CountedCxn : public YModelCxnRep {
 public:
  // Counts prototypes as well as drawn connections, so a test has to take the number of prototypes
  // into account.
  static int live;
  CountedCxn(CView* view, IUnknown* method, IModelDoc* model) : YModelCxnRep(view, method, model) { ++live; }
  CountedCxn(CView* view, B_CxnOcc const& occ, IUnknown* method, IModelDoc* model)
      : YModelCxnRep(view, occ, method, model) {
    ++live;
  }
  ~CountedCxn() override { --live; }
  // Overridden so that connections made from the prototype are of this class too; plain
  // YModelCxnRep objects would not be counted.
  YModelCxnRep* CreateFromPrototype(B_CxnOcc const& occ) override {
    auto* rep = new CountedCxn(m_pView, occ, m_pMethod, m_pModelDoc);
    rep->UpdateFromDb(-1);
    return rep;
  }
};
int CountedCxn::live = 0;

// The connection to the object in the other model has no node at its far end, so it gets a
// representation but no edge. The graph therefore does not lead to it, and a rebuild has to free
// it some other way.
TEST_F(RepsTest, RebuildsFreeConnectionsWhoseEndIsNotShown) {
  B_Model other = db->CreateModel(1, group);
  B_ObjOcc a = NewObject("Here", 12, {0, 0});
  B_ObjDef farDef = db->CreateObjDef(kObjType, group);
  B_ObjOcc far = db->CreateObjOcc(other, farDef, 12, {0, 0}, {400, 200});
  NewCxn(a, far, {{400, 100}, {900, 100}});
  NewCxn(a, a, {{400, 100}, {400, 300}, {100, 300}, {100, 200}});
  view.m_cxnProtos.push_back(new CountedCxn(&view, method.Unknown(), doc.get()));
  // Taken after the prototype is registered and before the first build, so it is the number that
  // must remain when the graph is gone.
  const int prototypes = CountedCxn::live;
  for (int i = 0; i < 100; ++i) view.ConvertGraph();
  EXPECT_EQ(3u, view.m_reps.size()) << "the connection without an edge is still drawn";
  EXPECT_EQ(1u, view.m_pGraph->m_edges.size());
  // Two connections are alive after 100 builds. If each rebuild left the one without an edge
  // behind, there would be 101 besides the prototypes.
  EXPECT_EQ(prototypes + 2, CountedCxn::live);
  view.DeleteGraph();
  // The representations go with the graph, but the prototype stays for later builds.
  EXPECT_EQ(prototypes, CountedCxn::live);
}

// The two failures end differently: a database error leaves ConvertGraph as an exception, a
// refused lock makes it return quietly. Both must leave no representation and no graph lock.
TEST_F(RepsTest, BuildGivesBackTheGraphLockOnEveryPath) {
  NewObject("One", 12, {0, 0});
  struct Row {
    const char* name;
    bool throws;
    bool lockHeldElsewhere;
  } rows[] = {{"a database error in the first pass", true, false}, {"lock refused", false, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    doc->throwOnObjects = r.throws;
    if (r.lockHeldElsewhere) {
      // A change lock held by someone else is what makes the document refuse the graph lock.
      ASSERT_NE(0, doc->Lock(kDocLockChange, 0));
    }
    if (r.throws) {
      EXPECT_THROW(view.ConvertGraph(), ex_Db);
    } else {
      view.ConvertGraph();
    }
    EXPECT_EQ(0, doc->held[kDocLockGraph]);
    EXPECT_TRUE(view.m_reps.empty());
    if (r.lockHeldElsewhere) doc->Unlock(kDocLockChange, 0);
    // Tests the release from outside: a graph lock still held would keep the change lock from
    // being granted.
    EXPECT_NE(0, doc->Lock(kDocLockChange, 0)) << "a change can lock the document afterwards";
    doc->Unlock(kDocLockChange, 0);
  }
}

TEST_F(RepsTest, EmptyModelBuildsAnEmptyGraphAndASecondBuildReusesIt) {
  view.ConvertGraph();
  ASSERT_NE(nullptr, view.m_pGraph);
  YRepGraph* graph = view.m_pGraph;
  EXPECT_TRUE(view.m_reps.empty());
  NewObject("Later", 12, {0, 0});
  view.ConvertGraph();
  // The graph object is kept and refilled, so a pointer to it stays valid across builds, unlike
  // pointers to the representations.
  EXPECT_EQ(graph, view.m_pGraph);
  EXPECT_EQ(1u, view.m_reps.size());
}

}  // namespace
}  // namespace repstest
