// Sessions, object locks, document locks, and the rows open brackets own.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "conn_internal.h"

namespace mdb {

// --- sessions ---------------------------------------------------------------------

namespace {
// One session id serves every database the process opens; each database has its own descriptor and
// lock. The pid shows whether the state was inherited through a fork. Access it under g_mutex.
struct Sessions {
  int64_t pid = 0;
  int64_t id = 0;
  std::map<std::string, int> files;  // database path -> descriptor holding the lock
};
Sessions& TheSessions() {
  static Sessions s;
  return s;
}

// Returns a random id from 1 to 2^62-1. Zero is drawn again, as SessionAlive takes ids of zero or
// less for dead. Clock and process id stand in when the kernel gives no random bytes.
int64_t NewSessionId() {
  uint64_t v = 0;
  while (v == 0) {
    if (getrandom(&v, sizeof v, 0) != static_cast<ssize_t>(sizeof v))
      v = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15ull ^
          static_cast<uint64_t>(getpid());
    v &= (1ull << 62) - 1;  // a byte offset the kernel accepts for a lock
  }
  return static_cast<int64_t>(v);
}

// The session's byte in the file beside the database.
flock SessionByte(int64_t session, short type) {
  // Zeroed first because locks of an open file description require l_pid to be 0.
  flock l{};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = static_cast<off_t>(session);
  // A lock may lie beyond the end of a file, so the file need not grow to reach the byte, and
  // sessions with different ids do not collide.
  l.l_len = 1;
  return l;
}

// Compares device and inode, since a file made again under the same path is another file. False
// also when the path no longer exists, which makes Hold open it anew.
bool SameFile(int fd, const std::string& path) {
  struct stat a, b;
  return fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Returns this process's session id once its lock on the file beside dbPath is held, and throws
// when it cannot be. With verify unset, a descriptor already on record is taken without looking at
// the file system.
int64_t Hold(const std::string& dbPath, bool verify) {
  std::lock_guard<std::recursive_mutex> g(g_mutex);
  Sessions& s = TheSessions();
  int64_t pid = getpid();
  // The id must change too: with its parent's id, a child would count the parent's locks and
  // claims as its own.
  if (s.pid != pid) {
    // A forked child shares its parent's open file descriptions: closing its
    // copies leaves the parent's locks held, and the child gets its own.
    for (auto& [p, fd] : s.files) ::close(fd);
    s.files.clear();
    s.pid = pid;
    s.id = NewSessionId();
  }
  std::string file = SessionFile(dbPath);
  auto it = s.files.find(dbPath);
  if (it != s.files.end()) {
    // A database deleted and made again has a new file beside it.
    if (!verify || SameFile(it->second, file)) return s.id;
    ::close(it->second);
    s.files.erase(it);
  }
  struct stat st;
  // Whoever may open the database must be able to open this file too, so it takes the database's
  // read and write bits: a mode of 0755 gives 0644, before the umask. Without a database yet, only
  // the owner gets access.
  mode_t mode = stat(dbPath.c_str(), &st) == 0 ? (st.st_mode & 0666) : 0600;
  // A write lock needs a descriptor open for writing. Close-on-exec keeps a program started by
  // this process from inheriting the descriptor and holding the session alive after the process
  // has gone.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
  if (fd < 0) throw ex_Db(ex_Db::StorageFailure, "cannot open " + file);
  // An open file description's lock belongs to it, not to a process id, and
  // the kernel drops it when the last descriptor closes, that is, when the
  // process dies.
  flock l = SessionByte(s.id, F_WRLCK);
  // Does not wait: a byte already locked elsewhere is an error at once.
  if (fcntl(fd, F_OFD_SETLK, &l) != 0) {
    ::close(fd);
    throw ex_Db(ex_Db::StorageFailure, "cannot lock " + file);
  }
  // Recorded only now, so an entry in files means that the lock was obtained.
  s.files.emplace(dbPath, fd);
  return s.id;
}
}  // namespace

std::string SessionFile(const std::string& dbPath) { return dbPath + "-live"; }

int64_t HoldSession(const std::string& dbPath) { return Hold(dbPath, false); }

void HoldSessionChecked(const std::string& dbPath) { Hold(dbPath, true); }

// Asks the kernel whether anybody holds the session's byte, without taking the lock.
bool SessionAlive(const std::string& dbPath, int64_t session) {
  if (session <= 0) return false;
  int fd;
  {
    std::lock_guard<std::recursive_mutex> g(g_mutex);
    // The own session is answered here because a description's own lock never conflicts with
    // itself: the query below would report it as free. The call also makes sure that files has an
    // entry for dbPath, and relies on g_mutex being recursive.
    if (session == HoldSession(dbPath)) return true;
    fd = TheSessions().files[dbPath];
  }
  flock l = SessionByte(session, F_WRLCK);
  // When the kernel cannot answer, the holder is taken for alive: a live
  // holder is never robbed.
  if (fcntl(fd, F_OFD_GETLK, &l) != 0) return true;
  // The kernel overwrites l with a conflicting lock, or sets only its type to F_UNLCK when there
  // is none.
  return l.l_type != F_UNLCK;
}

// --- rows of open brackets ---------------------------------------------------------

namespace {
// Object tables share one range of ids, so they are claimed under one common name; the other
// tables number their own rows and are claimed by table.
const char* ClaimKey(const char* table) { return IsObjectTable(table) ? "objects" : table; }
const char* kLockedByChange = "locked by another change";
}  // namespace

// Being on the same connection is not enough: the bracket must be on the stack now written to. Two
// owners on one connection therefore block each other's rows, and the answer can change with
// Select.
bool Conn::Mine(const ::mdb::Owner& o, int64_t bracket) const {
  ::mdb::Owner me = Self();
  if (o.session != me.session || o.conn != me.conn) return false;
  const std::vector<int64_t>* stack = TargetStack();
  return stack && std::find(stack->begin(), stack->end(), bracket) != stack->end();
}

// Throws Locked when a living holder other than the writer has the row, by claim or by object
// lock. Whatever dead holders left is cleared, and the write may go on.
void Conn::CheckWritable(const char* table, int64_t id) {
  if (t_undoing) return;
  struct Holder {
    bool claim;
    ::mdb::Owner o;
    int64_t bracket;
  };
  std::vector<Holder> holders;
  // A claim covers the ids from rid to last, and claims do not overlap, so only the nearest one
  // starting at or below the id can hold it. With a run from 100 to 149, id 120 finds it and is
  // held; id 150 finds it too, but 149 is below 150 and it is free. The second half adds object
  // locks, for object tables only.
  Stmt& s = Q(
      "SELECT 1, pid, start, conn, bracket FROM"
      " (SELECT * FROM claims WHERE tbl=?1 AND rid<=?2 ORDER BY rid DESC LIMIT 1) WHERE last>=?2"
      " UNION ALL SELECT 0, pid, start, conn, 0 FROM locks WHERE ?3 AND scope=0 AND oid=?2");
  s.Bind(1, ClaimKey(table)).Bind(2, id).Bind(3, IsObjectTable(table) ? 1 : 0);
  while (s.Step()) holders.push_back({s.Int(0) != 0, {s.Int(1), s.Int(2), s.Int(3)}, s.Int(4)});
  if (holders.empty()) return;
  ::mdb::Owner me = Self();
  for (auto& h : holders) {
    // A claim must belong to the current stack, while an object lock is the connection's as a
    // whole, whichever bracket is selected.
    if (h.claim ? Mine(h.o, h.bracket) : (h.o.session == me.session && h.o.conn == me.conn)) continue;
    if (Alive(h.o)) throw ex_Db(ex_Db::Locked, h.claim ? kLockedByChange : "object locked by another user");
    ClearDeadOwner(h.o);
  }
}

// Checks that another row may point at the object. Only claims count here: an object lock forbids
// changing the object, not referring to it.
void Conn::CheckReferable(uint32_t oid) {
  // Creations of another document of this connection may still be queued.
  const std::vector<int64_t>* stack = TargetStack();
  // Answered from memory, since a queued creation may have no claim in the database yet. An object
  // created by a bracket outside the current stack could still be cancelled, so it is refused.
  for (auto& [bracket, ids] : m_created)
    if (ids.count(oid)) {
      if (stack && std::find(stack->begin(), stack->end(), bracket) != stack->end()) return;
      throw ex_Db(ex_Db::Locked, kLockedByChange);
    }
  // A claim by another connection is a commit, which ends what is kept.
  if (!m_unclaimed.empty() && m_unclaimed.count(oid) && CacheCurrent()) return;
  std::vector<std::pair<::mdb::Owner, int64_t>> holders;
  Stmt& s = QStored(
      "SELECT pid, start, conn, bracket FROM"
      " (SELECT * FROM claims WHERE tbl='objects' AND rid<=?1 ORDER BY rid DESC LIMIT 1) WHERE last>=?1");
  // The stamp has to be read before the first Step, which starts the statement's snapshot. A stamp
  // read afterwards could be newer than the rows seen and would let an outdated answer pass for
  // current.
  bool keep = FillBegin();
  s.Bind(1, static_cast<int64_t>(oid));
  while (s.Step()) holders.push_back({{s.Int(0), s.Int(1), s.Int(2)}, s.Int(3)});
  Flush();
  if (holders.empty()) {
    // Only "no claim" is worth keeping. KeepStart comes first because it may empty the cache, and
    // the new entry with it.
    if (keep) {
      KeepStart();
      m_unclaimed.insert(oid);
    }
    return;
  }
  bool cleared = false;
  for (auto& h : holders) {
    const ::mdb::Owner& o = h.first;
    if (Mine(o, h.second)) continue;
    if (Alive(o)) throw ex_Db(ex_Db::Locked, kLockedByChange);
    // A dead bracket's object is rolled back before anything may point at it.
    Write([&] { ClearDeadOwner(o); });
    cleared = true;
  }
  // If the dead bracket had created the object, rolling it back removed it, and there is nothing
  // left to refer to.
  if (cleared && ClassOf(oid) == 0) throw ex_Db(ex_Db::ObjectDeleted);
}

// Claims a single row, a range whose first and last id are equal. Touch has already called
// CheckWritable, so a claim found here is one of the writer's own; it is left with the bracket
// that made it.
void Conn::Claim(const char* table, int64_t id, int64_t bracket) {
  // Objects the writer's brackets created are claimed by their runs already,
  // and a claim inside a run would hide the rest of it.
  if (IsObjectTable(table) && !m_created.empty())
    for (auto& [b, ids] : m_created)
      if (ids.count(static_cast<uint32_t>(id))) return;
  ::mdb::Owner me = Self();
  Q("INSERT OR IGNORE INTO claims(tbl, rid, last, pid, start, conn, bracket) VALUES(?1, ?2, ?2, ?3, ?4, ?5, ?6)")
      .Bind(1, ClaimKey(table)).Bind(2, id).Bind(3, me.pid).Bind(4, me.session).Bind(5, me.conn)
      .Bind(6, bracket).Run();
}

// --- object locks -------------------------------------------------------------------

uint64_t Conn::LockObject(uint32_t oid, int kind) {
  // A lock of either kind is refused while another living connection holds one of any kind on the
  // object. The same connection may lock repeatedly: two locks of one kind make one row with count
  // 2 and two tokens, while the other kind gets a row of its own.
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
      if (o.session == me.session && o.conn == me.conn) {
        if (s.Int(1) == kind) ownRow = s.Int(0);
      } else {
        others.push_back({s.Int(0), o});
      }
    }
    // Done after the loop above, so the cursor on locks has reached its end before rows are
    // cleared.
    for (auto& [row, o] : others) {
      if (Alive(o)) throw ex_Db(ex_Db::Locked);
      ClearDeadOwner(o);
    }
    if (ownRow)
      Q("UPDATE locks SET count=count+1 WHERE id=?").Bind(1, ownRow).Run();
    else
      Q("INSERT INTO locks(scope, oid, kind, pid, start, conn, doc, count) VALUES(0, ?, ?, ?, ?, ?, 0, 1)")
          .Bind(1, static_cast<int64_t>(oid)).Bind(2, kind).Bind(3, me.pid).Bind(4, me.session)
          .Bind(5, me.conn).Run();
  });
  // Issued only after the row is written, so a refused lock leaves no token behind.
  uint64_t token = m_nextToken++;
  m_tokens[{oid, kind}].push_back(token);
  return token;
}

// A token that is unknown or already released is ignored, so a repeated release cannot take down
// the count of another holder of the same lock.
void Conn::UnlockToken(uint32_t oid, int kind, uint64_t token) {
  auto it = m_tokens.find({oid, kind});
  if (it == m_tokens.end()) return;
  auto t = std::find(it->second.begin(), it->second.end(), token);
  if (t == it->second.end()) return;
  // The row goes first: if the write throws, the token remains and the release can be tried again.
  ReleaseLockRow(oid, kind);
  it->second.erase(t);
  if (it->second.empty()) m_tokens.erase(it);
}

// For callers without a token: gives up the oldest one. A later UnlockToken with that token then
// does nothing.
void Conn::UnlockObject(uint32_t oid, int kind) {
  auto it = m_tokens.find({oid, kind});
  if (it == m_tokens.end()) return;
  ReleaseLockRow(oid, kind);
  it->second.pop_front();
  if (it->second.empty()) m_tokens.erase(it);
}

// Takes one off this connection's count and removes the row when none are left: a count of 2
// becomes 1 and stays, 1 becomes 0 and is deleted.
void Conn::ReleaseLockRow(uint32_t oid, int kind) {
  Write([&] {
    ::mdb::Owner me = Self();
    Q("UPDATE locks SET count=count-1 WHERE scope=0 AND oid=? AND kind=? AND start=? AND conn=?")
        .Bind(1, static_cast<int64_t>(oid)).Bind(2, kind).Bind(3, me.session).Bind(4, me.conn).Run();
    Q("DELETE FROM locks WHERE count<=0").Run();
  });
}

// Returns the kind of a lock held by another living connection, or 0 for none; with several, the
// last row read decides. It only reads: rows of dead holders are passed over, not cleared.
int Conn::LockedByOther(uint32_t oid) {
  ::mdb::Owner me = Self();
  Stmt& s = Q("SELECT kind, pid, start, conn FROM locks WHERE scope=0 AND oid=?");
  s.Bind(1, static_cast<int64_t>(oid));
  int result = 0;
  while (s.Step()) {
    ::mdb::Owner o{s.Int(1), s.Int(2), s.Int(3)};
    if (o.session == me.session && o.conn == me.conn) continue;
    if (Alive(o)) result = static_cast<int>(s.Int(0));
  }
  return result;
}

// Unlike LockObject, reports a conflict by returning false instead of throwing. The holder is the
// connection together with doc, so two documents on one connection compete like strangers.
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
      bool mine = o.session == me.session && o.conn == me.conn && s.Int(5) == doc;
      // The document's own locks never stand in its way, whatever their kind; one of the same kind
      // is counted up below.
      if (mine) {
        if (k == kind) ownRow = s.Int(0);
        continue;
      }
      // Kind 1 excludes only another 1. Kind 2 excludes 2 and 0, while any number of 0 go
      // together. So a holder of 1 does not hinder a 2, but a holder of 0 does. The test must stay
      // symmetric, or the outcome would depend on who came first.
      bool clash = (kind == 1 && k == 1) || (kind == 2 && (k == 2 || k == 0)) || (kind == 0 && k == 2);
      if (!clash) continue;
      if (Alive(o))
        conflict = true;
      else
        dead.push_back(o);
    }
    // Dead holders are cleared even when a living one refuses the lock, so the next attempt does
    // not meet them again.
    for (auto& o : dead) ClearDeadOwner(o);
    if (conflict) return;
    if (ownRow)
      Q("UPDATE locks SET count=count+1 WHERE id=?").Bind(1, ownRow).Run();
    else
      Q("INSERT INTO locks(scope, oid, kind, pid, start, conn, doc, count) VALUES(1, ?, ?, ?, ?, ?, ?, 1)")
          .Bind(1, static_cast<int64_t>(model)).Bind(2, kind).Bind(3, me.pid).Bind(4, me.session)
          .Bind(5, me.conn).Bind(6, static_cast<int64_t>(doc)).Run();
    granted = true;
  });
  return granted;
}

// Gives back one count of the lock; without a matching row nothing changes.
void Conn::UnlockDoc(uint32_t model, int kind, long doc) {
  Write([&] {
    ::mdb::Owner me = Self();
    Q("UPDATE locks SET count=count-1 WHERE scope=1 AND oid=? AND kind=? AND start=? AND conn=? AND doc=?")
        .Bind(1, static_cast<int64_t>(model)).Bind(2, kind).Bind(3, me.session).Bind(4, me.conn)
        .Bind(5, static_cast<int64_t>(doc)).Run();
    Q("DELETE FROM locks WHERE count<=0").Run();
  });
}

// Drops all locks doc holds on models, of every kind and whatever their count. Object locks have
// scope 0 and stay.
void Conn::ReleaseDoc(long doc) {
  Write([&] {
    ::mdb::Owner me = Self();
    Q("DELETE FROM locks WHERE scope=1 AND start=? AND conn=? AND doc=?")
        .Bind(1, me.session).Bind(2, me.conn).Bind(3, static_cast<int64_t>(doc)).Run();
  });
}

}  // namespace mdb
