// Window geometry: rectangles, coordinates, SetWindowPos, ShowWindow and the
// window placement.
#include "wm.h"

#include <algorithm>

namespace kest::wm {

// Keeps each window's place and puts moving, sizing, stacking and showing through one path.
// Wnd::rc is in the parent's client coordinates, and Wnd::client is relative to the corner of rc,
// derived through the insets. MoveWindow, ShowWindow, deferred positions and placements go through
// SetWindowPos, which stores the new state, tells the back end, invalidates what changed and then
// reports it. Messages sent on the way can destroy the window, so W(h) is looked up again before
// work continues.
bool FramedOutside(const Wnd& w) {
  if (w.style & WS_CHILD) return false;
  if ((w.style & WS_POPUP) && (w.style & WS_CAPTION) != WS_CAPTION) return false;  // menus, drop-downs, tips
  return Backend().FramesTopLevel();
}

// The widest style wins: sizing frame, then dialog frame, then thin border. It is 0 when the back
// end frames the window, so that no second frame is counted or drawn.
int FrameWidth(const Wnd& w) {
  if (FramedOutside(w)) return 0;
  if (w.style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((w.style & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (w.style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

// Layers from the outside in: frame, caption, menu bar, edges, scroll bars. With a frame of 4, a
// caption of 18, a client edge of 2 and a vertical bar of 16, the insets are left 6, top 24, right
// 22, bottom 6.
RECT NcInsets(const Wnd& w) {
  RECT r{0, 0, 0, 0};
  if (w.h == S().desktop) return r;
  int b = FrameWidth(w);
  int e = (w.exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0;
  if (w.exStyle & WS_EX_STATICEDGE) e += 1;
  int c = CaptionHeight(w);
  // The width passed is the one inside the frame, as in MenuBarRect, so the space reserved and the
  // bar drawn agree.
  int m = HasMenuBar(w) ? MenuBarHeight(w.h, w.rc.right - w.rc.left - 2 * b) : 0;
  r.left = b + e;
  r.top = b + c + m + e;
  r.right = b + e + ((w.style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  r.bottom = b + e + ((w.style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  return r;
}

int CaptionHeight(const Wnd& w) {
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present; a window with
  // only a border has no caption.
  if ((w.style & WS_CAPTION) != WS_CAPTION || FramedOutside(w)) return 0;
  return (w.exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
}

bool HasMenuBar(const Wnd& w) { return !(w.style & WS_CHILD) && w.menu && IsMenu(w.menu) && !(w.style & WS_MINIMIZE); }

// Without a caption the top equals the bottom, which callers test to skip it.
RECT CaptionRect(const Wnd& w) {
  int b = FrameWidth(w);
  int W = w.rc.right - w.rc.left;
  return {b, b, W - b, b + CaptionHeight(w)};
}

RECT MenuBarRect(const Wnd& w) {
  if (!HasMenuBar(w)) return {0, 0, 0, 0};
  int b = FrameWidth(w);
  int W = w.rc.right - w.rc.left;
  int top = b + CaptionHeight(w);
  return {b, top, W - b, top + MenuBarHeight(w.h, W - 2 * b)};
}

// The bars lie directly outside the client area, so w.client must be up to date before this is
// called.
RECT ScrollBarRect(const Wnd& w, int bar) {
  bool vs = (w.style & WS_VSCROLL) != 0, hs = (w.style & WS_HSCROLL) != 0;
  if ((bar == SB_VERT && !vs) || (bar == SB_HORZ && !hs)) return {0, 0, 0, 0};
  RECT c = w.client;
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  if (bar == SB_VERT) return {c.right, c.top, c.right + cx, c.bottom};
  return {c.left, c.bottom, c.right, c.bottom + cy};
}

// Sets w.client from w.rc, either by asking the window procedure or straight from the insets. The
// message can destroy the window, so a caller that passes send has to check for it afterwards.
void RecalcClient(Wnd& w, bool send) {
  RECT r = w.rc;
  if (send && w.proc) {
    Send(w.h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  } else {
    RECT in = NcInsets(w);
    r = {r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
  }
  // A minimised window has an empty client area at its corner, whatever the procedure answered.
  if (w.style & WS_MINIMIZE) r = {w.rc.left, w.rc.top, w.rc.left, w.rc.top};
  RECT c{r.left - w.rc.left, r.top - w.rc.top, r.right - w.rc.left, r.bottom - w.rc.top};
  int W = w.rc.right - w.rc.left, H = w.rc.bottom - w.rc.top;
  // The procedure may return any rectangle, so it is forced inside the window. Left and top go
  // first because they are the lower bounds for right and bottom: in a width of 100, left 120 and
  // right 90 both become 100.
  c.left = std::clamp<LONG>(c.left, 0, W);
  c.top = std::clamp<LONG>(c.top, 0, H);
  c.right = std::clamp<LONG>(c.right, c.left, W);
  c.bottom = std::clamp<LONG>(c.bottom, c.top, H);
  w.client = c;
}

// Looks at direct children only, from the front of the z-order, so the topmost one under the point
// is returned. The point is in the parent's client coordinates.
HWND ChildFromPoint(HWND parent, POINT pt, bool skipInvisible, bool skipDisabled) {
  auto p = W(parent);
  if (!p) return nullptr;
  for (HWND c : p->children) {
    auto w = W(c);
    if (!w) continue;
    if (skipInvisible && !(w->style & WS_VISIBLE)) continue;
    if (skipDisabled && (w->style & WS_DISABLED)) continue;
    if (PtInRect(&w->rc, pt)) return c;
  }
  return nullptr;
}

}  // namespace kest::wm

using namespace kest::wm;

BOOL WINAPI GetWindowRect(HWND h, LPRECT r) {
  auto w = WErr(h);
  if (!w || !r) return FALSE;
  POINT o = WindowOrigin(h);
  *r = {o.x, o.y, o.x + (w->rc.right - w->rc.left), o.y + (w->rc.bottom - w->rc.top)};
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND h, LPRECT r) {
  auto w = WErr(h);
  if (!w || !r) return FALSE;
  *r = ClientRectOf(*w);
  return TRUE;
}

// Passes a blank window with these styles through NcInsets. Scroll bars are taken out again
// because this call does not count them, and the menu is added as a single SM_CYMENU row because
// the blank window has none.
BOOL WINAPI AdjustWindowRectEx(LPRECT r, DWORD style, BOOL menu, DWORD ex) {
  if (!r) return FALSE;
  Wnd w;
  w.style = style, w.exStyle = ex;
  RECT in = NcInsets(w);
  in.right -= (style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  in.bottom -= (style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
  if (menu) in.top += GetSystemMetrics(SM_CYMENU);
  r->left -= in.left, r->top -= in.top, r->right += in.right, r->bottom += in.bottom;
  return TRUE;
}
BOOL WINAPI AdjustWindowRect(LPRECT r, DWORD style, BOOL menu) { return AdjustWindowRectEx(r, style, menu, 0); }

BOOL WINAPI ClientToScreen(HWND h, LPPOINT p) {
  if (!WErr(h) || !p) return FALSE;
  POINT o = ClientOrigin(h);
  p->x += o.x, p->y += o.y;
  return TRUE;
}
BOOL WINAPI ScreenToClient(HWND h, LPPOINT p) {
  if (!WErr(h) || !p) return FALSE;
  POINT o = ClientOrigin(h);
  p->x -= o.x, p->y -= o.y;
  return TRUE;
}
// A null window stands for the screen. The shift applied is returned with x in the low word and y
// in the high word.
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT n) {
  if ((from && !WErr(from)) || (to && !WErr(to))) return 0;
  POINT a = from ? ClientOrigin(from) : POINT{0, 0};
  POINT b = to ? ClientOrigin(to) : POINT{0, 0};
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; pts && i < n; ++i) pts[i].x += dx, pts[i].y += dy;
  // A shift of zero returns the same 0 as a failure, so the cleared error lets a caller tell them
  // apart.
  SetLastError(0);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL WINAPI SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  auto w = WErr(h);
  if (!w || h == S().desktop) return FALSE;
  WINDOWPOS wp{h, after, x, y, cx, cy, flags};
  // Current values are filled in, so the handler below sees real numbers and the later code need
  // not test these flags for the rectangle.
  if (flags & SWP_NOMOVE) wp.x = w->rc.left, wp.y = w->rc.top;
  if (flags & SWP_NOSIZE) wp.cx = w->rc.right - w->rc.left, wp.cy = w->rc.bottom - w->rc.top;
  if (wp.cx < 0) wp.cx = 0;
  if (wp.cy < 0) wp.cy = 0;
  bool visible = (w->style & WS_VISIBLE) != 0;
  // Showing a visible window or hiding a hidden one is no change; with the flag dropped it is
  // neither reported nor followed by activation.
  if ((flags & SWP_SHOWWINDOW) && visible) wp.flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !visible) wp.flags &= ~SWP_HIDEWINDOW;
  // The handler may rewrite wp, for example to clamp the size, so from here on wp and its flags
  // count and not the arguments.
  if (!(flags & SWP_NOSENDCHANGING)) {
    Send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!W(h)) return FALSE;
  }
  // Taken after the message, so that a move made inside the handler is not counted as part of this
  // one.
  RECT oldRc = w->rc, oldClient = w->client;
  POINT oldOrigin = WindowOrigin(h);
  RECT newRc{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  bool moved = newRc.left != oldRc.left || newRc.top != oldRc.top;
  bool sized = (newRc.right - newRc.left) != (oldRc.right - oldRc.left) ||
               (newRc.bottom - newRc.top) != (oldRc.bottom - oldRc.top);
  // z-order
  bool restacked = false;
  if (!(wp.flags & SWP_NOZORDER)) {
    auto p = W(w->parent);
    auto& v = p->children;
    const std::vector<HWND> before = v;
    // The front of the list is the top of the z-order. The window is removed first so that the
    // position found for the insert already leaves it out.
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
    HWND ia = wp.hwndInsertAfter;
    if (ia == HWND_TOP || ia == HWND_TOPMOST || ia == HWND_NOTOPMOST) {
      v.insert(v.begin(), h);
      if (ia == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (ia == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    } else if (ia == HWND_BOTTOM) {
      v.push_back(h);
    } else {
      auto it = std::find(v.begin(), v.end(), ia);
      // Goes directly below the given sibling, or to the top when that is not in the list.
      v.insert(it == v.end() ? v.begin() : it + 1, h);
    }
    restacked = v != before;
    if (restacked && !IsTopLevel(*w) && !(wp.flags & SWP_NOREDRAW)) {
      // Siblings that came out from under the window show what it covered.
      for (HWND sib : v) {
        // Only siblings now above the window can have been uncovered. From [h, a, b] with h placed
        // after a, the list is [a, h, b]: a is repainted and b is never reached.
        if (sib == h) break;
        auto sw = W(sib);
        RECT common;
        if (!sw || !(sw->style & WS_VISIBLE) || !IntersectRect(&common, &sw->rc, &w->rc)) continue;
        // This sibling was above the window before as well, so nothing of it was uncovered.
        if (std::find(before.begin(), before.end(), h) > std::find(before.begin(), before.end(), sib)) continue;
        InvalidateFrame(sib);
        InvalidateClient(sib, nullptr, true, true);
      }
    }
  }
  w->rc = newRc;
  // The normal rectangle is left alone while minimised or maximised, as it is where a restore
  // returns to.
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRc = newRc;
  // Sends WM_NCCALCSIZE, hence the check that the window still exists on the next line.
  if (sized || (wp.flags & SWP_FRAMECHANGED)) RecalcClient(*w, true);
  if (!W(h)) return FALSE;
  if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  bool top = IsTopLevel(*w);
  if (top) {
    // Comes before the back end is told, so that the surface already fits the new size.
    if (sized) EnsureSurface(*w);
    if (moved || sized) Backend().WindowMoved(h, w->rc);
    if (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) Backend().WindowShown(h, (w->style & WS_VISIBLE) != 0);
  }
  // Repaint what changed.
  if (!(wp.flags & SWP_NOREDRAW)) {
    bool nowVisible = (w->style & WS_VISIBLE) != 0;
    if (!top && (moved || sized || (wp.flags & SWP_HIDEWINDOW))) {
      // The parent shows through where the window was.
      POINT po = ClientOrigin(w->parent);
      // The old place is worked out from screen positions, as the invalidation needs the parent's
      // client coordinates.
      RECT old{oldOrigin.x - po.x, oldOrigin.y - po.y, oldOrigin.x - po.x + (oldRc.right - oldRc.left),
               oldOrigin.y - po.y + (oldRc.bottom - oldRc.top)};
      if (visible) InvalidateClient(w->parent, &old, true, true);
    }
    bool clientChanged = oldClient.right - oldClient.left != w->client.right - w->client.left ||
                         oldClient.bottom - oldClient.top != w->client.bottom - w->client.top;
    // A child raised over its siblings shows the parts they covered.
    bool raised = restacked && !top;
    // A top-level window that only moved is not repainted, because its picture is on its own
    // surface; a child shares its parent's and must be drawn again.
    if (nowVisible && ((wp.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) || (!top && moved) || sized || clientChanged ||
                       raised)) {
      InvalidateFrame(h);
      InvalidateClient(h, nullptr, true, true);
    }
  }
  // WM_WINDOWPOSCHANGED reports what really changed; DefWindowProc turns it into
  // WM_MOVE and WM_SIZE.
  wp.x = w->rc.left, wp.y = w->rc.top, wp.cx = w->rc.right - w->rc.left, wp.cy = w->rc.bottom - w->rc.top;
  // The flags now say what happened, not what was asked: a request for the same size is reported
  // as SWP_NOSIZE.
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  // The client area can shift while the window stays put, for instance when a menu bar appears.
  bool clientMoved = moved || oldClient.left != w->client.left || oldClient.top != w->client.top;
  bool clientSized = oldClient.right - oldClient.left != w->client.right - w->client.left ||
                     oldClient.bottom - oldClient.top != w->client.bottom - w->client.top;
  if (!clientMoved) wp.flags |= 0x1000;  // no client move
  if (!clientSized) wp.flags |= 0x0800;  // no client size
  // A window still being created gets the report only when it is shown or hidden.
  if (w->created || (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
    Send(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // The position was applied before the handler destroyed the window, so this still counts as
  // success.
  if (!W(h)) return TRUE;
  if ((wp.flags & SWP_SHOWWINDOW) && top && !(wp.flags & SWP_NOACTIVATE) && !(w->exStyle & WS_EX_NOACTIVATE) &&
      !(w->style & WS_CHILD))
    ActivateTop(h, WA_ACTIVE);
  if ((wp.flags & SWP_HIDEWINDOW) && top && S().active == h) ActivateTop(nullptr, WA_ACTIVE);
  // A hidden child must not keep the keyboard, so the focus goes to its parent.
  if ((wp.flags & SWP_HIDEWINDOW) && (S().focus == h || IsChild(h, S().focus))) {
    if (!top) SetFocus(w->parent);
  }
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(h, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Only the z-order changes; without SWP_SHOWWINDOW nothing is activated.
BOOL WINAPI BringWindowToTop(HWND h) { return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Deferred positions are applied together at the end, in the order given.
namespace {
struct Defer {
  std::vector<WINDOWPOS> items;
};
kest::HandleTable<Defer>& Defers() {
  static kest::HandleTable<Defer> t{kest::HandleKind::DeferWindowPos};
  return t;
}
}  // namespace
HDWP WINAPI BeginDeferWindowPos(int) {
  return kest::HandleTable<Defer>::ToHandle<HDWP>(Defers().Add(std::make_shared<Defer>()));
}
HDWP WINAPI DeferWindowPos(HDWP d, HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  auto p = Defers().Get(d);
  if (!p || !WErr(h)) return nullptr;
  p->items.push_back({h, after, x, y, cx, cy, flags});
  return d;
}
BOOL WINAPI EndDeferWindowPos(HDWP d) {
  auto p = Defers().Get(d);
  if (!p) return FALSE;
  // The handle is removed before the moves run, so handlers called by them can no longer find it.
  Defers().Remove(d);
  for (auto& i : p->items) SetWindowPos(i.hwnd, i.hwndInsertAfter, i.x, i.y, i.cx, i.cy, i.flags);
  return TRUE;
}

// Descends one level at a time: the topmost child under the point becomes the new parent, and the
// search goes on inside it until no child is hit. The desktop itself is returned as null.
HWND WINAPI WindowFromPoint(POINT pt) {
  HWND h = S().desktop;
  POINT local = pt;  // in h's client coordinates
  for (;;) {
    HWND c = nullptr;
    for (HWND k : W(h)->children) {
      auto w = W(k);
      if (!w || !(w->style & WS_VISIBLE) || !PtInRect(&w->rc, local)) continue;
      // A disabled child hides what lies behind it, and its parent is returned. A disabled
      // top-level window is returned itself.
      if (w->style & WS_DISABLED) {
        if (h == S().desktop) c = k;
        break;
      }
      POINT sp = pt;
      // HTTRANSPARENT lets the search go on to the sibling beneath.
      if (Send(k, WM_NCHITTEST, 0, MAKELPARAM(sp.x, sp.y)) == HTTRANSPARENT) continue;
      c = k;
      break;
    }
    if (!c) break;
    auto cw = W(c);
    h = c;
    if (cw->style & WS_DISABLED) break;
    POINT o = ClientOrigin(c);
    local = {pt.x - o.x, pt.y - o.y};
    RECT cr = ClientRectOf(*cw);
    // The point is on the frame, where no child can be hit.
    if (!PtInRect(&cr, local)) break;
  }
  return h == S().desktop ? nullptr : h;
}

// Returns the parent itself when the point is inside it but on no child, and null when it is
// outside.
HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  auto p = WErr(parent);
  if (!p) return nullptr;
  RECT cr = ClientRectOf(*p);
  if (!PtInRect(&cr, pt) && parent != S().desktop) return nullptr;
  HWND c = ChildFromPoint(parent, pt, flags & CWP_SKIPINVISIBLE, flags & CWP_SKIPDISABLED);
  return c ? c : parent;
}
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

// ---- show states -------------------------------------------------------------------------
namespace {
// Where a maximised window goes unless its WM_GETMINMAXINFO says otherwise: the
// parent's client area (the screen for top-level windows), the frame outside it.
RECT DefaultMaximizedRect(const Wnd& w) {
  RECT area;
  if (w.style & WS_CHILD) {
    auto p = W(w.parent);
    area = ClientRectOf(*p);
  } else {
    area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  // A maxPos of (-1, -1) means none was set. Otherwise the area is slid to that corner and keeps
  // its size.
  if (w.maxPos.x != -1 || w.maxPos.y != -1) {
    area.right += w.maxPos.x - area.left, area.bottom += w.maxPos.y - area.top;
    area.left = w.maxPos.x, area.top = w.maxPos.y;
  }
  Wnd probe;
  // The probe has no scroll bars or client edge, which belong inside the window, so they do not
  // widen the overhang. On an 800 by 600 screen with a frame of 4 the result runs from (-4, -4) to
  // (804, 604).
  probe.style = w.style & ~(WS_VSCROLL | WS_HSCROLL | WS_MINIMIZE);
  probe.exStyle = w.exStyle & ~WS_EX_CLIENTEDGE;
  int b = NcInsets(probe).left;  // the frame lies outside the area
  InflateRect(&area, b, b);
  return area;
}
RECT MaximizedRect(const Wnd& w) {
  if (!TracksSize(w)) return DefaultMaximizedRect(w);
  MINMAXINFO mmi = AskMinMaxInfo(w.h);
  return {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
          mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
}
}  // namespace

// True for windows with a sizing frame and for those that are neither popup nor child. Only these
// are asked for WM_GETMINMAXINFO when maximised, or clamped in DefWindowProcA.
bool kest::wm::TracksSize(const Wnd& w) { return (w.style & WS_THICKFRAME) || !(w.style & (WS_POPUP | WS_CHILD)); }

// Fills in the defaults and then lets the window change them through WM_GETMINMAXINFO. An unknown
// window gives all zeros.
MINMAXINFO kest::wm::AskMinMaxInfo(HWND h) {
  MINMAXINFO mmi{};
  auto w = W(h);
  if (!w) return mmi;
  RECT max = DefaultMaximizedRect(*w);
  mmi.ptMaxSize = {max.right - max.left, max.bottom - max.top};
  mmi.ptMaxPosition = {max.left, max.top};
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  // The maximised frame reaches past the screen's edges: tracking must allow it.
  mmi.ptMaxTrackSize = {std::max<LONG>(GetSystemMetrics(SM_CXMAXTRACK), mmi.ptMaxSize.x),
                        std::max<LONG>(GetSystemMetrics(SM_CYMAXTRACK), mmi.ptMaxSize.y)};
  Send(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

// The minimum is applied last, so it wins when a window reports a maximum below it.
void kest::wm::ClampToTrackSize(const MINMAXINFO& mmi, int* cx, int* cy) {
  *cx = std::max<int>(std::min<int>(*cx, mmi.ptMaxTrackSize.x), mmi.ptMinTrackSize.x);
  *cy = std::max<int>(std::min<int>(*cy, mmi.ptMaxTrackSize.y), mmi.ptMinTrackSize.y);
}

namespace {
RECT MinimizedRect(const Wnd& w) {
  int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
  POINT p = w.minPos;
  // With no position set, the minimised window sits in the bottom left corner of its area.
  if (p.x == -1 && p.y == -1) {
    RECT area = (w.style & WS_CHILD) ? ClientRectOf(*W(w.parent))
                                      : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    p = {area.left, area.bottom - cy};
  }
  return {p.x, p.y, p.x + cx, p.y + cy};
}
// SWP_FRAMECHANGED forces the client area to be worked out anew even at the same size, since the
// minimise and maximise styles alter it.
void Place(HWND h, const RECT& r, UINT extra) {
  SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_FRAMECHANGED | extra);
}
}  // namespace

// Returns whether the window was visible before, not whether the call worked. WM_SHOWWINDOW goes
// out first; SetWindowPos then changes WS_VISIBLE and handles repainting and activation.
BOOL WINAPI ShowWindow(HWND h, int cmd) {
  auto w = WErr(h);
  if (!w || h == S().desktop) return FALSE;
  BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
  bool top = IsTopLevel(*w);
  UINT act = 0;
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      Send(h, WM_SHOWWINDOW, FALSE, 0);
      if (!W(h)) return wasVisible;
      SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return wasVisible;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
      act = SWP_NOACTIVATE;
      [[fallthrough]];
    case SW_SHOWMINIMIZED: {
      if (!wasVisible) Send(h, WM_SHOWWINDOW, TRUE, 0);
      if (!W(h)) return wasVisible;
      if (!(w->style & WS_MINIMIZE)) {
        w->placementFlags = (w->style & WS_MAXIMIZE) ? WPF_RESTORETOMAXIMIZED : 0;
        // The style must change before Place, because SetWindowPos would otherwise store the
        // minimised rectangle as the normal one.
        w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        Place(h, MinimizedRect(*w), SWP_SHOWWINDOW | act);
      } else if (!wasVisible) {
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | act);
      }
      // SW_SHOWMINIMIZED leaves the window active; the other minimise commands give up the
      // activation.
      if (S().active == h && cmd != SW_SHOWMINIMIZED && top) ActivateTop(nullptr, WA_ACTIVE);
      return wasVisible;
    }
    case SW_SHOWMAXIMIZED: {
      if (!wasVisible) Send(h, WM_SHOWWINDOW, TRUE, 0);
      if (!W(h)) return wasVisible;
      w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
      // An outside window manager that frames the window also sizes it maximised.
      if (top && FramedOutside(*w) && Backend().SetMaximized(h, true)) {
        // The back end has taken over the sizing, so here the window is only shown and its frame
        // recalculated.
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        if (auto now = W(h)) {
          RECT c = ClientRectOf(*now);
          // SetWindowPos may have found the client size unchanged and held WM_SIZE back, so the
          // maximised state is reported here.
          Send(h, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(c.right, c.bottom));
        }
      } else
        Place(h, MaximizedRect(*w), SWP_SHOWWINDOW);
      return wasVisible;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: {
      if (!wasVisible) Send(h, WM_SHOWWINDOW, TRUE, 0);
      if (!W(h)) return wasVisible;
      // A window minimised while maximised returns to maximised on SW_RESTORE; SW_SHOWNORMAL goes
      // on to the normal rectangle instead.
      if ((w->style & WS_MINIMIZE) && cmd == SW_RESTORE && (w->placementFlags & WPF_RESTORETOMAXIMIZED)) {
        w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        Place(h, MaximizedRect(*w), SWP_SHOWWINDOW);
      } else if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        if ((w->style & WS_MAXIMIZE) && top && FramedOutside(*w)) Backend().SetMaximized(h, false);
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        Place(h, w->normalRc, SWP_SHOWWINDOW);
      } else {
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
      }
      return wasVisible;
    }
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      act = SWP_NOACTIVATE;
      [[fallthrough]];
    case SW_SHOW:
    default:
      if (wasVisible) {
        // For a window already visible, showing it comes down to activating it.
        if (!act && top) ActivateTop(h, WA_ACTIVE);
        return TRUE;
      }
      Send(h, WM_SHOWWINDOW, TRUE, 0);
      if (!W(h)) return wasVisible;
      SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | act);
      return wasVisible;
  }
}

BOOL WINAPI ShowOwnedPopups(HWND h, BOOL show) {
  if (!WErr(h)) return FALSE;
  // The handles are gathered first because ShowWindow sends messages, whose handlers may create or
  // destroy windows while the table is being walked.
  std::vector<HWND> owned;
  S().windows.ForEach([&](uint32_t, const std::shared_ptr<Wnd>& o) {
    if (o->owner == h) owned.push_back(o->h);
  });
  for (HWND o : owned) ShowWindow(o, show ? SW_SHOWNA : SW_HIDE);
  return TRUE;
}
BOOL WINAPI OpenIcon(HWND h) { return ShowWindow(h, SW_RESTORE), TRUE; }
BOOL WINAPI CloseWindow(HWND h) { return ShowWindow(h, SW_MINIMIZE), TRUE; }

BOOL WINAPI GetWindowPlacement(HWND h, WINDOWPLACEMENT* p) {
  auto w = WErr(h);
  if (!w || !p) return FALSE;
  if (p->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  p->flags = (w->style & WS_MINIMIZE) ? (w->placementFlags & WPF_RESTORETOMAXIMIZED) : 0;
  p->showCmd = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  p->ptMinPosition = w->minPos;
  p->ptMaxPosition = w->maxPos;
  // While minimised or maximised, rc is not the normal place, so the remembered one is given.
  p->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRc : w->rc;
  return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND h, const WINDOWPLACEMENT* p) {
  auto w = WErr(h);
  if (!w || !p) return FALSE;
  if (p->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Stored before any showing, because MinimizedRect and DefaultMaximizedRect read these
  // positions.
  w->minPos = p->ptMinPosition;
  w->maxPos = p->ptMaxPosition;
  w->normalRc = p->rcNormalPosition;
  w->placementFlags = p->flags & WPF_RESTORETOMAXIMIZED;
  UINT cmd = p->showCmd;
  if (cmd == SW_SHOWNORMAL || cmd == SW_RESTORE || cmd == SW_SHOWDEFAULT || cmd == SW_SHOW || cmd == SW_SHOWNA ||
      cmd == SW_SHOWNOACTIVATE) {
    if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
      // Cleared before SetWindowPos, so that it takes the new rectangle as the normal one.
      w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    }
    RECT r = p->rcNormalPosition;
    SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_FRAMECHANGED);
    // The handler may have adjusted the size during SetWindowPos; the rectangle asked for is kept
    // as the normal one.
    w->normalRc = p->rcNormalPosition;
    if (cmd != SW_HIDE && !(w->style & WS_VISIBLE)) ShowWindow(h, static_cast<int>(cmd));
  } else if (cmd == SW_HIDE) {
    RECT r = p->rcNormalPosition;
    // A minimised or maximised window stays where it is; its new normal rectangle waits in
    // normalRc for the next restore.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
      SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(h, SW_HIDE);
  } else {
    ShowWindow(h, static_cast<int>(cmd));
  }
  return TRUE;
}
