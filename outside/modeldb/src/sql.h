// Thin RAII wrappers over SQLite: every statement is prepared and bound, never
// built from values.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mdb {

class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& Bind(int i, int64_t v);
  Stmt& Bind(int i, int v) { return Bind(i, static_cast<int64_t>(v)); }
  Stmt& Bind(int i, unsigned v) { return Bind(i, static_cast<int64_t>(v)); }
  Stmt& Bind(int i, double v);
  Stmt& Bind(int i, const std::string& v);
  Stmt& Bind(int i, const char* v) { return Bind(i, std::string(v ? v : "")); }
  Stmt& BindBlob(int i, const void* p, size_t n);
  Stmt& BindNull(int i);
  Stmt& BindValue(int i, sqlite3_value* v);

  // True while a row is available.
  bool Step();
  // Runs a statement that gives no rows.
  void Run();
  void Reset();

  int64_t Int(int col) const { return sqlite3_column_int64(m_st, col); }
  double Real(int col) const { return sqlite3_column_double(m_st, col); }
  std::string Text(int col) const;
  // Valid until the statement steps, resets or converts the column.
  std::string_view TextView(int col) const;
  std::vector<unsigned char> Blob(int col) const;
  bool IsNull(int col) const { return sqlite3_column_type(m_st, col) == SQLITE_NULL; }
  int Columns() const { return sqlite3_column_count(m_st); }
  sqlite3_stmt* Raw() const { return m_st; }

 private:
  sqlite3* m_db;
  sqlite3_stmt* m_st = nullptr;
};

// Runs SQL without parameters (schema, pragmas, transaction control).
void Exec(sqlite3* db, const char* sql);
// Throws the storage failure for the connection's last error.
[[noreturn]] void Fail(sqlite3* db, const char* what);

}  // namespace mdb
