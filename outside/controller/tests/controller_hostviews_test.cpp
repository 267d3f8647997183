// The controller and the explorer, find and attribute views, on a temporary
// server with the connection service and its change hub: the hub passed on,
// renames and deletes of explorer items, the find engine per view, and
// attribute values written under an object lock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <FakeMethod.h>
#include <YDocJoin.h>
#include <controller/ControllerIds.h>
#include <controller/IInteractionTools.h>
#include <controls/FindMessages.h>
#include <controls/IFindView.h>
#include <dbconnect/IDatabaseWatch.h>
#include <kest/hooks.h>
#include <kest/msgbox.h>
#include <modeldoc/IAttribute.h>
#include <modeldoc/IDocContext.h>
#include <modeldoc/UpdateHints.h>
#include <modeldoc/IItem.h>
#include <objbase.h>
#include <oleauto.h>
#include <select/ISelectDbObject.h>
#include <view/AttrViewNotify.h>
#include <view/ExplorerNotify.h>
#include <view/FindNotify.h>
#include <view/IViewInteraction.h>

#include <memory>
#include <string>
#include <vector>

#include "../../doccore/tests/dbfixture.h"
#include "SilentDoc.h"
#include "StandInShell.h"
#include "YExplorerItem.h"
#include "attrstandins.h"

namespace ctrltest {
namespace {

using kest::testing::kPercent;

// Writes down what the hub delivers: "bits class oid" per record.
class Sink final : public IDatabaseWatchSink {
 public:
  // Hands out the sink itself without counting a reference, because its lifetime is the test's
  // stack frame. A refused interface leaves the caller with null, since the pointer is cleared
  // first.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IDatabaseWatchSink)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  // Fixed counts: a release can't bring the object to zero or delete it, so the test must keep it
  // alive until whoever holds it has let go.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  // Flattens each record to text such as "1 10009 57" (bits, class, object id), so a whole
  // delivery can be compared as a vector of strings. The two keys and the rest of the record are
  // not written down.
  STDMETHOD(OnDatabaseChange)(CString*, CString*, ostk::list<DbChangeRecord>* changes) override {
    for (const DbChangeRecord& r : *changes)
      heard.push_back(std::to_string(r.Bits) + " " + std::to_string(r.Object.ClassId) + " " +
                      std::to_string(r.Object.Oid.Value()));
    return S_OK;
  }
  // Grows over all deliveries and is not cleared here, so a test that announces twice compares
  // against the total.
  std::vector<std::string> heard;
};

// A view's document: its context (server, database, user, language, method)
// and the hints it hands its views.
class HostDoc final : public SilentBaseDoc, public IDocContext {
 public:
  // The class has two interface bases with separate tables, so each answer needs its own cast.
  // IUnknown is answered through IBaseDoc to keep one identity.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IBaseDoc))
      *out = static_cast<IBaseDoc*>(this);
    else if (IsEqualGUID(iid, IID_IDocContext))
      *out = static_cast<IDocContext*>(this);
    else
      return E_NOINTERFACE;
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  // Nothing is passed on to views; the call becomes a line such as "hint 1003 all 1". "all" means
  // no sender was excluded, "own" means a view was named as the sender.
  STDMETHOD_(long, UpdateAllViews)(IBaseView* sender, long hint, void* data) override {
    std::string what = "hint " + std::to_string(hint) + (sender ? " own" : " all");
    // Only this hint is known to carry an AttrItemList, so the cast must stay behind the test. The
    // number added is the length of that list.
    if (hint == kHintAttrItemsChanged) what += " " + std::to_string(static_cast<AttrItemList*>(data)->size());
    hints.push_back(what);
    return 0;
  }
  // The comma makes the assignment first and then returns 0, the success value of these calls; 1
  // stands for failure, as in the methods below.
  STDMETHOD_(long, GetServerName)(CString& out) override { return out = server, 0; }
  STDMETHOD_(long, GetDatabaseName)(CString& out) override { return out = "models", 0; }
  // No open handle is offered, and the out pointer is left untouched. What a caller can learn
  // about the database here is its server and name.
  STDMETHOD_(long, GetDatabase)(B_Database**) override { return 1; }
  // An unset user is a failure and leaves the output as it was. The user is read at the time of
  // the call, so a test can switch from ann to bob between two notifications.
  STDMETHOD_(long, GetUser)(B_User& out) override {
    if (!user.IsValid()) return 1;
    out = user;
    return 0;
  }
  STDMETHOD_(long, Reserved7)() override { return 1; }
  STDMETHOD_(long, GetLanguage)(B_Language& out) override {
    out = language;
    return 0;
  }
  STDMETHOD_(long, Reserved9)() override { return 1; }
  STDMETHOD_(long, Reserved10)() override { return 1; }
  // Returned without an added reference: the fake method belongs to the fixture.
  STDMETHOD_(IUnknown*, GetMethodUnknown)() override { return method; }

  CString server;
  B_User user;
  B_Language language;
  IUnknown* method = nullptr;
  std::vector<std::string> hints;
};

// An explorer, find or attribute view: its selection, the updates it gets,
// and (for the find view) the criteria and a window that notes the engine's messages.
class HostView final : public IBaseView, public IFindView {
 public:
  // The document is borrowed and must outlive the view.
  explicit HostView(HostDoc* doc) : m_doc(doc) {}
  // The find interface is answered whatever role the test gives the view, because one class plays
  // explorer, find and attribute view.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IBaseView))
      *out = static_cast<IBaseView*>(this);
    else if (IsEqualGUID(iid, IID_IFindView))
      *out = static_cast<IFindView*>(this);
    else
      return E_NOINTERFACE;
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD_(IBaseDoc*, GetBaseDoc)() override { return m_doc; }
  // Keeps the bare hint in order of arrival; sender and data are dropped. The delete test reads
  // the sequence -2, -3 from here.
  STDMETHOD_(long, Update)(IBaseView*, long hint, void*) override {
    updates.push_back(hint);
    return 0;
  }
  STDMETHOD_(UINT, GetResourceID)() override { return 300; }
  STDMETHOD_(long, Close)() override { return 0; }
  // Each item goes out with a reference of its own, which the caller has to release. An empty
  // selection answers 1 with nothing added to the list.
  STDMETHOD_(long, QuerySelection)(long* kind, ostk::list<ISelectObject*>* items) override {
    for (ISelectObject* s : selection) s->AddRef(), items->push_back(s);
    *kind = 0;
    return selection.empty() ? 1 : 0;
  }
  STDMETHOD_(long, QuerySelectionType)(long* kind) override { return *kind = 0, 1; }

  // The text varies between tests while both options stay fixed at 1 and 0.
  STDMETHOD_(long, GetCriteria)(CString& text, long* o1, long* o2) override {
    text = criteria.c_str();
    *o1 = 1;
    *o2 = 0;
    return 0;
  }
  STDMETHOD_(long, GetSearchKind)(long* kind) override { return *kind = kExplObjDef, 0; }
  // Without a scope the call fails and leaves both outputs alone. Otherwise the caller receives a
  // counted reference and must give it back.
  STDMETHOD_(long, GetScope)(IExplorerItem** item, long* option) override {
    if (!scope) return 1;
    scope->AddRef();
    *item = scope;
    *option = 0;
    return 0;
  }
  STDMETHOD_(long, SetScope)(const CString&, long) override { return 1; }
  STDMETHOD_(long, GetViewWindow)(HWND* w) override { return *w = window, 0; }

  std::vector<ISelectObject*> selection;  // borrowed
  std::vector<long> updates;
  std::string criteria;
  // Borrowed: the find fixture holds the creating reference and releases it after the view has
  // been unregistered.
  IExplorerItem* scope = nullptr;
  HWND window = nullptr;

 private:
  HostDoc* m_doc;
};

// A window procedure is a plain function with no object behind it, so it reaches the running
// test's list through this pointer. It is null outside the find tests, and messages are then not
// noted.
std::vector<std::string>* g_found = nullptr;

LRESULT CALLBACK FindWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (g_found && msg == WM_FIND_START) g_found->push_back("start");
  if (g_found && msg == WM_FIND_FINISH) g_found->push_back("finish");
  if (g_found && msg == WM_FIND_ADDRESULT) g_found->push_back("hit");
  // The engine's messages are answered here and don't reach the default procedure. The range test
  // relies on the start message having the lowest number and the result message the highest.
  if (msg >= WM_FIND_START && msg <= WM_FIND_ADDRESULT) return 0;
  return ::DefWindowProcA(h, msg, wp, lp);
}

class ModelDocument final : public YDocJoin<CDocument> {
 public:
  // MFC deletes a document in OnCloseDocument when this flag is set. The test deletes it
  // afterwards itself, so leaving the flag on would free it twice.
  ModelDocument() { m_bAutoDelete = FALSE; }
  void Serialize(CArchive&) override {}
};

// A model document's view that notes the hints it gets.
class HintView final : public IBaseView {
 public:
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IBaseView)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  // The hints are noted without looking at the document, so this view has none to offer.
  STDMETHOD_(IBaseDoc*, GetBaseDoc)() override { return nullptr; }
  STDMETHOD_(long, Update)(IBaseView*, long hint, void*) override {
    hints.push_back(hint);
    return 0;
  }
  STDMETHOD_(UINT, GetResourceID)() override { return 128; }
  STDMETHOD_(long, Close)() override { return 0; }
  STDMETHOD_(long, QuerySelection)(long*, ostk::list<ISelectObject*>*) override { return 1; }
  STDMETHOD_(long, QuerySelectionType)(long*) override { return 1; }
  std::vector<long> hints;
};

// COM stays initialised for the whole program, so the servers stay loaded
// between tests: the find engine's window class, registered once per process,
// names a window procedure of the engine's library, which must not move.
class ComForTheProgram : public ::testing::Environment {
 public:
  // COM counts initialisations per thread. The pair each fixture makes nests inside this one, so
  // the count doesn't fall to zero when a test ends.
  void SetUp() override { CoInitialize(NULL); }
  void TearDown() override { CoUninitialize(); }
};
// The initialiser runs before main, early enough for the test runner to see the environment.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const g_com = ::testing::AddGlobalTestEnvironment(new ComForTheProgram);

// The doc tests' server ("models", ann may change, bob may read) with two
// object definitions, "Used" shown in the first model and "Free" shown nowhere.
class ControllerHostViews : public doctest::DbFixture {
 protected:
  // GoogleTest runs this once per suite, and the find and attribute suites inherit it. A repeated
  // registration of the name is refused by Windows and the first one stays in force, which is why
  // the result isn't looked at.
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FindWindowProc;
    wc.lpszClassName = "ControllerFindView";
    ::RegisterClassA(&wc);
  }

  // The base setup comes first because it provides the server, the model ids and the connection
  // service used below. The document and the shell are filled before the view is registered with
  // the controller.
  void SetUp() override {
    CoInitialize(NULL);
    DbFixture::SetUp();
    db.OpenDb(server, "models");
    B_KestRoot root = B_KestRoot::GetKestRoot(db, 0);
    std::list<B_Language> languages;
    root.GetLanguages(languages, 0);
    // Takes a language the database already has and creates one for locale 1033 only if the list
    // is empty. The names below and the attribute tests use this same language.
    language = languages.empty() ? db.CreateLanguage(1033) : languages.front();
    B_Group top = root.RootGroup(0);
    B_Model model;
    model.transform(db.GetObject(modelOid));
    db.BeginBracket();
    B_ObjDef used = db.CreateObjDef(1, top), free = db.CreateObjDef(1, top);
    used.CreateAttrTextDef(1, language, "Used");
    free.CreateAttrTextDef(1, language, "Free");
    // This single occurrence is what sets the two definitions apart: it makes "Used" undeletable
    // in the delete test and accounts for the one hint in the rename test.
    db.CreateObjOcc(model, used, 1, {1000, 1000}, {400, 200});
    db.EndBracket();
    // Ids are kept instead of the local handles, since the checks look the objects up again
    // through other connections.
    usedOid = used.GetOID();
    freeOid = free.GetOID();
    ann = db.FindUser("ann");
    bob = db.FindUser("bob");

    doc.server = server;
    doc.user = ann;
    doc.language = language;
    doc.method = method.Unknown();
    // The shell leads the controller to the same connection service the tests query directly, so
    // what is announced on one side can be heard on the other.
    shell.manager.connect = dbc;
    shell.manager.openDoc = &doc;

    CLSID clsid;
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"" KEST_CONTROLLER_PROGID, &clsid));
    ASSERT_EQ(S_OK, CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IViewInteraction,
                                     reinterpret_cast<void**>(&ia)));
    // A second counted pointer to the same controller. Both have to be released, and the teardown
    // checks that nothing else is left.
    ASSERT_EQ(S_OK, ia->QueryInterface(IID_IInteractionTools, reinterpret_cast<void**>(&tools)));
    tools->SetShell(&shell, 1, 2);
    ia->RegisterView(300, &view);
  }

  // GoogleTest calls this even after a failed assertion in the setup, so the controller may be
  // null. The view leaves before the controller is released, and the database handle closes before
  // the base teardown.
  void TearDown() override {
    for (IExplorerItem* item : explorerItems) item->Release();
    if (ia) {
      ia->UnregisterView(&view);
      tools->Release();
      // Zero proves that no reference to the controller is left over. A test that forgets to
      // release the watch it got from Listen fails here.
      EXPECT_EQ(0u, ia->Release());
    }
    db.CloseDb();
    DbFixture::TearDown();
    CoUninitialize();
  }

  // An explorer item of the server's database, as the controls hand them out.
  ISelectObject* ExplorerItem(long kind, B_OID oid) {
    auto node = std::make_shared<YExplorerNode>();
    node->kind = kind;
    node->server = static_cast<const char*>(server);
    node->database = "models";
    // A null id gives a node without an object, as the group in the delete test has.
    if (!oid.IsNull()) node->object = db.GetObject(oid);
    // The list keeps the creating reference until the teardown. That is what keeps the uncounted
    // pointer returned below valid for the whole test.
    explorerItems.push_back(YExplorerItem::Create(node));
    ISelectObject* select = nullptr;
    explorerItems.back()->QueryInterface(IID_ISelectObject, reinterpret_cast<void**>(&select));
    select->Release();  // the explorer item keeps it
    return select;
  }

  // Listens to the database through the controller, as a control handed it does.
  IDatabaseWatch* Listen(Sink& sink) {
    // The caller owns the returned reference. It must also unadvise the sink before the sink goes
    // out of scope, because the hub would otherwise hold a pointer into a dead stack frame.
    IDatabaseWatch* watch = nullptr;
    EXPECT_EQ(S_OK, ia->QueryInterface(IID_IDatabaseWatch, reinterpret_cast<void**>(&watch)));
    CString keyB = "models", keyA = server;
    // The mask has all 32 bits set, so the records with bits 1 and those with bits 4 can both come
    // through.
    EXPECT_EQ(S_OK, watch->AdviseDatabase(&sink, &keyB, &keyA, 0xFFFFFFFFu));
    return watch;
  }

  // Whether another connection sees the object, and its lock.
  bool Exists(B_OID oid) {
    // A fresh connection reads what is stored, independent of objects the fixture's own handle has
    // already loaded.
    B_Database other;
    other.OpenDb(server, "models");
    return other.GetObject(oid).IsValid() != 0;
  }
  int LockedElsewhere(B_OID oid) {
    B_Database other;
    other.OpenDb(server, "models");
    // Zero means free. Any other value is the lock as a stranger to it would meet it.
    return other.GetObject(oid).Lockmode();
  }
  std::string Stored(B_OID oid, long type) {
    B_Database other;
    other.OpenDb(server, "models");
    B_AttrDefObject owner;
    owner.transform(other.GetObject(oid));
    // A language handle belongs to its database, so the other connection finds its own by locale
    // id.
    B_Language l = B_KestRoot::GetKestRoot(other, 0).GetLanguage(language.LocaleId(), 0);
    B_AttrDef def = owner.FindAttrDef(type, l);
    // A missing attribute and an empty one both come back as "", so comparing with "" shows that
    // no text was stored, not which of the two it is.
    return def.IsValid() ? def.ValueAsString() : std::string();
  }

  B_Database db;
  B_Language language;
  B_OID usedOid, freeOid;
  B_User ann, bob;
  kest::testing::FakeMethod method;
  Shell shell;
  // Declared before the view, which takes its address on construction and must be destroyed first.
  HostDoc doc;
  HostView view{&doc};
  IViewInteraction* ia = nullptr;
  IInteractionTools* tools = nullptr;
  std::vector<IExplorerItem*> explorerItems;
};

TEST_F(ControllerHostViews, TheControllerPassesOnTheConnectionServicesHub) {
  Sink sink;
  IDatabaseWatch* watch = Listen(sink);
  // Another document announces through the service itself.
  IDatabaseWatch* hub = doctest::Query<IDatabaseWatch>(dbc, IID_IDatabaseWatch);
  ASSERT_NE(nullptr, hub);
  CString keyB = "models", keyA = server;
  // Bits 1 with the definition in both object places. The sink prints the first one, so 10009 in
  // the expected text is the value of kClsObjDef.
  ostk::list<DbChangeRecord> changes{{1, {usedOid, kClsObjDef}, {usedOid, kClsObjDef}}};
  hub->NotifyChange(nullptr, &keyB, &keyA, &changes);
  EXPECT_EQ((std::vector<std::string>{"1 10009 " + std::to_string(usedOid.Value())}), sink.heard);

  // Unadvised through the controller, the sink hears nothing more.
  EXPECT_EQ(S_OK, watch->UnadviseAll(&sink));
  hub->NotifyChange(nullptr, &keyB, &keyA, &changes);
  EXPECT_EQ(1u, sink.heard.size());
  hub->Release();

  // Without a shell there is no hub to pass on: the calls fail, nothing is kept.
  tools->SetShell(nullptr, 0, 0);
  // The watch pointer itself remains usable without a shell, because the controller implements it;
  // the call fails cleanly with a result code.
  EXPECT_EQ(E_FAIL, watch->AdviseDatabase(&sink, &keyB, &keyA, 1));
  watch->Release();
}

TEST_F(ControllerHostViews, ARenameReachesTheOpenModelDocumentsThroughTheHub) {
  auto* model = new ModelDocument;
  ASSERT_TRUE(model->OnOpenDocument(Key(modelOid), info));
  HintView modelView;
  model->GetBaseDoc()->RegisterView(&modelView);
  Sink sink;
  IDatabaseWatch* watch = Listen(sink);

  // The notification names no object. The controller takes what was renamed from the view's
  // selection, which is why emptying the selection below silences it.
  view.selection = {ExplorerItem(kExplObjDef, usedOid)};
  YExplorerRename rename(0);
  ia->NotifyIA(&view, &rename);
  EXPECT_EQ((std::vector<std::string>{"1 10009 " + std::to_string(usedOid.Value())}), sink.heard);
  // The model shows the definition once: one occurrence re-reads its texts.
  EXPECT_EQ((std::vector<long>{kHintAttrValueChanged}), modelView.hints);

  // Nothing selected: nothing to announce.
  view.selection.clear();
  ia->NotifyIA(&view, &rename);
  EXPECT_EQ(1u, sink.heard.size());

  // The sink and the model view are locals, so the hub and the document must let go of them before
  // the test returns.
  watch->UnadviseAll(&sink);
  watch->Release();
  model->GetBaseDoc()->UnregisterView(&modelView);
  model->OnCloseDocument();
  delete model;
}

TEST_F(ControllerHostViews, DeleteTakesWhatIsFreeAndKeepsWhatIsInUse) {
  B_OID closedModel = otherModelOid;
  // Stands in for an open document window: the id is all the controller is given to recognise the
  // model as open.
  shell.manager.openIds = {modelOid.Value()};  // the first model is open in a document
  Sink sink;
  IDatabaseWatch* watch = Listen(sink);
  auto request = [&] {
    YExplorerDelete del;
    // One request mixes a free definition, a used one, an open model, a closed model and a group
    // without an object, so a refusal of one must not stop the others.
    del.m_items = {ExplorerItem(kExplObjDef, freeOid), ExplorerItem(kExplObjDef, usedOid),
                   ExplorerItem(kExplModel, modelOid), ExplorerItem(kExplModel, closedModel),
                   ExplorerItem(kExplGroup, B_OID())};
    ia->NotifyIA(&view, &del);
  };

  {
    // Not confirmed: nothing goes.
    kest::MessageBoxScript boxes({IDNO});
    request();
    EXPECT_EQ(1u, boxes.Calls().size());
    EXPECT_TRUE(Exists(freeOid) && Exists(closedModel));
    EXPECT_TRUE(sink.heard.empty());
    EXPECT_TRUE(view.updates.empty());
  }
  {
    // Confirmed: the free definition and the closed model go; the user hears what stayed.
    kest::MessageBoxScript boxes({IDYES, IDOK});
    request();
    EXPECT_EQ(2u, boxes.Calls().size());
    EXPECT_FALSE(Exists(freeOid));
    EXPECT_FALSE(Exists(closedModel));
    EXPECT_TRUE(Exists(usedOid)) << "a definition shown in a model stays";
    EXPECT_TRUE(Exists(modelOid)) << "an open model stays";
    // Bits 4 mark the deleted objects, in the order of the request: first the definition (class
    // 10009), then the model (class 10005). The three that stayed are not announced.
    EXPECT_EQ((std::vector<std::string>{"4 10009 " + std::to_string(freeOid.Value()),
                                        "4 10005 " + std::to_string(closedModel.Value())}),
              sink.heard);
    EXPECT_EQ((std::vector<long>{-2, -3}), view.updates);
  }
  watch->UnadviseAll(&sink);
  watch->Release();
}

TEST_F(ControllerHostViews, DeleteLeavesWhatAnotherConnectionHoldsAndNoLockBehind) {
  B_Database other;
  other.OpenDb(server, "models");
  B_DbObject held = other.GetObject(freeOid);
  // The definition has no occurrence and could go, so the foreign lock is the one thing that keeps
  // it.
  held.Lock(1);
  kest::MessageBoxScript boxes({IDYES, IDOK});
  YExplorerDelete del;
  del.m_items = {ExplorerItem(kExplObjDef, freeOid), ExplorerItem(kExplModel, otherModelOid)};
  ia->NotifyIA(&view, &del);
  EXPECT_TRUE(Exists(freeOid));
  EXPECT_FALSE(Exists(otherModelOid));
  EXPECT_EQ(2u, boxes.Calls().size());
  held.Unlock(1);
  // Checked after the holder has let go: a lock left behind by the controller's own attempt would
  // still show.
  EXPECT_EQ(0, LockedElsewhere(freeOid));
}

class FindThroughTheController : public ControllerHostViews {
 protected:
  void SetUp() override {
    ControllerHostViews::SetUp();
    // The search works in slices driven by time. On the virtual clock nothing advances until Pump
    // moves it, so a test decides exactly what happens before a stop.
    kest::UseVirtualClock(true);
    g_found = &found;
    view.window = ::CreateWindowExA(0, "ControllerFindView", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                    nullptr);
    auto node = std::make_shared<YExplorerNode>();
    // A database node without an object makes the whole database the scope of the search.
    node->kind = kExplDatabase;
    node->server = static_cast<const char*>(server);
    node->database = "models";
    scope = YExplorerItem::Create(node);
    view.scope = scope;
  }
  void TearDown() override {
    // The view is unregistered while its window and scope still exist. The list is detached next,
    // so messages sent while the window is destroyed no longer reach it.
    ControllerHostViews::TearDown();
    g_found = nullptr;
    if (scope) scope->Release();
    if (view.window && ::IsWindow(view.window)) ::DestroyWindow(view.window);
    kest::UseVirtualClock(false);
  }
  void Pump(int ticks) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    // Messages posted earlier are drained before any time passes. Each tick then adds 20 ms and
    // handles what that caused, so Pump(5) covers 100 ms.
    for (int i = 0; i < ticks; ++i) {
      kest::AdvanceClock(20);
      while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    }
  }
  void Send(int code) {
    YFindNotify notify(code);
    ia->NotifyIA(&view, &notify);
  }
  std::vector<std::string> found;
  IExplorerItem* scope = nullptr;
};

TEST_F(FindThroughTheController, StartRunsTheSearchForTheViewAndStopEndsIt) {
  view.criteria = "free";
  Send(kNotifyFindStart);
  Pump(5);
  // "free" meets the definition named "Free" and not "Used", hence exactly one hit between start
  // and finish.
  EXPECT_EQ((std::vector<std::string>{"start", "hit", "finish"}), found);

  // A second search of the same view; stopped before its first slice, it only finishes.
  found.clear();
  view.criteria = "*";
  Send(kNotifyFindStart);
  // Sent before any pumping, so the search has had no time slice. "*" would otherwise have brought
  // hits.
  Send(kNotifyFindStop);
  Pump(5);
  EXPECT_EQ((std::vector<std::string>{"start", "finish"}), found);

  // A stop without a search posts nothing.
  found.clear();
  Send(kNotifyFindStop);
  Pump(2);
  EXPECT_TRUE(found.empty());
}

TEST_F(FindThroughTheController, AViewThatLeavesMidSearchHearsNothingMore) {
  view.criteria = "*";
  Send(kNotifyFindStart);
  ia->UnregisterView(&view);
  Pump(5);
  // The start was posted before; nothing follows it, not even the finish.
  EXPECT_EQ((std::vector<std::string>{"start"}), found);
  ia->RegisterView(300, &view);  // for the fixture's own unregistering
}

class AttrEdit : public ControllerHostViews {
 protected:
  void SetUp() override {
    ControllerHostViews::SetUp();
    item = std::make_unique<ctltest::Item>(db.GetObject(freeOid), language);
  }
  BOOL Begin(long type = kPercent) {
    // Starts as refused, so a notification nobody handles can't pass for permission.
    BOOL allowed = 0;
    YAttrViewNotify n(kNotifyAttrBeginEdit);
    n.m_lValue = type;
    n.m_pItem = static_cast<IItem*>(item.get());
    n.m_pInOut = &allowed;
    ia->NotifyIA(&view, &n);
    return allowed;
  }
  BOOL End(const char* text, long type = kPercent) {
    BSTR typed = CString(text).AllocSysString();
    // Starts as accepted: the controller has to write a refusal itself. The tests therefore look
    // at the stored value as well as at this answer.
    BOOL accepted = TRUE;
    YAttrViewNotify n(kNotifyAttrEndEdit);
    n.m_lValue = type;
    n.m_pItem = static_cast<IItem*>(item.get());
    // The same field carried a BOOL in Begin and carries the address of a string here; the
    // notification code decides how it is read. The string stays ours to free after the call.
    n.m_pInOut = &typed;
    n.m_pbResult = &accepted;
    ia->NotifyIA(&view, &n);
    SysFreeString(typed);
    return accepted;
  }
  std::unique_ptr<ctltest::Item> item;
};

TEST_F(AttrEdit, AnEditHoldsTheLockAndAWrongValueIsRefusedWithTheReason) {
  Sink sink;
  IDatabaseWatch* watch = Listen(sink);
  EXPECT_EQ(TRUE, Begin());
  EXPECT_NE(0, LockedElsewhere(freeOid)) << "the value is not free for others while it is edited";

  kest::MessageBoxScript boxes({IDOK});
  EXPECT_EQ(FALSE, End("150"));
  ASSERT_EQ(1u, boxes.Calls().size());
  // 150 lies above the upper bound of the percent attribute, and the message must name that bound,
  // 100.
  EXPECT_NE(std::string::npos, boxes.Calls()[0].text.find("100")) << boxes.Calls()[0].text;
  EXPECT_EQ("", Stored(freeOid, kPercent));
  EXPECT_EQ(0, LockedElsewhere(freeOid));
  EXPECT_TRUE(sink.heard.empty());
  EXPECT_TRUE(doc.hints.empty());

  // Typed again: taken, stored, announced to the database's watchers and the document's views.
  EXPECT_EQ(TRUE, End("75"));
  // Still the one box from the refusal. The second End also came without a new Begin, so it takes
  // and returns its own lock.
  EXPECT_EQ(1u, boxes.Calls().size());
  EXPECT_EQ("75", Stored(freeOid, kPercent));
  EXPECT_EQ(0, LockedElsewhere(freeOid));
  ASSERT_EQ(1u, sink.heard.size());
  // A test for the prefix "1 ": the record must carry bits 1, while its object is left open.
  EXPECT_EQ(0u, sink.heard[0].rfind("1 ", 0)) << sink.heard[0];
  EXPECT_EQ((std::vector<std::string>{"hint 1003 all 1"}), doc.hints);
  watch->UnadviseAll(&sink);
  watch->Release();
}

TEST_F(AttrEdit, NoEditWithoutTheRightOrWhileAnotherHoldsTheItem) {
  doc.user = bob;  // may read only
  EXPECT_EQ(FALSE, Begin());
  kest::MessageBoxScript boxes({IDOK});
  // The right is examined again at the end of an edit, so a value can't be stored by skipping
  // Begin. The box counted below comes from here.
  EXPECT_EQ(FALSE, End("75"));
  EXPECT_EQ("", Stored(freeOid, kPercent));
  EXPECT_EQ(1u, boxes.Calls().size());

  doc.user = ann;
  B_Database other;
  other.OpenDb(server, "models");
  B_DbObject held = other.GetObject(freeOid);
  held.Lock(1);
  EXPECT_EQ(FALSE, Begin());
  held.Unlock(1);
  // The edit stays open on purpose; its lock goes when the teardown unregisters the view.
  EXPECT_EQ(TRUE, Begin());
}

TEST_F(AttrEdit, AnEditThatNeverEndsGivesItsLockBackWhenTheViewLeaves) {
  EXPECT_EQ(TRUE, Begin());
  // The cell moved away (the editor was cancelled): the lock goes.
  YAttrViewNotify moved(kNotifyAttrCurrent);
  ia->NotifyIA(&view, &moved);
  EXPECT_EQ(0, LockedElsewhere(freeOid));

  EXPECT_EQ(TRUE, Begin());
  ia->UnregisterView(&view);
  EXPECT_EQ(0, LockedElsewhere(freeOid));
  ia->RegisterView(300, &view);

  // Drag and drop of attribute rows is not taken; the other events are acknowledged.
  BOOL dropped = TRUE;
  YAttrViewDNDNotify drop(kNotifyAttrDndFirst + 2);
  drop.m_pbResult = &dropped;
  ia->NotifyIA(&view, &drop);
  EXPECT_EQ(FALSE, dropped);
  // An event without an answer field: the call only has to return.
  YAttrViewNotify other(kNotifyAttrLast);
  ia->NotifyIA(&view, &other);
}

}  // namespace
}  // namespace ctrltest
