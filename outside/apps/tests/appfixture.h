// What the application plug-in's tests stand on: a temporary database server
// with a database "models" (user eve, two models, a group), the document
// manager loaded by ProgID, a stand-in shell that records what it is asked to
// open, a view whose selection and model view the test sets, the plug-in
// created by ProgID, and its resource file in the framework's resource chain.
#pragma once

#include <ComCreate.h>
#include <YRegistry.h>
#include <afxdllx.h>
#include <gtest/gtest.h>
#include <kest/dialogs.h>
#include <unistd.h>

#include <dbconnect/IDatabaseConnect.h>
#include <docmanager/IDocManager.h>
#include <dockey/IBaseDocKey.h>
#include <dockey/IDBDocKey.h>
#include <dockey/IMultiDocKey.h>
#include <modelview/IViewSelection.h>
#include <select/ISelectDbObject.h>
#include <select/ISelectObject.h>
#include <shell/IApplication.h>
#include <shell/IAtriumNotify.h>
#include <view/IBaseView.h>

#include <functional>
#include <string>
#include <vector>

#include "../res/atriumres.h"
#include "RecordingModelView.h"
#include "RecordingReportView.h"

namespace apptest {

using kest::testing::CreateByProgId;
using kest::testing::Query;

inline const char* kAdmin = "App-Admin-Passphrase-4";
// The password that SetUp gives the user "eve" and that Login passes. kAdmin serves both to create
// the server and to create the database on it, so those two calls must keep using the same value.
inline const char* kPassword = "Eve-App-Passphrase-6";

// What a key names.
struct KeyText {
  std::string server, database;
  std::vector<uint32_t> ids;
};

// Asks the key for two interfaces independently, so a key that answers one of them leaves the
// other half of the result empty. The ids keep the order in which GetOids lists them. Both queried
// references are given back here, so the caller's hold on the key is unchanged.
inline KeyText Describe(IBaseDocKey* key) {
  KeyText t;
  if (IDBDocKey* db = Query<IDBDocKey>(key, IID_IDBDocKey)) {
    t.server = static_cast<LPCTSTR>(db->GetServer());
    t.database = static_cast<LPCTSTR>(db->GetDatabase());
    db->Release();
  }
  if (IMultiDocKey* list = Query<IMultiDocKey>(key, IID_IMultiDocKey)) {
    ostk::list<B_OID> oids;
    list->GetOids(oids);
    for (const B_OID& o : oids) t.ids.push_back(o.Value());
    list->Release();
  }
  return t;
}

// An item of a selection that stands for a database object.
class Item final : public ISelectObject, public ISelectDbObject {
 public:
  explicit Item(B_DbObject object) : m_object(std::move(object)) {}
  // Starts at 1 for the test that owns the item. Release merely counts down and never deletes, so
  // an item may live on the stack, and a test can compare this number before and after a command
  // to see whether references were returned.
  ULONG refs = 1;
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    // The casts matter because the class has two interface bases, each with its own IUnknown.
    // IUnknown is answered through ISelectObject every time, which keeps the object's COM identity
    // stable.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_ISelectObject))
      *out = static_cast<ISelectObject*>(this);
    else if (IsEqualGUID(iid, IID_ISelectDbObject))
      *out = static_cast<ISelectDbObject*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD_(long, GetClassID)() override { return m_object.ClassID(); }
  STDMETHOD_(long, GetDbObject)(B_DbObject& out) override {
    out = m_object;
    return 0;
  }

 private:
  B_DbObject m_object;
};

// A view's selection by type code, as a model view answers it: every item
// whose code lies in the range asked for.
class TypedSelection final : public IViewSelection {
 public:
  // Plain pointers without a reference of their own: the items must outlive this selection.
  std::vector<Item*> items;
  ULONG refs = 1;
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IViewSelection)) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD_(long, QuerySelectedTypes)(ostk::set<long>& types) override {
    types.clear();
    // The set folds duplicates: three items with two different codes yield two entries.
    for (Item* i : items) types.insert(i->GetClassID());
    return 0;
  }
  // Both bounds are inclusive. With items of codes 3, 5 and 9, the range 4 to 9 yields the last
  // two. The list is appended to, not cleared, and the caller must release each item it receives.
  STDMETHOD_(long, QuerySelectedObjects)(long lo, long hi, ostk::list<ISelectObject*>& out) override {
    for (Item* i : items)
      if (lo <= i->GetClassID() && i->GetClassID() <= hi) {
        i->AddRef();
        out.push_back(i);
      }
    return 0;
  }
  STDMETHOD_(long, QuerySelectedObjectsOfType)(long type, ostk::list<ISelectObject*>& out) override {
    // A range of one code, so the reference rule of QuerySelectedObjects holds here too.
    return QuerySelectedObjects(type, type, out);
  }
};

// The active view: its template's resource id, its selection, and a model
// view interface when it is one.
class View final : public IBaseView {
 public:
  UINT resourceId = IDR_MODELTYPE;
  // While this, report or typed is null, the matching interface is refused with E_NOINTERFACE. A
  // test thus decides what kind of view this is by which pointers it sets.
  RecordingModelView* modelView = nullptr;
  IUnknown* report = nullptr;  // answers IReportView and IReportRun
  TypedSelection* typed = nullptr;  // answers IViewSelection
  std::vector<Item*> selection;
  ULONG refs = 1;
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    // Forwarded requests come before the view's own check and return another object's pointer. The
    // view's own refs does not move on these paths, so count such references on the object that
    // answered.
    if (modelView && IsEqualGUID(iid, IID_IModelView)) return modelView->QueryInterface(iid, out);
    if (typed && IsEqualGUID(iid, IID_IViewSelection)) return typed->QueryInterface(iid, out);
    if (report && (IsEqualGUID(iid, IID_IReportView) || IsEqualGUID(iid, IID_IReportRun)))
      return report->QueryInterface(iid, out);
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IBaseView)) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD_(IBaseDoc*, GetBaseDoc)() override { return nullptr; }
  STDMETHOD_(long, Update)(IBaseView*, long, void*) override { return 0; }
  STDMETHOD_(UINT, GetResourceID)() override { return resourceId; }
  STDMETHOD_(long, Close)() override { return 0; }
  // Each item with one reference for the caller, as a view hands them out.
  STDMETHOD_(long, QuerySelection)(long* kind, ostk::list<ISelectObject*>* items) override {
    *kind = 0;
    for (Item* i : selection) {
      i->AddRef();
      items->push_back(i);
    }
    return 0;
  }
  STDMETHOD_(long, QuerySelectionType)(long* kind) override {
    *kind = 0;
    return 0;
  }
};

// The shell as the plug-in sees it.
class Shell final : public IAtriumNotify {
 public:
  struct Opened {
    long docType;
    // Taken as text when the document is opened, so a test can compare it without querying the key
    // again.
    KeyText key;
  };
  IDocManager* manager = nullptr;
  IBaseView* active = nullptr;
  IBaseDoc* activeDoc = nullptr;
  std::vector<Opened> opened;
  std::vector<IBaseDocKey*> keys;  // each opened key, held until the fixture ends
  std::vector<long> newViews;
  IBaseView* newView = nullptr;  // becomes the active view when a view opens
  std::vector<std::pair<long, IBaseView*>> typedViews;
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IAtriumNotify)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  // The counts are fixed and nothing is tracked, because the shell is a member of the fixture and
  // lives as long as it does. This is also why QueryInterface adds no reference.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD_(long, OpenDocument)(long docType, IBaseDocKey* key, BOOL, BOOL, IBaseDoc** doc, IBaseView** view,
                                 BOOL* created) override {
    opened.push_back({docType, Describe(key)});
    if (key) {
      key->AddRef();
      keys.push_back(key);
    }
    // The out pointers are optional. A caller gets no document and no view back, so a test checks
    // what was asked for in opened, not a result.
    if (doc) *doc = nullptr;
    if (view) *view = nullptr;
    if (created) *created = FALSE;
    return 1;
  }
  STDMETHOD_(IBaseDoc*, OpenBaseDoc)(long, IBaseDocKey*, BOOL, BOOL) override { return nullptr; }
  STDMETHOD_(BOOL, OpenNewView)(long docType, BOOL) override {
    newViews.push_back(docType);
    // With newView set, the next GetActiveBaseView already answers the new view, so code that
    // opens a view and then works on the active one can be followed. With null, the active view
    // stays as it was.
    if (newView) active = newView;
    return TRUE;
  }
  STDMETHOD_(IBaseDoc*, GetActiveBaseDoc)() override { return activeDoc; }
  STDMETHOD_(IDocManager*, GetDocManager)() override { return manager; }
  STDMETHOD_(long, GetRegistryRoot)(BSTR*) override { return 1; }
  STDMETHOD_(HKEY, GetSectionKey)(const char16_t*) override { return nullptr; }
  STDMETHOD_(IBaseView*, GetActiveBaseView)() override { return active; }
  STDMETHOD_(CComboBox*, AddToolBarCombo)(CWnd*, int, UINT, int, int) override { return nullptr; }
  STDMETHOD_(BOOL, ShowPropertySheet)(CString, long, long) override { return FALSE; }
  STDMETHOD_(void, GetViewsOfDocType)(long docType, ostk::list<IBaseView*>* views) override {
    // Several entries may share a type; they are handed out in the order added, without an extra
    // reference.
    for (auto& [type, view] : typedViews)
      if (type == docType) views->push_back(view);
  }
  STDMETHOD_(void, PumpIdle)() override {}
  STDMETHOD_(void, HideToolBars)(BOOL) override {}
  STDMETHOD_(long, GetViewMenu)(CObject*, ViewMenuInfo*) override { return 1; }
  STDMETHOD_(IUnknown*, GetControler)() override { return nullptr; }
};

// Runs each modal dialog through the next step: the step fills the dialog's
// controls and answers whether to press OK (true) or Cancel (false).
class DialogScript {
 public:
  using Step = std::function<bool(HWND dlg)>;
  explicit DialogScript(std::vector<Step> steps) : m_steps(std::move(steps)) {
    // The hook captures this, so the script must stay in place while dialogs run. The hook found
    // here is put back by the destructor, so nested scripts must end in reverse order.
    m_previous = kest::SetModalDialogHook([this](HWND dlg, INT_PTR*) {
      // A dialog beyond the last step is cancelled instead of waiting for input forever. It still
      // counts: with two steps and three dialogs, Shown() returns 3, which lets a test notice the
      // extra one.
      bool ok = m_next < m_steps.size() ? m_steps[m_next](dlg) : false;
      ++m_next;
      ::PostMessageA(dlg, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
      return false;
    });
  }
  ~DialogScript() { kest::SetModalDialogHook(m_previous); }
  size_t Shown() const { return m_next; }

 private:
  std::vector<Step> m_steps;
  size_t m_next = 0;
  kest::ModalDialogHook m_previous;
};

// Picks a combo box entry by its text and tells the dialog, as a user's
// choice would.
inline void Choose(HWND dlg, int id, const char* text) {
  // CB_SELECTSTRING matches the start of an entry, ignoring case, and -1 searches from the top.
  // Selecting by message does not raise CBN_SELCHANGE, so the notification is sent by hand; it
  // goes out even if no entry matched.
  HWND box = ::GetDlgItem(dlg, id);
  ::SendMessageA(box, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

// Each test gets its own server, manager and plug-in. A failed ASSERT leaves SetUp early, yet
// TearDown still runs, which is why the pointers start as null and are tested before release.
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    res = YRegistry::LoadResourceDll("AtriumApp", nullptr);
    ASSERT_NE(nullptr, res);
    ASSERT_TRUE(AfxInitExtensionModule(ext, res));
    // The CDynLinkLibrary object enters itself in the framework's resource chain, so the plug-in's
    // dialogs and strings can be found from here on.
    chain = new CDynLinkLibrary(ext);
    managerUnknown = CreateByProgId<IUnknown>(u"Kest.DocManager.4", IID_IUnknown);
    ASSERT_NE(nullptr, managerUnknown);
    shell.manager = Query<IDocManager>(managerUnknown, IID_IDocManager);
    ASSERT_EQ(S_OK, shell.manager->GetDatabaseConnect(&dbc));
    static int n = 0;
    // The process id keeps parallel runs apart and the counter keeps tests within one run apart:
    // process 4711 uses app4711_1, then app4711_2.
    server = ("app" + std::to_string(getpid()) + "_" + std::to_string(++n)).c_str();
    B_Database::CreateSrv(server, kAdmin);
    ServerEntry entry{server};
    ASSERT_EQ(0, dbc->AddServer(&entry));
    CString db = "models", admin = kAdmin;
    ASSERT_EQ(0, dbc->CreateDatabase(&server, &db, &admin));
    {
      // The block ends the handle and the objects made through it before the plug-in is created.
      // What the tests need later is kept as plain id values in members.
      B_Database h;
      h.OpenDb(server, "models");
      B_User eve = h.CreateUser("eve", kPassword);
      B_KestRoot root = B_KestRoot::GetKestRoot(h, 0);
      root.RootGroup(0).SetRight(eve, B_Group::kRightRead | B_Group::kRightChange);
      B_Language english = root.GetLanguage(0x0409, 0);
      B_Model first = h.CreateModel(1, root.RootGroup(0));
      first.CreateAttrTextDef(1, english, "Order handling");
      B_Group sales = h.CreateGroup("Sales", root.RootGroup(0));
      groupOid = sales.GetOID().Value();
      B_Model second = h.CreateModel(1, sales);
      second.CreateAttrTextDef(1, english, "Complaints");
      orderOid = first.GetOID().Value();
      complaintsOid = second.GetOID().Value();
    }
    IUnknown* u = CreateByProgId<IUnknown>(u"Kest.AtriumApp.4", IID_IUnknown);
    ASSERT_NE(nullptr, u);
    app = Query<IApplication>(u, IID_IApplication);
    // Leaves app as the fixture's one reference to the plug-in, which the check in TearDown relies
    // on.
    u->Release();
    ASSERT_NE(nullptr, app);
    app->SetAtriumNotify(&shell);
  }

  void TearDown() override {
    for (IBaseDocKey* key : shell.keys) key->Release();
    if (app) {
      // A count above zero means that something still holds the plug-in, so a leaked reference
      // fails the test here.
      EXPECT_EQ(0u, app->Release());
    }
    if (dbc) dbc->Release();
    if (shell.manager) shell.manager->Release();
    if (managerUnknown) managerUnknown->Release();
    // Taken out of the resource chain before the module is ended and the library unloaded;
    // otherwise a resource search could reach a module that is gone.
    delete chain;
    AfxTermExtensionModule(ext);
    if (res) FreeLibrary(res);
  }

  // The login dialog's step: server, database, user and password.
  DialogScript::Step LoginStep(const char* password) {
    // Keeps the password pointer, not a copy, so the text must outlive the script. OK is pressed
    // whatever the password, so a wrong one can be tried too.
    return [this, password](HWND dlg) {
      Choose(dlg, IDC_SERVER, server);
      Choose(dlg, IDC_DATABASE, "models");
      ::SetDlgItemTextA(dlg, IDC_USER, "eve");
      ::SetDlgItemTextA(dlg, IDC_PASSWORD, password);
      return true;
    };
  }

  void Login() {
    CString db = "models", u = "eve", p = kPassword;
    // Logs in without the dialog. A failed ASSERT leaves this helper, not the calling test, which
    // goes on unless it checks for the failure.
    ASSERT_EQ(0, dbc->Login(&server, &db, &u, &p, FALSE));
  }

  bool LoggedIn() {
    CString db = "models";
    return dbc->IsLoggedIn(&server, &db) != FALSE;
  }

  // Runs a command as the framework's routing does: the update pass first.
  struct Routed {
    // Comes from the update pass if the command was not run, otherwise from the command pass. TRUE
    // with enabled FALSE means a handler took the update but left the command disabled.
    BOOL handled;
    BOOL enabled;
  };
  Routed Run(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    // Starts disabled, so a handler has to enable the command explicitly; otherwise CN_COMMAND is
    // not sent.
    ui.m_bEnabled = FALSE;
    BOOL handledUpdate = app->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    if (!handledUpdate || !ui.m_bEnabled) return {handledUpdate, FALSE};
    return {app->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr), TRUE};
  }

  HINSTANCE res = nullptr;
  AFX_EXTENSION_MODULE ext{};
  CDynLinkLibrary* chain = nullptr;
  IUnknown* managerUnknown = nullptr;
  IDatabaseConnect* dbc = nullptr;
  Shell shell;
  IApplication* app = nullptr;
  CString server;
  uint32_t orderOid = 0, complaintsOid = 0, groupOid = 0;
};

}  // namespace apptest
