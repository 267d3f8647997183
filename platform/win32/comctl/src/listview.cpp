// The list view in its report form: columns with sub-items, rows with texts, image,
// item data and state, sorting, and the LVN_* notifications. The other views lay
// their items out in rows as well.
#include "comctl.h"

#include <kest/ctltext.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kest::comctl {
namespace {
using kest::ctl::CompareNoCase;

// subItem is the key into Row::texts. It is separate from the column's position, so inserting or
// deleting a column leaves the row texts alone.
struct Column {
  int fmt = LVCFMT_LEFT, cx = 60, subItem = 0;
  std::string text;
};
// Row-wide data is addressed through sub-item 0; the other sub-items carry only text. A sub-item
// without an entry in texts reads as empty.
struct Row {
  std::map<int, std::string> texts;  // by sub-item
  int image = 0;
  LPARAM lParam = 0;
  UINT state = 0;
  int indent = 0;
};
// The image lists, indexed by LVSIL_*, and the font are only borrowed: the control does not
// destroy them. top is the index of the first row shown.
struct ListView {
  std::vector<Column> cols;
  std::vector<Row> rows;
  HIMAGELIST images[3] = {};
  int top = 0;
  DWORD exStyle = 0;
  HFONT font = nullptr;
};
// A notification can make the parent destroy the control, which drops its entry here. Code that
// goes on after a Tell therefore asks this map again before it touches the view.
StateMap<ListView> g_views;

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
int Count(const ListView& v) { return static_cast<int>(v.rows.size()); }
bool Valid(const ListView& v, INT_PTR i) { return i >= 0 && i < Count(v); }
// The taller of text and small image decides: a font height of 16 gives 18, and with images 32
// high it is 33. The result is above 0, so it can be divided by.
int RowHeight(HWND h, const ListView& v) {
  int fh = FontHeight(h, v.font) + 2;
  int cx = 0, cy = 0;
  if (v.images[LVSIL_SMALL]) ImageList_GetIconSize(v.images[LVSIL_SMALL], &cx, &cy);
  return std::max(fh, cy + 1);
}
// 0 when no header is shown, so Paint, ItemAt and the item rectangles can add it in each case.
int HeaderHeight(HWND h, const ListView& v) {
  if ((StyleOf(h) & LVS_TYPEMASK) != LVS_REPORT || (StyleOf(h) & LVS_NOCOLUMNHEADER)) return 0;
  return FontHeight(h, v.font) + 6;
}

// NMITEMACTIVATE begins with the same fields as NMLISTVIEW, so one structure serves state changes,
// deletions and clicks. The result is the parent's answer.
LRESULT Tell(HWND h, UINT code, int item, int sub = 0, UINT newState = 0, UINT oldState = 0, UINT changed = 0,
             LPARAM param = 0, POINT pt = {}) {
  NMITEMACTIVATE nm{};
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.lParam = param;
  nm.ptAction = pt;
  return NotifyParent(h, code, &nm.hdr);
}

// Changes an item's state with LVN_ITEMCHANGING (which may refuse) and LVN_ITEMCHANGED.
bool SetState(HWND h, ListView& v, int i, UINT state, UINT mask) {
  Row& r = v.rows[static_cast<size_t>(i)];
  // Only bits in the mask change: a row both selected and focused, given state 0 and mask
  // LVIS_SELECTED, stays focused.
  UINT next = (r.state & ~mask) | (state & mask);
  // Setting what is already set sends no notifications.
  if (next == r.state) return true;
  UINT old = r.state;
  if (Tell(h, LVN_ITEMCHANGING, i, 0, next, old, LVIF_STATE, r.lParam)) return false;
  // While handling LVN_ITEMCHANGING the parent may have destroyed the control or deleted the row.
  // The reference r may be stale too, so the row is looked up again by index below.
  if (!g_views.Get(h) || !Valid(v, i)) return false;
  v.rows[static_cast<size_t>(i)].state = next;
  InvalidateRect(h, nullptr, TRUE);
  Tell(h, LVN_ITEMCHANGED, i, 0, next, old, LVIF_STATE, v.rows[static_cast<size_t>(i)].lParam);
  return true;
}

void SetItemState(HWND h, ListView& v, int i, UINT state, UINT mask) {
  // Index -1 means all rows; each one that changes sends its own pair of notifications.
  if (i == -1) {
    for (int k = 0; k < Count(v); ++k) SetState(h, v, k, state, mask);
    return;
  }
  if (!Valid(v, i)) return;
  // One selection and one focus at a time where asked.
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (StyleOf(h) & LVS_SINGLESEL))
    for (int k = 0; k < Count(v); ++k)
      if (k != i && (v.rows[static_cast<size_t>(k)].state & LVIS_SELECTED)) SetState(h, v, k, 0, LVIS_SELECTED);
  // Other rows lose the focus before this one gets it, so the parent hears of the loss first.
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
    for (int k = 0; k < Count(v); ++k)
      if (k != i && (v.rows[static_cast<size_t>(k)].state & LVIS_FOCUSED)) SetState(h, v, k, 0, LVIS_FOCUSED);
  SetState(h, v, i, state, mask);
}

// Copies at most max - 1 characters and always ends them with a zero: "Hello!" into 5 bytes gives
// "Hell" and returns 4. Without a buffer it returns 0.
int CopyOut(const std::string& s, char* buf, int max) {
  if (!buf || max <= 0) return 0;
  size_t n = std::min(s.size(), static_cast<size_t>(max) - 1);
  memcpy(buf, s.data(), n);
  buf[n] = 0;
  return static_cast<int>(n);
}


// Only the height counts, not x. With a header of 22, rows of 18 and top 3, y = 60 gives 3 + 38 /
// 18 = 5. The header and the space below the last row give -1.
int ItemAt(HWND h, const ListView& v, POINT p) {
  int hh = HeaderHeight(h, v);
  if (p.y < hh) return -1;
  int i = v.top + (p.y - hh) / RowHeight(h, v);
  return Valid(v, i) ? i : -1;
}

void Paint(HWND h, ListView& v) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(h, &rc);
  // The whole client area is filled here because WM_ERASEBKGND erases nothing.
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ old = SelectObject(dc, ControlFont(v.font));
  SetBkMode(dc, TRANSPARENT);
  int hh = HeaderHeight(h, v), rh = RowHeight(h, v);
  // A copy, so that a list without columns can be given one as wide as the window, showing
  // sub-item 0, without changing the view.
  std::vector<Column> cols = v.cols;
  if (cols.empty()) cols.push_back(Column{LVCFMT_LEFT, rc.right, 0, {}});
  int x = 0;
  for (const Column& c : cols) {
    if (hh) {
      RECT hr{x, 0, x + c.cx, hh};
      DrawFrameControl(dc, &hr, DFC_BUTTON, DFCS_BUTTONPUSH);
      RECT tr = hr;
      InflateRect(&tr, -4, 0);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      DrawTextA(dc, c.text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    x += c.cx;
  }
  bool focus = GetFocus() == h;
  for (int i = v.top; i < Count(v); ++i) {
    int y = hh + (i - v.top) * rh;
    // Rows that start below the window are skipped; one that is partly visible is still drawn.
    if (y >= rc.bottom) break;
    const Row& r = v.rows[static_cast<size_t>(i)];
    // Without the focus the selection is kept but not shown, unless LVS_SHOWSELALWAYS is set.
    bool sel = (r.state & LVIS_SELECTED) && (focus || (StyleOf(h) & LVS_SHOWSELALWAYS));
    int cx = 0;
    for (size_t k = 0; k < cols.size(); ++k) {
      RECT cell{cx, y, cx + cols[k].cx, y + rh};
      cx += cols[k].cx;
      int textLeft = cell.left + 2;
      // The image belongs to the first column and pushes its text right: an image 16 wide starts
      // the text 20 pixels into the cell.
      if (k == 0 && v.images[LVSIL_SMALL]) {
        ImageList_Draw(v.images[LVSIL_SMALL], r.image, dc, cell.left + 2, y, ILD_TRANSPARENT);
        int iw = 0, ih = 0;
        ImageList_GetIconSize(v.images[LVSIL_SMALL], &iw, &ih);
        textLeft += iw + 2;
      }
      // Looked up by the column's sub-item, not by its position k.
      auto it = r.texts.find(cols[k].subItem);
      std::string text = it == r.texts.end() ? std::string() : it->second;
      RECT tr{textLeft, y, cell.right - 2, y + rh};
      if (sel && (k == 0 || (v.exStyle & LVS_EX_FULLROWSELECT))) {
        RECT hr = tr;
        FillRect(dc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        // Set for each cell, as the one before may have left the highlight colour in the DC.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      }
      // Plain comparison works because only the two alignment bits of fmt are stored.
      UINT align = cols[k].fmt == LVCFMT_RIGHT ? DT_RIGHT : cols[k].fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
      DrawTextA(dc, text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align);
    }
    // After the cell loop cx is the sum of the column widths, so the frame spans all columns.
    if (focus && (r.state & LVIS_FOCUSED)) {
      RECT fr{0, y, cx, y + rh};
      DrawFocusRect(dc, &fr);
    }
  }
  SelectObject(dc, old);
  EndPaint(h, &ps);
}

// Selection and focus change first and the click notification goes last, so the parent finds the
// new selection when it handles NM_CLICK or NM_RCLICK.
void Click(HWND h, ListView& v, LPARAM lp, bool dbl, bool right) {
  POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  int hh = HeaderHeight(h, v);
  if (p.y < hh && !dbl && !right) {
    int x = 0;
    for (size_t k = 0; k < v.cols.size(); ++k) {
      if (p.x >= x && p.x < x + v.cols[k].cx && !(StyleOf(h) & LVS_NOSORTHEADER)) {
        // The column's position goes out in iSubItem, with item -1.
        Tell(h, LVN_COLUMNCLICK, -1, static_cast<int>(k));
        return;
      }
      x += v.cols[k].cx;
    }
    return;
  }
  int i = ItemAt(h, v, p);
  // The high bit, which makes the value negative, says the key is down.
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // A double click changes no selection: the press that came before it has done so.
  if (i >= 0 && !dbl) {
    // With Ctrl the row is toggled and the others keep their state; otherwise the others are
    // deselected first.
    if (ctrl && !(StyleOf(h) & LVS_SINGLESEL)) {
      SetItemState(h, v, i, (v.rows[static_cast<size_t>(i)].state & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    } else {
      for (int k = 0; k < Count(v); ++k)
        if (k != i) SetState(h, v, k, 0, LVIS_SELECTED);
      SetItemState(h, v, i, LVIS_SELECTED, LVIS_SELECTED);
    }
    if (g_views.Get(h)) SetItemState(h, v, i, LVIS_FOCUSED, LVIS_FOCUSED);
  }
  if (!g_views.Get(h)) return;
  // A click on no row is reported too, with item -1.
  Tell(h, right ? NM_RCLICK : dbl ? NM_DBLCLK : NM_CLICK, i, 0, 0, 0, 0, 0, p);
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    g_views.Make(h);
    FixClassCursor(h);
  }
  auto vp = g_views.Get(h);
  // Some messages arrive before WM_NCCREATE, when the window has no state yet; they get the
  // default handling.
  if (!vp) return DefWindowProcA(h, m, wp, lp);
  ListView& v = *vp;
  switch (m) {
    case WM_NCDESTROY: g_views.Drop(h); break;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LVM_SETIMAGELIST: {
      // wp is unsigned, so this one test also keeps out negative indexes.
      if (wp > LVSIL_STATE) return 0;
      HIMAGELIST old = v.images[wp];
      v.images[wp] = reinterpret_cast<HIMAGELIST>(lp);
      InvalidateRect(h, nullptr, TRUE);
      // The previous list goes back to the caller, who is still its owner.
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST: return wp <= LVSIL_STATE ? reinterpret_cast<LRESULT>(v.images[wp]) : 0;
    case LVM_GETITEMCOUNT: return Count(v);
    case LVM_INSERTCOLUMNA: {
      auto* c = reinterpret_cast<const LVCOLUMNA*>(lp);
      if (!c) return -1;
      // An index past the end appends; the position actually used is returned.
      int at = std::clamp(static_cast<int>(wp), 0, static_cast<int>(v.cols.size()));
      Column col;
      // Without LVCF_SUBITEM the column shows the sub-item with the number of its position.
      col.subItem = (c->mask & LVCF_SUBITEM) ? c->iSubItem : at;
      // Keeps the alignment bits, the only part of the format that Paint looks at.
      if (c->mask & LVCF_FMT) col.fmt = c->fmt & 3;
      if (c->mask & LVCF_WIDTH) col.cx = std::max(0, c->cx);
      if (c->mask & LVCF_TEXT) col.text = CopyText(c->pszText);
      v.cols.insert(v.cols.begin() + at, col);
      InvalidateRect(h, nullptr, TRUE);
      return at;
    }
    case LVM_DELETECOLUMN:
      if (wp >= v.cols.size()) return FALSE;
      v.cols.erase(v.cols.begin() + static_cast<std::ptrdiff_t>(wp));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case LVM_GETCOLUMNA:
    case LVM_SETCOLUMNA: {
      auto* c = reinterpret_cast<LVCOLUMNA*>(lp);
      if (!c || wp >= v.cols.size()) return FALSE;
      Column& col = v.cols[wp];
      if (m == LVM_SETCOLUMNA) {
        if (c->mask & LVCF_FMT) col.fmt = c->fmt & 3;
        if (c->mask & LVCF_WIDTH) col.cx = std::max(0, c->cx);
        if (c->mask & LVCF_TEXT) col.text = CopyText(c->pszText);
        if (c->mask & LVCF_SUBITEM) col.subItem = c->iSubItem;
        InvalidateRect(h, nullptr, TRUE);
      } else {
        if (c->mask & LVCF_FMT) c->fmt = col.fmt;
        if (c->mask & LVCF_WIDTH) c->cx = col.cx;
        if (c->mask & LVCF_TEXT) CopyOut(col.text, c->pszText, c->cchTextMax);
        if (c->mask & LVCF_SUBITEM) c->iSubItem = col.subItem;
        // Columns are shown in the order they are stored, so order and index are the same.
        if (c->mask & LVCF_ORDER) c->iOrder = static_cast<int>(wp);
      }
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: return wp < v.cols.size() ? v.cols[wp].cx : 0;
    case LVM_SETCOLUMNWIDTH:
      if (wp >= v.cols.size()) return FALSE;
      v.cols[wp].cx = std::max(0, static_cast<int>(static_cast<short>(LOWORD(lp))));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case LVM_INSERTITEMA: {
      auto* it = reinterpret_cast<const LVITEMA*>(lp);
      // Only whole rows can be inserted; texts of other sub-items are set afterwards.
      if (!it || it->iSubItem != 0) return -1;
      Row r;
      if (it->mask & LVIF_TEXT) r.texts[0] = CopyText(it->pszText);
      if (it->mask & LVIF_IMAGE) r.image = it->iImage;
      if (it->mask & LVIF_PARAM) r.lParam = it->lParam;
      if (it->mask & LVIF_INDENT) r.indent = it->iIndent;
      int at = std::clamp(it->iItem, 0, Count(v));
      DWORD style = StyleOf(h);
      // A sorted list ignores the position asked for. Ascending, "b" goes to index 1 between "a"
      // and "c", and a text equal to existing ones goes after them. If both styles are set,
      // ascending wins.
      if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        bool up = (style & LVS_SORTASCENDING) != 0;
        at = 0;
        while (at < Count(v)) {
          int c = CompareNoCase(r.texts[0], v.rows[static_cast<size_t>(at)].texts[0]);
          if (up ? c < 0 : c > 0) break;
          ++at;
        }
      }
      // Held back until the row is in the list, so that it goes through SetItemState with its
      // notifications and the single-selection rule.
      UINT state = (it->mask & LVIF_STATE) ? (it->state & it->stateMask) : 0;
      v.rows.insert(v.rows.begin() + at, r);
      Tell(h, LVN_INSERTITEM, at);
      if (state && g_views.Get(h)) SetItemState(h, v, at, state, state);
      InvalidateRect(h, nullptr, TRUE);
      return at;
    }
    case LVM_DELETEITEM: {
      INT_PTR i = static_cast<INT_PTR>(wp);
      if (!Valid(v, i)) return FALSE;
      // Sent while the row still exists, so the parent can read it or free what lParam refers to.
      Tell(h, LVN_DELETEITEM, static_cast<int>(i), 0, 0, 0, 0, v.rows[static_cast<size_t>(i)].lParam);
      if (!g_views.Get(h) || !Valid(v, i)) return FALSE;
      v.rows.erase(v.rows.begin() + i);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      // A parent answering TRUE to LVN_DELETEALLITEMS wants no LVN_DELETEITEM per item.
      bool quiet = Tell(h, LVN_DELETEALLITEMS, -1) != 0;
      if (!g_views.Get(h)) return FALSE;
      if (!quiet)
        for (int i = 0; i < Count(v); ++i) Tell(h, LVN_DELETEITEM, i, 0, 0, 0, 0, v.rows[static_cast<size_t>(i)].lParam);
      // The rows stay in place until the parent has been told about each of them.
      v.rows.clear();
      v.top = 0;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEMA:
    case LVM_SETITEMA: {
      auto* it = reinterpret_cast<LVITEMA*>(lp);
      if (!it || !Valid(v, it->iItem)) return FALSE;
      Row& r = v.rows[static_cast<size_t>(it->iItem)];
      if (m == LVM_GETITEMA) {
        if (it->mask & LVIF_TEXT) {
          auto t = r.texts.find(it->iSubItem);
          CopyOut(t == r.texts.end() ? std::string() : t->second, it->pszText, it->cchTextMax);
        }
        if (it->iSubItem == 0) {
          if (it->mask & LVIF_IMAGE) it->iImage = r.image;
          if (it->mask & LVIF_PARAM) it->lParam = r.lParam;
          // Only the bits named in stateMask are reported.
          if (it->mask & LVIF_STATE) it->state = r.state & it->stateMask;
          if (it->mask & LVIF_INDENT) it->iIndent = r.indent;
        }
        return TRUE;
      }
      if (it->mask & LVIF_TEXT) r.texts[it->iSubItem] = CopyText(it->pszText);
      if (it->iSubItem == 0) {
        if (it->mask & LVIF_IMAGE) r.image = it->iImage;
        if (it->mask & LVIF_PARAM) r.lParam = it->lParam;
        if (it->mask & LVIF_INDENT) r.indent = it->iIndent;
        // State comes last because its notifications may change the rows; the reference r is not
        // used after this.
        if (it->mask & LVIF_STATE) SetItemState(h, v, it->iItem, it->state, it->stateMask);
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* it = reinterpret_cast<const LVITEMA*>(lp);
      if (!it) return FALSE;
      INT_PTR i = static_cast<INT_PTR>(wp);
      // -1 is let through, as SetItemState takes it to mean all rows.
      if (i != -1 && !Valid(v, i)) return FALSE;
      SetItemState(h, v, static_cast<int>(i), it->state, it->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      INT_PTR i = static_cast<INT_PTR>(wp);
      return Valid(v, i) ? static_cast<LRESULT>(v.rows[static_cast<size_t>(i)].state & static_cast<UINT>(lp)) : 0;
    }
    case LVM_GETITEMTEXTA: {
      auto* it = reinterpret_cast<LVITEMA*>(lp);
      INT_PTR i = static_cast<INT_PTR>(wp);
      if (!it || !Valid(v, i)) return 0;
      const Row& r = v.rows[static_cast<size_t>(i)];
      auto t = r.texts.find(it->iSubItem);
      return CopyOut(t == r.texts.end() ? std::string() : t->second, it->pszText, it->cchTextMax);
    }
    case LVM_SETITEMTEXTA: {
      auto* it = reinterpret_cast<const LVITEMA*>(lp);
      INT_PTR i = static_cast<INT_PTR>(wp);
      if (!it || !Valid(v, i)) return FALSE;
      v.rows[static_cast<size_t>(i)].texts[it->iSubItem] = CopyText(it->pszText);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETNEXTITEM: {
      int start = static_cast<int>(static_cast<INT_PTR>(wp));
      UINT flags = LOWORD(lp);
      // With neither flag this is 0, which each row satisfies, so the search simply steps to the
      // neighbouring row.
      UINT want = ((flags & LVNI_SELECTED) ? LVIS_SELECTED : 0) | ((flags & LVNI_FOCUSED) ? LVIS_FOCUSED : 0);
      if (flags & LVNI_ABOVE) {
        for (int i = start - 1; i >= 0; --i)
          if ((v.rows[static_cast<size_t>(i)].state & want) == want) return i;
        return -1;
      }
      // The search begins after the given row; -1 starts it at row 0.
      for (int i = std::max(0, start + 1); i < Count(v); ++i)
        if ((v.rows[static_cast<size_t>(i)].state & want) == want) return i;
      return -1;
    }
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(v.rows.begin(), v.rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_SORTITEMS: {
      auto cmp = reinterpret_cast<PFNLVCOMPARE>(lp);
      if (!cmp) return FALSE;
      LPARAM data = static_cast<LPARAM>(wp);
      // The callback gets the two lParam values, not row indexes, so rows need distinct lParams to
      // be told apart. Rows it calls equal keep their order, and state and texts move along with
      // their row.
      std::stable_sort(v.rows.begin(), v.rows.end(),
                       [&](const Row& a, const Row& b) { return cmp(a.lParam, b.lParam, data) < 0; });
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_ENSUREVISIBLE: {
      INT_PTR i = static_cast<INT_PTR>(wp);
      if (!Valid(v, i)) return FALSE;
      RECT rc;
      GetClientRect(h, &rc);
      // Counts whole rows, at least one even in a tiny window. With a client height of 200, a
      // header of 22 and rows of 18 it is 9; bringing row 12 into view from top 0 then sets top to
      // 4, showing rows 4 to 12.
      int per = std::max(1, static_cast<int>((rc.bottom - HeaderHeight(h, v)) / RowHeight(h, v)));
      if (i < v.top) v.top = static_cast<int>(i);
      else if (i >= v.top + per) v.top = static_cast<int>(i) - per + 1;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETTOPINDEX: return v.top;
    case LVM_GETCOUNTPERPAGE: {
      RECT rc;
      GetClientRect(h, &rc);
      return std::max(1, static_cast<int>((rc.bottom - HeaderHeight(h, v)) / RowHeight(h, v)));
    }
    case LVM_GETITEMRECT: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      INT_PTR i = static_cast<INT_PTR>(wp);
      if (!r || !Valid(v, i)) return FALSE;
      int width = 0;
      for (const Column& c : v.cols) width += c.cx;
      if (v.cols.empty()) {
        RECT rc;
        GetClientRect(h, &rc);
        width = rc.right;
      }
      // Rows scrolled off above get a position less than the header height, which can be negative.
      int y = HeaderHeight(h, v) + (static_cast<int>(i) - v.top) * RowHeight(h, v);
      *r = RECT{0, y, r->left == LVIR_LABEL || r->left == LVIR_ICON ? (v.cols.empty() ? width : v.cols[0].cx) : width,
                y + RowHeight(h, v)};
      return TRUE;
    }
    case LVM_HITTEST: {
      auto* ht = reinterpret_cast<LVHITTESTINFO*>(lp);
      if (!ht) return -1;
      ht->iItem = ItemAt(h, v, ht->pt);
      ht->iSubItem = 0;
      ht->flags = ht->iItem >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
      return ht->iItem;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = v.exStyle;
      // A mask of 0 replaces all the bits; otherwise only those in the mask change.
      DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFF;
      v.exStyle = (v.exStyle & ~mask) | (static_cast<DWORD>(lp) & mask);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return v.exStyle;
    case WM_LBUTTONDOWN:
      if (GetFocus() != h) SetFocus(h);
      // Taking the focus notifies the parent, which may destroy the window in response.
      if (IsWindow(h)) Click(h, v, lp, false, false);
      return 0;
    case WM_LBUTTONDBLCLK: Click(h, v, lp, true, false); return 0;
    case WM_RBUTTONDOWN: Click(h, v, lp, false, true); return 0;
    case WM_KEYDOWN: {
      // Gives -1 when no row has the focus; Down and Up then both go to row 0.
      int cur = static_cast<int>(SendMessageA(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
      int to = cur;
      if (wp == VK_DOWN) to = cur + 1;
      else if (wp == VK_UP) to = cur < 0 ? 0 : cur - 1;
      else if (wp == VK_HOME) to = 0;
      else if (wp == VK_END) to = Count(v) - 1;
      else {
        if (wp == VK_RETURN) Tell(h, NM_RETURN, cur);
        return 0;
      }
      to = std::clamp(to, 0, Count(v) - 1);
      if (Valid(v, to)) {
        // Moving by key leaves only the new row selected, in lists that allow several as well.
        for (int k = 0; k < Count(v); ++k)
          if (k != to) SetState(h, v, k, 0, LVIS_SELECTED);
        SetItemState(h, v, to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        SendMessageA(h, LVM_ENSUREVISIBLE, static_cast<WPARAM>(to), FALSE);
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The highlight and the focus frame depend on the focus, so both changes need a repaint.
      InvalidateRect(h, nullptr, TRUE);
      NotifyParent(h, m == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    case WM_SETFONT: v.font = reinterpret_cast<HFONT>(wp); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(v.font);
    // Says the background is done, which avoids a flicker before Paint fills it.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, v); return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace kest::comctl
