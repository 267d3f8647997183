// A model with a hub object joined to 20 neighbours, shown in the model view
// plug-in with the real controller, and the drag of that hub: what the drag
// benchmarks of the view and of the whole program share.
#pragma once

#include <benchmark/benchmark.h>

#include <controller/ControllerIds.h>
#include <controller/IInteractionTools.h>
#include <kest/hooks.h>
#include <kest/wmtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/viewapp.h"
#include "ModelRows.h"

namespace modelbench {

using namespace repstest;

// On a new server's database: the hub in view at (1200, 600) with its 20
// neighbours; the rest of the n occurrences (objects and connections; the
// names are placed texts) are pairs of named objects joined by one connection.
struct HubModel : ModelDatabase {
  B_ObjOcc hub;
  std::vector<B_ObjOcc> objects;
  std::vector<B_CxnOcc> connections;

  HubModel(const std::string& server, int n) : ModelDatabase(server) {
    db->BeginBracket();
    auto object = [&](bPosition_t at, B_ObjDef& def, int i) {
      def = db->CreateObjDef(kObjType, group);
      def.CreateAttrTextDef(kest::testing::kText, language, "Object " + std::to_string(i));
      B_ObjOcc occ = db->CreateObjOcc(model, def, 1 + i % 3, at, {400, 200});
      db->CreateAttrOcc(occ, kest::testing::kText, fss, 0, 8, 1, 0);
      objects.push_back(occ);
      return occ;
    };
    auto join = [&](const B_ObjOcc& a, const B_ObjDef& da, const B_ObjOcc& b, const B_ObjDef& dbf) {
      const bPosition_t pa = a.Position(), pb = b.Position();
      connections.push_back(db->CreateCxnOcc(model, db->CreateCxnDef(kCxnType, da, dbf, group), a, b,
                                             {{pa.x + 400, pa.y + 100}, {pb.x, pb.y + 100}}));
    };
    B_ObjDef hubDef;
    hub = object({1200, 600}, hubDef, 0);
    int count = 1;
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
  }
};

// The view's test application with the real controller over a document
// stand-in on the model; each Open is a new document with one model view.
struct ControlledViews {
  Method method;
  std::unique_ptr<viewapp::ViewDoc> doc;
  viewtest::FakeShell shell;
  IUnknown* controller = nullptr;
  std::unique_ptr<viewapp::App> app;

  explicit ControlledViews(HubModel& m) {
    doc = std::make_unique<viewapp::ViewDoc>(m.db.get(), m.model, m.language, method.Unknown());
    CLSID clsid;
    CLSIDFromProgID(u"" KEST_CONTROLLER_PROGID, &clsid);
    CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&controller));
    shell.controller = controller;
    shell.resourceId = IDR_MODELTYPE;
    viewapp::OpenWith::baseDoc = doc.get();
    viewapp::OpenWith::shell = &shell;
    app = std::make_unique<viewapp::App>();
    if (!app->InitInstance()) {
      if (app->plugin != nullptr) FreeLibrary(app->plugin);
      app.reset();
    }
  }
  ~ControlledViews() {
    if (app && app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    kest::wm::PumpMessages();
    if (app && app->plugin != nullptr) FreeLibrary(app->plugin);
    app.reset();
    if (controller != nullptr) controller->Release();
    kest::wm::ResetForTest();
  }
  ControlledViews(const ControlledViews&) = delete;
  ControlledViews& operator=(const ControlledViews&) = delete;

  // The model in a new frame of 900 x 700, its picture built; nullptr when it did not open.
  YModelView* Open() {
    if (!app) return nullptr;
    YModelView* view = dynamic_cast<YModelView*>(app->OpenView());
    if (view != nullptr) view->GetParentFrame()->MoveWindow(0, 0, 900, 700);
    return view;
  }
};

// The occurrence alone selected in the view, painted.
inline void SelectOnly(YModelView& view, const B_ObjOcc& occ) {
  void* mv = nullptr;
  view.GetBaseView()->QueryInterface(IID_IModelView, &mv);
  YRepList::iterator it;
  if (mv != nullptr && view.FindRepByOcc(occ, it)) {
    static_cast<IModelView*>(mv)->ClearSelectedReps();
    static_cast<IModelView*>(mv)->AddSelectedRep((*it)->GetSafeSelectObject());
  }
  if (mv != nullptr) static_cast<IModelView*>(mv)->Release();
  view.UpdateWindow();
}

// Pressed on the selected hub and dragged: each iteration a mouse move put
// into the window's queue, handled, and the invalidated area painted. Esc
// then ends the move without storing it.
inline void DragHubSteps(YModelView& view, benchmark::State& state) {
  kest::AdvanceClock(5000);  // a press after an earlier drag's is no double click
  CPoint press(1300, 650);
  view.TransformToClientKoords(press);
  view.ClientToScreen(&press);
  kest::wm::InjectMouse(press, WM_MOUSEMOVE);
  kest::wm::InjectMouse(press, WM_LBUTTONDOWN);
  kest::wm::InjectMouse({press.x + 10, press.y + 10}, WM_MOUSEMOVE);  // the drag begins
  kest::wm::PumpMessages();
  if (GetCapture() != view.m_hWnd) {
    state.SkipWithError("the press on the object did not start a move");
    return;
  }
  // Steps wider than the grid, so that every one moves the frames.
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 4;
    kest::wm::InjectMouse({press.x + 10 + 40 * step, press.y + 10 + 30 * step}, WM_MOUSEMOVE);
    kest::wm::PumpMessages();
    view.UpdateWindow();
    GdiFlush();
  }
  state.counters["reps"] = double(view.m_reps.size());
  view.SetFocus();
  kest::wm::PressKey(VK_ESCAPE);
  kest::wm::InjectMouse(press, WM_LBUTTONUP);
  kest::wm::PumpMessages();
}

}  // namespace modelbench
