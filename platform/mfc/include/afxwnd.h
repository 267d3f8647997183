// Windows of the framework: CWnd with its handle maps and message maps for
// window messages, notifications and reflected notifications; menus; the
// window DCs; the wait cursor.
#pragma once

#include "afxgdi.h"

// Binds C++ objects to window and menu handles and declares the table entries that turn window
// messages into typed member calls. A message enters a CWnd at WindowProc, is tried by OnWndMsg
// against the class's message map, with WM_COMMAND and WM_NOTIFY branching to OnCommand and
// OnNotify, and falls to DefWindowProc when nothing takes it. A map entry carries a message, a
// notification code, an id range, a signature and a member pointer; the signature tells the
// dispatcher how to unpack wParam and lParam. An object must be created, attached or subclassed
// before its handle-based methods have a window to act on, and Detach ends that bond without
// destroying the window.
class CWnd;
class CFile;
class COleControlSite;
class COleControlContainer;
class CMenu;
class CScrollBar;
class CDataExchange;
class CFrameWnd;
struct CCreateContext;

// CWnd::m_nFlags.
#define WF_TOOLTIPS 0x0001
// The WF_ values are separate bits of one word and are not listed in numeric order, so look
// through the whole list before giving a new flag a value.
#define WF_TEMPHIDE 0x0002
#define WF_STAYDISABLED 0x0004
#define WF_MODALLOOP 0x0008
// Kept apart from WF_MODALLOOP so that a loop can be told to stop while its RunModalLoop call is
// still on the stack.
#define WF_CONTINUEMODAL 0x0010
#define WF_OLECTLCONTAINER 0x0100
#define WF_TRACKINGTOOLTIPS 0x0400
#define WF_STAYACTIVE 0x0020
#define WF_NOPOPMSG 0x0040
#define WF_MODALDISABLE 0x0200
// CWnd::RunModalLoop flags.
#define MLF_NOIDLEMSG 0x0001
// MLF_ bits are arguments of one RunModalLoop call, not window state. Their numbers overlap the
// WF_ ones (this is 0x0002, as is WF_TEMPHIDE), so the two sets must not be mixed in one word.
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

// --- framework-private messages ------------------------------------------------------
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
// These numbers lie between WM_AFXFIRST (0x0360) and WM_AFXLAST (0x037F), the block winuser.h sets
// aside for the framework. Staying inside it keeps them clear of system messages and of
// application messages from WM_USER (0x0400) up.
#define WM_QUERYAFXWNDPROC 0x0360
#define WM_SIZEPARENT 0x0361
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#ifndef WM_COMMANDHELP
#define WM_COMMANDHELP 0x0365
#endif
#define WM_HELPHITTEST 0x0366
#define WM_EXITHELPMODE 0x0367
#define WM_RECALCPARENT 0x0368
#define WM_SIZECHILD 0x0369
#define WM_KICKIDLE 0x036A
#define WM_QUERYCENTERWND 0x036B
#define WM_DISABLEMODAL 0x036C
#define WM_FLOATSTATUS 0x036D
#define WM_ACTIVATETOPLEVEL 0x036E
#define WM_POPMESSAGESTRING 0x0375
#define WM_HELPPROMPTADDR 0x0376
// Notifications a control reflects back to itself arrive as this base + message.
#define WM_REFLECT_BASE 0xBC00

// The window class names of AfxRegisterWndClass's standard classes.
#define AFX_WND "AfxWnd"
#define AFX_WNDCONTROLBAR "AfxControlBar"
#define AFX_WNDMDIFRAME "AfxMDIFrame"
#define AFX_WNDFRAMEORVIEW "AfxFrameOrView"
#define AFX_WNDOLECONTROL "AfxOleControl"

// RepositionBars: each child in the id range gets WM_SIZEPARENT with this
// layout and takes its space from rect; the left-over window gets the rest.
#ifndef reposDefault
#define reposDefault 0
// A query leaves the children where they are, which is why the layout's hDWP is NULL then; a
// WM_SIZEPARENT handler still has to reduce rect so that the answer comes out right.
#define reposQuery 1
#define reposExtra 2
#endif
// One instance travels through the children in turn, so what one child takes from rect is already
// gone when the next one is asked. That makes the order of the children part of the layout.
struct AFX_SIZEPARENTPARAMS {
  // DeferWindowPos may return a different handle from the one it was given, so the new value must
  // be stored here before the next child is handled.
  HDWP hDWP;  // NULL while only asking (reposQuery)
  RECT rect;  // the space left
  SIZE sizeTotal;
  BOOL bStretch;
};
// Takes the layout by non-const pointer because a deferred move can replace hDWP, and the next
// call needs the new one.
void AFXAPI AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect);

// Extra data of a WM_NOTIFY dispatch (OnCmdMsg's pExtra).
struct AFX_NOTIFY {
  // The handler's answer to WM_NOTIFY is written through this pointer; the BOOL that some handlers
  // return is separate and tells whether the notification was dealt with.
  LRESULT* pResult;
  // Points at the common header of a possibly larger, notification-specific structure. A handler
  // casts it according to the code, and it is good just for the duration of the message.
  NMHDR* pNMHDR;
};

// --- window-message signatures -------------------------------------------------------
enum AfxSigWnd : UINT_PTR {
  // The numbering starts at AfxSig_Window because these values share the entry's signature field
  // with the AfxSigCmd_ ones, and an overlap would make the dispatcher unpack the wrong arguments.
  // The UINT_PTR base matches that field, which must also be wide enough for the address a
  // registered-message entry puts there.
  AfxSig_lwl = AfxSig_Window,  // LRESULT (WPARAM, LPARAM)
  AfxSig_vv_w,                 // void ()
  AfxSig_is,                   // int (LPCREATESTRUCT)
  AfxSig_bs,                   // BOOL (LPCREATESTRUCT)
  AfxSig_bD,                   // BOOL (CDC*)
  AfxSig_bb,                   // BOOL (BOOL)
  AfxSig_vb,                   // void (BOOL)
  AfxSig_vbw,                  // void (BOOL, UINT)
  AfxSig_bWww,                 // BOOL (CWnd*, UINT, UINT)
  AfxSig_hDWw,                 // HBRUSH (CDC*, CWnd*, UINT)
  // One argument fewer than AfxSig_hDWw: a reflected message is handled by the control itself, so
  // there is no other window to pass.
  AfxSig_hDw,                  // HBRUSH (CDC*, UINT)  reflected WM_CTLCOLOR
  AfxSig_iwWw,                 // int (UINT, CWnd*, UINT)
  AfxSig_vw,                   // void (UINT)
  AfxSig_vwii,                 // void (UINT, int, int)
  AfxSig_vii,                  // void (int, int)
  AfxSig_vwp,                  // void (UINT, CPoint)
  AfxSig_wp,                   // UINT (CPoint)
  AfxSig_bwsp,                 // BOOL (UINT, short, CPoint)
  AfxSig_vwwW,                 // void (UINT, UINT, CScrollBar*)
  AfxSig_vwww,                 // void (UINT, UINT, UINT)
  AfxSig_vW,                   // void (CWnd*)
  AfxSig_vWp,                  // void (CWnd*, CPoint)
  AfxSig_vwW,                  // void (UINT, CWnd*)
  AfxSig_vwWb,                 // void (UINT, CWnd*, BOOL)
  AfxSig_vbWW,                 // void (BOOL, CWnd*, CWnd*)
  AfxSig_vs,                   // void (LPCTSTR)
  AfxSig_vws,                  // void (UINT, LPCTSTR)
  AfxSig_bwl,                  // BOOL (UINT, DWORD_PTR)
  AfxSig_vwl,                  // void (UINT, LPARAM)
  AfxSig_uv,                   // UINT ()
  AfxSig_vwwh,                 // void (UINT, UINT, HMENU)
  AfxSig_vMwb,                 // void (CMenu*, UINT, BOOL)
  AfxSig_vM,                   // void (CMenu*)
  AfxSig_bHELPINFO,            // BOOL (HELPINFO*)
  AfxSig_vOWNER,               // void (int, LPDRAWITEMSTRUCT)
  AfxSig_vMEASURE,             // void (int, LPMEASUREITEMSTRUCT)
  AfxSig_vDRAW,                // void (LPDRAWITEMSTRUCT)  reflected
  AfxSig_vPOS,                 // void (WINDOWPOS*)
  AfxSig_vMINMAX,              // void (MINMAXINFO*)
  AfxSig_vNCCALC,              // void (BOOL, NCCALCSIZE_PARAMS*)
  AfxSig_vNMHDRpl,             // void (NMHDR*, LRESULT*)          ON_NOTIFY, ON_NOTIFY_REFLECT
  // The BOOL tells whether the control has consumed the notification. FALSE lets the parent handle
  // it too, which the void form above cannot ask for.
  AfxSig_bNMHDRpl,             // BOOL (NMHDR*, LRESULT*)          ON_NOTIFY_REFLECT_EX
  AfxSig_vwNMHDRpl,            // void (UINT, NMHDR*, LRESULT*)    ON_NOTIFY_RANGE
  AfxSig_bwNMHDRpl,            // BOOL (UINT, NMHDR*, LRESULT*)    ON_NOTIFY_EX, ON_NOTIFY_EX_RANGE
  AfxSig_bv,                   // BOOL ()                          ON_CONTROL_REFLECT_EX
  AfxSig_vwSCROLL,             // void (UINT, UINT)                reflected scrolling
};

// Registered messages: the entry's message is this marker and the signature
// field points at the variable holding the registered number.
#define KEST_AFX_REGISTERED 0xC000

// T spells out the exact handler type, so a handler with other parameters should fail to compile
// instead of being called wrongly. The compiler cannot check T against the signature in the same
// entry: the two must be changed together.
#define KEST_WMSG(T, fn) KEST_AFX_PMSG(T, fn)

// --- message-map entries of window messages ---------------------------------------------
#define ON_MESSAGE(message, memberFxn) \
  {(UINT)(message), 0, 0, 0, AfxSig_lwl, KEST_WMSG(LRESULT (CWnd::*)(WPARAM, LPARAM), memberFxn)},
// The number from RegisterWindowMessage is known only at run time, so the entry keeps the
// variable's address and the value is read at lookup. The variable must therefore outlive the map
// and be set before the message can match. Lookup has to test for the marker before treating the
// signature field as an AfxSig_ value.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)              \
  {KEST_AFX_REGISTERED, 0, 0, 0, (UINT_PTR)(const UINT*)(&nMessageVariable), \
   KEST_WMSG(LRESULT (CWnd::*)(WPARAM, LPARAM), memberFxn)},
#define ON_THREAD_MESSAGE(message, memberFxn) ON_MESSAGE(message, memberFxn)

// The trailing comma lets entries follow one another in the table without separators. Code and id
// are cut to 16 bits, as WM_COMMAND packs them in wParam: an id of -1 is stored as 0xFFFF. First
// and last id are equal, which makes a single id a range of one.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  {WM_COMMAND, (UINT)(WORD)(wNotifyCode), (UINT)(WORD)(id), (UINT)(WORD)(id), AfxSigCmd_v, \
   KEST_AFX_PMSG(void (CCmdTarget::*)(), memberFxn)},
// Both ends of the id range are inclusive. The handler receives the id, since it could not
// otherwise tell which control of the range sent the notification.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_COMMAND, (UINT)(WORD)(wNotifyCode), (UINT)(WORD)(id), (UINT)(WORD)(idLast), AfxSigCmd_RANGE, \
   KEST_AFX_PMSG(void (CCmdTarget::*)(UINT), memberFxn)},
// Notification codes are mostly negative numbers, and the casts keep their low 16 bits: NM_CLICK
// is -2 and is stored as 0xFFFE. The lookup must cut the incoming code in the same way, because
// the full 32-bit 0xFFFFFFFE would not match.
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
  {WM_NOTIFY, (UINT)(WORD)(int)(wNotifyCode), (UINT)(WORD)(id), (UINT)(WORD)(id), AfxSig_vNMHDRpl, \
   KEST_AFX_PMSG(void (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_NOTIFY, (UINT)(WORD)(int)(wNotifyCode), (UINT)(WORD)(id), (UINT)(WORD)(idLast), AfxSig_vwNMHDRpl, \
   KEST_AFX_PMSG(void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), memberFxn)},
// The handler returns BOOL: FALSE lets the search go on to further handlers, so several objects
// can react to one notification. It also gets the id, although the entry names a single one.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
  {WM_NOTIFY, (UINT)(WORD)(int)(wNotifyCode), (UINT)(WORD)(id), (UINT)(WORD)(id), AfxSig_bwNMHDRpl, \
   KEST_AFX_PMSG(BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_NOTIFY, (UINT)(WORD)(int)(wNotifyCode), (UINT)(WORD)(id), (UINT)(WORD)(idLast), AfxSig_bwNMHDRpl, \
   KEST_AFX_PMSG(BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), memberFxn)},

// Reflected to the control that sent them.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  {WM_COMMAND + WM_REFLECT_BASE, (UINT)(WORD)(wNotifyCode), 0, 0, AfxSigCmd_v, \
   KEST_AFX_PMSG(void (CCmdTarget::*)(), memberFxn)},
// The entry's message is WM_COMMAND + WM_REFLECT_BASE, 0x0111 + 0xBC00 = 0xBD11. Reflected system
// messages below 0x0400 thus end at 0xBFFF, just under the registered messages that begin at
// 0xC000. The id fields are 0 because the control is handling its own notification.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
  {WM_COMMAND + WM_REFLECT_BASE, (UINT)(WORD)(wNotifyCode), 0, 0, AfxSig_bv, \
   KEST_AFX_PMSG(BOOL (CCmdTarget::*)(), memberFxn)},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
  {WM_NOTIFY + WM_REFLECT_BASE, (UINT)(WORD)(int)(wNotifyCode), 0, 0, AfxSig_vNMHDRpl, \
   KEST_AFX_PMSG(void (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},
// The code is cut to 16 bits as in ON_NOTIFY. Use this form when the parent should still see the
// notification in some cases: the handler returns FALSE for those.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
  {WM_NOTIFY + WM_REFLECT_BASE, (UINT)(WORD)(int)(wNotifyCode), 0, 0, AfxSig_bNMHDRpl, \
   KEST_AFX_PMSG(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},
#define ON_WM_CTLCOLOR_REFLECT() \
  {WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0, 0, AfxSig_hDw, KEST_WMSG(HBRUSH (CWnd::*)(CDC*, UINT), CtlColor)},
// DrawItem is named by the macro itself, so the control class must call its handler exactly that.
// The same holds for CtlColor, HScroll and VScroll in the neighbouring entries.
#define ON_WM_DRAWITEM_REFLECT() \
  {WM_DRAWITEM + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vDRAW, KEST_WMSG(void (CWnd::*)(LPDRAWITEMSTRUCT), DrawItem)},
#define ON_WM_HSCROLL_REFLECT() \
  {WM_HSCROLL + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vwSCROLL, KEST_WMSG(void (CWnd::*)(UINT, UINT), HScroll)},
#define ON_WM_VSCROLL_REFLECT() \
  {WM_VSCROLL + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vwSCROLL, KEST_WMSG(void (CWnd::*)(UINT, UINT), VScroll)},

// Control notifications by control kind.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// Most button kinds report double clicks only when they have the BS_NOTIFY style; radio and
// owner-draw buttons do so without it.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// EN_UPDATE comes before the edit control shows the altered text and EN_CHANGE after it. Setting
// the control's text from either handler raises the notification again, so guard against
// recursion.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
// Codes are unique just within one kind of control: LBN_SELCHANGE and CBN_SELCHANGE are both 1.
// The entry does not check the sender's class, so using the wrong macro for an id can still appear
// to work. List boxes send these codes only with LBS_NOTIFY.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// Sent after the edit part shows the new text, while CBN_EDITUPDATE comes before. A combo box of
// style CBS_DROPDOWNLIST has no edit part and sends neither.
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
// Tells that the user accepted a choice, with CBN_SELENDCANCEL as its counterpart for an abandoned
// one. Useful when CBN_SELCHANGE, which also comes while arrowing through the list, is too early
// to act on.
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
// A static control sends this only with the SS_NOTIFY style. Its code is 0, the same as
// BN_CLICKED, so a menu command with the same id would look alike.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// Window messages; the handler has the message's fixed name.
#define KEST_ON_WM(msg, sig, T, fn) {msg, 0, 0, 0, sig, KEST_WMSG(T, fn)},
// OnCreate returns 0 to go on and -1 to have the window destroyed, whereas OnNcCreate returns
// FALSE to fail the creation. Mixing the two conventions up makes creation fail or hides an error.
#define ON_WM_CREATE() KEST_ON_WM(WM_CREATE, AfxSig_is, int (CWnd::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_NCCREATE() KEST_ON_WM(WM_NCCREATE, AfxSig_bs, BOOL (CWnd::*)(LPCREATESTRUCT), OnNcCreate)
#define ON_WM_DESTROY() KEST_ON_WM(WM_DESTROY, AfxSig_vv_w, void (CWnd::*)(), OnDestroy)
#define ON_WM_NCDESTROY() KEST_ON_WM(WM_NCDESTROY, AfxSig_vv_w, void (CWnd::*)(), OnNcDestroy)
#define ON_WM_CLOSE() KEST_ON_WM(WM_CLOSE, AfxSig_vv_w, void (CWnd::*)(), OnClose)
// The handler must validate the update region, normally through BeginPaint and EndPaint or by
// calling the base handler. Otherwise Windows keeps generating WM_PAINT.
#define ON_WM_PAINT() KEST_ON_WM(WM_PAINT, AfxSig_vv_w, void (CWnd::*)(), OnPaint)
#define ON_WM_NCPAINT() KEST_ON_WM(WM_NCPAINT, AfxSig_vv_w, void (CWnd::*)(), OnNcPaint)
#define ON_WM_CANCELMODE() KEST_ON_WM(WM_CANCELMODE, AfxSig_vv_w, void (CWnd::*)(), OnCancelMode)
#define ON_WM_SYSCOLORCHANGE() KEST_ON_WM(WM_SYSCOLORCHANGE, AfxSig_vv_w, void (CWnd::*)(), OnSysColorChange)
// TRUE means the background has been erased; FALSE leaves it marked for erasing, which BeginPaint
// then reports in fErase.
#define ON_WM_ERASEBKGND() KEST_ON_WM(WM_ERASEBKGND, AfxSig_bD, BOOL (CWnd::*)(CDC*), OnEraseBkgnd)
#define ON_WM_NCACTIVATE() KEST_ON_WM(WM_NCACTIVATE, AfxSig_bb, BOOL (CWnd::*)(BOOL), OnNcActivate)
#define ON_WM_ENABLE() KEST_ON_WM(WM_ENABLE, AfxSig_vb, void (CWnd::*)(BOOL), OnEnable)
#define ON_WM_SHOWWINDOW() KEST_ON_WM(WM_SHOWWINDOW, AfxSig_vbw, void (CWnd::*)(BOOL, UINT), OnShowWindow)
// The commas of the handler type stand inside parentheses, so the preprocessor passes the whole
// type to KEST_ON_WM as one argument.
#define ON_WM_SETCURSOR() KEST_ON_WM(WM_SETCURSOR, AfxSig_bWww, BOOL (CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
// Win32 has no single colour message: it sends seven, from WM_CTLCOLORMSGBOX (0x0132) to
// WM_CTLCOLORSTATIC (0x0138). They must be folded into WM_CTLCOLOR before this entry can match,
// with the kind passed as the last argument. For a static control that is 0x0138 - 0x0132 = 6,
// which is CTLCOLOR_STATIC.
#define ON_WM_CTLCOLOR() KEST_ON_WM(WM_CTLCOLOR, AfxSig_hDWw, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_MOUSEACTIVATE() \
  KEST_ON_WM(WM_MOUSEACTIVATE, AfxSig_iwWw, int (CWnd::*)(CWnd*, UINT, UINT), OnMouseActivate)
#define ON_WM_TIMER() KEST_ON_WM(WM_TIMER, AfxSig_vw, void (CWnd::*)(UINT_PTR), OnTimer)
// The two ints are the client area's new width and height, not the window's. Minimizing sends 0
// for both, so a layout handler should not divide by them unchecked.
#define ON_WM_SIZE() KEST_ON_WM(WM_SIZE, AfxSig_vwii, void (CWnd::*)(UINT, int, int), OnSize)
#define ON_WM_MOVE() KEST_ON_WM(WM_MOVE, AfxSig_vii, void (CWnd::*)(int, int), OnMove)
#define ON_WM_LBUTTONDOWN() KEST_ON_WM(WM_LBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() KEST_ON_WM(WM_LBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() \
  KEST_ON_WM(WM_LBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() KEST_ON_WM(WM_RBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() KEST_ON_WM(WM_RBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() \
  KEST_ON_WM(WM_RBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() KEST_ON_WM(WM_MBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP() KEST_ON_WM(WM_MBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() \
  KEST_ON_WM(WM_MBUTTONDBLCLK, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMButtonDblClk)
#define ON_WM_MOUSEMOVE() KEST_ON_WM(WM_MOUSEMOVE, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMouseMove)
// The delta is a signed short because it sits in the high word of wParam: 0xFF88 has to read as
// -120 (one notch towards the user), not as 65416. The point is in screen coordinates, unlike that
// of the button and move messages.
#define ON_WM_MOUSEWHEEL() \
  KEST_ON_WM(WM_MOUSEWHEEL, AfxSig_bwsp, BOOL (CWnd::*)(UINT, short, CPoint), OnMouseWheel)
// In the non-client mouse messages the UINT is a hit-test code instead of key flags, and the point
// is in screen coordinates, though the signature is the same as for the client ones.
#define ON_WM_NCLBUTTONDOWN() \
  KEST_ON_WM(WM_NCLBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcLButtonDown)
#define ON_WM_NCRBUTTONDOWN() \
  KEST_ON_WM(WM_NCRBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcRButtonDown)
#define ON_WM_NCMBUTTONDOWN() \
  KEST_ON_WM(WM_NCMBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcMButtonDown)
#define ON_WM_NCMOUSEMOVE() KEST_ON_WM(WM_NCMOUSEMOVE, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnNcMouseMove)
#define ON_WM_NCHITTEST() KEST_ON_WM(WM_NCHITTEST, AfxSig_wp, LRESULT (CWnd::*)(CPoint), OnNcHitTest)
// Windows passes no control handle when the window's own scroll bar is used, so the handler must
// expect a NULL CScrollBar. The position has just 16 bits; for ranges above 65535 read it with
// GetScrollInfo.
#define ON_WM_HSCROLL() \
  KEST_ON_WM(WM_HSCROLL, AfxSig_vwwW, void (CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() \
  KEST_ON_WM(WM_VSCROLL, AfxSig_vwwW, void (CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)
// The three values are the virtual key, the repeat count from the low word of lParam, and the high
// word as flags. Bit 30 of lParam, set when the key was already down, therefore appears as 0x4000
// in the flags.
#define ON_WM_KEYDOWN() KEST_ON_WM(WM_KEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() KEST_ON_WM(WM_KEYUP, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() KEST_ON_WM(WM_CHAR, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_SYSKEYDOWN() KEST_ON_WM(WM_SYSKEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP() KEST_ON_WM(WM_SYSKEYUP, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnSysKeyUp)
#define ON_WM_SYSCHAR() KEST_ON_WM(WM_SYSCHAR, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnSysChar)
#define ON_WM_SETFOCUS() KEST_ON_WM(WM_SETFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() KEST_ON_WM(WM_KILLFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnKillFocus)
#define ON_WM_CONTEXTMENU() KEST_ON_WM(WM_CONTEXTMENU, AfxSig_vWp, void (CWnd::*)(CWnd*, CPoint), OnContextMenu)
#define ON_WM_ENTERIDLE() KEST_ON_WM(WM_ENTERIDLE, AfxSig_vwW, void (CWnd::*)(UINT, CWnd*), OnEnterIdle)
#define ON_WM_ACTIVATE() KEST_ON_WM(WM_ACTIVATE, AfxSig_vwWb, void (CWnd::*)(UINT, CWnd*, BOOL), OnActivate)
// The Win32 message carries two window handles and no BOOL. The first argument has to be worked
// out by comparing this window with the one being activated.
#define ON_WM_MDIACTIVATE() \
  KEST_ON_WM(WM_MDIACTIVATE, AfxSig_vbWW, void (CWnd::*)(BOOL, CWnd*, CWnd*), OnMDIActivate)
#define ON_WM_WININICHANGE() KEST_ON_WM(WM_WININICHANGE, AfxSig_vs, void (CWnd::*)(LPCTSTR), OnWinIniChange)
// WM_SETTINGCHANGE and WM_WININICHANGE are the same number, 0x001A. The two macros differ in the
// arguments the handler gets, so a class should map one of them, not both.
#define ON_WM_SETTINGCHANGE() KEST_ON_WM(WM_SETTINGCHANGE, AfxSig_vws, void (CWnd::*)(UINT, LPCTSTR), OnSettingChange)
#define ON_WM_DEVICECHANGE() KEST_ON_WM(WM_DEVICECHANGE, AfxSig_bwl, BOOL (CWnd::*)(UINT, DWORD_PTR), OnDeviceChange)
// Windows uses the low four bits of the command internally, so mask with 0xFFF0 before comparing:
// a drag by the caption may arrive as 0xF012, and 0xF012 & 0xFFF0 = 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() KEST_ON_WM(WM_SYSCOMMAND, AfxSig_vwl, void (CWnd::*)(UINT, LPARAM), OnSysCommand)
#define ON_WM_GETDLGCODE() KEST_ON_WM(WM_GETDLGCODE, AfxSig_uv, UINT (CWnd::*)(), OnGetDlgCode)
// Flags of 0xFFFF together with a NULL menu handle mean that the menu has been closed, not that an
// item was selected.
#define ON_WM_MENUSELECT() KEST_ON_WM(WM_MENUSELECT, AfxSig_vwwh, void (CWnd::*)(UINT, UINT, HMENU), OnMenuSelect)
#define ON_WM_INITMENUPOPUP() \
  KEST_ON_WM(WM_INITMENUPOPUP, AfxSig_vMwb, void (CWnd::*)(CMenu*, UINT, BOOL), OnInitMenuPopup)
#define ON_WM_INITMENU() KEST_ON_WM(WM_INITMENU, AfxSig_vM, void (CWnd::*)(CMenu*), OnInitMenu)
#define ON_WM_HELPINFO() KEST_ON_WM(WM_HELP, AfxSig_bHELPINFO, BOOL (CWnd::*)(HELPINFO*), OnHelpInfo)
#define ON_WM_DRAWITEM() KEST_ON_WM(WM_DRAWITEM, AfxSig_vOWNER, void (CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
// For list and combo boxes in a dialog this can arrive before WM_INITDIALOG, so the handler must
// not rely on members that are set up there.
#define ON_WM_MEASUREITEM() \
  KEST_ON_WM(WM_MEASUREITEM, AfxSig_vMEASURE, void (CWnd::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_WINDOWPOSCHANGING() \
  KEST_ON_WM(WM_WINDOWPOSCHANGING, AfxSig_vPOS, void (CWnd::*)(WINDOWPOS*), OnWindowPosChanging)
// The default processing of this message is what sends WM_SIZE and WM_MOVE. A handler that does
// not call the base version stops OnSize and OnMove from being called.
#define ON_WM_WINDOWPOSCHANGED() \
  KEST_ON_WM(WM_WINDOWPOSCHANGED, AfxSig_vPOS, void (CWnd::*)(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_GETMINMAXINFO() KEST_ON_WM(WM_GETMINMAXINFO, AfxSig_vMINMAX, void (CWnd::*)(MINMAXINFO*), OnGetMinMaxInfo)
// When the BOOL is FALSE, lParam really points to a single RECT, so only rgrc[0] of the structure
// may be touched.
#define ON_WM_NCCALCSIZE() \
  KEST_ON_WM(WM_NCCALCSIZE, AfxSig_vNCCALC, void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*), OnNcCalcSize)
#define ON_WM_CHILDACTIVATE() KEST_ON_WM(WM_CHILDACTIVATE, AfxSig_vv_w, void (CWnd::*)(), OnChildActivate)
// Shares its signature with the focus messages, but Windows passes this window handle in lParam
// and theirs in wParam, so the signature alone does not say where to find it.
#define ON_WM_CAPTURECHANGED() KEST_ON_WM(WM_CAPTURECHANGED, AfxSig_vW, void (CWnd::*)(CWnd*), OnCaptureChanged)

// --- menus ------------------------------------------------------------------------------

namespace kest::afx {
// Declared ahead of the class because CMenu's inline accessors call it; only a pointer is needed,
// so the incomplete type is enough.
HMENU SafeHmenu(const CMenu* p);
}  // namespace kest::afx

// Owns the handle it holds, since the destructor destroys the menu. Call Detach first when
// something else is to keep the handle, such as a window the menu was set on or a parent menu it
// was added to; otherwise that owner is left with a dead handle.
class CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)
 public:
  CMenu() : m_hMenu(NULL) {}
  // Destroys the menu it holds.
  ~CMenu() override;

  HMENU m_hMenu;
  operator HMENU() const { return kest::afx::SafeHmenu(this); }
  HMENU GetSafeHmenu() const { return kest::afx::SafeHmenu(this); }
  // Compares handles, not objects: two CMenu objects for the same menu are equal, and so are two
  // that hold none.
  BOOL operator==(const CMenu& m) const { return m.m_hMenu == m_hMenu; }
  BOOL operator!=(const CMenu& m) const { return m.m_hMenu != m_hMenu; }

  // The object may be a temporary one that DeleteTempMap removes, so use the pointer at once and
  // do not store it.
  static CMenu* PASCAL FromHandle(HMENU hMenu);
  static void PASCAL DeleteTempMap();
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  // From the resources of the current module, then the extension chain.
  BOOL LoadMenu(LPCTSTR lpszResourceName);
  BOOL LoadMenu(UINT nIDResource);
  BOOL LoadMenuIndirect(const void* lpMenuTemplate);
  BOOL DestroyMenu();

  // Destroys a submenu opened by the deleted item, whereas RemoveMenu below just unhooks it and
  // leaves its handle alive for reuse or for the caller to destroy.
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = NULL);
  // With MF_POPUP the id argument is the submenu's HMENU, hence UINT_PTR. The submenu then belongs
  // to this menu and is destroyed with it, so a CMenu that still holds it should Detach.
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL);
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
  // Returns the previous check state, or 0xFFFFFFFF when there is no such item. nCheck combines
  // the new state with MF_BYCOMMAND or MF_BYPOSITION, which decides how the first argument is
  // read.
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  UINT GetMenuItemCount() const;
  // An item that opens a submenu has no id and yields -1, seen here as 0xFFFFFFFF because the
  // return type is unsigned.
  UINT GetMenuItemID(int nPos) const;
  // For a submenu item the low byte holds the flags and the high byte the submenu's item count, so
  // test single bits instead of comparing the whole value.
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  BOOL GetMenuItemInfo(UINT nIDItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
  BOOL SetMenuItemInfo(UINT nIDItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
  // The submenu remains part of this menu, so the result must not be used to destroy it
  // separately.
  CMenu* GetSubMenu(int nPos) const;
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL);
  // Replacing an item that opens a submenu also destroys that submenu.
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL);
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
  // The menu does not take over the bitmaps: they must stay alive as long as the items show them,
  // and the caller deletes them afterwards.
  BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked);
};

// --- windows ----------------------------------------------------------------------------

namespace kest::afx {
// Declared before CWnd so that the inline handle accessors can call it.
HWND SafeHwnd(const CWnd* p);
}  // namespace kest::afx

// The C++ object and the window have separate lifetimes, joined by m_hWnd. The window can go
// first, in which case OnNcDestroy breaks the bond; if the object goes first, its destructor takes
// the window along. Several objects may name one window, but only a permanent one receives its
// messages.
class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd();
  // A window still alive when its object goes is destroyed with it.
  ~CWnd() override;

  HWND m_hWnd;
  operator HWND() const { return kest::afx::SafeHwnd(this); }
  HWND GetSafeHwnd() const { return kest::afx::SafeHwnd(this); }
  // Equality is that of the handles, so a temporary and a permanent object for one window compare
  // equal, as do two objects without a window.
  BOOL operator==(const CWnd& w) const { return w.m_hWnd == m_hWnd; }
  BOOL operator!=(const CWnd& w) const { return w.m_hWnd != m_hWnd; }

  // The permanent object of hWnd, else a temporary one deleted in idle time.
  static CWnd* PASCAL FromHandle(HWND hWnd);
  // Returns NULL when no lasting object is bound to the handle, where FromHandle would make a
  // temporary one. Use it when the real C++ class matters, since a temporary object is a plain
  // CWnd.
  static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
  static void PASCAL DeleteTempMap();
  BOOL Attach(HWND hWndNew);
  // Gives up the handle without destroying the window, so that the destructor has nothing left to
  // destroy.
  HWND Detach();
  // Routes the window's messages through this object's message map.
  BOOL SubclassWindow(HWND hWnd);
  // Finds the control by id in pParent and subclasses it, so the dialog and its controls must
  // exist already.
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  // Puts the earlier window procedure back and detaches, leaving the window alive but no longer
  // served by this object.
  HWND UnsubclassWindow();

  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
  // nIDorHMenu is a child id when the style has WS_CHILD and a menu handle otherwise, because
  // CreateWindowEx uses one parameter for both.
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL);
  // Takes corners where the other overload takes a size: a rect of 10,10,110,60 stands for x 10, y
  // 10, width 100, height 50.
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
  virtual BOOL DestroyWindow();
  // Runs before the window exists, so changes made to cs take effect in its creation, but m_hWnd
  // cannot be used yet. Returning FALSE abandons the creation.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Called from OnNcDestroy as the last step, when the handle is already detached. It is the place
  // for a heap-allocated object to delete itself; an object on the stack or inside another must
  // not.
  virtual void PostNcDestroy();
  virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);

  // --- message handling ---
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Returns TRUE when a handler took the message, with the answer in *pResult. On FALSE the
  // message goes on to DefWindowProc, so *pResult then carries no answer.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // wParam packs code and id: 0x030003E8 is code 0x0300 (EN_CHANGE) from control 1000. lParam is
  // the control's handle and is 0 for menus and accelerators.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Called on the control, not the parent, with a notification the control itself caused. TRUE
  // means that the parent need not handle it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = NULL);
  BOOL SendChildNotifyLastMsg(LRESULT* pResult = NULL);
  // Sees a queued message before it is translated and dispatched. TRUE means it was used up and
  // must not be dispatched; sent messages do not pass through here.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Offers the message to each window from hWnd up to hWndStop (exclusive).
  static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // The message being handled (the last one when none is).
  static const MSG* PASCAL GetCurrentMessage();
  // Passes on the current message with its original wParam and lParam, not with the arguments a
  // handler was given.
  LRESULT Default();
  virtual WNDPROC* GetSuperWndProcAddr();
  // Frames answer TRUE (GetParentFrame looks for them).
  virtual BOOL IsFrameWnd() const;
  virtual void OnFinalRelease() override;

  // --- modal loops ---
  int RunModalLoop(DWORD dwFlags = 0);
  virtual BOOL ContinueModal();
  // Ends the loop with nResult as the value RunModalLoop returns. It does not destroy the window;
  // that is left to the caller.
  virtual void EndModalLoop(int nResult);

  // --- the tree ---
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* pWndNewParent);
  CWnd* GetOwner() const;
  // Stores the handle rather than the pointer, so pOwnerWnd may be a temporary object. Passing
  // NULL clears the owner.
  void SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : NULL; }
  CWnd* GetTopLevelParent() const;
  CWnd* GetTopLevelOwner() const;
  CWnd* GetDlgItem(int nID) const;
  // Gives the raw handle, which avoids making a temporary CWnd where a handle is all that is
  // needed.
  void GetDlgItem(int nID, HWND* phWnd) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int nID);
  CWnd* GetWindow(UINT nCmd) const;
  CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return GetWindow(nFlag); }
  CWnd* GetTopWindow() const;
  CWnd* GetLastActivePopup() const;
  BOOL IsChild(const CWnd* pWnd) const;
  CWnd* ChildWindowFromPoint(POINT point) const;
  static CWnd* PASCAL WindowFromPoint(POINT point);
  static CWnd* PASCAL GetDesktopWindow();
  static CWnd* PASCAL FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName);
  // Sends to every descendant (all levels when bDeep), only to those with a
  // permanent object when bOnlyPerm.
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                BOOL bOnlyPerm = FALSE);

  // --- messages ---
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // --- text and state ---
  void SetWindowText(LPCTSTR lpszString);
  int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int nID, LPCTSTR lpszString);
  int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = NULL, BOOL bSigned = TRUE) const;
  void CheckDlgButton(int nIDButton, UINT nCheck);
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  UINT IsDlgButtonChecked(int nIDButton) const;
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  // Returns FALSE also when the style already was as asked, so FALSE is not a sign of failure.
  // Nonzero nFlags are SetWindowPos flags for a call that makes a frame change visible.
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
  static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
  BOOL IsWindowVisible() const;
  BOOL IsWindowEnabled() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  BOOL ShowWindow(int nCmdShow);
  // Asks Windows about the stored handle, which is more than testing it for NULL: a non-NULL
  // handle may belong to a window already destroyed.
  BOOL IsWindow() const { return ::IsWindow(m_hWnd); }

  // --- geometry ---
  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
  void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
  void BringWindowToTop();
  // Centres on the alternate owner (or parent, or the screen's work area).
  void CenterWindow(CWnd* pAlternateOwner = NULL);

  // --- painting ---
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* pDC);
  CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
  void EndPaint(LPPAINTSTRUCT lpPaint);
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void ValidateRgn(CRgn* pRgn);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, CRgn* prgnUpdate = NULL,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
  // After FALSE the window does not repaint its changes. Pair it with TRUE and then invalidate,
  // since what changed in between is not redrawn by itself.
  void SetRedraw(BOOL bRedraw = TRUE);
  // One window at a time can be locked in the whole session, so keep the lock short and expect
  // FALSE when another holds it.
  BOOL LockWindowUpdate();
  void UnlockWindowUpdate();

  // --- scrolling ---
  void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = NULL, LPCRECT lpClipRect = NULL);
  int ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                     LPRECT lpRectUpdate, UINT flags);
  int GetScrollPos(int nBar) const;
  int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
  void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
  void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
  // The largest position that can be scrolled to is less than the range's maximum when a page size
  // is set: with maximum 100 and page 10 it is 100 - (10 - 1) = 91.
  int GetScrollLimit(int nBar);
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
  BOOL EnableScrollBar(int nSBFlags, UINT nArrowFlags = ESB_ENABLE_BOTH);
  virtual CScrollBar* GetScrollBarCtrl(int nBar) const;

  // --- input ---
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD));
  BOOL KillTimer(UINT_PTR nIDEvent);
  CWnd* SetCapture();
  static CWnd* PASCAL GetCapture();
  CWnd* SetFocus();
  static CWnd* PASCAL GetFocus();
  CWnd* SetActiveWindow();
  static CWnd* PASCAL GetActiveWindow();
  BOOL SetForegroundWindow();
  static CWnd* PASCAL GetForegroundWindow();
  void DragAcceptFiles(BOOL bAccept = TRUE);
  BOOL CreateCaret(CBitmap* pBitmap);
  void CreateSolidCaret(int nWidth, int nHeight);
  void ShowCaret();
  void HideCaret();
  static void PASCAL SetCaretPos(POINT point);

  // --- menus ---
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* pMenu);
  void DrawMenuBar();
  CMenu* GetSystemMenu(BOOL bRevert) const;

  // --- dialogs and help ---
  int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = NULL, UINT nType = MB_OK);
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
  // TRUE copies from the controls into members and returns FALSE if validation fails; FALSE copies
  // the other way. Both directions run the same DoDataExchange.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  // One body serves loading and saving, since pDX carries the direction. It should hold exchange
  // calls only, because it runs for both.
  virtual void DoDataExchange(CDataExchange* pDX);
  BOOL ExecuteDlgInit(LPCTSTR lpszResourceName);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);

  // --- hosted controls (after AfxEnableControlContainer) ---
  // Creates the control of clsid (by class id or ProgID) as a child of
  // pParentWnd with that id, style and rectangle; this object becomes its
  // wrapper. pPersist gives the control its initial data. FALSE when the
  // control cannot be made.
  BOOL CreateControl(REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID, CFile* pPersist = NULL, BOOL bStorage = FALSE, BSTR bstrLicKey = NULL);
  BOOL CreateControl(LPCTSTR pszClass, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID, CFile* pPersist = NULL, BOOL bStorage = FALSE, BSTR bstrLicKey = NULL);
  // The hosted control's IUnknown (no reference added), NULL for other windows.
  LPUNKNOWN GetControlUnknown();
  // Dispatch calls to the hosted control, driven by a parameter string of
  // VTS_ bytes. A failing call throws COleDispatchException.
  // The parameter string is a VTS_ literal or a BYTE array made from one.
  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const char* pbParamInfo, ...);
  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
  // pvProp must point to a variable of the type that vtProp names, because the result is written
  // through an untyped pointer the compiler cannot check.
  void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
  // vtProp names the one value that follows, as in a parameter string.
  template <class... A>
  void SetProperty(DISPID dwDispID, VARTYPE vtProp, A... value) {
    // Builds a one-entry parameter string, for example {3, 0} for VT_I4. The VARTYPE is narrowed
    // to a single byte, so a flag such as VT_BYREF (0x4000) would be lost: 0x4003 also becomes 3.
    const char vts[2] = {static_cast<char>(vtProp), 0};
    // The value goes through an ellipsis, so float arrives as double and short as int. The string
    // describes one value, so pass exactly one although the template accepts more.
    SetPropertyAs(dwDispID, vts, value...);
  }
  void SetPropertyAs(DISPID dwDispID, const char* vts, ...);
  COleControlSite* m_pCtrlSite;       // set in a hosted control's wrapper
  COleControlContainer* m_pCtrlCont;  // set in a window that hosts controls

  // The nearest ancestor whose object is a frame (IsFrameWnd), NULL if none.
  virtual CFrameWnd* GetParentFrame() const;
  // This window if it is a frame, else its parent frame; then up to the last frame.
  CFrameWnd* GetTopLevelFrame() const;
  // The bars are the children with ids from nIDFirst to nIDLast, and nIDLeftOver gets what they
  // leave. In a 200 x 100 client area a 20-high bar on top and an 18-high one below leave it 200 x
  // 62.
  void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = 0, LPRECT lpRectParam = NULL,
                      LPCRECT lpRectClient = NULL, BOOL bStretch = TRUE);

  // --- default handlers (Default() unless noted) ---
 protected:
  // Because these defaults go through Default(), changed arguments do not reach Windows: an
  // override of OnChar that upper-cases nChar and then calls the base still inserts the character
  // typed.
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  // WM_NCDESTROY is the last message a window gets. An override must call the base version, or the
  // object keeps a dead handle and PostNcDestroy does not run.
  afx_msg void OnNcDestroy();  // detaches and calls PostNcDestroy
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg void OnCancelMode();
  afx_msg void OnSysColorChange();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg BOOL OnNcActivate(BOOL bActive);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcMButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg void OnWinIniChange(LPCTSTR lpszSection);
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnInitMenu(CMenu* pMenu);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);  // reflects to the control
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnChildActivate();
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  // Reflected handlers of controls (named in the _REFLECT entries).
  afx_msg HBRUSH CtlColor(CDC*, UINT) { return NULL; }
  // The empty bodies give the reflect macros a member to name in a class that has no handler of
  // its own. They are not virtual: a control's version is reached through its own map entry, not
  // by overriding.
  afx_msg void DrawItem(LPDRAWITEMSTRUCT) {}
  afx_msg void HScroll(UINT, UINT) {}
  afx_msg void VScroll(UINT, UINT) {}

 public:
  // Kept as a handle, so it does not keep the owner alive and may outlast it.
  HWND m_hWndOwner;  // owner given by SetOwner (frames' owner window)
  UINT m_nFlags;     // WF_* state
  // Messages this object does not handle must be passed on to this procedure; without that a
  // subclassed control would lose its built-in behaviour.
  WNDPROC m_pfnSuper;  // the window's procedure before this object took it over
  // Carries the value from EndModalLoop to the return of RunModalLoop.
  int m_nModalResult;

 protected:
  DECLARE_MESSAGE_MAP()
};
