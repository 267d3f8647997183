/*
 * Reads a database file straight through SQLite, past the model library, so that tests can judge
 * what is stored and not what handles answer. DumpContent turns the content tables into one string
 * that two states can be compared by, and Dangling returns a sentence for each broken reference,
 * so an empty result means the references it checks hold. Both open a read-only connection of
 * their own and walk a fixed list in order. A failed open or prepare is noted as a test failure
 * without ending the function.
 */
#include "fixture.h"

namespace modeldb_test {

std::string DumpContent(const std::string& path) {
  // The journal is not among these tables, so entries left in it do not make two dumps differ.
  static const char* const tables[] = {"objects", "root", "languages", "groups", "users", "rights",
                                       "models", "defs", "def_models", "occs", "attroccs", "attrdefs",
                                       "fss", "fonts", "filters", "filter_items"};
  sqlite3* h = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::string out;
  for (const char* t : tables) {
    out += std::string("[") + t + "]\n";
    // SQLite promises no row order without ORDER BY, and the dumps are compared as text.
    std::string sql = std::string("SELECT * FROM ") + t + " ORDER BY id";
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // The type is read before the blob, because fetching the blob can convert the value. It
        // keeps look-alikes apart: the number 5 gives "1:5|", the text "5" gives "3:5|" and NULL
        // gives "5:|".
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

std::vector<std::string> Dangling(const std::string& path) {
  // An id of 0 in def, src or dst means no reference and is skipped. The last check goes the other
  // way and wants a row in objects for each occurrence, definition, value and model.
  static const char* const checks[] = {
      "SELECT 'occurrence ' || id || ' in a missing model' FROM occs WHERE model NOT IN (SELECT id FROM models)",
      "SELECT 'occurrence ' || id || ' of a missing definition' FROM occs WHERE def<>0 AND def NOT IN (SELECT id FROM defs)",
      "SELECT 'occurrence ' || id || ' from a missing occurrence' FROM occs WHERE src<>0 AND src NOT IN (SELECT id FROM occs)",
      "SELECT 'occurrence ' || id || ' to a missing occurrence' FROM occs WHERE dst<>0 AND dst NOT IN (SELECT id FROM occs)",
      "SELECT 'definition ' || id || ' from a missing definition' FROM defs WHERE src<>0 AND src NOT IN (SELECT id FROM defs)",
      "SELECT 'definition ' || id || ' to a missing definition' FROM defs WHERE dst<>0 AND dst NOT IN (SELECT id FROM defs)",
      "SELECT 'value ' || id || ' of a missing owner' FROM attrdefs WHERE owner NOT IN (SELECT id FROM objects)",
      "SELECT 'attribute occurrence ' || id || ' of a missing occurrence' FROM attroccs WHERE occ NOT IN (SELECT id FROM occs)",
      "SELECT 'model link ' || id || ' of a missing definition or model' FROM def_models WHERE def NOT IN (SELECT id FROM defs) OR model NOT IN (SELECT id FROM models)",
      "SELECT 'row ' || id || ' without its object' FROM (SELECT id FROM occs UNION ALL SELECT id FROM defs UNION ALL SELECT id FROM attrdefs UNION ALL SELECT id FROM models) WHERE id NOT IN (SELECT id FROM objects)",
  };
  sqlite3* h = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::string> out;
  for (const char* sql : checks) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &st, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return out;
}

}  // namespace modeldb_test
