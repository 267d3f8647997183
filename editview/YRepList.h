// The representation list of the editor view: the drawing order (first drawn
// first, at the back) as a doubly linked list that the model view appends to,
// erases from and walks directly, with the spatial index kept beside it. Every
// change of the list, and every move or resize a member reports, updates the
// index, so hit tests and redraws cost what they find, not the model's size.
// The index entries of new and changed members are written at the next
// query: a member placed while a model is read reports several changes, and
// a whole model is listed before anything asks where its items are.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "YRepIndex.h"

class YEditorView;
class YHasPlacingRep;
class YRepresentation;

class YRepList {
 public:
  using List = std::list<YHasPlacingRep*>;
  using iterator = List::iterator;
  using const_iterator = List::const_iterator;
  using value_type = YHasPlacingRep*;

  YRepList() = default;
  ~YRepList();
  YRepList(const YRepList&) = delete;
  YRepList& operator=(const YRepList&) = delete;

  iterator begin() { return m_list.begin(); }
  iterator end() { return m_list.end(); }
  const_iterator begin() const { return m_list.begin(); }
  const_iterator end() const { return m_list.end(); }
  List::const_reverse_iterator rbegin() const { return m_list.rbegin(); }
  List::const_reverse_iterator rend() const { return m_list.rend(); }
  size_t size() const { return m_list.size(); }
  bool empty() const { return m_list.empty(); }
  YHasPlacingRep* front() const { return m_list.front(); }
  YHasPlacingRep* back() const { return m_list.back(); }
  const List& items() const { return m_list; }

  void push_back(YHasPlacingRep* rep) { insert(m_list.end(), rep); }
  void push_front(YHasPlacingRep* rep) { insert(m_list.begin(), rep); }
  iterator insert(iterator pos, YHasPlacingRep* rep);
  iterator erase(iterator pos);
  void remove(YHasPlacingRep* rep);
  void clear();
  iterator find(YHasPlacingRep* rep);
  bool contains(const YRepresentation* rep) const;

  // A member's rectangles changed (called by the representation itself).
  void Changed(YRepresentation* rep);
  // A member is being destroyed while still listed.
  void Detach(YRepresentation* rep);

  // The members whose bounding or update rectangle meets rect, in drawing order.
  std::vector<YHasPlacingRep*> Query(CRect const& rect) const;
  uint64_t Visited() const { return m_index.m_nVisited; }
  // The view told when a listed member is destroyed unannounced.
  void SetOwner(YEditorView* owner) { m_pOwner = owner; }
  void ResetVisited() { m_index.m_nVisited = 0; }

 private:
  void Renumber();
  static int64_t KeyOf(const YRepresentation* rep);
  void MarkPending(YRepresentation* rep);
  // Removes rep's index entry, written or still pending.
  void Unindex(YRepresentation* rep);
  void Flush() const;

  List m_list;
  mutable YRepIndex m_index;
  mutable std::vector<YRepresentation*> m_pending;
  YEditorView* m_pOwner = nullptr;
};
