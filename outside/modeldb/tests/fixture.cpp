#include "fixture.h"

namespace modeldb_test {

std::string DumpContent(const std::string& path) {
  static const char* const tables[] = {"objects", "root", "languages", "groups", "users", "rights",
                                       "models", "defs", "def_models", "occs", "attroccs", "attrdefs",
                                       "fss", "fonts", "filters", "filter_items"};
  sqlite3* h = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::string out;
  for (const char* t : tables) {
    out += std::string("[") + t + "]\n";
    std::string sql = std::string("SELECT * FROM ") + t + " ORDER BY id";
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        int type = sqlite3_column_type(st, c);
        const char* p = static_cast<const char*>(sqlite3_column_blob(st, c));
        int n = sqlite3_column_bytes(st, c);
        out += std::to_string(type) + ":" + (p ? std::string(p, static_cast<size_t>(n)) : "") + "|";
      }
      out += "\n";
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return out;
}

}  // namespace modeldb_test
