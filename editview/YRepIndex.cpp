/*
 * Sorts rectangles into nested square cells and finds those that meet a query rectangle. Set
 * chooses the cell by size and centre and leaves a raw pointer to it in the item, so Remove goes
 * straight there. Clear keeps the cells, which live as long as the index, so such a pointer stays
 * valid. Results come out in cell order, not drawing order.
 */
#include "YRepIndex.h"

#include <algorithm>

#include "YRepresentation.h"

namespace {

// The world square: far beyond the canvas of 0..32700, so items read from a
// database with odd positions still find a cell; anything outside stays in the root.
constexpr int64_t kWorldOrigin = -(int64_t{1} << 20);
constexpr int64_t kWorldSize = int64_t{1} << 21;
constexpr int kMaxDepth = 16;

bool Meets(CRect const& a, CRect const& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

CRect Normalised(CRect r) {
  r.NormalizeRect();
  return r;
}

}  // namespace

YRepIndex::YRepIndex() : m_root(std::make_unique<Cell>()) {}
YRepIndex::~YRepIndex() = default;

void YRepIndex::Set(YRepresentation* rep, CRect const& rect) {
  Remove(rep);
  const CRect r = Normalised(rect);
  const int64_t extent = std::max<int64_t>(int64_t{r.right} - r.left, int64_t{r.bottom} - r.top);
  const int64_t cx = (int64_t{r.left} + r.right) / 2, cy = (int64_t{r.top} + r.bottom) / 2;
  Cell* cell = m_root.get();
  int64_t x = kWorldOrigin, y = kWorldOrigin, size = kWorldSize;
  const bool inside = cx >= x && cx < x + size && cy >= y && cy < y + size;
  // Going down stops when the item no longer fits half the side: a 100 by 50 item ends in a cell
  // of 128, since 100 exceeds 64.
  for (int depth = 0; inside && depth < kMaxDepth && extent <= size / 2; ++depth) {
    size /= 2;
    // Bit 0 is the right half and bit 1 the lower one; QueryCell decodes q the same way.
    const int q = (cx >= x + size ? 1 : 0) + (cy >= y + size ? 2 : 0);
    if (q & 1) x += size;
    if (q & 2) y += size;
    if (!cell->child[q]) cell->child[q] = std::make_unique<Cell>();
    cell = cell->child[q].get();
  }
  cell->items.push_back({rep, r});
  rep->m_pIndexCell = cell;
  ++m_nCount;
}

// An item without a cell is left alone, so Set can call this for a new one.
void YRepIndex::Remove(YRepresentation* rep) {
  auto* cell = static_cast<Cell*>(rep->m_pIndexCell);
  if (cell == nullptr) return;
  auto& items = cell->items;
  auto e = std::find_if(items.begin(), items.end(), [rep](const Entry& en) { return en.rep == rep; });
  if (e != items.end()) {
    *e = items.back();
    items.pop_back();
    --m_nCount;
  }
  rep->m_pIndexCell = nullptr;
}

void YRepIndex::Clear() {
  EmptyCell(m_root.get());
  m_nCount = 0;
}

void YRepIndex::EmptyCell(Cell* cell) {
  // Writes into each item, so all of them must still exist.
  for (Entry& e : cell->items) e.rep->m_pIndexCell = nullptr;
  cell->items.clear();
  for (auto& child : cell->child)
    if (child) EmptyCell(child.get());
}

void YRepIndex::Query(CRect const& rect, std::vector<YRepresentation*>& out) const {
  QueryCell(m_root.get(), kWorldOrigin, kWorldOrigin, kWorldSize, Normalised(rect), out);
}

void YRepIndex::QueryCell(const Cell* cell, int64_t x, int64_t y, int64_t size, CRect const& rect,
                          std::vector<YRepresentation*>& out) const {
  // The root holds what lies outside the world too, so it is always examined.
  if (cell != m_root.get()) {
    // A cell at 0 of size 128 can hold items reaching from -64 to 192. Its children reach no
    // further, so a miss skips the whole branch.
    const int64_t half = size / 2;
    if (rect.right < x - half || rect.left > x + size + half || rect.bottom < y - half || rect.top > y + size + half)
      return;
  }
  for (const Entry& e : cell->items) {
    ++m_nVisited;
    if (Meets(e.rect, rect)) out.push_back(e.rep);
  }
  const int64_t s = size / 2;
  for (int q = 0; q < 4; ++q)
    if (cell->child[q]) QueryCell(cell->child[q].get(), x + ((q & 1) ? s : 0), y + ((q & 2) ? s : 0), s, rect, out);
}
