// What a user waits for in the explorer and the find engine: opening a model
// of N objects in the tree, filling the object list with N definitions, and a
// search over N object definitions, at 1x, 2x and 4x.
#include <BenchEnv.h>
#include <afxctl.h>
#include <commctrl.h>
#include <controls/ControlIds.h>
#include <controls/IFindView.h>
#include <modeldoc/IDocContext.h>

#include <map>
#include <memory>
#include <string>

#include "YExplorerData.h"
#include "YExplorerItem.h"
#include "YFinder.h"

namespace {

kest::bench::Environment g_env;

// The document as the explorer sees it.
class Doc final : public IDocContext {
 public:
  Doc(B_Database* db, B_Language l) : m_db(db), m_language(l) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = IsEqualGUID(iid, IID_IDocContext) || IsEqualGUID(iid, IID_IUnknown) ? this : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD_(long, GetServerName)(CString& out) override { out = m_db->SrvName(); return 0; }
  STDMETHOD_(long, GetDatabaseName)(CString& out) override { out = m_db->DbName(); return 0; }
  STDMETHOD_(long, GetDatabase)(B_Database** out) override { *out = m_db; return 0; }
  STDMETHOD_(long, GetUser)(B_User&) override { return 1; }
  STDMETHOD_(long, Reserved7)() override { return 1; }
  STDMETHOD_(long, GetLanguage)(B_Language& out) override { out = m_language; return 0; }
  STDMETHOD_(long, Reserved9)() override { return 1; }
  STDMETHOD_(long, Reserved10)() override { return 1; }
  STDMETHOD_(IUnknown*, GetMethodUnknown)() override { return nullptr; }

 private:
  B_Database* m_db;
  B_Language m_language;
};

// One database per size: a model holding n objects, n named definitions.
struct Seeded {
  std::unique_ptr<B_Database> db;
  B_Language language;
  B_Model model;
};

Seeded& Seed(long n) {
  // Kept to the end of the process: the database's own statics may be gone
  // before a static map of handles would be destroyed.
  static auto& seeded = *new std::map<long, Seeded>;
  auto it = seeded.find(n);
  if (it != seeded.end()) return it->second;
  static bool init = (InitKestDb("KEST", "en", 1252), true);
  (void)init;
  std::string server = "bench" + std::to_string(n);
  B_Database::CreateSrv(server.c_str(), "Bench-Admin-Passphrase-9");
  Seeded s;
  s.db = std::make_unique<B_Database>();
  s.db->CreateDb(server.c_str(), "Demo");
  s.db->InitializeDatabase(0, 0);
  s.language = s.db->CreateLanguage(1033);
  B_Group root = B_KestRoot::GetKestRoot(*s.db, 0).RootGroup(0);
  s.db->BeginBracket();
  s.model = s.db->CreateModel(1, root);
  s.model.CreateAttrTextDef(1, s.language, "Big model");
  for (long i = 0; i < n; ++i) {
    B_ObjDef d = s.db->CreateObjDef(1, root);
    d.CreateAttrTextDef(1, s.language, "Object " + std::to_string(i));
    s.db->CreateObjOcc(s.model, d, 1, bPosition_t{static_cast<int32_t>(i % 100) * 50, static_cast<int32_t>(i / 100) * 50},
                       bPosition_t{40, 20});
  }
  s.db->EndBracket();
  return seeded.emplace(n, std::move(s)).first->second;
}

void BM_ExpandModel(benchmark::State& state) {
  Seeded& s = Seed(state.range(0));
  Doc doc(s.db.get(), s.language);
  YExplorerData data;
  data.Attach(&doc);
  YNodePtr model;
  for (auto& c : data.Children(data.DatabaseNode()))
    if (c->kind == kClsModel) model = c;
  for (auto _ : state) benchmark::DoNotOptimize(data.Children(model));
}
BENCHMARK(BM_ExpandModel)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_FillObjectList(benchmark::State& state) {
  Seeded& s = Seed(state.range(0));
  Doc doc(s.db.get(), s.language);
  YExplorerData data;
  data.Attach(&doc);
  YNodePtr db = data.DatabaseNode();
  for (auto _ : state) benchmark::DoNotOptimize(data.Rows(kExplObjDef, db));
}
BENCHMARK(BM_FillObjectList)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

// A control hosted in a hidden frame and handed the document, as a view does.
class Hosted {
 public:
  Hosted(REFCLSID clsid, DISPID init, IUnknown* doc) {
    static bool contained = (AfxEnableControlContainer(), true);
    (void)contained;
    m_frame = new CFrameWnd;  // deletes itself with its window
    m_frame->Create(NULL, "Bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400));
    if (!ctl.CreateControl(clsid, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 580, 380), m_frame, 1)) return;
    BOOL ok = FALSE;
    ctl.InvokeHelper(init, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_UNKNOWN, doc, static_cast<IUnknown*>(nullptr));
    m_ok = ok != FALSE;
  }
  ~Hosted() { m_frame->DestroyWindow(); }
  bool Ok() const { return m_ok; }
  HWND Inner() { return ::GetWindow(ctl.m_hWnd, GW_CHILD); }
  CWnd ctl;

 private:
  CFrameWnd* m_frame;
  bool m_ok = false;
};

// The object list page as the user sees it: the control, hosted, handed the
// database item and showing a row per definition.
void BM_PageShowsObjects(benchmark::State& state) {
  Seeded& s = Seed(state.range(0));
  Doc doc(s.db.get(), s.language);
  Hosted page(CLSID_ObjectList, dispidPageInit, &doc);
  if (!page.Ok()) return state.SkipWithError("the object list cannot be created");
  YExplorerData data;
  data.Attach(&doc);
  IUnknown* item = YExplorerItem::Create(data.DatabaseNode());
  BOOL ok = FALSE;
  for (auto _ : state)
    page.ctl.InvokeHelper(dispidPageSetItem, DISPATCH_METHOD, VT_BOOL, &ok, VTS_UNKNOWN VTS_BOOL VTS_I2, item, TRUE,
                          short{1});
  state.counters["rows"] = static_cast<double>(::SendMessage(page.Inner(), LVM_GETITEMCOUNT, 0, 0));
  item->Release();
}
BENCHMARK(BM_PageShowsObjects)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The tree control re-reading with the big model open: its n objects read and
// inserted again, the place found again.
void BM_TreeRereadsOpenModel(benchmark::State& state) {
  Seeded& s = Seed(state.range(0));
  Doc doc(s.db.get(), s.language);
  Hosted tree(CLSID_ExplorerTree, dispidTreeInit, &doc);
  if (!tree.Ok()) return state.SkipWithError("the tree cannot be created");
  YExplorerData data;
  data.Attach(&doc);
  tree.ctl.SetProperty(dispidTreePath, VT_BSTR, (data.DatabaseNode()->Path() + "\\Big model\\Object 0").c_str());
  for (auto _ : state)
    tree.ctl.InvokeHelper(dispidTreeRefresh, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_INT_PTR, 1L, LONG_PTR{0});
  state.counters["items"] = static_cast<double>(::SendMessage(tree.Inner(), TVM_GETCOUNT, 0, 0));
}
BENCHMARK(BM_TreeRereadsOpenModel)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The find view as the engine reads it, with a window that takes the hits.
class View final : public IFindView {
 public:
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = IsEqualGUID(iid, IID_IFindView) || IsEqualGUID(iid, IID_IUnknown) ? this : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD_(long, GetCriteria)(CString& t, long* o1, long* o2) override {
    t = "object 1*";
    *o1 = 1;
    *o2 = 2;
    return 0;
  }
  STDMETHOD_(long, GetSearchKind)(long* k) override { *k = kExplObjDef; return 0; }
  STDMETHOD_(long, GetScope)(IExplorerItem** item, long* option) override {
    scope->AddRef();
    *item = scope;
    *option = 0;
    return 0;
  }
  STDMETHOD_(long, SetScope)(const CString&, long) override { return 1; }
  STDMETHOD_(long, GetViewWindow)(HWND* w) override { *w = window; return 0; }
  IExplorerItem* scope = nullptr;
  HWND window = nullptr;
};

long g_hits = 0;
LRESULT CALLBACK ViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_FIND_ADDRESULT) ++g_hits;
  return msg >= WM_FIND_START && msg <= WM_FIND_ADDRESULT ? 0 : ::DefWindowProcA(h, msg, wp, lp);
}

void BM_Search(benchmark::State& state) {
  Seeded& s = Seed(state.range(0));
  WNDCLASSA wc{};
  wc.lpfnWndProc = ViewProc;
  wc.lpszClassName = "BenchFindView";
  ::RegisterClassA(&wc);
  View view;
  view.window = ::CreateWindowExA(0, "BenchFindView", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  auto node = std::make_shared<YExplorerNode>();
  node->kind = kExplDatabase;
  node->server = s.db->SrvName();
  node->database = "Demo";
  view.scope = YExplorerItem::Create(node);
  YFinder finder(1033);
  for (auto _ : state) {
    g_hits = 0;
    finder.Start(&view);
    while (finder.IsRunning()) finder.Step();  // the ticks without the waits between them
  }
  state.counters["hits"] = static_cast<double>(g_hits);
  view.scope->Release();
  ::DestroyWindow(view.window);
}
BENCHMARK(BM_Search)->Arg(12500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
