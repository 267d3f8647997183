/*
 * Hosts an explorer tree beside a set of page controls and acts as the go-between for them, the
 * frame and the controller. Control events enter through OnExplorerEvent and OnTreeSelChange and
 * leave as NotifyIA notifications, page switches or caption changes, while menu commands travel
 * the other way to the pane frame. The panes come into being in OnInitialUpdate and m_pPaneFrame
 * stays null if that fails, so the handlers test it before use. Refresh and OnTreeSelChange share
 * m_bRefreshPending to avoid refreshing the pages twice. The nested interface parts at the end
 * expose the same operations to outside callers.
 */
#include "YExplorerView.h"

#include <hostviews/HostViewPlugin.h>
#include <afxres.h>
#include <afxwnd.h>
#include <controls/ControlIds.h>
#include <controls/IExplorerItem.h>
#include <hostviews/HostViewNotify.h>
#include <select/ISelectObject.h>

#include <cstdio>

// Lets the framework build the view from its runtime class, which is needed because the
// constructor is protected.
IMPLEMENT_DYNCREATE(YExplorerView, CView)

namespace {

// Menu command ids, as routed by the message map below. The controls take different codes: the
// handler for 34102, for instance, sends kCmdUpOneLevel to the tree.
constexpr UINT kCmdRenameItem = 34100;
constexpr UINT kCmdUpOneLevelItem = 34102;
constexpr UINT kCmdViewRefresh = 32867;
// Help context used by OnCommandHelp when the message brings none of its own.
constexpr long kHelpExplorer = 134302;
// Written as a subtraction because 2147483648 does not fit a 32-bit long, so its negation cannot
// be given as a plain long literal. With kAllTypesHi it spans the whole 32-bit range, which
// OnDelete uses to ask for objects of whatever type.
constexpr long kAllTypesLo = -2147483647L - 1;
constexpr long kAllTypesHi = 2147483647L;

}  // namespace

KEST_VIEW_PLUGIN(YExplorerView)

BEGIN_MESSAGE_MAP(YExplorerView, CView)
  ON_WM_CREATE()
  ON_WM_NCCREATE()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_DESTROY()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_WININICHANGE()
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateEditClear)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
  ON_COMMAND(kCmdRenameItem, OnExplorerviewRename)
  ON_UPDATE_COMMAND_UI(kCmdRenameItem, OnUpdateExplorerviewRename)
  ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
  ON_COMMAND(kCmdUpOneLevelItem, OnExplorerviewUponelevel)
  ON_UPDATE_COMMAND_UI(kCmdUpOneLevelItem, OnUpdateExplorerviewUponelevel)
  ON_UPDATE_COMMAND_UI(kCmdViewRefresh, OnUpdateViewRefresh)
  ON_COMMAND(ID_NEXT_PANE, OnNextPane)
  ON_UPDATE_COMMAND_UI(ID_NEXT_PANE, OnUpdatePane)
  ON_COMMAND(ID_PREV_PANE, OnPrevPane)
  ON_UPDATE_COMMAND_UI(ID_PREV_PANE, OnUpdatePane)
  ON_COMMAND_EX(ID_WINDOW_SPLIT, OnWindowSplit)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_SPLIT, OnUpdateWindowSplit)
END_MESSAGE_MAP()

BEGIN_INTERFACE_MAP(YExplorerView, CView)
  INTERFACE_PART(YExplorerView, IID_IBaseView, BaseView)
  INTERFACE_PART(YExplorerView, IID_IExplorerView, ExplorerView)
  INTERFACE_PART(YExplorerView, IID_IViewSelection, ViewSelection)
END_INTERFACE_MAP()

CString ShortenExplorerPath(const CString& prefix, const CString& path, BOOL fullPath) {
  CString out = path;
  // The full form drops leading parts and the short form keeps the last one. The limit counts
  // bytes, and the "..." is added after the loop, so a shortened result may exceed the limit by
  // three.
  if (fullPath) {
    // The prefix and the path share 54 bytes, but the path keeps at least 8. A prefix of 6 leaves
    // 48; a prefix of 50 would leave 4 and gets 8.
    int limit = std::max(8, 54 - prefix.GetLength());
    bool shortened = false;
    while (out.GetLength() > limit) {
      // A leading backslash is skipped in the search; otherwise Find would return 0, Mid(0) would
      // change nothing and the loop would not end. With limit 8, "\ab\cdefghij\kl" (15) becomes
      // "\cdefghij\kl" (12), then "\kl" (3).
      int start = !out.IsEmpty() && out[0] == '\\' ? 1 : 0;
      int cut = out.Find('\\', start);
      if (cut < 0) {
        // No part left to drop: keep the end, starting on a whole character.
        int from = out.GetLength() - limit;
        while (from < out.GetLength() && (static_cast<unsigned char>(out[from]) & 0xC0) == 0x80) ++from;
        out = out.Mid(from);
        break;
      }
      out = out.Mid(cut);
      shortened = true;
    }
    // The mark is added only when whole parts were dropped. A path without a further backslash
    // that is merely cut to its tail gets none.
    if (shortened) out = "..." + out;
  } else {
    int last = out.ReverseFind('\\');
    // A backslash in last position has nothing after it, so "\" and "\Servers\" stay as they are
    // instead of becoming empty.
    if (last >= 0 && last < out.GetLength() - 1) out = out.Mid(last + 1);
  }
  return out;
}

// The focus flag starts at 1, so the first focus the view receives goes to the tree until
// FocusOnTree says otherwise.
YExplorerView::YExplorerView()
    : m_pPaneFrame(nullptr),
      m_bRefreshPending(1),
      m_pParentFrame(nullptr),
      m_bFocusOnTree(1),
      m_bShowFullPath(0) {}

YExplorerView::~YExplorerView() = default;

BOOL YExplorerView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CView::PreCreateWindow(cs)) return FALSE;
  // Must follow the base call, which can itself turn WS_BORDER into this extended style.
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  return TRUE;
}

int YExplorerView::OnCreate(LPCREATESTRUCT create) { return CView::OnCreate(create) == -1 ? -1 : 0; }

BOOL YExplorerView::OnNcCreate(LPCREATESTRUCT create) {
  if (!CView::OnNcCreate(create)) return FALSE;
  // The parent's sunken edge goes too. SWP_FRAMECHANGED makes Windows recompute the non-client
  // area; without it the old border would stay until some later frame change.
  if (CWnd* parent = GetParent()) parent->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  return TRUE;
}

void YExplorerView::OnInitialUpdate() {
  if (m_pBaseView == nullptr) {
    // GetInterface does not add a reference, so the view takes one for the pointer it stores. The
    // null test keeps a repeated call from adding another.
    m_pBaseView = static_cast<IBaseView*>(GetInterface(&IID_IBaseView));
    if (m_pBaseView != nullptr) m_pBaseView->AddRef();
  }
  Init(GetDocument(), "ZNVEXP");
  CView::OnInitialUpdate();
  CWinApp* app = AfxGetApp();
  m_bShowFullPath = app != nullptr ? static_cast<int>(app->GetProfileInt("Explorer", "Show Full Path", 0)) : 0;
  CDocument* doc = GetDocument();
  // Without a document or template the prefix keeps its earlier value, and the caption is built
  // from that.
  if (doc != nullptr && doc->GetDocTemplate() != nullptr) {
    doc->GetDocTemplate()->GetDocString(m_strTitlePrefix, CDocTemplate::docName);
    doc->SetTitle(m_strTitlePrefix);
  }
  m_pParentFrame = GetParentFrame();
  // Without FWS_ADDTOTITLE the framework no longer composes the frame's title from the document's,
  // which would overwrite the caption SetTitle writes.
  if (m_pParentFrame != nullptr) m_pParentFrame->ModifyStyle(FWS_ADDTOTITLE, 0);

  CObject* made = RUNTIME_CLASS(YExplorerSplitterWnd)->CreateObject();
  // The member is set before Create runs, so messages arriving during creation can see a pane
  // frame that has no window yet; OnSize tests for that.
  m_pPaneFrame = dynamic_cast<YExplorerSplitterWnd*>(made);
  CRect client;
  GetClientRect(&client);
  if (m_pPaneFrame == nullptr ||
      !m_pPaneFrame->Create(NULL, "", WS_CHILD | WS_VISIBLE, client, this, NULL, 0, nullptr)) {
    // A frame whose window failed has deleted itself; the view stays empty.
    if (m_pPaneFrame == nullptr) delete made;
    // Null is the state the other methods recognise as "no panes"; a pointer left here would refer
    // to a deleted object.
    m_pPaneFrame = nullptr;
  } else {
    SetTitle();
  }

  if (m_pParentFrame != nullptr) {
    // Only the document's only view takes the saved placement.
    POSITION pos = doc != nullptr ? doc->GetFirstViewPosition() : nullptr;
    // GetNextView moves pos on, so a null pos afterwards means there is no second view. A missing
    // document also leaves pos null and takes the saved placement.
    if (pos != nullptr) doc->GetNextView(pos);
    WINDOWPLACEMENT placement;
    if (pos == nullptr && ReadPlacement(&placement)) {
      m_pParentFrame->SetWindowPlacement(&placement);
      m_pParentFrame->ShowWindow(static_cast<int>(placement.showCmd));
    }
  }
}

// Returns FALSE when the stored text cannot be parsed, and the frame then keeps the position it
// was created with. Without an application object the parser is given an empty string.
BOOL YExplorerView::ReadPlacement(WINDOWPLACEMENT* placement) {
  CWinApp* app = AfxGetApp();
  CString text = app != nullptr ? app->GetProfileString("Explorer", "WindowPos", "") : CString();
  return hostview::ParseWindowPos(text, placement);
}

void YExplorerView::StorePlacement() {
  // The window is tested as well as the pointer, because the placement can be read only while the
  // frame's window exists.
  if (m_pParentFrame == nullptr || !::IsWindow(m_pParentFrame->m_hWnd)) return;
  CString text;
  if (!hostview::FormatWindowPos(m_pParentFrame, text)) return;
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString("Explorer", "WindowPos", text);
}

void YExplorerView::OnDestroy() {
  // Comes first, while the frame's window can still be asked for its placement. Done follows the
  // base class's own handling of the message.
  StorePlacement();
  CView::OnDestroy();
  Done();
}

void YExplorerView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // The handle test covers a size message that arrives while the pane frame is still being
  // created. The panes fill the client area, and FALSE leaves repainting to later messages.
  if (m_pPaneFrame != nullptr && m_pPaneFrame->m_hWnd != nullptr) m_pPaneFrame->MoveWindow(0, 0, cx, cy, FALSE);
}

// The view does not keep the focus but passes it on. The page gets it only if the flag points away
// from the tree and a page control exists; otherwise the tree takes it, so an empty page set does
// not swallow the focus.
void YExplorerView::OnSetFocus(CWnd* old) {
  CView::OnSetFocus(old);
  if (m_pPaneFrame == nullptr) return;
  YExplorerControl* page = m_pPaneFrame->GetActivePageControl();
  if (!m_bFocusOnTree && page != nullptr) page->TakeFocus();
  else if (YExplorerTree* tree = Tree()) tree->TakeFocus();
}

void YExplorerView::OnSysColorChange() {
  CView::OnSysColorChange();
  if (m_pPaneFrame == nullptr || !m_pPaneFrame->HasTreePane()) return;
  // Goes to all pages, not just the active ones, so that hidden pages learn of the new colours
  // too.
  if (YExplorerTabWnd* pages = Pages()) pages->BroadcastToAllPages(-8, nullptr);
  Tree()->Refresh(-8, nullptr);
}

void YExplorerView::OnWinIniChange(LPCTSTR section) {
  CView::OnWinIniChange(section);
  // A null section does not say what changed, so the setting is read again; a named section other
  // than "Explorer" is ignored.
  if (section != nullptr && lstrcmp(section, "Explorer") != 0) return;
  CWinApp* app = AfxGetApp();
  m_bShowFullPath = app != nullptr ? static_cast<int>(app->GetProfileInt("Explorer", "Show Full Path", 0)) : 0;
  SetTitle();
}

LRESULT YExplorerView::OnCommandHelp(WPARAM, LPARAM lParam) {
  return CommandHelp(lParam == 0 ? kHelpExplorer : static_cast<LONG>(lParam));
}

// Common path of the edit handlers: the pane frame picks the control. CommandState asks the same
// pane frame, and without one the menu item is disabled.
void YExplorerView::Command(long command) {
  if (m_pPaneFrame != nullptr) m_pPaneFrame->DoControlCommand(command);
}

void YExplorerView::CommandState(CCmdUI* cmd, long command) {
  cmd->Enable(m_pPaneFrame != nullptr && m_pPaneFrame->GetControlCommandState(command) != 0);
}

// Unlike the other edit commands this goes straight to the active page's control, whether or not
// the tree has the focus.
void YExplorerView::OnEditSelectAll() {
  if (m_pPaneFrame == nullptr) return;
  YExplorerControl* page = m_pPaneFrame->GetActivePageControl();
  if (page == nullptr) return;
  page->Command(kCmdSelectAll);
  m_pPaneFrame->ActivatePage(-1);
}

void YExplorerView::OnExplorerviewUponelevel() {
  if (m_pPaneFrame != nullptr && m_pPaneFrame->HasTreePane()) Tree()->Command(kCmdUpOneLevel);
}

void YExplorerView::OnUpdateExplorerviewUponelevel(CCmdUI* cmd) {
  cmd->Enable(m_pPaneFrame != nullptr && m_pPaneFrame->HasTreePane() && Tree()->CommandState(kCmdUpOneLevel) != 0);
}

void YExplorerView::OnNextPane() {
  if (m_pPaneFrame != nullptr) m_pPaneFrame->MovePane(TRUE);
}
void YExplorerView::OnPrevPane() {
  if (m_pPaneFrame != nullptr) m_pPaneFrame->MovePane(FALSE);
}

BOOL YExplorerView::OnWindowSplit(UINT) {
  // FALSE from an ON_COMMAND_EX handler lets the command travel on to other handlers.
  if (m_pPaneFrame == nullptr) return FALSE;
  m_pPaneFrame->m_splitter.DoKeyboardSplit();
  return TRUE;
}

void YExplorerView::OnUpdateWindowSplit(CCmdUI* cmd) {
  cmd->Enable(m_pPaneFrame != nullptr && !m_pPaneFrame->m_splitter.IsTracking());
}

BOOL YExplorerView::PreTranslateMessage(MSG* msg) {
  // Plain Tab and Shift+Tab move between panes; with Ctrl down the key goes to the base class.
  // GetKeyState is negative while a key is held. Tab is consumed even when there are no panes.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0) {
    if (m_pPaneFrame != nullptr) m_pPaneFrame->MovePane(::GetKeyState(VK_SHIFT) < 0 ? FALSE : TRUE);
    return TRUE;
  }
  return CView::PreTranslateMessage(msg);
}

void YExplorerView::OnExplorerEvent(long code, long value, int fromTree) {
  // Events come in from the hosted controls, so the view's own module state is set for the length
  // of the call, as in OnTreeSelChange and OnContextMenu.
  AFX_MANAGE_STATE(m_pModuleState)
  switch (code) {
    case kExplEvOpen: {
      YExplorerOpen open;
      NotifyIA(&open);
      break;
    }
    case kExplEvDragEnter:
      DragEnter(nullptr, 0, CPoint(0, 0));
      break;
    case kExplEvDragOver: {
      YExplorerDragOver notify(value);
      NotifyIA(&notify);
      break;
    }
    case kExplEvDrop: {
      YExplorerDrop notify(value);
      NotifyIA(&notify);
      break;
    }
    case kExplEvRename: {
      YExplorerRename notify(value);
      NotifyIA(&notify);
      break;
    }
    case kExplEvDelete:
      OnDelete();
      break;
    case kExplEvTitle:
      SetTitle();
      break;
    // The refresh goes to the pane that did not raise the event, so a control is not asked to
    // refresh because of its own change.
    case kExplEvRefreshOther:
      if (m_pPaneFrame == nullptr) break;
      if (fromTree) {
        if (YExplorerTabWnd* pages = Pages()) pages->BroadcastToActivePages(-11, nullptr);
      } else if (YExplorerTree* tree = Tree()) {
        tree->Refresh(-11, nullptr);
      }
      break;
    default:
      break;
  }
}

void YExplorerView::OnTreeSelChange(UINT kind, IUnknown* item) {
  AFX_MANAGE_STATE(m_pModuleState)
  if (m_pPaneFrame == nullptr) return;
  CWaitCursor wait;
  // Read before the page set changes, since building pages may move the focus; the tree gets it
  // back at the end if it had it.
  BOOL treeHadFocus = m_pPaneFrame->IsTreeFocused();
  if (YExplorerTabWnd* pages = Pages()) pages->SelectPageSet(kind, item);
  SetTitle();
  // Tells a Refresh that may be waiting on the tree that the pages have just been set, so it can
  // skip its own broadcast.
  m_bRefreshPending = 0;
  if (treeHadFocus) Tree()->TakeFocus();
}

void YExplorerView::OnOpenExplorerItem(const CString& name) {
  YExplorerTree* tree = Tree();
  if (tree == nullptr) return;
  tree->SetPath(tree->GetPath() + "\\" + name);
}

void YExplorerView::OnContextMenu(long x, long y, const char* menuName, CWnd* owner) {
  AFX_MANAGE_STATE(m_pModuleState)
  CString name(menuName);
  ContextMenu(name, CPoint(static_cast<int>(x), static_cast<int>(y)), TRUE, owner);
}

// Returns 0 on success. Without a focused selection the list is emptied and 1 returned, so a
// caller never reads stale entries. GetFocusedSelection hands over a reference, which is released
// after the query.
long YExplorerView::QuerySelectedObjects(long lo, long hi, ostk::list<ISelectObject*>& items) {
  IViewSelection* selection = nullptr;
  if (m_pPaneFrame == nullptr || !m_pPaneFrame->GetFocusedSelection(&selection)) {
    items.clear();
    return 1;
  }
  long result = selection->QuerySelectedObjects(lo, hi, items);
  selection->Release();
  return result;
}

void YExplorerView::OnDelete() {
  YExplorerDelete notify;
  // Nothing is sent to the controller unless the query succeeds. The objects' references are held
  // until NotifyIA returns and then released.
  if (QuerySelectedObjects(kAllTypesLo, kAllTypesHi, notify.m_items) != 0) return;
  NotifyIA(&notify);
  for (ISelectObject* item : notify.m_items)
    if (item != nullptr) item->Release();
}

void YExplorerView::Refresh(long type, void* data) {
  if (m_pPaneFrame == nullptr) return;
  YExplorerTree* tree = Tree();
  YExplorerTabWnd* pages = Pages();
  if (tree == nullptr || pages == nullptr) return;
  switch (type) {
    case 0:
      return;
    case 1:
      // Set before the tree refreshes, because that may change the selection and run
      // OnTreeSelChange, which clears the flag. Only if it is still set do the active pages need
      // the broadcast.
      m_bRefreshPending = 1;
      tree->Refresh(1, data);
      if (m_bRefreshPending) pages->BroadcastToActivePages(1, data);
      return;
    case -2:
    case -3:
    case -5:
      // For these types the pages, hidden ones included, hear first and the tree second. If the
      // tree's refresh did not bring a new page set, the active pages then get -4 without data.
      pages->BroadcastToAllPages(type, data);
      m_bRefreshPending = 1;
      tree->Refresh(type, data);
      if (m_bRefreshPending) pages->BroadcastToActivePages(-4, nullptr);
      return;
    default:
      tree->Refresh(type, data);
      pages->BroadcastToActivePages(type, data);
      return;
  }
}

void YExplorerView::SetTitle() {
  if (m_pPaneFrame == nullptr || !m_pPaneFrame->HasTreePane() || m_pParentFrame == nullptr) return;
  // With the prefix "Explorer" (8 bytes) and full paths on, the path has 46 bytes; with full paths
  // off, "\Servers\Local\Demo" gives "Explorer - Demo".
  CString caption = m_strTitlePrefix + " - " + ShortenExplorerPath(m_strTitlePrefix, Tree()->GetPath(), m_bShowFullPath);
  CString current;
  m_pParentFrame->GetWindowText(current);
  // Setting the text only when it differs spares the title bar needless repaints, as this runs on
  // each selection change.
  if (current != caption) m_pParentFrame->SetWindowText(caption);
}

void YExplorerView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  // A deactivation with no successor view is not passed to ActivateView. The base class is told in
  // either case, and only an activation goes on to refresh both panes.
  if (activate || activated != nullptr) ActivateView(activate);
  CView::OnActivateView(activate, activated, deactivated);
  if (!activate || m_pPaneFrame == nullptr) return;
  if (YExplorerTabWnd* pages = Pages()) pages->BroadcastToActivePages(-11, nullptr);
  if (YExplorerTree* tree = Tree()) tree->Refresh(-11, nullptr);
}

// --- interface parts -----------------------------------------------------------------------------

#define KEST_EXPL_IUNKNOWN(part)                                                  \
  STDMETHODIMP_(ULONG) YExplorerView::X##part::AddRef() {                         \
    METHOD_PROLOGUE(YExplorerView, part)                                          \
    return pThis->ExternalAddRef();                                               \
  }                                                                               \
  STDMETHODIMP_(ULONG) YExplorerView::X##part::Release() {                        \
    METHOD_PROLOGUE(YExplorerView, part)                                          \
    return pThis->ExternalRelease();                                              \
  }                                                                               \
  STDMETHODIMP YExplorerView::X##part::QueryInterface(REFIID iid, LPVOID* ppvObj) { \
    METHOD_PROLOGUE(YExplorerView, part)                                          \
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));    \
  }

// The three parts forward their counts and queries to the view, so a reference taken through one
// of them keeps the whole view alive.
KEST_EXPL_IUNKNOWN(BaseView)
KEST_EXPL_IUNKNOWN(ExplorerView)
KEST_EXPL_IUNKNOWN(ViewSelection)

STDMETHODIMP_(IBaseDoc*) YExplorerView::XBaseView::GetBaseDoc() {
  METHOD_PROLOGUE(YExplorerView, BaseView)
  return pThis->m_pBaseDoc;
}
// The sending view is ignored, and 0 is returned even if Refresh found no panes.
STDMETHODIMP_(long) YExplorerView::XBaseView::Update(IBaseView*, long hint, void* data) {
  METHOD_PROLOGUE(YExplorerView, BaseView)
  pThis->Refresh(hint, data);
  return 0;
}
STDMETHODIMP_(UINT) YExplorerView::XBaseView::GetResourceID() {
  METHOD_PROLOGUE(YExplorerView, BaseView)
  return pThis->m_nResourceID;
}
STDMETHODIMP_(long) YExplorerView::XBaseView::Close() {
  METHOD_PROLOGUE(YExplorerView, BaseView)
  pThis->YViewMixin::Close();
  return 0;
}
// Without panes both outputs are reset and 1 is returned, so the caller gets a defined empty
// answer.
STDMETHODIMP_(long) YExplorerView::XBaseView::QuerySelection(long* kind, ostk::list<ISelectObject*>* items) {
  METHOD_PROLOGUE(YExplorerView, BaseView)
  if (pThis->m_pPaneFrame == nullptr) {
    *kind = 0;
    items->clear();
    return 1;
  }
  return pThis->m_pPaneFrame->QuerySelection(kind, items);
}
STDMETHODIMP_(long) YExplorerView::XBaseView::QuerySelectionType(long* kind) {
  METHOD_PROLOGUE(YExplorerView, BaseView)
  if (pThis->m_pPaneFrame == nullptr) {
    *kind = 0;
    return 1;
  }
  return pThis->m_pPaneFrame->QuerySelectionType(kind);
}

STDMETHODIMP_(long) YExplorerView::XExplorerView::GetCurrentItem(IExplorerItem** out) {
  METHOD_PROLOGUE(YExplorerView, ExplorerView)
  *out = nullptr;
  YExplorerTree* tree = pThis->Tree();
  IUnknown* item = nullptr;
  // The tree hands over a reference, released below once QueryInterface has added the caller's
  // own. On failure *out stays null and 1 is returned.
  if (tree == nullptr || !tree->GetCurrentItem(&item) || item == nullptr) return 1;
  HRESULT hr = item->QueryInterface(IID_IExplorerItem, reinterpret_cast<void**>(out));
  item->Release();
  return SUCCEEDED(hr) ? 0 : 1;
}
STDMETHODIMP_(long) YExplorerView::XExplorerView::GetPath(CString& path) {
  METHOD_PROLOGUE(YExplorerView, ExplorerView)
  YExplorerTree* tree = pThis->Tree();
  path = tree != nullptr ? tree->GetPath() : CString();
  return path.IsEmpty() ? 1 : 0;
}
// 0 means that the path was handed to the tree, not that such an item was found.
STDMETHODIMP_(long) YExplorerView::XExplorerView::SetPath(const char* path) {
  METHOD_PROLOGUE(YExplorerView, ExplorerView)
  YExplorerTree* tree = pThis->Tree();
  if (tree == nullptr) return 1;
  tree->SetPath(path);
  return 0;
}
STDMETHODIMP_(long) YExplorerView::XExplorerView::IsTreeActive() {
  METHOD_PROLOGUE(YExplorerView, ExplorerView)
  return pThis->m_pPaneFrame != nullptr && pThis->m_pPaneFrame->IsTreeFocused() ? 1 : 0;
}
STDMETHODIMP_(long) YExplorerView::XExplorerView::IsPageActive() {
  METHOD_PROLOGUE(YExplorerView, ExplorerView)
  return pThis->m_pPaneFrame != nullptr && pThis->m_pPaneFrame->IsPageFocused() ? 1 : 0;
}
STDMETHODIMP_(long) YExplorerView::XExplorerView::RenameSelected() {
  METHOD_PROLOGUE(YExplorerView, ExplorerView)
  if (pThis->m_pPaneFrame == nullptr) return 1;
  pThis->m_pPaneFrame->DoControlCommand(kCmdRename);
  return 0;
}
STDMETHODIMP_(long) YExplorerView::XExplorerView::RefreshAll() {
  METHOD_PROLOGUE(YExplorerView, ExplorerView)
  pThis->Refresh(0, nullptr);
  return 0;
}
STDMETHODIMP_(long) YExplorerView::XExplorerView::NotifyItem(IExplorerItem* item) {
  METHOD_PROLOGUE(YExplorerView, ExplorerView)
  return pThis->m_pPaneFrame != nullptr ? pThis->m_pPaneFrame->NotifyItem(item) : 1;
}
// Runs the -3 branch of Refresh, where the pages are told before the tree; RefreshKind2 does the
// same with -2.
STDMETHODIMP_(long) YExplorerView::XExplorerView::RefreshKind3(void* data) {
  METHOD_PROLOGUE(YExplorerView, ExplorerView)
  pThis->Refresh(-3, data);
  return 0;
}
STDMETHODIMP_(long) YExplorerView::XExplorerView::RefreshKind2(void* data) {
  METHOD_PROLOGUE(YExplorerView, ExplorerView)
  pThis->Refresh(-2, data);
  return 0;
}

// Answers for whichever control has the focus. Without one the set is emptied and 1 returned,
// matching QuerySelectedObjects.
STDMETHODIMP_(long) YExplorerView::XViewSelection::QuerySelectedTypes(ostk::set<long>& types) {
  METHOD_PROLOGUE(YExplorerView, ViewSelection)
  IViewSelection* selection = nullptr;
  if (pThis->m_pPaneFrame == nullptr || !pThis->m_pPaneFrame->GetFocusedSelection(&selection)) {
    types.clear();
    return 1;
  }
  long result = selection->QuerySelectedTypes(types);
  selection->Release();
  return result;
}
STDMETHODIMP_(long) YExplorerView::XViewSelection::QuerySelectedObjects(long lo, long hi,
                                                                        ostk::list<ISelectObject*>& items) {
  METHOD_PROLOGUE(YExplorerView, ViewSelection)
  return pThis->QuerySelectedObjects(lo, hi, items);
}
STDMETHODIMP_(long) YExplorerView::XViewSelection::QuerySelectedObjectsOfType(long type,
                                                                              ostk::list<ISelectObject*>& items) {
  // One type is asked for as a range whose two ends are equal.
  METHOD_PROLOGUE(YExplorerView, ViewSelection)
  return pThis->QuerySelectedObjects(type, type, items);
}
