// The model view with the real controller behind it: "KEST.CONTROLLER.4"
// created by its ProgID and handed out as the shell's controller, over a
// document that writes to the test database in real change brackets (a
// cancelled change is undone there) and a method with connection rules.
// Input goes through the window as the user's does.
#pragma once

#include <controller/ControllerIds.h>
#include <controller/IInteractionTools.h>
#include <YModelCxnRep.h>
#include <YModelObjRep.h>
#include <YModelTxtRep.h>
#include <ComCreate.h>
#include <YRasteredTracker.h>
#include <YSymbol.h>
#include <modeldoc/UpdateHints.h>
#include <modelview/SelectionCodes.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../../outside/controller/tests/StandInShell.h"
#include "ViewFixture.h"

namespace viewtest2 {

// Symbols of the shipped method, so that objects and connection ends are drawn as the user sees them.
constexpr long kSymbol = 2;
constexpr long kOther = 3;
constexpr long kEndMark = 61;
using repstest::kCxnType;

// The method's connection rules: where a connection may lead, and its types.
class RulesMethod : public repstest::Method {
 public:
  std::vector<long> destSymbols;
  std::map<std::pair<long, long>, std::vector<long>> allowed;  // (from symbol, to symbol) -> types
  STDMETHOD(GetValidDestSymbols)(long, long, long, ostk::list<long>* out) override {
    out->assign(destSymbols.begin(), destSymbols.end());
    return S_OK;
  }
  STDMETHOD(GetCxnTypes)(long, long from, long to, long, long, ostk::list<long>* out) override {
    auto it = allowed.find({from, to});
    if (it != allowed.end()) out->assign(it->second.begin(), it->second.end());
    return S_OK;
  }
};

// Changes are database brackets; new connections are written to the database.
class ChangeDoc : public DeletingDoc {
 public:
  using DeletingDoc::DeletingDoc;
  STDMETHOD_(long, BeginChange)() override {
    db->BeginBracket();
    return ViewDoc::BeginChange();
  }
  STDMETHOD_(long, EndChange)() override {
    db->EndBracket();
    return ViewDoc::EndChange();
  }
  STDMETHOD_(long, CancelChange)() override {
    db->CancelBracket();
    return ViewDoc::CancelChange();
  }
  STDMETHOD_(long, CreateCxnOcc)(B_CxnOcc& out, long type, B_ObjOcc& from, B_ObjOcc& to,
                                 ostk::list<CPoint>& points) override {
    B_ObjDef source, target;
    source.transform(from.Definition(0));
    target.transform(to.Definition(0));
    std::list<bPosition_t> route;
    for (const CPoint& p : points) route.push_back({p.x, p.y});
    out = db->CreateCxnOcc(*GetModel(), db->CreateCxnDef(type, source, target, group), from, to, route);
    return 0;
  }
};

// The shell's document manager answers the name check.
class NamingShell : public viewtest::FakeShell {
 public:
  ctrltest::DocManager manager;
  STDMETHOD_(IDocManager*, GetDocManager)() override { return &manager; }
};

class ControllerViewTest : public ModelViewTest {
 protected:
  static void SetUpTestSuite() {
    CoInitialize(nullptr);
    // The shared symbols keep the shipped method's pictures.
    IUnknown* shipped = kest::testing::CreateByProgId<IUnknown>(u"KEST.METHODE.4", IID_IUnknown);
    ASSERT_NE(nullptr, shipped);
    for (long n : {kSymbol, kOther, kEndMark}) YSymbol::GetSymbolStatic(n, shipped);
    shipped->Release();
  }
  void SetUp() override {
    CoInitialize(NULL);
    ModelViewTest::SetUp();
    real = kest::testing::CreateByProgId<IUnknown>(u"" KEST_CONTROLLER_PROGID, IID_IUnknown);
    ASSERT_NE(nullptr, real);
    real->QueryInterface(IID_IInteractionTools, reinterpret_cast<void**>(&tools));
    ASSERT_NE(nullptr, tools);
    naming.controller = real;
    naming.resourceId = IDR_MODELTYPE;
    viewapp::OpenWith::shell = &naming;
    tools->SetShell(&naming, 0, 0);

    const B_User user = mdoc->user;
    rules.targetMark = kEndMark;
    mdoc = std::make_unique<ChangeDoc>(db.get(), model, language, rules.Unknown());
    mdoc->db = db.get();
    mdoc->user = user;
    mdoc->creates = true;
    mdoc->group = group;
    viewapp::OpenWith::baseDoc = mdoc.get();

    a = NewObject("Order received", kSymbol, {200, 200});
    b = NewObject("Check order", kSymbol, {1000, 200});
    c = NewCxn(a, b, {{600, 300}, {1000, 300}});
    v = Open();
    ASSERT_NE(nullptr, v);
  }
  void TearDown() override {
    ModelViewTest::TearDown();  // the views unregister first
    if (tools != nullptr) tools->Release();
    if (real != nullptr) real->Release();
  }

  // The view builds its picture anew from the database.
  void Rebuild() {
    v->GetBaseView()->Update(nullptr, kHintRebuild, nullptr);
    kest::wm::PumpMessages();
  }

  // Client point of a model point of the view.
  CPoint At(bPosition_t model) { return ClientOf(v, CPoint(model.x, model.y)); }
  CPoint Centre(B_ObjOcc const& occ) { return ClientOf(v, OuterRect(occ).CenterPoint()); }
  // Queued as input, not yet dispatched.
  void Queue(CPoint client, UINT msg) {
    v->ClientToScreen(&client);
    kest::wm::InjectMouse(client, msg);
  }
  void Mouse(CPoint client, UINT msg) {
    Queue(client, msg);
    kest::wm::PumpMessages();
  }
  void Click(CPoint p, bool shift = false) {
    if (shift) kest::wm::InjectKey(VK_SHIFT, true);
    Mouse(p, WM_MOUSEMOVE);
    Mouse(p, WM_LBUTTONDOWN);
    Mouse(p, WM_LBUTTONUP);
    if (shift) kest::wm::InjectKey(VK_SHIFT, false);
    // The pointer leaves before time passes: resting on an object would arm a
    // connection from it.
    Mouse(At({800, 1000}), WM_MOUSEMOVE);
    kest::wm::AdvanceAndPump(1000);
  }
  void Drag(CPoint from, CPoint to) {
    Mouse(from, WM_MOUSEMOVE);
    Mouse(from, WM_LBUTTONDOWN);
    for (int i = 1; i <= 4; ++i)
      Mouse({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4}, WM_MOUSEMOVE);
    Mouse(to, WM_LBUTTONUP);
  }

  bool Selected(B_DbObject const& occ) {
    YHasPlacingRep* rep = RepOf(v, occ);
    return rep != nullptr && std::find(v->m_selection.begin(), v->m_selection.end(), rep) != v->m_selection.end();
  }
  static bPosition_t Stored(B_ObjOcc const& occ) { return occ.Position(); }
  static CRect OuterRect(B_ObjOcc const& occ) {
    const bPosition_t at = occ.Position(), size = occ.Size();
    return {at.x, at.y, at.x + size.x, at.y + size.y};
  }
  static bool OnOutline(CPoint p, CRect r) {
    const bool inX = p.x >= r.left && p.x <= r.right, inY = p.y >= r.top && p.y <= r.bottom;
    return (inX && (p.y == r.top || p.y == r.bottom)) || (inY && (p.x == r.left || p.x == r.right));
  }
  static std::vector<CPoint> Route(B_CxnOcc const& cxn) {
    std::list<bPosition_t> points;
    cxn.GetPoints(points);
    std::vector<CPoint> out;
    for (const bPosition_t& p : points) out.emplace_back(p.x, p.y);
    return out;
  }
  std::vector<CPoint> ViewRoute(B_CxnOcc const& cxn) {
    auto* rep = dynamic_cast<YModelCxnRep*>(RepOf(v, cxn));
    if (rep == nullptr) return {};
    const std::list<CPoint> points = rep->GetEdgePointList();
    return {points.begin(), points.end()};
  }
  std::string NameOf(B_ObjOcc const& occ) {
    std::list<B_AttrOcc> attrs;
    occ.GetAttrOccs(attrs, 0);
    for (B_AttrOcc& t : attrs)
      if (t.AttrTypeNum() == kest::testing::kText) return t.AttrDef(language).ValueAsString();
    return "<no name text>";
  }
  CRect NameRect(B_ObjOcc const& occ) {
    CRect r = RepOf(v, occ)->FindTxtItem(kest::testing::kText)->GetBoundingRect();
    r.NormalizeRect();
    return r;
  }
  template <class Occ>
  std::vector<Occ> OccsOf() {
    std::list<B_DbObject> occs;
    model.GetOccs(occs, 0);
    std::vector<Occ> out;
    for (B_DbObject& o : occs)
      if (Occ x; x.transform(o)) out.push_back(x);
    return out;
  }
  std::vector<B_ObjOcc> Objects() { return OccsOf<B_ObjOcc>(); }
  std::vector<B_CxnOcc> Cxns() { return OccsOf<B_CxnOcc>(); }
  ctrltest::NameCheck& names() { return naming.manager.names; }

  // Whether the view draws a line along the middle of a horizontal or
  // vertical segment (model points): a run of dark pixels, not a grid dot.
  bool Inked(CPoint from, CPoint to) {
    v->UpdateWindow();
    GdiFlush();
    const CPoint p = ClientOf(v, from), q = ClientOf(v, to);
    const CPoint m((p.x + q.x) / 2, (p.y + q.y) / 2);
    const bool across = p.y == q.y;
    for (int off = -1; off <= 1; ++off) {
      int run = 0;
      for (int i = -4; i <= 4; ++i) {
        const CPoint at = across ? CPoint(m.x + i, m.y + off) : CPoint(m.x + off, m.y + i);
        run += kest::wm::ClientPixel(v->m_hWnd, at) != RGB(255, 255, 255);
      }
      if (run >= 8) return true;
    }
    return false;
  }

  RulesMethod rules;
  NamingShell naming;
  IUnknown* real = nullptr;
  IInteractionTools* tools = nullptr;
  B_ObjOcc a, b;
  B_CxnOcc c;
  YModelView* v = nullptr;
};

}  // namespace viewtest2
