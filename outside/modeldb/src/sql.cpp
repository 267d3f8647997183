/*
 * Runs SQLite statements and turns failing result codes into ex_Db storage failures, so callers
 * need not check them. A Stmt is prepared on construction, bound, stepped and read column by
 * column, then reset for another round or finalized by its destructor. Parameters count from 1 and
 * columns from 0, as in SQLite itself.
 */
#include "sql.h"

#include "modeldb.h"

namespace mdb {

[[noreturn]] void Fail(sqlite3* db, const char* what) {
  std::string detail = what;
  if (db) {
    detail += ": ";
    detail += sqlite3_errmsg(db);
  }
  throw ex_Db(ex_Db::StorageFailure, detail);
}

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    // The message is copied before SQLite's buffer is freed; freeing a null pointer is harmless.
    std::string msg = err ? err : "exec";
    sqlite3_free(err);
    throw ex_Db(ex_Db::StorageFailure, msg);
  }
}

Stmt::Stmt(sqlite3* db, const char* sql) : m_db(db) {
  // When this throws, the destructor does not run, but a failed prepare leaves m_st null, so
  // nothing leaks.
  if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK) Fail(db, "prepare");
}

Stmt::~Stmt() { sqlite3_finalize(m_st); }

static void Check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) Fail(db, "bind");
}

Stmt& Stmt::Bind(int i, int64_t v) {
  Check(m_db, sqlite3_bind_int64(m_st, i, v));
  return *this;
}
Stmt& Stmt::Bind(int i, double v) {
  Check(m_db, sqlite3_bind_double(m_st, i, v));
  return *this;
}
Stmt& Stmt::Bind(int i, const std::string& v) {
  Check(m_db, sqlite3_bind_text(m_st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  return *this;
}
Stmt& Stmt::BindBlob(int i, const void* p, size_t n) {
  // SQLite binds NULL for a null pointer, so an empty blob needs some non-null address to stay a
  // blob.
  Check(m_db, sqlite3_bind_blob(m_st, i, n ? p : "", static_cast<int>(n), SQLITE_TRANSIENT));
  return *this;
}
Stmt& Stmt::BindNull(int i) {
  Check(m_db, sqlite3_bind_null(m_st, i));
  return *this;
}
Stmt& Stmt::BindValue(int i, sqlite3_value* v) {
  Check(m_db, sqlite3_bind_value(m_st, i, v));
  return *this;
}

bool Stmt::Step() {
  int rc = sqlite3_step(m_st);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(m_db, "step");
}

void Stmt::Run() {
  while (Step()) {
  }
}

void Stmt::Reset() {
  sqlite3_reset(m_st);
  // A reset alone keeps the old bindings; clearing them makes parameters not bound again NULL.
  sqlite3_clear_bindings(m_st);
}

std::string Stmt::Text(int col) const { return std::string(TextView(col)); }

std::string_view Stmt::TextView(int col) const {
  // The text must be fetched before its length, since this call may convert the column and change
  // the byte count.
  const unsigned char* p = sqlite3_column_text(m_st, col);
  int n = sqlite3_column_bytes(m_st, col);
  return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string_view();
}

std::vector<unsigned char> Stmt::Blob(int col) const {
  const unsigned char* p = static_cast<const unsigned char*>(sqlite3_column_blob(m_st, col));
  int n = sqlite3_column_bytes(m_st, col);
  // A zero-length blob also comes back as a null pointer, so it reads like NULL here; IsNull tells
  // them apart.
  return p ? std::vector<unsigned char>(p, p + n) : std::vector<unsigned char>();
}

}  // namespace mdb
