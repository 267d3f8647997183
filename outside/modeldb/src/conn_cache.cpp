// Rows kept between reads while nobody has committed.
#include <algorithm>
#include <atomic>

#include "conn_internal.h"

namespace mdb {

namespace {
// Rows kept per connection at most: a model of 20,000 occurrences with two
// values per definition keeps about 160,000.
constexpr size_t kCacheLimit = 1 << 19;
std::atomic<int> g_detection{0};
}  // namespace

void SetCommitDetection(int how) { g_detection = how; }

bool Conn::ReadStamp(std::array<uint32_t, 24>& out) {
  if (g_detection == 1) return ReadDataVersion(out);
  if (!m_shm) {
    // The first region stays mapped at one address while the connection is
    // open in WAL mode, which it is until it closes.
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
      return false;
    if (f->pMethods->iVersion < 2 || !f->pMethods->xShmMap) return false;
    void volatile* p = nullptr;
    if (f->pMethods->xShmMap(f, 0, 32768, 0, &p) != SQLITE_OK || !p) return false;
    m_shm = p;
  }
  void volatile* p = m_shm;
  // A committer writes the second copy, then the first: equal copies read
  // first-then-second are a whole header.
  const volatile uint32_t* h = static_cast<const volatile uint32_t*>(p);
  for (int i = 0; i < 12; ++i) out[i] = h[i];
  std::atomic_thread_fence(std::memory_order_acquire);
  for (int i = 12; i < 24; ++i) out[i] = h[i];
  if (!std::equal(out.begin(), out.begin() + 12, out.begin() + 12)) return false;
  return (out[3] & 0xFF) != 0;  // initialised
}

bool Conn::ReadDataVersion(std::array<uint32_t, 24>& out) {
  // Changes with every commit of another connection; this connection's own
  // commits are counted by its transactions.
  if (!m_dataVersion) m_dataVersion = std::make_unique<Stmt>(m_db, "PRAGMA data_version");
  sqlite3_stmt* st = m_dataVersion->Raw();
  bool ok = sqlite3_step(st) == SQLITE_ROW;
  uint64_t v = ok ? static_cast<uint64_t>(sqlite3_column_int64(st, 0)) : 0;
  sqlite3_reset(st);
  if (!ok) return false;
  out.fill(0);
  out[0] = static_cast<uint32_t>(v);
  out[1] = static_cast<uint32_t>(v >> 32);
  out[2] = static_cast<uint32_t>(m_txCount);
  out[3] = static_cast<uint32_t>(m_txCount >> 32);
  return true;
}

bool Conn::CacheCurrent() {
  if (!m_wal || m_writeDepth) return false;
  std::array<uint32_t, 24> now;
  if (!ReadStamp(now)) return false;
  if (now != m_cacheStamp) {
    DropCache();
    return false;
  }
  return true;
}

bool Conn::FillBegin() {
  // Only a statement that starts its own snapshot: the stamp, read before
  // it, is then no newer than what the statement sees.
  if (!m_wal || m_writeDepth || sqlite3_txn_state(m_db, "main") != SQLITE_TXN_NONE) return false;
  return ReadStamp(m_fillStamp);
}

void Conn::KeepStart() {
  if (m_fillStamp != m_cacheStamp || m_kept.size() + m_valueCache.size() + m_unclaimed.size() >= kCacheLimit) {
    DropCache();
    m_cacheStamp = m_fillStamp;
  }
}

void Conn::ReserveCache(size_t occs) {
  // A model's listing keeps an occurrence and its definition per row, and
  // about two values: growing the tables step by step would cost as much as
  // filling them.
  m_kept.reserve(m_kept.size() + 2 * occs);
  m_valueCache.reserve(m_valueCache.size() + 2 * occs);
}

void Conn::DropCache() {
  m_unclaimed.clear();
  m_kept.clear();
  m_valueCache.clear();
}

void Conn::KeepOcc(uint32_t oid, long cls, const OccRow& r) {
  KeepStart();
  Kept& k = m_kept[oid];
  k.cls = cls;
  k.hasOcc = true;
  k.occ = r;
  if (r.def && r.defCls) {
    Kept& d = m_kept[r.def];
    d.cls = r.defCls;
    d.hasType = true;
    d.defType = r.defType;
  }
}

void Conn::KeepValue(uint32_t oid, ValueRow r) {
  // No class is kept for it: a value's handle is made knowing its class.
  KeepStart();
  m_valueCache[oid] = std::move(r);
}

void Conn::KeepValuesOf(uint32_t owner, long cls) {
  KeepStart();
  Kept& k = m_kept[owner];
  k.cls = cls;
  k.hasValues = true;
  k.values.clear();
  k.values.reserve(2);
}

void Conn::KeepValueOf(uint32_t owner, long type, uint32_t lang, uint32_t value) {
  auto it = m_kept.find(owner);
  if (it == m_kept.end() || !it->second.hasValues) return;
  for (auto& [t, l, v] : it->second.values)
    if (v == value) return;  // one definition with several occurrences
  it->second.values.emplace_back(type, lang, value);
}

const Conn::Kept* Conn::Find(uint32_t oid) {
  if (m_kept.empty() || !CacheCurrent()) return nullptr;
  auto it = m_kept.find(oid);
  return it == m_kept.end() ? nullptr : &it->second;
}

long Conn::CachedClass(uint32_t oid) {
  const Kept* k = Find(oid);
  return k ? k->cls : 0;
}

void Conn::KeepClass(uint32_t oid, long cls) {
  KeepStart();
  m_kept[oid].cls = cls;
}

const Conn::ValueKeys* Conn::CachedValuesOf(uint32_t owner) {
  if (m_kept.empty() || !m_queue.empty()) return nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(g_mutex);
    for (auto& e : QueuedConns())
      if (e.first->m_path == m_path) return nullptr;
  }
  const Kept* k = Find(owner);
  return k && k->hasValues ? &k->values : nullptr;
}

const Conn::OccRow* Conn::CachedOcc(uint32_t oid) {
  const Kept* k = Find(oid);
  return k && k->hasOcc ? &k->occ : nullptr;
}

const long* Conn::CachedDefType(uint32_t def) {
  const Kept* k = Find(def);
  return k && k->hasType ? &k->defType : nullptr;
}

const Conn::ValueRow* Conn::CachedValue(uint32_t oid) {
  if (m_valueCache.empty() || !CacheCurrent()) return nullptr;
  auto it = m_valueCache.find(oid);
  return it == m_valueCache.end() ? nullptr : &it->second;
}

}  // namespace mdb
