// The explorer view, the find view and the attribute view side by side on
// the display over a seeded database: the explorer open at the database, the find view holding two hits, the attribute
// view showing two object definitions. Each frame's picture is written
// into the test's directory (explorer.png, find.png, attributes.png; kept
// with KEST_KEEP_TESTDIR).
#include "attrstandins.h"

#include <afxdocview.h>
#include <afxframe.h>
#include <kest/nlshooks.h>
#include <kest/wmtest.h>

#include "YAttrSave.h"
#include "YAttrView.h"
#include "YExplorerView.h"
#include "YFindView.h"
#include "hoststandins.h"

namespace ctltest {
namespace {

class GuiApp : public CWinApp {
 public:
  GuiApp() : CWinApp("Host views on screen") { SetRegistryKey("Brennic"); }
};
GuiApp g_app;

void Pump() {
  MSG msg;
  for (int i = 0; i < 50; ++i) {
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::Sleep(10);
  }
}

class OnScreen : public ControlFixture {
 public:
  void SetUp() override {
    ControlFixture::SetUp();
    if (HasFatalFailure()) return;
    g_app.m_pMainWnd = frame;
    baseDoc = std::make_unique<hosttest::ContextDoc>(&log, doc.get());
  }
  void TearDown() override {
    // Frames delete themselves with their windows: only the handles are asked.
    for (HWND h : handles)
      if (::IsWindow(h)) ::DestroyWindow(h);
    g_app.m_pMainWnd = nullptr;
    ControlFixture::TearDown();
  }
  template <class View>
  View* OpenView(CRuntimeClass* cls, const char* title, CRect rect) {
    CCreateContext context;
    context.m_pNewViewClass = cls;
    auto* f = new CFrameWnd;
    frames.push_back(f);
    EXPECT_TRUE(f->Create(NULL, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, NULL, NULL, 0, &context));
    handles.push_back(f->m_hWnd);
    auto* view = dynamic_cast<View*>(CWnd::FromHandlePermanent(::GetDlgItem(f->m_hWnd, AFX_IDW_PANE_FIRST)));
    if (view == nullptr) return nullptr;
    view->m_pBaseDoc = baseDoc.get();
    baseDoc->AddRef();
    return view;
  }
  std::vector<std::string> log;
  std::unique_ptr<hosttest::ContextDoc> baseDoc;
  std::vector<CFrameWnd*> frames;
  std::vector<HWND> handles;
};

TEST_F(OnScreen, TheThreeViewsShowTheSeededDatabase) {
  kest::SetUserDefaultLCID(0x0409);
  auto* explorer = OpenView<YExplorerView>(RUNTIME_CLASS(YExplorerView), "explorer", CRect(0, 0, 620, 420));
  ASSERT_NE(explorer, nullptr);
  explorer->m_strTitlePrefix = "Explorer";
  explorer->OnInitialUpdate();
  ASSERT_NE(explorer->m_pPaneFrame, nullptr);
  explorer->m_pPaneFrame->GetTreeControl()->SetPath(dbPath.c_str());

  auto* find = OpenView<YFindView>(RUNTIME_CLASS(YFindView), "find", CRect(630, 0, 1240, 420));
  ASSERT_NE(find, nullptr);
  find->OnInitialUpdate();
  find->m_scopeBox.SetPath(dbPath.c_str());
  find->m_searchText.SetWindowText("i");
  find->SendMessage(WM_FIND_START);
  for (const B_DbObject* hit : {static_cast<const B_DbObject*>(&customer), static_cast<const B_DbObject*>(&invoice)})
    find->SendMessage(WM_FIND_ADDRESULT, kExplObjDef, reinterpret_cast<LPARAM>(hit));
  find->SendMessage(WM_FIND_FINISH);

  // The attribute view with the two object definitions, through the document's hint.
  customer.CreateAttrDef(kest::testing::kCount, english, kAttrLong);
  B_AttrLongDef count(customer.FindAttrDef(kest::testing::kCount, english));
  count.Value(1250);
  count.Store();
  Method method;
  StandInDoc context(db.get(), english, method.Unknown());
  hosttest::ContextDoc attrDoc(&log, &context);
  Item first(customer, english), second(invoice, english);
  auto* attr = OpenView<YAttrView>(RUNTIME_CLASS(YAttrView), "attributes", CRect(0, 430, 700, 680));
  ASSERT_NE(attr, nullptr);
  attr->m_pBaseDoc->Release();
  attr->m_pBaseDoc = &attrDoc;
  attrDoc.AddRef();
  attr->SendMessage(WM_INITIALUPDATE);
  ostk::list<std::pair<IItem*, long>> pairs{{&first, 0}, {&second, 0}};
  static_cast<IBaseView*>(attr->GetInterface(&IID_IBaseView))->Update(nullptr, 1001, &pairs);
  CZNCAttr* ctrl = attr->GetActiveAttrCtrl();
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(2, ctrl->GetItemCount());
  EXPECT_TRUE(ReadSelectedRows(*ctrl).empty());
  CFrameWnd* attrFrame = frames.back();

  for (CFrameWnd* f : frames) f->UpdateWindow();
  Pump();
  EXPECT_EQ(2, explorer->m_pPaneFrame->GetPageCount());
  EXPECT_EQ(2, ::SendMessage(::GetWindow(find->m_objectList.m_hWnd, GW_CHILD), LVM_GETITEMCOUNT, 0, 0));
  const std::string dir = kest::testing::TestDir();
  EXPECT_TRUE(kest::wm::WriteWindowPng(frames[0]->m_hWnd, dir + "/explorer.png"));
  EXPECT_TRUE(kest::wm::WriteWindowPng(frames[1]->m_hWnd, dir + "/find.png"));
  EXPECT_TRUE(kest::wm::WriteWindowPng(attrFrame->m_hWnd, dir + "/attributes.png"));
  // The view lets go of the items and the method with its window, before they go.
  attrFrame->DestroyWindow();
}

}  // namespace
}  // namespace ctltest
