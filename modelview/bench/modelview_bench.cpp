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

#include "../tests/RepsFixture.h"

namespace {

using namespace repstest;

// A model of n occurrences: three objects (each with its name placed) for
// every two connections between neighbours.
struct Scene {
  std::string server;
  std::unique_ptr<B_Database> db;
  B_Model model;
  B_Language language;
  Method method;
  std::unique_ptr<StandInDoc> doc;
  std::unique_ptr<TestView> view;

  explicit Scene(int n) {
    static int k = 0;
    server = "bench" + std::to_string(++k);
    B_Database::CreateSrv(server.c_str(), "Bench-Admin-Passphrase-9");
    db = std::make_unique<B_Database>();
    db->CreateDb(server.c_str(), "main");
    db->InitializeDatabase(0, 0);
    B_KestRoot root = B_KestRoot::GetKestRoot(*db, 0);
    B_Group group = root.RootGroup(0);
    language = root.GetLanguage(1033, 0);
    B_FontStyleSheet fss = root.GetDefaultFontStyleSheet(0);
    model = db->CreateModel(1, group);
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
  std::string Path() const { return B_Database::DataRoot() + "/" + server + "/main.kdb"; }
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

// The same rows straight from the file: the occurrences in drawing order,
// their attribute occurrences and the values they show.
void BM_PlainSqliteRead(benchmark::State& state) {
  Scene& s = SceneOf(int(state.range(0)));
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(s.Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot open the database file");
    return;
  }
  const char* sql =
      "SELECT o.id, o.cls, o.symbol, o.x, o.y, o.w, o.h, o.pen, o.brush, o.shaded, o.active, o.src, o.dst, "
      "o.points, a.port, a.alignment, a.order_num, v.vtext FROM occs o "
      "LEFT JOIN attroccs a ON a.occ = o.id LEFT JOIN attrdefs v ON v.owner = o.def AND v.attr_type = a.attr_type "
      "WHERE o.model = ? ORDER BY o.z";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  long rows = 0;
  for (auto _ : state) {
    sqlite3_bind_int64(st, 1, s.model.GetOID().Value());
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(st, 13));
      benchmark::DoNotOptimize(sqlite3_column_text(st, 17));
      ++rows;
    }
    sqlite3_reset(st);
  }
  state.counters["rows"] = double(rows);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// A full redraw of the built model into an off-screen bitmap of 1920 x 1080,
// the whole model mapped onto it: every symbol, connection and text drawn.
void BM_FullRedraw(benchmark::State& state) {
  Scene& s = SceneOf(int(state.range(0)));
  s.view->ConvertGraph();
  CRect extent(0, 0, 1, 1);
  for (YHasPlacingRep* rep : s.view->m_reps) extent.UnionRect(&extent, &rep->GetUpdateRect());
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateBitmap(1920, 1080, 1, 32, nullptr);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.PatBlt(0, 0, 1920, 1080, WHITENESS);
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(extent.right, extent.bottom);
  dc.SetViewportExt(1920, 1080);
  ZNVDrawParam param{FALSE, FALSE, FALSE, TRUE, FALSE, CRect(0, 0, 0, 0)};
  for (auto _ : state) s.view->Draw(&dc, &param);
  // Share of a 96 x 54 sample of the picture that is not white: that something was drawn.
  dc.SetMapMode(MM_TEXT);
  int inked = 0;
  for (int y = 0; y < 1080; y += 20)
    for (int x = 0; x < 1920; x += 20) inked += dc.GetPixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
  dc.SelectObject(old);
  state.counters["reps"] = double(s.view->m_reps.size());
  state.counters["inked"] = double(inked) / (96.0 * 54.0);
}

BENCHMARK(BM_ConvertGraph)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSqliteRead)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

KEST_BENCH_MAIN()
