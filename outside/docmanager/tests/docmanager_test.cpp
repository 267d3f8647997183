// The document manager loaded by ProgID as the shell creates it, on a
// temporary model database server: the connection service and method manager
// it creates, the open documents, the document objects and the name check.
#include <ComCreate.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <dbconnect/IDatabaseConnect.h>
#include <dockey/IBaseDocKey.h>
#include <dockey/IDBDocKey.h>
#include <doccore/IBaseDoc.h>
#include <docmanager/IDocManager.h>
#include <docmanager/INameCheck.h>
#include <methodmgr/IMethodManager.h>
#include <modeldoc/IDocContext.h>
#include <objbase.h>

#include <string>

namespace {

const char* kAdmin = "Manager-Admin-Passphrase-5";
const char* kPassword = "Eve-Manager-Passphrase-8";
constexpr long kEnglish = 0x0409;
constexpr long kGerman = 0x0407;

using kest::testing::Query;

IUnknown* CreateByProgId(const char16_t* progId) {
  return kest::testing::CreateByProgId<IUnknown>(progId, IID_IUnknown);
}

// A document as the manager sees it: its base document, and the context that
// names its server and database (none for a file document).
class FakeDoc final : public IBaseDoc, public IDocContext {
 public:
  FakeDoc(const char* server, const char* database, bool context = true)
      : m_server(server), m_database(database), m_context(context) {}
  // Starts at 1 for the test's own reference. A count of 2 therefore means that the manager holds
  // the document once.
  ULONG refs = 1;
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    // IUnknown is answered with the same pointer as IBaseDoc, so the document keeps one identity
    // for callers that compare pointers.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IBaseDoc))
      *out = static_cast<IBaseDoc*>(this);
    else if (m_context && IsEqualGUID(iid, IID_IDocContext))
      *out = static_cast<IDocContext*>(this);
    // Reached by a document made with context = false when it is asked for IDocContext, which
    // makes it a document that cannot name its database.
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  // Only counts and deletes nothing, since the tests keep their documents on the stack and read
  // refs after the manager has let go.
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD_(long, Reserved3)() override { return 0; }
  STDMETHOD_(long, Reserved4)() override { return 0; }
  STDMETHOD_(long, GetPathName)(CString&) override { return 0; }
  STDMETHOD_(BOOL, IsModified)() override { return FALSE; }
  STDMETHOD_(long, SaveDocument)(CString) override { return 0; }
  STDMETHOD_(long, Reserved8)() override { return 0; }
  STDMETHOD_(long, UpdateAllViews)(IBaseView*, long, void*) override { return 0; }
  STDMETHOD_(long, Reserved10)() override { return 0; }
  STDMETHOD_(long, Reserved11)() override { return 0; }
  STDMETHOD_(long, Reserved12)() override { return 0; }
  STDMETHOD_(long, Lock)(DocLockType, long) override { return 1; }
  STDMETHOD_(long, Unlock)(DocLockType, long) override { return 0; }
  STDMETHOD_(long, Reserved15)() override { return 0; }
  STDMETHOD_(long, RegisterView)(IBaseView*) override { return 0; }
  STDMETHOD_(long, UnregisterView)(IBaseView*) override { return 0; }
  STDMETHOD_(long, GetServerName)(CString& out) override {
    out = m_server;
    return 0;
  }
  STDMETHOD_(long, GetDatabaseName)(CString& out) override {
    out = m_database;
    return 0;
  }
  // A non-zero result with no database set: the fake offers names only, so the document object has
  // to open the database by server and name.
  STDMETHOD_(long, GetDatabase)(B_Database**) override { return 1; }
  STDMETHOD_(long, GetUser)(B_User&) override { return 1; }
  STDMETHOD_(long, Reserved7)() override { return 0; }
  STDMETHOD_(long, GetLanguage)(B_Language&) override { return 1; }
  STDMETHOD_(long, Reserved9)() override { return 0; }
  STDMETHOD_(IUnknown*, GetMethodUnknown)() override { return nullptr; }

 private:
  CString m_server, m_database;
  bool m_context;
};

class DocManagerTest : public ::testing::Test {
 protected:
  // Builds a server with two databases, "models" and "other", and the same user in both, so that a
  // test can log in to either one. No login is made here; tests that need one call Login
  // themselves.
  void SetUp() override {
    unknown = CreateByProgId(u"Kest.DocManager.4");
    ASSERT_NE(nullptr, unknown);
    manager = Query<IDocManager>(unknown, IID_IDocManager);
    ASSERT_NE(nullptr, manager);
    ASSERT_EQ(S_OK, manager->GetDatabaseConnect(&dbc));
    ASSERT_NE(nullptr, dbc);
    static int n = 0;
    // The process id keeps parallel runs apart and the counter keeps the tests of one run apart,
    // so each test starts on a server without leftovers.
    server = ("mgr" + std::to_string(getpid()) + "_" + std::to_string(++n)).c_str();
    B_Database::CreateSrv(server, kAdmin);
    ServerEntry entry{server};
    ASSERT_EQ(0, dbc->AddServer(&entry));
    for (const char* name : {"models", "other"}) {
      CString db = name, admin = kAdmin;
      ASSERT_EQ(0, dbc->CreateDatabase(&server, &db, &admin));
      B_Database h;
      h.OpenDb(server, name);
      h.CreateUser("eve", kPassword);
    }
  }

  // The null checks let this run after a SetUp that stopped half-way, and after a test that
  // released the pointers itself and set them to null.
  void TearDown() override {
    if (dbc) dbc->Release();
    if (manager) manager->Release();
    if (unknown) {
      // The manager's last reference must be this one. An interface of the manager that a test
      // forgot to release shows up here as a count above zero.
      EXPECT_EQ(0u, unknown->Release());
    }
  }

  void Login(const char* database) {
    CString db = database, u = "eve", p = kPassword;
    ASSERT_EQ(0, dbc->Login(&server, &db, &u, &p, FALSE));
  }

  // An object definition of that type named in those languages.
  void AddObject(const char* database, long type, const char* english, const char* german = nullptr) {
    B_Database h;
    h.OpenDb(server, database);
    B_KestRoot root = B_KestRoot::GetKestRoot(h, 0);
    B_ObjDef def = h.CreateObjDef(type, root.RootGroup(0));
    // Attribute 1 is the one that IsObjectNameTaken searches. Both names go on the same
    // definition, so a name found in one language can be told from the other language's name of
    // the same object.
    def.CreateAttrTextDef(1, root.GetLanguage(kEnglish, 0), english);
    if (german) def.CreateAttrTextDef(1, root.GetLanguage(kGerman, 0), german);
  }

  // Goes the way a document would: from the manager to the document object, and from there to its
  // name check. The caller owns the returned reference and must release it; the references taken
  // on the way are dropped here.
  INameCheck* NameCheck(FakeDoc& doc) {
    IDocManagerExt* ext = Query<IDocManagerExt>(unknown, IID_IDocManagerExt);
    EXPECT_NE(nullptr, ext);
    if (!ext) return nullptr;
    IUnknown* object = nullptr;
    EXPECT_EQ(S_OK, ext->GetDocumentObject(&doc, &object));
    ext->Release();
    INameCheck* check = Query<INameCheck>(object, IID_INameCheck);
    if (object) object->Release();
    return check;
  }

  // Takes the language from a database handle of its own, not from the one the document object
  // reads through. That works because the lookup compares languages by their OID and not by
  // handle.
  long Check(INameCheck* check, const char* database, const char* name, long type, long locale) {
    B_Database h;
    h.OpenDb(server, database);
    B_Language language = B_KestRoot::GetKestRoot(h, 0).GetLanguage(locale, 0);
    return check->CheckName(name, type, language, 0);
  }

  IUnknown* unknown = nullptr;
  IDocManager* manager = nullptr;
  IDatabaseConnect* dbc = nullptr;
  CString server;
};

// Whether the connection service's module holds objects now.
bool ConnectionServiceAlive() {
  // A module that is not loaded cannot hold objects, so this counts as not alive.
  HMODULE module = GetModuleHandleA("dbconnect.dll");
  if (!module) return false;
  using CanUnload = HRESULT (*)();
  auto canUnload = reinterpret_cast<CanUnload>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
  // DllCanUnloadNow answers S_OK only when the module has no objects or locks left, so every other
  // result means that something in it still lives.
  return canUnload && canUnload() != S_OK;
}

TEST(DocManagerCreation, TheConnectionServiceComesWithTheFirstRequest) {
  // The checks below only mean something if nothing from an earlier test still holds the service,
  // so this is established first.
  ASSERT_FALSE(ConnectionServiceAlive());
  IUnknown* unknown = CreateByProgId(u"Kest.DocManager.4");
  ASSERT_NE(nullptr, unknown);
  // Neither creating the manager nor asking it for IDocManager may bring up the service; the
  // GetDatabaseConnect call further down is the first that does.
  EXPECT_FALSE(ConnectionServiceAlive());
  IDocManager* manager = Query<IDocManager>(unknown, IID_IDocManager);
  ASSERT_NE(nullptr, manager);
  EXPECT_FALSE(ConnectionServiceAlive());
  IDatabaseConnect* dbc = nullptr;
  ASSERT_EQ(S_OK, manager->GetDatabaseConnect(&dbc));
  EXPECT_TRUE(ConnectionServiceAlive());
  dbc->Release();
  manager->Release();
  EXPECT_EQ(0u, unknown->Release());
  // The manager held the service too, so it ends only after both the caller's reference and the
  // manager are gone.
  EXPECT_FALSE(ConnectionServiceAlive());
}

TEST_F(DocManagerTest, OneConnectionServiceWithTheMethodManagerAsItsProvider) {
  IDatabaseConnect* again = nullptr;
  ASSERT_EQ(S_OK, manager->GetDatabaseConnect(&again));
  EXPECT_EQ(dbc, again);
  again->Release();
  // The document core asks the manager itself for the service.
  IDatabaseConnect* asked = Query<IDatabaseConnect>(unknown, IID_IDatabaseConnect);
  // The same pointer as from GetDatabaseConnect: both ways lead to the one service, so logins made
  // through one are seen through the other.
  EXPECT_EQ(dbc, asked);
  if (asked) asked->Release();

  IUnknown* methodManager = nullptr;
  ASSERT_EQ(S_OK, manager->GetMethodManager(&methodManager));
  IMethodManager* mm = Query<IMethodManager>(methodManager, IID_IMethodManager);
  EXPECT_NE(nullptr, mm);
  if (mm) mm->Release();
  methodManager->Release();

  // The login's method comes from the manager the service was given.
  Login("models");
  CString db = "models";
  IUnknown* method = nullptr;
  ASSERT_EQ(S_OK, dbc->GetMethod(&server, &db, &method));
  ASSERT_NE(nullptr, method);
  method->Release();
}

TEST_F(DocManagerTest, OpenDocumentsAreHeldAndFoundByEqualKeys) {
  // Returns a key with exactly one reference, owned by the test: the two other interfaces used to
  // fill it are released here. The count at the end of the test relies on this.
  auto makeKey = [&](const char* database) {
    IUnknown* u = CreateByProgId(u"Kest.DBDocKey.4");
    IDBDocKey* db = Query<IDBDocKey>(u, IID_IDBDocKey);
    db->SetServer(server);
    db->SetDatabase(database);
    db->Release();
    IBaseDocKey* key = Query<IBaseDocKey>(u, IID_IBaseDocKey);
    u->Release();
    return key;
  };
  IBaseDocKey* keyA = makeKey("models");
  IBaseDocKey* keyB = makeKey("other");
  IBaseDocKey* equalToA = makeKey("models");
  FakeDoc a(server, "models"), b(server, "other");

  ASSERT_EQ(S_OK, manager->RegisterDocument(&a, keyA));
  ASSERT_EQ(S_OK, manager->RegisterDocument(&b, keyB));
  EXPECT_EQ(2, manager->GetDocumentCount());
  // One reference is the test's and one is the manager's.
  EXPECT_EQ(2u, a.refs);

  IBaseDoc* found = nullptr;
  // equalToA is another object than keyA with the same server and database, so a match shows that
  // keys are compared by content and not by pointer.
  ASSERT_EQ(S_OK, manager->FindDocument(equalToA, &found));
  EXPECT_EQ(static_cast<IBaseDoc*>(&a), found);
  // The found document came with a reference of its own. Giving it back returns the count to 2,
  // which the check after the second registration expects.
  found->Release();

  // Registering again gives the document its new key.
  ASSERT_EQ(S_OK, manager->RegisterDocument(&a, keyB));
  // The entry is replaced and not added: still two documents, and still one reference of the
  // manager on this one.
  EXPECT_EQ(2, manager->GetDocumentCount());
  EXPECT_EQ(2u, a.refs);
  EXPECT_NE(S_OK, manager->FindDocument(equalToA, &found));
  // found still pointed to the document from the earlier search, so null here shows that a failed
  // search clears the caller's pointer.
  EXPECT_EQ(nullptr, found);

  EXPECT_EQ(S_OK, manager->UnregisterDocument(&a));
  // The second call finds no entry and must fail without releasing again, which the count of 1 on
  // the next line confirms.
  EXPECT_NE(S_OK, manager->UnregisterDocument(&a));
  EXPECT_EQ(1u, a.refs);
  EXPECT_EQ(1, manager->GetDocumentCount());

  // Null arguments are refused without a crash.
  EXPECT_NE(S_OK, manager->RegisterDocument(nullptr, keyA));
  EXPECT_NE(S_OK, manager->RegisterDocument(&a, nullptr));
  EXPECT_NE(S_OK, manager->FindDocument(nullptr, &found));

  // What is still registered is released with the manager.
  manager->Release();
  // Set to null so that TearDown does not release it a second time; the same holds for the two
  // pointers below.
  manager = nullptr;
  dbc->Release();
  dbc = nullptr;
  EXPECT_EQ(0u, unknown->Release());
  unknown = nullptr;
  // This document was never unregistered, so its count falls from 2 to 1 only if the manager's end
  // releases what it still held.
  EXPECT_EQ(1u, b.refs);
  // Each key is back to the one reference from makeKey, so this release has to be the last; a key
  // the manager had kept would give 1 or more.
  for (IBaseDocKey* k : {keyA, keyB, equalToA}) EXPECT_EQ(0u, k->Release());
}

TEST_F(DocManagerTest, OneDocumentObjectPerDatabase) {
  IDocManagerExt* ext = Query<IDocManagerExt>(unknown, IID_IDocManagerExt);
  ASSERT_NE(nullptr, ext);
  FakeDoc a1(server, "models"), a2(server, "models"), b(server, "other");
  // Two ways to have no database: the first answers IDocContext but with an empty server name, the
  // second names a database but does not answer IDocContext at all.
  FakeDoc file("", "/tmp/report.krp"), mute(server, "models", false);
  IUnknown *oa1 = nullptr, *oa2 = nullptr, *ob = nullptr, *none = nullptr;
  ASSERT_EQ(S_OK, ext->GetDocumentObject(&a1, &oa1));
  ASSERT_EQ(S_OK, ext->GetDocumentObject(&a2, &oa2));
  ASSERT_EQ(S_OK, ext->GetDocumentObject(&b, &ob));
  // Two documents of one database share the object, while a document of the other database gets a
  // different one.
  EXPECT_EQ(oa1, oa2);
  EXPECT_NE(oa1, ob);
  for (FakeDoc* d : {&file, &mute}) {
    EXPECT_NE(S_OK, ext->GetDocumentObject(d, &none));
    EXPECT_EQ(nullptr, none);
  }
  EXPECT_NE(S_OK, ext->GetDocumentObject(nullptr, &none));
  for (IUnknown* o : {oa1, oa2, ob}) o->Release();
  ext->Release();
}

// Each case differs from a stored name in one respect, so a wrong answer points to the rule that
// broke: case, language, type, whole name or database.
TEST_F(DocManagerTest, NameCheckFindsTakenNamesOfTheTypeInTheLanguage) {
  constexpr long kTask = 7, kEvent = 8;
  AddObject("models", kTask, "Check Order", "Auftrag prüfen");
  AddObject("models", kTask, "Ärger melden");
  AddObject("models", kTask, "Ωμέγα");
  AddObject("other", kEvent, "Order arrived");
  Login("models");
  FakeDoc doc(server, "models");
  INameCheck* check = NameCheck(doc);
  ASSERT_NE(nullptr, check);

  // The search pattern is the name's longest ASCII run: "Auftrag prüfen" is looked up as "Auftrag
  // pr", and "ΩΜΈΓΑ" with the empty pattern that lists every name. "Check" does turn up "Check
  // Order" in the search, and the comparison of whole names then rejects it.
  struct Case {
    const char* name;
    long type;
    long locale;
    long expected;
  } cases[] = {
      {"Check Order", kTask, kEnglish, KEST_NAME_TAKEN},
      {"check ORDER", kTask, kEnglish, KEST_NAME_TAKEN},      // case does not count
      {"ärger MELDEN", kTask, kEnglish, KEST_NAME_TAKEN},     // nor outside ASCII
      {"ΩΜΈΓΑ", kTask, kEnglish, KEST_NAME_TAKEN},            // a name without ASCII letters
      {"Auftrag prüfen", kTask, kGerman, KEST_NAME_TAKEN},
      {"Auftrag prüfen", kTask, kEnglish, KEST_NAME_FREE},    // another language
      {"Check Order", kTask, kGerman, KEST_NAME_FREE},
      {"Check Order", kEvent, kEnglish, KEST_NAME_FREE},      // another type
      {"Check", kTask, kEnglish, KEST_NAME_FREE},             // a part of a name
      {"Check Order now", kTask, kEnglish, KEST_NAME_FREE},
      {"Order arrived", kEvent, kEnglish, KEST_NAME_FREE},    // another database
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Check(check, "models", c.name, c.type, c.locale)) << c.name;
  check->Release();
}

TEST_F(DocManagerTest, NameCheckOfANameOnlyAModelCarriesIsFree) {
  {
    B_Database h;
    h.OpenDb(server, "models");
    B_KestRoot root = B_KestRoot::GetKestRoot(h, 0);
    // The model's type number is 7, the same as the object type asked for below. Only the fact
    // that it is a model and not an object definition can keep its name from counting.
    h.CreateModel(7, root.RootGroup(0)).CreateAttrTextDef(1, root.GetLanguage(kEnglish, 0), "Sales");
  }
  Login("models");
  FakeDoc doc(server, "models");
  INameCheck* check = NameCheck(doc);
  ASSERT_NE(nullptr, check);
  EXPECT_EQ(KEST_NAME_FREE, Check(check, "models", "Sales", 7, kEnglish));
  check->Release();
}

// One name check is kept through login and logout, which shows that the login is asked for at each
// check and not once when the object is made. The name exists all the time, so an answer of
// unchecked is never a disguised free.
TEST_F(DocManagerTest, NameCheckWithoutALoginIsNotMade) {
  AddObject("models", 7, "Check Order");
  FakeDoc doc(server, "models");
  INameCheck* check = NameCheck(doc);
  ASSERT_NE(nullptr, check);
  EXPECT_EQ(KEST_NAME_UNCHECKED, Check(check, "models", "Check Order", 7, kEnglish));
  Login("models");
  EXPECT_EQ(KEST_NAME_TAKEN, Check(check, "models", "Check Order", 7, kEnglish));
  CString db = "models";
  dbc->Logout(&server, &db);
  EXPECT_EQ(KEST_NAME_UNCHECKED, Check(check, "models", "Check Order", 7, kEnglish));
  // The database the check held was given back at the logout.
  EXPECT_EQ(0, dbc->GetOpenCount(&server, &db));
  check->Release();
}

}  // namespace
