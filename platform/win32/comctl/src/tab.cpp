// The tab control: a row of tabs over a display area; TCN_SELCHANGING (which may
// refuse) and TCN_SELCHANGE when the user picks a tab.
#include "comctl.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kest::comctl {
namespace {

// Implements the tab control: a row of labelled tabs that scrolls by whole tabs when it is too
// wide, above a framed area for the parent's content. No layout is stored; tab widths are measured
// from the items, font and image list whenever needed, and painting, hit testing and scrolling
// derive their rectangles from them. User selection goes through Pick, which asks and then tells
// the parent, while TCM_SETCURSEL changes the tab silently. State lives in g_tabs from WM_NCCREATE
// to WM_NCDESTROY.
struct TabItem {
  std::string text;
  int image = -1;
  LPARAM lParam = 0;
  DWORD state = 0;
};
struct Tabs {
  std::vector<TabItem> items;
  // Index of the selected tab; -1 exactly when there are no items.
  int cur = -1;
  int first = 0;  // the first tab shown while the row is wider than the control
  // Borrowed: the control draws with the list but doesn't destroy it.
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;
};
StateMap<Tabs> g_tabs;

constexpr int kArrow = 16;  // width of each scroll arrow

// Room for the taller of text and image plus 8 pixels: a 13-pixel font with 16-pixel images gives
// 24.
int RowHeight(HWND h, const Tabs& t) {
  int ih = 0, iw = 0;
  if (t.images) ImageList_GetIconSize(t.images, &iw, &ih);
  return std::max(FontHeight(h, t.font), ih) + 8;
}

// Widths of the tabs: the label, and the image before it when the tab has one.
std::vector<int> Widths(HWND h, const Tabs& t) {
  int iw = 0, ih = 0;
  if (t.images) ImageList_GetIconSize(t.images, &iw, &ih);
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(t.font));
  std::vector<int> w;
  for (const TabItem& item : t.items) {
    // A label 40 pixels wide makes a tab of 52; with a 16-pixel image it is 52 + 16 + 3 = 71.
    int width = TextWidth(dc, item.text) + 12;
    if (item.image >= 0 && iw > 0) width += iw + 3;
    w.push_back(width);
  }
  // The DC must get its old font back before it is released.
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return w;
}

// Whether the row is wider than the control: then the arrows take its right end.
bool Overflows(HWND h, const std::vector<int>& w) {
  RECT rc;
  GetClientRect(h, &rc);
  // Starts at 2, the same left margin ItemRectIn uses, so the sum is the right edge of the last
  // tab in an unscrolled row.
  int total = 2;
  for (int x : w) total += x;
  return total > rc.right - rc.left;
}

// The tabs' area: the control's width, less the arrows when they show.
int RowRight(HWND h, bool overflow) {
  RECT rc;
  GetClientRect(h, &rc);
  return overflow ? rc.right - 2 * kArrow : rc.right;
}

// Rectangle of tab i in client coordinates, with tabs before t.first lying to the left of the row.
// For widths {50, 60, 70} and first 1, x starts at 2 - 50 = -48, so tab 1 spans 2 to 62 and tab 2
// spans 62 to 132. An index below 0 gives an empty rectangle. The widths are passed in so that
// loops don't measure the text again for each tab.
RECT ItemRectIn(HWND h, const Tabs& t, const std::vector<int>& w, int i) {
  int x = 2;
  for (int k = 0; k < t.first && k < static_cast<int>(w.size()); ++k) x -= w[static_cast<size_t>(k)];
  RECT r{};
  for (int k = 0; k <= i && k < static_cast<int>(w.size()); ++k) {
    r = RECT{x, 2, x + w[static_cast<size_t>(k)], RowHeight(h, t)};
    x += w[static_cast<size_t>(k)];
  }
  return r;
}

RECT ItemRect(HWND h, const Tabs& t, int i) { return ItemRectIn(h, t, Widths(h, t), i); }

// Scrolls the row so that tab i shows whole (as far as the control allows).
void ShowTab(HWND h, Tabs& t, int i) {
  std::vector<int> w = Widths(h, t);
  if (!Overflows(h, w)) {
    // Everything fits, so any earlier scroll is undone.
    t.first = 0;
    return;
  }
  int right = RowRight(h, true);
  // A tab hidden on the left becomes the first shown. One cut off on the right is reached by
  // scrolling one tab at a time, stopping at the latest when it is first itself. With widths {50,
  // 60, 70} in a control 150 wide, the row ends at 118; tab 2 ends at 182, then 132, then 72, so
  // first becomes 2.
  if (i < t.first) t.first = std::max(i, 0);
  while (t.first < i && ItemRectIn(h, t, w, i).right > right) ++t.first;
}

// Selection by the user or TCM_SETCURFOCUS. Returns false without notifying for the current tab or
// an index out of range, and false when the parent refuses.
bool Pick(HWND h, Tabs& t, int i) {
  if (i == t.cur || i < 0 || i >= static_cast<int>(t.items.size())) return false;
  if (NotifyParent(h, TCN_SELCHANGING)) return false;
  // The parent's handler may have destroyed this control, so its state is looked up again before
  // anything is changed.
  if (!g_tabs.Get(h)) return false;
  // Set before TCN_SELCHANGE, because the parent reads the new tab back with TCM_GETCURSEL.
  t.cur = i;
  ShowTab(h, t, i);
  InvalidateRect(h, nullptr, TRUE);
  NotifyParent(h, TCN_SELCHANGE);
  return true;
}

void Paint(HWND h, Tabs& t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  const int rowHeight = RowHeight(h, t);
  RECT body{rc.left, rowHeight, rc.right, rc.bottom};
  DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
  std::vector<int> w = Widths(h, t);
  const bool overflow = Overflows(h, w);
  const int right = RowRight(h, overflow);
  int iw = 0, ih = 0;
  if (t.images) ImageList_GetIconSize(t.images, &iw, &ih);
  // Tabs are clipped where the arrows begin.
  SaveDC(dc);
  // The extra 2 pixels below the row leave room for the selected tab, which is drawn 2 pixels
  // larger on each side.
  IntersectClipRect(dc, rc.left, rc.top, right, rowHeight + 2);
  HGDIOBJ old = SelectObject(dc, ControlFont(t.font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (int i = t.first; i < static_cast<int>(t.items.size()); ++i) {
    RECT r = ItemRectIn(h, t, w, i);
    // Tabs run left to right, so once one starts beyond the row the rest do too.
    if (r.left >= right) break;
    if (i == t.cur) InflateRect(&r, 2, 2);
    DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    RECT text = r;
    const TabItem& item = t.items[static_cast<size_t>(i)];
    if (item.image >= 0 && iw > 0) {
      ImageList_Draw(t.images, item.image, dc, r.left + 6, r.top + (r.bottom - r.top - ih) / 2, ILD_TRANSPARENT);
      // The label is centred in what remains to the right of the image.
      text.left += iw + 3;
    }
    DrawTextA(dc, item.text.c_str(), -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  SelectObject(dc, old);
  // Lifts the clipping; the arrows lie outside the clipped area and would not be drawn otherwise.
  RestoreDC(dc, -1);
  if (overflow) {
    RECT left{right, 2, right + kArrow, rowHeight};
    RECT next{right + kArrow, 2, right + 2 * kArrow, rowHeight};
    DrawFrameControl(dc, &left, DFC_SCROLL, DFCS_SCROLLLEFT | (t.first == 0 ? DFCS_INACTIVE : 0));
    // The right arrow is active while the last tab still ends beyond the row, the same test
    // ClickArrows uses before scrolling.
    bool more = ItemRectIn(h, t, w, static_cast<int>(w.size()) - 1).right > right;
    DrawFrameControl(dc, &next, DFC_SCROLL, DFCS_SCROLLRIGHT | (more ? 0 : DFCS_INACTIVE));
  }
  EndPaint(h, &ps);
}

// A click on the arrows scrolls the row by one tab; true when it hit them.
bool ClickArrows(HWND h, Tabs& t, POINT p) {
  std::vector<int> w = Widths(h, t);
  if (!Overflows(h, w) || p.y >= RowHeight(h, t)) return false;
  int right = RowRight(h, true);
  if (p.x < right) return false;
  if (p.x < right + kArrow) {
    // A click on an arrow that can't scroll further still counts as a hit, so it never reaches a
    // tab beneath.
    if (t.first > 0) --t.first;
  } else if (ItemRectIn(h, t, w, static_cast<int>(w.size()) - 1).right > right) {
    ++t.first;
  }
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

}  // namespace

LRESULT CALLBACK TabProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    g_tabs.Make(h);
    FixClassCursor(h);
  }
  auto tp = g_tabs.Get(h);
  if (!tp) return DefWindowProcA(h, m, wp, lp);
  Tabs& t = *tp;
  // Taken before the message is handled; after an insert or delete the code below reads
  // items.size() again.
  int count = static_cast<int>(t.items.size());
  switch (m) {
    case WM_NCDESTROY: g_tabs.Drop(h); break;
    // Inside a dialog this keeps the arrow keys coming to WM_KEYDOWN here, where they would
    // otherwise move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TCM_INSERTITEMA: {
      auto* it = reinterpret_cast<const TCITEMA*>(lp);
      if (!it) return -1;
      TabItem item;
      if (it->mask & TCIF_TEXT) item.text = CopyText(it->pszText);
      if (it->mask & TCIF_IMAGE) item.image = it->iImage;
      if (it->mask & TCIF_PARAM) item.lParam = it->lParam;
      // An index beyond the end appends and a negative one inserts at the front; the position
      // really used is returned.
      int at = std::clamp(static_cast<int>(wp), 0, count);
      t.items.insert(t.items.begin() + at, item);
      // The first tab becomes current without a notification. Inserting at or before the current
      // tab moves its index up so the same tab stays selected: with cur 1, an insert at 0 makes it
      // 2.
      if (t.cur < 0) t.cur = 0;
      else if (at <= t.cur && count > 0) ++t.cur;
      InvalidateRect(h, nullptr, TRUE);
      return at;
    }
    case TCM_DELETEITEM: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= count) return FALSE;
      t.items.erase(t.items.begin() + i);
      // The scroll position must stay on an existing tab, or at 0 in an empty row.
      t.first = std::clamp(t.first, 0, std::max(0, static_cast<int>(t.items.size()) - 1));
      // Deleting the current tab selects the one that takes its place, or the new last one: of
      // three tabs, deleting current tab 2 selects 1. The parent isn't notified, so it must follow
      // up itself, as the property sheet does.
      if (t.cur == i) t.cur = t.items.empty() ? -1 : std::min(i, static_cast<int>(t.items.size()) - 1);
      else if (t.cur > i) --t.cur;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS: t.items.clear(); t.cur = -1; t.first = 0; InvalidateRect(h, nullptr, TRUE); return TRUE;
    case TCM_GETITEMCOUNT: return count;
    case TCM_GETITEMA:
    case TCM_SETITEMA: {
      auto* it = reinterpret_cast<TCITEMA*>(lp);
      int i = static_cast<int>(wp);
      if (!it || i < 0 || i >= count) return FALSE;
      TabItem& item = t.items[static_cast<size_t>(i)];
      if (m == TCM_SETITEMA) {
        if (it->mask & TCIF_TEXT) item.text = CopyText(it->pszText);
        if (it->mask & TCIF_IMAGE) item.image = it->iImage;
        if (it->mask & TCIF_PARAM) item.lParam = it->lParam;
        InvalidateRect(h, nullptr, TRUE);
      } else {
        if ((it->mask & TCIF_TEXT) && it->pszText && it->cchTextMax > 0) {
          // cchTextMax includes the terminator, so a longer label is cut to one character less.
          size_t n = std::min(item.text.size(), static_cast<size_t>(it->cchTextMax) - 1);
          memcpy(it->pszText, item.text.data(), n);
          it->pszText[n] = 0;
        }
        if (it->mask & TCIF_IMAGE) it->iImage = item.image;
        if (it->mask & TCIF_PARAM) it->lParam = item.lParam;
      }
      return TRUE;
    }
    case TCM_GETCURSEL: return t.cur;
    case TCM_SETCURSEL: {
      int i = static_cast<int>(wp), old = t.cur;
      // An index out of range leaves the selection alone; otherwise the previous index is returned
      // and no notification is sent.
      if (i < 0 || i >= count) return -1;
      t.cur = i;
      ShowTab(h, t, i);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case TCM_GETCURFOCUS: return t.cur;
    case TCM_SETCURFOCUS: Pick(h, t, static_cast<int>(wp)); return 0;
    case TCM_GETITEMRECT: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      int i = static_cast<int>(wp);
      if (!r || i < 0 || i >= count) return FALSE;
      *r = ItemRect(h, t, i);
      return TRUE;
    }
    case TCM_ADJUSTRECT: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      if (!r) return 0;
      int rh = RowHeight(h, t);
      // Nonzero wParam turns a display area into the window rectangle around it, zero does the
      // reverse. With a row height of 21, the window rectangle (0, 0, 200, 100) gives the display
      // area (4, 25, 196, 96), and the other way round.
      if (wp) {
        r->top -= rh;
        InflateRect(r, 4, 4);
      } else {
        r->top += rh;
        InflateRect(r, -4, -4);
      }
      return 0;
    }
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = t.images;
      t.images = reinterpret_cast<HIMAGELIST>(lp);
      InvalidateRect(h, nullptr, TRUE);
      // The previous list goes back to the caller, who stays responsible for it.
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(t.images);
    case WM_LBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // The arrows are tried first, since they cover the right end of the row; the test below then
      // ignores other points beyond the tabs' area.
      if (ClickArrows(h, t, p)) return 0;
      std::vector<int> w = Widths(h, t);
      if (p.x >= RowRight(h, Overflows(h, w))) return 0;
      for (int i = t.first; i < count; ++i) {
        RECT r = ItemRectIn(h, t, w, i);
        if (PtInRect(&r, p)) {
          Pick(h, t, i);
          break;
        }
      }
      return 0;
    }
    case WM_KEYDOWN:
      // Pick refuses -1 and the item count, so the keys stop at either end and don't wrap.
      if (wp == VK_LEFT) Pick(h, t, t.cur - 1);
      else if (wp == VK_RIGHT) Pick(h, t, t.cur + 1);
      return 0;
    case WM_SETFONT: t.font = reinterpret_cast<HFONT>(wp); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(t.font);
    case WM_SIZE:
      // A wider control may now fit the whole row, which resets the scroll; a narrower one may
      // have cut off the current tab.
      if (t.cur >= 0) ShowTab(h, t, t.cur);
      InvalidateRect(h, nullptr, TRUE);
      break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, t); return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace kest::comctl
