/*
 * Maps 32-bit keys to row numbers with a hash table whose chains run through m_entries by index,
 * -1 marking the end. Insert keeps only the first row of a key or, with m_multiple, collects them
 * all. Once m_count passes m_limit, Rebuild relinks the same entries over more buckets, so entry
 * indexes hold until Clear.
 */
#include "LookupIndex.h"

LookupIndex::LookupIndex(bool multiple, std::uint32_t buckets) : m_multiple(multiple) {
  SetBuckets(buckets ? buckets : kInitialBuckets);
}

void LookupIndex::SetBuckets(std::uint32_t buckets) {
  m_buckets.assign(buckets, -1);
  m_limit = static_cast<std::uint32_t>(buckets * kLoadFactor);
}

std::int32_t LookupIndex::FirstEntry(std::int32_t key) const {
  const std::uint32_t hash = Hash(key);
  for (std::int32_t e = m_buckets[hash % m_buckets.size()]; e >= 0; e = m_entries[e].next)
    if (m_entries[e].hash == hash && m_entries[e].key == key) return e;
  return -1;
}

void LookupIndex::Insert(std::int32_t key, std::int32_t row) {
  const std::uint32_t hash = Hash(key);
  const std::int32_t first = FirstEntry(key);
  if (first >= 0 && !m_multiple) return;  // the first row of a key stays
  const std::int32_t added = static_cast<std::int32_t>(m_entries.size());
  if (first >= 0) {
    // Directly behind the key's first entry, so a key's rows stay adjacent.
    m_entries.push_back({key, row, hash, m_entries[first].next});
    // Rows 1, 2 and 3 added under one key are thus chained as 1, 3, 2.
    m_entries[first].next = added;
  } else {
    std::int32_t& head = m_buckets[hash % m_buckets.size()];
    m_entries.push_back({key, row, hash, head});
    head = added;
  }
  ++m_count;
  if (m_count > m_limit) Rebuild(2 * BucketCount() + 1);
}

void LookupIndex::Rebuild(std::uint32_t buckets) {
  std::vector<std::int32_t> old;
  old.swap(m_buckets);
  SetBuckets(buckets);
  for (std::int32_t head : old) {
    for (std::int32_t e = head; e >= 0;) {
      // Read before the entry is relinked, which overwrites it. Pushing to the head reverses a
      // key's run, 1, 3, 2 becoming 2, 3, 1, but keeps it adjacent.
      const std::int32_t next = m_entries[e].next;
      std::int32_t& to = m_buckets[m_entries[e].hash % m_buckets.size()];
      m_entries[e].next = to;
      to = e;
      e = next;
    }
  }
}

std::int32_t LookupIndex::Find(std::int32_t key) const {
  const std::int32_t e = FirstEntry(key);
  return e >= 0 ? m_entries[e].row : -1;
}

std::vector<std::int32_t> LookupIndex::Rows(std::int32_t key) const {
  std::vector<std::int32_t> rows;
  ForEach(key, [&](std::int32_t r) { rows.push_back(r); });
  return rows;
}

void LookupIndex::Clear() {
  m_entries.clear();
  m_count = 0;
  SetBuckets(kInitialBuckets);
}
