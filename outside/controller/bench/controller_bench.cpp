// One drag step of a moved object with 20 connections, through
// IViewInteraction::MouseMove to the XOR frames drawn in the view's window,
// and the drop that writes the object and its connections, in models of 250,
// 500 and 1,000 occurrences. The drag step must not grow with the model (it
// touches only the selection); target well under 16 ms. The drop reads the
// model's connections once, so it may grow linearly.
#include <benchmark/benchmark.h>

#include <BenchEnv.h>
#include <controller/ControllerIds.h>
#include <objbase.h>
#include <view/IViewInteraction.h>

#include <memory>
#include <vector>

#include "../tests/StandIns.h"

namespace {

using namespace ctrltest;

struct Scene {
  std::unique_ptr<B_Database> db;
  std::vector<std::string> log;
  std::unique_ptr<Doc> doc;
  std::unique_ptr<View> view;
  std::unique_ptr<Item> hub;
  IViewInteraction* ia = nullptr;

  // A hub object joined to 20 neighbours; the rest of the n occurrences are
  // pairs of objects joined by one connection.
  explicit Scene(int n) {
    static int k = 0;
    const std::string server = "ctrlbench" + std::to_string(++k);
    B_Database::CreateSrv(server.c_str(), "Bench-Admin-Passphrase-9");
    db = std::make_unique<B_Database>();
    db->CreateDb(server.c_str(), "main");
    db->InitializeDatabase(0, 0);
    B_KestRoot root = B_KestRoot::GetKestRoot(*db, 0);
    B_Group group = root.RootGroup(0);
    B_Model model = db->CreateModel(1, group);
    db->BeginBracket();
    auto object = [&](bPosition_t at, B_ObjDef& def) {
      def = db->CreateObjDef(7, group);
      return db->CreateObjOcc(model, def, 11, at, {400, 200});
    };
    auto join = [&](const B_ObjOcc& a, const B_ObjDef& da, const B_ObjOcc& b, const B_ObjDef& db2) {
      db->CreateCxnOcc(model, db->CreateCxnDef(3, da, db2, group), a, b,
                       {{a.Position().x + 400, a.Position().y + 100}, {b.Position().x, b.Position().y + 100}});
    };
    B_ObjDef hubDef;
    B_ObjOcc hubOcc = object({10000, 10000}, hubDef);
    int count = 1;
    for (int i = 0; i < 20; ++i, count += 2) {
      B_ObjDef def;
      B_ObjOcc occ = object({(i % 5) * 600, (i / 5) * 400}, def);
      join(hubOcc, hubDef, occ, def);
    }
    for (int i = 0; count + 3 <= n; ++i, count += 3) {
      B_ObjDef da, dbf;
      B_ObjOcc a = object({(i % 40) * 600, 20000 + (i / 40) * 400}, da);
      B_ObjOcc b = object({(i % 40) * 600 + 300, 20200 + (i / 40) * 400}, dbf);
      join(a, da, b, dbf);
    }
    db->EndBracket();

    doc = std::make_unique<Doc>(model);
    view = std::make_unique<View>(doc.get());
    doc->log = view->log = &log;
    view->window = CreateWindowEx(0, "STATIC", "view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, NULL, NULL,
                                  NULL, NULL);
    hub = std::make_unique<Item>("hub", hubOcc);
    view->regions = {{{1000, 1000, 1040, 1020}, hub.get(), 1}};
    view->frame = CRect(990, 990, 1050, 1030);
    view->AddSelectedRep(hub.get());

    CLSID clsid;
    CLSIDFromProgID(u"" KEST_CONTROLLER_PROGID, &clsid);
    CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IViewInteraction, reinterpret_cast<void**>(&ia));
    ia->RegisterView(128, view.get());
  }
  ~Scene() {
    ia->UnregisterView(view.get());
    ia->Release();
    DestroyWindow(view->window);
  }
};

void BM_DragStep(benchmark::State& state) {
  kest::bench::TheEnvironment();
  CoInitialize(NULL);
  {
    Scene scene(static_cast<int>(state.range(0)));
    scene.ia->LButtonDown(scene.view.get(), MK_LBUTTON, 1020, 1010);
    LONG x = 1030;
    for (auto _ : state) {
      scene.ia->MouseMove(scene.view.get(), MK_LBUTTON, x, 1010);
      x = x == 1030 ? 1040 : 1030;
      scene.log.clear();
    }
    scene.ia->KeyDown(scene.view.get(), VK_ESCAPE, 1, 0);
  }
  CoUninitialize();
}

void BM_Drop(benchmark::State& state) {
  kest::bench::TheEnvironment();
  CoInitialize(NULL);
  {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
      scene.ia->LButtonDown(scene.view.get(), MK_LBUTTON, 1020, 1010);
      scene.ia->MouseMove(scene.view.get(), MK_LBUTTON, 1030, 1010);
      scene.ia->LButtonUp(scene.view.get(), 0, 1030, 1010);
      scene.log.clear();
    }
  }
  CoUninitialize();
}

BENCHMARK(BM_DragStep)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Drop)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

KEST_BENCH_MAIN()
