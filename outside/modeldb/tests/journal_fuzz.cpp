// The journal reader on arbitrary bytes, alone and as a dead session's
// entry undone at open: the database opens whatever the entry holds.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>

#include "../src/journal.h"
#include "fuzz_common.h"

namespace {
// Feeds arbitrary bytes to the two journal decoders directly, then stores the same bytes as one
// journal row in a database file through plain SQLite and opens that file through B_Database. The
// run fails if the open throws ex_Db, so undoing a damaged row has to end in a usable database.
const char* const kTables[] = {"objects", "root",   "languages", "groups",   "users",   "rights",
                               "models",  "defs",   "def_models", "occs",    "attroccs", "attrdefs",
                               "fss",     "fonts",  "filters",   "filter_items", "no_such_table"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<mdb::ImageValue> values;
  std::vector<uint32_t> ids;
  std::string why;
  mdb::DecodeRow(data, size, values, why);
  mdb::DecodeCreated(data, size, ids, why);
  // The decoders above take inputs of every length, even none; the row below needs four selector
  // bytes and an image of at least two.
  if (size < 6) return 0;

  static const std::string clean = modeldb_fuzz::Bytes(modeldb_fuzz::Template());
  modeldb_fuzz::WriteInput(clean);
  std::string path = B_Database::DataRoot() + "/" + modeldb_fuzz::kServer + "/input.kdb";
  sqlite3* h = nullptr;
  if (sqlite3_open(path.c_str(), &h) != SQLITE_OK) abort();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     "INSERT INTO journal(pid, start, conn, bracket, tbl, rid, existed, image)"
                     " VALUES(1, 77, 1, 1, ?, ?, ?, ?)",
                     -1, &st, nullptr);
  sqlite3_bind_text(st, 1, kTables[data[0] % (sizeof kTables / sizeof *kTables)], -1, SQLITE_STATIC);
  // Little-endian id from 1000 to 66535: bytes 0x34 and 0x12 give 4660, so row 5660.
  sqlite3_bind_int64(st, 2, 1000 + (data[2] | (data[3] << 8)));
  sqlite3_bind_int(st, 3, data[1] % 4);
  sqlite3_bind_blob(st, 4, data + 4, static_cast<int>(size - 4), SQLITE_STATIC);
  if (sqlite3_step(st) != SQLITE_DONE) abort();
  sqlite3_finalize(st);
  sqlite3_close(h);

  B_Database db;
  try {
    db.OpenDb(modeldb_fuzz::kServer, "input");
  } catch (const ex_Db&) {
    __builtin_trap();  // recovery made the database unopenable
  }
  std::list<B_DbObject> defs;
  db.GetDefinitions(defs, 0);
  return 0;
}
