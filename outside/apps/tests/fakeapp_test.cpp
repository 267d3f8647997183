// The fake application plug-ins as the shell's tests use them: what their data
// makes them answer, the log of their calls and their resource file.
#include <ComCreate.h>
#include <YRegistry.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <dockey/IBaseDocKey.h>
#include <dockey/IDBDocKey.h>
#include <dockey/IMultiDocKey.h>
#include <shell/IApplication.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "../res/fakeres.h"

namespace {

using kest::testing::CreateByProgId;
using kest::testing::Query;

// A file that cannot be opened gives an empty string, so a log that was never written shows up as
// a failed comparison, not as an error here.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Each test writes its settings first and creates the plug-in afterwards. TearDown removes only
// the log, so a setting that would disturb other tests has to be put back by the test itself.
class FakeAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's log. A
    // leftover file is removed because the log is compared as a whole.
    log = ::testing::TempDir() + "fakeapp" + std::to_string(getpid()) + ".log";
    std::remove(log.c_str());
    Set("Log", log.c_str());
  }
  void TearDown() override { std::remove(log.c_str()); }
  void Set(const char* entry, const char* text) { YRegistry::WriteProfileString("FakeApps", "App2", entry, text); }
  void Set(const char* entry, DWORD n) { YRegistry::WriteProfileDWord("FakeApps", "App2", entry, n); }
  // Null when the class cannot be created or does not offer IApplication. The first reference is
  // dropped here, so the caller holds the only one and its Release must answer 0.
  IApplication* Create() {
    IUnknown* u = CreateByProgId<IUnknown>(u"Kest.FakeApp.2", IID_IUnknown);
    if (!u) return nullptr;
    IApplication* app = Query<IApplication>(u, IID_IApplication);
    u->Release();
    return app;
  }
  std::string log;
};

TEST_F(FakeAppTest, AnswersWhatItsDataSays) {
  // The top bit is set, so a priority that passed through a signed number or a shorter text form
  // would show.
  Set("Priority", 0x80000000u);
  Set("ResourceDll", "NoSuchRes");
  Set("TypeCount", 2);
  // Fields are split at the bars: 210 comes back as the resource id, the second field as the view
  // DLL, 7 as the type number and the last, -1, as the splitter style.
  Set("Type0", "210|view15chars.dl|doc.dll|7|1|0|1|-1");
  Set("Type1", "211|sixteen_chars.dl|doc.dll|8|0|1|0|5");
  // Two bars split at the semicolon: 400 with three entries, where the 0 in the middle counts as
  // one, and 401 with none.
  Set("ToolBars210", "400=34001,0,34002;401=");
  Set("Menu0", IDR_FAKE_MAIN);
  Set("ViewMenu210", IDR_FAKE_VIEW);
  Set("Commands", "34001");
  IApplication* app = Create();
  ASSERT_NE(nullptr, app);
  EXPECT_EQ(0x80000000u, app->GetPriority());
  char name[260];
  app->GetResourceDllName(name);
  EXPECT_STREQ("NoSuchRes", name);
  ASSERT_EQ(2, app->GetDocTypeCount());

  DocTypeInfo info;
  app->GetDocTypeInfo(0, &info);
  EXPECT_EQ(210u, info.nResourceID);
  EXPECT_STREQ("view15chars.dl", info.szViewDll);
  EXPECT_EQ(7, info.nTypeNumber);
  EXPECT_EQ(1, info.bOpenKeyDialog);
  EXPECT_EQ(1, info.bNameEdit);
  EXPECT_EQ(-1, info.nSplitterStyle);
  app->GetDocTypeInfo(1, &info);
  // Sixteen characters fill the field without a terminator.
  EXPECT_EQ(0, std::memcmp(info.szViewDll, "sixteen_chars.dl", 16));
  EXPECT_EQ(5, info.nSplitterStyle);

  ASSERT_EQ(2u, app->GetToolBarCount(210));
  const UINT* buttons = nullptr;
  int count = 0;
  EXPECT_EQ(400u, app->GetToolBarInfo(210, 0, &buttons, &count));
  ASSERT_EQ(3, count);
  EXPECT_EQ(34002u, buttons[2]);
  EXPECT_EQ(401u, app->GetToolBarInfo(210, 1, &buttons, &count));
  EXPECT_EQ(0, count);
  // An index past the last bar answers id 0, which tells it from the empty bar 401 before it.
  EXPECT_EQ(0u, app->GetToolBarInfo(210, 2, &buttons, &count));
  EXPECT_EQ(static_cast<UINT>(IDR_FAKE_MAIN), app->GetMenuId(0, FALSE));
  EXPECT_EQ(static_cast<UINT>(IDR_FAKE_VIEW), app->GetMenuId(210, TRUE));
  // The FALSE form looks for a Menu entry and the TRUE form for a ViewMenu entry; for 210 only the
  // latter was set, so this one answers 0.
  EXPECT_EQ(0u, app->GetMenuId(210, FALSE));

  EXPECT_TRUE(app->OnCmdMsg(34001, CN_COMMAND, nullptr, nullptr));
  // A command outside the Commands list is refused and leaves no line in the log below.
  EXPECT_FALSE(app->OnCmdMsg(34002, CN_COMMAND, nullptr, nullptr));
  app->OnStartupDone();
  // The release writes the last log line, so it has to come before the log is read.
  EXPECT_EQ(0u, app->Release());
  EXPECT_EQ("2 Create\n2 GetResourceDllName\n2 GetDocTypeInfo 0\n2 GetDocTypeInfo 1\n2 Command 34001\n"
            "2 OnStartupDone\n2 Release\n",
            ReadAll(log));
}

TEST_F(FakeAppTest, KeyDialogsCancelAnswerNoKeyOrADatabaseKey) {
  Set("NewKey", "null");
  Set("OpenKey", "srv|models|5,9");
  IApplication* app = Create();
  ASSERT_NE(nullptr, app);
  // A pointer that is neither null nor valid: finding null afterwards proves that the dialog call
  // wrote it.
  IBaseDocKey* key = reinterpret_cast<IBaseDocKey*>(1);
  EXPECT_EQ(0, app->NewDocKeyDialog(&key, 7));
  // Result 0 with a null key is a finished dialog without a key; a cancelled one answers 1.
  EXPECT_EQ(nullptr, key);
  ASSERT_EQ(0, app->OpenDocKeyDialog(&key, 7));
  ASSERT_NE(nullptr, key);
  IDBDocKey* db = Query<IDBDocKey>(key, IID_IDBDocKey);
  ASSERT_NE(nullptr, db);
  EXPECT_STREQ("srv", db->GetServer());
  EXPECT_STREQ("models", db->GetDatabase());
  db->Release();
  IMultiDocKey* ids = Query<IMultiDocKey>(key, IID_IMultiDocKey);
  ASSERT_NE(nullptr, ids);
  ostk::list<B_OID> oids;
  ids->GetOids(oids);
  ids->Release();
  ASSERT_EQ(2u, oids.size());
  EXPECT_EQ(9u, oids.back().Value());
  // The two queried interfaces were released above, so 0 here shows that neither query left a
  // reference behind.
  EXPECT_EQ(0u, key->Release());
  Set("OpenKey", "cancel");
  EXPECT_EQ(1, app->OpenDocKeyDialog(&key, 7));
  // The variable still held the address of the released key, so null shows that cancelling clears
  // it too.
  EXPECT_EQ(nullptr, key);
  app->Release();
}

TEST_F(FakeAppTest, RefusesItsInterfaceWhenTold) {
  Set("NoApplication", 1);
  IUnknown* u = CreateByProgId<IUnknown>(u"Kest.FakeApp.2", IID_IUnknown);
  ASSERT_NE(nullptr, u);
  EXPECT_EQ(nullptr, Query<IApplication>(u, IID_IApplication));
  // The refused query must not have added a reference: the one from creation is the last.
  EXPECT_EQ(0u, u->Release());
  // Put back because the setting outlives this test and would make Create fail in others. The u
  // matters: a plain 0 converts equally well to a text pointer and would be ambiguous between the
  // two Set overloads.
  Set("NoApplication", 0u);
}

TEST(FakeAppResources, TheResourceFileHoldsTheMenusAndStrings) {
  HINSTANCE res = YRegistry::LoadResourceDll("FakeAppRes", nullptr);
  ASSERT_NE(nullptr, res);
  HMENU menu = LoadMenuA(res, MAKEINTRESOURCEA(IDR_FAKE_MAIN));
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(2, GetMenuItemCount(menu));
  DestroyMenu(menu);
  char text[100] = {};
  // LoadStringA returns the number of characters copied, and 0 when the string is missing.
  EXPECT_LT(0, LoadStringA(res, IDS_FAKE_ONLY, text, sizeof text));
  EXPECT_NE(nullptr, FindResourceA(res, MAKEINTRESOURCEA(IDR_FAKE_TOOLBAR), MAKEINTRESOURCEA(241)));
  FreeLibrary(res);
}

}  // namespace
