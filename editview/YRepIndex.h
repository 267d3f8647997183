// The spatial index over the representations of one view: a loose quadtree
// over logical coordinates. An item lives in the deepest cell that is at
// least as large as the item and holds its centre; each cell's reach is its
// square grown by half a side, so a query visits O(log n + k) items.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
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
  size_t Size() const { return m_where.size(); }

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

  std::unique_ptr<Cell> m_root;
  std::unordered_map<YRepresentation*, Cell*> m_where;
};
