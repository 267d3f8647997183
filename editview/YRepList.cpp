/*
 * Keeps the drawing order in a linked list, with a sortable key in each member and a spatial index
 * filled late. Inserting and reported changes only put a member on the pending list; Flush writes
 * the index entries before a query or before a pending member is removed. Query then sorts what
 * the index finds by key. The list does not own its members, but each points back to it and
 * belongs to one list at a time.
 */
#include "YRepList.h"

#include <algorithm>

#include "YEditorView.h"
#include "YHasPlacingRep.h"

namespace {
constexpr int64_t kStep = int64_t{1} << 20;

CRect IndexRect(const YRepresentation* rep) {
  CRect b = rep->GetBoundingRect(), u = rep->GetUpdateRect();
  b.NormalizeRect();
  u.NormalizeRect();
  // An update rectangle still at zero is ignored, or an item at (500, 400) would be indexed all
  // the way from the origin.
  if (u.IsRectEmpty() && u.left == 0 && u.top == 0) return b;
  // Built by hand because UnionRect drops empty rectangles, such as the zero-height one of a level
  // line.
  return CRect(std::min(b.left, u.left), std::min(b.top, u.top), std::max(b.right, u.right),
               std::max(b.bottom, u.bottom));
}
}  // namespace

YRepList::~YRepList() { clear(); }

int64_t YRepList::KeyOf(const YRepresentation* rep) { return rep->m_nZKey; }

YRepList::iterator YRepList::insert(iterator pos, YHasPlacingRep* rep) {
  if (rep->m_pRepList != nullptr && rep->m_pRepList != this) rep->m_pRepList->remove(rep);
  if (rep->m_pRepList == this) remove(rep);
  // The new key lies midway between its neighbours: between 1048576 and 2097152 it is 1572864. At
  // either end it is one kStep beyond the last key there.
  int64_t before, after;
  if (m_list.empty()) {
    before = 0;
    after = 2 * kStep;
  } else if (pos == m_list.begin()) {
    after = KeyOf(*pos);
    before = after - 2 * kStep;
  } else {
    before = KeyOf(*std::prev(pos));
    after = pos == m_list.end() ? before + 2 * kStep : KeyOf(*pos);
  }
  iterator it = m_list.insert(pos, rep);
  rep->m_pRepList = this;
  if (after - before < 2) {
    // No whole number is left between the neighbours. The new member is already linked, so it gets
    // its key here too.
    Renumber();
  } else {
    rep->m_nZKey = before + (after - before) / 2;
  }
  MarkPending(rep);
  return it;
}

YRepList::iterator YRepList::erase(iterator pos) {
  YHasPlacingRep* rep = *pos;
  Unindex(rep);
  rep->m_pRepList = nullptr;
  return m_list.erase(pos);
}

void YRepList::remove(YHasPlacingRep* rep) {
  auto it = find(rep);
  if (it != m_list.end()) erase(it);
}

void YRepList::clear() {
  for (YHasPlacingRep* rep : m_list) {
    rep->m_pRepList = nullptr;
    // A flag left set would make MarkPending skip this member in the next list it joins.
    rep->m_bIndexPending = false;
  }
  m_list.clear();
  m_pending.clear();
  m_index.Clear();
}

YRepList::iterator YRepList::find(YHasPlacingRep* rep) {
  if (rep == nullptr || rep->m_pRepList != this) return m_list.end();
  return std::find(m_list.begin(), m_list.end(), rep);
}

bool YRepList::contains(const YRepresentation* rep) const { return rep != nullptr && rep->m_pRepList == this; }

void YRepList::Changed(YRepresentation* rep) { MarkPending(rep); }

void YRepList::MarkPending(YRepresentation* rep) {
  if (rep->m_bIndexPending) return;
  rep->m_bIndexPending = true;
  m_pending.push_back(rep);
}

void YRepList::Unindex(YRepresentation* rep) {
  // Written out first, so that removing many members costs each one look-up
  // and no walk of the pending ones.
  if (rep->m_bIndexPending) Flush();
  m_index.Remove(rep);
}

void YRepList::Flush() const {
  for (YRepresentation* rep : m_pending) {
    rep->m_bIndexPending = false;
    m_index.Set(rep, IndexRect(rep));
  }
  m_pending.clear();
}

// Called from the base destructor, so a flush here reads rep's rectangles through the base class
// getters. The owner hears of it before the list node goes.
void YRepList::Detach(YRepresentation* rep) {
  Unindex(rep);
  if (m_pOwner != nullptr) m_pOwner->ForgetDestroyed(rep);
  auto it = std::find(m_list.begin(), m_list.end(), rep);
  if (it != m_list.end()) m_list.erase(it);
}

void YRepList::Renumber() {
  int64_t key = 0;
  for (YHasPlacingRep* rep : m_list) rep->m_nZKey = key += kStep;
}

std::vector<YHasPlacingRep*> YRepList::Query(CRect const& rect) const {
  Flush();
  std::vector<YRepresentation*> found;
  m_index.Query(rect, found);
  std::vector<YHasPlacingRep*> out;
  out.reserve(found.size());
  // The downcast holds because insert accepts nothing but YHasPlacingRep.
  for (YRepresentation* r : found) out.push_back(static_cast<YHasPlacingRep*>(r));
  std::sort(out.begin(), out.end(), [](const YHasPlacingRep* a, const YHasPlacingRep* b) { return KeyOf(a) < KeyOf(b); });
  return out;
}
