// The toolbar control: a row of buttons and separators with images from an image
// list; a click sends WM_COMMAND with the button's command to the parent.
#include "comctl.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kest::comctl {
namespace {

// Keeps the buttons of a toolbar window in a per-window record and answers the TB_* messages by
// editing that record and repainting. Button positions are not stored: layout, painting and hit
// testing add up the widths to the left of an item, so hiding or inserting one moves the rest. A
// click takes two messages: the press stores an index and captures the mouse, and the release
// checks the point again, updates the check state and sends WM_COMMAND. The record exists from
// WM_NCCREATE to WM_NCDESTROY, and messages outside that span go to DefWindowProcA.
struct Toolbar {
  std::vector<TBBUTTON> buttons;
  // The button size sets positions and the bar's height; the bitmap size centres images and sets
  // the cell size of a list made by TB_ADDBITMAP.
  SIZE button{23, 22}, bitmap{16, 15};
  HIMAGELIST images = nullptr;
  int bitmaps = 0;  // images added with TB_ADDBITMAP
  // Index of the button held down by the mouse, or -1. It is separate from TBSTATE_PRESSED, which
  // the program sets; Paint draws a button sunken for either.
  int pressed = -1;
  HWND tooltips = nullptr;
  HWND notify = nullptr;
};
StateMap<Toolbar> g_bars;

// Separators are passed over, so a command equal to a separator's idCommand cannot hit it. With
// duplicate commands the first button wins; -1 means none.
int IndexOf(const Toolbar& t, int cmd) {
  for (size_t i = 0; i < t.buttons.size(); ++i)
    if (t.buttons[i].idCommand == cmd && !(t.buttons[i].fsStyle & TBSTYLE_SEP)) return static_cast<int>(i);
  return -1;
}

int Width(const Toolbar& t, const TBBUTTON& b) {
  if (b.fsState & TBSTATE_HIDDEN) return 0;
  // A separator's width is kept in iBitmap (the default is 8).
  if (b.fsStyle & TBSTYLE_SEP) return b.iBitmap > 0 ? b.iBitmap : 8;
  return t.button.cx;
}

// Needs a valid index. With the default sizes, a button, an 8 pixel separator and a second button
// give index 2 a left edge of 23 + 8 = 31 and the rectangle 31, 2, 54, 24.
RECT ItemRect(const Toolbar& t, int i) {
  int x = 0;
  for (int k = 0; k < i; ++k) x += Width(t, t.buttons[static_cast<size_t>(k)]);
  return RECT{x, 2, x + Width(t, t.buttons[static_cast<size_t>(i)]), 2 + t.button.cy};
}

HWND Target(HWND h, const Toolbar& t) { return t.notify ? t.notify : GetParent(h); }

void Autosize(HWND h, Toolbar& t) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
  HWND parent = GetParent(h);
  if (!parent || (style & CCS_NORESIZE)) return;
  RECT pc;
  GetClientRect(parent, &pc);
  int hgt = t.button.cy + 6;
  // CCS_BOTTOM shares its bits with CCS_TOP and CCS_NOMOVEY, so the full value must be compared; a
  // plain nonzero test would also match a bar at the top.
  bool bottom = (style & CCS_BOTTOM) == CCS_BOTTOM;
  if (style & CCS_NOPARENTALIGN) {
    RECT wr;
    GetWindowRect(h, &wr);
    SetWindowPos(h, nullptr, 0, 0, wr.right - wr.left, hgt, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(h, nullptr, 0, bottom ? pc.bottom - hgt : 0, pc.right, hgt, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

bool Insert(HWND h, Toolbar& t, int at, const TBBUTTON* b, int n) {
  if (!b || n <= 0) return false;
  // An index past either end is moved to the nearest end instead of failing.
  at = std::clamp(at, 0, static_cast<int>(t.buttons.size()));
  t.buttons.insert(t.buttons.begin() + at, b, b + n);
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

BOOL SetStateBit(HWND h, Toolbar& t, int cmd, BYTE bit, bool on) {
  int i = IndexOf(t, cmd);
  if (i < 0) return FALSE;
  BYTE& st = t.buttons[static_cast<size_t>(i)].fsState;
  st = on ? (st | bit) : (st & ~bit);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

void Paint(HWND h, Toolbar& t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  bool flat = (GetWindowLongA(h, GWL_STYLE) & TBSTYLE_FLAT) != 0;
  for (size_t i = 0; i < t.buttons.size(); ++i) {
    const TBBUTTON& b = t.buttons[i];
    if (b.fsState & TBSTATE_HIDDEN) continue;
    RECT r = ItemRect(t, static_cast<int>(i));
    if (b.fsStyle & TBSTYLE_SEP) {
      RECT line{(r.left + r.right) / 2 - 1, r.top, (r.left + r.right) / 2 + 1, r.bottom};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
      continue;
    }
    bool down = (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) || static_cast<int>(i) == t.pressed;
    if (down) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    else if (!flat) DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    if (t.images && b.iBitmap >= 0) {
      // Centres the image and moves it one pixel right and down while pressed: a 16 pixel image in
      // a 23 pixel button starts at (23 - 16) / 2 = 3, or 4 when down.
      int x = r.left + (t.button.cx - t.bitmap.cx) / 2 + (down ? 1 : 0);
      int y = r.top + (t.button.cy - t.bitmap.cy) / 2 + (down ? 1 : 0);
      ImageList_Draw(t.images, b.iBitmap, dc, x, y, ILD_TRANSPARENT);
    }
  }
  EndPaint(h, &ps);
}

}  // namespace

LRESULT CALLBACK ToolbarProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    g_bars.Make(h);
    FixClassCursor(h);
  }
  auto tp = g_bars.Get(h);
  if (!tp) return DefWindowProcA(h, m, wp, lp);
  Toolbar& t = *tp;
  switch (m) {
    case WM_CREATE: Autosize(h, t); return 0;
    case WM_NCDESTROY: g_bars.Drop(h); break;
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_ADDBUTTONSA:
      return Insert(h, t, static_cast<int>(t.buttons.size()), reinterpret_cast<const TBBUTTON*>(lp), static_cast<int>(wp));
    case TB_INSERTBUTTONA: return Insert(h, t, static_cast<int>(wp), reinterpret_cast<const TBBUTTON*>(lp), 1);
    case TB_DELETEBUTTON:
      // wp is unsigned, so -1 arrives as a huge number and fails this test too.
      if (wp >= t.buttons.size()) return FALSE;
      t.buttons.erase(t.buttons.begin() + static_cast<std::ptrdiff_t>(wp));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(t.buttons.size());
    case TB_GETBUTTON: {
      auto* out = reinterpret_cast<TBBUTTON*>(lp);
      if (!out || wp >= t.buttons.size()) return FALSE;
      *out = t.buttons[wp];
      return TRUE;
    }
    case TB_COMMANDTOINDEX: return IndexOf(t, static_cast<int>(wp));
    case TB_GETITEMRECT: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      if (!r || wp >= t.buttons.size()) return FALSE;
      *r = ItemRect(t, static_cast<int>(wp));
      return TRUE;
    }
    case TB_SETBUTTONSIZE:
      t.button = SIZE{std::max(1, static_cast<int>(LOWORD(lp))), std::max(1, static_cast<int>(HIWORD(lp)))};
      return TRUE;
    // Send this before the first TB_ADDBITMAP: the image list made there takes its cell size from
    // here.
    case TB_SETBITMAPSIZE:
      t.bitmap = SIZE{LOWORD(lp), HIWORD(lp)};
      return TRUE;
    case TB_GETBUTTONSIZE: return MAKELONG(t.button.cx, t.button.cy);
    case TB_AUTOSIZE: Autosize(h, t); return 0;
    case TB_ENABLEBUTTON: return SetStateBit(h, t, static_cast<int>(wp), TBSTATE_ENABLED, LOWORD(lp) != 0);
    case TB_CHECKBUTTON: return SetStateBit(h, t, static_cast<int>(wp), TBSTATE_CHECKED, LOWORD(lp) != 0);
    case TB_PRESSBUTTON: return SetStateBit(h, t, static_cast<int>(wp), TBSTATE_PRESSED, LOWORD(lp) != 0);
    case TB_HIDEBUTTON: return SetStateBit(h, t, static_cast<int>(wp), TBSTATE_HIDDEN, LOWORD(lp) != 0);
    case TB_INDETERMINATE: return SetStateBit(h, t, static_cast<int>(wp), TBSTATE_INDETERMINATE, LOWORD(lp) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
      int i = IndexOf(t, static_cast<int>(wp));
      if (i < 0) return FALSE;
      BYTE bit = m == TB_ISBUTTONENABLED ? TBSTATE_ENABLED : m == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                 : m == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED : TBSTATE_HIDDEN;
      return (t.buttons[static_cast<size_t>(i)].fsState & bit) ? TRUE : FALSE;
    }
    case TB_GETSTATE: {
      int i = IndexOf(t, static_cast<int>(wp));
      // -1 stands for an unknown command because 0 is a valid state.
      return i < 0 ? -1 : t.buttons[static_cast<size_t>(i)].fsState;
    }
    case TB_SETSTATE: {
      int i = IndexOf(t, static_cast<int>(wp));
      if (i < 0) return FALSE;
      t.buttons[static_cast<size_t>(i)].fsState = static_cast<BYTE>(LOWORD(lp));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TB_ADDBITMAP: {
      // The images go into the toolbar's image list, cut at the bitmap size.
      auto* ab = reinterpret_cast<const TBADDBITMAP*>(lp);
      if (!ab || wp == 0) return -1;
      HBITMAP bm = ab->hInst ? LoadBitmapA(ab->hInst, MAKEINTRESOURCE(ab->nID)) : reinterpret_cast<HBITMAP>(ab->nID);
      if (!bm) return -1;
      if (!t.images) t.images = ImageList_Create(t.bitmap.cx, t.bitmap.cy, ILC_MASK, 8, 8);
      // The answer is the index of the first new image: after a first call that added 5, the next
      // one returns 5.
      int first = t.bitmaps;
      int added = ImageList_AddMasked(t.images, bm, RGB(192, 192, 192)) >= 0 ? static_cast<int>(wp) : 0;
      // Just the bitmap loaded here is deleted; one passed in as a handle stays with the caller.
      if (ab->hInst) DeleteObject(bm);
      t.bitmaps += added;
      return added ? first : -1;
    }
    case TB_SETIMAGELIST: {
      HIMAGELIST old = t.images;
      t.images = reinterpret_cast<HIMAGELIST>(lp);
      InvalidateRect(h, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(t.images);
    case TB_SETTOOLTIPS: t.tooltips = reinterpret_cast<HWND>(wp); return 0;
    case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(t.tooltips);
    case WM_LBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      for (size_t i = 0; i < t.buttons.size(); ++i) {
        RECT r = ItemRect(t, static_cast<int>(i));
        const TBBUTTON& b = t.buttons[i];
        if (PtInRect(&r, p) && !(b.fsStyle & TBSTYLE_SEP) && (b.fsState & TBSTATE_ENABLED) &&
            !(b.fsState & TBSTATE_HIDDEN)) {
          t.pressed = static_cast<int>(i);
          // Capture brings the release here even when the pointer has left the bar.
          SetCapture(h);
          InvalidateRect(h, nullptr, TRUE);
          break;
        }
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      // The index is copied before ReleaseCapture, which sends WM_CAPTURECHANGED, and that handler
      // resets pressed.
      int i = t.pressed;
      t.pressed = -1;
      if (GetCapture() == h) ReleaseCapture();
      // The program may have deleted buttons while the mouse was down.
      if (i < 0 || i >= static_cast<int>(t.buttons.size())) return 0;
      InvalidateRect(h, nullptr, TRUE);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      RECT r = ItemRect(t, i);
      if (!PtInRect(&r, p)) return 0;
      TBBUTTON& b = t.buttons[static_cast<size_t>(i)];
      if (b.fsStyle & TBSTYLE_CHECK) {
        // Neighbours must carry both the check and the group bit, so a separator or plain button
        // ends the run. With a separator at 0 and group buttons at 1 to 3, a click on 2 gives a =
        // 1 and z = 3.
        if ((b.fsStyle & TBSTYLE_GROUP) == TBSTYLE_GROUP) {
          // A check group: the others of the run of group buttons lose their check.
          int a = i, z = i;
          while (a > 0 && (t.buttons[static_cast<size_t>(a - 1)].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) --a;
          while (z + 1 < static_cast<int>(t.buttons.size()) &&
                 (t.buttons[static_cast<size_t>(z + 1)].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP)
            ++z;
          for (int k = a; k <= z; ++k) t.buttons[static_cast<size_t>(k)].fsState &= ~TBSTATE_CHECKED;
          b.fsState |= TBSTATE_CHECKED;
        } else {
          b.fsState ^= TBSTATE_CHECKED;
        }
      }
      // The check state is already updated, so a handler that queries the button sees the new
      // value. The button is read before the send and not touched after it, because the handler
      // may delete it.
      if (HWND to = Target(h, t))
        SendMessageA(to, WM_COMMAND, MAKEWPARAM(b.idCommand, BN_CLICKED), reinterpret_cast<LPARAM>(h));
      return 0;
    }
    case WM_CAPTURECHANGED: t.pressed = -1; InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, t); return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace kest::comctl
