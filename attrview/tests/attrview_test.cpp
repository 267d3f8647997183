// The attribute view with the real attribute control over a seeded database:
// items added, updated, shown and removed by the update hints inside one
// redraw bracket, tabs per item kind and type, the tab bar painted again
// after its last tab went, the selection queries, moving between tabs and
// the frame's placement in "Attributes".
#include "attrstandins.h"

#include <afxdocview.h>
#include <afxframe.h>
#include <YRegistry.h>
#include <hostviews/IAttrView.h>

#include <algorithm>
#include <utility>

#include "YAttrSave.h"
#include "YAttrView.h"
#include "hoststandins.h"

namespace ctltest {
namespace {

class AttrApp : public CWinApp {
 public:
  AttrApp() : CWinApp("Attribute view test") { SetRegistryKey("Brennic"); }
};
AttrApp g_app;

// An item of an object type the method allocates nothing to: a tab of its own.
class OtherItem final : public IItem {
 public:
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IItem)) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD_(long, GetItemKind)() override { return kExplObjDef; }
  STDMETHOD_(long, GetTypeNum)() override { return kObjType + 1; }
  STDMETHOD_(long, GetAttrDef)(long, IUnknown**) override { return 1; }
  STDMETHOD_(long, GetDbObject)(B_DbObject&) override { return 1; }
  STDMETHOD_(long, GetName)(CString& out) override {
    out = "Other";
    return 0;
  }
  ULONG refs = 1;
};

using ItemPairs = ostk::list<std::pair<IItem*, long>>;

class AttrViewTest : public ControlFixture {
 public:
  void SetUp() override {
    ControlFixture::SetUp();
    if (HasFatalFailure()) return;
    context = std::make_unique<StandInDoc>(db.get(), english, method.Unknown());
    baseDoc = std::make_unique<hosttest::ContextDoc>(&log, context.get());
    controller = std::make_unique<hosttest::Controller>(&log);
    first = std::make_unique<Item>(customer, english);
    second = std::make_unique<Item>(invoice, english);
    Open();
  }
  void Open() {
    CCreateContext cc;
    cc.m_pNewViewClass = RUNTIME_CLASS(YAttrView);
    viewFrame = new CFrameWnd;
    ASSERT_TRUE(viewFrame->Create(NULL, "attributes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 610, 310), NULL,
                                  NULL, 0, &cc));
    frameWnd = viewFrame->m_hWnd;
    view = dynamic_cast<YAttrView*>(CWnd::FromHandlePermanent(::GetDlgItem(viewFrame->m_hWnd, AFX_IDW_PANE_FIRST)));
    ASSERT_NE(view, nullptr);
    view->m_pBaseDoc = baseDoc.get();
    baseDoc->AddRef();
    view->m_pViewInteraction = controller.get();
    controller->AddRef();
    g_app.m_pMainWnd = viewFrame;
    view->SendMessage(WM_INITIALUPDATE);
  }
  void TearDown() override {
    // The frame deletes itself with its window: only its handle is asked after a test closed it.
    if (::IsWindow(frameWnd)) ::DestroyWindow(frameWnd);
    g_app.m_pMainWnd = nullptr;
    ControlFixture::TearDown();
  }
  void Hint(long hint, ItemPairs pairs) {
    IBaseView* base = static_cast<IBaseView*>(view->GetInterface(&IID_IBaseView));
    base->Update(nullptr, hint, &pairs);
  }
  IAttrView* Attr() { return static_cast<IAttrView*>(view->GetInterface(&IID_IAttrView)); }
  int Tabs() { return view->GetBeam().GetCount(); }
  long Rows() {
    CZNCAttr* ctrl = view->GetActiveAttrCtrl();
    return ctrl != nullptr ? ctrl->GetItemCount() : -1;
  }
  // Whether an invalidation of the tab bar is taken, as it is not while its redraw is off.
  bool BeamPaintable() {
    HWND beam = view->GetBeam().m_hWnd;
    ::UpdateWindow(beam);
    ::InvalidateRect(beam, nullptr, TRUE);
    RECT r;
    return ::GetUpdateRect(beam, &r, FALSE) != FALSE;
  }

  Method method;
  std::unique_ptr<StandInDoc> context;
  std::vector<std::string> log;
  std::unique_ptr<hosttest::ContextDoc> baseDoc;
  std::unique_ptr<hosttest::Controller> controller;
  std::unique_ptr<Item> first, second;
  OtherItem other;
  CFrameWnd* viewFrame = nullptr;
  HWND frameWnd = nullptr;
  YAttrView* view = nullptr;
};

TEST_F(AttrViewTest, HintsAddUpdateShowAndRemoveItemsByKindAndType) {
  Hint(1001, {{first.get(), 0}, {second.get(), 0}, {&other, 2}, {&other, 7}});
  EXPECT_EQ(2, Tabs());
  // The last pair's item is shown: the tab of the other type.
  EXPECT_EQ(1, view->GetActiveIndex());
  EXPECT_EQ(1, Rows());
  view->SwitchTab(0);
  EXPECT_EQ(2, Rows());
  Hint(1003, {{first.get(), 0}});
  EXPECT_EQ(0, view->GetActiveIndex());
  Hint(1002, {{first.get(), 0}});
  EXPECT_EQ(2, Tabs());
  EXPECT_EQ(1, Rows());
  Hint(1002, {{second.get(), 0}});
  EXPECT_EQ(1, Tabs());
  Hint(1002, {{&other, 0}});
  EXPECT_EQ(0, Tabs());
  EXPECT_FALSE(view->m_bHasCtrls);
  EXPECT_EQ(nullptr, view->GetActiveAttrCtrl());
  long kind = 5;
  IBaseView* base = static_cast<IBaseView*>(view->GetInterface(&IID_IBaseView));
  EXPECT_EQ(1, base->QuerySelectionType(&kind));
  EXPECT_EQ(5, kind);
  // Hints of no meaning here and removing what has no tab change nothing.
  Hint(5, {{first.get(), 0}});
  EXPECT_EQ(1, Attr()->RemoveItem(first.get()));
  EXPECT_EQ(0, Tabs());
}

TEST_F(AttrViewTest, TheTabBarPaintsAgainAfterItsLastTabWent) {
  EXPECT_TRUE(BeamPaintable());
  Hint(1001, {{first.get(), 0}});
  EXPECT_TRUE(BeamPaintable());
  Hint(1002, {{first.get(), 0}});
  EXPECT_EQ(0, Tabs());
  EXPECT_TRUE(BeamPaintable());
  EXPECT_EQ(0, Attr()->AddItem(second.get(), FALSE));
  EXPECT_EQ(1, Tabs());
  EXPECT_TRUE(BeamPaintable());
  // A hint on an empty view leaves it paintable as well.
  Hint(1002, {{second.get(), 0}});
  Hint(1000, {});
  EXPECT_TRUE(BeamPaintable());
}

TEST_F(AttrViewTest, SelectionAndTabItemsComeFromTheActiveControl) {
  Hint(1001, {{first.get(), 0}, {second.get(), 0}});
  IBaseView* base = static_cast<IBaseView*>(view->GetInterface(&IID_IBaseView));
  long kind = 0;
  CZNCAttr* ctrl = view->GetActiveAttrCtrl();
  ASSERT_NE(ctrl, nullptr);
  if (ctrl->HasSelection()) {
    EXPECT_EQ(0, base->QuerySelectionType(&kind));
  }
  ostk::list<IItem*> items;
  EXPECT_EQ(0, Attr()->QuerySelectedTabItems(&items));
  EXPECT_EQ(2u, items.size());
  for (IItem* item : items) item->Release();
  IUnknown* row = nullptr;
  EXPECT_EQ(S_OK, Attr()->GetItem(1, &row));
  ASSERT_NE(row, nullptr);
  row->Release();
}

TEST_F(AttrViewTest, TheControlsEventsReachTheControllerAndSelectRows) {
  Hint(1001, {{first.get(), 0}, {second.get(), 0}});
  CZNCAttr* ctrl = view->GetActiveAttrCtrl();
  ASSERT_NE(ctrl, nullptr);
  IBaseView* base = static_cast<IBaseView*>(view->GetInterface(&IID_IBaseView));
  long kind = 0;
  // A click on the first row's header selects the row.
  ::SendMessage(ctrl->m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(80, 30));
  ::SendMessage(ctrl->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(80, 30));
  ASSERT_FALSE(controller->codes.empty());
  EXPECT_EQ(kNotifyAttrSelection, controller->codes.back());
  EXPECT_EQ(std::vector<long>{1}, ReadSelectedRows(*ctrl));
  EXPECT_EQ(0, base->QuerySelectionType(&kind));
  EXPECT_EQ(kExplObjDef, kind);
  ostk::set<long> types;
  IViewSelection* selection = static_cast<IViewSelection*>(view->GetInterface(&IID_IViewSelection));
  EXPECT_EQ(0, selection->QuerySelectedTypes(types));
  EXPECT_EQ(ostk::set<long>{kExplObjDef}, types);
  ostk::list<ISelectObject*> none;
  EXPECT_EQ(1, selection->QuerySelectedObjects(kExplModel, kExplModel, none));
  // Editing a cell in place: begin and end reach the controller in order.
  controller->codes.clear();
  ::SendMessage(ctrl->m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(200, 30));
  ::SendMessage(ctrl->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(200, 30));
  ::SendMessage(ctrl->m_hWnd, WM_KEYDOWN, VK_F2, 0);
  ASSERT_NE(std::find(controller->codes.begin(), controller->codes.end(), kNotifyAttrBeginEdit),
            controller->codes.end());
  YAttrCtrlCont* container = view->ActiveKey()->container;
  EXPECT_TRUE(container->m_bEditing);
  ::SendMessage(::GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(kNotifyAttrEndEdit, controller->codes.back());
  EXPECT_FALSE(container->m_bEditing);
}

// The frame gives its view the focus, the tab view its pane: the keys reach
// the active tab's control, also after a switch to another tab.
TEST_F(AttrViewTest, TheFocusGoesToTheActiveTabsControl) {
  Hint(1001, {{first.get(), 0}, {&other, 0}});
  for (int tab : {0, 1}) {
    view->SwitchTab(tab);
    ::SetFocus(viewFrame->m_hWnd);
    view->SetFocus();
    CZNCAttr* ctrl = view->GetActiveAttrCtrl();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->m_hWnd, ::GetFocus()) << tab;
  }
}

TEST_F(AttrViewTest, NextPaneWithTabsWrapsAroundBothWays) {
  Hint(1001, {{first.get(), 0}, {&other, 0}});
  view->SwitchTab(1);
  Attr()->NextPane(TRUE, FALSE);
  EXPECT_EQ(0, view->GetActiveIndex());
  Attr()->NextPane(TRUE, TRUE);
  EXPECT_EQ(1, view->GetActiveIndex());
}

TEST_F(AttrViewTest, WithoutAControlTheSlotsAnswerTheirFailureValues) {
  IAttrView* attr = Attr();
  EXPECT_EQ(0, attr->GetLong2());
  EXPECT_EQ(1, attr->SetLong2(3));
  EXPECT_EQ(1, attr->Save());
  EXPECT_EQ(1, attr->Split());
  EXPECT_EQ(0, attr->Reserved26(1));
  EXPECT_STREQ("", attr->GetText());
  BSTR rows = nullptr;
  EXPECT_EQ(0, attr->GetSelectedRows(&rows, TRUE, TRUE));
  EXPECT_EQ(nullptr, rows);
  EXPECT_EQ(0, attr->NextPane(TRUE, FALSE));
}

TEST_F(AttrViewTest, TheFramesPlacementIsKeptInAttributesWindowPos) {
  viewFrame->MoveWindow(40, 50, 500, 300);
  viewFrame->DestroyWindow();
  CString app;
  YRegistry::GetAppName(app);
  CString text = YRegistry::GetProfileString(app, "Attributes", "WindowPos", "");
  EXPECT_EQ(std::string("0,1,"), std::string(text).substr(0, 4));
  Open();
  CRect r;
  viewFrame->GetWindowRect(&r);
  EXPECT_EQ(CRect(40, 50, 540, 350), r) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

}  // namespace
}  // namespace ctltest
