// The LISTBOX class (single, multiple and extended selection, sorted, owner-drawn
// fixed) and the list of a combo box, which reports to its combo box instead.
#include "ctl.h"
#include "listbox.h"

#include <kest/ctltext.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace kest::ctl {
namespace {

// Keeps the state of each list window in g_lists and serves both list classes from one window
// procedure. A message looks up its ListBox, changes items, selection, caret or top, then usually
// calls UpdateScroll to bring top back into range and Redraw so that WM_PAINT draws the rows.
// Mouse and keyboard input mostly goes through Choose, which applies the rules of the selection
// style and notifies; the LB_ messages change the same state without sending LBN_SELCHANGE. With
// combo set, a click ends in ComboListCommit or ComboListCancel instead. The state exists from
// WM_NCCREATE to WM_NCDESTROY, and outside that span messages go to DefWindowProcA.
struct Item {
  std::string text;
  ULONG_PTR data = 0;
  bool sel = false;
};

// Painting and LB_GETSEL read the sel flag of each item. A single-selection list keeps cur in step
// with those flags through SetCurSel; in a multiple-selection list the flags alone hold the
// selection.
struct ListBox {
  std::vector<Item> items;
  int cur = -1;     // selection of a single-selection list
  int caret = 0;    // focus item
  int anchor = 0;   // start of an extended selection
  // Index of the first row drawn. It may be set out of range for a moment, but UpdateScroll must
  // clamp it before the next paint.
  int top = 0;
  // Zero means the height follows the font; a positive value was fixed by WM_MEASUREITEM or
  // LB_SETITEMHEIGHT.
  int itemHeight = 0;
  // Null selects DefaultGuiFont. The handle stays the property of whoever sent WM_SETFONT and is
  // not deleted here.
  HFONT font = nullptr;
  bool focus = false, tracking = false;
  HWND combo = nullptr;  // the combo box this list belongs to
};
StateMap<ListBox> g_lists;

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
bool MultiSel(HWND h) { return (StyleOf(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
// True when items hold only the caller's value and no text. Then lParam of an add is data, not a
// string pointer, so it must never be read as one.
bool OwnerData(HWND h) {
  DWORD s = StyleOf(h);
  return (s & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) && !(s & LBS_HASSTRINGS);
}

int Count(const ListBox& lb) { return static_cast<int>(lb.items.size()); }
// Takes INT_PTR so that a message parameter is checked at full width before it is narrowed to int.
// A wParam of -1 is rejected here as well.
bool Valid(const ListBox& lb, INT_PTR i) { return i >= 0 && i < Count(lb); }

bool PrefixNoCase(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && CompareNoCase(s.substr(0, prefix.size()), prefix) == 0;
}

// A combo box gets every code, whatever the list's style. Other parents get the focus codes always
// and the rest only with LBS_NOTIFY.
void ListNotify(HWND h, const ListBox& lb, WORD code) {
  if (lb.combo) {
    SendMessageA(lb.combo, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), code), reinterpret_cast<LPARAM>(h));
    return;
  }
  bool always = code == LBN_SETFOCUS || code == LBN_KILLFOCUS;
  if (always || (StyleOf(h) & LBS_NOTIFY)) Notify(h, code);
}

// The result is always positive, so callers may divide by it. A measured height is not stored in
// itemHeight, which lets a new font take effect at the next call.
int ItemHeight(HWND h, ListBox& lb) {
  if (lb.itemHeight > 0) return lb.itemHeight;
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, lb.font ? lb.font : DefaultGuiFont());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

// Counts whole rows only: a client height of 100 with rows of 16 gives 6, though Paint also draws
// the cut-off seventh. The minimum of 1 keeps scrolling arithmetic valid in a tiny window.
int Visible(HWND h, ListBox& lb) {
  RECT rc;
  GetClientRect(h, &rc);
  return std::max(1, static_cast<int>((rc.bottom - rc.top) / ItemHeight(h, lb)));
}

// Must follow any change to the item count, row height, window size or top. With 20 items and 6
// visible rows, top is held between 0 and 14.
void UpdateScroll(HWND h, ListBox& lb) {
  int maxTop = std::max(0, Count(lb) - Visible(h, lb));
  lb.top = std::clamp(lb.top, 0, maxTop);
  if (StyleOf(h) & WS_VSCROLL) {
    // The range ends at the last index and the page is the visible rows, so the bar's own limit
    // agrees with maxTop: 19 - 6 + 1 = 14.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count(lb) - 1),
                  static_cast<UINT>(Visible(h, lb)), lb.top, 0};
    if (StyleOf(h) & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
  }
}

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// Scrolls no further than needed. With top 0 and 6 visible rows, item 8 moves top to 3, so it
// becomes the last full row.
void EnsureVisible(HWND h, ListBox& lb, int i) {
  if (!Valid(lb, i)) return;
  int vis = Visible(h, lb);
  if (i < lb.top) lb.top = i;
  else if (i >= lb.top + vis) lb.top = i - vis + 1;
  UpdateScroll(h, lb);
}

// Takes -2 for an add that honours LBS_SORT, -1 for a plain append, or an index up to Count. An
// explicit index is used as given, even in a sorted list.
int Insert(HWND h, ListBox& lb, INT_PTR at, LPARAM lp) {
  Item it;
  if (OwnerData(h)) {
    it.data = static_cast<ULONG_PTR>(lp);
  } else {
    const char* s = reinterpret_cast<const char*>(lp);
    it.text = s ? s : "";
  }
  int pos;
  if (at == -2) {  // LB_ADDSTRING
    pos = Count(lb);
    if ((StyleOf(h) & LBS_SORT) && !OwnerData(h)) {
      // upper_bound puts a new string after those that compare equal, so duplicates keep their
      // order of arrival. It relies on the items already being in CompareNoCase order.
      auto where = std::upper_bound(lb.items.begin(), lb.items.end(), it.text,
                                    [](const std::string& t, const Item& x) { return CompareNoCase(t, x.text) < 0; });
      pos = static_cast<int>(where - lb.items.begin());
    }
  } else if (at == -1) {
    pos = Count(lb);
  } else if (at > Count(lb) || at < -1) {
    return LB_ERR;
  } else {
    pos = static_cast<int>(at);
  }
  lb.items.insert(lb.items.begin() + pos, std::move(it));
  // Keeps cur on the same item after the shift. A cur of -1 stays put because pos is never
  // negative.
  if (lb.cur >= pos) ++lb.cur;
  // The count test leaves the caret at 0 when the first item goes into an empty list; otherwise it
  // would point past the end.
  if (lb.caret >= pos && Count(lb) > 1) ++lb.caret;
  UpdateScroll(h, lb);
  Redraw(h);
  return pos;
}

// Returns whether cur changed and sends no notification, which is left to the caller. An invalid
// index clears the selection but leaves caret and anchor where they were.
bool SetCurSel(HWND h, ListBox& lb, int i) {
  int old = lb.cur;
  for (auto& it : lb.items) it.sel = false;
  if (Valid(lb, i)) {
    lb.items[static_cast<size_t>(i)].sel = true;
    lb.cur = lb.caret = lb.anchor = i;
    EnsureVisible(h, lb, i);
  } else {
    lb.cur = -1;
  }
  if (old != lb.cur) Redraw(h);
  return old != lb.cur;
}

// Always returns a usable index, or 0 for an empty list, so callers must look at outside to tell a
// real hit from a clamped one. With top 3 and rows of 16, y = 40 gives 3 + 2 = 5.
int ItemAt(HWND h, ListBox& lb, POINT p, bool* outside) {
  RECT rc;
  GetClientRect(h, &rc);
  int ih = ItemHeight(h, lb);
  // Negative y is handled apart because integer division would round -5 / 16 to 0 and report the
  // first visible row.
  int i = lb.top + (p.y < 0 ? -1 : p.y / ih);
  bool out = !PtInRect(&rc, p) || i < 0 || i >= Count(lb);
  if (outside) *outside = out;
  return std::clamp(i, 0, std::max(0, Count(lb) - 1));
}

// Mouse and keyboard choose item i (with the modifier rules of the selection style).
void Choose(HWND h, ListBox& lb, int i, bool shift, bool ctrl, bool toggle) {
  if (!Valid(lb, i)) return;
  DWORD style = StyleOf(h);
  bool changed = false;
  if (style & LBS_EXTENDEDSEL) {
    // Selects everything between the anchor and i: anchor 5 and i 2 select 2 to 5. The anchor
    // stays, so the next Shift action measures from the same start. Ctrl also keeps what was
    // selected outside the range.
    if (shift) {
      int a = std::min(lb.anchor, i), b = std::max(lb.anchor, i);
      for (int k = 0; k < Count(lb); ++k) {
        bool s = (k >= a && k <= b) || (ctrl && lb.items[static_cast<size_t>(k)].sel);
        changed |= lb.items[static_cast<size_t>(k)].sel != s;
        lb.items[static_cast<size_t>(k)].sel = s;
      }
    } else if (ctrl) {
      // Keyboard moves pass toggle as false, so Ctrl with an arrow moves caret and anchor without
      // touching the selection.
      if (toggle) {
        lb.items[static_cast<size_t>(i)].sel = !lb.items[static_cast<size_t>(i)].sel;
        changed = true;
      }
      lb.anchor = i;
    } else {
      for (int k = 0; k < Count(lb); ++k) {
        bool s = k == i;
        changed |= lb.items[static_cast<size_t>(k)].sel != s;
        lb.items[static_cast<size_t>(k)].sel = s;
      }
      lb.anchor = i;
    }
    lb.caret = i;
  } else if (style & LBS_MULTIPLESEL) {
    // Only a click or the space bar toggles in this style; other choices just move the caret.
    if (toggle) {
      lb.items[static_cast<size_t>(i)].sel = !lb.items[static_cast<size_t>(i)].sel;
      changed = true;
    }
    lb.caret = i;
  } else {
    changed = SetCurSel(h, lb, i);
  }
  EnsureVisible(h, lb, i);
  Redraw(h);
  // Sent last, when the state is complete, because the receiver may query the list or even destroy
  // it. Callers that go on using the window check IsWindow afterwards.
  if (changed) ListNotify(h, lb, LBN_SELCHANGE);
}

void Paint(HWND h, ListBox& lb) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(h, &rc);
  // The list of a combo box asks for its colours in the name of the combo box.
  HBRUSH br = CtlColor(lb.combo ? lb.combo : h, dc, WM_CTLCOLORLISTBOX);
  FillRect(dc, &rc, br);
  HGDIOBJ oldFont = SelectObject(dc, lb.font ? lb.font : DefaultGuiFont());
  SetBkMode(dc, TRANSPARENT);
  // Read after CtlColor, so a text colour set on dc during that call is used, and kept because
  // selected rows overwrite the colour.
  COLORREF text = IsWindowEnabled(h) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  int ih = ItemHeight(h, lb);
  DWORD style = StyleOf(h);
  bool owner = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  for (int i = lb.top; i < Count(lb); ++i) {
    RECT ir{rc.left, (i - lb.top) * ih, rc.right, (i - lb.top + 1) * ih};
    // Testing the top edge lets a partly visible last row still be drawn.
    if (ir.top >= rc.bottom) break;
    const Item& it = lb.items[static_cast<size_t>(i)];
    if (owner) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = lb.combo ? ODT_COMBOBOX : ODT_LISTBOX;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID(lb.combo ? lb.combo : h));
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (it.sel ? ODS_SELECTED : 0) | (lb.focus && i == lb.caret ? ODS_FOCUS : 0);
      dis.hwndItem = h;
      dis.hDC = dc;
      dis.rcItem = ir;
      dis.itemData = it.data;
      // For a dropped list the owner is the combo box's parent, and it sees the combo box's id and
      // type; only hwndItem names the list.
      HWND to = lb.combo ? GetParent(lb.combo) : GetParent(h);
      if (to) SendMessageA(to, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (it.sel) {
      FillRect(dc, &ir, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, text);
    }
    RECT tr = ir;
    tr.left += 2;
    UINT dt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((style & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0);
    DrawTextA(dc, it.text.c_str(), static_cast<int>(it.text.size()), &tr, dt);
    // Drawn after the background and text, since DrawFocusRect inverts what is already there.
    if (lb.focus && i == lb.caret) DrawFocusRect(dc, &ir);
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

// Searches from the item after start and wraps, so start itself is tried last: with 5 items and
// start 3 the order is 4, 0, 1, 2, 3. A start of -1 or out of range begins at 0.
LRESULT Find(const ListBox& lb, INT_PTR start, const char* s, bool exact) {
  if (!s) return LB_ERR;
  std::string key = s;
  int n = Count(lb);
  if (n == 0) return LB_ERR;
  int from = (start < 0 || start >= n) ? 0 : static_cast<int>(start) + 1;
  for (int k = 0; k < n; ++k) {
    int i = (from + k) % n;
    const std::string& t = lb.items[static_cast<size_t>(i)].text;
    if (exact ? CompareNoCase(t, key) == 0 : PrefixNoCase(t, key)) return i;
  }
  return LB_ERR;
}

}  // namespace

void AttachListToCombo(HWND list, HWND combo) {
  if (auto lb = g_lists.Get(list)) lb->combo = combo;
}

LRESULT CALLBACK ListBoxProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // The state has to exist before the lookup below, so that WM_NCCREATE itself and WM_CREATE find
  // it.
  if (m == WM_NCCREATE) {
    g_lists.Make(h);
    FixClassCursor(h);
  }
  auto lp_ = g_lists.Get(h);
  if (!lp_) return DefWindowProcA(h, m, wp, lp);
  ListBox& lb = *lp_;
  switch (m) {
    case WM_CREATE: {
      DWORD style = StyleOf(h);
      if (style & LBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_LISTBOX;
        mis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
        // The font height is filled in first, so a parent that ignores WM_MEASUREITEM leaves a
        // sensible value. An answer outside 1 to 255 is dropped and the font height stays in use.
        mis.itemHeight = static_cast<UINT>(ItemHeight(h, lb));
        if (HWND p = GetParent(h)) SendMessageA(p, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        if (mis.itemHeight > 0 && mis.itemHeight < 256) lb.itemHeight = static_cast<int>(mis.itemHeight);
      }
      break;
    }
    case WM_NCDESTROY: g_lists.Drop(h); break;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: return Insert(h, lb, -2, lp);
    case LB_INSERTSTRING: return Insert(h, lb, static_cast<INT_PTR>(wp), lp);
    case LB_DELETESTRING: {
      INT_PTR i = static_cast<INT_PTR>(wp);
      if (!Valid(lb, i)) return LB_ERR;
      lb.items.erase(lb.items.begin() + i);
      // Deleting the selected item leaves no selection; deleting an earlier one moves the index
      // down. With cur 4, deleting 2 gives 3 and deleting 4 gives -1.
      if (lb.cur == i) lb.cur = -1;
      else if (lb.cur > i) --lb.cur;
      if (lb.caret >= Count(lb)) lb.caret = std::max(0, Count(lb) - 1);
      if (lb.anchor >= Count(lb)) lb.anchor = std::max(0, Count(lb) - 1);
      UpdateScroll(h, lb);
      Redraw(h);
      return Count(lb);
    }
    case LB_RESETCONTENT:
      lb.items.clear();
      lb.cur = -1;
      lb.caret = lb.anchor = lb.top = 0;
      UpdateScroll(h, lb);
      Redraw(h);
      return 0;
    case LB_GETCOUNT: return Count(lb);
    case LB_GETCURSEL:
      // A multiple-selection list has no single selection, so the caret is reported, or LB_ERR
      // when there are no items.
      if (MultiSel(h)) return Count(lb) ? lb.caret : LB_ERR;
      return lb.cur;
    case LB_SETCURSEL: {
      if (MultiSel(h)) return LB_ERR;
      INT_PTR i = static_cast<INT_PTR>(wp);
      // Passing -1 clears the selection, and the reply is then LB_ERR even though the request was
      // carried out.
      SetCurSel(h, lb, Valid(lb, i) ? static_cast<int>(i) : -1);
      return Valid(lb, i) ? i : LB_ERR;
    }
    case LB_GETSEL: {
      INT_PTR i = static_cast<INT_PTR>(wp);
      if (!Valid(lb, i)) return LB_ERR;
      return lb.items[static_cast<size_t>(i)].sel ? 1 : 0;
    }
    case LB_SETSEL: {
      if (!MultiSel(h)) return LB_ERR;
      INT_PTR i = static_cast<INT_PTR>(lp);
      // The index comes in lParam and the new state in wParam. An index of -1 applies the state to
      // all items and leaves the caret alone.
      if (i == -1) {
        for (auto& it : lb.items) it.sel = wp != 0;
      } else if (Valid(lb, i)) {
        lb.items[static_cast<size_t>(i)].sel = wp != 0;
        lb.caret = static_cast<int>(i);
        EnsureVisible(h, lb, static_cast<int>(i));
      } else {
        return LB_ERR;
      }
      Redraw(h);
      return 0;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!MultiSel(h)) return LB_ERR;
      int a, b;
      bool on;
      if (m == LB_SELITEMRANGE) {
        a = LOWORD(lp), b = HIWORD(lp), on = wp != 0;
      } else {
        // The order of the bounds carries the state: 2, 5 selects items 2 to 5, while 5, 2
        // deselects the same items. It must be read before the swap below.
        a = static_cast<int>(wp), b = static_cast<int>(lp), on = a <= b;
      }
      if (a > b) std::swap(a, b);
      for (int i = std::max(0, a); i <= b && i < Count(lb); ++i) lb.items[static_cast<size_t>(i)].sel = on;
      Redraw(h);
      return 0;
    }
    case LB_GETSELCOUNT: {
      if (!MultiSel(h)) return LB_ERR;
      return std::count_if(lb.items.begin(), lb.items.end(), [](const Item& it) { return it.sel; });
    }
    case LB_GETSELITEMS: {
      if (!MultiSel(h)) return LB_ERR;
      int* out = reinterpret_cast<int*>(lp);
      int n = 0;
      // Stops when the caller's buffer of wParam entries is full, and returns how many were
      // written, which is 0 for a null buffer.
      for (int i = 0; i < Count(lb) && out && n < static_cast<int>(wp); ++i)
        if (lb.items[static_cast<size_t>(i)].sel) out[n++] = i;
      return n;
    }
    case LB_GETTEXT: {
      INT_PTR i = static_cast<INT_PTR>(wp);
      if (!Valid(lb, i) || !lp) return LB_ERR;
      const Item& it = lb.items[static_cast<size_t>(i)];
      if (OwnerData(h)) {
        memcpy(reinterpret_cast<void*>(lp), &it.data, sizeof it.data);
        return sizeof it.data;
      }
      // The caller's buffer must hold the text and its terminator; the returned length leaves the
      // terminator out.
      memcpy(reinterpret_cast<char*>(lp), it.text.c_str(), it.text.size() + 1);
      return static_cast<LRESULT>(it.text.size());
    }
    case LB_GETTEXTLEN: {
      INT_PTR i = static_cast<INT_PTR>(wp);
      if (!Valid(lb, i)) return LB_ERR;
      return OwnerData(h) ? sizeof(ULONG_PTR) : static_cast<LRESULT>(lb.items[static_cast<size_t>(i)].text.size());
    }
    case LB_FINDSTRING: return Find(lb, static_cast<INT_PTR>(wp), reinterpret_cast<const char*>(lp), false);
    case LB_FINDSTRINGEXACT: return Find(lb, static_cast<INT_PTR>(wp), reinterpret_cast<const char*>(lp), true);
    case LB_SELECTSTRING: {
      LRESULT i = Find(lb, static_cast<INT_PTR>(wp), reinterpret_cast<const char*>(lp), false);
      if (i == LB_ERR) return LB_ERR;
      if (MultiSel(h)) {
        // Adds the match to the selection already present, whereas the single-selection branch
        // replaces it.
        lb.items[static_cast<size_t>(i)].sel = true;
        lb.caret = static_cast<int>(i);
        EnsureVisible(h, lb, static_cast<int>(i));
        Redraw(h);
      } else {
        SetCurSel(h, lb, static_cast<int>(i));
      }
      return i;
    }
    case LB_GETITEMDATA: {
      INT_PTR i = static_cast<INT_PTR>(wp);
      if (!Valid(lb, i)) return LB_ERR;
      return static_cast<LRESULT>(lb.items[static_cast<size_t>(i)].data);
    }
    case LB_SETITEMDATA: {
      INT_PTR i = static_cast<INT_PTR>(wp);
      if (!Valid(lb, i)) return LB_ERR;
      lb.items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(lp);
      return 0;
    }
    case LB_GETTOPINDEX: return lb.top;
    case LB_SETTOPINDEX: {
      INT_PTR i = static_cast<INT_PTR>(wp);
      // Index 0 is accepted for an empty list, where it is the only possible top.
      if (!Valid(lb, i) && !(i == 0 && Count(lb) == 0)) return LB_ERR;
      lb.top = static_cast<int>(i);
      // May lower the requested top: with 20 items and 6 visible rows, asking for 18 ends at 14.
      UpdateScroll(h, lb);
      Redraw(h);
      return 0;
    }
    case LB_GETITEMHEIGHT: return ItemHeight(h, lb);
    case LB_SETITEMHEIGHT:
      if (LOWORD(lp) == 0 || LOWORD(lp) > 255) return LB_ERR;
      lb.itemHeight = LOWORD(lp);
      UpdateScroll(h, lb);
      Redraw(h);
      return 0;
    case LB_GETITEMRECT: {
      INT_PTR i = static_cast<INT_PTR>(wp);
      RECT* r = reinterpret_cast<RECT*>(lp);
      if (!r || (!Valid(lb, i) && !(i == 0 && Count(lb) == 0))) return LB_ERR;
      RECT rc;
      GetClientRect(h, &rc);
      // The rectangle is relative to top and may lie outside the client area. With top 3 and rows
      // of 16, item 5 spans 32 to 48.
      int ih = ItemHeight(h, lb);
      *r = RECT{rc.left, (static_cast<int>(i) - lb.top) * ih, rc.right, (static_cast<int>(i) - lb.top + 1) * ih};
      return 1;
    }
    case LB_GETCARETINDEX: return lb.caret;
    case LB_SETCARETINDEX: {
      INT_PTR i = static_cast<INT_PTR>(wp);
      if (!Valid(lb, i)) return LB_ERR;
      lb.caret = static_cast<int>(i);
      EnsureVisible(h, lb, lb.caret);
      Redraw(h);
      return 0;
    }
    case LB_GETANCHORINDEX: return lb.anchor;
    case LB_SETANCHORINDEX: {
      INT_PTR i = static_cast<INT_PTR>(wp);
      if (!Valid(lb, i)) return LB_ERR;
      lb.anchor = static_cast<int>(i);
      return 0;
    }
    case LB_ITEMFROMPOINT: {
      bool outside;
      int i = ItemAt(h, lb, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, &outside);
      return MAKELONG(i, outside ? 1 : 0);
    }
    case LB_INITSTORAGE: lb.items.reserve(lb.items.size() + wp); return Count(lb);
    case LB_SETHORIZONTALEXTENT:
    case LB_SETCOLUMNWIDTH:
    case LB_SETTABSTOPS: return m == LB_SETTABSTOPS ? TRUE : 0;
    case LB_GETHORIZONTALEXTENT: return 0;
    case WM_LBUTTONDOWN: {
      bool outside;
      int i = ItemAt(h, lb, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, &outside);
      // In a dropped list the press only selects; the choice becomes final on release. Focus is
      // not taken and no LBN_SELCHANGE is sent.
      if (lb.combo) {
        if (outside) {
          ComboListCancel(lb.combo);
          return 0;
        }
        lb.tracking = true;
        SetCurSel(h, lb, i);
        return 0;
      }
      if (GetFocus() != h) SetFocus(h);
      // SetFocus runs focus notifications in which the parent may destroy the list, so the window
      // is checked before the list is read. The same holds after Choose below.
      if (!IsWindow(h) || Count(lb) == 0 || outside) return 0;
      Choose(h, lb, i, (wp & MK_SHIFT) != 0, (wp & MK_CONTROL) != 0, true);
      if (!IsWindow(h)) return 0;
      // Capture brings the moves and the release here even when the pointer leaves the window.
      SetCapture(h);
      lb.tracking = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      // A dropped list that holds the capture follows the pointer without a pressed button.
      if (lb.tracking || (lb.combo && GetCapture() == h)) {
        bool outside;
        int i = ItemAt(h, lb, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, &outside);
        if (outside) return 0;
        if (lb.combo) {
          SetCurSel(h, lb, i);
        } else if (!(StyleOf(h) & LBS_MULTIPLESEL) && i != lb.caret) {
          // Passing shift as true makes a drag extend from the anchor set by the press. In a
          // single-selection list the selection just follows the pointer.
          Choose(h, lb, i, (StyleOf(h) & LBS_EXTENDEDSEL) != 0, false, false);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (lb.combo) {
        bool outside;
        int i = ItemAt(h, lb, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, &outside);
        bool was = lb.tracking;
        lb.tracking = false;
        // Commits only if the press also began in the list, so a stray release does not choose an
        // item.
        if (!outside && was) ComboListCommit(lb.combo, i);
        return 0;
      }
      if (lb.tracking) {
        lb.tracking = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Once another window takes the capture, the release may never arrive, so the drag ends
      // here.
      if (!lb.combo) lb.tracking = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      if (lb.combo) return 0;
      ListNotify(h, lb, LBN_DBLCLK);
      return 0;
    case WM_KEYDOWN: {
      if (Count(lb) == 0) return 0;
      int i = MultiSel(h) ? lb.caret : std::max(lb.cur, 0);
      int vis = Visible(h, lb);
      int to = i;
      switch (wp) {
        // With no selection, Up and Down choose the first item instead of moving away from it.
        case VK_UP: to = lb.cur < 0 && !MultiSel(h) ? 0 : i - 1; break;
        case VK_DOWN: to = lb.cur < 0 && !MultiSel(h) ? 0 : i + 1; break;
        // Paging moves one row less than a page, so the current item stays in view: with 6 visible
        // rows, item 10 leads to 5 or 15.
        case VK_PRIOR: to = i - vis + 1; break;
        case VK_NEXT: to = i + vis - 1; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = Count(lb) - 1; break;
        case VK_SPACE:
          if (StyleOf(h) & LBS_MULTIPLESEL) Choose(h, lb, i, false, false, true);
          return 0;
        default:
          if (StyleOf(h) & LBS_WANTKEYBOARDINPUT) {
            if (HWND p = GetParent(h))
              SendMessageA(p, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(wp), static_cast<WORD>(i)),
                           reinterpret_cast<LPARAM>(h));
          }
          return 0;
      }
      to = std::clamp(to, 0, Count(lb) - 1);
      bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
      // Arrow keys move only the caret in this style; the space bar changes the selection.
      if (StyleOf(h) & LBS_MULTIPLESEL) {
        lb.caret = to;
        EnsureVisible(h, lb, to);
        Redraw(h);
      } else {
        Choose(h, lb, to, shift, ctrl, false);
      }
      return 0;
    }
    case WM_CHAR: {
      if (wp < 0x20 || Count(lb) == 0 || OwnerData(h)) return 0;
      std::string key = EncodeUtf8(static_cast<UINT>(wp));
      // The search starts after the current item, so repeating a letter steps through its matches.
      // If items 1 and 4 begin with it, 1 leads to 4 and then back to 1.
      LRESULT i = Find(lb, MultiSel(h) ? lb.caret : lb.cur, key.c_str(), false);
      if (i != LB_ERR) Choose(h, lb, static_cast<int>(i), false, false, false);
      return 0;
    }
    case WM_VSCROLL: {
      int vis = Visible(h, lb);
      int top = lb.top;
      switch (LOWORD(wp)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= vis; break;
        case SB_PAGEDOWN: top += vis; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = HIWORD(wp); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = Count(lb); break;
        default: return 0;
      }
      // top may be -1 or beyond the last page at this point; UpdateScroll clamps it, which is also
      // how SB_BOTTOM reaches the last page.
      lb.top = top;
      UpdateScroll(h, lb);
      Redraw(h);
      return 0;
    }
    case WM_MOUSEWHEEL:
      SendMessageA(h, WM_VSCROLL, GET_WHEEL_DELTA_WPARAM(wp) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      return 0;
    case WM_SETFOCUS:
      lb.focus = true;
      Redraw(h);
      ListNotify(h, lb, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      lb.focus = false;
      Redraw(h);
      ListNotify(h, lb, LBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      lb.font = reinterpret_cast<HFONT>(wp);
      // A new font can change the row height and with it the number of visible rows.
      UpdateScroll(h, lb);
      if (LOWORD(lp)) Redraw(h);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(lb.font);
    case WM_SIZE: UpdateScroll(h, lb); break;
    // Paint fills the whole client area itself, so erasing first would only cause flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, lb); return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

LRESULT CALLBACK ComboLBoxProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return ListBoxProc(h, m, wp, lp); }

}  // namespace kest::ctl
