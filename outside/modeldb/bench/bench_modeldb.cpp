// Storing a model through the handles beside plain SQLite, and reading a
// whole model (every occurrence with every field a drawing reads: position,
// size, symbol, pen, brush and switches, a connection's ends and points, the
// definition's class, type and values, the placed attribute texts) through the
// handles and with the fewest bare SQLite queries reading the same fields on
// the same file, cold (a fresh process opens the file) and warm (the same
// connection again), at 1x, 2x and 4x of 5,000 objects and occurrences with a
// placed name each and a connection between every second pair.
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

// What a drawing shows besides the objects: each object's name placed, and a
// connection with two bends from every second object to the next.
void StoreDrawing(B_Database& db, int n) {
  B_KestRoot root = B_KestRoot::GetKestRoot(db, 0);
  B_FontStyleSheet fss = root.GetDefaultFontStyleSheet(0);
  std::list<B_Model> models;
  db.GetModels(models);
  std::list<B_DbObject> listed;
  models.front().GetOccs(listed, 0);
  std::vector<B_ObjOcc> occs;
  for (auto& o : listed) {
    B_ObjOcc occ;
    if (occ.transform(o)) occs.push_back(occ);
  }
  if (static_cast<int>(occs.size()) != n) std::abort();
  db.BeginBracket();
  for (int i = 0; i < n; ++i) {
    db.CreateAttrOcc(occs[i], 1, fss, 0, 5, 0, 0);
    if (i % 2 || i + 1 >= n) continue;
    B_ObjDef from, to;
    from.transform(occs[i].Definition(0));
    to.transform(occs[i + 1].Definition(0));
    B_CxnDef d = db.CreateCxnDef(4, from, to, root.RootGroup(0));
    db.CreateCxnOcc(models.front(), d, occs[i], occs[i + 1], {{i, i * 2}, {i + 40, i * 2}, {i + 40, i * 2 + 60}});
  }
  db.EndBracket();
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
    B_Occ any;
    if (!any.transform(o)) continue;
    B_ObjOcc occ;
    B_CxnOcc cxn;
    if (occ.transform(o)) {
      bPosition_t p = occ.Position(), s = occ.Size();
      sum.v += p.x + p.y + s.x + s.y + occ.SymbolNum() + occ.Brush()[1] + occ.Shaded();
    } else if (cxn.transform(o)) {
      std::list<bPosition_t> points;
      cxn.GetPoints(points);
      for (auto& p : points) sum.v += p.x + p.y;
      sum.v += cxn.Source(0).GetOID().Value() + cxn.Target(0).GetOID().Value() + cxn.Diagonal();
    }
    B_AttrDefObject def;
    def.transform(any.Definition(0));
    std::list<B_AttrDef> values;
    def.GetAttrDefs(values, {1, 2}, {en}, 0);
    for (auto& v : values) sum.v += static_cast<long>(v.ValueAsString().size());
    std::list<B_AttrOcc> placed;
    any.GetAttrOccs(placed, 0);
    for (auto& a : placed) sum.v += a.AttrTypeNum();
    sum.v += any.TypeNum() + any.Active() + any.Pen()[1] + def.GetOID().Value();
    ++sum.rows;
  }
  return sum;
}

// The same fields with the fewest bare statements on the same file: every
// occurrence with its definition and values, then the placed attribute texts.
Sum ReadBare(sqlite3* h) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     "SELECT o.id, o.cls, o.def, f.cls, o.x, o.y, o.w, o.h, o.symbol, f.type,"
                     " a.id, a.attr_type, a.lang, a.dtype, a.has_value, a.vint, o.src, o.dst, o.fss,"
                     " o.active, o.shaded, o.diagonal, (SELECT count(*) FROM def_models m WHERE m.def=o.def),"
                     " (SELECT type FROM models WHERE id=o.model), a.vtext, o.points, o.pen, o.brush, a.vreal"
                     " FROM occs o LEFT JOIN defs f ON f.id=o.def LEFT JOIN attrdefs a ON a.owner=o.def"
                     " WHERE o.model=(SELECT min(id) FROM models) ORDER BY o.z, o.id",
                     -1, &st, nullptr);
  Sum sum;
  sqlite3_int64 last = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < 24; ++c) sum.v += sqlite3_column_int(st, c);
    for (int c = 24; c < 28; ++c) sum.v += sqlite3_column_bytes(st, c);
    sum.v += static_cast<long>(sqlite3_column_double(st, 28));
    if (sqlite3_int64 id = sqlite3_column_int64(st, 0); id != last) ++sum.rows, last = id;
  }
  sqlite3_finalize(st);
  sqlite3_prepare_v2(h,
                     "SELECT a.id, a.occ, a.attr_type, a.flags, a.port, a.alignment, a.order_num, a.fss"
                     " FROM attroccs a JOIN occs o ON o.id=a.occ WHERE o.model=(SELECT min(id) FROM models)"
                     " ORDER BY a.occ, a.id",
                     -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int c = 0; c < 8; ++c) sum.v += sqlite3_column_int(st, c);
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
  StoreDrawing(db, kCount * scale);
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
