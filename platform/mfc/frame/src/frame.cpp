// CFrameWnd: creation from a resource id, its view, command routing, menus and
// their update pass, bars and layout, titles and prompts, closing.
#include <afxwin.h>

#include <afxdocview.h>
#include <afxprint.h>
#include <afxstdres.h>

#include <cstdio>
#include <set>

#include "framepriv.h"

// Runs a frame window from creation to close: it makes the view, lays out bars and pane, routes
// commands, and refreshes menus, title and prompts. LoadFrame calls Create, and while the window
// is being made OnCreate adds the view and lays it out; InitialUpdateFrame then picks the active
// view and shows the frame. Commands, focus, title and menu start from m_pViewActive. Changes
// asked for through the Delay methods wait in m_nIdleFlags for the idle message. The object
// deletes itself with its window, except while Create is still running.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_ACTIVATE()
  ON_WM_INITMENUPOPUP()
  ON_WM_MENUSELECT()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMsg)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {
// Constructed frames are entered here and taken out by the destructor. As a function's static, the
// set exists by the first frame's constructor, even if that frame is a global object.
std::set<const CFrameWnd*>& LiveFrames() {
  static std::set<const CFrameWnd*> frames;
  return frames;
}
std::set<const CFrameWnd*>& CreatingFrames() {
  static std::set<const CFrameWnd*> frames;
  return frames;
}
}  // namespace

namespace kest::afx {

// Only the pointer's value is looked up and the frame isn't touched, so this may be asked about a
// frame that has already been deleted. The answer is good until another frame is built at the same
// address.
bool FrameDeletedItself(CFrameWnd* pFrame) { return LiveFrames().count(pFrame) == 0; }

// While this guard lives, PostNcDestroy leaves the frame undeleted, so Create can return FALSE to
// a caller whose pointer is still valid.
FrameCreation::FrameCreation(CFrameWnd* pFrame) : m_pFrame(pFrame) { CreatingFrames().insert(pFrame); }
FrameCreation::~FrameCreation() { CreatingFrames().erase(m_pFrame); }

void CheckFrameworkResources() {
  HMODULE h = ::LoadLibraryExA("mfcres.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
  if (h != NULL) {
    ::FreeLibrary(h);
    return;
  }
  // Without its resources the framework lacks its strings, cursors and bar
  // pictures, and frames that need them fail to open: say why, once per frame.
  char exe[1024] = "";
  ::GetModuleFileNameA(NULL, exe, sizeof exe);
  CString dir = exe;
  int slash = dir.ReverseFind('/');
  if (slash >= 0) dir = dir.Left(slash);
  CString text;
  text.Format("The framework's resource module mfcres.so was not found in %s. Reinstall the program.",
              static_cast<LPCTSTR>(dir));
  std::fprintf(stderr, "%s: %s\n", AfxGetAppName(), static_cast<LPCTSTR>(text));
  ::MessageBoxA(NULL, text, AfxGetAppName(), MB_OK | MB_ICONSTOP);
}

CFrameWnd* FindParentFrame(const CWnd* pWnd) {
  HWND h = pWnd ? pWnd->GetSafeHwnd() : NULL;
  if (h == NULL) return NULL;
  // The walk starts at the parent, so a frame asked about itself gives the next frame out. Windows
  // without a permanent CFrameWnd object are stepped over, and NULL means that none was found up
  // to the top.
  for (HWND p = ::GetParent(h); p != NULL; p = ::GetParent(p)) {
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(p));
    if (pFrame != NULL) return pFrame;
  }
  return NULL;
}

BOOL LoadChainString(UINT nID, CString& out) {
  out.Empty();
  return out.LoadString(nID) && !out.IsEmpty();
}

HINSTANCE FindResource(UINT nID, LPCTSTR type) { return AfxFindResourceHandle(MAKEINTRESOURCE(nID), type); }

CString FullPath(LPCTSTR lpszPath) {
  if (lpszPath == NULL || !*lpszPath) return CString();
  char buf[4096];
  // The call answers 0 on failure and the needed size when the buffer is too small; in both cases
  // the path comes back as it was given, with only its backslashes turned.
  DWORD n = GetFullPathNameA(lpszPath, sizeof buf, buf, NULL);
  CString s = (n > 0 && n < sizeof buf) ? CString(buf) : CString(lpszPath);
  s.Replace('\\', '/');
  return s;
}

CString FileTitle(LPCTSTR lpszPath) {
  CString s = lpszPath ? lpszPath : "";
  // The later of the two separators counts, so "a/b\c.txt" gives "c.txt", and a path ending in a
  // separator gives an empty name.
  int cut = s.ReverseFind('/');
  int cut2 = s.ReverseFind('\\');
  if (cut2 > cut) cut = cut2;
  return cut >= 0 ? s.Mid(cut + 1) : s;
}

void UpdateFrameCounts(CDocument* pDoc) {
  // Number the frames showing the document, first by view order.
  POSITION pos = pDoc->GetFirstViewPosition();
  // Three passes over the views: mark the frames with -1, number the marked ones, then refresh the
  // titles. A frame with two views of the document, as in a splitter, loses its mark at the first
  // view and so is counted once. Two frames become 1 and 2, and a frame alone ends at 0, which
  // shows no number.
  while (pos != NULL) {
    CView* pView = pDoc->GetNextView(pos);
    if (pView->GetSafeHwnd() && pView->IsWindowVisible()) {
      CFrameWnd* pFrame = pView->GetParentFrame();
      if (pFrame != NULL) pFrame->m_nWindow = -1;
    }
  }
  int nFrames = 0;
  pos = pDoc->GetFirstViewPosition();
  while (pos != NULL) {
    CView* pView = pDoc->GetNextView(pos);
    if (pView->GetSafeHwnd() && pView->IsWindowVisible()) {
      CFrameWnd* pFrame = pView->GetParentFrame();
      if (pFrame != NULL && pFrame->m_nWindow == -1) pFrame->m_nWindow = ++nFrames;
    }
  }
  int iFrame = 1;
  pos = pDoc->GetFirstViewPosition();
  while (pos != NULL) {
    CView* pView = pDoc->GetNextView(pos);
    if (pView->GetSafeHwnd() && pView->IsWindowVisible()) {
      CFrameWnd* pFrame = pView->GetParentFrame();
      if (pFrame != NULL && pFrame->m_nWindow == iFrame) {
        if (nFrames == 1) pFrame->m_nWindow = 0;  // the only one: no number
        pFrame->OnUpdateFrameTitle(TRUE);
        iFrame++;
      }
    }
  }
}

}  // namespace kest::afx

// --- a menu item in the update pass ----------------------------------------------------------

namespace {

void ApplyMenuState(HMENU hMenu, UINT nIndex, const CCmdUI& state) {
  if (state.m_bEnableChanged)
    EnableMenuItem(hMenu, nIndex, MF_BYPOSITION | (state.m_bEnabled ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  // The check mark is written on each pass, unlike the enabled state and the text, which are
  // touched only when they are flagged as changed.
  CheckMenuItem(hMenu, nIndex, MF_BYPOSITION | (state.m_nCheck ? MF_CHECKED : MF_UNCHECKED));
  if (state.m_bTextChanged) {
    UINT id = GetMenuItemID(hMenu, static_cast<int>(nIndex));
    // ModifyMenuA replaces the item's flags as a whole, so the state just set is read back and
    // passed along with the id. Without that, a new text would enable and uncheck the item.
    UINT flags = GetMenuState(hMenu, nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    ModifyMenuA(hMenu, nIndex, MF_BYPOSITION | MF_STRING | flags, id, state.m_strText);
  }
}

}  // namespace

// --- construction ------------------------------------------------------------------------------

CFrameWnd::CFrameWnd()
    : m_hMenuDefault(NULL),
      m_hAccelTable(NULL),
      m_nIDHelp(0),
      m_bAutoMenuEnable(TRUE),
      m_bStayActive(FALSE),
      m_nIdleFlags(0),
      m_cModalStack(0),
      m_nWindow(-1),
      m_pViewActive(NULL),
      m_nIDTracking(0),
      m_nIDLastMessage(0),
      m_hMenuAlt(NULL) {
  LiveFrames().insert(this);
}

CFrameWnd::~CFrameWnd() {
  LiveFrames().erase(this);
  // Destroying a window also destroys the menu attached to it, so the handle may be gone by now;
  // IsMenu keeps it from being destroyed twice.
  if (m_hMenuDefault != NULL && ::IsMenu(m_hMenuDefault)) ::DestroyMenu(m_hMenuDefault);
  if (m_hAccelTable != NULL && m_bOwnsAccel) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == NULL)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorA(NULL, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), NULL);
  // "document - application" captions.
  if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
  return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  // A frame whose creation fails stays for its caller to delete.
  kest::afx::FrameCreation creating(this);
  HMENU hMenu = NULL;
  if (lpszMenuName != NULL) {
    HINSTANCE hInst = AfxFindResourceHandle(lpszMenuName, RT_MENU);
    hMenu = ::LoadMenuA(hInst, lpszMenuName);
    if (hMenu == NULL) return FALSE;
  }
  m_strTitle = lpszWindowName ? lpszWindowName : "";
  // The default rectangle lets the window manager place and size the window.
  bool byDefault = rect.left == CW_USEDEFAULT;
  int cx = byDefault ? CW_USEDEFAULT : rect.right - rect.left, cy = byDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                pParentWnd ? pParentWnd->GetSafeHwnd() : NULL, hMenu, pContext)) {
    // A window that was made and then refused takes its menu with it, so only a menu that still
    // exists is freed here.
    if (hMenu != NULL && ::IsMenu(hMenu)) ::DestroyMenu(hMenu);
    return FALSE;
  }
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  if (pParentWnd == NULL) kest::afx::CheckFrameworkResources();
  m_nIDHelp = nIDResource;
  CString strFull;
  if (kest::afx::LoadChainString(nIDResource, strFull)) AfxExtractSubString(m_strTitle, strFull, 0);
  HINSTANCE hIconInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_GROUP_ICON);
  HICON hIcon = ::LoadIconA(hIconInst, MAKEINTRESOURCE(nIDResource));
  LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorA(NULL, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
  CString title = m_strTitle;
  if (!Create(lpszClass, title, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0, pContext))
    return FALSE;
  // Kept so that OnUpdateFrameMenu and OnDestroy can come back to the frame's own menu after
  // another one was shown.
  m_hMenuDefault = ::GetMenu(m_hWnd);
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_ACCELERATOR);
  m_hAccelTable = ::LoadAcceleratorsA(hInst, MAKEINTRESOURCE(nIDResource));
  m_bOwnsAccel = m_hAccelTable != NULL;
  // Without a context the views' first update goes out from here. With one it is left to
  // InitialUpdateFrame, which sends the same message, so that the views don't get it twice.
  if (pContext == NULL) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  return OnCreateHelper(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams)) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  // The base class comes first, then the view, then the layout, since RecalcLayout can only place
  // a pane that exists. A failure in either of the first two makes OnCreate answer -1, which
  // refuses the window.
  if (CWnd::OnCreate(lpcs) == -1) return FALSE;
  if (!OnCreateClient(lpcs, pContext)) return FALSE;
  RecalcLayout();
  // The status bar a derived frame makes after this starts with the idle prompt.
  PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  return TRUE;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  (void)lpcs;
  if (pContext != NULL && pContext->m_pNewViewClass != NULL) {
    if (CreateView(pContext, AFX_IDW_PANE_FIRST) == NULL) return FALSE;
  }
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  if (pContext == NULL || pContext->m_pNewViewClass == NULL) return NULL;
  CObject* pObject = pContext->m_pNewViewClass->CreateObject();
  CWnd* pView = dynamic_cast<CWnd*>(pObject);
  if (pView == NULL) {
    delete pObject;
    return NULL;
  }
  // A view whose window fails deletes itself with it; other panes are deleted here.
  BOOL isView = pView->IsKindOf(RUNTIME_CLASS(CView));
  // The empty rectangle is enough because RecalcLayout sizes the pane, which it finds by the id
  // AFX_IDW_PANE_FIRST. isView is read before this call since a failed view no longer exists after
  // it.
  if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext)) {
    if (!isView) delete pView;
    return NULL;
  }
  return pView;
}

void CFrameWnd::PostNcDestroy() {
  // Frames live on the heap and go with their windows, unless the window went
  // while it was being made: then Create or LoadFrame answers FALSE and the
  // caller, who still holds the object, deletes it.
  if (CreatingFrames().count(this)) return;
  delete this;
}

void CFrameWnd::OnDestroy() {
  // Bars that delete themselves go with their windows; forget the rest.
  m_listControlBars.RemoveAll();
  m_pViewActive = NULL;
  // A shared menu shown now belongs to its template: give the frame its own back
  // so that the window's end destroys only that.
  if (m_hMenuDefault != NULL && ::GetMenu(m_hWnd) != m_hMenuDefault) ::SetMenu(m_hWnd, m_hMenuDefault);
  CWnd::OnDestroy();
}

// --- views and documents -------------------------------------------------------------------

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

CFrameWnd* CFrameWnd::GetParentFrame() const { return kest::afx::FindParentFrame(this); }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* pViewOld = m_pViewActive;
  if (pViewNew == pViewOld) return;
  // Cleared before the old view is told, so that a view activated by its handler can be noticed
  // below and kept. bNotify only spares the new view its notice; the old one is told regardless.
  m_pViewActive = NULL;
  if (pViewOld != NULL) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
  // The deactivation may have chosen another view itself.
  if (m_pViewActive != NULL) return;
  m_pViewActive = pViewNew;
  if (pViewNew != NULL && bNotify) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* pView = GetActiveView();
  return pView != NULL ? pView->GetDocument() : NULL;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* pView = NULL;
  if (GetActiveView() == NULL) {
    HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    CWnd* pWnd = hPane ? CWnd::FromHandlePermanent(hPane) : NULL;
    if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
      pView = static_cast<CView*>(pWnd);
      // Set without notice, because a frame being made visible tells the view at the end, after
      // the first update and after the window is shown.
      SetActiveView(pView, FALSE);
    } else if (pWnd != NULL) {
      // A splitter: its first pane.
      HWND hFirst = ::GetDlgItem(hPane, AFX_IDW_PANE_FIRST);
      CWnd* pFirst = hFirst ? CWnd::FromHandlePermanent(hFirst) : NULL;
      if (pFirst != NULL && pFirst->IsKindOf(RUNTIME_CLASS(CView))) {
        pView = static_cast<CView*>(pFirst);
        SetActiveView(pView, FALSE);
      }
    }
  }
  if (bMakeVisible) {
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (pView != NULL) pView->OnActivateFrame(WA_INACTIVE, this);
    int nCmdShow = -1;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this) {
      nCmdShow = pApp->m_nCmdShow;
      // The start-up show command serves one showing of the main window; -1 leaves later ones to
      // ActivateFrame's own choice.
      pApp->m_nCmdShow = -1;
    }
    ActivateFrame(nCmdShow);
    if (pView != NULL) pView->OnActivateView(TRUE, pView, pView);
  }
  if (pDoc != NULL) kest::afx::UpdateFrameCounts(pDoc);
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  // Here -1 means "as needed": a hidden frame is shown, a minimized one is restored, and for one
  // already visible the value stays -1 and ShowWindow isn't called.
  if (nCmdShow == -1) {
    if (!IsWindowVisible()) nCmdShow = SW_SHOWNORMAL;
    else if (IsIconic()) nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  if (::GetParent(m_hWnd) == NULL) {
    ::BringWindowToTop(m_hWnd);
    ::SetActiveWindow(m_hWnd);
  }
}

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
  // Bars are hidden while a preview shows and come back after it.
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos != NULL) {
    CControlBar* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    if (pBar->GetDlgCtrlID() == AFX_IDW_PREVIEW_BAR) continue;
    if (bPreview) {
      if (pBar->IsWindowVisible()) {
        // The bar's offset from the first bar id picks its bit, so offset 3 sets 1 << 3, which is
        // 8. Bits are only added here, so dwStates has to be 0 when the preview starts, or bars
        // that were hidden before would be shown after it.
        pState->dwStates |= 1u << (pBar->GetDlgCtrlID() - AFX_IDW_CONTROLBAR_FIRST) % 32;
        pBar->ShowWindow(SW_HIDE);
      }
    } else if (pState->dwStates & (1u << (pBar->GetDlgCtrlID() - AFX_IDW_CONTROLBAR_FIRST) % 32)) {
      pBar->ShowWindow(SW_SHOWNA);
    }
  }
  // The pane steps aside for the preview view and comes back after it.
  if (bPreview) {
    // RecalcLayout finds the pane by id, so giving the old one another id keeps it out of the
    // layout and frees AFX_IDW_PANE_FIRST for the preview view.
    HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (hPane != NULL) {
      ::SetWindowLongPtrA(hPane, GWLP_ID, AFX_IDW_PANE_SAVE);
      ::ShowWindow(hPane, SW_HIDE);
    }
    pState->nIDMainPane = AFX_IDW_PANE_SAVE;
  } else {
    HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_SAVE);
    if (hPane != NULL) {
      ::SetWindowLongPtrA(hPane, GWLP_ID, AFX_IDW_PANE_FIRST);
      ::ShowWindow(hPane, SW_SHOW);
    }
  }
  if (bPreview) {
    pState->hMenu = ::GetMenu(m_hWnd);
    ::SetMenu(m_hWnd, NULL);
    // With the table gone, PreTranslateMessage translates no accelerators during the preview.
    // Table and menu are kept in pState, so leaving the preview has to be given the same state as
    // entering it.
    pState->hAccelTable = m_hAccelTable;
    m_hAccelTable = NULL;
  } else {
    ::SetMenu(m_hWnd, pState->hMenu);
    m_hAccelTable = pState->hAccelTable;
  }
  RecalcLayout();
}

// --- command routing ---------------------------------------------------------------------------

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view (and through it its document), the frame, then the application.
  CView* pView = GetActiveView();
  if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // A child frame asked by its MDI frame leaves the application to come after the main frame.
  CWnd* pParentFrame = GetParentFrame();
  CMDIFrameWnd* pMDI = dynamic_cast<CMDIFrameWnd*>(pParentFrame);
  if (pMDI != NULL && pMDI->m_bRoutingToChild) return FALSE;
  CWinApp* pApp = AfxGetApp();
  return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Menus and accelerators carry no control; their commands route from here.
  if (lParam == 0) {
    UINT nID = LOWORD(wParam);
    if (nID == 0) return FALSE;
    // In a modal state, commands below the system range are dropped here, before any handler or
    // update pass sees them.
    if (m_cModalStack > 0 && nID < 0xF000) return FALSE;
    // An item its handlers disabled since the menu was shown does not run.
    CCmdUI state;
    state.m_nID = nID;
    // With FALSE, a command isn't disabled for want of a handler. Only a handler that disables it
    // stops it here, and OnCmdMsg then finds out whether anything takes it.
    state.DoUpdate(this, FALSE);
    if (!state.m_bEnabled) return FALSE;
    return OnCmdMsg(nID, CN_COMMAND, NULL, NULL);
  }
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    if (m_hAccelTable != NULL && ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg)) return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

// --- menus and their update pass ------------------------------------------------------------

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu) {
  CWnd::OnInitMenuPopup(pMenu, nIndex, bSysMenu);
  if (bSysMenu || pMenu == NULL) return;
  HMENU hMenu = pMenu->GetSafeHmenu();
  CMenu* pParent = NULL;
  HMENU hBar = ::GetMenu(m_hWnd);
  if (hBar != NULL) pParent = CMenu::FromHandle(hBar);
  int n = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < n; ++i) {
    // GetMenuItemID gives 0 for a separator and -1 for an entry that opens a submenu.
    UINT id = ::GetMenuItemID(hMenu, i);
    if (id == 0) continue;  // separators
    CCmdUI state;
    // A submenu entry is updated as the command of its first item (an
    // object's verb menu is one), and never disabled for want of a handler.
    HMENU hSub = id == static_cast<UINT>(-1) ? ::GetSubMenu(hMenu, i) : NULL;
    if (id == static_cast<UINT>(-1)) {
      if (hSub == NULL) continue;
      id = ::GetMenuItemID(hSub, 0);
      if (id == 0 || id == static_cast<UINT>(-1)) continue;
      state.m_pSubMenu = CMenu::FromHandle(hSub);
    }
    // The MDI window list is the client's: its checks and titles stay.
    if (hSub == NULL && id >= AFX_IDM_FIRST_MDICHILD) continue;
    state.m_nID = id;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nIndexMax = static_cast<UINT>(n);
    state.m_pMenu = pMenu;
    state.m_pParentMenu = pParent;
    // System commands are left alone.
    BOOL bAutoDisable = hSub == NULL && m_bAutoMenuEnable && id < 0xF000;
    state.DoUpdate(this, bAutoDisable);
    // ApplyMenuState writes a changed text as a plain string item, which would cut the submenu off
    // from its entry.
    if (hSub != NULL) state.m_bTextChanged = FALSE;  // the entry keeps its submenu
    // The handler may have rebuilt the entry: only one that is still there takes the state.
    if (static_cast<int>(state.m_nIndex) < ::GetMenuItemCount(hMenu)) ApplyMenuState(hMenu, static_cast<UINT>(i), state);
  }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  (void)hSysMenu;
  // The status bar shows the prompt of the item under the pointer.
  if (nFlags == 0xFFFF) {
    m_nIDTracking = AFX_IDS_IDLEMESSAGE;
  } else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP))) {
    // With 0 no message is sent below, so the last prompt stays while a separator or submenu entry
    // is selected. The 0xFFFF tested above is how Windows reports that the menu was closed.
    m_nIDTracking = 0;
  } else {
    m_nIDTracking = nItemID;
  }
  if (m_nIDTracking != 0) SendMessage(WM_SETMESSAGESTRING, m_nIDTracking, 0);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  if (hMenuAlt == NULL) {
    CDocument* pDoc = GetActiveDocument();
    // A menu passed in wins, then the document's, then the frame's default. SetMenu is called only
    // for a menu that isn't already shown, which spares the bar a needless redraw.
    if (pDoc != NULL) hMenuAlt = pDoc->GetDefaultMenu();
    if (hMenuAlt == NULL) hMenuAlt = m_hMenuDefault;
  }
  if (hMenuAlt != NULL && ::GetMenu(m_hWnd) != hMenuAlt) ::SetMenu(m_hWnd, hMenuAlt);
}

void CFrameWnd::DelayUpdateFrameMenu(HMENU hMenuAlt) {
  // Only the last menu asked for before the next idle pass is used; NULL lets OnUpdateFrameMenu
  // choose at that time.
  m_hMenuAlt = hMenuAlt;
  m_nIdleFlags |= idleMenu;
}

void CFrameWnd::OnIdleUpdateCmdUI() {
  if (m_nIdleFlags & idleMenu) {
    // The flag is cleared before the work is done, here and for the title and layout below, so a
    // request made during that work survives to the next idle pass.
    m_nIdleFlags &= ~idleMenu;
    OnUpdateFrameMenu(m_hMenuAlt);
  }
  if (m_nIdleFlags & idleTitle) {
    m_nIdleFlags &= ~idleTitle;
    OnUpdateFrameTitle(TRUE);
  }
  if (m_nIdleFlags & idleLayout) {
    m_nIdleFlags &= ~idleLayout;
    RecalcLayout(m_nIdleFlags & idleNotify);
    m_nIdleFlags &= ~idleNotify;
  }
  // The bars update themselves from the same idle message.
}

LRESULT CFrameWnd::OnIdleUpdateCmdUIMsg(WPARAM, LPARAM) {
  OnIdleUpdateCmdUI();
  return 0;
}

// --- layout and bars ------------------------------------------------------------------------------

void CFrameWnd::RecalcLayout(BOOL bNotify) {
  (void)bNotify;
  if (m_hWnd == NULL) return;
  CRect rect;
  ::GetClientRect(m_hWnd, &rect);
  // Bars take their sides in list order; the pane gets what is left.
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos != NULL) {
    CControlBar* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    // The bar's own style counts: the frame itself may not be shown yet.
    if (pBar->GetSafeHwnd() == NULL || !(pBar->GetStyle() & WS_VISIBLE)) continue;
    // Docked bars are laid out by their dock bar, floating dock bars by their frame.
    if (pBar->m_pDockBar != NULL || ::GetParent(pBar->m_hWnd) != m_hWnd) continue;
    DWORD align = pBar->m_dwStyle & CBRS_ALIGN_ANY;
    BOOL bHorz = (align & CBRS_ORIENT_HORZ) != 0 || align == 0;
    CSize size = pBar->CalcFixedLayout(TRUE, bHorz);
    // r starts as the space still free, and the bar keeps its own thickness along one side of it.
    // In a client area of 800 by 600, a top bar 30 high and a bottom bar 20 high leave the pane
    // from 30 to 580, which is 550 high. Bars earlier in the list take the full length of their
    // side, and later ones fit between them.
    CRect r = rect;
    if (align & CBRS_ALIGN_BOTTOM) {
      r.top = r.bottom - size.cy;
      rect.bottom = r.top;
    } else if (align & CBRS_ALIGN_LEFT) {
      r.right = r.left + size.cx;
      rect.left = r.right;
    } else if (align & CBRS_ALIGN_RIGHT) {
      r.left = r.right - size.cx;
      rect.right = r.left;
    } else {
      r.bottom = r.top + size.cy;
      rect.top = r.bottom;
    }
    ::MoveWindow(pBar->m_hWnd, r.left, r.top, r.Width(), r.Height(), TRUE);
  }
  // The bars may ask for more room than there is; the pane then shrinks to nothing instead of
  // getting a negative size.
  if (rect.right < rect.left) rect.right = rect.left;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
  HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
  if (hPane != NULL) ::MoveWindow(hPane, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

void CFrameWnd::DelayRecalcLayout(BOOL bNotify) { m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0); }

BOOL CFrameWnd::NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder) {
  (void)nBorderCmd;
  (void)lpRectBorder;
  return TRUE;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // The focus belongs to the active view.
  if (m_pViewActive != NULL && m_pViewActive->GetSafeHwnd()) ::SetFocus(m_pViewActive->m_hWnd);
  else CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CWnd::OnActivate(nState, pWndOther, bMinimized);
  CView* pView = GetActiveView();
  // The same view is passed as both old and new, which tells it that the frame was activated and
  // not that another view took over.
  if (pView != NULL && nState != WA_INACTIVE && !bMinimized) pView->OnActivateView(TRUE, pView, pView);
  else if (pView != NULL && nState == WA_INACTIVE) pView->OnActivateFrame(WA_INACTIVE, this);
}


void CFrameWnd::AddControlBar(CControlBar* pBar) {
  if (m_listControlBars.Find(pBar) == NULL) m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  POSITION pos = m_listControlBars.Find(pBar);
  if (pos != NULL) m_listControlBars.RemoveAt(pos);
}

// Docking, floating and showing bars: dockframe.cpp.

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  if (nID == 0) return NULL;
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos != NULL) {
    CControlBar* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
    if (pBar->GetSafeHwnd() && static_cast<UINT>(pBar->GetDlgCtrlID()) == nID) return pBar;
  }
  return NULL;
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* pBar = GetControlBar(nID);
  // The command id doubles as the bar's control id. Answering FALSE lets the command go on to
  // other handlers when this frame has no such bar, as ContinueRouting does for the menu update
  // below.
  if (pBar == NULL) return FALSE;
  ShowControlBar(pBar, !pBar->IsWindowVisible(), FALSE);
  return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
  if (pBar != NULL) {
    pCmdUI->SetCheck(pBar->IsWindowVisible());
    return;
  }
  pCmdUI->ContinueRouting();
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
  // The lock keys' panes show while the key is toggled on.
  int vk = pCmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
  // The low bit of GetKeyState is the toggle state; the high bit would only say that the key is
  // held down.
  pCmdUI->Enable(::GetKeyState(vk) & 1);
}

// --- titles and prompts ----------------------------------------------------------------------

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
  CDocument* pDoc = GetActiveDocument();
  if (bAddToTitle && pDoc != NULL) UpdateFrameTitleForDocument(pDoc->GetTitle());
  else UpdateFrameTitleForDocument(NULL);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
  CString text;
  if (GetStyle() & FWS_PREFIXTITLE) {
    // For the document "Report" in window 2 of the application "App", this branch gives "Report:2
    // - App" and the other one "App - Report:2". With m_nWindow at 0 or -1 no number is added.
    if (lpszDocName != NULL) {
      text = lpszDocName;
      if (m_nWindow > 0) {
        CString n;
        n.Format(":%d", m_nWindow);
        text += n;
      }
      text += " - ";
    }
    text += m_strTitle;
  } else {
    text = m_strTitle;
    if (lpszDocName != NULL) {
      text += " - ";
      text += lpszDocName;
      if (m_nWindow > 0) {
        CString n;
        n.Format(":%d", m_nWindow);
        text += n;
      }
    }
  }
  CString old;
  GetWindowText(old);
  if (old != text) SetWindowText(text);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  CString full;
  rMessage.Empty();
  if (kest::afx::LoadChainString(nID, full)) AfxExtractSubString(rMessage, full, 0);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  CString text;
  if (lParam != 0) text = reinterpret_cast<LPCTSTR>(lParam);
  else if (wParam != 0) GetMessageString(static_cast<UINT>(wParam), text);
  m_nIDLastMessage = static_cast<UINT>(wParam);
  CControlBar* pBar = GetControlBar(AFX_IDW_STATUS_BAR);
  CStatusBar* pStatus = dynamic_cast<CStatusBar*>(pBar);
  if (pStatus != NULL) pStatus->SetPaneText(0, text);
  return 0;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
  // Sent and not posted: the text is used before the call returns, so the caller's buffer needn't
  // live any longer than that.
  SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID, 0); }

BOOL CFrameWnd::OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult) {
  (void)nID;
  TOOLTIPTEXTA* pA = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
  TOOLTIPTEXTW* pW = reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR);
  // Both pointers overlay the same structure, and the code tells which layout is real. The two
  // layouts hold uFlags at different offsets, so this has to be settled before the flags are read.
  bool wide = pNMHDR->code == TTN_NEEDTEXTW;
  UINT_PTR id = pNMHDR->idFrom;
  UINT flags = wide ? pW->uFlags : pA->uFlags;
  if (flags & TTF_IDISHWND) id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
  CString tip;
  if (id != 0) {
    CString full;
    // The tip is the part after the prompt's "\n".
    if (kest::afx::LoadChainString(static_cast<UINT>(id), full)) AfxExtractSubString(tip, full, 1);
  }
  if (wide) {
    // The 80 counts wide characters including the terminator. A tip that doesn't fit makes the
    // call return 0, and the tip is then blank.
    int n = ::MultiByteToWideChar(CP_UTF8, 0, tip, -1, pW->szText, 80);
    if (n == 0) pW->szText[0] = 0;
    pW->szText[79] = 0;
  } else {
    // At most 79 bytes, not cutting a character.
    int len = tip.GetLength();
    if (len > 79) {
      // If a two-byte character lies at bytes 78 and 79, byte 79 is a UTF-8 continuation byte, so
      // len steps back to 78. The lead byte there stops the loop, and the whole character is
      // dropped.
      len = 79;
      while (len > 0 && (static_cast<unsigned char>(tip[len]) & 0xC0) == 0x80) --len;
    }
    memcpy(pA->szText, static_cast<LPCTSTR>(tip), static_cast<size_t>(len));
    pA->szText[len] = 0;
  }
  *pResult = 0;
  return TRUE;
}

// --- modal state ----------------------------------------------------------------------------

void CFrameWnd::BeginModalState() {
  // Calls nest: only the first one disables the window, and only the matching last EndModalState
  // enables it again. A surplus EndModalState is ignored, so the count can't fall below 0.
  if (m_cModalStack++ == 0) ::EnableWindow(m_hWnd, FALSE);
}

void CFrameWnd::EndModalState() {
  if (m_cModalStack == 0) return;
  if (--m_cModalStack == 0) ::EnableWindow(m_hWnd, TRUE);
}

// --- closing -----------------------------------------------------------------------------------

void CFrameWnd::OnClose() {
  // An open preview is asked before the documents are, and a zero answer from its close procedure
  // keeps the frame open.
  if (m_pPreviewState != NULL && m_pPreviewState->lpfnCloseProc != NULL && !m_pPreviewState->lpfnCloseProc(this))
    return;
  CDocument* pDocument = GetActiveDocument();
  if (pDocument != NULL && !pDocument->CanCloseFrame(this)) return;
  CWinApp* pApp = AfxGetApp();
  if (pApp != NULL && pApp->m_pMainWnd == this) {
    // The main frame asks every document, then closes them all.
    if (pDocument == NULL && !pApp->SaveAllModified()) return;
    pApp->CloseAllDocuments(FALSE);
    // By now this frame may already be destroyed and deleted, so none of its members may be used
    // after this point.
    if (pApp->m_pMainWnd == NULL) return;  // closing a document ended the main window
  }
  if (pDocument != NULL && pDocument->m_bAutoDelete) {
    BOOL bOtherFrame = FALSE;
    POSITION pos = pDocument->GetFirstViewPosition();
    while (pos != NULL) {
      CView* pView = pDocument->GetNextView(pos);
      if (pView->GetParentFrame() != this) {
        bOtherFrame = TRUE;
        break;
      }
    }
    if (!bOtherFrame) {
      // Closing the document takes its frames along, this one included, so DestroyWindow must not
      // follow.
      pDocument->OnCloseDocument();
      return;
    }
    pDocument->PreCloseFrame(this);
  }
  DestroyWindow();
}
