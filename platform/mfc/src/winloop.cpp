// The message loop of the application, its idle time, the window system's
// modal-loop filter, help, the wait cursor and the framework's window classes.
#include <afxwin.h>
#include <afxstdres.h>
#include <kest/msgboxhook.h>
#include <kest/wmhooks.h>

#include <cstdio>
#include <set>
#include <string>

// Help comes from the window system when it offers it.
BOOL WINAPI WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) __attribute__((weak));

namespace {

// A null hook makes CallHelp fall back to WinHelpA. g_helpCtx is handed back untouched on each
// hook call, so whoever sets it must keep it valid while the hook is in place.
kest::WinHelpHook g_helpHook = nullptr;
void* g_helpCtx = nullptr;

// Every modal loop of the window system (dialog boxes, message boxes, menus,
// tracking) offers its messages to the application first.
bool FilterHook(MSG* msg, int code) {
  CWinThread* t = AfxGetThread();
  return t && t->ProcessMessageFilter(code, msg);
}
// The initializer runs for its side effect: the comma expression installs FilterHook during static
// initialization and then yields true, whatever the installing call did.
const bool g_filterInstalled = (kest::SetMessageFilterHook(&FilterHook), true);

}  // namespace

namespace kest {
void SetWinHelpHook(WinHelpHook hook, void* ctx) {
  g_helpHook = hook;
  g_helpCtx = ctx;
}
}  // namespace kest

// --- CWinThread ------------------------------------------------------------------------

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

BOOL CWinThread::PumpMessage() {
  (void)g_filterInstalled;
  // GetMessageA gives 0 only for WM_QUIT; the FALSE passed on here is what makes Run leave through
  // ExitInstance.
  if (!::GetMessageA(&m_msgCur, NULL, 0, 0)) return FALSE;
  // A message claimed by PreTranslateMessage must not be translated or dispatched as well, or an
  // accelerator key would also reach the focused window as typing.
  if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return FALSE;
  // Inside a menu the menu owns the keys: no accelerators, no dialog keys.
  if (m_nMsgFilterCode == MSGF_MENU) return FALSE;
  CWnd* main = m_pMainWnd;
  // The walk starts at the message's window and goes up to the main window, which gets its turn
  // last. Without a main window it climbs until there is no parent.
  if (CWnd::WalkPreTranslateTree(main ? main->m_hWnd : NULL, pMsg)) return TRUE;
  // A modeless window outside the main window still gets the main window's
  // accelerators.
  if (main && main->m_hWnd && pMsg->hwnd) {
    // GetParent yields the owner for a popup, so a popup owned by the main window ends with top
    // equal to it and was already served by the walk. Only a chain that ends elsewhere is offered
    // to the main window here, which keeps it from seeing the same message twice.
    HWND top = pMsg->hwnd;
    for (HWND p = top; p; p = ::GetParent(p)) top = p;
    if (top != main->m_hWnd) return main->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

// The filter code is saved and put back because modal loops nest: a menu opened from a dialog box
// sets MSGF_MENU for its own messages, and the dialog's code must be in force again afterwards.
BOOL CWinThread::ProcessMessageFilter(int code, LPMSG lpMsg) {
  int saved = m_nMsgFilterCode;
  m_nMsgFilterCode = code;
  BOOL handled = PreTranslateMessage(lpMsg);
  m_nMsgFilterCode = saved;
  return handled;
}

// Run asks this after each pumped message; TRUE starts a new round of idle calls from count 0. Two
// WM_MOUSEMOVE messages in a row at (10, 20) give TRUE, then FALSE. Other messages in between do
// not reset the remembered position.
BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  // Mouse moves that do not move and the caret's blink do not restart idle time.
  static POINT last = {-1, -1};
  static UINT lastMsg = 0;
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    if (pMsg->message == lastMsg && pMsg->pt.x == last.x && pMsg->pt.y == last.y) return FALSE;
    last = pMsg->pt;
    lastMsg = pMsg->message;
    return TRUE;
  }
  return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

// Count 0 refreshes the command state of the visible main window and its descendants, then of the
// active window if it is a different one. Later counts release temporary wrappers. The result is
// FALSE from count 0 on, so a plain thread gets one idle call per round unless an override asks
// for more.
BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWnd* main = m_pMainWnd;
    if (main && main->m_hWnd && ::IsWindowVisible(main->m_hWnd)) {
      AfxCallWndProc(main, main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
      main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
    CWnd* active = m_pActiveWnd;
    if (active && active != main && active->m_hWnd && ::IsWindowVisible(active->m_hWnd)) {
      AfxCallWndProc(active, active->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
      active->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
  } else if (lCount >= 1) {
    // The lock and unlock are a pair, so the lock count ends where it began; TRUE asks for the
    // temporary objects to be deleted. Pointers obtained from FromHandle must therefore not be
    // kept across idle time.
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
  }
  return lCount < 0;
}

int CWinThread::Run() {
  BOOL idle = TRUE;
  LONG idleCount = 0;
  for (;;) {
    // PM_NOREMOVE only looks, so the message stays queued for PumpMessage. Once OnIdle returns
    // FALSE the peek is skipped and the thread sleeps inside GetMessageA instead of spinning.
    while (idle && !::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = FALSE;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = TRUE;
        idleCount = 0;
      }
    } while (::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE));
  }
}

void AFXAPI AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

// --- CWinApp ---------------------------------------------------------------------------

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) { return CWinThread::PreTranslateMessage(pMsg); }

// The base result is ignored at count 0, because it would be FALSE and end the round before
// temporaries are released. For an application the sequence is: count 0 updates the windows and
// returns TRUE, count 1 releases temporaries and returns FALSE.
BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWinThread::OnIdle(lCount);
    return TRUE;
  }
  if (lCount == 1) CWinThread::OnIdle(lCount);
  return lCount < 1;
}

namespace {
// An installed hook has the final say, even when it returns FALSE. WinHelpA is a weak symbol, so
// its address is null when nothing provides it and must be tested before the call.
BOOL CallHelp(HWND h, const char* path, UINT cmd, ULONG_PTR data) {
  if (g_helpHook) return g_helpHook(h, path, cmd, data, g_helpCtx);
  if (&WinHelpA) return WinHelpA(h, path, cmd, data);
  return FALSE;
}
}  // namespace

// With a main window the request goes through CWnd::WinHelp, which also cancels tracking and
// supplies an owner; otherwise help is called with no window.
void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  CWnd* main = AfxGetMainWnd();
  if (main && main->m_hWnd) {
    main->WinHelp(dwData, nCmd);
    return;
  }
  if (!CallHelp(NULL, m_pszHelpFilePath ? m_pszHelpFilePath : "", nCmd, dwData))
    AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
}

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  CWinApp* app = AfxGetApp();
  CWaitCursor wait;
  // Help ends any tracking mode first.
  SendMessage(WM_CANCELMODE);
  SendMessageToDescendants(WM_CANCELMODE, 0, 0, TRUE, TRUE);
  CWnd* top = GetTopLevelParent();
  HWND hTop = top ? top->m_hWnd : m_hWnd;
  if (top && top != this) {
    top->SendMessage(WM_CANCELMODE);
    top->SendMessageToDescendants(WM_CANCELMODE, 0, 0, TRUE, TRUE);
  }
  // The mouse capture may belong to a window outside both trees notified above, so it is told
  // separately.
  if (HWND capture = ::GetCapture()) ::SendMessageA(capture, WM_CANCELMODE, 0, 0);
  const char* path = app && app->m_pszHelpFilePath ? app->m_pszHelpFilePath : "";
  if (!CallHelp(hTop, path, nCmd, dwData)) AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
}

// The last argument is ignored. GetLastActivePopup puts the box above an open dialog rather than
// behind it, and a disabled owner is dropped so that the box runs unowned.
int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
  // Owned by the main window (or the active popup of it) when there is one.
  HWND owner = NULL;
  if (CWnd* main = AfxGetMainWnd()) owner = main->m_hWnd ? ::GetLastActivePopup(main->m_hWnd) : NULL;
  if (owner && !::IsWindowEnabled(owner)) owner = NULL;
  return kest::RunMessageBox(owner, lpszPrompt, m_pszAppName ? m_pszAppName : "", nType);
}

// The group resource type is used to find the module that holds the cursor; the standard variants
// pass a NULL module to get the system's own.
HCURSOR CWinApp::LoadCursor(LPCTSTR name) const { return ::LoadCursorA(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name); }
HCURSOR CWinApp::LoadCursor(UINT id) const { return LoadCursor(MAKEINTRESOURCE(id)); }
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR name) const { return ::LoadCursorA(NULL, name); }
HICON CWinApp::LoadIcon(LPCTSTR name) const { return ::LoadIconA(AfxFindResourceHandle(name, RT_GROUP_ICON), name); }
HICON CWinApp::LoadIcon(UINT id) const { return LoadIcon(MAKEINTRESOURCE(id)); }
HICON CWinApp::LoadStandardIcon(LPCTSTR name) const { return ::LoadIconA(NULL, name); }

// Calls nest through a counter: 1 begins, -1 ends, 0 shows the wait cursor again. Only the step
// from 0 to 1 saves the old cursor; a nested begin would otherwise save the wait cursor itself.
// Begin, begin, end, end gives counts 1, 2, 1, 0, and the last one restores.
void CWinApp::DoWaitCursor(int nCode) {
  m_nWaitCursorCount += nCode;
  if (m_nWaitCursorCount > 0) {
    HCURSOR prev = ::SetCursor(::LoadCursorA(NULL, IDC_WAIT));
    if (nCode > 0 && m_nWaitCursorCount == 1) m_hcurWaitCursorRestore = prev;
  } else {
    // Clamping absorbs an unmatched end. If the count stayed at -1, the next begin would only
    // reach 0 and show no wait cursor.
    m_nWaitCursorCount = 0;
    ::SetCursor(m_hcurWaitCursorRestore);
  }
}

// --- wait cursor ------------------------------------------------------------------------

void CCmdTarget::BeginWaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
}
void CCmdTarget::EndWaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(-1);
}
void CCmdTarget::RestoreWaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(0);
}
CWaitCursor::CWaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
}
CWaitCursor::~CWaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(-1);
}
void CWaitCursor::Restore() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(0);
}

// --- window classes ----------------------------------------------------------------------

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  // One name per set of traits; the names live as long as the program.
  static std::set<std::string>* names = new std::set<std::string>;
  HINSTANCE inst = AfxGetInstanceHandle();
  char buf[128];
  snprintf(buf, sizeof buf, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(inst), nClassStyle, static_cast<void*>(hCursor),
           static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
  // A set never moves its elements, so the returned c_str() stays valid while more names are
  // added. Equal traits give the same text and hence the same class.
  const std::string& name = *names->insert(buf).first;
  WNDCLASSA wc;
  if (::GetClassInfoA(inst, name.c_str(), &wc)) return name.c_str();
  memset(&wc, 0, sizeof wc);
  wc.style = nClassStyle;
  // The class needs no framework procedure: the creation hook in wnd.cpp puts AfxWndProc on each
  // window and keeps this one as the procedure to fall back on.
  wc.lpfnWndProc = &::DefWindowProcA;
  wc.hInstance = inst;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.hIcon = hIcon;
  wc.lpszClassName = name.c_str();
  if (!::RegisterClassA(&wc)) AfxThrowResourceException();
  return name.c_str();
}

BOOL AFXAPI AfxEndDeferRegisterClass(LONG) {
  // The standard classes: plain windows, frames and views, control bars, MDI frames.
  struct Std {
    const char* name;
    UINT style;
    // A system color index plus one, the form a window class accepts in place of a brush handle; 0
    // means no background brush.
    int brush;
  };
  static const Std kStd[] = {{AFX_WND, CS_DBLCLKS, 0},
                             {AFX_WNDFRAMEORVIEW, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, COLOR_WINDOW + 1},
                             {AFX_WNDCONTROLBAR, 0, COLOR_BTNFACE + 1},
                             {AFX_WNDMDIFRAME, CS_DBLCLKS, 0},
                             {AFX_WNDOLECONTROL, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0}};
  HINSTANCE inst = AfxGetInstanceHandle();
  for (const Std& s : kStd) {
    WNDCLASSA wc;
    // Classes already registered are skipped, so repeated calls do no harm, and a call after a
    // failure picks up where the last one stopped.
    if (::GetClassInfoA(inst, s.name, &wc)) continue;
    memset(&wc, 0, sizeof wc);
    wc.style = s.style;
    wc.lpfnWndProc = &::DefWindowProcA;
    wc.hInstance = inst;
    wc.hCursor = ::LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = s.brush ? reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(s.brush)) : NULL;
    wc.lpszClassName = s.name;
    if (!::RegisterClassA(&wc)) return FALSE;
  }
  return TRUE;
}
