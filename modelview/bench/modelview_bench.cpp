// Building the picture of a model (ConvertGraph) at 1x, 2x and 4x size, beside
// a plain SQLite read of the same rows (occurrences, their attribute
// occurrences and the values shown). Target: within 3x of the plain read, and
// growing no worse than n log n from 1,250 to 5,000 occurrences; and a full
// redraw of the model of 5,000.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <BenchEnv.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "ModelRows.h"

namespace {

using namespace repstest;

// A model of n occurrences: three objects (each with its name placed) for
// every two connections between neighbours.
struct Scene : modelbench::ModelDatabase {
  Method method;
  std::unique_ptr<StandInDoc> doc;
  std::unique_ptr<TestView> view;

  explicit Scene(int n) : ModelDatabase(NextServer()) {
    db->BeginBracket();
    const int objects = n * 3 / 5;
    std::vector<B_ObjOcc> occs;
    std::vector<B_ObjDef> defs;
    for (int i = 0; i < objects; ++i) {
      B_ObjDef def = db->CreateObjDef(kObjType, group);
      def.CreateAttrTextDef(kest::testing::kText, language, "Object " + std::to_string(i));
      const bPosition_t at{(i % 50) * 600, (i / 50) * 400};
      occs.push_back(db->CreateObjOcc(model, def, 1 + i % 3, at, {400, 200}));
      defs.push_back(def);
      db->CreateAttrOcc(occs.back(), kest::testing::kText, fss, 0, 8, 1, 0);
    }
    for (int i = 0; i + 1 < objects && int(occs.size()) + i < n; ++i) {
      B_CxnDef def = db->CreateCxnDef(kCxnType, defs[i], defs[i + 1], group);
      const bPosition_t a = occs[i].Position(), b = occs[i + 1].Position();
      db->CreateCxnOcc(model, def, occs[i], occs[i + 1], {{a.x + 400, a.y + 100}, {b.x, b.y + 100}});
    }
    db->EndBracket();
    doc = std::make_unique<StandInDoc>(db.get(), model, language, method.Unknown());
    view = std::make_unique<TestView>();
    view->m_pModelDoc = doc.get();
    view->m_pDocContext = doc.get();
    view->m_pBaseDoc = doc.get();
    view->CreateRepPrototypes();
  }
  ~Scene() {
    view.reset();
    doc.reset();
  }
  static std::string NextServer() {
    static int k = 0;
    return "bench" + std::to_string(++k);
  }
};

std::map<int, std::unique_ptr<Scene>>& Scenes() {
  static std::map<int, std::unique_ptr<Scene>> scenes;
  return scenes;
}

Scene& SceneOf(int n) {
  auto& s = Scenes()[n];
  if (!s) {
    s = std::make_unique<Scene>(n);
    // The database library's own process-wide tables are made with the
    // first scene, after the map: closed at exit before they go, not after.
    static const int closing = std::atexit([] { Scenes().clear(); });
    (void)closing;
  }
  return *s;
}

void BM_ConvertGraph(benchmark::State& state) {
  Scene& s = SceneOf(int(state.range(0)));
  // The index entries of the list are written at its first query: counted
  // here with the build, as the first redraw or hit test would pay them.
  for (auto _ : state) {
    s.view->ConvertGraph();
    benchmark::DoNotOptimize(s.view->m_reps.Query(CRect(0, 0, 0, 0)));
  }
  state.counters["reps"] = double(s.view->m_reps.size());
  state.counters["edges"] = double(s.view->m_pGraph->m_edges.size());
}

// The same rows straight from the file.
void BM_PlainSqliteRead(benchmark::State& state) {
  Scene& s = SceneOf(int(state.range(0)));
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(s.Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot open the database file");
    return;
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, modelbench::kModelRowsSql, -1, &st, nullptr);
  long rows = 0;
  for (auto _ : state) rows = modelbench::ReadModelRows(st, s.model.GetOID().Value());
  state.counters["rows"] = double(rows);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

void BM_FullRedraw(benchmark::State& state) {
  Scene& s = SceneOf(int(state.range(0)));
  s.view->ConvertGraph();
  modelbench::RedrawWholeModel(*s.view, state);
}

BENCHMARK(BM_ConvertGraph)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSqliteRead)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

KEST_BENCH_MAIN()
