// Rows kept between reads while nobody has committed.
#include <algorithm>
#include <atomic>

#include "conn_internal.h"

namespace mdb {

namespace {
// Rows kept per connection at most: a model of 20,000 occurrences with two
// values per definition keeps about 110,000.
constexpr size_t kCacheLimit = 1 << 19;
std::atomic<int> g_detection{0};
// Words of one copy of the WAL index header: the change counter and the
// first of the two checksum words.
constexpr int kChange = 2, kSum = 10;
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
  if (m_shm && g_detection == 0 && (m_cacheStamp[3] & 0xFF) != 0) {
    // Every cached read asks, so only the words a commit always changes are
    // compared: the change counter, which each commit increments, and the
    // header's checksum over all its other fields (a restarted log's new
    // salts among them), in both copies, in the order a committer does not
    // write them.
    const volatile uint32_t* h = static_cast<const volatile uint32_t*>(m_shm);
    const bool first = h[kChange] == m_cacheStamp[kChange] && h[kSum] == m_cacheStamp[kSum] &&
                       h[kSum + 1] == m_cacheStamp[kSum + 1];
    std::atomic_thread_fence(std::memory_order_acquire);
    if (first && h[12 + kChange] == m_cacheStamp[12 + kChange] && h[12 + kSum] == m_cacheStamp[12 + kSum] &&
        h[12 + kSum + 1] == m_cacheStamp[12 + kSum + 1])
      return true;
  }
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

size_t Conn::KeptCount() const {
  return m_kept.size() + m_values.size() + m_unclaimed.size() + m_listed.size() + m_attrOccs.size() +
         m_texts.size() / 64;
}

void Conn::KeepStart() {
  if (m_fillStamp != m_cacheStamp || KeptCount() >= kCacheLimit) {
    DropCache();
    m_cacheStamp = m_fillStamp;
  }
}

void Conn::DropCache() {
  // The containers keep their room: after a commit the same rows are
  // usually read again.
  m_unclaimed.clear();
  m_kept.clear();
  m_keptAt.Clear();
  m_lastOid = 0;
  m_values.clear();
  m_valueAt.Clear();
  m_texts.clear();
  m_valueKeys.clear();
  m_listings.clear();
  m_listed.clear();
  m_listOwner = 0;
  m_attrOccs.clear();
  m_attrOccIds.clear();
  m_attrOccsFor = 0;
  m_defaultFonts.clear();
  m_fonts.clear();
}

namespace {
// The row kept for oid, a new empty one when there is none.
template <class Row>
Row& RowOf(std::vector<Row>& rows, OidIndex& index, uint32_t oid) {
  uint32_t& at = index.At(oid);
  if (at == OidIndex::kNone) {
    at = static_cast<uint32_t>(rows.size());
    rows.emplace_back();
  }
  return rows[at];
}
}  // namespace

Conn::Kept& Conn::KeptAt(uint32_t oid) { return RowOf(m_kept, m_keptAt, oid); }
Conn::ValueRow& Conn::ValueAt(uint32_t oid) { return RowOf(m_values, m_valueAt, oid); }

void Conn::KeepValue(uint32_t oid, long attrType, int dtype, bool hasValue, std::string_view text, int64_t i,
                     double d) {
  // No class is kept for it: a value's handle is made knowing its class.
  if (oid == 0) return;
  KeepStart();
  StoreValue(oid, attrType, dtype, hasValue, text, i, d);
}

void Conn::StoreValue(uint32_t oid, long attrType, int dtype, bool hasValue, std::string_view text, int64_t i,
                      double d) {
  // Texts are found by 32-bit offsets; a value beyond them is read again.
  if (text.size() > UINT32_MAX - m_texts.size()) return;
  ValueRow& r = ValueAt(oid);
  r.attrType = attrType;
  r.dtype = dtype;
  r.hasValue = hasValue;
  r.i = i;
  r.d = d;
  r.textAt = static_cast<uint32_t>(m_texts.size());
  r.textLen = static_cast<uint32_t>(text.size());
  m_texts.append(text);
}

void Conn::ListBegin(size_t occs) {
  KeepStart();
  // Per occurrence its entry and its definition's, and about two values:
  // growing step by step would touch every page of the tables twice.
  m_kept.reserve(m_kept.size() + 2 * occs);
  m_keptAt.Reserve(m_kept.size() + 2 * occs);
  m_values.reserve(m_values.size() + 2 * occs);
  m_valueAt.Reserve(m_values.size() + 2 * occs);
  m_valueKeys.reserve(m_valueKeys.size() + 2 * occs);
  m_listed.reserve(m_listed.size() + occs);
  m_listAt = static_cast<uint32_t>(m_listed.size());
  m_listOwner = 0;
}

bool Conn::ListOcc(uint32_t oid, long cls, OccRow r, std::string_view points) {
  m_listed.push_back({oid, cls});
  m_listOwner = 0;
  if (oid == 0) return false;
  if (points.size() <= UINT32_MAX - m_texts.size()) {
    r.hasPoints = true;
    r.pointsAt = static_cast<uint32_t>(m_texts.size());
    r.pointsLen = static_cast<uint32_t>(points.size());
    m_texts.append(points);
  }
  Kept& k = KeptAt(oid);
  k.cls = cls;
  k.hasOcc = true;
  k.occ = r;
  if (!r.def || !r.defCls) return false;
  Kept& d = KeptAt(r.def);
  d.cls = r.defCls;
  d.hasType = true;
  d.defType = r.defType;
  d.hasLinks = true;
  d.linkCount = r.defLinked;
  // A definition with several occurrences: its list was kept at the first.
  if (d.hasValues) return false;
  d.hasValues = true;
  d.valuesAt = static_cast<uint32_t>(m_valueKeys.size());
  d.valueCount = 0;
  m_listOwner = r.def;
  m_listOwnerAt = static_cast<uint32_t>(&d - m_kept.data());
  return true;
}

void Conn::ListValue(long type, uint32_t lang, uint32_t value, int dtype, bool hasValue, std::string_view text,
                     int64_t i, double d) {
  if (!m_listOwner || value == 0) return;
  // The rows of one occurrence come together, so the owner's list is the
  // run at the end of m_valueKeys.
  m_valueKeys.push_back({type, lang, value});
  ++m_kept[m_listOwnerAt].valueCount;
  StoreValue(value, type, dtype, hasValue, text, i, d);
}

void Conn::ListAbandon() {
  // Part of a definition's value list would pass for all of it.
  DropCache();
}

void Conn::ListEnd(uint32_t model, long modelType) {
  m_listOwner = 0;
  if (modelType >= 0) {
    Kept& k = KeptAt(model);
    k.cls = kClsModel;
    k.hasType = true;
    k.defType = modelType;
  }
  for (auto& l : m_listings)
    if (l.model == model) {
      l.at = m_listAt;
      l.count = static_cast<uint32_t>(m_listed.size()) - m_listAt;
      return;
    }
  m_listings.push_back({model, m_listAt, static_cast<uint32_t>(m_listed.size()) - m_listAt});
}

bool Conn::CachedListing(uint32_t model, std::span<const Listed>& out) {
  if (m_listings.empty() || m_writeDepth) return false;
  // Queued creations may add occurrences: written first, they are a commit
  // that ends what is kept.
  SettleOthers();
  Settle();
  if (m_listings.empty() || !CacheCurrent()) return false;
  for (auto& l : m_listings)
    if (l.model == model) {
      out = std::span<const Listed>(m_listed.data() + l.at, l.count);
      return true;
    }
  return false;
}

const Conn::Kept* Conn::Find(uint32_t oid) {
  if (m_kept.empty() || !CacheCurrent()) return nullptr;
  // The reads of one drawn object ask for the same entry one after another.
  if (oid == m_lastOid && oid) return &m_kept[m_lastAt];
  uint32_t at = m_keptAt.Find(oid);
  if (at == OidIndex::kNone) return nullptr;
  m_lastOid = oid;
  m_lastAt = at;
  return &m_kept[at];
}

long Conn::CachedClass(uint32_t oid) {
  const Kept* k = Find(oid);
  return k ? k->cls : 0;
}

void Conn::KeepClass(uint32_t oid, long cls) {
  if (oid == 0) return;
  KeepStart();
  KeptAt(oid).cls = cls;
}

bool Conn::QueuedOnFile() const {
  if (!m_queue.empty()) return true;
  if (g_queuedCount != 0) {
    std::lock_guard<std::recursive_mutex> g(g_mutex);
    for (auto& e : QueuedConns())
      if (e.first->m_path == m_path) return true;
  }
  return false;
}

bool Conn::CachedValuesOf(uint32_t owner, std::span<const ValueKey>& out) {
  if (m_valueKeys.empty() || QueuedOnFile()) return false;
  const Kept* k = Find(owner);
  if (!k || !k->hasValues) return false;
  out = std::span<const ValueKey>(m_valueKeys.data() + k->valuesAt, k->valueCount);
  return true;
}

bool Conn::ListAttrOccsBegin() {
  // Only in the snapshot the listing was kept in.
  if (m_fillStamp != m_cacheStamp || m_listed.size() == m_listAt) return false;
  m_attrOccsFor = 0;
  return true;
}

void Conn::ListAttrOcc(uint32_t oid, const AttrOccRow& r) {
  if (oid == 0 || r.occ == 0) return;
  if (r.occ != m_attrOccsFor) {
    m_attrOccsFor = r.occ;
    Kept& o = KeptAt(r.occ);
    o.attrOccsAt = static_cast<uint32_t>(m_attrOccIds.size());
    o.attrOccCount = 0;
  }
  m_attrOccIds.push_back(oid);
  ++KeptAt(r.occ).attrOccCount;
  Kept& a = KeptAt(oid);
  a.cls = kClsAttrOcc;
  a.hasAttrOcc = true;
  a.attrOccAt = static_cast<uint32_t>(m_attrOccs.size());
  m_attrOccs.push_back(r);
}

void Conn::ListAttrOccsEnd() {
  // Every occurrence of the listing now has its whole run, empty or not.
  for (size_t i = m_listAt; i < m_listed.size(); ++i)
    if (m_listed[i].oid) KeptAt(m_listed[i].oid).hasAttrOccs = true;
  m_attrOccsFor = 0;
}

const Conn::AttrOccRow* Conn::CachedAttrOcc(uint32_t oid) {
  const Kept* k = Find(oid);
  return k && k->hasAttrOcc ? &m_attrOccs[k->attrOccAt] : nullptr;
}

bool Conn::CachedAttrOccsOf(uint32_t occ, std::span<const uint32_t>& out) {
  // A queued creation may add one the run does not hold.
  if (m_listed.empty() || QueuedOnFile()) return false;
  const Kept* k = Find(occ);
  if (!k || !k->hasAttrOccs) return false;
  out = std::span<const uint32_t>(m_attrOccIds.data() + k->attrOccsAt, k->attrOccCount);
  return true;
}

// A handful of style sheets and fonts: searched in place.
const uint32_t* Conn::CachedDefaultFont(uint32_t fss, int64_t lang) {
  if (m_defaultFonts.empty() || !CacheCurrent()) return nullptr;
  for (const auto& f : m_defaultFonts)
    if (f.fss == fss && f.lang == lang) return &f.font;
  return nullptr;
}

void Conn::KeepDefaultFont(uint32_t fss, int64_t lang, uint32_t font) {
  KeepStart();
  if (m_defaultFonts.size() < 256) m_defaultFonts.push_back({fss, lang, font});
}

const Conn::FontRow* Conn::CachedFont(uint32_t font) {
  if (m_fonts.empty() || !CacheCurrent()) return nullptr;
  for (const auto& f : m_fonts)
    if (f.id == font) return &f;
  return nullptr;
}

void Conn::KeepFont(FontRow row) {
  KeepStart();
  if (m_fonts.size() < 256) m_fonts.push_back(std::move(row));
}

const Conn::OccRow* Conn::CachedOcc(uint32_t oid) {
  const Kept* k = Find(oid);
  return k && k->hasOcc ? &k->occ : nullptr;
}

const long* Conn::CachedDefType(uint32_t def) {
  const Kept* k = Find(def);
  return k && k->hasType ? &k->defType : nullptr;
}

const uint32_t* Conn::CachedLinkCount(uint32_t def) {
  const Kept* k = Find(def);
  return k && k->hasLinks ? &k->linkCount : nullptr;
}

const Conn::ValueRow* Conn::CachedValue(uint32_t oid) {
  if (m_values.empty() || !CacheCurrent()) return nullptr;
  uint32_t at = m_valueAt.Find(oid);
  return at == OidIndex::kNone ? nullptr : &m_values[at];
}

}  // namespace mdb
