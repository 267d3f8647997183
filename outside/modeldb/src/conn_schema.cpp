// The schema, the check that a file is a model database, the journal of
// brackets and the recovery of what dead owners left behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "conn_internal.h"

namespace mdb {


// Tables whose rows brackets journal. The first column of each is its
// INTEGER PRIMARY KEY, so a row is named by (table, id).
const char* const kTables[] = {"objects", "root",  "languages", "groups",   "users",
                               "rights",  "models", "defs",     "def_models", "occs",
                               "attroccs", "attrdefs", "fss",   "fonts",    "filters",
                               "filter_items"};

// UndoEntry puts rows back by column position, so the columns of journalled tables must keep their
// order, with the id first. References are plain integers without foreign keys: the database does
// not remove dependent rows, which is left to the delete functions, and 0 stands for no reference.
const char* const kSchema = R"SQL(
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

namespace {
// Tables added after the first files were made; created at open where missing.
// A claim covers the rows rid to last of a table (object tables by object
// id); claims never overlap, so the one with the greatest rid not above an
// id is the only one that may cover it.
const char* const kSchemaLater = R"SQL(
CREATE TABLE IF NOT EXISTS claims(tbl TEXT NOT NULL, rid INTEGER NOT NULL, last INTEGER NOT NULL,
  pid INTEGER NOT NULL, start INTEGER NOT NULL, conn INTEGER NOT NULL, bracket INTEGER NOT NULL,
  PRIMARY KEY(tbl, rid)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS claims_owner ON claims(start, conn, bracket);
CREATE INDEX IF NOT EXISTS journal_owner ON journal(start, conn, bracket);
CREATE TABLE IF NOT EXISTS journal_damaged(seq INTEGER PRIMARY KEY, pid INTEGER, start INTEGER, conn INTEGER,
  bracket INTEGER, tbl TEXT, rid INTEGER, existed INTEGER, image BLOB, reason TEXT NOT NULL, found INTEGER NOT NULL);
)SQL";
// These must be the names that kSchemaLater creates, because Schema counts them to see whether the
// script has to run.
const char* const kLaterNames[] = {"claims", "claims_owner", "journal_owner", "journal_damaged"};
}  // namespace

// Returns the pointer from kTables and not the caller's text, so the result stays valid and two
// equal names give the same address. An unknown name gives null, which lets callers refuse it
// before it is put into an SQL text.
const char* KnownTable(const std::string& t) {
  for (const char* k : kTables)
    if (t == k) return k;
  return nullptr;
}

// The three excluded tables number their rows themselves, so an id there is not an object id. The
// argument must not be null.
bool IsObjectTable(const char* t) {
  return std::strcmp(t, "rights") != 0 && std::strcmp(t, "def_models") != 0 &&
         std::strcmp(t, "filter_items") != 0;
}

// The texts are built at the first request for a table and kept. The reference may be used after
// the lock is released, because a std::map does not move its elements and nothing is erased here.
// The name goes into the SQL as it is, so pass one that came from KnownTable.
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

// Returns 0 for a model database whose schema version is not above kSchemaVersion; otherwise it
// returns an ex_Db code and puts the reason in why. The tests go from cheap to specific: the path,
// the open, the header, the tables, the version.
long CheckModelFile(const std::string& path, std::string& why) {
  // Only reads, through a read-only connection, which never rolls back,
  // checkpoints or converts anything. The header is read through that
  // connection's own file handle too: closing a descriptor of our own on the
  // file would drop every lock this process's connections hold on it, and a
  // process that then took itself for the last one would delete the log our
  // connections still write into.
  struct stat st0;
  if (::stat(path.c_str(), &st0) != 0) {
    why = "cannot read " + path;
    return ex_Db::UnknownDatabase;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // The low byte is the primary result code, so the extended variants of SQLITE_CANTOPEN count
    // as unreadable too. The handle is null when SQLite could not allocate it.
    const bool unreadable = db == nullptr || (sqlite3_errcode(db) & 0xFF) == SQLITE_CANTOPEN;
    why = unreadable ? "cannot read " + path : std::string("damaged database file: ") + sqlite3_errmsg(db);
    // SQLite usually hands out a handle even when opening fails, and it has to be closed; closing
    // null does nothing. The message was copied into why before this.
    sqlite3_close(db);
    return unreadable ? ex_Db::UnknownDatabase : ex_Db::StorageFailure;
  }
  unsigned char head[100] = {};
  sqlite3_file* f = nullptr;
  // A file shorter than the 100 bytes asked for makes xRead report a short read, so an empty file
  // ends up as not a model database.
  const bool read = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f &&
                    f->pMethods && f->pMethods->xRead(f, head, sizeof head, 0) == SQLITE_OK;
  // The text has 15 characters; the sixteenth byte compared is the zero that ends it, which is
  // part of the SQLite header.
  if (!read || std::memcmp(head, "SQLite format 3", 16) != 0) {
    sqlite3_close(db);
    why = "not a model database";
    return ex_Db::UnknownDatabase;
  }
  long code = 0;
  // Waits up to ten seconds for a lock held by another connection before the query fails as busy.
  sqlite3_busy_timeout(db, 10000);
  sqlite3_stmt* st = nullptr;
  // The scalar subqueries give exactly one row when the query succeeds. A missing schema entry
  // shows as NULL in the second column, while a missing meta table already fails in prepare and
  // goes to the last branch.
  const char* sql =
      "SELECT (SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
      "('meta','objects','journal','locks')), (SELECT v FROM meta WHERE k='schema')";
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    // The type is tested because sqlite3_column_int64 would turn NULL into 0, which would pass the
    // version test.
    if (sqlite3_column_int(st, 0) != 4 || sqlite3_column_type(st, 1) != SQLITE_INTEGER) {
      why = "not a model database";
      code = ex_Db::UnknownDatabase;
    } else if (sqlite3_column_int64(st, 1) > kSchemaVersion) {
      why = "version " + std::to_string(sqlite3_column_int64(st, 1)) + " > " + std::to_string(kSchemaVersion);
      code = ex_Db::NewerSchema;
    }
  } else {
    // A file without a meta table gives the general SQLITE_ERROR and is reported as an unknown
    // database; only a corrupt file or one that is not a database counts as damaged. The code and
    // the message are read before other calls on the handle can replace them.
    int primary = sqlite3_errcode(db) & 0xFF;
    bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    why = std::string(damaged ? "damaged database file: " : "not a model database: ") + sqlite3_errmsg(db);
    code = damaged ? ex_Db::StorageFailure : ex_Db::UnknownDatabase;
  }
  // The statement has to go first: sqlite3_close refuses to close a connection that still has one.
  // Finalizing null is harmless when prepare failed.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return code;
}

// Both parts run in one Write. Creating first looks for the meta table, so a file that already has
// a schema gives AlreadyExists and not an SQL error from CREATE TABLE. The later tables are
// checked for new and old files alike.
void Conn::Schema(bool create) {
  Write([&] {
    if (create) {
      Stmt t(m_db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='meta'");
      t.Step();
      if (t.Int(0) != 0) throw ex_Db(ex_Db::AlreadyExists, m_path);
      Exec(m_db, kSchema);
      Q("INSERT INTO meta(k, v) VALUES('schema', ?)").Bind(1, kSchemaVersion).Run();
      Q("INSERT INTO meta(k, v) VALUES('next_oid', 1000)").Run();
    }
    Stmt later(m_db, "SELECT count(*) FROM sqlite_master WHERE name IN (?, ?, ?, ?)");
    for (int i = 0; i < 4; ++i) later.Bind(i + 1, kLaterNames[i]);
    later.Step();
    // If only claims exists the count is 1 and the whole script runs; its IF NOT EXISTS clauses
    // then add just what is missing.
    if (later.Int(0) != 4) Exec(m_db, kSchemaLater);
  });
}

// An owner of this session is alive while its connection is registered in this process, so a
// closed connection counts as dead although the process runs on. For other sessions the answer
// comes from SessionAlive.
bool Conn::Alive(const ::mdb::Owner& o) {
  ::mdb::Owner me = Self();
  if (o.session == me.session) {
    std::lock_guard<std::recursive_mutex> g(g_mutex);
    return LiveConns().count(o.conn) != 0;
  }
  return SessionAlive(m_path, o.session);
}

// The journalled rows are put back before the locks and claims that covered them are deleted.
// UndoRows removes the journal entries itself. The owner is matched by session, stored in the
// column start, and connection; the pid is not compared.
void Conn::ClearDeadOwner(const ::mdb::Owner& o) {
  UndoRows("start=? AND conn=?", [&](Stmt& s) { s.Bind(1, o.session).Bind(2, o.conn); });
  Q("DELETE FROM locks WHERE start=? AND conn=?").Bind(1, o.session).Bind(2, o.conn).Run();
  Q("DELETE FROM claims WHERE start=? AND conn=?").Bind(1, o.session).Bind(2, o.conn).Run();
}

// UNION drops duplicates, so an owner with fifty journal entries and two locks comes back once.
// The list is complete before it is returned, so the caller can delete from these tables while
// going through it.
std::vector<::mdb::Owner> Conn::Owners() {
  std::vector<::mdb::Owner> owners;
  Stmt s(m_db,
         "SELECT pid, start, conn FROM journal UNION SELECT pid, start, conn FROM locks"
         " UNION SELECT pid, start, conn FROM claims");
  while (s.Step()) owners.push_back({s.Int(0), s.Int(1), s.Int(2)});
  return owners;
}

void Conn::Recover() {
  // Recovery never keeps a database from opening: what it cannot do is
  // reported and left for the administrator's repair.
  try {
    // All dead owners are handled in one Write. An entry that cannot be undone does not end it,
    // since UndoRows sets such entries aside; an ex_Db that still gets out is reported below.
    Write([&] {
      for (auto& o : Owners())
        if (!Alive(o)) ClearDeadOwner(o);
    });
  } catch (const ex_Db& e) {
    Report(std::string("recovery of dead owners left undone: ") + e.what());
  }
}

void Conn::Report(const std::string& line) {
  m_report.push_back(line);
  std::fprintf(stderr, "modeldb: %s: %s\n", m_path.c_str(), line.c_str());
}

// Returns an empty string when the entry is undone, otherwise the reason; a failing statement may
// also throw. A list of created ids deletes those rows, an absent mark deletes the one row, and an
// image replaces the row by its saved state. The caller needs a savepoint around this, because a
// failure can come after the first delete.
std::string Conn::UndoEntry(const JournalEntry& r) {
  const char* table = KnownTable(r.tbl);
  if (!table) return "names an unknown table";
  const TableSql& ts = SqlFor(table);
  std::string why;
  if (r.existed == kJournalCreated) {
    std::vector<uint32_t> ids;
    if (!DecodeCreated(r.image.data(), r.image.size(), ids, why)) return why;
    // An id whose row is already gone deletes nothing and is no error.
    for (uint32_t id : ids) Q(ts.del.c_str()).Bind(1, static_cast<int64_t>(id)).Run();
    return {};
  }
  if (r.existed != kJournalAbsent && r.existed != kJournalImage) return "entry of unknown kind";
  std::vector<ImageValue> values;
  if (r.existed == kJournalImage) {
    if (!DecodeRow(r.image.data(), r.image.size(), values, why)) return why;
    // The first column is the row's id, so an image that names another row is refused before
    // anything is changed.
    if (values[0].type != SQLITE_INTEGER || values[0].i != r.rid) return "image of another row";
  }
  // The present row has to go before the image is inserted, or the two would clash on the primary
  // key. For a row that did not exist before, this delete is the whole undo.
  Q(ts.del.c_str()).Bind(1, r.rid).Run();
  if (values.empty()) return {};
  std::string ins = std::string("INSERT INTO ") + table + " VALUES(";
  // Three saved columns give VALUES(?,?,?).
  for (size_t i = 0; i < values.size(); ++i) ins += i ? ",?" : "?";
  ins += ")";
  Stmt st(m_db, ins.c_str());
  for (size_t i = 0; i < values.size(); ++i) {
    const ImageValue& v = values[i];
    int col = static_cast<int>(i) + 1;
    // Each value is bound with the type it was saved with, so texts, blobs and NULL stay distinct.
    if (v.type == SQLITE_INTEGER)
      st.Bind(col, v.i);
    else if (v.type == SQLITE_FLOAT)
      st.Bind(col, v.d);
    else if (v.type == SQLITE_TEXT)
      st.Bind(col, v.bytes);
    else if (v.type == SQLITE_BLOB)
      st.BindBlob(col, v.bytes.data(), v.bytes.size());
    else
      st.BindNull(col);
  }
  st.Run();
  return {};
}

// The entry is copied inside the database, image included, and then leaves the journal, so the
// next recovery does not meet it again. An entry already set aside under the same seq is replaced.
void Conn::SetAside(const JournalEntry& r, const std::string& why) {
  Q("INSERT OR REPLACE INTO journal_damaged(seq, pid, start, conn, bracket, tbl, rid, existed, image, reason, found)"
    " SELECT seq, pid, start, conn, bracket, tbl, rid, existed, image, ?, strftime('%s','now') FROM journal"
    " WHERE seq=?")
      .Bind(1, why).Bind(2, r.seq).Run();
  Q("DELETE FROM journal WHERE seq=?").Bind(1, r.seq).Run();
  Report("journal entry " + std::to_string(r.seq) + " (table '" + r.tbl + "', row " + std::to_string(r.rid) +
         ") set aside: " + why);
}

// The condition is put into the SQL text and bind fills its placeholders. Entries are undone from
// the newest to the oldest: if a row went from A to B to C, the later entry restores B and the
// earlier one A. The other order would end at B.
void Conn::UndoRows(const char* where, const std::function<void(Stmt&)>& bind) {
  std::string sql = std::string("SELECT seq, tbl, rid, existed, image FROM journal WHERE ") + where +
                    " ORDER BY seq DESC";
  // The entries are read completely and the statement is closed before the first undo, because the
  // loop deletes from the table being read.
  std::vector<JournalEntry> rows;
  {
    Stmt s(m_db, sql.c_str());
    bind(s);
    while (s.Step()) rows.push_back({s.Int(0), s.Text(1), s.Int(2), s.Int(3), s.Blob(4)});
  }
  // While the flag is set, CanDefer returns false, so nothing done during the undo is queued. The
  // destructor clears it when an exception passes through; it sets false and not the earlier
  // value, so these calls must not be nested.
  struct Undoing {
    Undoing() { t_undoing = true; }
    ~Undoing() { t_undoing = false; }
  } undoing;
  for (auto& r : rows) {
    // Each entry is undone whole or not at all; one that cannot be undone
    // is set aside with its reason, and the others are still undone.
    Flush();
    Exec(m_db, "SAVEPOINT undo_entry");
    std::string why;
    try {
      why = UndoEntry(r);
    } catch (const ex_Db& e) {
      why = e.what();
    }
    Flush();
    if (!why.empty()) {
      Exec(m_db, "ROLLBACK TO undo_entry");
      // ROLLBACK TO takes back the changes but leaves the savepoint open, so it has to be released
      // as well.
      Exec(m_db, "RELEASE undo_entry");
      // This comes after the rollback; inside the savepoint the copy in journal_damaged would be
      // rolled back too.
      SetAside(r, why);
      continue;
    }
    Exec(m_db, "RELEASE undo_entry");
    Q("DELETE FROM journal WHERE seq=?").Bind(1, r.seq).Run();
  }
}

}  // namespace mdb
