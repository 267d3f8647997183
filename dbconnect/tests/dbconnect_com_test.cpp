// The service "Kest.DbConnect.4" as its clients reach it: created by ProgID,
// on the real model database with a temporary server and registry.
#include <YRegistry.h>
#include <gtest/gtest.h>
#include <kest/testenv.h>

#include <dbconnect/IDatabaseConnect.h>
#include <dbconnect/IDatabaseWatch.h>
#include <dbconnect/IMethodProvider.h>
#include <modeldb.h>
#include <objbase.h>
#include <windows.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fakesink.h"

#include "ServerRegistration.h"

namespace {

// The two passwords are distinctive texts that differ from each other, because
// PasswordsAreStoredNowhereInClearText searches the stored files for both.
const char* kAdmin = "Srv-Admin-Passphrase-7";
const char* kUserPassword = "Ann-Login-Passphrase-5";

// Gives a new service object whose reference the caller must release, or nullptr when the ProgID
// is not registered or the object cannot be made.
IDatabaseConnect* Create() {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(u"Kest.DbConnect.4", &clsid))) return nullptr;
  IDatabaseConnect* dbc = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDatabaseConnect,
                              reinterpret_cast<void**>(&dbc))))
    return nullptr;
  return dbc;
}

// "name=text" of every listed server, or "none" when the list call fails.
std::string Servers(IDatabaseConnect* dbc) {
  ostk::list<ServerEntry> list;
  if (dbc->GetServerList(&list) != 0) return "none";
  std::string s;
  for (auto& e : list) s += std::string(e.Name) + "=" + std::string(e.Text) + ";";
  return s;
}

std::string Databases(IDatabaseConnect* dbc, const CString& server) {
  ostk::list<CString> list;
  // A failed call shows as the prefix "failed:", so it cannot be mistaken for a server without
  // databases, which gives "".
  HRESULT hr = dbc->GetDatabaseList(&server, &list);
  std::string s = hr == 0 ? "" : "failed:";
  for (auto& n : list) s += std::string(n) + ";";
  return s;
}

// The caller closes the returned key.
HKEY ServerKey() { return YRegistry::GetSectionKey("Database", "Server"); }

// Empties the server section so that a test does not see servers left by an earlier one. The
// ASSERT returns from this helper only, not from the test that called it.
void ClearServers() {
  HKEY key = ServerKey();
  ASSERT_NE(nullptr, key);
  char name[1024];
  DWORD cch = sizeof name;
  // Index 0 is read each time because deleting a value moves the rest down; a rising index would
  // skip values.
  while (RegEnumValue(key, 0, name, &cch, NULL, NULL, NULL, NULL) == ERROR_SUCCESS) {
    RegDeleteValue(key, name);
    // RegEnumValue left the length of the last name here, which could be too small a capacity for
    // the next one.
    cch = sizeof name;
  }
  RegCloseKey(key);
}

// Gives each test a fresh service object over an empty server list. TearDown expects its Release
// to reach zero, so a test must give back every further reference it took on dbc. A test that
// releases dbc itself sets it to nullptr to skip that check.
class DbConnect : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before Create, because the service reads the server list from the registry when it
    // is constructed.
    ClearServers();
    dbc = Create();
    ASSERT_NE(nullptr, dbc);
  }
  void TearDown() override {
    if (dbc) {
      EXPECT_EQ(0u, dbc->Release());
    }
  }
  // A server known to the library and listed by the service.
  CString NewServer(const char* name) {
    // Two separate steps: CreateSrv makes the server exist for the library, and AddServer puts it
    // in the service's list. Neither does the work of the other, as the "ghost" and "unlisted"
    // servers in later tests show.
    B_Database::CreateSrv(name, kAdmin);
    ServerEntry e{CString(name)};
    EXPECT_EQ(0, dbc->AddServer(&e));
    return name;
  }
  // A database with the user "ann" made through the library.
  void NewDatabaseWithUser(const CString& server, const CString& db) {
    CString admin = kAdmin;
    // The database is created through the service, which needs the administrator password; the
    // users are then added through a library handle of its own.
    ASSERT_EQ(0, dbc->CreateDatabase(&server, &db, &admin));
    B_Database h;
    h.OpenDb(server, db);
    h.CreateUser("ann", kUserPassword);
    // A user without a password, needed for the refusals in
    // LoginsAreCheckedAndRefusalsCarryTheRefusalBit.
    h.CreateUser("nopass", "");
  }
  // Wraps plain strings in the CString objects whose addresses the interface takes, and returns
  // the service's result unchanged so that tests can compare refusal codes.
  HRESULT Login(const CString& server, const CString& db, const char* user, const char* password,
                BOOL forget = FALSE) {
    CString u = user, p = password;
    return dbc->Login(&server, &db, &u, &p, forget);
  }
  IDatabaseConnect* dbc = nullptr;
};

// Follows the list through three service objects. The first adds and changes servers, the second
// sees what reached the registry and removes one, and the third shows that the removal was stored
// as well.
TEST_F(DbConnect, ServersAreAddedListedInOrderRemovedAndPersisted) {
  // With no servers GetServerList returns nonzero, which Servers shows as "none".
  EXPECT_EQ("none", Servers(dbc));
  for (const char* n : {"beta", "alpha", "Zeta"}) {
    ServerEntry e{CString(n), CString(n) + " text"};
    EXPECT_EQ(0, dbc->AddServer(&e)) << n;
  }
  ServerEntry again{CString("beta"), CString("other")};
  // A name already in the list is refused, and the listing below still has "beta text", not
  // "other".
  EXPECT_EQ(1, dbc->AddServer(&again));
  ServerEntry empty;
  empty.Name = "gamma";  // built without a text
  EXPECT_EQ(0, dbc->AddServer(&empty));
  // Byte order: upper-case letters first.
  const std::string listed = "Zeta=Zeta text;alpha=alpha text;beta=beta text;gamma=;";
  EXPECT_EQ(listed, Servers(dbc));

  CString beta = "beta", newText = "moved", none = "nosuch";
  EXPECT_EQ(0, dbc->ChangeServer(&beta, &newText));
  EXPECT_EQ(1, dbc->ChangeServer(&none, &newText));
  EXPECT_EQ(listed, Servers(dbc));  // this object keeps the old text

  IDatabaseConnect* later = Create();
  ASSERT_NE(nullptr, later);
  // Freshly loaded, beta has its new text, and gamma, whose text was empty in the first object,
  // now has its own name as text.
  EXPECT_EQ("Zeta=Zeta text;alpha=alpha text;beta=moved;gamma=gamma;", Servers(later));
  CString alpha = "alpha";
  EXPECT_EQ(0, later->RemoveServer(&alpha));
  // The name is gone after the first removal, so the second one answers 1.
  EXPECT_EQ(1, later->RemoveServer(&alpha));
  EXPECT_EQ(0u, later->Release());

  IDatabaseConnect* third = Create();
  EXPECT_EQ("Zeta=Zeta text;beta=moved;gamma=gamma;", Servers(third));
  EXPECT_EQ(0u, third->Release());
}

// A value that does not fit the usual buffers neither hides the values after
// it nor gets lost itself; values of other types are skipped.
TEST_F(DbConnect, EveryServerValueIsLoadedWhateverItsLength) {
  // With its terminator each of these 300-character strings needs 301 places, more than the 255
  // that YServerRegistry::Load tries first. One tests the data buffer, the other the name buffer.
  const std::string longText(300, 'b');
  const std::string longName = "L" + std::string(299, 'n');
  ServerEntry a{CString("A")}, b{CString("B"), CString(longText.c_str())}, c{CString("C"), CString("c")};
  for (ServerEntry* e : {&a, &b, &c}) ASSERT_EQ(0, dbc->AddServer(e));
  // The next values are written past the service, since AddServer would neither store a number nor
  // leave the list of dbc unchanged.
  HKEY key = ServerKey();
  DWORD number = 7;
  RegSetValueEx(key, "D-number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  // The size counts the terminator: 2 bytes for "x", and 1 byte for the empty text below.
  RegSetValueEx(key, longName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
  RegSetValueEx(key, "E", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
  RegCloseKey(key);

  IDatabaseConnect* later = Create();
  ASSERT_NE(nullptr, later);
  // D-number is missing because it is not REG_SZ, E shows its name in place of the empty text, and
  // the long name sorts last because it starts with L.
  EXPECT_EQ("A=A;B=" + longText + ";C=c;E=E;" + longName + "=x;", Servers(later));
  EXPECT_EQ(0u, later->Release());
}

// Takes one database through its whole life. Open handles are counted per database and apart from
// the login, so the count has to survive a logout and fall only when a handle is closed.
TEST_F(DbConnect, DatabasesAreCreatedListedOpenedClosedAndDeleted) {
  CString srv = NewServer("dbsrv"), db = "models", wrong = "wrong", admin = kAdmin;
  EXPECT_EQ("", Databases(dbc, srv));
  // A wrong administrator password gives 1 but leaves no last error, so GetLastErrorCode answers 1
  // as well.
  EXPECT_EQ(1, dbc->CreateDatabase(&srv, &db, &wrong));  // refused administrator
  long code = 0;
  EXPECT_EQ(1, dbc->GetLastErrorCode(&code)) << "a refusal is no database error";
  NewDatabaseWithUser(srv, db);
  EXPECT_EQ("models;", Databases(dbc, srv));

  // Starts as a non-null pointer so that the check for nullptr proves the failed call cleared it.
  B_Database* h1 = reinterpret_cast<B_Database*>(1);
  EXPECT_EQ(1, dbc->OpenDatabase(&srv, &db, &h1));  // not logged in
  EXPECT_EQ(nullptr, h1);
  ASSERT_EQ(0, Login(srv, db, "ann", kUserPassword));
  B_Database* h2 = nullptr;
  ASSERT_EQ(0, dbc->OpenDatabase(&srv, &db, &h1));
  ASSERT_EQ(0, dbc->OpenDatabase(&srv, &db, &h2));
  ASSERT_NE(nullptr, h1);
  EXPECT_STREQ("models", h1->DbName());
  EXPECT_EQ(0, dbc->CloseDatabase(h1));
  // Two opens and one close leave a count of 1.
  EXPECT_EQ(1, dbc->GetOpenCount(&srv, &db));
  // A database closed already, or one this service never handed out, is
  // refused untouched.
  B_Database foreign;
  // h1 is used here only as a pointer value to be looked up, as it was closed above.
  EXPECT_EQ(KEST_DBC_FAILED, dbc->CloseDatabase(h1));
  EXPECT_EQ(KEST_DBC_FAILED, dbc->CloseDatabase(&foreign));
  CString why;
  EXPECT_EQ(0, dbc->GetLastErrorText(&why));
  EXPECT_STREQ("not a database opened by this service", why);
  EXPECT_EQ(1, dbc->GetOpenCount(&srv, &db));
  EXPECT_EQ(0, dbc->Logout(&srv, &db));
  EXPECT_EQ(1, dbc->GetOpenCount(&srv, &db));  // logging out closes nothing
  EXPECT_EQ(0, dbc->CloseDatabase(h2));
  // Closing nullptr counts as success and does not lower any count.
  EXPECT_EQ(0, dbc->CloseDatabase(nullptr));
  EXPECT_EQ(0, dbc->GetOpenCount(&srv, &db));

  ASSERT_EQ(0, Login(srv, db, "ann", kUserPassword));
  // The wrong password must leave the database in place, otherwise the correct call after it would
  // have nothing to delete.
  EXPECT_EQ(1, dbc->DeleteDatabase(&srv, &db, &wrong));
  EXPECT_EQ(0, dbc->DeleteDatabase(&srv, &db, &admin));
  // Deleting the database also ends the login made just before.
  EXPECT_FALSE(dbc->IsLoggedIn(&srv, &db));
  EXPECT_EQ("", Databases(dbc, srv));
  // Text and code are kept apart: the refused closes left an error text, yet there is still no
  // error code.
  EXPECT_EQ(1, dbc->GetLastErrorCode(&code));
}

// Checks refused logins first, while no login exists, then a good one, then a refusal on top of
// it, and last a login with forget set. The order matters, since each stage relies on the current
// login the one before it left.
TEST_F(DbConnect, LoginsAreCheckedAndRefusalsCarryTheRefusalBit) {
  CString srv = NewServer("loginsrv"), db = "main";
  NewDatabaseWithUser(srv, db);
  CString user, password, filter;
  struct Case {
    const char* user;
    const char* password;
    HRESULT expected;
  } refused[] = {
      {"ann", "not-the-password", static_cast<HRESULT>(0x80000002u)},
      {"nobody", kUserPassword, static_cast<HRESULT>(0x80000001u)},
      {"nopass", "", static_cast<HRESULT>(0x80000003u)},  // no password set: always refused
      {"nopass", "anything", static_cast<HRESULT>(0x80000003u)},
  };
  // A wrong password ends in 2, an unknown user in 1 and a user without a password in 3, whatever
  // password was given. In each case no current login may appear and the database must stay logged
  // out.
  for (const Case& tc : refused) {
    EXPECT_EQ(tc.expected, Login(srv, db, tc.user, tc.password)) << tc.user;
    EXPECT_NE(0, tc.expected & KEST_LOGIN_REFUSED);
    EXPECT_EQ(1, dbc->GetCurrentLogin(&user, &password, &filter)) << tc.user;
    EXPECT_FALSE(dbc->IsLoggedIn(&srv, &db));
  }

  EXPECT_EQ(0, Login(srv, db, "ann", kUserPassword));
  EXPECT_TRUE(dbc->IsLoggedIn(&srv, &db));
  ASSERT_EQ(0, dbc->GetCurrentLogin(&user, &password, &filter));
  EXPECT_EQ("ann", user);
  EXPECT_EQ(kUserPassword, password);
  EXPECT_EQ(0, dbc->GetLoginUser(&srv, &db, &user));

  // A refusal afterwards leaves the current login as it was.
  EXPECT_EQ(static_cast<HRESULT>(0x80000002u), Login(srv, db, "ann", "wrong"));
  CString u2, p2, f2;
  ASSERT_EQ(0, dbc->GetCurrentLogin(&u2, &p2, &f2));
  EXPECT_EQ("ann", u2);

  // With forget set, the database counts as logged in but the user and password are not kept as
  // the current login. The one remembered from the earlier login is dropped too.
  EXPECT_EQ(0, Login(srv, db, "ann", kUserPassword, TRUE));  // forget
  EXPECT_EQ(1, dbc->GetCurrentLogin(&u2, &p2, &f2));
  EXPECT_TRUE(dbc->IsLoggedIn(&srv, &db));
}

// Logging in to a server the list does not hold adds it in memory only.
TEST_F(DbConnect, LoginToAnUnlistedServerAddsItForThisObjectOnly) {
  B_Database::CreateSrv("unlisted", kAdmin);
  {
    // The database is built with the library alone, so the service has not heard of this server
    // before the login. The block ends the handle's life before the service opens the database.
    B_Database h;
    h.CreateDb("unlisted", "db");
    h.InitializeDatabase(0, 0);
    h.CreateUser("ann", kUserPassword);
  }
  EXPECT_EQ(0, Login("unlisted", "db", "ann", kUserPassword));
  EXPECT_EQ("unlisted=unlisted;", Servers(dbc));
  IDatabaseConnect* later = Create();
  // A new object loads its list from the registry, so "none" proves that the login wrote nothing
  // there.
  EXPECT_EQ("none", Servers(later));
  EXPECT_EQ(0u, later->Release());
}

// The method manager: full method without a filter, filtered method after one.
struct FakeMethod : IAttr {
  explicit FakeMethod(std::string n) : name(std::move(n)) {}
  std::string name;
  ULONG refs = 1;
  STDMETHODIMP QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  // Counts but does not delete, because the object is a member of FakeManager and is not allocated
  // by itself.
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP GetAttrAllocCount(long*) override { return 1; }
  STDMETHODIMP GetAttrAllocs(long, long, ostk::list<long>*) override { return 1; }
  STDMETHODIMP GetAttrAlloc(long, AttrAllocRecord*) override { return 1; }
  STDMETHODIMP GetAttrTypeValue(long, long, AttrTypeValueRecord*) override { return 1; }
  STDMETHODIMP GetAttrTypeValues(long, ostk::list<long>*) override { return 1; }
  STDMETHODIMP GetAttrGroupMembers(long, ostk::list<long>*) override { return 1; }
  STDMETHODIMP GetAttrType(long, AttrTypeRecord*) override { return 1; }
  STDMETHODIMP GetAttrValue(long, AttrValueRecord*) override { return 1; }
  STDMETHODIMP GetAttrTypeLinks(long, ostk::list<long>*) override { return 1; }
  STDMETHODIMP GetAttrTypeLinkedBy(long, ostk::list<long>*) override { return 1; }
  STDMETHODIMP GetDataType(long, DataTypeRecord*) override { return 1; }
  STDMETHODIMP IsAttrInFilter(long, long, long) override { return 1; }
  STDMETHODIMP FindAttrAlloc(long, long, long, long*, long*) override { return 1; }
  STDMETHODIMP GetAttrRange(long, AttrRangeRecord*) override { return 1; }
};

// Plays both the provider and the manager it provides. It hands out one of two fixed methods, so
// the returned pointer tells which request the service made, and asked records the arguments of a
// filtered request.
struct FakeManager : IMethodManager, IMethodProvider {
  FakeMethod full{"full"}, filtered{"filtered"};
  std::string asked;  // server/filter of the last filtered request
  STDMETHODIMP QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed numbers, since the manager is a local variable of the test and its lifetime does not
  // depend on references.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateFilteredMethod(IAttr**, FilterRecord*) override { return 1; }
  STDMETHODIMP GetFilteredMethod(IAttr** out, const CString& server, const CString& key) override {
    asked = std::string(server) + "/" + std::string(key);
    *out = &filtered;
    return 0;
  }
  STDMETHODIMP CreateFullMethod(IAttr** out) override {
    *out = &full;
    return 0;
  }
  STDMETHODIMP GetConfAPI(IConfAPI** out) override {
    *out = nullptr;
    return 1;
  }
  STDMETHODIMP_(IMethodManager*) GetMethodManager() override { return this; }
};

TEST_F(DbConnect, TheMethodOfALoginIsTheManagersMethodForItsFilter) {
  CString srv = NewServer("methsrv"), db = "main", filterKey = "Web";
  NewDatabaseWithUser(srv, db);
  FakeManager manager;
  IUnknown* method = nullptr;
  ASSERT_EQ(0, Login(srv, db, "ann", kUserPassword));
  EXPECT_EQ(1, dbc->GetMethod(&srv, &db, &method));  // no manager yet
  // FakeManager has two interface bases, and the cast selects the provider one.
  EXPECT_EQ(0, dbc->SetMethodProvider(static_cast<IMethodProvider*>(&manager)));

  EXPECT_EQ(0, dbc->GetMethod(&srv, &db, &method));
  EXPECT_EQ(static_cast<IUnknown*>(&manager.full), method);

  EXPECT_EQ(0, dbc->SetLoginFilter(&srv, &db, &filterKey));
  EXPECT_EQ(0, dbc->GetMethod(&srv, &db, &method));
  EXPECT_EQ(static_cast<IUnknown*>(&manager.filtered), method);
  // The server name and the login's filter are what the service passed to the manager, here
  // "methsrv" and "Web".
  EXPECT_EQ("methsrv/Web", manager.asked);
  CString user, password, filter;
  ASSERT_EQ(0, dbc->GetCurrentLogin(&user, &password, &filter));
  EXPECT_EQ("Web", filter);

  // The filter outlives a logout and applies again after the next login.
  EXPECT_EQ(0, dbc->Logout(&srv, &db));
  // While logged out the stored filter is hidden, and a new one is refused with 1.
  EXPECT_EQ("", dbc->GetLoginFilter(&srv, &db));
  EXPECT_EQ(1, dbc->GetMethod(&srv, &db, &method));
  EXPECT_EQ(1, dbc->SetLoginFilter(&srv, &db, &filterKey));
  ASSERT_EQ(0, Login(srv, db, "ann", kUserPassword));
  EXPECT_EQ("Web", dbc->GetLoginFilter(&srv, &db));
  // Cleared so that the text left by the earlier request cannot satisfy the check below.
  manager.asked.clear();
  EXPECT_EQ(0, dbc->GetMethod(&srv, &db, &method));
  EXPECT_EQ("methsrv/Web", manager.asked);
}

// Follows the last error from none, through an unknown server, to an unknown database. A newer
// error replaces the older one, and a successful call does not clear it.
TEST_F(DbConnect, DatabaseErrorsAreKeptAsTheLastError) {
  CString text;
  long code = 0;
  EXPECT_EQ(1, dbc->GetLastErrorText(&text));
  EXPECT_EQ(1, dbc->GetLastErrorCode(&code));

  CString ghost = "ghost";
  // Starts as TRUE so that the FALSE below must have been written by the call.
  BOOL exists = TRUE;
  // An unknown server is an answer, not a failure: the call returns 0, yet the library's error is
  // still recorded.
  EXPECT_EQ(0, dbc->ExistServer(&ghost, &exists));
  EXPECT_FALSE(exists);
  ASSERT_EQ(0, dbc->GetLastErrorCode(&code));
  EXPECT_EQ(ex_Db::UnknownServer, code);
  ASSERT_EQ(0, dbc->GetLastErrorText(&text));
  EXPECT_EQ(ex_Db(ex_Db::UnknownServer, "ghost").GetErrorText(), std::string(text));

  // Listed in the registry, unknown to the library.
  ServerEntry listed{ghost};
  // AddServer accepts a name the library does not know; the failure appears only when its
  // databases are asked for.
  ASSERT_EQ(0, dbc->AddServer(&listed));
  EXPECT_EQ("failed:", Databases(dbc, ghost));

  CString srv = NewServer("errsrv"), missing = "missing";
  EXPECT_EQ(0, dbc->ExistServer(&srv, &exists));
  EXPECT_TRUE(exists);
  // A missing database gives a plain 1, not one of the refusal codes, and its error replaces the
  // one for the unknown server.
  EXPECT_EQ(1, Login(srv, missing, "ann", kUserPassword));
  ASSERT_EQ(0, dbc->GetLastErrorCode(&code));
  EXPECT_EQ(ex_Db::UnknownDatabase, code);
  EXPECT_EQ(0, dbc->ExistServer(&srv, &exists));  // success keeps the error
  EXPECT_EQ(0, dbc->GetLastErrorCode(&code));
  EXPECT_EQ(ex_Db::UnknownDatabase, code);
  EXPECT_EQ(1, dbc->Reserved(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(DbConnect, TheDataLanguageIsKeptInTheRegistry) {
  EXPECT_EQ(1033u, dbc->GetLanguageID());
  EXPECT_EQ(0, dbc->SetLanguageID(1031));
  EXPECT_EQ(1031u, dbc->GetLanguageID());
  // The default here is 0, so reading 1031 shows that the value was really stored.
  EXPECT_EQ(1031u, YRegistry::GetProfileDWord("KEST-Atrium", "International", "LanguageID", 0));
  IDatabaseConnect* later = Create();
  EXPECT_EQ(1031u, later->GetLanguageID());
  EXPECT_EQ(0u, later->Release());
  // SetUp clears only the servers, so the language is put back by hand; the first check of this
  // test relies on 1033.
  YRegistry::WriteProfileDWord("KEST-Atrium", "International", "LanguageID", 1033);
}

// The count before already includes the object made by SetUp. A second object must raise it by
// exactly one and take back only its own share, so that the library stays started for the first.
TEST_F(DbConnect, EachObjectStartsAndEndsTheDatabaseLibraryOnce) {
  long before = B_TestHooks::KestInitCount();
  IDatabaseConnect* second = Create();
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(before + 1, B_TestHooks::KestInitCount());
  EXPECT_EQ(0u, second->Release());
  EXPECT_EQ(before, B_TestHooks::KestInitCount());
}

// Neither password of a session reaches the registry or any stored file.
TEST_F(DbConnect, PasswordsAreStoredNowhereInClearText) {
  CString srv = NewServer("secretsrv"), db = "main";
  NewDatabaseWithUser(srv, db);
  ASSERT_EQ(0, Login(srv, db, "ann", kUserPassword));
  CString key = "k";
  dbc->SetLoginFilter(&srv, &db, &key);
  // The service is ended before the search so that anything it writes on its way out is searched
  // too.
  EXPECT_EQ(0u, dbc->Release());
  dbc = nullptr;

  size_t files = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(kest::testing::TestDir())) {
    if (!e.is_regular_file()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    std::stringstream content;
    content << f.rdbuf();
    ++files;
    EXPECT_EQ(std::string::npos, content.str().find(kUserPassword)) << e.path();
    EXPECT_EQ(std::string::npos, content.str().find(kAdmin)) << e.path();
  }
  // Without this, an empty directory would pass the test with nothing searched.
  EXPECT_GT(files, 2u);
}

// --- the hub through the service ---------------------------------------------------------

TEST_F(DbConnect, TheHubReachesSinksRegisteredThroughTheirPlainIUnknown) {
  IDatabaseWatch* watch = nullptr;
  ASSERT_EQ(S_OK, dbc->QueryInterface(IID_IDatabaseWatch, reinterpret_cast<void**>(&watch)));
  SinkLog log;
  FakeSink* sink = new FakeSink("S", log);
  CString keyA = "srv", keyB = "db";
  B_OID oid(5);
  EXPECT_EQ(0, watch->AdviseObject(sink->Unknown(), &keyB, &keyA, 1, &oid));
  ostk::list<DbChangeRecord> changes{Change(5, 0, 1)};
  EXPECT_EQ(0, watch->NotifyChange(nullptr, &keyB, &keyA, &changes));
  EXPECT_EQ("S:5, ", log.Calls());
  EXPECT_TRUE(log.wrongTable.empty());
  EXPECT_EQ(2u, sink->Refs());
  // watch is a second reference to the same service, so it must go first for the Release of dbc to
  // reach 0.
  watch->Release();
  EXPECT_EQ(0u, dbc->Release());  // the service's end releases the registration
  dbc = nullptr;
  EXPECT_EQ(1u, sink->Refs());
  sink->Release();
}

// Lets a sink end the service from inside its own callback. NotifyChange must still reach the
// second sink and return normally, so the service has to outlive the call even though its last
// outside reference is gone.
TEST_F(DbConnect, ASinkMayReleaseTheLastReferenceToTheService) {
  IDatabaseWatch* watch = nullptr;
  ASSERT_EQ(S_OK, dbc->QueryInterface(IID_IDatabaseWatch, reinterpret_cast<void**>(&watch)));
  // From here watch holds the only reference of the test, and the sinks will release it through
  // held.
  dbc->Release();
  dbc = nullptr;
  SinkLog log;
  FakeSink* first = new FakeSink("1", log);
  FakeSink* second = new FakeSink("2", log);
  CString keyA = "srv", keyB = "db";
  watch->AdviseDatabase(first->Unknown(), &keyB, &keyA, 1);
  watch->AdviseDatabase(second->Unknown(), &keyB, &keyA, 1);
  IDatabaseWatch* held = watch;
  auto drop = [&] {
    // Both sinks run this, but only the first to be called releases; held is then null, so the
    // reference is not given back twice.
    if (held) held->Release(), held = nullptr;
  };
  first->onChange = drop;
  second->onChange = drop;
  ostk::list<DbChangeRecord> changes{Change(1, 0, 1)};
  EXPECT_EQ(0, watch->NotifyChange(nullptr, &keyB, &keyA, &changes));
  EXPECT_EQ(2u, log.calls.size());
  // The service is gone now, and with it its registrations.
  EXPECT_EQ(1u, first->Refs());
  EXPECT_EQ(1u, second->Refs());
  first->Release();
  second->Release();
}

// --- registration and processes ------------------------------------------------------------


TEST(DbConnectServer, RegistrationThatCannotBeWrittenIsReported) {
  const auto r = kest::testing::RegisterServerTwice("dbconnect.so");
  ASSERT_TRUE(r.loaded);
  EXPECT_EQ(S_OK, r.writable);
  EXPECT_EQ(SELFREG_E_CLASS, r.unwritable);
}

// The parent lists the databases both before and after a child process creates one, using the same
// service object, so the second listing must not come from an answer remembered from the first.
TEST_F(DbConnect, ASecondProcessSeesADatabaseTheFirstCreated) {
  CString srv = NewServer("sharedsrv");
  EXPECT_EQ("", Databases(dbc, srv));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child makes its own service object and reports through its exit code alone, since a
    // failed expectation recorded in the child would not reach the parent's test result.
    IDatabaseConnect* other = Create();
    CString db = "fromchild", admin = kAdmin;
    int rc = other && other->CreateDatabase(&srv, &db, &admin) == 0 ? 0 : 1;
    if (other) other->Release();
    // _exit leaves at once, so the child neither runs TearDown on its copy of the fixture nor goes
    // on with the remaining tests.
    _exit(rc);
  }
  int status = 0;
  // Waiting ensures that the child has finished creating the database before it is listed again.
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ("fromchild;", Databases(dbc, srv));
}

}  // namespace
