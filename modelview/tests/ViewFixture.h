// The model view as the program runs it: loaded from its plug-in into the test
// application, opened on a model of a test database (the fake method), with
// the recording controller of the view foundation behind every input.
#pragma once

#include <kest/gdiinternal.h>
#include <kest/msgbox.h>
#include <kest/wmtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../viewbase/tests/doubles.h"
#include "RepsFixture.h"
#include "viewapp.h"

namespace viewtest2 {

using repstest::kObjType;

// Deletes go to the database and are counted per occurrence.
class DeletingDoc : public viewapp::ViewDoc {
 public:
  using ViewDoc::ViewDoc;
  std::vector<uint32_t> deleted;
  uint32_t refuseDelete = 0;  // the occurrence whose delete is refused
  bool throwOnLanguage = false;

  STDMETHOD_(long, DeleteObjOcc)(B_ObjOcc& occ) override { return Delete(occ); }
  STDMETHOD_(long, DeleteCxnOcc)(B_CxnOcc& occ) override { return Delete(occ); }
  STDMETHOD_(long, DeleteTextOcc)(B_TextOcc& occ) override { return Delete(occ); }
  STDMETHOD_(long, GetLanguage)(B_Language& out) override {
    if (throwOnLanguage) throw ex_Db(ex_Db::StorageFailure, "test");
    return StandInDoc::GetLanguage(out);
  }
  CString title;  // the document's text for hint 11, when set
  STDMETHOD_(long, GetPathName)(CString& out) override {
    out = title;
    return title.IsEmpty() ? 1 : 0;
  }
  STDMETHOD_(long, GetUser)(B_User& out) override {
    out = user;
    return user.IsValid() ? 0 : 1;
  }
  B_Database* db = nullptr;
  B_User user;

  // With creates set, new objects and their texts are written to the database.
  bool creates = false;
  B_Group group;
  STDMETHOD_(long, CreateObjOcc)(B_ObjOcc& out, long type, ObjOccPlacement* p) override {
    if (!creates) return ViewDoc::CreateObjOcc(out, type, p);
    B_ObjDef def = db->CreateObjDef(repstest::kObjType, group);
    out = db->CreateObjOcc(*GetModel(), def, p->symbol, {p->x, p->y}, {p->width, p->height});
    return 0;
  }
  STDMETHOD_(long, CreateAttrOccWithText)(B_AttrOcc& out, long type, CString text, B_Occ& owner,
                                          B_FontStyleSheet& fss, AttrOccPlacement* p) override {
    if (!creates) return ViewDoc::CreateAttrOccWithText(out, type, text, owner, fss, p);
    B_ObjDef def;
    B_Language language;
    GetLanguage(language);
    if (def.transform(owner.Definition(0))) def.CreateAttrTextDef(type, language, text.GetString()).Store();
    out = db->CreateAttrOcc(owner, type, fss, 0, p->place, p->alignment, p->orderNum);
    return 0;
  }

 private:
  long Delete(B_DbObject& occ) {
    if (occ.GetOID().Value() == refuseDelete) return 1;
    deleted.push_back(occ.GetOID().Value());
    db->DeleteObject(occ);
    return 0;
  }
};

class ModelViewTest : public repstest::RepsTest {
 protected:
  void SetUp() override {
    RepsTest::SetUp();
    mdoc = std::make_unique<DeletingDoc>(db.get(), model, language, method.Unknown());
    mdoc->db = db.get();
    mdoc->user = db->CreateUser("viewsys", "View-System-Passphrase-8", 1);
    controller = std::make_unique<viewtest::FakeController>(&log);
    shell.controller = controller.get();
    shell.resourceId = IDR_MODELTYPE;
    viewapp::OpenWith::baseDoc = mdoc.get();
    viewapp::OpenWith::shell = &shell;
    app = std::make_unique<viewapp::App>();
    ASSERT_TRUE(app->InitInstance());
  }
  void TearDown() override {
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    kest::wm::PumpMessages();
    if (app->plugin != nullptr) FreeLibrary(app->plugin);
    app.reset();
    kest::ResetDeviceMetrics();
    kest::wm::ResetForTest();
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
  }

  // A view of the model (a further view of the first document when there is one).
  YModelView* Open() {
    CView* v = app->OpenView(doc_);
    auto* view = dynamic_cast<YModelView*>(v);
    EXPECT_NE(nullptr, view);
    if (view == nullptr) return nullptr;
    doc_ = view->GetDocument();
    view->GetParentFrame()->MoveWindow(0, 0, 700, 500);
    kest::wm::PumpMessages();
    if (controller->view == nullptr) controller->view = view->GetBaseView();
    return view;
  }

  static IModelView* Iface(YModelView* v) {
    void* p = nullptr;
    v->GetBaseView()->QueryInterface(IID_IModelView, &p);
    auto* mv = static_cast<IModelView*>(p);
    if (mv != nullptr) mv->Release();  // the view lives on; the tests borrow it
    return mv;
  }
  static YHasPlacingRep* RepOf(YModelView* v, B_DbObject const& occ) {
    YRepList::iterator it;
    return v->FindRepByOcc(occ, it) ? *it : nullptr;
  }
  static ISelectObject* Item(YModelView* v, B_DbObject const& occ) {
    YHasPlacingRep* rep = RepOf(v, occ);
    return rep != nullptr ? rep->GetSafeSelectObject() : nullptr;
  }
  static IUnknown* Unk(YModelView* v, B_DbObject const& occ) { return Item(v, occ); }
  static CPoint ClientOf(YModelView* v, CPoint model) {
    v->TransformToClientKoords(model);
    return model;
  }
  long Held() const {
    long n = 0;
    for (auto& [k, c] : mdoc->held) n += c;
    return n;
  }
  bool Logged(const std::string& prefix) const {
    for (const std::string& l : log)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }

  std::unique_ptr<DeletingDoc> mdoc;
  std::vector<std::string> log;
  std::unique_ptr<viewtest::FakeController> controller;
  viewtest::FakeShell shell;
  std::unique_ptr<viewapp::App> app;
  CDocument* doc_ = nullptr;
};

}  // namespace viewtest2
