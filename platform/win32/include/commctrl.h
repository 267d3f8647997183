// The common controls: image lists, status bar, tool tips, toolbar, list view, tab
// control, animation control and property sheets.
#pragma once

#include "wintypes.h"
#include "winuser.h"

// --- initialisation ---------------------------------------------------------------------
typedef struct tagINITCOMMONCONTROLSEX {
  // By Win32 convention the caller sets this to sizeof(INITCOMMONCONTROLSEX) before calling
  // InitCommonControlsEx; dwICC is an OR of the ICC_ bits below.
  DWORD dwSize;
  DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_HOTKEY_CLASS 0x00000040
#define ICC_ANIMATE_CLASS 0x00000080
// This is the OR of the eight bits from 0x01 to 0x80, which add up to 0xFF. The date, extended
// combo, rebar and standard classes lie above it and have to be requested by their own bits.
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_DATE_CLASSES 0x00000100
#define ICC_USEREX_CLASSES 0x00000200
#define ICC_COOL_CLASSES 0x00000400
#define ICC_STANDARD_CLASSES 0x00004000
void WINAPI InitCommonControls();
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);

// --- common notifications ---------------------------------------------------------------
#define NM_FIRST (0U - 0U)
// Notification codes count down from an unsigned zero, so they wrap: NM_OUTOFMEMORY is 0xFFFFFFFF
// and NM_CLICK is 0xFFFFFFFE. Keep them in a UINT when comparing; an ordering test such as code <
// 0 is never true for them.
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
// Placement of bars in their parent.
#define CCS_TOP 0x00000001L
#define CCS_NOMOVEY 0x00000002L
// The value 3 contains the bits of both CCS_TOP (1) and CCS_NOMOVEY (2). Mask the style with 3 and
// compare for equality, because a plain AND with CCS_TOP also matches a bar at the bottom.
#define CCS_BOTTOM 0x00000003L
#define CCS_NORESIZE 0x00000004L
#define CCS_NOPARENTALIGN 0x00000008L
#define CCS_ADJUSTABLE 0x00000020L
#define CCS_NODIVIDER 0x00000040L
// Both CLR_ values have a nonzero top byte, which RGB() leaves zero, so neither can collide with a
// real colour. In image list drawing CLR_NONE means no colour and CLR_DEFAULT means the list's own
// default.
#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L

// --- image lists ------------------------------------------------------------------------
struct _IMAGELIST;
// The struct stays incomplete here, so callers can pass the handle around but cannot look inside
// it, and the compiler rejects a handle of another kind in its place.
typedef struct _IMAGELIST* HIMAGELIST;
#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
// The colour part of the flags is a number in the bits under 0xFE, not a set of flags: ILC_COLOR24
// is 0x18, which is also ILC_COLOR16 | ILC_COLOR8. Mask with 0xFE and compare, keeping ILC_MASK in
// bit 0 apart.
#define ILC_COLORDDB 0x000000FE
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020
#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_MASK 0x00000010
#define ILD_IMAGE 0x00000020
#define ILD_BLEND25 0x00000002
#define ILD_BLEND50 0x00000004
// ILD_SELECTED and ILD_FOCUS are second names for the two blend values, so a drawing routine
// cannot tell a selected image from one asked for with ILD_BLEND50.
#define ILD_SELECTED ILD_BLEND50
#define ILD_FOCUS ILD_BLEND25
HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
BOOL WINAPI ImageList_Destroy(HIMAGELIST himl);
int WINAPI ImageList_GetImageCount(HIMAGELIST himl);
BOOL WINAPI ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount);
// In Win32 one bitmap may carry several images side by side, their number being the bitmap width
// divided by the list's cx: 64 pixels at cx 16 add four. The result is the index of the first new
// image, or -1 on failure. The bitmaps remain the caller's to delete.
int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask);
int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon);
// Index -1 tells ImageList_ReplaceIcon to append instead of overwrite, and the return value is
// then the new image's index, or -1 on failure.
inline int ImageList_AddIcon(HIMAGELIST himl, HICON hicon) { return ImageList_ReplaceIcon(himl, -1, hicon); }
BOOL WINAPI ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask);
BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i);
// Index -1 stands for the whole list here, so an unchecked -1 from a failed lookup passed to
// ImageList_Remove empties the list instead of doing nothing.
inline BOOL ImageList_RemoveAll(HIMAGELIST himl) { return ImageList_Remove(himl, -1); }
BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
BOOL WINAPI ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                             COLORREF rgbFg, UINT fStyle);
COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk);
COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl);
BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
// Under the Win32 contract this makes a new icon, which the caller has to release with
// DestroyIcon.
HICON WINAPI ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags);
#define IMAGE_BITMAP_LIST 0
HIMAGELIST WINAPI ImageList_LoadImageA(HINSTANCE hi, LPCSTR lpbmp, int cx, int cGrow, COLORREF crMask, UINT uType,
                                       UINT uFlags);
inline HIMAGELIST ImageList_LoadImage(HINSTANCE h, LPCSTR n, int cx, int g, COLORREF m, UINT t, UINT f) {
  return ImageList_LoadImageA(h, n, cx, g, m, t, f);
}
// The two zeros are the image type, where 0 means a bitmap, and the load flags, where 0 asks for
// default loading. The count of images is not passed; it follows from the bitmap's width and cx.
inline HIMAGELIST ImageList_LoadBitmap(HINSTANCE h, LPCSTR n, int cx, int g, COLORREF m) {
  return ImageList_LoadImageA(h, n, cx, g, m, 0, 0);
}

// --- status bar -------------------------------------------------------------------------
#define STATUSCLASSNAMEA "msctls_statusbar32"
// Unsuffixed names in this header map straight to the ANSI forms with no UNICODE switch, so
// strings passed through them are char strings even in code that also uses wide calls.
#define STATUSCLASSNAME STATUSCLASSNAMEA
#define SBARS_SIZEGRIP 0x0100
#define SBARS_TOOLTIPS 0x0800
// Messages based on WM_USER have a meaning only within one window class. WM_USER + 1 is
// SB_SETTEXTA for a status bar, TTM_ACTIVATE for a tool tip and TB_ENABLEBUTTON for a toolbar, so
// a message sent to the wrong window is taken for a different command.
#define SB_SETTEXTA (WM_USER + 1)
#define SB_GETTEXTA (WM_USER + 2)
#define SB_GETTEXTLENGTHA (WM_USER + 3)
#define SB_SETTEXT SB_SETTEXTA
#define SB_GETTEXT SB_GETTEXTA
#define SB_GETTEXTLENGTH SB_GETTEXTLENGTHA
#define SB_SETPARTS (WM_USER + 4)
#define SB_GETPARTS (WM_USER + 6)
#define SB_GETBORDERS (WM_USER + 7)
#define SB_SETMINHEIGHT (WM_USER + 8)
#define SB_SIMPLE (WM_USER + 9)
#define SB_GETRECT (WM_USER + 10)
#define SB_ISSIMPLE (WM_USER + 14)
#define SB_SIMPLEID 0x00FF
// The SBT_ bits start above the low byte because SB_SETTEXT takes them in the same wParam as the
// part index: part 2 with SBT_POPOUT is 0x0202. Index 0xFF, SB_SIMPLEID, addresses the text shown
// in simple mode.
#define SBT_OWNERDRAW 0x1000
#define SBT_NOBORDERS 0x0100
#define SBT_POPOUT 0x0200
#define SBT_RTLREADING 0x0400
HWND WINAPI CreateStatusWindowA(LONG style, LPCSTR lpszText, HWND hwndParent, UINT wID);
inline HWND CreateStatusWindow(LONG s, LPCSTR t, HWND p, UINT id) { return CreateStatusWindowA(s, t, p, id); }

// --- tool tips --------------------------------------------------------------------------
#define TOOLTIPS_CLASSA "tooltips_class32"
#define TOOLTIPS_CLASS TOOLTIPS_CLASSA
#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02
#define TTF_IDISHWND 0x0001
#define TTF_CENTERTIP 0x0002
#define TTF_RTLREADING 0x0004
// With this flag the tip watches the tool window's mouse messages itself. Without it the owner has
// to forward them with TTM_RELAYEVENT, or the tip does not appear.
#define TTF_SUBCLASS 0x0010
#define TTF_TRACK 0x0020
#define TTF_ABSOLUTE 0x0080
#define TTF_TRANSPARENT 0x0100
// Set by a handler in its reply to TTN_NEEDTEXT, this asks the tip to keep the text it was given
// and not request it again.
#define TTF_DI_SETITEM 0x8000
// A marker, not an address: the text is to be requested from the owner by notification. Casting
// through LONG_PTR widens -1 to the full pointer size. Code that receives a text pointer has to
// compare it with this value before reading through it.
#define LPSTR_TEXTCALLBACKA (reinterpret_cast<LPSTR>(static_cast<LONG_PTR>(-1)))
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKA
typedef struct tagTOOLINFOA {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  // Holds an application-chosen number, or a window handle cast to an integer when TTF_IDISHWND is
  // set. Together with hwnd it identifies the tool, so later messages have to repeat the same
  // pair.
  UINT_PTR uId;
  // Given in client coordinates of hwnd and not used when TTF_IDISHWND is set, since the tool is
  // then the whole window.
  RECT rect;
  HINSTANCE hinst;
  LPSTR lpszText;
  LPARAM lParam;
} TOOLINFOA, *PTOOLINFOA, *LPTOOLINFOA, TOOLINFO, *LPTOOLINFO, TTTOOLINFOA, *LPTTTOOLINFOA;
#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_ADDTOOLA (WM_USER + 4)
#define TTM_DELTOOLA (WM_USER + 5)
#define TTM_NEWTOOLRECTA (WM_USER + 6)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTOOLINFOA (WM_USER + 8)
#define TTM_SETTOOLINFOA (WM_USER + 9)
#define TTM_HITTESTA (WM_USER + 10)
#define TTM_GETTEXTA (WM_USER + 11)
#define TTM_UPDATETIPTEXTA (WM_USER + 12)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_POP (WM_USER + 28)
#define TTM_ADDTOOL TTM_ADDTOOLA
#define TTM_DELTOOL TTM_DELTOOLA
#define TTM_NEWTOOLRECT TTM_NEWTOOLRECTA
#define TTM_GETTOOLINFO TTM_GETTOOLINFOA
#define TTM_SETTOOLINFO TTM_SETTOOLINFOA
#define TTM_GETTEXT TTM_GETTEXTA
#define TTM_UPDATETIPTEXT TTM_UPDATETIPTEXTA
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3
#ifndef TTN_FIRST
// Wraps to 0xFFFFFDF8. The guards around this group let a definition from a header included
// earlier stand, so the values have to agree in both places.
#define TTN_FIRST (0U - 520U)
#endif
#ifndef TTN_NEEDTEXTA
#define TTN_NEEDTEXTA (TTN_FIRST - 0)
#endif
#ifndef TTN_NEEDTEXTW
#define TTN_NEEDTEXTW (TTN_FIRST - 10)
#endif
#ifndef TTN_NEEDTEXT
#define TTN_NEEDTEXT TTN_NEEDTEXTA
#endif
#define TTN_GETDISPINFOA TTN_NEEDTEXTA
#define TTN_GETDISPINFOW TTN_NEEDTEXTW
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)
typedef struct tagTOOLTIPTEXTA {
  NMHDR hdr;
  // A handler can point this at its own string, copy into szText, or give a resource ID together
  // with hinst. A string of its own has to outlive the handler's return, so a local buffer will
  // not do.
  LPSTR lpszText;
  // The 80 characters include the terminating zero, leaving 79 for text; longer text has to go
  // through lpszText.
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
} TOOLTIPTEXTA, *LPTOOLTIPTEXTA;
typedef struct tagTOOLTIPTEXTW {
  NMHDR hdr;
  // char16_t fixes the unit at UTF-16 even where wchar_t is 32 bits wide. The 80 units of szText
  // therefore hold fewer characters when surrogate pairs occur.
  char16_t* lpszText;
  char16_t szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
} TOOLTIPTEXTW, *LPTOOLTIPTEXTW;
typedef TOOLTIPTEXTA NMTTDISPINFOA, *LPNMTTDISPINFOA, TOOLTIPTEXT, *LPTOOLTIPTEXT;
typedef TOOLTIPTEXTW NMTTDISPINFOW, *LPNMTTDISPINFOW;

// --- toolbar ----------------------------------------------------------------------------
#define TOOLBARCLASSNAMEA "ToolbarWindow32"
#define TOOLBARCLASSNAME TOOLBARCLASSNAMEA
typedef struct _TBBUTTON {
  // An image index for ordinary buttons; for a TBSTYLE_SEP button Win32 reads it as the
  // separator's width in pixels.
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  // Fills the gap up to the 8-byte fields: 4 + 4 + 1 + 1 + 6 gives 16, so dwData starts at an
  // aligned offset without hidden padding.
  BYTE bReserved[6];
  DWORD_PTR dwData;
  // Either an index into the toolbar's string pool or a string pointer cast to an integer, hence
  // the pointer-sized type.
  INT_PTR iString;
} TBBUTTON, *PTBBUTTON, *LPTBBUTTON;
typedef const TBBUTTON* LPCTBBUTTON;
// The 16 bytes before dwData plus two 8-byte fields make 32. This holds for 64-bit targets; with
// 4-byte pointers the sum is 24 and the build stops here.
static_assert(sizeof(TBBUTTON) == 32);
typedef struct tagTBADDBITMAP {
  // When this is null, nID is a bitmap handle; otherwise nID is the ID of a bitmap resource in
  // that module.
  HINSTANCE hInst;
  UINT_PTR nID;
} TBADDBITMAP, *LPTBADDBITMAP;
#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTATE_INDETERMINATE 0x10
#define TBSTATE_WRAP 0x20
#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_SEP 0x0001
#define TBSTYLE_CHECK 0x0002
#define TBSTYLE_GROUP 0x0004
#define TBSTYLE_CHECKGROUP (TBSTYLE_GROUP | TBSTYLE_CHECK)
#define TBSTYLE_DROPDOWN 0x0008
#define TBSTYLE_AUTOSIZE 0x0010
#define TBSTYLE_NOPREFIX 0x0020
// From here on the values are styles of the toolbar window. They exceed 0xFF and would be cut to
// zero in TBBUTTON's BYTE fsStyle, which has room for the button styles above.
#define TBSTYLE_TOOLTIPS 0x0100
#define TBSTYLE_WRAPABLE 0x0200
#define TBSTYLE_ALTDRAG 0x0400
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_LIST 0x1000
#define TB_ENABLEBUTTON (WM_USER + 1)
#define TB_CHECKBUTTON (WM_USER + 2)
#define TB_PRESSBUTTON (WM_USER + 3)
#define TB_HIDEBUTTON (WM_USER + 4)
#define TB_INDETERMINATE (WM_USER + 5)
#define TB_ISBUTTONENABLED (WM_USER + 9)
#define TB_ISBUTTONCHECKED (WM_USER + 10)
#define TB_ISBUTTONPRESSED (WM_USER + 11)
#define TB_ISBUTTONHIDDEN (WM_USER + 12)
#define TB_SETSTATE (WM_USER + 17)
#define TB_GETSTATE (WM_USER + 18)
#define TB_ADDBITMAP (WM_USER + 19)
#define TB_ADDBUTTONSA (WM_USER + 20)
#define TB_INSERTBUTTONA (WM_USER + 21)
#define TB_ADDBUTTONS TB_ADDBUTTONSA
#define TB_INSERTBUTTON TB_INSERTBUTTONA
#define TB_DELETEBUTTON (WM_USER + 22)
#define TB_GETBUTTON (WM_USER + 23)
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_COMMANDTOINDEX (WM_USER + 25)
#define TB_GETITEMRECT (WM_USER + 29)
// Win32 expects this message, with sizeof(TBBUTTON) in wParam, before buttons are added, so that
// the control knows the layout of the caller's array.
#define TB_BUTTONSTRUCTSIZE (WM_USER + 30)
#define TB_SETBUTTONSIZE (WM_USER + 31)
#define TB_SETBITMAPSIZE (WM_USER + 32)
#define TB_AUTOSIZE (WM_USER + 33)
#define TB_GETTOOLTIPS (WM_USER + 35)
#define TB_SETTOOLTIPS (WM_USER + 36)
#define TB_SETIMAGELIST (WM_USER + 48)
#define TB_GETIMAGELIST (WM_USER + 49)
#define TB_GETBUTTONSIZE (WM_USER + 58)

// --- list view --------------------------------------------------------------------------
#define WC_LISTVIEWA "SysListView32"
#define WC_LISTVIEW WC_LISTVIEWA
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
// The view is a two-bit number, not separate flags: LVS_LIST (3) contains the bits of LVS_REPORT
// (1) and LVS_SMALLICON (2), and LVS_ICON is 0. Test (style & LVS_TYPEMASK) for equality.
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_NOLABELWRAP 0x0080
#define LVS_AUTOARRANGE 0x0100
#define LVS_EDITLABELS 0x0200
#define LVS_OWNERDATA 0x1000
#define LVS_NOSCROLL 0x2000
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000
// Extended styles reuse numbers of the window styles: 0x20 is LVS_EX_FULLROWSELECT here and
// LVS_SORTDESCENDING above. They travel through LVM_SETEXTENDEDLISTVIEWSTYLE and must not be mixed
// into the creation style.
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_FULLROWSELECT 0x00000020
// List view, tree view and tab control messages have bases of their own, 0x1000, 0x1100 and
// 0x1300, so unlike the WM_USER messages they do not overlap one another.
#define LVM_FIRST 0x1000
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEMA (LVM_FIRST + 5)
#define LVM_SETITEMA (LVM_FIRST + 6)
#define LVM_INSERTITEMA (LVM_FIRST + 7)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_GETCOLUMNA (LVM_FIRST + 25)
#define LVM_SETCOLUMNA (LVM_FIRST + 26)
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMTEXTA (LVM_FIRST + 45)
#define LVM_SETITEMTEXTA (LVM_FIRST + 46)
#define LVM_SORTITEMS (LVM_FIRST + 48)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETITEM LVM_GETITEMA
#define LVM_SETITEM LVM_SETITEMA
#define LVM_INSERTITEM LVM_INSERTITEMA
#define LVM_GETCOLUMN LVM_GETCOLUMNA
#define LVM_SETCOLUMN LVM_SETCOLUMNA
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNA
#define LVM_GETITEMTEXT LVM_GETITEMTEXTA
#define LVM_SETITEMTEXT LVM_SETITEMTEXTA
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2
#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIF_INDENT 0x0010
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_CUT 0x0004
#define LVIS_DROPHILITED 0x0008
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVNI_ABOVE 0x0100
#define LVNI_BELOW 0x0200
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCF_IMAGE 0x0010
#define LVCF_ORDER 0x0020
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
#define LVHT_ONITEMSTATEICON 0x0008
// Combines to 0x0E, so any nonzero AND with it means some part of an item was hit. Comparing for
// equality would fail, as a hit on the label alone gives 0x04.
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
typedef struct tagLVITEMA {
  // LVIF_ bits say which fields carry data. A field whose bit is missing is ignored on set and not
  // filled on get, whatever it contains.
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  // Selects the bits of state that count. With state LVIS_SELECTED (2) and stateMask 3, the item
  // becomes selected and loses the focus bit; with stateMask 2 the focus is left as it was.
  UINT stateMask;
  LPSTR pszText;
  // Matters when text is read: it is the size of the caller's buffer at pszText, terminator
  // included. It is ignored when text is set.
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
} LVITEMA, *LPLVITEMA, LVITEM, *LPLVITEM, LV_ITEM;
typedef struct tagLVCOLUMNA {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
} LVCOLUMNA, *LPLVCOLUMNA, LVCOLUMN, *LPLVCOLUMN, LV_COLUMN;
typedef struct tagLVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
} LVHITTESTINFO, *LPLVHITTESTINFO;
typedef struct tagNMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  // Tells which kind of data changed, in LVIF_ bits. Check for LVIF_STATE before comparing
  // uNewState with uOldState, because the notification is also sent for other changes.
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW, NM_LISTVIEW;
// Begins with the same fields in the same order as NMLISTVIEW and adds the key flags at the end,
// so that field must not be read from a notification that carries the shorter struct.
typedef struct tagNMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
} NMITEMACTIVATE, *LPNMITEMACTIVATE;
// The first two arguments are the lParam values of the items compared, not their indices, and the
// third is the value sent with LVM_SORTITEMS. Items therefore need a distinguishing lParam. A
// negative result puts the first item ahead.
typedef int(CALLBACK* PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);
#ifndef LVN_FIRST
#define LVN_FIRST (0U - 100U)
#endif
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#ifndef LVN_COLUMNCLICK
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#endif
#define LVN_KEYDOWN (LVN_FIRST - 55)

// --- tree view --------------------------------------------------------------------------
#define WC_TREEVIEWA "SysTreeView32"
#define WC_TREEVIEW WC_TREEVIEWA
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_FULLROWSELECT 0x1000
typedef struct _TREEITEM* HTREEITEM;
// These four are markers near the top of the address range, not nodes: on a 64-bit target TVI_ROOT
// is 0xFFFFFFFFFFFF0000 and TVI_SORT ends in 0003. Compare a handle with them before treating it
// as an item.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFD)))
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#define TVIS_SELECTED 0x0002
#define TVIS_CUT 0x0004
#define TVIS_DROPHILITED 0x0008
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
#define TVIS_EXPANDEDONCE 0x0040
#define TVIS_OVERLAYMASK 0x0F00
// An image index is packed into the state word: bits 12 to 15 hold the state image and bits 8 to
// 11 the overlay. State image 2 is stored as 2 << 12, or 0x2000, and zero means no image.
#define TVIS_STATEIMAGEMASK 0xF000
// Used in cChildren to have the tree ask its parent, through TVN_GETDISPINFO, whether the item has
// children. This allows a branch to be filled when it is first expanded.
#define I_CHILDRENCALLBACK (-1)
typedef struct tagTVITEMA {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
} TVITEMA, *LPTVITEMA, TVITEM, *LPTVITEM, TV_ITEM;
typedef struct tagTVINSERTSTRUCTA {
  HTREEITEM hParent;
  // Takes an existing sibling's handle or one of TVI_FIRST, TVI_LAST and TVI_SORT.
  HTREEITEM hInsertAfter;
  TVITEMA item;
} TVINSERTSTRUCTA, *LPTVINSERTSTRUCTA, TVINSERTSTRUCT, *LPTVINSERTSTRUCT, TV_INSERTSTRUCT;
typedef struct tagTVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
} TVHITTESTINFO, *LPTVHITTESTINFO, TV_HITTESTINFO;
typedef int(CALLBACK* PFNTVCOMPARE)(LPARAM, LPARAM, LPARAM);
typedef struct tagTVSORTCB {
  HTREEITEM hParent;
  PFNTVCOMPARE lpfnCompare;
  // Handed unchanged to lpfnCompare as its third argument; the first two are the lParam values of
  // the items compared. The sort covers the direct children of hParent, not deeper levels.
  LPARAM lParam;
} TVSORTCB, *LPTVSORTCB;
typedef struct tagNMTREEVIEWA {
  NMHDR hdr;
  // The meaning depends on the notification: a TVC_ cause for selection changes, a TVE_ action for
  // expanding and collapsing.
  UINT action;
  TVITEMA itemOld;
  TVITEMA itemNew;
  POINT ptDrag;
} NMTREEVIEWA, *LPNMTREEVIEWA, NMTREEVIEW, *LPNMTREEVIEW, NM_TREEVIEW;
typedef struct tagTVDISPINFOA {
  NMHDR hdr;
  TVITEMA item;
} NMTVDISPINFOA, *LPNMTVDISPINFOA, NMTVDISPINFO, TV_DISPINFO;
#pragma pack(push, 1)
typedef struct tagTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
} NMTVKEYDOWN, *LPNMTVKEYDOWN, TV_KEYDOWN;
#pragma pack(pop)
#define TV_FIRST 0x1100
#define TVM_INSERTITEMA (TV_FIRST + 0)
#define TVM_INSERTITEM TVM_INSERTITEMA
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETITEMA (TV_FIRST + 12)
#define TVM_GETITEM TVM_GETITEMA
#define TVM_SETITEMA (TV_FIRST + 13)
#define TVM_SETITEM TVM_SETITEMA
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_SORTCHILDRENCB (TV_FIRST + 21)
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
// TVE_TOGGLE equals TVE_COLLAPSE | TVE_EXPAND, so a test for one bit also matches a toggle.
// Compare the low two bits as a number; TVE_COLLAPSERESET is a separate bit added to TVE_COLLAPSE,
// and it discards the child items.
#define TVE_TOGGLE 0x0003
#define TVE_COLLAPSERESET 0x8000
#define TVSIL_NORMAL 0
#define TVSIL_STATE 2
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
// The TVGN_ codes serve two messages: TVM_GETNEXTITEM looks up the item in that role, while
// TVM_SELECTITEM gives the role to an item. TVGN_CARET there changes the selection.
#define TVGN_CARET 0x0009
#define TVGN_LASTVISIBLE 0x000A
#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002
#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVHT_ONITEMSTATEICON 0x0040
// Adds up to 0x46: icon, label and state icon. The indent, the expand button and the space to the
// right give separate bits, so a click there does not count as on the item.
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVHT_ABOVE 0x0100
#define TVHT_BELOW 0x0200
#define TVHT_TORIGHT 0x0400
#define TVHT_TOLEFT 0x0800
#define TVN_FIRST (0U - 400U)
// Sent before the selection moves, and a handler that returns TRUE prevents the move.
// TVN_SELCHANGED follows once it has happened and cannot stop it.
#define TVN_SELCHANGINGA (TVN_FIRST - 1)
#define TVN_SELCHANGING TVN_SELCHANGINGA
#define TVN_SELCHANGEDA (TVN_FIRST - 2)
#define TVN_SELCHANGED TVN_SELCHANGEDA
#define TVN_GETDISPINFOA (TVN_FIRST - 3)
#define TVN_GETDISPINFO TVN_GETDISPINFOA
#define TVN_ITEMEXPANDINGA (TVN_FIRST - 5)
#define TVN_ITEMEXPANDING TVN_ITEMEXPANDINGA
#define TVN_ITEMEXPANDEDA (TVN_FIRST - 6)
#define TVN_ITEMEXPANDED TVN_ITEMEXPANDEDA
#define TVN_DELETEITEMA (TVN_FIRST - 9)
#define TVN_DELETEITEM TVN_DELETEITEMA
#define TVN_KEYDOWN (TVN_FIRST - 12)

// --- tab control ------------------------------------------------------------------------
#define WC_TABCONTROLA "SysTabControl32"
#define WC_TABCONTROL WC_TABCONTROLA
#define TCS_BUTTONS 0x0100
#define TCS_MULTILINE 0x0200
#define TCS_FOCUSNEVER 0x8000
#define TCM_FIRST 0x1300
#define TCM_GETIMAGELIST (TCM_FIRST + 2)
#define TCM_SETIMAGELIST (TCM_FIRST + 3)
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEMA (TCM_FIRST + 5)
#define TCM_SETITEMA (TCM_FIRST + 6)
#define TCM_INSERTITEMA (TCM_FIRST + 7)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
// Converts in both directions: with wParam FALSE a window rectangle becomes the page area inside
// the tabs, and with TRUE a page area becomes the window rectangle needed around it. lParam points
// to the RECT, changed in place.
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_GETITEM TCM_GETITEMA
#define TCM_SETITEM TCM_SETITEMA
#define TCM_INSERTITEM TCM_INSERTITEMA
#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
// Differs from LVIF_PARAM and TVIF_PARAM, which are 0x0004. The value 0x0008 means state in those
// two controls, so mask constants cannot be swapped between them.
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010
typedef struct tagTCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
} TCITEMA, *LPTCITEMA, TCITEM, *LPTCITEM, TC_ITEM;
#define TCN_FIRST (0U - 550U)
#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)

// --- animation control ------------------------------------------------------------------
#define ANIMATE_CLASSA "SysAnimate32"
#define ANIMATE_CLASS ANIMATE_CLASSA
#define ACS_CENTER 0x0001
#define ACS_TRANSPARENT 0x0002
#define ACS_AUTOPLAY 0x0004
#define ACS_TIMER 0x0008
#ifndef ACM_OPEN
// The guard tests ACM_OPEN alone but skips all four names, so a header that defines it earlier
// also has to supply ACM_PLAY and ACM_STOP for the helpers below.
#define ACM_OPENA (WM_USER + 100)
#define ACM_OPEN ACM_OPENA
#define ACM_PLAY (WM_USER + 101)
#define ACM_STOP (WM_USER + 102)
#endif
#define ACN_START 1
#define ACN_STOP 2
// SendMessage returns after the control has handled the request, so file need not stay valid
// afterwards. It can be a path or a resource name, and null closes the current clip.
inline BOOL Animate_Open(HWND h, LPCSTR file) {
  return static_cast<BOOL>(SendMessageA(h, ACM_OPEN, 0, reinterpret_cast<LPARAM>(file)));
}
// Both frame numbers share lParam as 16-bit halves, so 65536 would become 0. A to of -1 is cut to
// 0xFFFF, which means the last frame; rep goes whole into wParam, where -1 repeats without end.
inline BOOL Animate_Play(HWND h, UINT from, UINT to, UINT rep) {
  return static_cast<BOOL>(SendMessageA(h, ACM_PLAY, rep, MAKELPARAM(from, to)));
}
inline BOOL Animate_Stop(HWND h) { return static_cast<BOOL>(SendMessageA(h, ACM_STOP, 0, 0)); }
inline BOOL Animate_Close(HWND h) { return Animate_Open(h, nullptr); }
// Playing from a frame to itself once leaves that frame on show: frame 7 sends 0x00070007 with a
// repeat count of 1.
inline BOOL Animate_Seek(HWND h, UINT frame) { return Animate_Play(h, frame, frame, 1); }

// --- property sheets --------------------------------------------------------------------
struct _PSP;
typedef struct _PSP* HPROPSHEETPAGE;
struct _PROPSHEETPAGEA;
// The callback takes a pointer to the page struct, and the struct holds the callback, so the
// forward declaration above has to come first.
typedef UINT(CALLBACK* LPFNPSPCALLBACKA)(HWND hwnd, UINT uMsg, struct _PROPSHEETPAGEA* ppsp);
typedef int(CALLBACK* PFNPROPSHEETCALLBACK)(HWND, UINT, LPARAM);
typedef struct _PROPSHEETPAGEA {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  union {
    // dwFlags decides which union member is valid: pResource with PSP_DLGINDIRECT, otherwise
    // pszTemplate. The icon union below follows PSP_USEHICON and PSP_USEICONID in the same way,
    // and a member set without its flag has no effect.
    LPCSTR pszTemplate;
    LPCDLGTEMPLATE pResource;
  };
  union {
    HICON hIcon;
    LPCSTR pszIcon;
  };
  LPCSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKA pfnCallback;
  // Used with PSP_USEREFPARENT: the count it points to goes up when the page is created and down
  // when it is destroyed, so it has to outlive the page.
  UINT* pcRefParent;
} PROPSHEETPAGEA, *LPPROPSHEETPAGEA, PROPSHEETPAGE, *LPPROPSHEETPAGE;
typedef const PROPSHEETPAGEA* LPCPROPSHEETPAGEA;
typedef struct _PROPSHEETHEADERA {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  union {
    HICON hIcon;
    LPCSTR pszIcon;
  };
  LPCSTR pszCaption;
  UINT nPages;
  union {
    // A zero-based index unless PSH_USEPSTARTPAGE is set, in which case pStartPage names the page.
    UINT nStartPage;
    LPCSTR pStartPage;
  };
  union {
    // With PSH_PROPSHEETPAGE this is an array of nPages page structs; without it, phpage is an
    // array of nPages handles from CreatePropertySheetPage. A wrong flag makes one be read as the
    // other.
    LPCPROPSHEETPAGEA ppsp;
    HPROPSHEETPAGE* phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
} PROPSHEETHEADERA, *LPPROPSHEETHEADERA, PROPSHEETHEADER, *LPPROPSHEETHEADER;
typedef const PROPSHEETHEADERA* LPCPROPSHEETHEADERA;
typedef struct _PSHNOTIFY {
  NMHDR hdr;
  // For PSN_APPLY this is nonzero when the user pressed OK and zero for Apply, which tells a page
  // whether the sheet is about to close.
  LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;
#define PSP_DEFAULT 0x00000000
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USEHICON 0x00000002
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008
#define PSP_HASHELP 0x00000020
#define PSP_USEREFPARENT 0x00000040
#define PSP_USECALLBACK 0x00000080
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2
#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_USEICONID 0x00000004
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400
#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2
#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
// Sent to the active page before it loses activation, and also before PSN_APPLY, so it is the
// place to validate input. A nonzero result keeps the page active.
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)
#define PSNRET_NOERROR 0
// A page's dialog procedure returns PSNRET_ values through DWLP_MSGRESULT and then returns TRUE;
// returning the value directly does not deliver it.
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2
#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_ADDPAGE (WM_USER + 103)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_SETTITLEA (WM_USER + 111)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_GETTABCONTROL (WM_USER + 116)
// A modeless sheet needs this in the caller's message loop for keyboard navigation.
// PSM_GETCURRENTPAGEHWND returning null is the sign that the sheet was dismissed and its window
// can be destroyed.
#define PSM_ISDIALOGMESSAGE (WM_USER + 117)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6
#define ID_PSRESTARTWINDOWS 0x2
// Evaluates to 3 and so contains ID_PSRESTARTWINDOWS; check for the reboot value first or compare
// for equality.
#define ID_PSREBOOTSYSTEM (ID_PSRESTARTWINDOWS | 0x1)
HPROPSHEETPAGE WINAPI CreatePropertySheetPageA(LPCPROPSHEETPAGEA constPropSheetPagePointer);
// For pages that were never handed to a sheet. PropertySheet destroys the pages it was given, so
// calling this on them as well would free them twice.
BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE hPSPage);
// A modal call returns a positive value, 0 for cancel or -1 for an error. With PSH_MODELESS the
// result is the sheet's window handle, hence the pointer-sized return type.
INT_PTR WINAPI PropertySheetA(LPCPROPSHEETHEADERA lppsph);
inline HPROPSHEETPAGE CreatePropertySheetPage(LPCPROPSHEETPAGEA p) { return CreatePropertySheetPageA(p); }
inline INT_PTR PropertySheet(LPCPROPSHEETHEADERA h) { return PropertySheetA(h); }

// --- classes and styles dialog templates may name; the controls are not built yet --------
#define WC_HEADER "SysHeader32"
// From here on there are names and style bits but no messages or structs, enough for a dialog
// template to be written but not for code to drive such a control.
#define UPDOWN_CLASS "msctls_updown32"
#define TRACKBAR_CLASS "msctls_trackbar32"
#define PROGRESS_CLASS "msctls_progress32"
#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
// By Win32 convention the buddy is the window just before the up-down in z-order, so the order of
// controls in the template matters.
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080
#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04
