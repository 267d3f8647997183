// The spatial index over the representations of one view: a loose quadtree
// over logical coordinates. An item lives in the deepest cell that is at
// least as large as the item and holds its centre; each cell's reach is its
// square grown by half a side, so a query visits O(log n + k) items. An item
// knows its cell (one index per item), and emptying the index keeps the
// cells, so refilling it after a rebuild allocates nothing.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <memory>
#include <vector>

class YRepresentation;

class YRepIndex {
 public:
  YRepIndex();
  ~YRepIndex();
  YRepIndex(const YRepIndex&) = delete;
  YRepIndex& operator=(const YRepIndex&) = delete;

  // Inserts or moves an item to rect (empty rectangles count as their corner point).
  void Set(YRepresentation* rep, CRect const& rect);
  void Remove(YRepresentation* rep);
  void Clear();
  size_t Size() const { return m_nCount; }

  // Appends every item whose rectangle meets rect (edges touching count) to out.
  void Query(CRect const& rect, std::vector<YRepresentation*>& out) const;

  // Items examined by queries so far: what a query costs.
  mutable uint64_t m_nVisited = 0;

 private:
  struct Entry {
    YRepresentation* rep;
    CRect rect;
  };
  struct Cell {
    std::vector<Entry> items;
    std::unique_ptr<Cell> child[4];
  };
  void QueryCell(const Cell* cell, int64_t x, int64_t y, int64_t size, CRect const& rect,
                 std::vector<YRepresentation*>& out) const;
  static void EmptyCell(Cell* cell);

  std::unique_ptr<Cell> m_root;
  size_t m_nCount = 0;
};
