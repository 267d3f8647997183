// The configuration service's work on a real configuration database of a
// temporary server: filters stored, listed, read, replaced, deleted,
// exported and imported, the administrator check, and the database handles.
#include <gtest/gtest.h>
#include <kest/msgboxhook.h>
#include <kest/testenv.h>

#include <windows.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FilterFile.h"

#include <confapi/IConfAPI.h>
#include "YConfStore.h"

#include "ConfigServer.h"

namespace {

const char* kAdmin = "Cfg-Admin-Passphrase-1";

// Texts of the message boxes shown since the last clear(). The tests count them to tell failures
// that open a box from refusals that stay silent.
std::vector<std::string> g_boxes;
int RecordBox(const char* text, const char*, unsigned, void*) {
  g_boxes.push_back(text ? text : "");
  return IDOK;
}

void AddText(FilterRecord& r, const char* key, long type, long locale, const char* value) {
  FilterKeyAttr t;
  t.filterKey = key;
  t.attrType = type;
  t.localeId = locale;
  t.value = value;
  r.keyAttrs.insert(t);
}

class ConfStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counts across the tests of the process, which names the servers cfg1, cfg2 and so on and
    // keeps one test's filters out of the next test's lists.
    static int n = 0;
    server = ("cfg" + std::to_string(++n)).c_str();
    kest::testing::NewConfigServer(server, kAdmin);
    g_boxes.clear();
    kest::SetMessageBoxHook(RecordBox, nullptr);
    store = std::make_unique<YConfStore>("en");
  }
  void TearDown() override {
    // The store goes first, while the recorder still takes the boxes its end might show. Clear()
    // then drops an injected failure that a test left behind, as happens when an ASSERT returns
    // before the test's own Clear().
    store.reset();
    B_TestHooks::Clear();
    kest::SetMessageBoxHook(nullptr, nullptr);
  }

  // An ASSERT in a helper returns from the helper alone: if the check fails, the test is marked
  // failed but runs on.
  void Confirm() { ASSERT_EQ(0, store->IsAdminUserOk(server, kAdmin)); }

  // A filter "Sales" with a name and a description in English.
  void Sample(FilterRecord& r, const char* key = "Sales") {
    r.key = key;
    r.modelTypes = {1, 13};
    r.objTypes = {22};
    r.assigns = {{22, 1}};
    r.symbols = {{1, 7, 2}, {1, 3, 1}};
    r.cxns = {{1, 30, 7, 3, 9}};
    r.attrs = {{22, 10009, 1, 5}};
    AddText(r, key, 1, 1033, "Sales");
    AddText(r, key, 2, 1033, "Sales people");
  }

  // Reads the keys through GetLanguages, which needs no confirmation, so it also works while
  // writes are refused. The keys come out as the database holds them, in capitals: "Sales" is
  // listed as "SALES".
  std::vector<std::string> Keys() {
    ostk::set<CString> keys;
    ostk::map<long, CString> langs;
    ostk::set<FilterKeyAttr> texts;
    EXPECT_EQ(0, store->GetLanguages(server, keys, langs, texts));
    std::vector<std::string> out;
    for (auto& k : keys) out.push_back(static_cast<const char*>(k));
    return out;
  }

  CString server;
  std::unique_ptr<YConfStore> store;
};

TEST_F(ConfStoreTest, StoredFilterIsListedAndReadBackEqual) {
  Confirm();
  FilterRecord in;
  Sample(in, "Sales");
  AddText(in, "sALES", 1, 1031, "Vertrieb");  // differs only in case: stored too
  AddText(in, "Other", 1, 1033, "not stored");
  ASSERT_EQ(0, store->StoreFilter(server, "Sales", in));

  ostk::list<FilterListEntry> list;
  ASSERT_EQ(0, store->GetFilterList(server, 1033, list));
  ASSERT_EQ(1u, list.size());
  EXPECT_STREQ("SALES", list.front().key);
  EXPECT_STREQ("Sales", list.front().name);
  EXPECT_STREQ("Sales people", list.front().description);
  list.clear();
  ASSERT_EQ(0, store->GetFilterList(server, 4242, list));  // unknown language
  EXPECT_STREQ("???", list.front().name);
  EXPECT_STREQ("", list.front().description);

  FilterRecord out;
  ASSERT_EQ(0, store->ReadFilter(server, "Sales", out));
  EXPECT_STREQ("Sales", out.key);  // as the caller wrote it
  EXPECT_EQ(in.modelTypes, out.modelTypes);
  EXPECT_EQ(in.objTypes, out.objTypes);
  ASSERT_EQ(2u, out.symbols.size());
  // The set puts symbol 3 before symbol 7, so its first row is the one Sample gave order number 1.
  EXPECT_EQ(1, out.symbols.begin()->orderNum);
  EXPECT_EQ(9, out.cxns.begin()->orderNum);
  EXPECT_EQ(5, out.attrs.begin()->orderNum);
  ASSERT_EQ(3u, out.keyAttrs.size());
  for (auto& t : out.keyAttrs) EXPECT_STREQ("Sales", t.filterKey);

  ostk::set<CString> keys;
  ostk::map<long, CString> langs;
  ostk::set<FilterKeyAttr> texts;
  ASSERT_EQ(0, store->GetLanguages(server, keys, langs, texts));
  EXPECT_EQ(1u, keys.size());
  EXPECT_EQ(3u, texts.size());
  ASSERT_TRUE(langs.count(1033));
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(ConfStoreTest, KeysMatchWithoutRegardToCase) {
  Confirm();
  FilterRecord a;
  Sample(a, "Sales");
  ASSERT_EQ(0, store->StoreFilter(server, "Sales", a));
  FilterRecord r1, r2;
  EXPECT_EQ(0, store->ReadFilter(server, "Sales", r1));
  EXPECT_EQ(0, store->ReadFilter(server, "SALES", r2));
  FilterRecord b;
  Sample(b, "sales");
  b.modelTypes = {99};
  // Storing under another spelling replaces the filter: one key stays listed, and the model types
  // are {99} alone, not merged with the {1, 13} from before.
  ASSERT_EQ(0, store->StoreFilter(server, "sales", b));
  EXPECT_EQ((std::vector<std::string>{"SALES"}), Keys());
  FilterRecord r3;
  ASSERT_EQ(0, store->ReadFilter(server, "SaLeS", r3));
  EXPECT_EQ((std::set<long>{99}), r3.modelTypes);
}

TEST_F(ConfStoreTest, ReplacingAFilterLosesNothingWhenItCannotComplete) {
  Confirm();
  FilterRecord old;
  Sample(old);
  ASSERT_EQ(0, store->StoreFilter(server, "Sales", old));

  struct Case {
    const char* name;
    bool failStore;
    long textLocale;  // a language the database does not have fails the texts
  } cases[] = {
      {"store fails", true, 1033},
      {"texts fail", false, 4242},
  };
  // The two cases break the replacement at different points: a database call that fails, and a
  // text in a language the database does not have. After both, the old filter must read back
  // whole, so a replacement may not remove it for good before the new one is complete.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_boxes.clear();
    FilterRecord next;
    Sample(next);
    next.modelTypes = {77};
    AddText(next, "Sales", 1, c.textLocale, "Neu");
    if (c.failStore) B_TestHooks::FailOnCall("Store");
    EXPECT_EQ(1, store->StoreFilter(server, "Sales", next));
    B_TestHooks::Clear();
    EXPECT_EQ(1u, g_boxes.size());
    FilterRecord back;
    ASSERT_EQ(0, store->ReadFilter(server, "Sales", back));
    EXPECT_EQ(old.modelTypes, back.modelTypes);
    EXPECT_EQ(2u, back.keyAttrs.size());
    EXPECT_EQ((std::vector<std::string>{"SALES"}), Keys());
  }
}

TEST_F(ConfStoreTest, AFilterLockedElsewhereIsNeitherReplacedNorDeleted) {
  Confirm();
  FilterRecord old;
  Sample(old);
  ASSERT_EQ(0, store->StoreFilter(server, "Sales", old));
  B_Database other;
  other.OpenDb(server, kCfgStoreDb);
  B_Filter held = B_KestRoot::GetKestRoot(other, 0).GetFilter("SALES", 0);
  held.Lock(1);

  FilterRecord next;
  Sample(next);
  next.modelTypes = {77};
  // The lock blocks the store and the deletion but not the read further down, which must still
  // give model types {1, 13}.
  EXPECT_EQ(1, store->StoreFilter(server, "Sales", next));
  EXPECT_EQ(1u, g_boxes.size());
  EXPECT_EQ(1, store->DeleteFilter(server, "Sales"));
  EXPECT_EQ(2u, g_boxes.size());
  FilterRecord back;
  ASSERT_EQ(0, store->ReadFilter(server, "Sales", back));
  EXPECT_EQ(old.modelTypes, back.modelTypes);
  EXPECT_EQ((std::vector<std::string>{"SALES"}), Keys());
}

TEST_F(ConfStoreTest, DeletionRemovesTheFilterAndItsTextsAndReportsFailures) {
  Confirm();
  FilterRecord f;
  Sample(f);
  ASSERT_EQ(0, store->StoreFilter(server, "Sales", f));
  B_TestHooks::FailOnCall("Write", 2);  // the lock writes first, then the deletion
  EXPECT_EQ(1, store->DeleteFilter(server, "sales"));
  B_TestHooks::Clear();
  EXPECT_EQ(1u, g_boxes.size());
  // A deletion that fails after the lock was taken leaves the filter listed. The deletion below
  // then succeeds, so the lock of the failed attempt does not stay in the way.
  EXPECT_EQ(1u, Keys().size());

  ASSERT_EQ(0, store->DeleteFilter(server, "sales"));
  EXPECT_TRUE(Keys().empty());
  ostk::set<CString> keys;
  ostk::map<long, CString> langs;
  ostk::set<FilterKeyAttr> texts;
  // Keys() looks at the keys alone; the texts are asked for here because they could outlive their
  // filter.
  ASSERT_EQ(0, store->GetLanguages(server, keys, langs, texts));
  EXPECT_TRUE(texts.empty());
  g_boxes.clear();
  FilterRecord gone;
  EXPECT_EQ(1, store->ReadFilter(server, "Sales", gone));
  EXPECT_EQ(1, store->DeleteFilter(server, "Sales"));
  EXPECT_EQ(2u, g_boxes.size());  // both show the database's message
}

TEST_F(ConfStoreTest, WritesNeedAConfirmedAdministrator) {
  FilterRecord f;
  Sample(f);
  std::string file = kest::testing::MakeTempSubdir("adm") + "/f.ini";
  {
    // A file to import, written by a confirmed service of another server.
    FilterRecord g;
    Sample(g, "Imported");
    // Written straight to disk, without a store, so that the import has a good file even while no
    // administrator is confirmed. An import refused below is then refused for want of the
    // confirmation.
    ASSERT_EQ(0, confsvc::WriteFilterFile(g, file.c_str()));
  }
  struct Case {
    const char* name;
    const char* password;  // null: no check at all
    int expected;
  } cases[] = {
      {"unconfirmed", nullptr, 1},
      {"wrong password", "guess", 1},
      {"empty password", "", 1},
      {"right password", kAdmin, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store per case, since a confirmation lives in the store. The right password comes
    // last, and its store goes on to the checks after the loop.
    store = std::make_unique<YConfStore>("en");
    if (c.password) {
      EXPECT_EQ(c.expected, store->IsAdminUserOk(server, c.password));
    }
    g_boxes.clear();
    // Each refusal says why, for the dialog that asked.
    const std::string why = c.expected == 0 ? "" : KEST_CONFAPI_ADMIN_REQUIRED;
    EXPECT_EQ(c.expected, store->StoreFilter(server, "Sales", f));
    EXPECT_EQ(why, static_cast<const char*>(store->LastErrorText()));
    EXPECT_EQ(c.expected, store->ImportFilter(server, file.c_str()));
    EXPECT_EQ(why, static_cast<const char*>(store->LastErrorText()));
    EXPECT_EQ(c.expected, store->DeleteFilter(server, "Sales"));
    EXPECT_EQ(why, static_cast<const char*>(store->LastErrorText()));
    // A missing confirmation opens no box, unlike a failing database call; the caller learns the
    // reason from LastErrorText().
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(c.expected == 0 ? std::vector<std::string>{"IMPORTED"} : std::vector<std::string>{}, Keys());
  }
  // A later wrong password withdraws the confirmation.
  EXPECT_EQ(1, store->IsAdminUserOk(server, "guess"));
  EXPECT_EQ(1, store->DeleteFilter(server, "Imported"));
  // Confirmation is per server.
  B_Database::CreateSrv("cfg-other", "Other-Admin-Pass-2");
  // The confirmation for `server` was withdrawn just before, so the refusal below shows that
  // confirming another server does not bring it back.
  EXPECT_EQ(0, store->IsAdminUserOk("cfg-other", "Other-Admin-Pass-2"));
  EXPECT_EQ(1, store->DeleteFilter(server, "Imported"));
}

TEST_F(ConfStoreTest, ExportAndImportCarryAFilterToAnotherServer) {
  Confirm();
  FilterRecord f;
  Sample(f, "Sales");
  AddText(f, "Sales", 2, 1031, "  Vertrieb \"intern\"\r\n[Info]\r\nKey=X");
  ASSERT_EQ(0, store->StoreFilter(server, "Sales", f));
  std::string file = kest::testing::MakeTempSubdir("exp") + "/sales.flt";
  ASSERT_EQ(0, store->ExportFilter(server, "Sales", file.c_str()));
  g_boxes.clear();
  // The same path as the good export: the import below still reads "Sales" from it, so a failed
  // export must leave an existing file as it was.
  EXPECT_EQ(1, store->ExportFilter(server, "Nope", file.c_str()));
  EXPECT_EQ(1u, g_boxes.size());

  CString second = server + "b";
  kest::testing::NewConfigServer(second, kAdmin);
  ASSERT_EQ(0, store->IsAdminUserOk(second, kAdmin));
  ASSERT_EQ(0, store->ImportFilter(second, file.c_str()));
  FilterRecord back;
  ASSERT_EQ(0, store->ReadFilter(second, "SALES", back));
  EXPECT_EQ(f.modelTypes, back.modelTypes);
  EXPECT_EQ(f.symbols.size(), back.symbols.size());
  EXPECT_EQ(f.attrs.begin()->orderNum, back.attrs.begin()->orderNum);
  ASSERT_EQ(3u, back.keyAttrs.size());
  bool found = false;
  for (auto& t : back.keyAttrs)
    if (t.localeId == 1031) {
      // CR and LF become one blank apiece, hence the two blanks before [Info] and Key; kept as
      // line breaks they would start a section inside the file. The leading blanks and the quotes
      // survive.
      EXPECT_STREQ("  Vertrieb \"intern\"  [Info]  Key=X", t.value);
      found = true;
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(2u, store->OpenDatabaseCount());

  std::string damaged = kest::testing::MakeTempSubdir("dmg") + "/bad.flt";
  { std::ofstream(damaged) << "[Info]\nKey=Bad\n[ModelTbl]\nNumOfModels=x\n"; }
  EXPECT_EQ(1, store->ImportFilter(second, damaged.c_str()));
  EXPECT_EQ(1u, Keys().size());
}

TEST_F(ConfStoreTest, HostileExchangeFilesChangeNothing) {
  Confirm();
  FilterRecord f;
  Sample(f, "Sales");
  ASSERT_EQ(0, store->StoreFilter(server, "Sales", f));
  // The cases built on this carry the key of the stored filter, so an import that wrote part of
  // its rows before refusing would show in the comparison below.
  const std::string head = "[Info]\nKey=Sales\n";
  struct Case {
    const char* name;
    std::string text;
    int expected;
  } cases[] = {
      {"huge count", head + "[ModelTbl]\nNumOfModels=2000000000\nModel1=5\n", 1},
      {"missing numbers", head + "[AssignTbl]\nNumOfAssigns=2\nOTN1=4\nMTN1=2\nOTN2=4\n", 1},
      {"zero type", head + "[CxnTbl]\nAttrTblCxns=1\nMTN1=1\nCXN1=0\nsrcSTN1=7\ndestSTN1=3\n", 1},
      {"NUL byte in a number", head + "[OTNTbl]\nNumOfOTN=1\nOTN1=" + std::string(1, '\0') + "22\n", 1},
      {"ten-megabyte key", "[Info]\nKey=" + std::string(10u << 20, 'S') + "\n", 1},
      // The first of two sections counts, as in every profile file.
      {"duplicated sections", head + "[ModelTbl]\nNumOfModels=1\nModel1=5\n[ModelTbl]\nNumOfModels=2\n", 0},
  };
  std::string file = kest::testing::MakeTempSubdir("hostile") + "/h.flt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(file, std::ios::binary) << c.text; }
    EXPECT_EQ(c.expected, store->ImportFilter(server, file.c_str()));
    if (c.expected != 0) {
      EXPECT_STREQ("the filter exchange file is missing or damaged", store->LastErrorText());
    }
    FilterRecord back;
    ASSERT_EQ(0, store->ReadFilter(server, "SALES", back));
    if (c.expected == 0) {
      EXPECT_EQ((std::set<long>{5}), back.modelTypes);
      // The accepted file did replace the filter; the sample is stored again so that a case added
      // after it starts from the same rows.
      ASSERT_EQ(0, store->StoreFilter(server, "Sales", f));
    } else {
      EXPECT_EQ(f.modelTypes, back.modelTypes);
      EXPECT_EQ(f.objTypes, back.objTypes);
      EXPECT_EQ(f.assigns.size(), back.assigns.size());
      EXPECT_EQ(f.cxns.size(), back.cxns.size());
      EXPECT_EQ(2u, back.keyAttrs.size());
    }
  }
}

// Counts the database handles alive.
struct CountedDb : B_Database {
  static int live;
  CountedDb() { ++live; }
  ~CountedDb() override { --live; }
};
int CountedDb::live = 0;

class CountingStore : public YConfStore {
 public:
  CountingStore() : YConfStore("en") {}
  // Takes the place of the store's own closing, so the function passed has to call CloseDb()
  // itself when the database is to be closed.
  void CloseWith(std::function<void(B_Database&)> f) { m_closeDb = std::move(f); }

 protected:
  std::unique_ptr<B_Database> NewDatabase() override { return std::make_unique<CountedDb>(); }
};

TEST_F(ConfStoreTest, HandlesOfFailedOpensAreFreedAndEveryDatabaseIsClosed) {
  {
    CountingStore s;
    // Ten failing opens, so a handle lost per attempt would show as 10 live ones. A failed open is
    // not remembered as an open database either.
    for (int i = 0; i < 10; ++i) {
      FilterRecord r;
      EXPECT_EQ(1, s.ReadFilter("no-such-server", "K", r));
    }
    EXPECT_EQ(0, CountedDb::live);
    EXPECT_EQ(0u, s.OpenDatabaseCount());
  }
  CString second = server + "b";
  kest::testing::NewConfigServer(second, kAdmin);
  int closed = 0;
  {
    CountingStore s;
    ostk::list<FilterListEntry> l;
    EXPECT_EQ(0, s.GetFilterList(server, 1033, l));
    EXPECT_EQ(0, s.GetFilterList(server, 1033, l));
    EXPECT_EQ(1u, s.OpenDatabaseCount());  // opened once per server
    EXPECT_EQ(0, s.GetFilterList(second, 1033, l));
    EXPECT_EQ(2, CountedDb::live);
    bool first = true;
    s.CloseWith([&](B_Database& db) {
      if (first) {
        first = false;
        throw ex_Db(ex_Db::StorageFailure, "close");
      }
      db.CloseDb();
      ++closed;
    });
  }
  // The two closings ran as the store went: the first threw, the second still took place. Both
  // handles are freed all the same, the one whose closing failed included.
  EXPECT_EQ(1, closed);
  EXPECT_EQ(0, CountedDb::live);
}

TEST_F(ConfStoreTest, EndingTheServiceLeavesTheModelDatabaseInitialised) {
  InitKestDb("Test", "en", 1252);
  // Taken while the fixture's store already exists. Its end and that of a second store must leave
  // the count alone, since the library was started by InitKestDb above and `main` still depends on
  // it.
  long before = B_TestHooks::KestInitCount();
  B_Database main;
  main.CreateDb(server, "main");
  main.InitializeDatabase(0, 0);
  {
    YConfStore s("en");
    ostk::list<FilterListEntry> l;
    EXPECT_EQ(0, s.GetFilterList(server, 1033, l));
  }
  store.reset();
  EXPECT_EQ(before, B_TestHooks::KestInitCount());
  // The count alone would not show a library that had stopped working, so a language is read
  // through a database opened before the stores ended.
  EXPECT_TRUE(B_KestRoot::GetKestRoot(main, 0).GetLanguage(1033, 0).IsValid());
  DeinitKestDb();
}

}  // namespace
