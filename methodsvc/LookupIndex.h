// Hash index from a 32-bit key to the row index of one method table. Unique
// indexes keep the first row of a key; multiple indexes keep every row and
// visit a key's rows in the order insertion and rebuilds leave them, which the
// method's answers depend on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class LookupIndex {
 public:
  static constexpr std::uint32_t kInitialBuckets = 203;

  explicit LookupIndex(bool multiple, std::uint32_t buckets = kInitialBuckets);

  void Insert(std::int32_t key, std::int32_t row);
  // The first row of the key, or -1.
  std::int32_t Find(std::int32_t key) const;
  // Visits every row of the key in index order.
  template <class F>
  void ForEach(std::int32_t key, F&& visit) const {
    for (std::int32_t e = FirstEntry(key); e >= 0 && m_entries[e].key == key; e = m_entries[e].next)
      visit(m_entries[e].row);
  }
  std::vector<std::int32_t> Rows(std::int32_t key) const;
  void Clear();

  bool IsMultiple() const { return m_multiple; }
  std::size_t Count() const { return m_count; }
  std::uint32_t BucketCount() const { return static_cast<std::uint32_t>(m_buckets.size()); }
  std::uint32_t LoadLimit() const { return m_limit; }

  static std::uint32_t Hash(std::int32_t key) { return static_cast<std::uint32_t>(key) & 0x7FFFFFFFu; }

 private:
  struct Entry {
    std::int32_t key;
    std::int32_t row;
    std::uint32_t hash;
    std::int32_t next;  // next entry of the bucket's chain, -1 at the tail
  };

  std::int32_t FirstEntry(std::int32_t key) const;
  void Rebuild(std::uint32_t buckets);
  void SetBuckets(std::uint32_t buckets);

  bool m_multiple;
  std::size_t m_count = 0;
  std::vector<std::int32_t> m_buckets;  // head entry of each chain, -1 when empty
  std::uint32_t m_limit = 0;
  static constexpr double kLoadFactor = 0.75;
  std::vector<Entry> m_entries;
};
