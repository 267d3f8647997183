// Positions of kept rows by object id. A model's listing keeps tens of
// thousands of rows at once: one node per row would cost as much as reading
// them, so the index is one open-addressed table of plain integers, an id
// beside its position (one cache line read per look-up).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mdb {

class OidIndex {
 public:
  static constexpr uint32_t kNone = ~0u;

  // The position kept for oid, kNone when there is none.
  uint32_t Find(uint32_t oid) const {
    if (m_size == 0 || oid == 0) return kNone;
    for (size_t i = Slot(oid);; i = (i + 1) & m_mask) {
      if (m_slots[i].oid == oid) return m_slots[i].at;
      if (m_slots[i].oid == 0) return kNone;
    }
  }
  // The position of oid, kNone when it has just been added (oid 0 is never
  // an object and marks a free slot).
  uint32_t& At(uint32_t oid) {
    if ((m_size + 1) * 2 > m_slots.size()) Grow();
    for (size_t i = Slot(oid);; i = (i + 1) & m_mask) {
      if (m_slots[i].oid == oid) return m_slots[i].at;
      if (m_slots[i].oid == 0) {
        m_slots[i] = {oid, kNone};
        ++m_size;
        return m_slots[i].at;
      }
    }
  }
  // Room for n ids in all without growing.
  void Reserve(size_t n) {
    int bits = m_bits;
    while ((n + 1) * 2 > (std::size_t{1} << bits)) ++bits;
    if ((std::size_t{1} << bits) > m_slots.size()) Rehash(bits);
  }
  // Keeps the table's room: it is filled again after the next commit.
  void Clear() {
    if (m_size == 0) return;
    std::fill(m_slots.begin(), m_slots.end(), Entry{});
    m_size = 0;
  }
  size_t Size() const { return m_size; }

 private:
  // Ids are handed out in ascending blocks and a listing reads them in
  // about that order: runs of 64 neighbouring ids stay neighbours in the
  // table (a few cache lines for a run), the runs themselves are scattered.
  size_t Slot(uint32_t oid) const {
    uint64_t run = (static_cast<uint64_t>(oid >> 6) * 0x9E3779B97F4A7C15ull) >> (64 - (m_bits - 6));
    return static_cast<size_t>((run << 6) | (oid & 63));
  }
  void Grow() { Rehash(m_bits + 1); }
  void Rehash(int bits) {
    std::vector<Entry> old(std::size_t{1} << bits);
    old.swap(m_slots);
    m_bits = bits;
    m_mask = m_slots.size() - 1;
    m_size = 0;
    for (const Entry& e : old)
      if (e.oid) At(e.oid) = e.at;
  }

  struct Entry {
    uint32_t oid = 0;
    uint32_t at = kNone;
  };
  std::vector<Entry> m_slots;
  size_t m_size = 0, m_mask = 0;
  int m_bits = 9;  // the first growth makes 1,024 slots
};

}  // namespace mdb
