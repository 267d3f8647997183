// The find engine over a seeded database: what matches, hits in order in
// slices on the timer, Stop half-way with nothing after the finish, and a
// view window that went away.
#include <controls/IFindView.h>
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "YExplorerItem.h"
#include "YFinder.h"

namespace {

// The rows with umlauts check that ? takes a character and not a byte: in "?pfel" it has to cover
// both bytes of "Ä". "I?v" fails in mode 1 because "oice" is left over, and the empty pattern
// matches in mode 0 because it turns into stars only.
TEST(FindMatches, CriteriaTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool caseSensitive;
    long mode;
    bool match;
  } cases[] = {
      {"voice", "Invoice", false, 0, true},  {"VOICE", "Invoice", false, 0, true},
      {"VOICE", "Invoice", true, 0, false},  {"voice", "Invoice", false, 1, false},
      {"invoice", "Invoice", false, 1, true}, {"Inv", "Invoice", true, 2, true},
      {"voice", "Invoice", false, 2, false},  {"I?v*e", "Invoice", true, 1, true},
      {"I?v", "Invoice", true, 1, false},     {"*", "", false, 1, true},
      {"ä?", "Äpfel", false, 2, true},        {"Ä", "äpfel", true, 0, false},
      {"?pfel", "Äpfel", true, 1, true},      {"", "anything", false, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.match, FindMatches(c.pattern, c.name, c.caseSensitive, c.mode))
        << c.pattern << " / " << c.name << " case " << c.caseSensitive << " mode " << c.mode;
}

// The find view as the engine reads it: criteria, kind, scope and a window
// that writes down the messages it gets.
class StandInView final : public IFindView {
 public:
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IFindView)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  // The view belongs to the fixture and outlives each search, so the counts are constants and
  // nothing is ever deleted.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD_(long, GetCriteria)(CString& t, long* o1, long* o2) override {
    t = text.c_str();
    *o1 = caseSensitive ? 0 : 1;
    *o2 = mode;
    return 0;
  }
  STDMETHOD_(long, GetSearchKind)(long* k) override {
    *k = kind;
    return 0;
  }
  STDMETHOD_(long, GetScope)(IExplorerItem** item, long* option) override {
    // A non-zero result is how the engine learns that there is no scope; Start then returns false.
    if (!scope) return 1;
    // The engine releases the scope after reading it, so it must be given a reference of its own.
    scope->AddRef();
    *item = scope;
    *option = scopeOption;
    return 0;
  }
  STDMETHOD_(long, SetScope)(const CString&, long) override { return 1; }
  STDMETHOD_(long, GetViewWindow)(HWND* w) override {
    *w = window;
    return 0;
  }
  std::string text;
  bool caseSensitive = false;
  long mode = 0, kind = kExplObjDef, scopeOption = 0;
  IExplorerItem* scope = nullptr;
  HWND window = nullptr;
};

std::vector<std::string>* g_seen = nullptr;
B_Language* g_language = nullptr;

LRESULT CALLBACK ViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // g_seen is null outside a running test, so a message that arrives then is not recorded.
  if (g_seen && msg == WM_FIND_START) g_seen->push_back("start");
  if (g_seen && msg == WM_FIND_FINISH) g_seen->push_back("finish");
  if (g_seen && msg == WM_FIND_ADDRESULT) {
    // The hit is the engine's own handle: read through its connection.
    B_AttrDefObject o;
    o.transform(*reinterpret_cast<const B_DbObject*>(lp));
    // The fixture's language was made through another connection. Its locale is used to fetch the
    // same language through the connection of the hit.
    B_Language l = B_KestRoot::GetKestRoot(*o.GetDb(), 0).GetLanguage(g_language->LocaleId(), 0);
    // Written down as text at once, because the engine's object is only valid while the message is
    // being handled. An entry reads like "10009 Item 100", with the kind in front.
    g_seen->push_back(std::to_string(wp) + " " + o.FindAttrDef(1, l).ValueAsString());
  }
  if (msg >= WM_FIND_START && msg <= WM_FIND_ADDRESULT) return 0;
  return ::DefWindowProcA(h, msg, wp, lp);
}

class Finder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitKestDb("KEST", "en", 1252);
    WNDCLASSA wc{};
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = "FindViewStandIn";
    ::RegisterClassA(&wc);
  }
  void SetUp() override {
    // Time moves only when Pump advances it, so the number of slices a test sees does not depend
    // on the machine's speed.
    kest::UseVirtualClock(true);
    static int n = 0;
    server = "find" + std::to_string(getpid()) + "_" + std::to_string(++n);
    B_Database::CreateSrv(server.c_str(), "Find-Admin-Passphrase-2");
    db.CreateDb(server.c_str(), "Demo");
    db.InitializeDatabase(0, 0);
    B_KestRoot root = B_KestRoot::GetKestRoot(db, 0);
    language = db.CreateLanguage(1033);
    B_Group top = root.RootGroup(0);
    sub = db.CreateGroup("Sub", top);
    db.BeginBracket();
    // Even numbers go to the root group and odd ones to "Sub", 60 each, so a search limited to the
    // group can be told from a search of the whole database.
    for (int i = 0; i < 120; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Item %03d", i);
      db.CreateObjDef(1, i % 2 ? sub : top).CreateAttrTextDef(1, language, name);
    }
    // The 121st definition, which a search for "Item" must pass over. The model added next carries
    // "Item" in its name, so it would show up if the kinds were mixed.
    db.CreateObjDef(1, top).CreateAttrTextDef(1, language, "Other");
    db.CreateModel(1, top).CreateAttrTextDef(1, language, "Item model");
    db.EndBracket();
    g_seen = &seen;
    g_language = &language;
    view.window = ::CreateWindowExA(0, "FindViewStandIn", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    auto node = std::make_shared<YExplorerNode>();
    node->kind = kExplDatabase;
    node->server = server;
    node->database = "Demo";
    node->name = "Demo";
    // A database node without an object, so the engine finds no group to limit the search to.
    scopeItem = YExplorerItem::Create(node);
    view.scope = scopeItem;
  }
  void TearDown() override {
    // Comes first, so that nothing is recorded any more while the window is destroyed.
    g_seen = nullptr;
    if (scopeItem) scopeItem->Release();
    // One test destroys the window itself, hence the question whether it still exists.
    if (view.window && ::IsWindow(view.window)) ::DestroyWindow(view.window);
    kest::UseVirtualClock(false);
  }
  // Runs the message loop for that many timer ticks.
  void Pump(int ticks) {
    // The first loop delivers what is already posted, such as the start message, without moving
    // the clock. Each round after it advances one timer interval and delivers what came due, so
    // one tick means one Step.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    for (int i = 0; i < ticks; ++i) {
      kest::AdvanceClock(YFinder::kTickMs);
      while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    }
  }
  long Hits() const {
    long n = 0;
    // rfind with position 0 can only match at the beginning, so this counts the entries that start
    // with the object definitions' kind.
    for (auto& s : seen) n += s.rfind("10009 ", 0) == 0;
    return n;
  }

  std::string server;
  B_Database db;
  B_Language language;
  B_Group sub;
  StandInView view;
  YExplorerItem* scopeItem = nullptr;
  std::vector<std::string> seen;
};

// "item 1*" in mode 2 ignores case and fits the names from "Item 100" to "Item 119", so 20 hits
// are expected. Going through 121 candidates takes three ticks (50, 50 and 21), well within the
// ten that are pumped.
TEST_F(Finder, DeliversEveryHitInOrderBetweenStartAndFinish) {
  view.text = "item 1*";
  view.mode = 2;
  YFinder finder(1033);
  ASSERT_TRUE(finder.Start(&view));
  EXPECT_TRUE(seen.empty());  // the start is posted, not sent
  Pump(10);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ("start", seen.front());
  EXPECT_EQ("finish", seen.back());
  std::vector<std::string> expected{"start"};
  for (int i = 100; i < 120; ++i) expected.push_back("10009 Item " + std::to_string(i));
  expected.push_back("finish");
  EXPECT_EQ(expected, seen);
  EXPECT_FALSE(finder.IsRunning());
}

// The first slice holds only matching names, so its hits equal the slice size. Of the 71
// candidates left after it, 70 match, and two of the five further ticks are enough for them.
TEST_F(Finder, WorksInSlicesSoTheUserCanGoOn) {
  view.text = "Item*";
  view.mode = 1;
  YFinder finder(1033);
  ASSERT_TRUE(finder.Start(&view));
  Pump(1);
  // One tick reads one slice of the 121 definitions.
  EXPECT_EQ(YFinder::kSlice, Hits());
  EXPECT_TRUE(finder.IsRunning());
  Pump(5);
  EXPECT_EQ(120, Hits());
}

// Stop drops the 71 candidates that are left. The hit count stays at one slice although ten more
// ticks are pumped.
TEST_F(Finder, StopHalfWaySendsTheFinishAndNothingAfterIt) {
  view.text = "Item";
  YFinder finder(1033);
  ASSERT_TRUE(finder.Start(&view));
  Pump(1);
  ASSERT_TRUE(finder.IsRunning());
  finder.Stop();
  // Needed for the finish to arrive at all, since Stop only posts it.
  Pump(10);
  EXPECT_EQ("finish", seen.back());
  EXPECT_EQ(YFinder::kSlice, Hits());
  EXPECT_EQ(1, std::count(seen.begin(), seen.end(), "finish"));
}

// "Item 00?" fits ten names, from 000 to 009, but only the five odd ones lie in the scope's group.
// The second search uses the same engine and shows that nothing of the group limit or the kind
// remains from the first.
TEST_F(Finder, TheScopesGroupWithSubgroupsAndTheModelKind) {
  auto node = std::make_shared<YExplorerNode>();
  node->kind = kExplGroup;
  node->server = server;
  node->database = "Demo";
  node->object = sub;
  IExplorerItem* group = YExplorerItem::Create(node);
  view.scope = group;
  view.scopeOption = 1;
  view.text = "Item 00?";
  view.mode = 1;
  YFinder finder(1033);
  ASSERT_TRUE(finder.Start(&view));
  Pump(10);
  EXPECT_EQ((std::vector<std::string>{"start", "10009 Item 001", "10009 Item 003", "10009 Item 005", "10009 Item 007",
                                      "10009 Item 009", "finish"}),
            seen);
  // The engine gave back its own reference during Start, so the test's reference is the last one
  // needed. The view gets another scope before the next search.
  group->Release();
  seen.clear();
  view.scope = scopeItem;
  // With the option off there is no group limit, so the model in the root group is found.
  view.scopeOption = 0;
  view.kind = kExplModel;
  view.text = "ITEM";
  view.mode = 0;
  ASSERT_TRUE(finder.Start(&view));
  Pump(3);
  EXPECT_EQ((std::vector<std::string>{"start", "10005 Item model", "finish"}), seen);
}

TEST_F(Finder, AViewClosedDuringTheSearchGetsNoFurtherMessage) {
  view.text = "Item";
  YFinder finder(1033);
  ASSERT_TRUE(finder.Start(&view));
  Pump(1);
  // One slice of hits has arrived by now. The next matching candidate makes the engine notice that
  // the window is gone, and it then abandons the search without a finish.
  long before = Hits();
  ::DestroyWindow(view.window);
  Pump(10);
  EXPECT_EQ(before, Hits());
  EXPECT_EQ(0, std::count(seen.begin(), seen.end(), "finish"));
  EXPECT_FALSE(finder.IsRunning());
}

// The two refusals come from different places: without a scope the reading of the view fails,
// while kind 4711 is read but is neither models nor object definitions.
TEST_F(Finder, AViewWithoutScopeOrKindStartsNothing) {
  YFinder finder(1033);
  view.scope = nullptr;
  EXPECT_FALSE(finder.Start(&view));
  view.scope = scopeItem;
  view.kind = 4711;
  EXPECT_FALSE(finder.Start(&view));
  // Messages are delivered before looking, since a start that was wrongly posted would otherwise
  // still wait in the queue.
  Pump(2);
  EXPECT_TRUE(seen.empty());
}

}  // namespace

// The engines' window class lives as long as an engine does, so a library
// loaded again later registers its own window procedure.
TEST(FinderClass, IsRegisteredWhileAnEngineLives) {
  WNDCLASSA wc{};
  {
    // Two engines share one registration: the first to go leaves the class in place, and the
    // second takes it away at the end of the block.
    YFinder a(1033), b(1033);
    EXPECT_TRUE(::GetClassInfoA(nullptr, "KestFinderWindow", &wc));
  }
  EXPECT_FALSE(::GetClassInfoA(nullptr, "KestFinderWindow", &wc));
  // Begins again from a count of zero, so the class has to be registered anew.
  YFinder again(1033);
  EXPECT_TRUE(::GetClassInfoA(nullptr, "KestFinderWindow", &wc));
}
