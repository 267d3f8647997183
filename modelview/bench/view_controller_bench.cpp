// One drag step on the real model view with the real controller: an object
// with 20 connections moved by the mouse, from the mouse move put into the
// window's queue to the repaint done (the view's input, the controller's
// frames, any invalidated area painted), in models of 250, 500 and 1,000
// occurrences. Target: under 16 ms at 1,000, and flat with the model (the
// step touches only the selection).
#include <benchmark/benchmark.h>

#include <BenchEnv.h>
#include <controller/ControllerIds.h>
#include <controller/IInteractionTools.h>
#include <kest/hooks.h>
#include <kest/wmtest.h>

#include <memory>
#include <string>

#include "../tests/RepsFixture.h"
#include "../tests/viewapp.h"

namespace {

using namespace repstest;

// A hub object joined to 20 neighbours, in view; the rest of the n
// occurrences are pairs of named objects joined by one connection.
struct Scene {
  std::unique_ptr<B_Database> db;
  Method method;
  std::unique_ptr<viewapp::ViewDoc> doc;
  viewtest::FakeShell shell;
  IUnknown* controller = nullptr;
  std::unique_ptr<viewapp::App> app;
  YModelView* view = nullptr;
  B_ObjOcc hub;

  explicit Scene(int n) {
    static int k = 0;
    const std::string server = "viewctrlbench" + std::to_string(++k);
    B_Database::CreateSrv(server.c_str(), "Bench-Admin-Passphrase-9");
    db = std::make_unique<B_Database>();
    db->CreateDb(server.c_str(), "main");
    db->InitializeDatabase(0, 0);
    B_KestRoot root = B_KestRoot::GetKestRoot(*db, 0);
    B_Group group = root.RootGroup(0);
    B_Language language = root.GetLanguage(1033, 0);
    B_FontStyleSheet fss = root.GetDefaultFontStyleSheet(0);
    B_Model model = db->CreateModel(1, group);
    db->BeginBracket();
    auto object = [&](bPosition_t at, B_ObjDef& def, int i) {
      def = db->CreateObjDef(kObjType, group);
      def.CreateAttrTextDef(kest::testing::kText, language, "Object " + std::to_string(i));
      B_ObjOcc occ = db->CreateObjOcc(model, def, 1 + i % 3, at, {400, 200});
      db->CreateAttrOcc(occ, kest::testing::kText, fss, 0, 8, 1, 0);
      return occ;
    };
    auto join = [&](const B_ObjOcc& a, const B_ObjDef& da, const B_ObjOcc& b, const B_ObjDef& dbf) {
      const bPosition_t pa = a.Position(), pb = b.Position();
      db->CreateCxnOcc(model, db->CreateCxnDef(kCxnType, da, dbf, group), a, b,
                       {{pa.x + 400, pa.y + 100}, {pb.x, pb.y + 100}});
    };
    B_ObjDef hubDef;
    hub = object({1200, 600}, hubDef, 0);
    int count = 1;  // objects and connections; the names are placed texts
    for (int i = 0; i < 20; ++i, count += 2) {
      B_ObjDef def;
      B_ObjOcc occ = object({(i % 5) * 600, 1400 + (i / 5) * 400}, def, i + 1);
      join(hub, hubDef, occ, def);
    }
    for (int i = 0; count + 3 <= n; ++i, count += 3) {
      B_ObjDef da, dbf;
      B_ObjOcc a = object({(i % 40) * 600, 4000 + (i / 40) * 800}, da, 100 + 2 * i);
      B_ObjOcc b = object({(i % 40) * 600 + 300, 4400 + (i / 40) * 800}, dbf, 101 + 2 * i);
      join(a, da, b, dbf);
    }
    db->EndBracket();

    doc = std::make_unique<viewapp::ViewDoc>(db.get(), model, language, method.Unknown());
    CLSID clsid;
    CLSIDFromProgID(u"" KEST_CONTROLLER_PROGID, &clsid);
    CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&controller));
    shell.controller = controller;
    shell.resourceId = IDR_MODELTYPE;
    viewapp::OpenWith::baseDoc = doc.get();
    viewapp::OpenWith::shell = &shell;
    app = std::make_unique<viewapp::App>();
    if (!app->InitInstance()) return;
    view = dynamic_cast<YModelView*>(app->OpenView());
    if (view == nullptr) return;
    view->GetParentFrame()->MoveWindow(0, 0, 900, 700);
    kest::wm::PumpMessages();
    void* mv = nullptr;
    view->GetBaseView()->QueryInterface(IID_IModelView, &mv);
    YRepList::iterator it;
    if (mv != nullptr && view->FindRepByOcc(hub, it))
      static_cast<IModelView*>(mv)->AddSelectedRep((*it)->GetSafeSelectObject());
    if (mv != nullptr) static_cast<IModelView*>(mv)->Release();
    view->UpdateWindow();
  }
  ~Scene() {
    if (app && app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    kest::wm::PumpMessages();
    if (app && app->plugin != nullptr) FreeLibrary(app->plugin);
    app.reset();
    if (controller != nullptr) controller->Release();
    kest::wm::ResetForTest();
  }

  CPoint At(int x, int y) {
    CPoint p(x, y);
    view->TransformToClientKoords(p);
    view->ClientToScreen(&p);
    return p;
  }
};

void DragSteps(Scene& scene, benchmark::State& state) {
  if (scene.view == nullptr) {
    state.SkipWithError("the model view did not open");
    return;
  }
  const CPoint press = scene.At(1300, 650);
  kest::wm::InjectMouse(press, WM_MOUSEMOVE);
  kest::wm::InjectMouse(press, WM_LBUTTONDOWN);
  kest::wm::InjectMouse({press.x + 10, press.y + 10}, WM_MOUSEMOVE);  // the drag begins
  kest::wm::PumpMessages();
  if (GetCapture() != scene.view->m_hWnd) {
    state.SkipWithError("the press on the object did not start a move");
    return;
  }
  // Steps wider than the grid, so that every one moves the frames.
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 4;
    kest::wm::InjectMouse({press.x + 10 + 40 * step, press.y + 10 + 30 * step}, WM_MOUSEMOVE);
    kest::wm::PumpMessages();
    scene.view->UpdateWindow();
    GdiFlush();
  }
  state.counters["reps"] = double(scene.view->m_reps.size());
  // Esc ends the move without storing it.
  scene.view->SetFocus();
  kest::wm::PressKey(VK_ESCAPE);
  kest::wm::InjectMouse(press, WM_LBUTTONUP);
  kest::wm::PumpMessages();
}

void BM_DragStepOnTheModelView(benchmark::State& state) {
  kest::bench::TheEnvironment();
  kest::UseVirtualClock(true);  // no dwell or name timer fires while it runs
  CoInitialize(NULL);
  {
    Scene scene(static_cast<int>(state.range(0)));
    DragSteps(scene, state);
  }
  CoUninitialize();
}

BENCHMARK(BM_DragStepOnTheModelView)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

KEST_BENCH_MAIN()
