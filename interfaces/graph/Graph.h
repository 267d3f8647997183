// The directed graph that joins the node and edge representations of one
// diagram. Untyped bases hold the structure; thin typed classes add the element.
// All lists are doubly linked and every search is a linear walk: the graph is
// asked for one node's edges at a time, never searched as a whole.
#pragma once

#include <algorithm>
#include <functional>
#include <cstdint>
#include <list>
#include <map>
#include <set>

// Keeps heap-allocated nodes and edges in four lists that own them, and answers questions about
// their structure: neighbours, depth, cycles, reachability and connectedness. AddEdge enters an
// edge in three places, the graph's edge list, its source's out-list and its target's in-list, and
// RemoveEdge takes it out of the same three before deleting it. A missing end is filled by an
// auxiliary node, which has a list of its own and is passed over by the neighbour queries.
// Reachability and connectedness write mark bits into the nodes, so two threads must not run them
// on one graph at once.
class GraphBase;
class GraphEdgeBase;

// A node does not own its edges: its destructor leaves the pointers in the four lists alone.
// Graph::RemoveNode therefore removes the edges first, so that no edge is left pointing at a
// deleted node.
class GraphNodeBase {
 public:
  explicit GraphNodeBase(GraphBase* owner) : m_owner(owner) {}
  GraphNodeBase(int auxiliary, GraphBase* owner) : m_owner(owner), m_auxiliary(auxiliary) {}
  virtual ~GraphNodeBase() = default;

  uint32_t m_marks = 0;  // 0x1 .. 0x10, used by the traversals
  GraphBase* m_owner;
  int32_t m_auxiliary = 0;  // 1 for a node the graph created itself
  std::list<GraphEdgeBase*> m_inEdges;
  std::list<GraphEdgeBase*> m_outEdges;
  std::list<GraphEdgeBase*> m_auxInEdges;
  std::list<GraphEdgeBase*> m_auxOutEdges;
};

class GraphEdgeBase {
 public:
  GraphEdgeBase(GraphNodeBase* source, GraphNodeBase* target) : m_source(source), m_target(target) {}
  virtual ~GraphEdgeBase() = default;

  GraphNodeBase* m_source;
  GraphNodeBase* m_target;
  uint32_t m_marks = 0;
  // Selects the lists RemoveEdgeBase searches: nonzero for the auxiliary lists of the graph and of
  // both ends, zero for the ordinary ones. It must agree with the lists the edge was entered in.
  int32_t m_auxiliary = 0;
};

class GraphBase {
 public:
  GraphBase() = default;
  // A copy would hold the same pointers, and its destructor would delete them a second time.
  GraphBase(const GraphBase&) = delete;
  GraphBase& operator=(const GraphBase&) = delete;
  virtual ~GraphBase() { DeleteAll(); }

  std::list<GraphNodeBase*> m_nodes;
  std::list<GraphEdgeBase*> m_edges;
  std::list<GraphNodeBase*> m_auxNodes;
  std::list<GraphEdgeBase*> m_auxEdges;

  // Deletes every node and edge; the representations they carry stay.
  void DeleteAll() {
    // Nodes may go before edges because neither destructor follows its pointers to the other. The
    // lists are cleared afterwards so that the destructor can run after an explicit call.
    for (GraphNodeBase* n : m_nodes) delete n;
    for (GraphNodeBase* n : m_auxNodes) delete n;
    for (GraphEdgeBase* e : m_edges) delete e;
    for (GraphEdgeBase* e : m_auxEdges) delete e;
    m_nodes.clear();
    m_edges.clear();
    m_auxNodes.clear();
    m_auxEdges.clear();
  }
};

template <class N, class E>
class GraphEdge;

template <class N, class E>
class GraphNode : public GraphNodeBase {
 public:
  explicit GraphNode(GraphBase* owner, N element = N()) : GraphNodeBase(owner), m_element(element) {}
  GraphNode(int auxiliary, GraphBase* owner, N element = N()) : GraphNodeBase(auxiliary, owner), m_element(element) {}

  N m_element;  // null for a node the graph created itself

  int GetInEdges(std::list<GraphEdge<N, E>*>& out) const { return Typed(m_inEdges, out); }
  int GetOutEdges(std::list<GraphEdge<N, E>*>& out) const { return Typed(m_outEdges, out); }
  // Every edge of the node once, a self-loop included, ordered by identity.
  int GetEdges(std::list<GraphEdge<N, E>*>& out) const {
    // Typed clears its output, so the out-edges need a list of their own. A self-loop stands in
    // both lists; sorting brings its two entries together, which unique needs to drop one. A node
    // with a self-loop and one other in-edge gives 2 + 1 entries, reduced to 2.
    std::list<GraphEdge<N, E>*> outs;
    Typed(m_inEdges, out);
    Typed(m_outEdges, outs);
    out.splice(out.end(), outs);
    out.sort([](const GraphEdge<N, E>* a, const GraphEdge<N, E>* b) { return std::less<>()(a, b); });
    out.unique();
    return static_cast<int>(out.size());
  }
  // Parallel edges give their target once and auxiliary targets are left out, so the count can be
  // lower than the number of out-edges. A self-loop makes the node its own successor.
  int GetSuccessors(std::list<GraphNodeBase*>& out) const {
    out.clear();
    for (GraphEdgeBase* e : m_outEdges) AddOnce(out, e->m_target);
    return static_cast<int>(out.size());
  }
  int GetPredecessors(std::list<GraphNodeBase*>& out) const {
    out.clear();
    for (GraphEdgeBase* e : m_inEdges) AddOnce(out, e->m_source);
    return static_cast<int>(out.size());
  }
  // Edges back along first in-edges; a cycle on that path ends the count
  // where it would come round again.
  int GetDepth() const {
    // With edges A to B and B to C, C has depth 2. With A to B and B to A, the walk from A counts
    // B, meets A again and stops at 1. An auxiliary source counts as a step.
    int depth = 0;
    std::set<const GraphNodeBase*> seen{this};
    const GraphNodeBase* n = this;
    while (!n->m_inEdges.empty()) {
      n = n->m_inEdges.front()->m_source;
      if (!seen.insert(n).second) break;
      ++depth;
    }
    return depth;
  }

 private:
  static int Typed(const std::list<GraphEdgeBase*>& in, std::list<GraphEdge<N, E>*>& out) {
    out.clear();
    // Edges of another GraphEdge type are dropped by the cast, so the count can be smaller than
    // the untyped list.
    for (GraphEdgeBase* e : in)
      if (auto* t = dynamic_cast<GraphEdge<N, E>*>(e)) out.push_back(t);
    return static_cast<int>(out.size());
  }
  static void AddOnce(std::list<GraphNodeBase*>& out, GraphNodeBase* n) {
    if (n->m_auxiliary) return;
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  }
};

template <class N, class E>
class GraphEdge : public GraphEdgeBase {
 public:
  GraphEdge(GraphNodeBase* source, GraphNodeBase* target, E element = E())
      : GraphEdgeBase(source, target), m_element(element) {}

  E m_element;

  GraphNode<N, E>* GetSource() const { return static_cast<GraphNode<N, E>*>(m_source); }
  GraphNode<N, E>* GetTarget() const { return static_cast<GraphNode<N, E>*>(m_target); }
};

template <class N, class E>
class Graph : public GraphBase {
 public:
  using Node = GraphNode<N, E>;
  using Edge = GraphEdge<N, E>;

  Node* AddNode() {
    auto* n = new Node(1, this);
    m_auxNodes.push_back(n);
    return n;
  }
  // A node for a representation, appended to the node list.
  Node* AddNode(N element) {
    auto* n = new Node(this, element);
    m_nodes.push_back(n);
    return n;
  }
  // Each null end gets a fresh auxiliary node, but the edge itself still goes into the ordinary
  // lists. Parallel edges and self-loops are accepted without a check.
  Edge* AddEdge(E const& rep, Node* source, Node* target) {
    if (source == nullptr) source = AddNode();
    if (target == nullptr) target = AddNode();
    auto* e = new Edge(source, target, rep);
    m_edges.push_back(e);
    source->m_outEdges.push_back(e);
    target->m_inEdges.push_back(e);
    return e;
  }
  void RemoveEdge(Edge* edge) { RemoveEdgeBase(edge); }
  void RemoveNode(Node* node) {
    for (auto* list : {&node->m_inEdges, &node->m_auxInEdges, &node->m_outEdges, &node->m_auxOutEdges}) {
      // RemoveEdgeBase erases from the list being walked, hence the copy. It is taken list by
      // list, so a self-loop deleted with the in-edges is already gone from the out-edges when
      // those are copied.
      std::list<GraphEdgeBase*> copy = *list;
      for (GraphEdgeBase* e : copy) RemoveEdgeBase(e);
    }
    // EraseFirst deduces T from both arguments, so the node has to be passed as the base pointer
    // the lists hold.
    EraseFirst(node->m_auxiliary ? m_auxNodes : m_nodes, static_cast<GraphNodeBase*>(node));
    delete node;
  }

  void ClearMark1() { ClearMark(0x1); }
  void ClearMark2() { ClearMark(0x2); }
  void ClearMark4() { ClearMark(0x4); }
  void ClearMark8() { ClearMark(0x8); }
  void ClearMark10() { ClearMark(0x10); }

  // An in-edge from an auxiliary node counts, so its target is not a source. An isolated node is
  // both a source and a sink.
  int GetSources(std::list<GraphNodeBase*>& out) const {
    out.clear();
    for (GraphNodeBase* n : m_nodes)
      if (n->m_inEdges.empty()) out.push_back(n);
    return static_cast<int>(out.size());
  }
  int GetSinks(std::list<GraphNodeBase*>& out) const {
    out.clear();
    for (GraphNodeBase* n : m_nodes)
      if (n->m_outEdges.empty()) out.push_back(n);
    return static_cast<int>(out.size());
  }
  // A topological count: an in-edge from an auxiliary node is never counted
  // off, so its target counts as lying on a cycle.
  int HasCycle() const {
    // A node becomes ready when its count of in-edges falls to zero; parallel edges are counted
    // off one by one. With edges A to B, B to C and C to B, A is counted, B falls from 2 to 1 and
    // nothing more is ready: 1 of 3 nodes, so the answer is 1.
    std::map<GraphNodeBase*, size_t> counter;
    std::set<GraphNodeBase*> ready;
    for (GraphNodeBase* n : m_nodes) {
      counter[n] = n->m_inEdges.size();
      if (n->m_inEdges.empty()) ready.insert(n);
    }
    size_t counted = 0;
    while (!ready.empty()) {
      GraphNodeBase* n = *ready.begin();
      ready.erase(ready.begin());
      ++counted;
      for (GraphEdgeBase* e : n->m_outEdges) {
        if (e->m_target->m_auxiliary) continue;
        if (--counter[e->m_target] == 0) ready.insert(e->m_target);
      }
    }
    return counted < m_nodes.size() ? 1 : 0;
  }
  int IsTree() const {
    if (m_nodes.size() != m_edges.size() + 1) return 0;
    int roots = 0;
    for (GraphNodeBase* n : m_nodes)
      if (n->m_inEdges.empty() && ++roots > 1) return 0;
    return 1;
  }
  // A node reaches itself without an edge. Two predecessors may push the same node before it is
  // visited, so the mark is tested again after popping. Marks stay set on return, which is why
  // each call clears them first.
  int IsReachable(GraphNodeBase* from, GraphNodeBase* to) {
    ClearMark8();
    std::list<GraphNodeBase*> stack{from};
    while (!stack.empty()) {
      GraphNodeBase* n = stack.back();
      stack.pop_back();
      if (n->m_marks & 0x8) continue;
      if (n == to) return 1;
      n->m_marks |= 0x8;
      for (GraphEdgeBase* e : n->m_outEdges)
        if (!(e->m_target->m_marks & 0x8) && !e->m_target->m_auxiliary) stack.push_back(e->m_target);
    }
    return 0;
  }
  // Of several parallel edges, the one entered first is returned.
  GraphEdgeBase* FindEdge(GraphNodeBase* from, GraphNodeBase* to) const {
    for (GraphEdgeBase* e : from->m_outEdges)
      if (e->m_target == to) return e;
    return nullptr;
  }
  int IsConnected() {
    ClearMark10();
    if (m_nodes.empty()) return 1;
    // Auxiliary nodes are neither counted nor walked through, so the count is compared with
    // m_nodes alone. Two nodes joined only through an auxiliary node are not connected.
    return CountReachable(m_nodes.front()) == static_cast<int>(m_nodes.size()) ? 1 : 0;
  }
  // Nodes reachable from start along edges in both directions; the caller
  // clears mark 0x10 first.
  int CountReachable(GraphNodeBase* start) {
    std::list<GraphNodeBase*> stack{start};
    int count = 0;
    std::list<GraphNodeBase*> next;
    while (!stack.empty()) {
      auto* n = static_cast<Node*>(stack.back());
      stack.pop_back();
      if (n->m_marks & 0x10) continue;
      ++count;
      n->GetSuccessors(next);
      n->m_marks |= 0x10;
      for (GraphNodeBase* s : next)
        if (!(s->m_marks & 0x10)) stack.push_back(s);
      n->GetPredecessors(next);
      for (GraphNodeBase* p : next)
        if (!(p->m_marks & 0x10)) stack.push_back(p);
    }
    return count;
  }
  // Moves the list entries without copying and leaves other empty, so its destructor deletes
  // nothing that now belongs here. The argument must be a different graph, as a list cannot be
  // spliced into itself, and must hold the same N and E, because GetSource and GetTarget cast
  // unchecked.
  void Append(GraphBase& other) {
    for (GraphNodeBase* n : other.m_nodes) n->m_owner = this;
    for (GraphNodeBase* n : other.m_auxNodes) n->m_owner = this;
    m_nodes.splice(m_nodes.end(), other.m_nodes);
    m_auxNodes.splice(m_auxNodes.end(), other.m_auxNodes);
    m_edges.splice(m_edges.end(), other.m_edges);
    m_auxEdges.splice(m_auxEdges.end(), other.m_auxEdges);
  }

 private:
  template <class T>
  static void EraseFirst(std::list<T>& l, T v) {
    auto it = std::find(l.begin(), l.end(), v);
    if (it != l.end()) l.erase(it);
  }
  void RemoveEdgeBase(GraphEdgeBase* e) {
    if (e->m_auxiliary) {
      EraseFirst(m_auxEdges, e);
      EraseFirst(e->m_source->m_auxOutEdges, e);
      EraseFirst(e->m_target->m_auxInEdges, e);
    } else {
      EraseFirst(m_edges, e);
      EraseFirst(e->m_source->m_outEdges, e);
      EraseFirst(e->m_target->m_inEdges, e);
    }
    // Comes last, since the erasures above read both ends from the edge.
    delete e;
  }
  void ClearMark(uint32_t bit) {
    // Edges carry marks of their own, which are not touched here.
    for (GraphNodeBase* n : m_nodes) n->m_marks &= ~bit;
    for (GraphNodeBase* n : m_auxNodes) n->m_marks &= ~bit;
  }
};
