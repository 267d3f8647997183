// What the benchmarks of a whole model share: the bare SQLite read of the
// rows a picture is built from, and a full redraw of the model by its view.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <utility>

#include "../tests/RepsFixture.h"

namespace modelbench {

// A new server's database with one empty model in the root group, and what
// the occurrences stored into it are made with.
struct ModelDatabase {
  std::string server;
  std::unique_ptr<B_Database> db;
  B_Group group;
  B_Language language;
  B_FontStyleSheet fss;
  B_Model model;

  explicit ModelDatabase(std::string name) : server(std::move(name)) {
    B_Database::CreateSrv(server.c_str(), "Bench-Admin-Passphrase-9");
    db = std::make_unique<B_Database>();
    db->CreateDb(server.c_str(), "main");
    db->InitializeDatabase(0, 0);
    B_KestRoot root = B_KestRoot::GetKestRoot(*db, 0);
    group = root.RootGroup(0);
    language = root.GetLanguage(1033, 0);
    fss = root.GetDefaultFontStyleSheet(0);
    model = db->CreateModel(1, group);
  }
  std::string Path() const { return B_Database::DataRoot() + "/" + server + "/main.kdb"; }
};

// The occurrences in drawing order, their attribute occurrences and the
// values they show, straight from the file; the model's id is parameter 1.
inline constexpr const char* kModelRowsSql =
    "SELECT o.id, o.cls, o.symbol, o.x, o.y, o.w, o.h, o.pen, o.brush, o.shaded, o.active, o.src, o.dst, "
    "o.points, a.port, a.alignment, a.order_num, v.vtext FROM occs o "
    "LEFT JOIN attroccs a ON a.occ = o.id LEFT JOIN attrdefs v ON v.owner = o.def AND v.attr_type = a.attr_type "
    "WHERE o.model = ? ORDER BY o.z";

// One read of the prepared statement: the rows it gave.
inline long ReadModelRows(sqlite3_stmt* st, sqlite3_int64 model) {
  sqlite3_bind_int64(st, 1, model);
  long rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_blob(st, 13));
    benchmark::DoNotOptimize(sqlite3_column_text(st, 17));
    ++rows;
  }
  sqlite3_reset(st);
  return rows;
}

// A full redraw per iteration into an off-screen bitmap of 1920 x 1080, the
// whole built model mapped onto it: every symbol, connection and text drawn.
// Sets the counters "reps" and "inked" (the share of a 96 x 54 sample that
// is not white: that something was drawn).
inline void RedrawWholeModel(YModelView& view, benchmark::State& state) {
  CRect extent(0, 0, 1, 1);
  for (YHasPlacingRep* rep : view.m_reps) extent.UnionRect(&extent, &rep->GetUpdateRect());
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
  for (auto _ : state) {
    view.Draw(&dc, &param);
    GdiFlush();
  }
  dc.SetMapMode(MM_TEXT);
  int inked = 0;
  for (int y = 0; y < 1080; y += 20)
    for (int x = 0; x < 1920; x += 20) inked += dc.GetPixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
  dc.SelectObject(old);
  state.counters["reps"] = double(view.m_reps.size());
  state.counters["inked"] = double(inked) / (96.0 * 54.0);
}

}  // namespace modelbench
