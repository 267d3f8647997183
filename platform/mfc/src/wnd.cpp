// CWnd: the handle map, creation through the creation hook, AfxWndProc and the
// dispatch of window messages, notifications and reflected notifications.
#include <afxwin.h>
#include <afxdisp.h>
#include <kest/wmhooks.h>

#include <cstring>
#include <vector>

#include "handlemap.h"
#include "wndpriv.h"

// Ties window handles to CWnd objects and turns raw window messages into calls of typed handler
// methods. A window gets its object and AfxWndProc either from the creation hook during CreateEx
// or from SubclassWindow. From then on a message runs through AfxWndProc, AfxCallWndProc,
// WindowProc and OnWndMsg, and whatever finds no handler ends in DefWindowProc, which calls the
// window's previous procedure. AfxCallWndProc keeps the current message in g_lastSentMsg, which
// both Default and the reflection of notifications to child controls read, so these work only
// while a message is being handled. WM_NCDESTROY closes the cycle: OnNcDestroy detaches the object
// and calls PostNcDestroy last.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// Wraps a window the program has no object for. The handle is set directly rather than through
// Attach, which would enter the object as permanent and route the window's messages to it.
CWnd* MakeTemp(HWND h) {
  CWnd* p = new CWnd;
  p->m_hWnd = h;
  return p;
}
// Clearing the handle first keeps the destructor from detaching or destroying a window the
// temporary object never owned.
void ReleaseTemp(CWnd* p) { p->m_hWnd = NULL; }

kest::afx::HandleMap<HWND, CWnd>& Map() {
  // Never destroyed: windows and DCs may still go during static destruction.
  static auto* map = new kest::afx::HandleMap<HWND, CWnd>(MakeTemp, ReleaseTemp);
  // The static flag makes the registration happen once, on the first use of the map, so that
  // DeleteTempMap takes part in the release of temporaries.
  static bool registered = (kest::afx::RegisterTempMapCleaner(&CWnd::DeleteTempMap), true);
  (void)registered;
  return *map;
}

// The window being created by CreateEx, attached when its creation hook fires.
CWnd* g_pWndInit = nullptr;
// Set by the first HookWindowCreate and then kept, so later creations only have to fill
// g_pWndInit.
HHOOK g_cbtHook = nullptr;
// The message being handled (GetCurrentMessage, Default).
MSG g_lastSentMsg = {};

// HCBT_CREATEWND comes before the window receives its first message, so attaching here lets the
// object see WM_NCCREATE and WM_CREATE. g_pWndInit is cleared before anything else because it
// serves one window only: children created from a WM_CREATE handler must not be attached to the
// parent's object.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && g_pWndInit) {
    CWnd* p = g_pWndInit;
    g_pWndInit = nullptr;
    HWND h = reinterpret_cast<HWND>(wParam);
    p->Attach(h);
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // AfxWndProc must never be stored as its own predecessor, or DefWindowProc would call back
    // into it without end.
    if (old != &AfxWndProc) *p->GetSuperWndProcAddr() = old;
  }
  return ::CallNextHookEx(g_cbtHook, code, wParam, lParam);
}


// Searches a message map chain for a window-message entry.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message) {
  // The chain runs from the most derived class to its bases and the first match wins, which is how
  // a derived entry overrides a base one.
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : NULL) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->nSig != AfxSig_end; ++e) {
      if (e->nMessage == KEST_AFX_REGISTERED) {
        // Entries for registered messages hold in nSig a pointer to the variable with the message
        // number, since that number is known only at run time. System-wide registered numbers
        // start at 0xC000, so lower messages skip the comparison.
        if (message >= 0xC000 && *reinterpret_cast<const UINT*>(e->nSig) == message) return e;
        continue;
      }
      // Commands and notifications are excluded because they are matched by ID and code in
      // OnCmdMsg, not by message number alone.
      if (e->nMessage == message && e->nCode == 0 && e->nID == 0 && message != WM_COMMAND && message != WM_NOTIFY)
        return e;
    }
  }
  return NULL;
}

// Casts the stored generic member pointer back to its real type. T must agree with the signature
// code of the entry, since nothing checks the call.
template <class T>
T Fn(const AFX_MSGMAP_ENTRY* e) {
  return kest::afx::FromPmsg<T>(e->pfn);
}

}  // namespace

namespace kest::afx {
HWND SafeHwnd(const CWnd* p) { return p ? p->m_hWnd : NULL; }
// Makes p the object waiting for the next created window and returns the one that waited before,
// which the caller must hand to UnhookWindowCreate.
CWnd* HookWindowCreate(CWnd* p) {
  if (!g_cbtHook) g_cbtHook = ::SetWindowsHookExA(WH_CBT, &CbtFilterHook, NULL, 0);
  CWnd* outer = g_pWndInit;
  g_pWndInit = p;
  return outer;
}
void UnhookWindowCreate(CWnd* p, CWnd* outer) {
  // If p is still waiting, its hook never fired, for instance because the class name was unknown.
  // Leaving it there would attach the next unrelated window to p.
  if (g_pWndInit == p) g_pWndInit = outer;
}
}  // namespace kest::afx
using kest::afx::HookWindowCreate;

// --- message map -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_CTLCOLOR()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

// --- life ------------------------------------------------------------------------

CWnd::CWnd()
    : m_hWnd(NULL), m_pCtrlSite(NULL), m_pCtrlCont(NULL), m_hWndOwner(NULL), m_nFlags(0), m_pfnSuper(NULL),
      m_nModalResult(0) {}

CWnd::~CWnd() {
  // A hosted control's wrapper takes its control with it.
  if (m_pCtrlSite) m_pCtrlSite->DestroyControl();
  // Destroys the window only if it still exists and the map names this object as its owner. A
  // temporary wrapper, or an object whose window is already gone, only lets go of the handle
  // below.
  if (m_hWnd && ::IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd) == this) {
    // The object goes first: the window must not outlive it, and its last
    // messages must not reach a half-destroyed object's overrides.
    DestroyWindow();
  }
  if (m_hWnd) Detach();
  // Null if the window was destroyed above, since OnNcDestroy has deleted the container by then;
  // this covers objects that never had a window.
  delete m_pCtrlCont;
}

// Both branches lead to PostNcDestroy: with a window it is reached through WM_NCDESTROY, without
// one no such message will come and it is called directly.
void CWnd::OnFinalRelease() {
  if (m_hWnd) DestroyWindow();  // PostNcDestroy may delete the object
  else PostNcDestroy();
}

// May hand out a temporary object made by MakeTemp, good only until the next cleanup.
// FromHandlePermanent never creates one and returns NULL for a window without its own object,
// which is why message routing uses it.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) { return Map().FromHandle(hWnd); }
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) { return hWnd ? Map().LookupPermanent(hWnd) : NULL; }
void PASCAL CWnd::DeleteTempMap() { Map().DeleteTemp(); }

// Only records the link between handle and object; it does not touch the window procedure, so
// messages arrive only after the creation hook or SubclassWindow has installed AfxWndProc.
BOOL CWnd::Attach(HWND hWndNew) {
  if (!hWndNew) return FALSE;
  m_hWnd = hWndNew;
  Map().SetPermanent(hWndNew, this);
  return TRUE;
}

// Gives up the handle without destroying the window. Calling it again is harmless: the handle is
// NULL by then and the map is left alone.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) Map().RemoveHandle(h, this);
  m_hWnd = NULL;
  return h;
}

WNDPROC* CWnd::GetSuperWndProcAddr() { return &m_pfnSuper; }

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // The object is attached before the procedure is swapped, so AfxWndProc can find it from the
  // very first message; the failure branch undoes this.
  if (!Attach(hWnd)) return FALSE;
  WNDPROC old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (!old) {
    Detach();
    return FALSE;
  }
  // The former procedure is kept so that DefWindowProc can pass on what the object does not
  // handle. A button subclassed this way still paints and clicks like a button.
  if (old != &AfxWndProc) *GetSuperWndProcAddr() = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  // A null parent or an ID with no control gives a null handle and thus FALSE.
  HWND h = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : NULL;
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  // The address has to be taken before Detach, which clears m_hWnd. Clearing the slot afterwards
  // keeps a later DefWindowProc from calling a procedure that no longer belongs to this object.
  WNDPROC* super = GetSuperWndProcAddr();
  if (*super) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*super));
  *super = NULL;
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Without a class name a default one with an arrow cursor and no background brush is registered.
  // Overrides may change cs, and returning FALSE cancels the creation.
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, IDC_ARROW));
  return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  // Forces WS_CHILD and turns the rectangle into position and size: left 10, top 20, right 110,
  // bottom 70 becomes a 100 by 50 window at (10, 20). For a child window the menu argument carries
  // the control ID.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : NULL,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : NULL,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs;
  memset(&cs, 0, sizeof cs);
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  // PostNcDestroy is called although no window ever existed, so that a class which deletes itself
  // there is cleaned up. The caller must not touch such an object after FALSE.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // The object has to be waiting before CreateWindowExA starts, because attachment happens inside
  // that call. cs is used rather than the arguments since PreCreateWindow may have changed it.
  CWnd* outer = HookWindowCreate(this);
  HWND h = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                             cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  kest::afx::UnhookWindowCreate(this, outer);
  if (!h) {
    // A window that went during creation has been detached by WM_NCDESTROY.
    if (m_hWnd) Detach();
    PostNcDestroy();
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  // A hosted control is destroyed through its site, not through its window handle.
  if (m_pCtrlSite) {
    m_pCtrlSite->DestroyControl();
    return TRUE;
  }
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  // Handle and ownership are noted first because destroying a permanent object's window runs
  // OnNcDestroy, and PostNcDestroy may delete the object. The test after the call checks perm
  // first, so a possibly deleted object is not read.
  bool perm = FromHandlePermanent(h) == this;
  BOOL ok = ::DestroyWindow(h);
  // A window that was not ours to route (a temporary object) only lets go.
  if (!perm && m_hWnd == h) Detach();
  return ok;
}

void CWnd::PostNcDestroy() {}

// Grows a client rectangle to the matching window rectangle using the window's current styles,
// with no allowance for a menu bar.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
  DWORD ex = GetExStyle();
  if (nAdjustType == 0) ex &= ~WS_EX_CLIENTEDGE;  // the border stays inside the given space
  ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, ex);
}

// --- the window procedure -----------------------------------------------------------

WNDPROC AFXAPI AfxGetAfxWndProc() { return &AfxWndProc; }

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // Answering 1 lets a sender tell that the window is run by this procedure; it works even before
  // an object is attached.
  if (nMsg == WM_QUERYAFXWNDPROC) return 1;
  CWnd* p = CWnd::FromHandlePermanent(hWnd);
  // Messages can still arrive after Detach or for a window without a permanent object; they get
  // the system's default treatment.
  if (!p) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
  return AfxCallWndProc(p, hWnd, nMsg, wParam, lParam);
}

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // Messages nest, since a handler may send others. The copy on the stack brings the outer message
  // back, so Default called after a nested SendMessage still refers to the right one. Below the
  // WindowProc call only hWnd is used, because the handler may have deleted pWnd.
  MSG saved = g_lastSentMsg;
  g_lastSentMsg.hwnd = hWnd;
  g_lastSentMsg.message = nMsg;
  g_lastSentMsg.wParam = wParam;
  g_lastSentMsg.lParam = lParam;
  LRESULT r = 0;
  try {
    r = pWnd->WindowProc(nMsg, wParam, lParam);
  } catch (CException* e) {
    // A framework exception ends at the window: creation fails, the user
    // is told, and the loop goes on.
    if (nMsg == WM_CREATE) r = -1;
    // Without this the area would stay invalid and WM_PAINT would come again at once, repeating
    // the failure and its message box.
    if (nMsg == WM_PAINT) ::ValidateRect(hWnd, NULL);
    // A CUserException stands for an error the user has already been told about, so it ends here
    // silently.
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException))) e->ReportError(MB_ICONEXCLAMATION);
    e->Delete();
  }
  g_lastSentMsg = saved;
  return r;
}

// Only the handle, message and the two parameters are filled in; time and pt stay zero.
const MSG* PASCAL CWnd::GetCurrentMessage() { return &g_lastSentMsg; }

// Passes on the message as it arrived. Changes a handler made to its own arguments have no effect
// here; to pass other values, call DefWindowProc directly.
LRESULT CWnd::Default() {
  return DefWindowProc(g_lastSentMsg.message, g_lastSentMsg.wParam, g_lastSentMsg.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC super = *GetSuperWndProcAddr();
  // CallWindowProcA is required here because a stored procedure may be a special handle rather
  // than a plain function address.
  if (super) return ::CallWindowProcA(super, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
  return r;
}

// Returns TRUE when a handler took the message, with its value in *pResult if that is given; FALSE
// sends the message on to DefWindowProc. Handlers without a return value give 0, except for the
// owner-draw cases below, which report TRUE.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    if (pResult) *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr || !OnNotify(wParam, lParam, &r)) return FALSE;
    if (pResult) *pResult = r;
    return TRUE;
  }
  UINT nCtlColor = 0;
  UINT lookup = message;
  // The seven control color messages share one map entry, and the offset becomes the control type:
  // WM_CTLCOLORSTATIC less WM_CTLCOLORMSGBOX is 6, the value of CTLCOLOR_STATIC.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    nCtlColor = message - WM_CTLCOLORMSGBOX;
    lookup = WM_CTLCOLOR;
  }
  const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), lookup);
  if (!e) return FALSE;
  // For a registered message nSig is a pointer and not a signature, so the one form allowed for
  // such handlers is put in its place.
  UINT_PTR sig = e->nMessage == KEST_AFX_REGISTERED ? static_cast<UINT_PTR>(AfxSig_lwl) : e->nSig;
  // The halves are read as signed because coordinates can be negative: a low word of 0xFFF6 is x =
  // -10, not 65526. For messages that carry no point the value is meaningless and goes unused.
  CPoint pt(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
  switch (sig) {
    // Each case unpacks wParam and lParam for one handler shape. A new signature needs a case
    // whose member type matches the handler exactly, with the word order the message uses.
    case AfxSig_lwl: r = (this->*Fn<LRESULT (CWnd::*)(WPARAM, LPARAM)>(e))(wParam, lParam); break;
    case AfxSig_vv_w: (this->*Fn<void (CWnd::*)()>(e))(); break;
    case AfxSig_is: r = (this->*Fn<int (CWnd::*)(LPCREATESTRUCT)>(e))(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case AfxSig_bs: r = (this->*Fn<BOOL (CWnd::*)(LPCREATESTRUCT)>(e))(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case AfxSig_bD:
      r = (this->*Fn<BOOL (CWnd::*)(CDC*)>(e))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
      break;
    case AfxSig_bb: r = (this->*Fn<BOOL (CWnd::*)(BOOL)>(e))(static_cast<BOOL>(wParam)); break;
    case AfxSig_vb: (this->*Fn<void (CWnd::*)(BOOL)>(e))(static_cast<BOOL>(wParam)); break;
    case AfxSig_vbw:
      (this->*Fn<void (CWnd::*)(BOOL, UINT)>(e))(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
      break;
    case AfxSig_bWww:
      r = (this->*Fn<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(e))(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),
                                                            LOWORD(lParam), HIWORD(lParam));
      break;
    case AfxSig_hDWw:
      // The brush handle is itself the message result, and nCtlColor was set above from the
      // original message number.
      r = reinterpret_cast<LRESULT>((this->*Fn<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(e))(
          CDC::FromHandle(reinterpret_cast<HDC>(wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
          nCtlColor));
      break;
    case AfxSig_iwWw:
      r = (this->*Fn<int (CWnd::*)(CWnd*, UINT, UINT)>(e))(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),
                                                           LOWORD(lParam), HIWORD(lParam));
      break;
    case AfxSig_vw: (this->*Fn<void (CWnd::*)(UINT_PTR)>(e))(static_cast<UINT_PTR>(wParam)); break;
    case AfxSig_vwii:
      (this->*Fn<void (CWnd::*)(UINT, int, int)>(e))(static_cast<UINT>(wParam), static_cast<SHORT>(LOWORD(lParam)),
                                                      static_cast<SHORT>(HIWORD(lParam)));
      break;
    case AfxSig_vii: (this->*Fn<void (CWnd::*)(int, int)>(e))(pt.x, pt.y); break;
    case AfxSig_vwp: (this->*Fn<void (CWnd::*)(UINT, CPoint)>(e))(static_cast<UINT>(wParam), pt); break;
    case AfxSig_wp: r = (this->*Fn<LRESULT (CWnd::*)(CPoint)>(e))(pt); break;
    case AfxSig_bwsp:
      // The wheel distance is the signed high word, so 0xFF88 arrives as -120, one notch
      // backwards.
      r = (this->*Fn<BOOL (CWnd::*)(UINT, short, CPoint)>(e))(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), pt);
      break;
    case AfxSig_vwwW: {
      // A scroll-bar control's own object (if any) goes along.
      CScrollBar* bar = reinterpret_cast<CScrollBar*>(lParam ? CWnd::FromHandle(reinterpret_cast<HWND>(lParam)) : NULL);
      (this->*Fn<void (CWnd::*)(UINT, UINT, CScrollBar*)>(e))(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)) & 0xFFFF,
                                                              bar);
      break;
    }
    case AfxSig_vwww:
      (this->*Fn<void (CWnd::*)(UINT, UINT, UINT)>(e))(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      break;
    case AfxSig_vW: (this->*Fn<void (CWnd::*)(CWnd*)>(e))(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case AfxSig_vWp:
      (this->*Fn<void (CWnd::*)(CWnd*, CPoint)>(e))(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), pt);
      break;
    case AfxSig_vwW:
      (this->*Fn<void (CWnd::*)(UINT, CWnd*)>(e))(static_cast<UINT>(wParam),
                                                  CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));
      break;
    case AfxSig_vwWb:
      (this->*Fn<void (CWnd::*)(UINT, CWnd*, BOOL)>(e))(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
                                                        HIWORD(wParam) != 0);
      break;
    case AfxSig_vbWW: {
      // WM_MDIACTIVATE: the child receiving it is activated when it is lParam.
      HWND deact = reinterpret_cast<HWND>(wParam), act = reinterpret_cast<HWND>(lParam);
      (this->*Fn<void (CWnd::*)(BOOL, CWnd*, CWnd*)>(e))(act == m_hWnd, CWnd::FromHandle(act),
                                                         CWnd::FromHandle(deact));
      break;
    }
    case AfxSig_vs: (this->*Fn<void (CWnd::*)(LPCTSTR)>(e))(reinterpret_cast<LPCTSTR>(lParam)); break;
    case AfxSig_vws:
      (this->*Fn<void (CWnd::*)(UINT, LPCTSTR)>(e))(static_cast<UINT>(wParam), reinterpret_cast<LPCTSTR>(lParam));
      break;
    case AfxSig_bwl:
      r = (this->*Fn<BOOL (CWnd::*)(UINT, DWORD_PTR)>(e))(static_cast<UINT>(wParam), static_cast<DWORD_PTR>(lParam));
      break;
    case AfxSig_vwl: (this->*Fn<void (CWnd::*)(UINT, LPARAM)>(e))(static_cast<UINT>(wParam), lParam); break;
    case AfxSig_uv: r = (this->*Fn<UINT (CWnd::*)()>(e))(); break;
    case AfxSig_vwwh:
      (this->*Fn<void (CWnd::*)(UINT, UINT, HMENU)>(e))(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
      break;
    case AfxSig_vMwb:
      (this->*Fn<void (CWnd::*)(CMenu*, UINT, BOOL)>(e))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),
                                                         LOWORD(lParam), HIWORD(lParam) != 0);
      break;
    case AfxSig_vM: (this->*Fn<void (CWnd::*)(CMenu*)>(e))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam))); break;
    case AfxSig_bHELPINFO: r = (this->*Fn<BOOL (CWnd::*)(HELPINFO*)>(e))(reinterpret_cast<HELPINFO*>(lParam)); break;
    case AfxSig_vOWNER:
      (this->*Fn<void (CWnd::*)(int, LPDRAWITEMSTRUCT)>(e))(static_cast<int>(wParam),
                                                            reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      // TRUE tells the sender that the item was handled; the handler itself has no way to return a
      // value.
      r = TRUE;
      break;
    case AfxSig_vMEASURE:
      (this->*Fn<void (CWnd::*)(int, LPMEASUREITEMSTRUCT)>(e))(static_cast<int>(wParam),
                                                               reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      r = TRUE;
      break;
    case AfxSig_vPOS: (this->*Fn<void (CWnd::*)(WINDOWPOS*)>(e))(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case AfxSig_vMINMAX: (this->*Fn<void (CWnd::*)(MINMAXINFO*)>(e))(reinterpret_cast<MINMAXINFO*>(lParam)); break;
    case AfxSig_vNCCALC:
      (this->*Fn<void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*)>(e))(static_cast<BOOL>(wParam),
                                                               reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
      break;
    case AfxSig_vDRAW:
      (this->*Fn<void (CWnd::*)(LPDRAWITEMSTRUCT)>(e))(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      r = TRUE;
      break;
    case AfxSig_vwSCROLL:
      (this->*Fn<void (CWnd::*)(UINT, UINT)>(e))(LOWORD(wParam), HIWORD(wParam));
      break;
    default:
      // An unknown signature counts as not handled, so the message still gets its default
      // treatment.
      return FALSE;
  }
  if (pResult) *pResult = r;
  return TRUE;
}

// --- commands and notifications ----------------------------------------------------

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // wParam holds the ID in its low word and the notification code in its high word; lParam is the
  // control's handle, or 0 for a menu or accelerator.
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (hWndCtrl) {
    // A control's notification: the control may handle it itself first.
    if (::IsWindow(hWndCtrl) && ReflectLastMsg(hWndCtrl)) return TRUE;
  } else {
    // Menus and accelerators: a disabled command is not run.
    if (nCode == 1) nCode = CN_COMMAND;
    CCmdUI state;
    state.m_nID = nID;
    state.DoUpdate(this, FALSE);
    // Only an explicit disable by an update handler stops the command. If no handler touched the
    // enabled state, the command runs. TRUE swallows it, so it is not passed on as unhandled.
    if (state.m_bEnableChanged && !state.m_bEnabled) return TRUE;
  }
  return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
  HWND hWndCtrl = hdr->hwndFrom;
  UINT nID = static_cast<UINT>(hdr->idFrom);
  int nCode = static_cast<int>(hdr->code);
  // The control gets the first chance; the parent's handlers run only if the control has no
  // permanent object or does not take the notification.
  if (hWndCtrl && ::IsWindow(hWndCtrl) && ReflectLastMsg(hWndCtrl, pResult)) return TRUE;
  AFX_NOTIFY notify;
  notify.pResult = pResult;
  notify.pNMHDR = hdr;
  // The code goes in the low half and WM_NOTIFY in the high half, so a notification cannot be
  // confused with a command code. NM_CLICK, which is -2, becomes 0x004EFFFE.
  return OnCmdMsg(nID, static_cast<int>(MAKELONG(static_cast<WORD>(nCode), WM_NOTIFY)), &notify, NULL);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Call this only while the parent is handling the message to be reflected, because the contents
// come from g_lastSentMsg. A child without a permanent object has no handlers of its own and gives
// FALSE.
BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* child = FromHandlePermanent(hWndChild);
  if (!child) return FALSE;
  return child->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
  return OnChildNotify(g_lastSentMsg.message, g_lastSentMsg.wParam, g_lastSentMsg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Offers the parent's message to the control's own message map, with the number or code shifted by
// WM_REFLECT_BASE so that it cannot match an entry meant for the control's own children. FALSE
// lets the parent go on.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_COMMAND: {
      int nCode = HIWORD(wParam);
      // The call names CCmdTarget explicitly to bypass overrides of OnCmdMsg, so a reflected
      // notification stays with this object. The ID is 0 because the control is the receiver and
      // needs no telling apart.
      return CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(static_cast<WORD>(nCode), WM_REFLECT_BASE + WM_COMMAND)),
                                  NULL, NULL);
    }
    case WM_NOTIFY: {
      NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
      AFX_NOTIFY notify;
      notify.pResult = pResult;
      notify.pNMHDR = hdr;
      return CCmdTarget::OnCmdMsg(
          0, static_cast<int>(MAKELONG(static_cast<WORD>(hdr->code), WM_REFLECT_BASE + WM_NOTIFY)), &notify, NULL);
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // Called directly instead of through OnWndMsg because the reflected handler has another
      // shape: it takes no window argument, as the window is the control itself.
      const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR);
      if (!e) return FALSE;
      HBRUSH b = (this->*Fn<HBRUSH (CWnd::*)(CDC*, UINT)>(e))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                             message - WM_CTLCOLORMSGBOX);
      // A null brush means the control declines, and the parent chooses the color.
      if (!b) return FALSE;
      if (pResult) *pResult = reinterpret_cast<LRESULT>(b);
      return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    default:
      return FALSE;
  }
}

// --- pre-translation ----------------------------------------------------------------

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Goes from the message's window up through its parents, offering the message to each permanent
// object until one claims it. hWndStop is still asked before the walk ends; a message without a
// window reaches nobody.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* p = FromHandlePermanent(h))
      if (p->PreTranslateMessage(pMsg)) return TRUE;
    if (h == hWndStop) break;
  }
  return FALSE;
}

// --- modal loops ----------------------------------------------------------------------

int CWnd::RunModalLoop(DWORD) {
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  HWND self = m_hWnd;
  bool ended = kest::wm::RunModalLoop(self, MSGF_DIALOGBOX, [&] {
    // The order matters: ContinueModal is called only once the map shows that this object still
    // belongs to the window, since a handler may have destroyed either during the loop.
    return !::IsWindow(self) || FromHandlePermanent(self) != this || !ContinueModal();
  });
  // The same check protects the flags from being written to an object that is gone.
  if (FromHandlePermanent(self) == this) m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  return ended ? m_nModalResult : -1;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

// Does not leave the loop at once. It stores the result and clears the flag, and the loop ends
// when its condition is next tested. The window is not destroyed here.
void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  m_nFlags &= ~WF_CONTINUEMODAL;
}

// --- default handlers -----------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }

// Last message of a window's life. The steps are ordered so that the object stays attached while
// the old procedure does its own cleanup, and nothing touches the object after PostNcDestroy,
// which may delete it.
void CWnd::OnNcDestroy() {
  if (CWinThread* t = AfxGetThread()) {
    if (t->m_pMainWnd == this) {
      // The main window going ends the application's loop.
      if (!AfxGetModuleState()->m_bDLL && AfxOleCanExitApp()) AfxPostQuitMessage(0);
      t->m_pMainWnd = NULL;
    }
    // The thread must not keep a pointer to an object that may be deleted below; OnIdle reads
    // m_pActiveWnd.
    if (t->m_pActiveWnd == this) t->m_pActiveWnd = NULL;
  }
  // Read before Default so that a change made during that call shows up in the comparison below;
  // in that case the procedure is left as it is.
  LONG_PTR proc = ::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC);
  Default();
  // Give the window back its own procedure unless someone subclassed it since.
  if (::IsWindow(m_hWnd) && ::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == proc && *GetSuperWndProcAddr())
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*GetSuperWndProcAddr()));
  Detach();
  // The hosted controls' windows went with this one; their sites go now.
  COleControlContainer* cont = m_pCtrlCont;
  // The member is cleared before the container is deleted, so code reached during the deletion
  // does not find it half destroyed, nor does the destructor delete it again.
  m_pCtrlCont = NULL;
  delete cont;
  PostNcDestroy();
}

// CWnd's own message map has no entries for these; they run when a derived class maps the message
// or calls up to its base. The parameters are unnamed because Default takes the message from
// g_lastSentMsg.
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnSysColorChange() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
  LRESULT r = 0;
  // The control may choose its own brush through a reflected handler. This works because
  // g_lastSentMsg still holds the specific color message with its type, not the merged
  // WM_CTLCOLOR.
  if (pWnd && pWnd->m_hWnd && ReflectLastMsg(pWnd->m_hWnd, &r)) return reinterpret_cast<HBRUSH>(r);
  return reinterpret_cast<HBRUSH>(Default());
}

int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  // A window's own scroll bar sends no control handle, so pScrollBar is NULL and there is nothing
  // to reflect to; only scroll bar controls get the message back.
  if (pScrollBar && pScrollBar->m_hWnd && ReflectLastMsg(pScrollBar->m_hWnd)) return;
  Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
  if (pScrollBar && pScrollBar->m_hWnd && ReflectLastMsg(pScrollBar->m_hWnd)) return;
  Default();
}

void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
void CWnd::OnWinIniChange(LPCTSTR) { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return static_cast<BOOL>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // Owner-drawn controls draw themselves (CButton::DrawItem).
  if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem)) return;
  Default();
}
// Reached through CWnd's own map, unlike the handlers after it, but it does not reflect to the
// control; a parent that owns variable-height items has to override it.
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnChildActivate() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
