// The tab control: a row of tabs over a display area; TCN_SELCHANGING (which may
// refuse) and TCN_SELCHANGE when the user picks a tab.
#include "comctl.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kest::comctl {
namespace {

struct TabItem {
  std::string text;
  int image = -1;
  LPARAM lParam = 0;
  DWORD state = 0;
};
struct Tabs {
  std::vector<TabItem> items;
  int cur = -1;
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;
};
StateMap<Tabs> g_tabs;

int RowHeight(HWND h, const Tabs& t) { return FontHeight(h, t.font) + 8; }

RECT ItemRect(HWND h, const Tabs& t, int i) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(t.font));
  int x = 2;
  RECT r{};
  for (int k = 0; k <= i && k < static_cast<int>(t.items.size()); ++k) {
    int w = TextWidth(dc, t.items[static_cast<size_t>(k)].text) + 12;
    r = RECT{x, 2, x + w, RowHeight(h, t)};
    x += w;
  }
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return r;
}

bool Pick(HWND h, Tabs& t, int i) {
  if (i == t.cur || i < 0 || i >= static_cast<int>(t.items.size())) return false;
  if (NotifyParent(h, TCN_SELCHANGING)) return false;
  if (!g_tabs.Get(h)) return false;
  t.cur = i;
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
  RECT body{rc.left, RowHeight(h, t), rc.right, rc.bottom};
  DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
  HGDIOBJ old = SelectObject(dc, ControlFont(t.font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < static_cast<int>(t.items.size()); ++i) {
    RECT r = ItemRect(h, t, i);
    if (i == t.cur) InflateRect(&r, 2, 2);
    DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    DrawTextA(dc, t.items[static_cast<size_t>(i)].text.c_str(), -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  SelectObject(dc, old);
  EndPaint(h, &ps);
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
  int count = static_cast<int>(t.items.size());
  switch (m) {
    case WM_NCDESTROY: g_tabs.Drop(h); break;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TCM_INSERTITEMA: {
      auto* it = reinterpret_cast<const TCITEMA*>(lp);
      if (!it) return -1;
      TabItem item;
      if (it->mask & TCIF_TEXT) item.text = CopyText(it->pszText);
      if (it->mask & TCIF_IMAGE) item.image = it->iImage;
      if (it->mask & TCIF_PARAM) item.lParam = it->lParam;
      int at = std::clamp(static_cast<int>(wp), 0, count);
      t.items.insert(t.items.begin() + at, item);
      if (t.cur < 0) t.cur = 0;
      else if (at <= t.cur && count > 0) ++t.cur;
      InvalidateRect(h, nullptr, TRUE);
      return at;
    }
    case TCM_DELETEITEM: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= count) return FALSE;
      t.items.erase(t.items.begin() + i);
      if (t.cur == i) t.cur = t.items.empty() ? -1 : std::min(i, static_cast<int>(t.items.size()) - 1);
      else if (t.cur > i) --t.cur;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS: t.items.clear(); t.cur = -1; InvalidateRect(h, nullptr, TRUE); return TRUE;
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
      if (i < 0 || i >= count) return -1;
      t.cur = i;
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
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(t.images);
    case WM_LBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      for (int i = 0; i < count; ++i) {
        RECT r = ItemRect(h, t, i);
        if (PtInRect(&r, p)) {
          Pick(h, t, i);
          break;
        }
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_LEFT) Pick(h, t, t.cur - 1);
      else if (wp == VK_RIGHT) Pick(h, t, t.cur + 1);
      return 0;
    case WM_SETFONT: t.font = reinterpret_cast<HFONT>(wp); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(t.font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, t); return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace kest::comctl
