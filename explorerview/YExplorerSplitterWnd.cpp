/*
 * Joins the tree pane and the page frame in one split window and decides which side a command or
 * query goes to. Events of the tree control pass through its container to the explorer view, while
 * menu messages and unhandled commands go to the main window with the tree's routing switched on.
 * In the other direction, the pane frame finds the side that holds the focus and calls its
 * control. The selection queries ask a focused page first and may fall back to the tree. The main
 * window and the explorer view must exist before the tree pane is created.
 */
#include <afxwin.h>

#include <afxwnd.h>
#include <controls/ControlIds.h>
#include <controls/IExplorerItem.h>
#include <hostviews/HostViewNotify.h>
#include <select/ISelectObject.h>

#include "YExplorerPanes.h"
#include "YExplorerView.h"

IMPLEMENT_DYNCREATE(YTreeContainerWnd, CWnd)
IMPLEMENT_DYNCREATE(YExplorerSplitterWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(YTreeContainerWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_INITMENUPOPUP()
  ON_WM_MENUSELECT()
  ON_WM_ENTERIDLE()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(YTreeContainerWnd, CWnd)
  ON_EVENT(YTreeContainerWnd, 1, eventTreeContextMenu, OnTreeContextMenuEvent, VTS_I4 VTS_I4 VTS_BSTR)
  ON_EVENT(YTreeContainerWnd, 1, eventTreeExplorer, OnTreeExplorerEvent, VTS_I4 VTS_I4)
  ON_EVENT(YTreeContainerWnd, 1, eventTreeSelChange, OnTreeSelChangeEvent, VTS_I4 VTS_UNKNOWN)
  ON_EVENT(YTreeContainerWnd, 1, eventTreeOpen, OnTreeOpenEvent, VTS_UNKNOWN VTS_PBOOL)
END_EVENTSINK_MAP()

BEGIN_MESSAGE_MAP(YExplorerSplitterWnd, CFrameWnd)
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

namespace {
// Together the two limits span every 32-bit long, so the tree is queried without a type filter.
// The subtraction is needed because 2147483648 does not fit a 32-bit long as a positive literal.
constexpr long kAllTypesLo = -2147483647L - 1;
constexpr long kAllTypesHi = 2147483647L;

// The control's selection object as IViewSelection; the object's own reference released.
BOOL AsViewSelection(IUnknown* object, IViewSelection** out) {
  *out = nullptr;
  if (object == nullptr) return FALSE;
  if (FAILED(object->QueryInterface(IID_IViewSelection, reinterpret_cast<void**>(out)))) *out = nullptr;
  // The reference passed in is used up whether or not the interface was found. On success *out
  // holds a separate one, which the caller must release.
  object->Release();
  return *out != nullptr;
}
}  // namespace

// --- tree pane ------------------------------------------------------------------------------------

YTreeContainerWnd::YTreeContainerWnd() : m_pView(nullptr), m_pMainWnd(nullptr) {}

int YTreeContainerWnd::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  m_pMainWnd = AfxGetMainWnd();
  if (m_pMainWnd == nullptr) return -1;
  m_pView = FindExplorerView(this);
  if (m_pView == nullptr) return -1;
  // The id 1 must match the event sink map, or the tree's events would not arrive.
  if (!m_tree.Create(NULL, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, create->cx, create->cy), this, 1)) return -1;
  // Returning -1 makes the window creation fail, so a tree that refuses the document or controller
  // leaves no half-working pane behind.
  return m_tree.Init(m_pView->GetComDocument(), m_pView->GetController()) ? 0 : -1;
}

void YTreeContainerWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (m_tree.m_hWnd != nullptr) m_tree.MoveWindow(0, 0, cx, cy, FALSE);
}

// The tree's own popup belongs to this container: its commands go on to the
// main window (and so to the view) with the tree's routing bracket around them.
BOOL YTreeContainerWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
  if (m_pMainWnd == nullptr || m_tree.m_hWnd == nullptr) return FALSE;
  // The former state is put back later instead of FALSE, so a bracket opened inside another one
  // does not end it.
  BOOL old = m_tree.SetRouting(TRUE);
  BOOL handled = m_pMainWnd->OnCmdMsg(id, code, extra, info);
  m_tree.SetRouting(old);
  return handled;
}

void YTreeContainerWnd::ToMainWindow() {
  if (m_pMainWnd == nullptr || m_tree.m_hWnd == nullptr) return;
  // The handlers receive unpacked arguments, so the original wParam and lParam are taken from the
  // message being handled. This makes the method usable only from within a message handler.
  const MSG* msg = GetCurrentMessage();
  BOOL old = m_tree.SetRouting(TRUE);
  m_pMainWnd->SendMessage(msg->message, msg->wParam, msg->lParam);
  m_tree.SetRouting(old);
}

void YTreeContainerWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { ToMainWindow(); }
void YTreeContainerWnd::OnMenuSelect(UINT, UINT, HMENU) { ToMainWindow(); }
void YTreeContainerWnd::OnEnterIdle(UINT why, CWnd* who) {
  CWnd::OnEnterIdle(why, who);
  ToMainWindow();
}

void YTreeContainerWnd::OnTreeContextMenuEvent(long x, long y, LPCTSTR menuName) {
  if (m_pView != nullptr) m_pView->OnContextMenu(x, y, menuName, this);
}

void YTreeContainerWnd::OnTreeExplorerEvent(long code, long value) {
  if (m_pView == nullptr) return;
  if (code == kExplEvFocus) m_pView->FocusOnTree(1);
  else m_pView->OnExplorerEvent(code, value, 1);
}

void YTreeContainerWnd::OnTreeSelChangeEvent(long kind, LPUNKNOWN item) {
  if (m_pView != nullptr) m_pView->OnTreeSelChange(static_cast<UINT>(kind), item);
}

void YTreeContainerWnd::OnTreeOpenEvent(LPUNKNOWN, BOOL* result) {
  if (m_pView == nullptr) return;
  YExplorerOpen open;
  // The view is notified even when the control passes no result pointer; only the answer is
  // dropped then.
  m_pView->NotifyIA(&open);
  if (result != nullptr) *result = static_cast<BOOL>(open.m_lResult);
}

// --- pane frame -----------------------------------------------------------------------------------

YExplorerSplitterWnd::YExplorerSplitterWnd() : m_pTreePane(nullptr), m_pTabFrame(nullptr) {}

BOOL YExplorerSplitterWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  if (!m_splitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  // The page frame is made before the tree pane, so m_pTabFrame is already set when the tree
  // control is created and can raise events.
  if (!m_splitter.CreateView(0, 1, RUNTIME_CLASS(YExplorerTabWnd), CSize(300, 400), context)) return FALSE;
  m_pTabFrame = dynamic_cast<YExplorerTabWnd*>(m_splitter.GetPane(0, 1));
  if (m_pTabFrame == nullptr) return FALSE;
  int width = static_cast<int>(AfxGetApp() != nullptr ? AfxGetApp()->GetProfileInt("Explorer", "Tree Width", 200) : 200);
  if (!m_splitter.CreateView(0, 0, RUNTIME_CLASS(YTreeContainerWnd), CSize(width, 400), context)) return FALSE;
  m_pTreePane = dynamic_cast<YTreeContainerWnd*>(m_splitter.GetPane(0, 0));
  return m_pTreePane != nullptr;
}

void YExplorerSplitterWnd::OnDestroy() {
  int cx = 0, cxMin = 0;
  // Windows sends WM_DESTROY to a parent before its children, so the splitter can still be
  // measured. The width saved here is what OnCreateClient reads next time.
  if (m_splitter.m_hWnd != nullptr) {
    m_splitter.GetColumnInfo(0, cx, cxMin);
    if (AfxGetApp() != nullptr) AfxGetApp()->WriteProfileInt("Explorer", "Tree Width", cx);
  }
  CFrameWnd::OnDestroy();
}

BOOL YExplorerSplitterWnd::FocusInside(CRuntimeClass* paneClass) {
  CWnd* focus = CWnd::GetFocus();
  if (focus == nullptr) return FALSE;
  // The focus may be in a window inside the control, so its ancestors are searched too. The search
  // stops at this frame, which itself does not count.
  for (CWnd* w = focus; w != nullptr && w != this; w = w->GetParent())
    if (w->IsKindOf(paneClass)) return TRUE;
  return FALSE;
}

BOOL YExplorerSplitterWnd::IsTreeFocused() { return FocusInside(RUNTIME_CLASS(YTreeContainerWnd)); }

BOOL YExplorerSplitterWnd::IsPageFocused() {
  return m_pTabFrame != nullptr && FocusInside(RUNTIME_CLASS(YExplorerTabWnd)) &&
         m_pTabFrame->m_tabWnd.GetActiveTabIndex() >= 0;
}

YControlContainerWnd* YExplorerSplitterWnd::GetPageContainer(int n) {
  return m_pTabFrame != nullptr ? m_pTabFrame->GetContainer(n) : nullptr;
}
YExplorerControl* YExplorerSplitterWnd::GetPageControl(int n) {
  YControlContainerWnd* page = GetPageContainer(n);
  return page != nullptr ? &page->m_control : nullptr;
}
int YExplorerSplitterWnd::GetPageCount() { return m_pTabFrame != nullptr ? m_pTabFrame->m_tabWnd.GetTabCount() : 0; }
int YExplorerSplitterWnd::GetActivePageIndex() {
  return m_pTabFrame != nullptr ? m_pTabFrame->m_tabWnd.GetActiveTabIndex() : -1;
}
YExplorerControl* YExplorerSplitterWnd::GetActivePageControl() { return GetPageControl(GetActivePageIndex()); }

void YExplorerSplitterWnd::ActivatePage(int n) {
  if (m_pTabFrame == nullptr) return;
  if (n != -1 && n != GetActivePageIndex()) {
    // A tab change can run DeliverItem, which takes the focus by default. Switching that off once
    // leaves the focus to the TakeFocus call below.
    if (YControlContainerWnd* page = GetPageContainer(n)) page->SetFocusOnDeliver(0);
    m_pTabFrame->m_tabWnd.ActivateTab(n);
  }
  // Also reached when n is -1 or already active; the call then only moves the focus to the active
  // page.
  if (YExplorerControl* active = GetActivePageControl()) active->TakeFocus();
}

// Steps round a ring of the tree and the pages. With three pages, next goes from the tree to page
// 0 and from page 2 back to the tree, while previous goes from the tree to page 2. A page whose
// control answers 1 for the command handles the step itself, and the ring does not advance.
// Without an active tab the step ends at the tree.
void YExplorerSplitterWnd::MovePane(BOOL next) {
  YExplorerTree* tree = GetTreeControl();
  int count = GetPageCount();
  if (count == 0) {
    if (tree != nullptr && !IsTreeFocused()) tree->TakeFocus();
    return;
  }
  if (IsTreeFocused()) {
    ActivatePage(next ? 0 : count - 1);
    return;
  }
  int a = GetActivePageIndex();
  if (a != -1) {
    long command = next ? kCmdNext : kCmdPrevious;
    YExplorerControl* page = GetPageControl(a);
    if (page != nullptr && page->CommandState(command) == 1) {
      page->Command(command);
      return;
    }
    if (!((next && a == count - 1) || (!next && a == 0))) {
      ActivatePage(next ? a + 1 : a - 1);
      return;
    }
  }
  if (tree != nullptr) tree->TakeFocus();
}

void YExplorerSplitterWnd::DoControlCommand(long command) {
  if (IsTreeFocused()) {
    GetTreeControl()->Command(command);
  } else if (IsPageFocused()) {
    if (YExplorerControl* page = GetActivePageControl()) page->Command(command);
  }
}

long YExplorerSplitterWnd::GetControlCommandState(long command) {
  if (IsTreeFocused()) return GetTreeControl()->CommandState(command);
  if (IsPageFocused())
    if (YExplorerControl* page = GetActivePageControl()) return page->CommandState(command);
  // Zero is also the answer when neither pane has the focus.
  return 0;
}

BOOL YExplorerSplitterWnd::GetFocusedSelection(IViewSelection** out) {
  *out = nullptr;
  IUnknown* object = nullptr;
  BOOL answered = FALSE;
  if (IsTreeFocused()) {
    answered = GetTreeControl()->GetSelection(&object);
  } else if (IsPageFocused()) {
    if (YExplorerControl* page = GetActivePageControl()) answered = page->GetSelection(1, &object);
  }
  if (!answered) {
    // A control may fill object and still answer FALSE. That reference is released here because
    // AsViewSelection does not get to see it.
    if (object != nullptr) object->Release();
    return FALSE;
  }
  return AsViewSelection(object, out);
}

// Returns 0 and sets kind if exactly one type is selected, otherwise 1 with kind 0. A focused page
// with one type decides the answer, one with several types ends the query with 1, and one with
// none leaves it to the tree.
long YExplorerSplitterWnd::QuerySelectionType(long* kind) {
  ostk::set<long> types;
  *kind = 0;
  IViewSelection* selection = nullptr;
  IUnknown* object = nullptr;
  if (IsPageFocused()) {
    YExplorerControl* page = GetActivePageControl();
    if (page != nullptr && page->GetSelection(1, &object) && AsViewSelection(object, &selection)) {
      selection->QuerySelectedTypes(types);
      selection->Release();
      if (types.size() == 1) {
        *kind = *types.begin();
        return 0;
      }
      if (types.size() > 1) return 1;
    }
  }
  // AsViewSelection may have released the page's object already, so the old pointer must not stay
  // in the variable for the tree's call.
  object = nullptr;
  YExplorerTree* tree = GetTreeControl();
  if (tree != nullptr && tree->GetSelection(&object) && AsViewSelection(object, &selection)) {
    selection->QuerySelectedTypes(types);
    selection->Release();
  }
  if (types.size() != 1) return 1;
  *kind = *types.begin();
  return 0;
}

long YExplorerSplitterWnd::QuerySelection(long* kind, ostk::list<ISelectObject*>* items) {
  items->clear();
  // A 1 means not answered yet, and sends the query on to the tree. If the page has types 3 and 5
  // selected, result becomes 0 while items stays empty: the tree is not asked, and the last check
  // returns 1 with kind 0.
  long result = 1;
  IViewSelection* selection = nullptr;
  IUnknown* object = nullptr;
  if (IsPageFocused()) {
    YExplorerControl* page = GetActivePageControl();
    if (page != nullptr && page->GetSelection(1, &object) && AsViewSelection(object, &selection)) {
      ostk::set<long> types;
      selection->QuerySelectedTypes(types);
      if (types.size() == 1) result = selection->QuerySelectedObjects(*types.begin(), *types.begin(), *items);
      else if (types.size() > 1) result = 0;
      selection->Release();
    }
  }
  if (result != 0) {
    object = nullptr;
    YExplorerTree* tree = GetTreeControl();
    if (tree != nullptr && tree->GetSelection(&object) && AsViewSelection(object, &selection)) {
      // The list may mix types here; kind is then taken from the first item alone.
      result = selection->QuerySelectedObjects(kAllTypesLo, kAllTypesHi, *items);
      selection->Release();
    }
  }
  if (result == 0 && !items->empty() && items->front() != nullptr) {
    *kind = items->front()->GetClassID();
    return 0;
  }
  *kind = 0;
  return 1;
}

// With the focus in the tree, only the tree is refreshed. With the focus in a page, the tree gets
// the related item and the page the item itself. A return of 1 means that neither had the focus.
long YExplorerSplitterWnd::NotifyItem(IExplorerItem* item) {
  if (IsTreeFocused()) {
    GetTreeControl()->Refresh(-1, item);
    return 0;
  }
  if (IsPageFocused()) {
    IExplorerItem* related = nullptr;
    if (item != nullptr && item->GetRelatedItem(&related) == 0) {
      GetTreeControl()->Refresh(-1, related);
      // The reference from GetRelatedItem is given back only after the tree's refresh has used the
      // item.
      if (related != nullptr) related->Release();
    }
    if (YExplorerControl* page = GetActivePageControl()) page->Refresh(-1, item);
    return 0;
  }
  return 1;
}
