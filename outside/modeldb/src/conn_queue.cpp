// Creations queued inside brackets and written together.
#include <unistd.h>

#include "conn_internal.h"

namespace mdb {

// Collects the rows of objects created inside a bracket and writes them in batches. CanDefer tells
// whether a creation may wait, and Defer and DeferValue append it to m_queue. WriteQueue then
// inserts the registry rows, the rows themselves, the journal entries and the claims, in that
// order. Until then NoteValue and QueuedValue answer for values that are not in the table yet.
// Settle and SettleOthers ask for queued rows to be written, on this connection and on others of
// this process with the same path.
void Conn::Settle() {
  if (m_db && !m_queue.empty() && m_writeDepth == 0) Run([] {}, false);
}

// The list is copied under g_mutex and walked after the guard is gone, so changes to the shared
// list during Settle cannot upset the loop. An entry with another pid was inherited through a fork
// and belongs to the parent, which still holds that queue.
void Conn::SettleOthers() {
  if (g_queuedCount == 0) return;
  std::vector<std::pair<Conn*, int64_t>> others;
  {
    std::lock_guard<std::recursive_mutex> g(g_mutex);
    auto& all = QueuedConns();
    if (all.empty()) return;
    bool any = false;
    for (auto& e : all) any = any || (e.first != this && e.first->m_path == m_path);
    if (!any) return;
    others = all;
  }
  int64_t pid = getpid();
  for (auto& [c, p] : others)
    if (c != this && p == pid && c->m_path == m_path) c->Settle();
}

void Conn::WriteQueue() {
  // One journal entry per bracket and table lists every row created there.
  std::map<std::pair<int64_t, const char*>, std::string> created;
  // The map compares table names by address, which works because this pointer and every q.table
  // come from KnownTable.
  const char* objects = KnownTable("objects");
  // Registry rows go in many to a statement: the per-statement cost would
  // otherwise match the cost of the rows.
  constexpr size_t kRowsPer = 64;
  // One tuple in the literal and 63 from the loop give 64 rows, or 128 parameters.
  static const std::string many = [] {
    std::string sql = "INSERT INTO objects(id, cls) VALUES(?, ?)";
    for (size_t i = 1; i < kRowsPer; ++i) sql += ", (?, ?)";
    return sql;
  }();
  // The single-row loop goes on where the batches stop: 150 entries make two batches and 22 single
  // inserts.
  size_t done = 0;
  for (; done + kRowsPer <= m_queue.size(); done += kRowsPer) {
    Stmt& st = Q(many.c_str());
    for (size_t i = 0; i < kRowsPer; ++i) {
      const Queued& q = m_queue[done + i];
      st.Bind(static_cast<int>(2 * i + 1), static_cast<int64_t>(q.oid)).Bind(static_cast<int>(2 * i + 2), q.cls);
    }
    st.Run();
  }
  for (; done < m_queue.size(); ++done)
    Q("INSERT INTO objects(id, cls) VALUES(?, ?)")
        .Bind(1, static_cast<int64_t>(m_queue[done].oid)).Bind(2, m_queue[done].cls).Run();
  static const std::string manyValues = [] {
    std::string sql = "INSERT INTO attrdefs(id, owner, attr_type, lang, dtype, has_value, vtext) VALUES(?,?,?,?,?,?,?)";
    for (size_t i = 1; i < kRowsPer; ++i) sql += ", (?,?,?,?,?,?,?)";
    return sql;
  }();
  std::vector<const Queued*> values;
  // base is the number of parameters before the row: the third row of a batch has base 14 and
  // fills 15 to 21.
  auto bindValue = [&](Stmt& st, int base, const Queued& q) {
    const ValueInsert& v = m_queuedValueRows[q.value];
    st.Bind(base + 1, static_cast<int64_t>(q.oid)).Bind(base + 2, static_cast<int64_t>(v.owner)).Bind(base + 3, v.type);
    st.Bind(base + 4, static_cast<int64_t>(v.lang)).Bind(base + 5, v.dtype).Bind(base + 6, v.hasText ? 1 : 0);
    if (v.hasText)
      st.Bind(base + 7, v.text);
    else
      st.BindNull(base + 7);
  };
  // The destructor ends the cached numbering of NextZ even when an insert throws, so a later call
  // reads the table again.
  struct Writing {
    Conn& c;
    explicit Writing(Conn& x) : c(x) { c.m_writingQueue = true; }
    ~Writing() {
      c.m_writingQueue = false;
      c.m_topZ.clear();
    }
  } writing(*this);
  for (auto& q : m_queue) {
    // DeferValue queues no insert function, so an empty one marks a value row, which is batched
    // below.
    if (!q.insertRow)
      values.push_back(&q);
    else
      q.insertRow(*this);
    PutU32(created[{q.bracket, objects}], q.oid);
    PutU32(created[{q.bracket, q.table}], q.oid);
  }
  done = 0;
  for (; done + kRowsPer <= values.size(); done += kRowsPer) {
    Stmt& st = Q(manyValues.c_str());
    for (size_t i = 0; i < kRowsPer; ++i) bindValue(st, static_cast<int>(7 * i), *values[done + i]);
    st.Run();
  }
  for (; done < values.size(); ++done) {
    Stmt& st = Q("INSERT INTO attrdefs(id, owner, attr_type, lang, dtype, has_value, vtext) VALUES(?,?,?,?,?,?,?)");
    bindValue(st, 0, *values[done]);
    st.Run();
  }
  ::mdb::Owner me = Self();
  // rid is 0 because the ids are in the image. Three occurrences and two values of one bracket
  // give three entries: five ids for objects, three for occs, two for attrdefs.
  for (auto& [key, ids] : created)
    Q("INSERT INTO journal(pid, start, conn, bracket, tbl, rid, existed, image) VALUES(?, ?, ?, ?, ?, 0, ?, ?)")
        .Bind(1, me.pid).Bind(2, me.session).Bind(3, me.conn).Bind(4, key.first).Bind(5, key.second)
        .Bind(6, kJournalCreated).BindBlob(7, ids.data(), ids.size()).Run();
  // The new objects belong to their brackets until they end: one claim per
  // run of consecutive ids of one bracket (ids come in blocks, so a
  // bracket's creations are mostly one run).
  Stmt& claim = Q(
      "INSERT OR IGNORE INTO claims(tbl, rid, last, pid, start, conn, bracket) VALUES('objects', ?, ?, ?, ?, ?, ?)");
  // Ids 1000, 1001, 1002 and 1010 of one bracket become the claims 1000 to 1002 and 1010 to 1010.
  for (size_t i = 0; i < m_queue.size();) {
    size_t j = i + 1;
    while (j < m_queue.size() && m_queue[j].bracket == m_queue[i].bracket &&
           m_queue[j].oid == m_queue[j - 1].oid + 1)
      ++j;
    claim.Bind(1, static_cast<int64_t>(m_queue[i].oid)).Bind(2, static_cast<int64_t>(m_queue[j - 1].oid));
    claim.Bind(3, me.pid).Bind(4, me.session).Bind(5, me.conn).Bind(6, m_queue[i].bracket).Run();
    claim.Reset();
    i = j;
  }
  // From here QueuedValue returns 0, so lookups turn to the rows just written.
  m_queueWritten = true;
}

// While the queue is written, the table is asked once per model and the map counts on: a highest z
// of 7 gives 8, then 9 and 10. A model without occurrences starts at 1.
int64_t Conn::NextZ(uint32_t model) {
  if (m_writingQueue) {
    auto it = m_topZ.find(model);
    if (it != m_topZ.end()) return ++it->second;
  }
  Stmt& s = Q("SELECT coalesce(max(z), 0) FROM occs WHERE model=?");
  s.Bind(1, static_cast<int64_t>(model));
  s.Step();
  int64_t z = s.Int(0) + 1;
  if (m_writingQueue) m_topZ[model] = z;
  return z;
}

bool Conn::CanDefer() const {
  return m_db && m_writeDepth == 0 && m_openBrackets > 0 && !t_undoing && TargetStack();
}

// Call this only after CanDefer, since the target stack is used without a check.
void Conn::Defer(uint32_t oid, long cls, const char* table, std::function<void(Conn&)> insertRow) {
  if (m_queue.size() >= kQueueLimit) Settle();
  const char* t = KnownTable(table);
  if (!t) throw ex_Db(ex_Db::StorageFailure, "unknown table");
  int64_t bracket = TargetStack()->back();
  if (m_queue.empty()) {
    std::lock_guard<std::recursive_mutex> g(g_mutex);
    QueuedConns().push_back({this, static_cast<int64_t>(getpid())});
    g_queuedCount = QueuedConns().size();
  }
  m_queue.push_back({bracket, oid, cls, t, std::move(insertRow)});
  m_queuedCls[oid] = cls;
  // Undoing the creation removes the rows, so later writes in this bracket
  // need no before-image of them.
  m_created[bracket].insert(oid);
}

void Conn::DeferValue(uint32_t oid, ValueInsert v) {
  Defer(oid, kClsAttrDef, "attrdefs", nullptr);
  // The index is taken before the append: with three rows stored, the new one is number 3.
  m_queue.back().value = m_queuedValueRows.size();
  m_queuedValueRows.push_back(std::move(v));
}

void Conn::NoteValue(uint32_t owner, long type, uint32_t lang, uint32_t value) {
  m_queuedValues[{owner, type, lang}] = value;
}

uint32_t Conn::QueuedValue(uint32_t owner, long type, uint32_t lang) const {
  if (m_queuedValues.empty() || m_queueWritten) return 0;
  auto it = m_queuedValues.find({owner, type, lang});
  return it == m_queuedValues.end() ? 0 : it->second;
}

}  // namespace mdb
