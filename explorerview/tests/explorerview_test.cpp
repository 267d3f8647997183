// The explorer view over a seeded database with the real tree and page
// controls: page sets switched by the tree's selection, the items the pages
// are handed, focus moved between the panes, the caption, the frame's
// placement, and rename and delete reaching the controller.
#include "ctlfixture.h"

#include <afxdocview.h>
#include <afxframe.h>
#include <afxres.h>
#include "hoststandins.h"
#include <hostviews/HostViewNotify.h>

#include "YExplorerView.h"

namespace ctltest {
namespace {

class ExplorerApp : public CWinApp {
 public:
  // The shell points the framework's profile at its registry key.
  ExplorerApp() : CWinApp("Explorer view test") { SetRegistryKey("Brennic"); }
};
// The framework needs one application object; AfxGetApp returns this one, and the view reads and
// writes its settings through it.
ExplorerApp g_app;

using hosttest::ContextDoc;
using hosttest::Controller;

// An item the tree hands over and releases when its event is done.
class PassingItem : public IUnknown {
 public:
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = IsEqualGUID(iid, IID_IUnknown) ? this : nullptr;
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  // Does not delete at zero: the tests keep the item on the stack and read its count afterwards.
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  // Starts with the test's own reference, so a count of 1 means nobody else holds the item.
  ULONG refs = 1;
};

class ExplorerViewTest : public ControlFixture {
 public:
  void SetUp() override {
    ControlFixture::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be checked for
    // here before the window is built.
    if (HasFatalFailure()) return;
    g_app.m_pMainWnd = frame;
    baseDoc = std::make_unique<ContextDoc>(&log, doc.get());
    controller = std::make_unique<Controller>(&log);
    Open();
  }
  // Builds a real frame whose creation makes the view through the context's runtime class. It can
  // run again within one test, after the earlier frame was destroyed.
  void Open() {
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(YExplorerView);
    viewFrame = new CFrameWnd;
    ASSERT_TRUE(viewFrame->Create(NULL, "explorer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 710, 460), NULL,
                                  NULL, 0, &context));
    frameWnd = viewFrame->m_hWnd;
    view = dynamic_cast<YExplorerView*>(CWnd::FromHandlePermanent(::GetDlgItem(viewFrame->m_hWnd, AFX_IDW_PANE_FIRST)));
    ASSERT_NE(view, nullptr);
    view->m_pBaseDoc = baseDoc.get();
    // The view's members are plain pointers, so each gets a reference of its own.
    baseDoc->AddRef();
    view->m_pViewInteraction = controller.get();
    controller->AddRef();
    // The context names no document, so OnInitialUpdate finds no template to take the prefix from
    // and keeps this one.
    view->m_strTitlePrefix = "Explorer";
    // Called by hand, since Create alone does not send the initial update; the panes do not exist
    // before it.
    view->OnInitialUpdate();
    ASSERT_NE(view->m_pPaneFrame, nullptr);
  }
  void TearDown() override {
    // The frame deletes itself with its window: only its handle is asked after a test closed it.
    if (::IsWindow(frameWnd)) ::DestroyWindow(frameWnd);
    g_app.m_pMainWnd = nullptr;
    ControlFixture::TearDown();
  }
  YExplorerTabWnd* Pages() { return view->m_pPaneFrame->GetTabFrame(); }
  int Tabs() { return Pages()->m_tabWnd.GetTabCount(); }
  std::string Caption() {
    CString s;
    viewFrame->GetWindowText(s);
    return static_cast<const char*>(s);
  }
  void GoTo(const std::string& path) { view->m_pPaneFrame->GetTreeControl()->SetPath(path.c_str()); }
  IExplorerView* Explorer() { return static_cast<IExplorerView*>(view->GetInterface(&IID_IExplorerView)); }

  std::vector<std::string> log;
  std::unique_ptr<ContextDoc> baseDoc;
  std::unique_ptr<Controller> controller;
  CFrameWnd* viewFrame = nullptr;
  HWND frameWnd = nullptr;
  YExplorerView* view = nullptr;
};

// Setting a path must drive the whole chain: tree selection, page set, then caption. The caption
// shows just the last part of the path, while GetPath still returns it whole.
TEST_F(ExplorerViewTest, TheTreesSelectionSwitchesThePageSetAndTheCaption) {
  GoTo(dbPath);
  EXPECT_EQ(kExplDatabase, static_cast<long>(Pages()->GetShownKind()));
  EXPECT_EQ(2, Tabs());
  EXPECT_EQ("Explorer - Demo", Caption());
  GoTo(dbPath + "\\Sales");
  EXPECT_EQ(kExplGroup, static_cast<long>(Pages()->GetShownKind()));
  EXPECT_EQ(1, Tabs());
  EXPECT_EQ("Explorer - Sales", Caption());
  CString path;
  EXPECT_EQ(0, Explorer()->GetPath(path));
  EXPECT_EQ(dbPath + "\\Sales", std::string(path));
  IExplorerItem* item = nullptr;
  ASSERT_EQ(0, Explorer()->GetCurrentItem(&item));
  EXPECT_EQ(kExplGroup, item->GetKind());
  item->Release();
}

TEST_F(ExplorerViewTest, AKindWithoutPagesLeavesNoTabsAndTheFormerKindBuildsThemAgain) {
  PassingItem item;
  struct Step {
    unsigned long kind;
    int tabs;
  };
  // Two kinds without pages, 99999 and 0, each follow a kind that has some, so leftover tabs would
  // show in the count. The second kExplGroup step checks that its page is built anew.
  for (const Step& s : {Step{kExplGroup, 1}, Step{99999, 0}, Step{kExplGroup, 1}, Step{0, 0}, Step{kExplDatabase, 2}}) {
    Pages()->SelectPageSet(s.kind, &item);
    EXPECT_EQ(s.tabs, Tabs()) << s.kind;
  }
  // Once the pages let go, only the test's own reference may remain.
  Pages()->ReleasePageItems();
  EXPECT_EQ(1u, item.refs);
}

// The second tab is not shown when the selection arrives, so its container must hold a reference
// beyond the event and deliver the item when the tab is activated.
TEST_F(ExplorerViewTest, APageShownLaterStillGetsALiveItem) {
  GoTo(dbPath);
  ASSERT_EQ(2, Tabs());
  PassingItem item;
  item.AddRef();  // the tree's hold during its event
  Pages()->SelectPageSet(kExplDatabase, &item);
  item.Release();  // the event is over
  YControlContainerWnd* second = Pages()->GetContainer(1);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->IsItemDelivered());
  // One reference is the test's; at least one more must come from a container.
  EXPECT_GE(item.refs, 2u);  // the second tab's container still holds it
  view->m_pPaneFrame->ActivatePage(1);
  EXPECT_TRUE(second->IsItemDelivered());
  EXPECT_EQ(&item, second->GetPendingItem());
  // The next selection withdraws and lets the item go.
  Pages()->SelectPageSet(kExplGroup, nullptr);
  EXPECT_EQ(1u, item.refs);
}

TEST_F(ExplorerViewTest, TabMovesTheFocusFromTheTreeThroughThePagesAndBack) {
  GoTo(dbPath);
  view->m_pPaneFrame->GetTreeControl()->TakeFocus();
  ASSERT_TRUE(view->m_pPaneFrame->IsTreeFocused());
  auto tab = [&](bool back) {
    if (back) {
      // PreTranslateMessage reads Shift from the keyboard state, which a hand-made MSG does not
      // change. The command reaches the same MovePane(FALSE).
      view->SendMessage(WM_COMMAND, ID_PREV_PANE);
      return;
    }
    MSG msg = {};
    msg.hwnd = ::GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    EXPECT_TRUE(view->PreTranslateMessage(&msg));
  };
  // With two tabs the way forward is tree, page 0, page 1, tree; one step back from the tree lands
  // on page 1.
  tab(false);
  EXPECT_TRUE(view->m_pPaneFrame->IsPageFocused());
  EXPECT_EQ(0, view->m_pPaneFrame->GetActivePageIndex());
  tab(false);
  EXPECT_EQ(1, view->m_pPaneFrame->GetActivePageIndex());
  tab(false);
  EXPECT_TRUE(view->m_pPaneFrame->IsTreeFocused());
  tab(true);
  EXPECT_TRUE(view->m_pPaneFrame->IsPageFocused());
  EXPECT_EQ(1, view->m_pPaneFrame->GetActivePageIndex());
}

TEST_F(ExplorerViewTest, RenameAndDeleteOfTheFocusedControlReachTheController) {
  GoTo(dbPath + "\\Sales");
  view->m_pPaneFrame->GetTreeControl()->TakeFocus();
  view->OnExplorerEvent(kExplEvRename, 7, 1);
  view->OnExplorerEvent(kExplEvDelete, 0, 1);
  view->OnExplorerEvent(kExplEvDragOver, 3, 0);
  view->OnExplorerEvent(2, 0, 1);  // not the view's
  // The event with code 2 falls into the default branch and leaves no entry. Delete carries the
  // one object selected in the focused tree, while rename and drag-over pass on their values 7 and
  // 3.
  EXPECT_EQ((std::vector<std::string>{"10007 7", "10008 items 1", "10005 3"}), controller->heard);
}

TEST_F(ExplorerViewTest, TheFramesPlacementIsKeptInExplorerWindowPos) {
  viewFrame->MoveWindow(30, 40, 600, 400);
  // Destroying the frame destroys the view, whose OnDestroy stores the placement.
  viewFrame->DestroyWindow();
  CString text = g_app.GetProfileString("Explorer", "WindowPos", "");
  EXPECT_FALSE(text.IsEmpty());
  EXPECT_EQ(std::string("0,1,"), std::string(text).substr(0, 4));
  Open();
  CRect r;
  viewFrame->GetWindowRect(&r);
  // Position 30,40 with size 600 by 400 gives the right edge 630 and the bottom edge 440.
  EXPECT_EQ(CRect(30, 40, 630, 440), r) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  // Text that is not ten fields is ignored.
  g_app.WriteProfileString("Explorer", "WindowPos", "1,2,3");
  viewFrame->DestroyWindow();
  // Written again because destroying the frame has just stored a valid placement over the text.
  g_app.WriteProfileString("Explorer", "WindowPos", "1,2,3");
  Open();
  viewFrame->GetWindowRect(&r);
  // The rejected text leaves the frame at the rectangle Open created it with.
  EXPECT_EQ(CRect(10, 10, 710, 460), r);
}

}  // namespace
}  // namespace ctltest
