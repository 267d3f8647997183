#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "conn_internal.h"

namespace mdb {

// The process-wide registry of connections.
std::recursive_mutex g_mutex;
std::set<int64_t>& LiveConns() {
  static std::set<int64_t> s;
  return s;
}

namespace {
std::atomic<int64_t> g_nextConn{1};
}  // namespace

std::atomic<size_t> g_queuedCount{0};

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
      g_queuedCount = v.size();
      return;
    }
}
thread_local bool t_undoing = false;

Owner Conn::Self() const {
  ::mdb::Owner o;
  o.pid = getpid();
  o.session = HoldSession(m_path);
  o.conn = m_connId;
  return o;
}

Conn::Conn(B_Database* db, const std::string& path, bool create)
    : m_owner(db), m_path(path), m_connId(g_nextConn++) {
  // An existing file is checked before anything may write to it.
  if (!create) {
    std::string why;
    if (long code = CheckModelFile(path, why)) throw ex_Db(code, why);
  }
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
    HoldSessionChecked(m_path);
    {
      std::lock_guard<std::recursive_mutex> g(g_mutex);
      LiveConns().insert(m_connId);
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
      Q("DELETE FROM locks WHERE start=? AND conn=?").Bind(1, me.session).Bind(2, me.conn).Run();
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
  m_shm = nullptr;
  m_handed.clear();
  m_cache.clear();
  m_dataVersion.reset();
  sqlite3_close(m_db);
  m_db = nullptr;
  std::lock_guard<std::recursive_mutex> g(g_mutex);
  LiveConns().erase(m_connId);
}

sqlite3* Conn::Db() {
  if (m_db && m_writeDepth == 0) {
    SettleOthers();
    Settle();
    // A statement of its own, run on this connection, would read from the
    // snapshot of one still on a row.
    Flush();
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

void Conn::Write(const std::function<void()>& fn) { Run(fn, true); }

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
  if (long kept = CachedClass(oid)) return kept;
  // A value kept from a listing is there, and is a value.
  if (CachedValue(oid) != nullptr) return kClsAttrDef;
  Stmt& s = QStored("SELECT cls FROM objects WHERE id=?");
  bool keep = FillBegin();
  s.Bind(1, static_cast<int64_t>(oid));
  long cls = s.Step() ? static_cast<long>(s.Int(0)) : 0;
  if (keep && cls) {
    KeepClass(oid, cls);
  }
  return cls;
}

void Conn::Fill(B_DbObject& h, uint32_t oid, long cls) {
  h.m_conn = m_self;
  h.m_oid = oid;
  h.m_cls = cls;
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
void CommitDetection(int how) { mdb::SetCommitDetection(how); }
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
