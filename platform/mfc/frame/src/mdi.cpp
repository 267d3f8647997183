// The MDI frame with its client window, and the MDI child frames: activation,
// the menu and accelerators of the active child, the window menu and arranging.
#include <afxwin.h>

#include <afxdocview.h>
#include <afxstdres.h>

#include "framepriv.h"

// Drives the system's MDICLIENT window: the frame creates it, children are created inside it, and
// activation, arranging and menu changes go to it as messages, so the active child is asked for
// each time and not stored. Commands routed through OnCmdMsg and key messages reach the active
// child before the frame's own handling. A change of activation runs through the child's
// OnMDIActivate, which updates the view, the captions and then the menu bar. The child flags
// m_bDestroying and m_bPseudoInactive make MDIGetActive report no child while the client still
// names one. The client must exist before a child can be created.
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_WM_SIZE()
  ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
  ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_MDIACTIVATE()
  ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

namespace {
// A plain range test, which also turns away what GetMenuItemID returns for a separator (0) and for
// an item that opens a popup ((UINT)-1).
bool IsWindowCommand(UINT id) { return id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT; }
}  // namespace

// --- the MDI frame ---------------------------------------------------------------------------

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(NULL) {}

CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // The class has no background brush, so the system does not erase the frame's client area. A
  // class the caller has already chosen is kept.
  if (cs.lpszClass == NULL) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorA(NULL, IDC_ARROW), NULL, NULL);
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  // Remembered now because WM_MDISETMENU later puts a child's menu on the bar. This handle is what
  // comes back when no child is active.
  m_hMenuDefault = ::GetMenu(m_hWnd);
  return TRUE;
}

// Scans from the right, so with File, Edit, Window, Help it tries Help, finds nothing, and returns
// Window. A window command placed further left, say in a View popup, does not win over the real
// Window popup. NULL means that the bar has no such popup.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  if (hMenuBar == NULL) return NULL;
  // The last popup holding a window command (New Window, Cascade, ...).
  int n = ::GetMenuItemCount(hMenuBar);
  for (int i = n - 1; i >= 0; --i) {
    HMENU hSub = ::GetSubMenu(hMenuBar, i);
    // A bar item without a popup is a plain command and has nothing to search.
    if (hSub == NULL) continue;
    int m = ::GetMenuItemCount(hSub);
    // Looks at the popup's direct items; a window command inside a nested popup is not found.
    for (int j = 0; j < m; ++j)
      if (IsWindowCommand(::GetMenuItemID(hSub, j))) return hSub;
  }
  return NULL;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  (void)pContext;
  // The menu is read from the window because m_hMenuDefault is set only after the base LoadFrame
  // returns, and the client is created before that.
  HMENU hMenu = ::GetMenu(m_hWnd);
  HMENU hWindowMenu = GetWindowMenuPopup(hMenu);
  return CreateClient(lpcs, hWindowMenu ? CMenu::FromHandle(hWindowMenu) : NULL);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT lpcs, CMenu* pWindowMenu) {
  (void)lpcs;
  CLIENTCREATESTRUCT ccs;
  // The client appends its list of children to this popup. With NULL there is no list until a
  // later WM_MDISETMENU names a popup.
  ccs.hWindowMenu = pWindowMenu ? pWindowMenu->GetSafeHmenu() : NULL;
  // The base for the children's ids. CMDIChildWnd::Create counts up from the same value and
  // OnCommand searches by it, so the three must agree.
  ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
  // Created with no size, since the layout gives the client its place once the bars are known.
  m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", NULL,
                                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL,
                                      0, 0, 0, 0, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                      AfxGetInstanceHandle(), &ccs);
  return m_hWndMDIClient != NULL;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The bars share the client area: the layout places the MDI client itself.
  if (message == WM_SIZE) return 0;
  // DefFrameProc takes the place of DefWindowProc because it does the frame's half of the MDI
  // work, and it needs the client's handle for that.
  return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnSize(UINT nType, int cx, int cy) { CFrameWnd::OnSize(nType, cx, cy); }

// Gives the child that the framework treats as active, which can differ from the one the client
// names. The result is NULL without a client, without a child, or when the child is being
// destroyed or hidden after losing its activation.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  if (pbMaximized != NULL) *pbMaximized = FALSE;
  if (m_hWndMDIClient == NULL) return NULL;
  BOOL bMax = FALSE;
  HWND hWnd = reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMax)));
  // Finds an existing object without making a temporary one. A window that has no CMDIChildWnd
  // object behind it counts as no active child.
  CMDIChildWnd* pWnd = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(hWnd));
  // A child that is hidden after losing its activation, or going away, is not active.
  if (pWnd != NULL && (pWnd->m_bDestroying || (pWnd->m_bPseudoInactive && !pWnd->IsWindowVisible()))) {
    pWnd = NULL;
    bMax = FALSE;
  }
  // The maximized state is reported only together with a child, so callers such as ActivateFrame
  // do not pick it up from one that was rejected above.
  if (pbMaximized != NULL) *pbMaximized = pWnd != NULL && bMax;
  return pWnd;
}

// Falls back to the frame itself, so the result is not NULL even when no child is open.
CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* pActive = MDIGetActive();
  return pActive != NULL ? static_cast<CFrameWnd*>(pActive) : this;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  if (pWndActivate != NULL)
    ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->m_hWnd), 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
  ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
  ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->m_hWnd), 0);
}

void CMDIFrameWnd::MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDICascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDICascade(int nType) { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, nType, 0); }
void CMDIFrameWnd::MDITile() { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, 0, 0); }
void CMDIFrameWnd::MDITile(int nType) { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, nType, 0); }
void CMDIFrameWnd::MDIIconArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }

// Returns the menu that was replaced, which may be a temporary object that should not be kept. The
// bar is not redrawn here; OnMDIActivate calls DrawMenuBar after its own menu change.
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu) {
  HMENU hOld = reinterpret_cast<HMENU>(
      ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(pFrameMenu ? pFrameMenu->m_hMenu : NULL),
                     reinterpret_cast<LPARAM>(pWindowMenu ? pWindowMenu->m_hMenu : NULL)));
  return hOld ? CMenu::FromHandle(hOld) : NULL;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child (its view, document and itself) first, then this frame and the application.
  CMDIChildWnd* pActiveChild = MDIGetActive();
  if (pActiveChild != NULL) {
    // The old value is saved and put back, not simply cleared, so a command routed from inside a
    // child's handler does not end the outer routing's mark early.
    BOOL bOld = m_bRoutingToChild;
    m_bRoutingToChild = TRUE;
    BOOL handled = pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    m_bRoutingToChild = bOld;
    if (handled) return TRUE;
  }
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A zero lParam means a menu or accelerator and not a control. The third child created carries
  // AFX_IDM_FIRST_MDICHILD + 2, and choosing its entry sends that id. An id that no child carries
  // goes on to the base class.
  UINT nID = LOWORD(wParam);
  // The window menu's list of children.
  if (lParam == 0 && nID >= AFX_IDM_FIRST_MDICHILD) {
    for (HWND h = ::GetWindow(m_hWndMDIClient, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
      if (static_cast<UINT>(::GetDlgCtrlID(h)) == nID) {
        ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(h), 0);
        // Activating a minimized child leaves it an icon, so it is restored as well.
        if (::IsIconic(h)) ::ShowWindow(h, SW_RESTORE);
        return TRUE;
      }
    }
  }
  return CFrameWnd::OnCommand(wParam, lParam);
}

// The order decides who wins when tables share a key: the child's table, then the frame's, then
// the built-in MDI keys such as Ctrl+F6. A key that none of them takes returns FALSE and is
// dispatched as usual.
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    // The active child's accelerators, the frame's, then the MDI keys.
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != NULL && pActiveChild->PreTranslateMessage(pMsg)) return TRUE;
    if (m_hAccelTable != NULL && ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg)) return TRUE;
    // The MDI keys are matched on key-down messages, so characters and key releases are not
    // offered.
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && m_hWndMDIClient != NULL &&
        ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
      return TRUE;
    return FALSE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

// Leaves the choice to the active child when there is one. Otherwise the given menu is used, or
// the default one if none is given. The window popup is looked up in whichever menu is set, so the
// list of children moves along with it.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  CMDIChildWnd* pActiveWnd = MDIGetActive();
  if (pActiveWnd != NULL) {
    pActiveWnd->OnUpdateFrameMenu(TRUE, pActiveWnd, hMenuAlt);
    return;
  }
  if (hMenuAlt == NULL) hMenuAlt = m_hMenuDefault;
  if (hMenuAlt != NULL)
    ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenuAlt),
                   reinterpret_cast<LPARAM>(GetWindowMenuPopup(hMenuAlt)));
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // CMDIChildWnd::DestroyWindow clears this style bit for a while, which turns calls made during
  // the destruction into no-ops.
  if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
  CMDIChildWnd* pActiveChild = MDIGetActive();
  CDocument* pDocument = pActiveChild != NULL ? pActiveChild->GetActiveDocument() : GetActiveDocument();
  // A child that is not maximized lends the caption its document's title. A maximized child, or
  // one without a document, lends its own title instead.
  if (bAddToTitle && pActiveChild != NULL && !(pActiveChild->GetStyle() & WS_MAXIMIZE) && pDocument != NULL) {
    UpdateFrameTitleForDocument(pDocument->GetTitle());
  } else {
    // Declared outside the inner block because lpstrTitle points into its buffer until the call
    // below.
    CString strTitle;
    LPCTSTR lpstrTitle = NULL;
    if (pActiveChild != NULL && bAddToTitle) {
      strTitle = pActiveChild->GetTitle();
      // An empty title stays NULL, so the caption is built as if there were no document and not
      // with an empty name.
      if (!strTitle.IsEmpty()) lpstrTitle = strTitle;
    }
    UpdateFrameTitleForDocument(lpstrTitle);
  }
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) { CFrameWnd::RecalcLayout(bNotify); }

// The handlers are mapped with ON_COMMAND_EX, where FALSE means that the command was not handled
// and routing goes on.
BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
  switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); break;
    case ID_WINDOW_CASCADE: MDICascade(); break;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); break;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); break;
    default: return FALSE;
  }
  return TRUE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != NULL); }

void CMDIFrameWnd::OnWindowNew() {
  // Another frame on the active document, of its template.
  CMDIChildWnd* pActiveChild = MDIGetActive();
  CDocument* pDocument = pActiveChild ? pActiveChild->GetActiveDocument() : NULL;
  // Does nothing without an active child, for a child without a document, or for a document
  // without a template, since the template is what builds the new frame.
  if (pDocument == NULL || pDocument->GetDocTemplate() == NULL) return;
  CDocTemplate* pTemplate = pDocument->GetDocTemplate();
  // The active child is passed as the frame to model the new one on.
  CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActiveChild);
  if (pFrame == NULL) return;
  // Comes after creation because it sends the views their first update and shows the frame.
  pTemplate->InitialUpdateFrame(pFrame, pDocument);
}

// --- the MDI child ----------------------------------------------------------------------------

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(NULL) {}

CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD;
  return CFrameWnd::PreCreateWindow(cs);
}

// Climbs two levels, since a child's parent is the client window and the client's parent is the
// frame. It gives NULL if that window is not a CMDIFrameWnd, so callers test the result.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() {
  HWND hClient = ::GetParent(m_hWnd);
  HWND hFrame = hClient ? ::GetParent(hClient) : NULL;
  return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(hFrame));
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  // Declared first so that it covers every return below. If the window fails while being created,
  // its destruction would otherwise delete the object that the caller still holds.
  kest::afx::FrameCreation creating(this);
  if (pParentWnd == NULL) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (pParentWnd == NULL || pParentWnd->m_hWndMDIClient == NULL) return FALSE;
  m_strTitle = lpszWindowName ? lpszWindowName : "";
  // A child of the MDI client with the next window-menu id; created hidden and
  // shown once made, as the client does.
  int nChildren = 0;
  // Counts the windows that are MDI children and skips anything else in the client. The count sets
  // both the id and the cascade position: with two children open, the new one gets
  // AFX_IDM_FIRST_MDICHILD + 2.
  for (HWND h = ::GetWindow(pParentWnd->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_MDICHILD) ++nChildren;
  MDICREATESTRUCTA mcs = {};
  mcs.szClass = lpszClassName;
  mcs.szTitle = lpszWindowName;
  mcs.hOwner = AfxGetInstanceHandle();
  mcs.x = rect.left;
  mcs.y = rect.top;
  if (rect.left != CW_USEDEFAULT) {
    mcs.cx = rect.right - rect.left;
    mcs.cy = rect.bottom - rect.top;
  } else {
    // A child window would get no size from the default: each new child is
    // cascaded by a caption's height and takes three quarters of the client.
    RECT rcClient;
    ::GetClientRect(pParentWnd->m_hWndMDIClient, &rcClient);
    int step = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME);
    // The offset starts over after eight children. With a caption of 23 and a frame of 4 the step
    // is 27, so a child made when nine exist lands at 27, 27 (9 % 8 = 1). In an 800 by 600 client
    // it is 600 by 450.
    mcs.x = mcs.y = step * (nChildren % 8);
    mcs.cx = (rcClient.right - rcClient.left) * 3 / 4;
    mcs.cy = (rcClient.bottom - rcClient.top) * 3 / 4;
  }
  mcs.style = dwStyle & ~(WS_MAXIMIZE | WS_VISIBLE);
  // OnCreate reads the context back from this field. The record lives on the stack, which is
  // enough because creation finishes inside CreateEx.
  mcs.lParam = reinterpret_cast<LPARAM>(pContext);
  // WS_POPUP cannot go together with WS_CHILD. The visible and maximized bits are held back and
  // applied by the ShowWindow calls below.
  DWORD style = (dwStyle & ~(WS_MAXIMIZE | WS_VISIBLE | WS_POPUP)) | WS_CHILD | WS_CLIPSIBLINGS;
  if (!CreateEx(WS_EX_MDICHILD, lpszClassName, lpszWindowName, style, mcs.x, mcs.y, mcs.cx, mcs.cy,
                pParentWnd->m_hWndMDIClient,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDM_FIRST_MDICHILD + nChildren)), &mcs))
    return FALSE;
  // Without WS_VISIBLE the child stays hidden and is not activated; ActivateFrame can do both
  // later.
  if (dwStyle & WS_VISIBLE) {
    ::BringWindowToTop(m_hWnd);
    // Minimized is tested first, so it wins if both state bits are given.
    if (dwStyle & WS_MINIMIZE) ShowWindow(SW_SHOWMINIMIZED);
    else if (dwStyle & WS_MAXIMIZE) ShowWindow(SW_SHOWMAXIMIZED);
    else ShowWindow(SW_SHOWNORMAL);
    pParentWnd->MDIActivate(this);
    ::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
  }
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  // The menu and accelerators are those of the document type.
  CMultiDocTemplate* pTemplate =
      pContext != NULL ? dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate) : NULL;
  // Set before Create, because activation during Create already asks for m_hMenuShared to fill the
  // menu bar. The table belongs to the template, so this frame is marked as not owning it.
  if (pTemplate != NULL) {
    m_hMenuShared = pTemplate->m_hMenuShared;
    m_hAccelTable = pTemplate->m_hAccelTable;
    m_bOwnsAccel = FALSE;
  }
  CString strFull, strTitle;
  // The title is the part before the first line break: "Report\nDoc" gives "Report". A missing
  // string leaves it empty.
  if (kest::afx::LoadChainString(nIDResource, strFull)) AfxExtractSubString(strTitle, strFull, 0);
  HINSTANCE hIconInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_GROUP_ICON);
  HICON hIcon = ::LoadIconA(hIconInst, MAKEINTRESOURCE(nIDResource));
  LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorA(NULL, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
  // The style a template gives (WS_OVERLAPPEDWINDOW) makes a visible child.
  DWORD style = dwDefaultStyle | WS_CHILD | WS_VISIBLE;
  // A parent that is NULL or not an MDI frame becomes NULL here, and Create then tries the
  // application's main window.
  if (!Create(lpszClass, strTitle, style, rectDefault, dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext))
    return FALSE;
  // Without a multi-document template the frame loads its own table. A missing table is allowed
  // and leaves nothing to own.
  if (pTemplate == NULL) {
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_ACCELERATOR);
    m_hAccelTable = ::LoadAcceleratorsA(hInst, MAKEINTRESOURCE(nIDResource));
    m_bOwnsAccel = m_hAccelTable != NULL;
  }
  return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs) {
  // The context travels in the MDI create record.
  auto* mcs = static_cast<MDICREATESTRUCTA*>(lpcs->lpCreateParams);
  CCreateContext* pContext = mcs ? reinterpret_cast<CCreateContext*>(mcs->lParam) : NULL;
  // A result of -1 makes the window's creation fail, which CreateEx then reports to Create.
  return OnCreateHelper(lpcs, pContext) ? 0 : -1;
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
  // Calls CWnd directly so that WM_SIZE still reaches DefMDIChildProc, which needs it to handle
  // maximized children. A minimized child has no room to lay out, so that step is skipped.
  CWnd::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CMDIChildWnd::OnDestroy() {
  // Set before the base handler runs, so MDIGetActive no longer returns this child. It covers a
  // window destroyed without going through DestroyWindow.
  m_bDestroying = TRUE;
  CFrameWnd::OnDestroy();
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The system's procedure for MDI children handles their maximizing, activation and menu keys;
  // DefWindowProc would not.
  return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::DestroyWindow() {
  if (m_hWnd == NULL) return FALSE;
  // Keep the main caption from flickering through the child's destruction.
  CMDIFrameWnd* pFrameWnd = GetMDIFrame();
  HWND hWndFrame = pFrameWnd ? pFrameWnd->m_hWnd : NULL;
  LONG oldStyle = hWndFrame ? ::GetWindowLongA(hWndFrame, GWL_STYLE) : 0;
  // With the bit cleared, the frame's OnUpdateFrameTitle returns at once while the client
  // activates another child.
  if (hWndFrame) ::SetWindowLongA(hWndFrame, GWL_STYLE, oldStyle & ~FWS_ADDTOTITLE);
  m_bDestroying = TRUE;
  // The object may be deleted during this call, so the code after it uses local variables and no
  // members.
  MDIDestroy();
  // The frame may have gone too. Its window is checked first, then that the same object is still
  // attached, before the title is rebuilt for the child that is now active.
  if (hWndFrame && ::IsWindow(hWndFrame)) {
    ::SetWindowLongA(hWndFrame, GWL_STYLE, oldStyle);
    if (CWnd::FromHandlePermanent(hWndFrame) == pFrameWnd) pFrameWnd->OnUpdateFrameTitle(TRUE);
  }
  return TRUE;
}

// Asks the client to destroy the child, so that it can activate another one and drop the entry
// from the window menu.
void CMDIChildWnd::MDIDestroy() {
  HWND hClient = ::GetParent(m_hWnd);
  ::SendMessageA(hClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIActivate() {
  ::SendMessageA(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize() {
  ::SendMessageA(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore() {
  ::SendMessageA(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
  // The document type's accelerators send their commands to the MDI frame.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    CMDIFrameWnd* pFrameWnd = GetMDIFrame();
    HACCEL hAccel = NULL;
    // A table from the document comes before the frame's own. Its commands go to the MDI frame's
    // window, whose OnCmdMsg brings them back to the active child. With no table the result is
    // FALSE and the frame tries its own.
    CDocument* pDoc = GetActiveDocument();
    if (pDoc != NULL) hAccel = pDoc->GetDefaultAccelerator();
    if (hAccel == NULL) hAccel = m_hAccelTable;
    return pFrameWnd != NULL && hAccel != NULL && ::TranslateAcceleratorA(pFrameWnd->m_hWnd, hAccel, pMsg);
  }
  return FALSE;
}

// With -1 the show command is worked out from the current state. The visibility is noted first,
// because the last part acts only when this call has changed it.
void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  BOOL bVisibleThen = (GetStyle() & WS_VISIBLE) != 0;
  CMDIFrameWnd* pFrameWnd = GetMDIFrame();
  if (pFrameWnd == NULL) return;
  if (nCmdShow == -1) {
    // A new child takes the maximized state of the one active before.
    BOOL bMaximized = FALSE;
    pFrameWnd->MDIGetActive(&bMaximized);
    DWORD dwStyle = GetStyle();
    if (bMaximized || (dwStyle & WS_MAXIMIZE)) nCmdShow = SW_SHOWMAXIMIZED;
    else if (dwStyle & WS_MINIMIZE) nCmdShow = SW_SHOWMINIMIZED;
  }
  // A value still at -1 means neither maximized nor minimized by style. A hidden child is shown
  // normally, while one already visible keeps -1 and is activated without a ShowWindow call.
  if (nCmdShow == -1) {
    if (!IsWindowVisible()) nCmdShow = SW_SHOWNORMAL;
    else if (IsIconic()) nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  if (nCmdShow != SW_HIDE) MDIActivate();
  ::SendMessageA(pFrameWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);

  BOOL bVisibleNow = (GetStyle() & WS_VISIBLE) != 0;
  if (bVisibleNow == bVisibleThen) return;
  if (!bVisibleNow) {
    // A hidden child cannot stay active: the next one takes over, or the child
    // is deactivated for the framework while the client still names it.
    HWND hWnd = reinterpret_cast<HWND>(::SendMessageA(pFrameWnd->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    // Another child is already active, so hiding this one needs no handover.
    if (hWnd != m_hWnd) return;
    pFrameWnd->MDINext();
    hWnd = reinterpret_cast<HWND>(::SendMessageA(pFrameWnd->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    // The client still names this child after MDINext, so nothing took over. The call below then
    // runs the deactivation by hand, with no successor.
    if (hWnd == m_hWnd) {
      OnMDIActivate(FALSE, NULL, this);
      // Set after the call because OnMDIActivate clears the flag itself.
      m_bPseudoInactive = TRUE;
    }
  } else if (m_bPseudoInactive) {
    // The client never saw the deactivation and may send no message of its own, so the activation
    // is run by hand too. It also clears the flag.
    OnMDIActivate(TRUE, this, NULL);
  }
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  (void)pDeactivateWnd;
  // Cleared first, since the title and menu steps below ask MDIGetActive, which can reject a child
  // that still has this flag.
  m_bPseudoInactive = FALSE;
  CView* pActiveView = GetActiveView();
  if (!bActivate && pActiveView != NULL) pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);
  // No document name in the main caption once the last child goes.
  OnUpdateFrameTitle(bActivate || pActivateWnd != NULL);
  CMDIFrameWnd* pFrame = GetMDIFrame();
  // The view is activated here only while the MDI frame is the active window, not while another
  // window is in front.
  if (bActivate && pActiveView != NULL && pFrame != NULL && pFrame->m_hWnd == ::GetActiveWindow())
    pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
  OnUpdateFrameMenu(bActivate, pActivateWnd, NULL);
  if (pFrame != NULL) ::DrawMenuBar(pFrame->m_hWnd);
}

void CMDIChildWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  CMDIFrameWnd* pFrame = GetMDIFrame();
  BOOL bActive = pFrame != NULL && pFrame->MDIGetActive() == this;
  OnUpdateFrameMenu(bActive, bActive ? this : NULL, hMenuAlt);
}

// Picks the menu in this order: the one given, the document's if activating, then the template's.
// If all are NULL, the bar is left as it is. In a switch from A to B, A's call changes nothing and
// B's sets the menu, so the frame's default does not flash in between.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) {
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (pFrame == NULL) return;
  if (hMenuAlt == NULL && bActivate) {
    CDocument* pDoc = GetActiveDocument();
    if (pDoc != NULL) hMenuAlt = pDoc->GetDefaultMenu();
  }
  if (hMenuAlt == NULL) hMenuAlt = m_hMenuShared;
  if (hMenuAlt != NULL && bActivate) {
    ::SendMessageA(pFrame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenuAlt),
                   reinterpret_cast<LPARAM>(pFrame->GetWindowMenuPopup(hMenuAlt)));
  } else if (!bActivate && pActivateWnd == NULL) {
    // The last child went: the frame's own menu comes back.
    HMENU hDefault = pFrame->m_hMenuDefault;
    if (hDefault != NULL)
      ::SendMessageA(pFrame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hDefault),
                     reinterpret_cast<LPARAM>(pFrame->GetWindowMenuPopup(hDefault)));
  }
}

// Updates the main frame's caption first, then this child's own, each depending on its own
// FWS_ADDTOTITLE bit. With bAddToTitle FALSE the child's caption is left alone.
void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (pFrame != NULL) pFrame->OnUpdateFrameTitle(bAddToTitle);
  if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
  CDocument* pDocument = GetActiveDocument();
  if (bAddToTitle && pDocument != NULL) {
    CString text = pDocument->GetTitle();
    // A document titled "Report" shows as "Report:2" when m_nWindow is 2, and as "Report" when it
    // is 0 or less.
    if (m_nWindow > 0) {
      CString n;
      n.Format(":%d", m_nWindow);
      text += n;
    }
    CString old;
    GetWindowText(old);
    // Setting the text only when it differs avoids needless repainting of the caption.
    if (old != text) SetWindowText(text);
  }
}
