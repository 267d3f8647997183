#include "conn.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace mdb {

namespace {

std::recursive_mutex g_mutex;
std::set<std::pair<int64_t, int64_t>>& LiveConns() {  // (pid, conn id)
  static std::set<std::pair<int64_t, int64_t>> s;
  return s;
}
std::atomic<int64_t> g_nextConn{1};
// Connections with queued creations, with the process that queued them (a
// forked child must not write its parent's queue).
std::vector<std::pair<Conn*, int64_t>>& QueuedConns() {
  static std::vector<std::pair<Conn*, int64_t>> v;
  return v;
}
void Unqueue(Conn* c) {
  std::lock_guard<std::recursive_mutex> g(g_mutex);
  auto& v = QueuedConns();
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->first == c) {
      v.erase(it);
      return;
    }
}
thread_local bool t_undoing = false;
constexpr size_t kQueueLimit = 4096;
constexpr int64_t kOidBlockMax = 4096;

// Tables whose rows brackets journal. The first column of each is its
// INTEGER PRIMARY KEY, so a row is named by (table, id).
const char* const kTables[] = {"objects", "root",  "languages", "groups",   "users",
                               "rights",  "models", "defs",     "def_models", "occs",
                               "attroccs", "attrdefs", "fss",   "fonts",    "filters",
                               "filter_items"};

const char* kSchema = R"SQL(
CREATE TABLE meta(k TEXT PRIMARY KEY, v INTEGER NOT NULL);
CREATE TABLE objects(id INTEGER PRIMARY KEY, cls INTEGER NOT NULL);
CREATE TABLE root(id INTEGER PRIMARY KEY, fss INTEGER NOT NULL, grp INTEGER NOT NULL);
CREATE TABLE languages(id INTEGER PRIMARY KEY, locale INTEGER NOT NULL UNIQUE, hidden INTEGER NOT NULL);
CREATE TABLE groups(id INTEGER PRIMARY KEY, name TEXT NOT NULL, parent INTEGER NOT NULL);
CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, hash TEXT NOT NULL, is_system INTEGER NOT NULL);
CREATE TABLE rights(id INTEGER PRIMARY KEY, grp INTEGER NOT NULL, usr INTEGER NOT NULL, rights INTEGER NOT NULL, UNIQUE(grp, usr));
CREATE TABLE models(id INTEGER PRIMARY KEY, type INTEGER NOT NULL, grp INTEGER NOT NULL, scale INTEGER NOT NULL,
  diagonal INTEGER NOT NULL, use_grid INTEGER NOT NULL, grid INTEGER NOT NULL, print_scale INTEGER NOT NULL,
  attr_handling INTEGER NOT NULL, bgcolor INTEGER NOT NULL);
CREATE TABLE defs(id INTEGER PRIMARY KEY, cls INTEGER NOT NULL, type INTEGER NOT NULL, grp INTEGER NOT NULL,
  src INTEGER NOT NULL, dst INTEGER NOT NULL, blob BLOB);
CREATE TABLE def_models(id INTEGER PRIMARY KEY, def INTEGER NOT NULL, model INTEGER NOT NULL, UNIQUE(def, model));
CREATE TABLE occs(id INTEGER PRIMARY KEY, cls INTEGER NOT NULL, model INTEGER NOT NULL, def INTEGER NOT NULL,
  z INTEGER NOT NULL, symbol INTEGER NOT NULL, x INTEGER NOT NULL, y INTEGER NOT NULL, w INTEGER NOT NULL,
  h INTEGER NOT NULL, pen BLOB NOT NULL, brush BLOB NOT NULL, shaded INTEGER NOT NULL, active INTEGER NOT NULL,
  src INTEGER NOT NULL, dst INTEGER NOT NULL, diagonal INTEGER NOT NULL, points BLOB NOT NULL, fss INTEGER NOT NULL);
CREATE INDEX occs_model ON occs(model, z);
CREATE INDEX occs_def ON occs(def);
CREATE INDEX occs_src ON occs(src);
CREATE INDEX occs_dst ON occs(dst);
CREATE TABLE attroccs(id INTEGER PRIMARY KEY, occ INTEGER NOT NULL, attr_type INTEGER NOT NULL, flags INTEGER NOT NULL,
  port INTEGER NOT NULL, alignment INTEGER NOT NULL, order_num INTEGER NOT NULL, fss INTEGER NOT NULL);
CREATE INDEX attroccs_occ ON attroccs(occ);
CREATE TABLE attrdefs(id INTEGER PRIMARY KEY, owner INTEGER NOT NULL, attr_type INTEGER NOT NULL, lang INTEGER NOT NULL,
  dtype INTEGER NOT NULL, has_value INTEGER NOT NULL, vtext TEXT, vint INTEGER, vreal REAL, UNIQUE(owner, attr_type, lang));
CREATE TABLE fss(id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE fonts(id INTEGER PRIMARY KEY, fss INTEGER NOT NULL, lang INTEGER NOT NULL, face TEXT NOT NULL,
  logfont BLOB NOT NULL, UNIQUE(fss, lang));
CREATE TABLE filters(id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, full_method INTEGER NOT NULL);
CREATE TABLE filter_items(id INTEGER PRIMARY KEY, filter INTEGER NOT NULL, set_no INTEGER NOT NULL,
  a INTEGER NOT NULL, b INTEGER NOT NULL, c INTEGER NOT NULL, d INTEGER NOT NULL, e INTEGER NOT NULL);
CREATE INDEX filter_items_filter ON filter_items(filter);
CREATE TABLE locks(id INTEGER PRIMARY KEY, scope INTEGER NOT NULL, oid INTEGER NOT NULL, kind INTEGER NOT NULL,
  pid INTEGER NOT NULL, start INTEGER NOT NULL, conn INTEGER NOT NULL, doc INTEGER NOT NULL, count INTEGER NOT NULL);
CREATE INDEX locks_oid ON locks(scope, oid);
CREATE TABLE journal(seq INTEGER PRIMARY KEY, pid INTEGER NOT NULL, start INTEGER NOT NULL,
  conn INTEGER NOT NULL, bracket INTEGER NOT NULL, tbl TEXT NOT NULL, rid INTEGER NOT NULL, existed INTEGER NOT NULL,
  image BLOB);
CREATE INDEX journal_bracket ON journal(pid, conn, bracket);
)SQL";

const char* KnownTable(const std::string& t) {
  for (const char* k : kTables)
    if (t == k) return k;
  return nullptr;
}
// Tables whose rows are named by object ids (the others have their own).
bool IsObjectTable(const char* t) {
  return std::strcmp(t, "rights") != 0 && std::strcmp(t, "def_models") != 0 &&
         std::strcmp(t, "filter_items") != 0;
}

// Statement texts per table, kept for the life of the process so their
// addresses can key the statement cache.
struct TableSql {
  std::string select, insert, del;
};
const TableSql& SqlFor(const char* table) {
  static std::map<std::string, TableSql> m;
  std::lock_guard<std::recursive_mutex> g(g_mutex);
  auto it = m.find(table);
  if (it != m.end()) return it->second;
  TableSql s;
  s.select = std::string("SELECT * FROM ") + table + " WHERE id=?";
  s.del = std::string("DELETE FROM ") + table + " WHERE id=?";
  return m.emplace(table, s).first->second;
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Journal entries of kind 2 name many rows that did not exist before: their
// image is the list of ids, four bytes each.
constexpr int kJournalCreated = 2;
uint32_t GetU32(const unsigned char*& p, const unsigned char* end) {
  if (end - p < 4) throw ex_Db(ex_Db::StorageFailure, "journal image");
  uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  p += 4;
  return v;
}

// Row image: per column a type byte and the value.
std::string Serialize(Stmt& st) {
  std::string out;
  int n = st.Columns();
  PutU32(out, static_cast<uint32_t>(n));
  for (int c = 0; c < n; ++c) {
    int t = sqlite3_column_type(st.Raw(), c);
    out.push_back(static_cast<char>(t));
    if (t == SQLITE_INTEGER) {
      int64_t v = st.Int(c);
      PutU32(out, static_cast<uint32_t>(v & 0xFFFFFFFF));
      PutU32(out, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
    } else if (t == SQLITE_FLOAT) {
      double d = st.Real(c);
      uint64_t u;
      std::memcpy(&u, &d, 8);
      PutU32(out, static_cast<uint32_t>(u & 0xFFFFFFFF));
      PutU32(out, static_cast<uint32_t>(u >> 32));
    } else if (t == SQLITE_TEXT || t == SQLITE_BLOB) {
      const void* p = t == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st.Raw(), c))
                                       : sqlite3_column_blob(st.Raw(), c);
      int len = sqlite3_column_bytes(st.Raw(), c);
      PutU32(out, static_cast<uint32_t>(len));
      if (len) out.append(static_cast<const char*>(p), static_cast<size_t>(len));
    }
  }
  return out;
}

}  // namespace

int64_t ProcessStart(int64_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  if (!f) return 0;
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  size_t rp = s.rfind(')');
  if (rp == std::string::npos) return 0;
  std::istringstream is(s.substr(rp + 2));
  std::string field;
  // Field 3 (state) comes first; the start time is field 22.
  for (int i = 3; i <= 22; ++i) {
    if (!(is >> field)) return 0;
  }
  if (s.substr(rp + 2, 1) == "Z") return 0;  // a zombie holds nothing any more
  return std::stoll(field);
}

Owner Conn::Self() const {
  ::mdb::Owner o;
  o.pid = getpid();
  static int64_t cachedPid = 0, cachedStart = 0;
  if (cachedPid != o.pid) {
    cachedPid = o.pid;
    cachedStart = ProcessStart(o.pid);
  }
  o.start = cachedStart;
  o.conn = m_connId;
  return o;
}

Conn::Conn(B_Database* db, const std::string& path, bool create)
    : m_owner(db), m_path(path), m_connId(g_nextConn++) {
  int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
    std::string msg = m_db ? sqlite3_errmsg(m_db) : "open";
    sqlite3_close(m_db);
    m_db = nullptr;
    throw ex_Db(create ? ex_Db::StorageFailure : ex_Db::UnknownDatabase, msg);
  }
  try {
    sqlite3_busy_timeout(m_db, 10000);
    Exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;");
    {
      std::lock_guard<std::recursive_mutex> g(g_mutex);
      LiveConns().insert({getpid(), m_connId});
    }
    Schema(create);
    Recover();
    Stmt mode(m_db, "PRAGMA journal_mode");
    m_wal = mode.Step() && mode.Text(0) == "wal";
  } catch (...) {
    Close();
    throw;
  }
}

Conn::~Conn() { Close(); }

void Conn::Close() {
  if (!m_db) return;
  try {
    for (auto& [owner, stack] : m_brackets)
      while (!stack.empty()) Cancel(owner);
    m_tokens.clear();
    Write([&] {
      ::mdb::Owner me = Self();
      Q("DELETE FROM locks WHERE pid=? AND conn=?").Bind(1, me.pid).Bind(2, me.conn).Run();
    });
  } catch (const ex_Db&) {
    // Whatever is left is cleared as a dead owner's at the next open.
  }
  // Whatever could not be written belonged to a bracket that is rolled back.
  m_queue.clear();
  m_queuedValueRows.clear();
  m_queuedCls.clear();
  m_queuedValues.clear();
  Unqueue(this);
  DropCache();
  m_wal = false;
  m_handed.clear();
  m_cache.clear();
  sqlite3_close(m_db);
  m_db = nullptr;
  std::lock_guard<std::recursive_mutex> g(g_mutex);
  LiveConns().erase({getpid(), m_connId});
}

sqlite3* Conn::Db() {
  if (m_db && m_writeDepth == 0) {
    SettleOthers();
    Settle();
  }
  return m_db;
}

Stmt& Conn::Q(const char* sql) {
  if (m_writeDepth == 0 && !m_queue.empty()) Settle();
  return QStored(sql);
}

Stmt& Conn::QStored(const char* sql) {
  if (m_writeDepth == 0) SettleOthers();
  Flush();
  auto it = m_cache.find(sql);
  if (it == m_cache.end()) it = m_cache.emplace(sql, std::make_unique<Stmt>(m_db, sql)).first;
  it->second->Reset();
  m_handed.push_back(it->second.get());
  return *it->second;
}

void Conn::Flush() {
  // A statement left on a row would keep its read snapshot: later reads
  // would not see other connections' commits, and a write could not begin.
  for (Stmt* s : m_handed) sqlite3_reset(s->Raw());
  m_handed.clear();
}

void Conn::Schema(bool create) {
  Write([&] {
    Stmt t(m_db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='meta'");
    t.Step();
    bool has = t.Int(0) != 0;
    if (!has) {
      if (!create) throw ex_Db(ex_Db::UnknownDatabase, "not a model database");
      Exec(m_db, kSchema);
      Q("INSERT INTO meta(k, v) VALUES('schema', ?)").Bind(1, kSchemaVersion).Run();
      Q("INSERT INTO meta(k, v) VALUES('next_oid', 1000)").Run();
      return;
    }
    Stmt v(m_db, "SELECT v FROM meta WHERE k='schema'");
    if (!v.Step()) throw ex_Db(ex_Db::UnknownDatabase, "no schema version");
    int64_t ver = v.Int(0);
    if (ver > kSchemaVersion)
      throw ex_Db(ex_Db::NewerSchema, "version " + std::to_string(ver) + " > " +
                                          std::to_string(kSchemaVersion));
  });
}

bool Conn::Alive(const ::mdb::Owner& o) {
  if (o.pid == getpid()) {
    if (o.start != Self().start) return false;
    std::lock_guard<std::recursive_mutex> g(g_mutex);
    return LiveConns().count({o.pid, o.conn}) != 0;
  }
  int64_t st = ProcessStart(o.pid);
  return st != 0 && st == o.start;
}

void Conn::ClearDeadOwner(const ::mdb::Owner& o) {
  UndoRows("pid=? AND start=? AND conn=?", [&](Stmt& s) {
    s.Bind(1, o.pid).Bind(2, o.start).Bind(3, o.conn);
  });
  Q("DELETE FROM locks WHERE pid=? AND start=? AND conn=?")
      .Bind(1, o.pid).Bind(2, o.start).Bind(3, o.conn).Run();
}

void Conn::Recover() {
  Write([&] {
    std::vector<::mdb::Owner> owners;
    Stmt s(m_db,
           "SELECT pid, start, conn FROM journal UNION SELECT pid, start, conn FROM locks");
    while (s.Step()) owners.push_back({s.Int(0), s.Int(1), s.Int(2)});
    for (auto& o : owners)
      if (!Alive(o)) ClearDeadOwner(o);
  });
}

void Conn::Write(const std::function<void()>& fn) { Run(fn, true); }

void Conn::Settle() {
  if (m_db && !m_queue.empty() && m_writeDepth == 0) Run([] {}, false);
}

void Conn::SettleOthers() {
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

void Conn::Run(const std::function<void()>& fn, bool hook) {
  if (m_writeDepth == 0) {
    if (hook) Hook("Write");
    SettleOthers();
    // Writes inside a bracket need not reach the disk one by one: the
    // bracket's end (or an unbracketed write) is the durable commit.
    int sync = m_openBrackets > 0 && !m_forceFull ? 1 : 2;
    if (sync != m_sync) {
      Exec(m_db, sync == 2 ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
      m_sync = sync;
    }
    Flush();
    Exec(m_db, "BEGIN IMMEDIATE");
    ++m_txCount;
  }
  ++m_writeDepth;
  try {
    // Queued creations go first, in the same transaction; the queue is kept
    // until that transaction commits.
    if (m_writeDepth == 1 && !m_queue.empty()) WriteQueue();
    fn();
  } catch (...) {
    if (--m_writeDepth == 0) {
      sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
      m_queueWritten = false;
      if (m_oidTx == m_txCount) m_oidNext = m_oidEnd = 0;  // the reservation is gone too
    }
    throw;
  }
  if (--m_writeDepth == 0) {
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      std::string msg = sqlite3_errmsg(m_db);
      sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
      m_queueWritten = false;
      if (m_oidTx == m_txCount) m_oidNext = m_oidEnd = 0;
      throw ex_Db(ex_Db::StorageFailure, msg);
    }
    if (m_queueWritten) {
      m_queueWritten = false;
      m_queue.clear();
      m_queuedValueRows.clear();
      m_queuedCls.clear();
      m_queuedValues.clear();
      Unqueue(this);
    }
  }
}

void Conn::WriteQueue() {
  // One journal entry per bracket and table lists every row created there.
  std::map<std::pair<int64_t, const char*>, std::string> created;
  const char* objects = KnownTable("objects");
  // Registry rows go in many to a statement: the per-statement cost would
  // otherwise match the cost of the rows.
  constexpr size_t kRowsPer = 64;
  static const std::string many = [] {
    std::string sql = "INSERT INTO objects(id, cls) VALUES(?, ?)";
    for (size_t i = 1; i < kRowsPer; ++i) sql += ", (?, ?)";
    return sql;
  }();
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
  auto bindValue = [&](Stmt& st, int base, const Queued& q) {
    const ValueInsert& v = m_queuedValueRows[q.value];
    st.Bind(base + 1, static_cast<int64_t>(q.oid)).Bind(base + 2, static_cast<int64_t>(v.owner)).Bind(base + 3, v.type);
    st.Bind(base + 4, static_cast<int64_t>(v.lang)).Bind(base + 5, v.dtype).Bind(base + 6, v.hasText ? 1 : 0);
    if (v.hasText)
      st.Bind(base + 7, v.text);
    else
      st.BindNull(base + 7);
  };
  struct Writing {
    Conn& c;
    explicit Writing(Conn& x) : c(x) { c.m_writingQueue = true; }
    ~Writing() {
      c.m_writingQueue = false;
      c.m_topZ.clear();
    }
  } writing(*this);
  for (auto& q : m_queue) {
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
  for (auto& [key, ids] : created)
    Q("INSERT INTO journal(pid, start, conn, bracket, tbl, rid, existed, image) VALUES(?, ?, ?, ?, ?, 0, ?, ?)")
        .Bind(1, me.pid).Bind(2, me.start).Bind(3, me.conn).Bind(4, key.first).Bind(5, key.second)
        .Bind(6, kJournalCreated).BindBlob(7, ids.data(), ids.size()).Run();
  m_queueWritten = true;
}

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

void Conn::Defer(uint32_t oid, long cls, const char* table, std::function<void(Conn&)> insertRow) {
  if (m_queue.size() >= kQueueLimit) Settle();
  const char* t = KnownTable(table);
  if (!t) throw ex_Db(ex_Db::StorageFailure, "unknown table");
  int64_t bracket = TargetStack()->back();
  if (m_queue.empty()) {
    std::lock_guard<std::recursive_mutex> g(g_mutex);
    QueuedConns().push_back({this, static_cast<int64_t>(getpid())});
  }
  m_queue.push_back({bracket, oid, cls, t, std::move(insertRow)});
  m_queuedCls[oid] = cls;
  // Undoing the creation removes the rows, so later writes in this bracket
  // need no before-image of them.
  m_created[bracket].insert(oid);
}

void Conn::DeferValue(uint32_t oid, ValueInsert v) {
  Defer(oid, kClsAttrDef, "attrdefs", nullptr);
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

const std::vector<int64_t>* Conn::TargetStack() const {
  // The selected owner's innermost bracket, else the one begun last.
  if (m_openBrackets == 0) return nullptr;
  if (m_hasCurrent) {
    auto it = m_brackets.find(m_current);
    if (it != m_brackets.end() && !it->second.empty()) return &it->second;
  }
  const std::vector<int64_t>* stack = nullptr;
  int64_t best = -1;
  for (auto& [owner, st] : m_brackets)
    if (!st.empty() && st.back() > best) {
      best = st.back();
      stack = &st;
    }
  return stack;
}

void Conn::Touch(const char* table, int64_t id) {
  if (t_undoing) return;
  const std::vector<int64_t>* stack = TargetStack();
  if (!stack) return;
  int64_t bracket = stack->back();
  if (IsObjectTable(table) && !m_created.empty()) {
    auto c = m_created.find(bracket);
    if (c != m_created.end() && c->second.count(id)) return;
  }
  // Only the first image of a row in a bracket counts.
  if (!m_seen[bracket].insert({table, id}).second) return;
  ::mdb::Owner me = Self();
  const TableSql& ts = SqlFor(table);
  Stmt& sel = Q(ts.select.c_str());
  sel.Bind(1, id);
  bool existed = sel.Step();
  std::string image = existed ? Serialize(sel) : std::string();
  Stmt& ins = Q(
      "INSERT INTO journal(pid, start, conn, bracket, tbl, rid, existed, image) "
      "VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  ins.Bind(1, me.pid).Bind(2, me.start).Bind(3, me.conn).Bind(4, bracket).Bind(5, table);
  ins.Bind(6, id).Bind(7, existed ? 1 : 0);
  if (existed)
    ins.BindBlob(8, image.data(), image.size());
  else
    ins.BindNull(8);
  ins.Run();
}

void Conn::DeleteWhere(const char* table, const char* column, int64_t v) {
  std::string sql = std::string("SELECT id FROM ") + table + " WHERE " + column + "=?";
  std::vector<int64_t> ids;
  {
    Stmt s(m_db, sql.c_str());
    s.Bind(1, v);
    while (s.Step()) ids.push_back(s.Int(0));
  }
  const TableSql& ts = SqlFor(table);
  for (int64_t id : ids) {
    Touch(table, id);
    Q(ts.del.c_str()).Bind(1, id).Run();
  }
}

void Conn::UndoRows(const char* where, const std::function<void(Stmt&)>& bind) {
  std::string sql = std::string("SELECT seq, tbl, rid, existed, image FROM journal WHERE ") + where +
                    " ORDER BY seq DESC";
  struct Row {
    int64_t seq;
    std::string tbl;
    int64_t rid;
    int64_t existed;
    std::vector<unsigned char> image;
  };
  std::vector<Row> rows;
  {
    Stmt s(m_db, sql.c_str());
    bind(s);
    while (s.Step()) rows.push_back({s.Int(0), s.Text(1), s.Int(2), s.Int(3), s.Blob(4)});
  }
  t_undoing = true;
  try {
    for (auto& r : rows) {
      const char* table = KnownTable(r.tbl);
      if (!table) throw ex_Db(ex_Db::StorageFailure, "journal names an unknown table");
      const TableSql& ts = SqlFor(table);
      if (r.existed == kJournalCreated) {
        const unsigned char* p = r.image.data();
        const unsigned char* end = p + r.image.size();
        while (p < end) Q(ts.del.c_str()).Bind(1, static_cast<int64_t>(GetU32(p, end))).Run();
        Q("DELETE FROM journal WHERE seq=?").Bind(1, r.seq).Run();
        continue;
      }
      Q(ts.del.c_str()).Bind(1, r.rid).Run();
      if (r.existed) {
        const unsigned char* p = r.image.data();
        const unsigned char* end = p + r.image.size();
        uint32_t n = GetU32(p, end);
        std::string ins = std::string("INSERT INTO ") + table + " VALUES(";
        for (uint32_t i = 0; i < n; ++i) ins += i ? ",?" : "?";
        ins += ")";
        Stmt st(m_db, ins.c_str());
        for (uint32_t i = 0; i < n; ++i) {
          if (p >= end) throw ex_Db(ex_Db::StorageFailure, "journal image");
          int t = *p++;
          int col = static_cast<int>(i) + 1;
          if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
            uint64_t lo = GetU32(p, end), hi = GetU32(p, end);
            uint64_t u = lo | (hi << 32);
            if (t == SQLITE_INTEGER) {
              st.Bind(col, static_cast<int64_t>(u));
            } else {
              double d;
              std::memcpy(&d, &u, 8);
              st.Bind(col, d);
            }
          } else if (t == SQLITE_TEXT || t == SQLITE_BLOB) {
            uint32_t len = GetU32(p, end);
            if (static_cast<size_t>(end - p) < len) throw ex_Db(ex_Db::StorageFailure, "journal image");
            if (t == SQLITE_TEXT)
              st.Bind(col, std::string(reinterpret_cast<const char*>(p), len));
            else
              st.BindBlob(col, p, len);
            p += len;
          } else {
            st.BindNull(col);
          }
        }
        st.Run();
      }
      Q("DELETE FROM journal WHERE seq=?").Bind(1, r.seq).Run();
    }
  } catch (...) {
    t_undoing = false;
    throw;
  }
  t_undoing = false;
}

uint32_t Conn::ReserveOid() {
  // Ids are reserved in blocks, so the sequence row is not rewritten by every
  // creation; ids of a block left unused are never handed out.
  if (m_oidNext >= m_oidEnd) {
    auto reserve = [&] {
      Stmt& s = Q("SELECT v FROM meta WHERE k='next_oid'");
      if (!s.Step()) throw ex_Db(ex_Db::StorageFailure, "no id sequence");
      int64_t first = s.Int(0);
      if (first + m_oidBlock > 0x100000000ll) throw ex_Db(ex_Db::StorageFailure, "object ids exhausted");
      Q("UPDATE meta SET v=? WHERE k='next_oid'").Bind(1, first + m_oidBlock).Run();
      m_oidNext = first;
      m_oidEnd = first + m_oidBlock;
      m_oidTx = m_txCount;
      m_oidBlock = std::min(m_oidBlock * 2, kOidBlockMax);
    };
    if (m_writeDepth)
      reserve();
    else
      Run(reserve, false);
  }
  return static_cast<uint32_t>(m_oidNext++);
}

uint32_t Conn::NewOid(long cls) {
  int64_t id = ReserveOid();
  Touch("objects", id);
  Q("INSERT INTO objects(id, cls) VALUES(?, ?)").Bind(1, id).Bind(2, cls).Run();
  return static_cast<uint32_t>(id);
}

long Conn::ClassOf(uint32_t oid) {
  Hook("Read");
  // Once the queue is written in the running transaction, the rows say it.
  if (!m_queuedCls.empty() && !m_queueWritten) {
    auto it = m_queuedCls.find(oid);
    if (it != m_queuedCls.end()) return it->second;
  }
  if (!m_classCache.empty() && CacheCurrent()) {
    auto it = m_classCache.find(oid);
    if (it != m_classCache.end()) return it->second;
  }
  Stmt& s = QStored("SELECT cls FROM objects WHERE id=?");
  bool keep = FillBegin();
  s.Bind(1, static_cast<int64_t>(oid));
  long cls = s.Step() ? static_cast<long>(s.Int(0)) : 0;
  if (keep && cls) {
    KeepStart();
    m_classCache[oid] = cls;
  }
  return cls;
}

// --- read cache ----------------------------------------------------------------------

namespace {
constexpr size_t kCacheLimit = 1 << 17;
}

bool Conn::ReadStamp(std::array<uint32_t, 24>& out) {
  sqlite3_file* f = nullptr;
  if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
    return false;
  if (f->pMethods->iVersion < 2 || !f->pMethods->xShmMap) return false;
  void volatile* p = nullptr;
  if (f->pMethods->xShmMap(f, 0, 32768, 0, &p) != SQLITE_OK || !p) return false;
  // A committer writes the second copy, then the first: equal copies read
  // first-then-second are a whole header.
  const volatile uint32_t* h = static_cast<const volatile uint32_t*>(p);
  for (int i = 0; i < 12; ++i) out[i] = h[i];
  std::atomic_thread_fence(std::memory_order_acquire);
  for (int i = 12; i < 24; ++i) out[i] = h[i];
  if (!std::equal(out.begin(), out.begin() + 12, out.begin() + 12)) return false;
  return (out[3] & 0xFF) != 0;  // initialised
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
  if (m_fillStamp != m_cacheStamp ||
      m_classCache.size() + m_occCache.size() + m_valueCache.size() + m_valuesOfCache.size() >= kCacheLimit) {
    DropCache();
    m_cacheStamp = m_fillStamp;
  }
}

void Conn::DropCache() {
  m_classCache.clear();
  m_occCache.clear();
  m_valueCache.clear();
  m_valuesOfCache.clear();
}

void Conn::KeepOcc(uint32_t oid, long cls, const OccRow& r) {
  KeepStart();
  m_classCache[oid] = cls;
  m_occCache[oid] = r;
  if (r.def && r.defCls) m_classCache[r.def] = r.defCls;
}

void Conn::KeepValue(uint32_t oid, ValueRow r) {
  KeepStart();
  m_classCache[oid] = kClsAttrDef;
  m_valueCache[oid] = std::move(r);
}

void Conn::KeepValuesOf(uint32_t owner, long cls) {
  KeepStart();
  m_classCache[owner] = cls;
  m_valuesOfCache[owner].clear();
}

void Conn::KeepValueOf(uint32_t owner, long type, uint32_t lang, uint32_t value) {
  auto it = m_valuesOfCache.find(owner);
  if (it == m_valuesOfCache.end()) return;
  for (auto& [t, l, v] : it->second)
    if (v == value) return;  // one definition with several occurrences
  it->second.emplace_back(type, lang, value);
}

const Conn::ValueKeys* Conn::CachedValuesOf(uint32_t owner) {
  if (m_valuesOfCache.empty() || !m_queue.empty()) return nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(g_mutex);
    for (auto& e : QueuedConns())
      if (e.first->m_path == m_path) return nullptr;
  }
  if (!CacheCurrent()) return nullptr;
  auto it = m_valuesOfCache.find(owner);
  return it == m_valuesOfCache.end() ? nullptr : &it->second;
}

const Conn::OccRow* Conn::CachedOcc(uint32_t oid) {
  if (m_occCache.empty() || !CacheCurrent()) return nullptr;
  auto it = m_occCache.find(oid);
  return it == m_occCache.end() ? nullptr : &it->second;
}

const Conn::ValueRow* Conn::CachedValue(uint32_t oid) {
  if (m_valueCache.empty() || !CacheCurrent()) return nullptr;
  auto it = m_valueCache.find(oid);
  return it == m_valueCache.end() ? nullptr : &it->second;
}

void Conn::Fill(B_DbObject& h, uint32_t oid, long cls) {
  h.m_conn = m_self;
  h.m_oid = oid;
  h.m_cls = cls;
}

// --- locks -------------------------------------------------------------------------

uint64_t Conn::LockObject(uint32_t oid, int kind) {
  Hook("Lock");
  if (kind != 1 && kind != 2) throw ex_Db(ex_Db::BadArgument, "lock type");
  if (LockRefused(oid)) throw ex_Db(ex_Db::Locked);
  Write([&] {
    ::mdb::Owner me = Self();
    int64_t ownRow = 0;
    std::vector<std::pair<int64_t, ::mdb::Owner>> others;
    Stmt& s = Q("SELECT id, kind, pid, start, conn FROM locks WHERE scope=0 AND oid=?");
    s.Bind(1, static_cast<int64_t>(oid));
    while (s.Step()) {
      ::mdb::Owner o{s.Int(2), s.Int(3), s.Int(4)};
      if (o.pid == me.pid && o.conn == me.conn) {
        if (s.Int(1) == kind) ownRow = s.Int(0);
      } else {
        others.push_back({s.Int(0), o});
      }
    }
    for (auto& [row, o] : others) {
      if (Alive(o)) throw ex_Db(ex_Db::Locked);
      ClearDeadOwner(o);
    }
    if (ownRow)
      Q("UPDATE locks SET count=count+1 WHERE id=?").Bind(1, ownRow).Run();
    else
      Q("INSERT INTO locks(scope, oid, kind, pid, start, conn, doc, count) VALUES(0, ?, ?, ?, ?, ?, 0, 1)")
          .Bind(1, static_cast<int64_t>(oid)).Bind(2, kind).Bind(3, me.pid).Bind(4, me.start)
          .Bind(5, me.conn).Run();
  });
  uint64_t token = m_nextToken++;
  m_tokens[{oid, kind}].push_back(token);
  return token;
}

void Conn::UnlockToken(uint32_t oid, int kind, uint64_t token) {
  auto it = m_tokens.find({oid, kind});
  if (it == m_tokens.end()) return;
  auto t = std::find(it->second.begin(), it->second.end(), token);
  if (t == it->second.end()) return;
  ReleaseLockRow(oid, kind);
  it->second.erase(t);
  if (it->second.empty()) m_tokens.erase(it);
}

void Conn::UnlockObject(uint32_t oid, int kind) {
  auto it = m_tokens.find({oid, kind});
  if (it == m_tokens.end()) return;
  ReleaseLockRow(oid, kind);
  it->second.pop_front();
  if (it->second.empty()) m_tokens.erase(it);
}

void Conn::ReleaseLockRow(uint32_t oid, int kind) {
  Write([&] {
    ::mdb::Owner me = Self();
    Q("UPDATE locks SET count=count-1 WHERE scope=0 AND oid=? AND kind=? AND pid=? AND conn=?")
        .Bind(1, static_cast<int64_t>(oid)).Bind(2, kind).Bind(3, me.pid).Bind(4, me.conn).Run();
    Q("DELETE FROM locks WHERE count<=0").Run();
  });
}

int Conn::LockedByOther(uint32_t oid) {
  ::mdb::Owner me = Self();
  Stmt& s = Q("SELECT kind, pid, start, conn FROM locks WHERE scope=0 AND oid=?");
  s.Bind(1, static_cast<int64_t>(oid));
  int result = 0;
  while (s.Step()) {
    ::mdb::Owner o{s.Int(1), s.Int(2), s.Int(3)};
    if (o.pid == me.pid && o.conn == me.conn) continue;
    if (Alive(o)) result = static_cast<int>(s.Int(0));
  }
  return result;
}

bool Conn::LockDoc(uint32_t model, int kind, long doc) {
  if (kind < 0 || kind > 2) return false;
  bool granted = false;
  Write([&] {
    ::mdb::Owner me = Self();
    int64_t ownRow = 0;
    std::vector<::mdb::Owner> dead;
    bool conflict = false;
    Stmt& s = Q("SELECT id, kind, pid, start, conn, doc FROM locks WHERE scope=1 AND oid=?");
    s.Bind(1, static_cast<int64_t>(model));
    while (s.Step()) {
      int k = static_cast<int>(s.Int(1));
      ::mdb::Owner o{s.Int(2), s.Int(3), s.Int(4)};
      bool mine = o.pid == me.pid && o.conn == me.conn && s.Int(5) == doc;
      if (mine) {
        if (k == kind) ownRow = s.Int(0);
        continue;
      }
      bool clash = (kind == 1 && k == 1) || (kind == 2 && (k == 2 || k == 0)) || (kind == 0 && k == 2);
      if (!clash) continue;
      if (Alive(o))
        conflict = true;
      else
        dead.push_back(o);
    }
    for (auto& o : dead) ClearDeadOwner(o);
    if (conflict) return;
    if (ownRow)
      Q("UPDATE locks SET count=count+1 WHERE id=?").Bind(1, ownRow).Run();
    else
      Q("INSERT INTO locks(scope, oid, kind, pid, start, conn, doc, count) VALUES(1, ?, ?, ?, ?, ?, ?, 1)")
          .Bind(1, static_cast<int64_t>(model)).Bind(2, kind).Bind(3, me.pid).Bind(4, me.start)
          .Bind(5, me.conn).Bind(6, static_cast<int64_t>(doc)).Run();
    granted = true;
  });
  return granted;
}

void Conn::UnlockDoc(uint32_t model, int kind, long doc) {
  Write([&] {
    ::mdb::Owner me = Self();
    Q("UPDATE locks SET count=count-1 WHERE scope=1 AND oid=? AND kind=? AND pid=? AND conn=? AND doc=?")
        .Bind(1, static_cast<int64_t>(model)).Bind(2, kind).Bind(3, me.pid).Bind(4, me.conn)
        .Bind(5, static_cast<int64_t>(doc)).Run();
    Q("DELETE FROM locks WHERE count<=0").Run();
  });
}

void Conn::ReleaseDoc(long doc) {
  Write([&] {
    ::mdb::Owner me = Self();
    Q("DELETE FROM locks WHERE scope=1 AND pid=? AND conn=? AND doc=?")
        .Bind(1, me.pid).Bind(2, me.conn).Bind(3, static_cast<int64_t>(doc)).Run();
  });
}

// --- brackets ------------------------------------------------------------------------

namespace {
std::atomic<int64_t> g_nextBracket{1};
}

void Conn::Begin(long owner) {
  m_brackets[owner].push_back(g_nextBracket++);
  ++m_openBrackets;
  m_current = owner;
  m_hasCurrent = true;
}

void Conn::Select(long owner) {
  m_current = owner;
  m_hasCurrent = true;
}

int Conn::Depth(long owner) const {
  auto it = m_brackets.find(owner);
  return it == m_brackets.end() ? 0 : static_cast<int>(it->second.size());
}

void Conn::End(long owner) {
  auto it = m_brackets.find(owner);
  if (it == m_brackets.end() || it->second.empty()) return;
  int64_t id = it->second.back();
  ::mdb::Owner me = Self();
  if (it->second.size() > 1) {
    int64_t parent = it->second[it->second.size() - 2];
    Write([&] {
      Q("UPDATE journal SET bracket=? WHERE pid=? AND conn=? AND bracket=?")
          .Bind(1, parent).Bind(2, me.pid).Bind(3, me.conn).Bind(4, id).Run();
    });
    auto& mine = m_seen[id];
    m_seen[parent].insert(mine.begin(), mine.end());
    if (auto c = m_created.find(id); c != m_created.end()) {
      m_created[parent].insert(c->second.begin(), c->second.end());
      m_created.erase(id);
    }
  } else {
    // The outermost end is the durable commit of the whole bracket.
    m_forceFull = true;
    try {
      Write([&] {
        Q("DELETE FROM journal WHERE pid=? AND conn=? AND bracket=?")
            .Bind(1, me.pid).Bind(2, me.conn).Bind(3, id).Run();
      });
    } catch (...) {
      m_forceFull = false;
      throw;
    }
    m_forceFull = false;
  }
  m_seen.erase(id);
  m_created.erase(id);
  it->second.pop_back();
  --m_openBrackets;
}

void Conn::Cancel(long owner) {
  auto it = m_brackets.find(owner);
  if (it == m_brackets.end() || it->second.empty()) return;
  int64_t id = it->second.back();
  UndoBracket(id, Self());
  m_seen.erase(id);
  m_created.erase(id);
  it->second.pop_back();
  --m_openBrackets;
}

void Conn::UndoBracket(int64_t bracket, const ::mdb::Owner& o) {
  struct Full {
    bool& f;
    explicit Full(bool& x) : f(x) { f = true; }
    ~Full() { f = false; }
  } full(m_forceFull);
  Write([&] {
    UndoRows("pid=? AND conn=? AND bracket=?", [&](Stmt& s) {
      s.Bind(1, o.pid).Bind(2, o.conn).Bind(3, bracket);
    });
  });
}

// --- hooks -----------------------------------------------------------------------------

namespace {
std::map<std::string, int>& Failures() {
  static std::map<std::string, int> m;
  return m;
}
std::set<uint32_t>& Refused() {
  static std::set<uint32_t> s;
  return s;
}
}  // namespace

void Hook(const char* op) {
  std::lock_guard<std::recursive_mutex> g(g_mutex);
  auto& f = Failures();
  if (f.empty()) return;
  auto it = f.find(op);
  if (it == f.end()) return;
  if (--it->second == 0) {
    f.erase(it);
    throw ex_Db(ex_Db::StorageFailure, std::string("forced failure of ") + op);
  }
}

bool LockRefused(uint32_t oid) {
  std::lock_guard<std::recursive_mutex> g(g_mutex);
  return Refused().count(oid) != 0;
}

}  // namespace mdb

namespace B_TestHooks {
void FailOnCall(const char* op, int nth) {
  std::lock_guard<std::recursive_mutex> g(mdb::g_mutex);
  mdb::Failures()[op] = nth < 1 ? 1 : nth;
}
void RefuseLock(const B_OID& oid, bool refuse) {
  std::lock_guard<std::recursive_mutex> g(mdb::g_mutex);
  if (refuse)
    mdb::Refused().insert(oid.Value());
  else
    mdb::Refused().erase(oid.Value());
}
void Clear() {
  std::lock_guard<std::recursive_mutex> g(mdb::g_mutex);
  mdb::Failures().clear();
  mdb::Refused().clear();
}
std::vector<LockRow> Locks(B_Database& db) {
  std::vector<LockRow> out;
  auto c = db.Connection();
  if (!c) return out;
  mdb::Stmt s(c->Db(), "SELECT oid, scope, kind, pid, conn, doc, count FROM locks ORDER BY id");
  while (s.Step())
    out.push_back({static_cast<uint32_t>(s.Int(0)), static_cast<int>(s.Int(1)),
                   static_cast<int>(s.Int(2)), static_cast<long>(s.Int(3)),
                   static_cast<long>(s.Int(4)), static_cast<long>(s.Int(5)),
                   static_cast<long>(s.Int(6))});
  return out;
}
long JournalRows(B_Database& db) {
  auto c = db.Connection();
  if (!c) return 0;
  mdb::Stmt s(c->Db(), "SELECT count(*) FROM journal");
  s.Step();
  return static_cast<long>(s.Int(0));
}
}  // namespace B_TestHooks
