// Storing a model through the handles beside plain SQLite, and reading a
// whole model (every object occurrence with the fields a drawing shows:
// position, size, symbol, the definition's type, name and description) through the
// handles and with the fewest bare SQLite queries on the same file, cold (a
// fresh process opens the file) and warm (the same connection again), at
// 1x, 2x and 4x of 5,000 objects and 5,000 occurrences.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modeldb.h"

namespace {
constexpr int kCount = 5000;
namespace fs = std::filesystem;

std::string Scratch() {
  static std::string dir = [] {
    std::string t = (fs::temp_directory_path() / "bench-modeldb-XXXXXX").string();
    if (!mkdtemp(t.data())) std::abort();
    static std::string scratch = t;
    atexit([] {
      std::error_code ec;
      fs::remove_all(scratch, ec);
    });
    setenv("KEST_DATA_DIR", t.c_str(), 1);
    B_Database::CreateSrv("bench", "bench-admin");
    return t;
  }();
  return dir;
}

double Seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// Stores n objects (definition, name, description, occurrence) in one
// bracket; returns the seconds it took.
double StoreModel(B_Database& db, int n) {
  db.InitializeDatabase(0, 0);
  B_KestRoot root = B_KestRoot::GetKestRoot(db, 0);
  B_Group g = root.RootGroup(0);
  B_Language en = root.GetLanguage(1033, 0);
  B_Model m = db.CreateModel(1, g);
  auto t0 = std::chrono::steady_clock::now();
  db.BeginBracket();
  for (int i = 0; i < n; ++i) {
    B_ObjDef d = db.CreateObjDef(7 + i % 5, g);
    d.CreateAttrTextDef(1, en, "object " + std::to_string(i));
    d.CreateAttrTextDef(2, en, "description of object " + std::to_string(i));
    db.CreateObjOcc(m, d, 12 + i % 3, {i, i * 2}, {300, 150 + i % 7});
  }
  db.EndBracket();
  return Seconds(t0);
}

// What a drawing of the model needs, summed so nothing is optimised away.
struct Sum {
  long v = 0;
  long rows = 0;
};

// The model through the handles on an open database.
Sum ReadThroughHandles(B_Database& db) {
  B_KestRoot root = B_KestRoot::GetKestRoot(db, 0);
  B_Language en = root.GetLanguage(1033, 0);
  std::list<B_Model> models;
  db.GetModels(models);
  Sum sum;
  std::list<B_DbObject> occs;
  models.front().GetOccs(occs, 0);
  for (auto& o : occs) {
    B_ObjOcc occ;
    if (!occ.transform(o)) continue;
    bPosition_t p = occ.Position(), s = occ.Size();
    B_AttrDefObject def;
    def.transform(occ.Definition(0));
    std::list<B_AttrDef> values;
    def.GetAttrDefs(values, {1, 2}, {en}, 0);
    for (auto& v : values) sum.v += static_cast<long>(v.ValueAsString().size());
    sum.v += p.x + p.y + s.x + s.y + occ.SymbolNum() + occ.TypeNum() + def.GetOID().Value();
    ++sum.rows;
  }
  return sum;
}

// The same fields with the fewest bare statements on the same file: the
// language's id, then one statement for the rest.
Sum ReadBare(sqlite3* h) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     "SELECT o.x, o.y, o.w, o.h, o.symbol, d.type, o.def, a.vtext, b.vtext FROM occs o"
                     " JOIN defs d ON d.id=o.def"
                     " LEFT JOIN attrdefs a ON a.owner=o.def AND a.attr_type=1 AND a.lang=?2"
                     " LEFT JOIN attrdefs b ON b.owner=o.def AND b.attr_type=2 AND b.lang=?2"
                     " WHERE o.model=(SELECT min(id) FROM models) AND o.cls=?1"
                     " ORDER BY o.z, o.id",
                     -1, &st, nullptr);
  sqlite3_bind_int(st, 1, kClsObjOcc);
  sqlite3_bind_int64(st, 2, [&] {
    sqlite3_stmt* l = nullptr;
    sqlite3_prepare_v2(h, "SELECT id FROM languages WHERE locale=1033", -1, &l, nullptr);
    sqlite3_int64 id = sqlite3_step(l) == SQLITE_ROW ? sqlite3_column_int64(l, 0) : 0;
    sqlite3_finalize(l);
    return id;
  }());
  Sum sum;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < 7; ++c) sum.v += sqlite3_column_int(st, c);
    sum.v += sqlite3_column_bytes(st, 7) + sqlite3_column_bytes(st, 8);
    ++sum.rows;
  }
  sqlite3_finalize(st);
  return sum;
}

// Runs fn in a fresh process and returns the seconds it measured there.
template <class F>
double InFreshProcess(F&& fn) {
  int p[2];
  if (pipe(p) != 0) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    double s = fn();
    if (write(p[1], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) _exit(1);
    _exit(0);
  }
  close(p[1]);
  double s = 0;
  if (read(p[0], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) std::abort();
  close(p[0]);
  waitpid(pid, nullptr, 0);
  return s;
}

struct Figures {
  double libCold = 0, libWarm = 0, bareCold = 0, bareWarm = 0;
};

// Cold and warm reads of database name through the handles and bare.
Figures ReadFigures(const std::string& name) {
  Figures f;
  long rows = 0;
  f.libCold = InFreshProcess([&] {
    auto t0 = std::chrono::steady_clock::now();
    B_Database db;
    db.OpenDb("bench", name.c_str());
    benchmark::DoNotOptimize(ReadThroughHandles(db).v);
    return Seconds(t0);
  });
  std::string path = B_Database::DataRoot() + "/bench/" + name + ".kdb";
  f.bareCold = InFreshProcess([&] {
    auto t0 = std::chrono::steady_clock::now();
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
    benchmark::DoNotOptimize(ReadBare(h).v);
    sqlite3_close(h);
    return Seconds(t0);
  });
  {
    B_Database db;
    db.OpenDb("bench", name.c_str());
    Sum first = ReadThroughHandles(db);
    auto t0 = std::chrono::steady_clock::now();
    Sum again = ReadThroughHandles(db);
    f.libWarm = Seconds(t0);
    if (first.rows != again.rows || first.rows == 0) std::abort();
    rows = first.rows;
  }
  {
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
    // Both read the same rows, or the comparison says nothing.
    if (ReadBare(h).rows != rows) std::abort();
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadBare(h).v);
    f.bareWarm = Seconds(t0);
    sqlite3_close(h);
  }
  return f;
}

// A database of the model at the scale, made once.
const std::string& ModelAt(int scale) {
  static std::map<int, std::string> made;
  auto it = made.find(scale);
  if (it != made.end()) return it->second;
  Scratch();
  std::string name = "model" + std::to_string(scale);
  B_Database db;
  db.CreateDb("bench", name.c_str());
  StoreModel(db, kCount * scale);
  db.CloseDb();
  return made.emplace(scale, name).first->second;
}

// The same rows stored with plain SQLite, one transaction, prepared statements.
double PlainStore(int run) {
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
  for (auto* s : {d, v, o}) sqlite3_finalize(s);
  sqlite3_close(h);
  fs::remove(path);
  return store;
}

void BM_Store(benchmark::State& state) {
  int run = 0;
  double lib = 0, plain = 0;
  for (auto _ : state) {
    Scratch();
    std::string name = "store" + std::to_string(run);
    B_Database db;
    db.CreateDb("bench", name.c_str());
    double s = StoreModel(db, kCount);
    db.DeleteDb();
    lib += s;
    plain += PlainStore(run);
    ++run;
    state.SetIterationTime(s);
  }
  state.counters["store_ms"] = 1000 * lib / run;
  state.counters["plain_store_ms"] = 1000 * plain / run;
  state.counters["store_ratio"] = lib / plain;
}
BENCHMARK(BM_Store)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Arguments: the model's scale, and how read caches learn of commits (0 the
// WAL index header, 1 PRAGMA data_version). Manual time is the cold read.
void BM_ReadModel(benchmark::State& state) {
  const std::string& name = ModelAt(static_cast<int>(state.range(0)));
  B_TestHooks::CommitDetection(static_cast<int>(state.range(1)));
  Figures sum;
  int run = 0;
  for (auto _ : state) {
    Figures f = ReadFigures(name);
    sum.libCold += f.libCold;
    sum.libWarm += f.libWarm;
    sum.bareCold += f.bareCold;
    sum.bareWarm += f.bareWarm;
    ++run;
    state.SetIterationTime(f.libCold);
  }
  B_TestHooks::CommitDetection(0);
  state.counters["cold_ms"] = 1000 * sum.libCold / run;
  state.counters["warm_ms"] = 1000 * sum.libWarm / run;
  state.counters["bare_cold_ms"] = 1000 * sum.bareCold / run;
  state.counters["bare_warm_ms"] = 1000 * sum.bareWarm / run;
  // Target: the cold read within 2x of bare SQLite.
  state.counters["cold_ratio"] = sum.libCold / sum.bareCold;
  state.counters["warm_ratio"] = sum.libWarm / sum.bareWarm;
}
BENCHMARK(BM_ReadModel)
    ->ArgNames({"scale", "data_version"})
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
