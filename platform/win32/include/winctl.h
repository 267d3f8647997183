// Dialogs, the standard controls and message boxes: what the controls library adds to
// the window manager's header. Most constants of the controls are defined there; every
// one is guarded here so either header may come first.
#pragma once

#include "wintypes.h"
#include "winuser.h"

// --- class names of the standard controls ----------------------------------------------
#ifndef WC_BUTTONA
#define WC_BUTTONA "Button"
// WC_BUTTONA alone decides the whole group, so a header that defines that name first must bring
// the other eleven names with it.
#define WC_EDITA "Edit"
#define WC_STATICA "Static"
#define WC_LISTBOXA "ListBox"
#define WC_COMBOBOXA "ComboBox"
#define WC_SCROLLBARA "ScrollBar"
#define WC_BUTTON WC_BUTTONA
#define WC_EDIT WC_EDITA
#define WC_STATIC WC_STATICA
#define WC_LISTBOX WC_LISTBOXA
#define WC_COMBOBOX WC_COMBOBOXA
#define WC_SCROLLBAR WC_SCROLLBARA
#endif

// The window extra bytes of a dialog: DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER.
#ifndef DLGWINDOWEXTRA
#define DLGWINDOWEXTRA 30
#endif

// --- dialog messages and codes ---------------------------------------------------------
#ifndef DM_GETDEFID
#define DM_GETDEFID (WM_USER + 0)
// The dialog messages start at WM_USER, a range that window classes reuse for their own purposes,
// so send them to a dialog window and not to a control.
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#endif
#ifndef DC_HASDEFID
// Comes back in the high word of the DM_GETDEFID result, with the control id in the low word; a
// zero result means there is no default button.
#define DC_HASDEFID 0x534B
#endif
#ifndef DLGC_WANTARROWS
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// The same bit as DLGC_WANTALLKEYS, so code that reads a WM_GETDLGCODE answer can't tell which of
// the two names was used.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000
#endif
#ifndef DS_SETFONT
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_LOCALEDIT 0x20L
// This bit changes the template's layout as well as its look: font fields follow the title when it
// is set, so a parser that ignores it reads the first item from the wrong place.
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#endif

// --- button ----------------------------------------------------------------------------
#ifndef BM_GETCHECK
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#endif
#ifndef BST_UNCHECKED
#define BST_UNCHECKED 0x0000
// The check states are the numbers 0 to 2 in the low two bits, while BST_PUSHED and BST_FOCUS are
// flags. A state of 0x0005 is checked and pushed; mask with 0x0003 before comparing the check
// state.
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#endif
#ifndef BN_CLICKED
// The code travels in the high word of WM_COMMAND's wParam. Being zero, it looks the same there as
// a menu choice; a non-null window handle in lParam marks the control.
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7
#endif

// --- edit ------------------------------------------------------------------------------
#ifndef EM_GETLIMITTEXT
#define EM_GETLIMITTEXT 0x00D5
#endif
#ifndef EM_SETLIMITTEXT
#define EM_SETLIMITTEXT 0x00C5
#endif
#ifndef EN_MAXTEXT
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602
#endif

// --- static ----------------------------------------------------------------------------
#ifndef STM_SETICON
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#endif
#ifndef SS_ETCHEDFRAME
// These are numbers in the low five style bits, not flags: 0x12 shares bits with 0x10 and with
// 0x02. Mask with 0x1F and compare for equality.
#define SS_ETCHEDHORZ 0x00000010L
#define SS_ETCHEDVERT 0x00000011L
#define SS_ETCHEDFRAME 0x00000012L
#endif

// --- message boxes -----------------------------------------------------------------------
#ifndef MB_DEFBUTTON4
#define MB_DEFBUTTON4 0x00000300L
#endif
#ifndef MB_USERICON
#define MB_USERICON 0x00000080L
#endif
#ifndef MB_NOFOCUS
#define MB_NOFOCUS 0x00008000L
#endif
#ifndef MB_DEFAULT_DESKTOP_ONLY
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000L
#endif
#ifndef MB_RIGHT
#define MB_RIGHT 0x00080000L
#define MB_RTLREADING 0x00100000L
#endif
#ifndef MB_CANCELTRYCONTINUE
// The button set is a number in the low four bits of the style. Testing with a bitwise and would
// confuse 6 with 2 and 4, so mask with 0x0F first.
#define MB_CANCELTRYCONTINUE 0x00000006L
#endif
#ifndef IDTRYAGAIN
#define IDTRYAGAIN 10
#define IDCONTINUE 11
#endif

typedef void(CALLBACK* MSGBOXCALLBACK)(LPHELPINFO lpHelpInfo);
// Set cbSize to the size of the structure and zero what isn't used. hInstance matters when the
// text, caption or icon is named by a resource id instead of a pointer.
typedef struct tagMSGBOXPARAMSA {
  UINT cbSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpszText;
  LPCSTR lpszCaption;
  DWORD dwStyle;
  LPCSTR lpszIcon;
  DWORD_PTR dwContextHelpId;
  MSGBOXCALLBACK lpfnMsgBoxCallback;
  DWORD dwLanguageId;
} MSGBOXPARAMSA, *PMSGBOXPARAMSA, *LPMSGBOXPARAMSA, MSGBOXPARAMS;
typedef const MSGBOXPARAMSA* LPCMSGBOXPARAMSA;

int WINAPI MessageBoxExA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType, WORD wLanguageId);
int WINAPI MessageBoxIndirectA(LPCMSGBOXPARAMSA lpmbp);
inline int MessageBoxEx(HWND h, LPCSTR t, LPCSTR c, UINT f, WORD l) { return MessageBoxExA(h, t, c, f, l); }
inline int MessageBoxIndirect(LPCMSGBOXPARAMSA p) { return MessageBoxIndirectA(p); }

// --- extended dialog templates (the resource layout) --------------------------------------
// The fixed heads only; the variable parts follow as described by the resource compiler.
#pragma pack(push, 2)
typedef struct {
  // An extended template has dlgVer 1 and signature 0xFFFF. A plain template holds its style in
  // these four bytes, so check the signature before choosing a layout.
  WORD dlgVer;
  WORD signature;
  DWORD helpID;
  DWORD exStyle;
  DWORD style;
  // This WORD at offset 16 puts x at 18 and ends the head at 26. It counts the item records that
  // come after the title and the optional font fields.
  WORD cDlgItems;
  short x;
  short y;
  short cx;
  short cy;
} DLGTEMPLATEEX_HEAD;
// Item records start on a four-byte boundary of the template, so round the position up after the
// variable data of the item before it.
typedef struct {
  DWORD helpID;
  DWORD exStyle;
  DWORD style;
  short x;
  short y;
  short cx;
  short cy;
  // Four bytes wide here, against two in the plain item template, so the two item layouts can't
  // share one reader.
  DWORD id;
} DLGITEMTEMPLATEEX_HEAD;
#pragma pack(pop)
// The heads are overlaid on resource bytes, so their sizes are part of the format. With default
// packing the 26-byte head would be padded to 28, and reading the title from its end would start
// two bytes late.
static_assert(sizeof(DLGTEMPLATEEX_HEAD) == 26 && sizeof(DLGITEMTEMPLATEEX_HEAD) == 24);
