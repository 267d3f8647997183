// The representation graph: ownership, auxiliary nodes, self-loops and the
// structural questions it answers.
#include <gtest/gtest.h>

#include <graph/Graph.h>

namespace {

using G = Graph<int*, int*>;

// A missing end is filled by a node without an element. Such nodes are kept in m_auxNodes, so
// m_nodes stays empty and counts only what was added by hand.
TEST(Graph, AddEdgeWithoutEndsCreatesAuxiliaryNodesSourceFirst) {
  G g;
  int rep = 0;
  G::Edge* e = g.AddEdge(&rep, nullptr, nullptr);
  ASSERT_EQ(g.m_auxNodes.size(), 2u);
  EXPECT_EQ(g.m_auxNodes.front(), e->m_source);
  EXPECT_EQ(g.m_auxNodes.back(), e->m_target);
  EXPECT_EQ(e->GetSource()->m_element, nullptr);
  EXPECT_EQ(e->GetSource()->m_auxiliary, 1);
  EXPECT_TRUE(g.m_nodes.empty());
  EXPECT_EQ(e->m_element, &rep);
}

// The loop is in both the incoming and the outgoing list of n, 1 + 3 entries, yet GetEdges must
// report 3. Removing n must also clear the two edges from m, or m would keep pointers to edges
// that are gone.
TEST(Graph, SelfLoopsAppearOnceInEdgesAndAreRemovedOnce) {
  G g;
  int a = 1;
  G::Node* n = g.AddNode(&a);
  G::Node* m = g.AddNode(&a);
  g.AddEdge(nullptr, n, n);
  g.AddEdge(nullptr, n, m);
  g.AddEdge(nullptr, n, m);
  std::list<G::Edge*> edges, in, out;
  EXPECT_EQ(n->GetEdges(edges), 3);
  EXPECT_EQ(n->GetInEdges(in), 1);
  EXPECT_EQ(n->GetOutEdges(out), 3);
  std::list<GraphNodeBase*> succ;
  EXPECT_EQ(n->GetSuccessors(succ), 2);  // itself and m, m once
  g.RemoveNode(n);
  EXPECT_TRUE(g.m_edges.empty());
  EXPECT_TRUE(m->m_inEdges.empty());
  EXPECT_EQ(g.m_nodes.size(), 1u);
}

// The empty graph counts as connected but not as a tree. A node fed by an auxiliary one is no
// source, and HasCycle answers 1 for that graph although its single edge closes no circle.
TEST(Graph, StructuralQuestions) {
  struct Case {
    const char* name;
    int nodes;
    std::vector<std::pair<int, int>> edges;  // -1: an auxiliary end
    int cycle, tree, connected, sources, sinks;
  } cases[] = {
      {"empty", 0, {}, 0, 0, 1, 0, 0},
      {"one node", 1, {}, 0, 1, 1, 1, 1},
      {"chain", 3, {{0, 1}, {1, 2}}, 0, 1, 1, 1, 1},
      {"cycle", 3, {{0, 1}, {1, 2}, {2, 0}}, 1, 0, 1, 0, 0},
      {"two roots", 3, {{0, 2}, {1, 2}}, 0, 0, 1, 2, 1},
      {"apart", 2, {}, 0, 0, 0, 2, 2},
      {"from an auxiliary node", 1, {{-1, 0}}, 1, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    G g;
    std::vector<G::Node*> n;
    for (int i = 0; i < c.nodes; ++i) n.push_back(g.AddNode(nullptr));
    for (auto [s, t] : c.edges) g.AddEdge(nullptr, s < 0 ? nullptr : n[s], t < 0 ? nullptr : n[t]);
    std::list<GraphNodeBase*> out;
    EXPECT_EQ(g.HasCycle(), c.cycle) << c.name;
    EXPECT_EQ(g.IsTree(), c.tree) << c.name;
    EXPECT_EQ(g.IsConnected(), c.connected) << c.name;
    EXPECT_EQ(g.GetSources(out), c.sources) << c.name;
    EXPECT_EQ(g.GetSinks(out), c.sinks) << c.name;
  }
}

TEST(Graph, ReachabilityFindEdgeDepthAndAppend) {
  G g;
  std::vector<G::Node*> n;
  for (int i = 0; i < 4; ++i) n.push_back(g.AddNode(nullptr));
  g.AddEdge(nullptr, n[0], n[1]);
  G::Edge* e12 = g.AddEdge(nullptr, n[1], n[2]);
  EXPECT_EQ(g.IsReachable(n[0], n[2]), 1);
  EXPECT_EQ(g.IsReachable(n[2], n[0]), 0);
  // A node reaches itself without an edge.
  EXPECT_EQ(g.IsReachable(n[3], n[3]), 1);
  EXPECT_EQ(g.FindEdge(n[1], n[2]), e12);
  EXPECT_EQ(g.FindEdge(n[2], n[1]), nullptr);
  EXPECT_EQ(n[2]->GetDepth(), 2);
  g.AddEdge(nullptr, n[2], n[0]);
  EXPECT_EQ(n[2]->GetDepth(), 2);  // the cycle ends the walk
  G other;
  // The missing target creates the one auxiliary node that is counted after the append.
  other.AddEdge(nullptr, other.AddNode(nullptr), nullptr);
  // Append moves the contents: 4 + 1 nodes and 3 + 1 edges end up here, the other graph is left
  // empty, and the moved nodes must name their new owner.
  g.Append(other);
  EXPECT_EQ(g.m_nodes.size(), 5u);
  EXPECT_EQ(g.m_auxNodes.size(), 1u);
  EXPECT_EQ(g.m_edges.size(), 4u);
  EXPECT_TRUE(other.m_nodes.empty() && other.m_edges.empty() && other.m_auxNodes.empty());
  EXPECT_EQ(g.m_nodes.back()->m_owner, &g);
}

TEST(Graph, DeleteAllLeavesTheRepresentations) {
  struct Rep {
    bool* gone;
    ~Rep() { *gone = true; }
  };
  bool gone = false;
  {
    Rep r{&gone};
    Graph<Rep*, Rep*> g;
    g.AddEdge(&r, g.AddNode(&r), g.AddNode(&r));
    g.DeleteAll();
    EXPECT_TRUE(g.m_nodes.empty());
    // Checked inside the block, because r sets the flag itself when the block ends.
    EXPECT_FALSE(gone);
  }
}

}  // namespace
