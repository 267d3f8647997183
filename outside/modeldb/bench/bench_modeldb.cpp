// Storing and reading 5,000 object occurrences with definitions and two
// attribute values each, through the handles and with plain SQLite.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "modeldb.h"

namespace {
constexpr int kCount = 5000;
namespace fs = std::filesystem;

std::string Scratch() {
  static std::string dir = [] {
    std::string t = (fs::temp_directory_path() / "bench-modeldb-XXXXXX").string();
    if (!mkdtemp(t.data())) std::abort();
    setenv("KEST_DATA_DIR", t.c_str(), 1);
    B_Database::CreateSrv("bench", "bench-admin");
    return t;
  }();
  return dir;
}

double Seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// Through the library: returns {store seconds, read seconds}.
std::pair<double, double> Library(int run) {
  Scratch();
  std::string name = "lib" + std::to_string(run);
  B_Database db;
  db.CreateDb("bench", name.c_str());
  db.InitializeDatabase(0, 0);
  B_KestRoot root = B_KestRoot::GetKestRoot(db, 0);
  B_Group g = root.RootGroup(0);
  B_Language en = root.GetLanguage(1033, 0);
  B_Model m = db.CreateModel(1, g);
  auto t0 = std::chrono::steady_clock::now();
  db.BeginBracket();
  for (int i = 0; i < kCount; ++i) {
    B_ObjDef d = db.CreateObjDef(7, g);
    d.CreateAttrTextDef(1, en, "object " + std::to_string(i));
    d.CreateAttrTextDef(2, en, "description of object " + std::to_string(i));
    db.CreateObjOcc(m, d, 12, {i, i * 2}, {300, 150});
  }
  db.EndBracket();
  double store = Seconds(t0);
  t0 = std::chrono::steady_clock::now();
  std::list<B_DbObject> occs;
  m.GetOccs(occs, 0);
  long sum = 0;
  for (auto& o : occs) {
    B_ObjOcc occ;
    occ.transform(o);
    bPosition_t p = occ.Position();
    B_AttrDefObject def;
    def.transform(occ.Definition(0));
    std::list<B_AttrDef> values;
    def.GetAttrDefs(values, {1, 2}, {en}, 0);
    for (auto& v : values) sum += static_cast<long>(v.ValueAsString().size());
    sum += p.x;
  }
  benchmark::DoNotOptimize(sum);
  double read = Seconds(t0);
  db.DeleteDb();
  return {store, read};
}

// The same rows with plain SQLite, one transaction, prepared statements.
std::pair<double, double> Plain(int run) {
  std::string path = Scratch() + "/plain" + std::to_string(run) + ".db";
  sqlite3* h = nullptr;
  sqlite3_open(path.c_str(), &h);
  sqlite3_exec(h,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
               "CREATE TABLE defs(id INTEGER PRIMARY KEY, type INTEGER);"
               "CREATE TABLE vals(id INTEGER PRIMARY KEY, owner INTEGER, type INTEGER, text TEXT, UNIQUE(owner, type));"
               "CREATE TABLE occs(id INTEGER PRIMARY KEY, model INTEGER, def INTEGER, z INTEGER, x INTEGER, y INTEGER);"
               "CREATE INDEX occs_model ON occs(model, z);",
               nullptr, nullptr, nullptr);
  auto t0 = std::chrono::steady_clock::now();
  sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt *d, *v, *o;
  sqlite3_prepare_v2(h, "INSERT INTO defs(type) VALUES(7)", -1, &d, nullptr);
  sqlite3_prepare_v2(h, "INSERT INTO vals(owner, type, text) VALUES(?, ?, ?)", -1, &v, nullptr);
  sqlite3_prepare_v2(h, "INSERT INTO occs(model, def, z, x, y) VALUES(1, ?, ?, ?, ?)", -1, &o, nullptr);
  for (int i = 0; i < kCount; ++i) {
    sqlite3_step(d);
    sqlite3_reset(d);
    sqlite3_int64 def = sqlite3_last_insert_rowid(h);
    std::string texts[2] = {"object " + std::to_string(i), "description of object " + std::to_string(i)};
    for (int k = 0; k < 2; ++k) {
      sqlite3_bind_int64(v, 1, def);
      sqlite3_bind_int(v, 2, k + 1);
      sqlite3_bind_text(v, 3, texts[k].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(v);
      sqlite3_reset(v);
    }
    sqlite3_bind_int64(o, 1, def);
    sqlite3_bind_int(o, 2, i);
    sqlite3_bind_int(o, 3, i);
    sqlite3_bind_int(o, 4, i * 2);
    sqlite3_step(o);
    sqlite3_reset(o);
  }
  sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  double store = Seconds(t0);
  t0 = std::chrono::steady_clock::now();
  sqlite3_stmt *list, *val;
  sqlite3_prepare_v2(h, "SELECT def, x FROM occs WHERE model=1 ORDER BY z", -1, &list, nullptr);
  sqlite3_prepare_v2(h, "SELECT text FROM vals WHERE owner=? AND type=?", -1, &val, nullptr);
  long sum = 0;
  while (sqlite3_step(list) == SQLITE_ROW) {
    sqlite3_int64 def = sqlite3_column_int64(list, 0);
    sum += sqlite3_column_int(list, 1);
    for (int k = 1; k <= 2; ++k) {
      sqlite3_bind_int64(val, 1, def);
      sqlite3_bind_int(val, 2, k);
      if (sqlite3_step(val) == SQLITE_ROW) sum += sqlite3_column_bytes(val, 0);
      sqlite3_reset(val);
    }
  }
  benchmark::DoNotOptimize(sum);
  double read = Seconds(t0);
  for (auto* s : {d, v, o, list, val}) sqlite3_finalize(s);
  sqlite3_close(h);
  fs::remove(path);
  return {store, read};
}

void BM_StoreAndReadThroughHandles(benchmark::State& state) {
  int run = 0;
  double lib[2] = {0, 0}, plain[2] = {0, 0};
  for (auto _ : state) {
    auto a = Library(run);
    auto b = Plain(run);
    ++run;
    lib[0] += a.first;
    lib[1] += a.second;
    plain[0] += b.first;
    plain[1] += b.second;
    state.SetIterationTime(a.first + a.second);
  }
  state.counters["store_ms"] = 1000 * lib[0] / run;
  state.counters["read_ms"] = 1000 * lib[1] / run;
  state.counters["plain_store_ms"] = 1000 * plain[0] / run;
  state.counters["plain_read_ms"] = 1000 * plain[1] / run;
  // Target: both within 3x of plain SQLite.
  state.counters["store_ratio"] = lib[0] / plain[0];
  state.counters["read_ratio"] = lib[1] / plain[1];
}
BENCHMARK(BM_StoreAndReadThroughHandles)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
