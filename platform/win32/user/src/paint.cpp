// Invalidation, painting, window DCs and scrolling of window contents. The
// update region is kept as its bounding rectangle.
#include "wm.h"

#include <kest/gdiinternal.h>
#include <kest/wmtest.h>

#include <algorithm>
#include <cstring>

namespace kest::wm {
namespace {
// A DC handed out by GetDCEx and not yet released. The surface is kept beside it so that its DCs
// can be found and dropped when that surface is replaced. DCs of BeginPaint are not listed, as
// EndPaint deletes them.
struct OpenDc {
  HDC hdc;
  HWND hwnd;
  cairo_surface_t* surface;
};
std::vector<OpenDc>& OpenDcs() {
  static std::vector<OpenDc> v;
  return v;
}
constexpr size_t kMaxOpenDcs = 64;

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The surface a window draws on and where its window rectangle lies there.
cairo_surface_t* SurfaceOf(HWND h, POINT* windowOrg) {
  // A child draws on the surface of its top-level window, which is made here on first use. With
  // the top at (100, 100) and the child at (110, 130), windowOrg is (10, 30).
  HWND top = h == S().desktop ? h : TopLevelOf(h);
  auto t = W(top);
  if (!t) return nullptr;
  if (!t->surface) EnsureSurface(*t);
  POINT a = WindowOrigin(h), b = WindowOrigin(top);
  if (windowOrg) *windowOrg = {a.x - b.x, a.y - b.y};
  return t->surface;
}

// The part of the window's client area (or whole window) not hidden by its
// ancestors, in client (window) coordinates.
RECT VisiblePart(HWND h, bool window) {
  // The window must exist: the lookup is used without a check.
  auto w = W(h);
  RECT r = window ? RECT{0, 0, w->rc.right - w->rc.left, w->rc.bottom - w->rc.top} : ClientRectOf(*w);
  POINT o = window ? WindowOrigin(h) : ClientOrigin(h);
  // Each ancestor's client area is moved into h's coordinates before it cuts r. For a child 50
  // pixels into a 100 pixel wide parent, the parent spans -50 to 50.
  for (auto p = W(w->parent); p && p->h != S().desktop; p = W(p->parent)) {
    POINT po = ClientOrigin(p->h);
    RECT pc = ClientRectOf(*p);
    OffsetRect(&pc, po.x - o.x, po.y - o.y);
    IntersectRect(&r, &r, &pc);
  }
  return r;
}
RECT VisibleClient(HWND h) { return VisiblePart(h, false); }

// A window's rectangle in screen coordinates.
RECT ScreenRect(const Wnd& w) {
  // The stored rc is relative to the parent, so it supplies just the size here.
  POINT o = WindowOrigin(w.h);
  return {o.x, o.y, o.x + (w.rc.right - w.rc.left), o.y + (w.rc.bottom - w.rc.top)};
}

// What hides parts of a window: its own visible children when it clips them
// (the client area only; the frame lies outside them anyway), and for the
// window and every ancestor that clips its siblings, the visible siblings above
// it. MDI children clip their siblings, so a child behind never draws its frame
// or its view over the one in front.
void ClipOverlaps(HDC hdc, HWND h, bool window, bool clipChildren) {
  auto w = W(h);
  POINT dcOrg = window ? WindowOrigin(h) : ClientOrigin(h);
  auto exclude = [&](const Wnd& o) {
    RECT r = ScreenRect(o);
    OffsetRect(&r, -dcOrg.x, -dcOrg.y);
    ExcludeClipRect(hdc, r.left, r.top, r.right, r.bottom);
  };
  if (!window && clipChildren && (w->style & WS_CLIPCHILDREN)) {
    for (HWND c : w->children) {
      auto cw = W(c);
      if (cw && (cw->style & WS_VISIBLE)) exclude(*cw);
    }
  }
  // The walk starts with the window itself and ends at the first one that is not a child, so a
  // sibling covering an ancestor is cut out too. A window that does not clip its siblings is
  // skipped, but its parents are still looked at.
  for (auto a = w; a && (a->style & WS_CHILD); a = W(a->parent)) {
    if (!(a->style & WS_CLIPSIBLINGS)) continue;
    auto p = W(a->parent);
    if (!p) break;
    for (HWND s : p->children) {
      if (s == a->h) break;  // siblings are kept top first
      auto sw = W(s);
      if (sw && (sw->style & WS_VISIBLE)) exclude(*sw);
    }
  }
}

HDC MakeDc(HWND h, bool window, const RECT* clipClient, bool clipChildren = true) {
  POINT wo;
  cairo_surface_t* surf = SurfaceOf(h, &wo);
  if (!surf) return nullptr;
  auto w = W(h);
  POINT origin = wo;
  RECT clip;
  if (window) {
    clip = VisiblePart(h, true);
  } else {
    origin.x += w->client.left, origin.y += w->client.top;
    clip = h == S().desktop ? w->rc : VisibleClient(h);
    if (clipClient) IntersectRect(&clip, &clip, clipClient);
  }
  HDC hdc = CreateSurfaceDC(surf, origin, clip);
  if (!hdc) return nullptr;
  if (h != S().desktop) ClipOverlaps(hdc, h, window, clipChildren);
  return hdc;
}

void Remember(HDC hdc, HWND h) {
  auto& v = OpenDcs();
  if (v.size() >= kMaxOpenDcs) {
    // A DC never released must not exhaust anything: the oldest one goes.
    DeleteDC(v.front().hdc);
    v.erase(v.begin());
  }
  POINT o;
  v.push_back({hdc, h, SurfaceOf(h, &o)});
}

// Takes a rectangle in window coordinates, moves it onto the top-level surface and hands it to the
// backend. The desktop's picture is not presented.
void Present(HWND h, const RECT& windowRect) {
  HWND top = h == S().desktop ? h : TopLevelOf(h);
  auto t = W(top);
  if (!t || !t->surface || top == S().desktop) return;
  POINT a = WindowOrigin(h), b = WindowOrigin(top);
  RECT r = windowRect;
  OffsetRect(&r, a.x - b.x, a.y - b.y);
  PresentWindow(top, r);
}

void AddUpdate(Wnd& w, const RECT& r, bool erase) {
  // With redraw off nothing is recorded, so the area is not remembered for when redraw comes back.
  if (w.redrawOff) return;
  RECT c = ClientRectOf(w);
  RECT x;
  if (!IntersectRect(&x, &r, &c)) return;
  // The update is one rectangle, so it can cover pixels nobody invalidated: {0, 0, 10, 10} and
  // {50, 50, 60, 60} become {0, 0, 60, 60}.
  if (w.updatePending)
    UnionRect(&w.update, &w.update, &x);
  else
    w.update = x, w.updatePending = true;
  // Stays set until the window paints or is validated: a later call without erase does not undo
  // it.
  if (erase) w.erasePending = true;
}
}  // namespace

void EnsureSurface(Wnd& w) {
  int cx = std::max<LONG>(1, w.rc.right - w.rc.left), cy = std::max<LONG>(1, w.rc.bottom - w.rc.top);
  cairo_surface_t* old = w.surface;
  if (old && cairo_image_surface_get_width(old) == cx && cairo_image_surface_get_height(old) == cy) return;
  cairo_surface_t* s = Backend().CreateSurface(w.h, cx, cy);
  // On failure the old surface and its DCs stay in use.
  if (!s) return;
  cairo_t* cr = cairo_create(s);
  // The old picture is carried over at the top left, so a resized window keeps its contents until
  // it paints.
  if (old) {
    cairo_set_source_surface(cr, old, 0, 0);
  } else {
    COLORREF c = GetSysColor(COLOR_WINDOW);
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
  }
  cairo_paint(cr);
  cairo_destroy(cr);
  w.surface = s;
  if (old) {
    // DCs still drawing on the old picture are dropped with it.
    auto& v = OpenDcs();
    for (auto it = v.begin(); it != v.end();) {
      if (it->surface == old) {
        DeleteDC(it->hdc);
        it = v.erase(it);
      } else {
        ++it;
      }
    }
    cairo_surface_destroy(old);
  }
}

void ReleaseSurface(Wnd& w) {
  if (!w.surface) return;
  // DCs of every window sharing this surface go first, those of children included, as they must
  // not outlive what they draw on.
  auto& v = OpenDcs();
  for (auto it = v.begin(); it != v.end();) {
    if (it->surface == w.surface) {
      DeleteDC(it->hdc);
      it = v.erase(it);
    } else {
      ++it;
    }
  }
  cairo_surface_destroy(w.surface);
  w.surface = nullptr;
}

// Matched by window and not by surface, because other windows of the same top level share the
// surface and keep their DCs.
void DropWindowDCs(HWND h) {
  auto& v = OpenDcs();
  for (auto it = v.begin(); it != v.end();) {
    if (it->hwnd == h) {
      DeleteDC(it->hdc);
      it = v.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {
// The visible children under a part of a window's client area get it as
// their own update, and their children in turn.
void InvalidateChildrenUnder(Wnd& w, const RECT& r, bool erase) {
  for (HWND c : w.children) {
    auto cw = W(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    RECT x;
    if (!IntersectRect(&x, &r, &cw->rc)) continue;
    // into the child's client coordinates; a part outside its client area
    // (frame, caption, scroll bars on any side) needs its frame drawn again
    OffsetRect(&x, -cw->rc.left - cw->client.left, -cw->rc.top - cw->client.top);
    // With a child at {10, 10, 110, 110} whose client area starts 19 down, a parent update of {0,
    // 0, 50, 50} becomes {0, -19, 40, 21} in the child. The part inside is {0, 0, 40, 21}, which
    // differs, so the frame is drawn again as well.
    RECT cc = ClientRectOf(*cw), inside;
    if (!IntersectRect(&inside, &x, &cc) || !EqualRect(&inside, &x)) cw->ncPending = true;
    InvalidateClient(c, &x, erase, !(cw->style & WS_CLIPCHILDREN) || true);
  }
}
}  // namespace

void InvalidateClient(HWND h, const RECT* rc, bool erase, bool children) {
  auto w = W(h);
  // Returning here also keeps the area from the children of a window whose redraw is off.
  if (!w || w->redrawOff) return;
  RECT r = rc ? *rc : ClientRectOf(*w);
  if (Empty(r)) return;
  AddUpdate(*w, r, erase);
  if (children) InvalidateChildrenUnder(*w, r, erase);
}

void InvalidateFrame(HWND h) {
  auto w = W(h);
  if (!w || w->redrawOff) return;
  RECT c = ClientRectOf(*w);
  bool hasFrame = w->client.left > 0 || w->client.top > 0 || w->client.right < w->rc.right - w->rc.left ||
                  w->client.bottom < w->rc.bottom - w->rc.top;
  if (hasFrame) {
    w->ncPending = true;
  } else if (Empty(c)) {
    return;
  }
  if (!w->updatePending && !hasFrame) return;
  // With no update area, this makes a paint come anyway, since WM_NCPAINT is sent from BeginPaint.
  if (!w->updatePending) w->internalPaint = true;
}

HWND FindPaintWindow(HWND filter) {
  // Parents before their children, so children paint over them.
  std::vector<HWND> stack;
  auto d = W(S().desktop);
  // Pushed in reverse, so the topmost window is popped and looked at first.
  for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    HWND h = stack.back();
    stack.pop_back();
    auto w = W(h);
    // Skipping here leaves out the whole subtree, as the children are not pushed: nothing inside a
    // hidden or dying window is picked.
    if (!w || !(w->style & WS_VISIBLE) || w->destroying) continue;
    if ((!filter || filter == h) && ((w->updatePending && !Empty(w->update)) || w->ncPending || w->internalPaint))
      return h;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

void PresentWindow(HWND top, const RECT& dirty) {
  auto t = W(top);
  if (!t || !t->surface) return;
  // Cairo may hold drawing back, and the pixels must be complete before the backend is told of
  // them.
  cairo_surface_flush(t->surface);
  Backend().SurfaceChanged(top, t->surface, dirty);
}

// ---- test access ------------------------------------------------------------------------
cairo_surface_t* WindowSurface(HWND h, RECT* where) {
  auto w = W(h);
  if (!w) return nullptr;
  POINT o;
  cairo_surface_t* s = SurfaceOf(h, &o);
  if (where) *where = {o.x, o.y, o.x + (w->rc.right - w->rc.left), o.y + (w->rc.bottom - w->rc.top)};
  if (s) cairo_surface_flush(s);
  return s;
}

COLORREF ClientPixel(HWND h, POINT pt) {
  auto w = W(h);
  if (!w) return CLR_INVALID;
  POINT o;
  cairo_surface_t* s = SurfaceOf(h, &o);
  if (!s) return CLR_INVALID;
  cairo_surface_flush(s);
  int x = o.x + w->client.left + pt.x, y = o.y + w->client.top + pt.y;
  int cx = cairo_image_surface_get_width(s), cy = cairo_image_surface_get_height(s);
  // The point is not limited to the client area: a negative y can read the caption, and only a
  // point off the surface fails.
  if (x < 0 || y < 0 || x >= cx || y >= cy) return CLR_INVALID;
  const unsigned char* data = cairo_image_surface_get_data(s);
  uint32_t px;
  // A pixel is a 32-bit word with blue in the low byte, while a COLORREF has red there: 0x00FF8000
  // is returned as RGB(255, 128, 0).
  memcpy(&px, data + y * cairo_image_surface_get_stride(s) + x * 4, 4);
  return RGB((px >> 16) & 0xff, (px >> 8) & 0xff, px & 0xff);
}

bool WriteWindowPng(HWND h, const std::string& path) {
  RECT r;
  cairo_surface_t* s = WindowSurface(h, &r);
  if (!s) return false;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max<LONG>(1, r.right - r.left),
                                                    std::max<LONG>(1, r.bottom - r.top));
  cairo_t* cr = cairo_create(out);
  cairo_set_source_surface(cr, s, -r.left, -r.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  return ok;
}

RECT UpdateRect(HWND h) {
  auto w = W(h);
  if (!w || !w->updatePending) return {0, 0, 0, 0};
  return w->update;
}

}  // namespace kest::wm

using namespace kest::wm;

BOOL WINAPI InvalidateRect(HWND h, const RECT* rc, BOOL erase) {
  if (!h) {
    // The whole screen: every top-level window.
    for (HWND t : W(S().desktop)->children) InvalidateRect(t, nullptr, erase);
    return TRUE;
  }
  auto w = WErr(h);
  if (!w) return FALSE;
  // Children of a window that clips them keep what they have, since its client painting is cut out
  // around them.
  InvalidateClient(h, rc, erase != 0, !(w->style & WS_CLIPCHILDREN));
  return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND h, HRGN rgn, BOOL erase) {
  if (!rgn) return InvalidateRect(h, nullptr, erase);
  RECT r;
  // An empty region changes nothing and still succeeds; any other counts as its bounding box.
  if (GetRgnBox(rgn, &r) == NULLREGION) return TRUE;
  return InvalidateRect(h, &r, erase);
}

BOOL WINAPI ValidateRect(HWND h, const RECT* rc) {
  auto w = WErr(h);
  if (!w) return FALSE;
  if (!rc) {
    // This also calls off an internal paint but leaves a pending frame, so the window can still
    // get WM_PAINT.
    w->updatePending = false, w->erasePending = false, w->internalPaint = false;
    return TRUE;
  }
  if (!w->updatePending) return TRUE;
  RECT x;
  if (!IntersectRect(&x, &w->update, rc)) return TRUE;
  if (EqualRect(&x, &w->update)) {
    w->updatePending = false, w->erasePending = false;
    return TRUE;
  }
  RECT rest;
  // A rectangle can only shrink by a full strip: from {0, 0, 100, 100}, validating {0, 0, 100, 40}
  // leaves {0, 40, 100, 100}, but validating {0, 0, 50, 50} leaves the whole update pending.
  if (SubtractRect(&rest, &w->update, rc)) w->update = rest;
  return TRUE;
}

BOOL WINAPI ValidateRgn(HWND h, HRGN rgn) {
  if (!rgn) return ValidateRect(h, nullptr);
  RECT r;
  GetRgnBox(rgn, &r);
  return ValidateRect(h, &r);
}

BOOL WINAPI UpdateWindow(HWND h) {
  auto w = WErr(h);
  if (!w) return FALSE;
  // One WM_PAINT a round, this window before its descendants. The limit ends the loop when a
  // handler leaves its area invalid and would be picked again for ever.
  for (int guard = 0; guard < 1000; ++guard) {
    HWND p = nullptr;
    // this window, then its children
    if ((w->updatePending && !IsRectEmpty(&w->update)) || w->ncPending || w->internalPaint) {
      if (VisibleChain(h)) p = h;
    }
    if (!p) {
      std::vector<HWND> stack(w->children.rbegin(), w->children.rend());
      while (!stack.empty() && !p) {
        HWND c = stack.back();
        stack.pop_back();
        auto cw = W(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        if ((cw->updatePending && !IsRectEmpty(&cw->update)) || cw->ncPending || cw->internalPaint) p = c;
        for (auto it = cw->children.rbegin(); it != cw->children.rend(); ++it) stack.push_back(*it);
      }
      if (p && !VisibleChain(p)) p = nullptr;
    }
    if (!p) break;
    Send(p, WM_PAINT, 0, 0);
    // Cleared on behalf of a handler that did not call BeginPaint; otherwise the same window would
    // be found again.
    if (auto pw = W(p)) pw->internalPaint = false;
    if (!W(h)) break;
  }
  return TRUE;
}

BOOL WINAPI RedrawWindow(HWND h, const RECT* rc, HRGN rgn, UINT flags) {
  if (!h) h = S().desktop;
  auto w = WErr(h);
  if (!w) return FALSE;
  RECT r;
  const RECT* pr = rc;
  // The rectangle wins over the region when both are given; with neither, pr stays null and means
  // the whole client area.
  if (!rc && rgn && GetRgnBox(rgn, &r) != ERROR) pr = &r;
  // RDW_ALLCHILDREN wins over RDW_NOCHILDREN; with neither, the window's clipping style decides.
  bool kids = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (flags & RDW_INVALIDATE) {
    InvalidateClient(h, pr, (flags & RDW_ERASE) != 0, kids);
    if (flags & RDW_FRAME) InvalidateFrame(h);
    if (flags & RDW_NOERASE) w->erasePending = false;
  }
  if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  if (flags & RDW_VALIDATE) {
    ValidateRect(h, pr);
    if (flags & RDW_NOFRAME) w->ncPending = false;
    if (kids) {
      for (HWND c : w->children) RedrawWindow(c, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
    }
  }
  if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(h);
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND h, LPRECT rc, BOOL) {
  auto w = WErr(h);
  if (!w) return FALSE;
  bool any = w->updatePending && !IsRectEmpty(&w->update);
  if (rc) *rc = any ? w->update : RECT{0, 0, 0, 0};
  return any;
}

int WINAPI GetUpdateRgn(HWND h, HRGN rgn, BOOL) {
  RECT r;
  if (!rgn || !WErr(h)) return ERROR;
  if (!GetUpdateRect(h, &r, FALSE)) {
    SetRectRgn(rgn, 0, 0, 0, 0);
    return NULLREGION;
  }
  SetRectRgn(rgn, r.left, r.top, r.right, r.bottom);
  return SIMPLEREGION;
}

HDC WINAPI BeginPaint(HWND h, LPPAINTSTRUCT ps) {
  auto w = WErr(h);
  if (!w || !ps) return nullptr;
  // Paired with ShowCaret in EndPaint, so the two calls must balance.
  HideCaret(h);
  if (w->ncPending) {
    // Cleared before the message, so that a frame change made while handling it stays pending. The
    // handler may also destroy the window, hence the check after it.
    w->ncPending = false;
    Send(h, WM_NCPAINT, 1, 0);
    if (!W(h)) return nullptr;
  }
  RECT upd = w->updatePending ? w->update : RECT{0, 0, 0, 0};
  bool erase = w->erasePending;
  // The update is copied first because the flags are cleared before WM_ERASEBKGND and the drawing:
  // what gets invalidated from here on waits for another paint.
  w->updatePending = false, w->erasePending = false, w->internalPaint = false;
  // A window that does not clip its children paints over them: they paint
  // again after it, also those that were frozen when the area was invalidated.
  if (!(w->style & WS_CLIPCHILDREN) && !Empty(upd)) InvalidateChildrenUnder(*w, upd, true);
  HDC hdc = MakeDc(h, false, &upd);
  memset(ps, 0, sizeof *ps);
  ps->hdc = hdc;
  RECT vis = VisibleClient(h);
  IntersectRect(&ps->rcPaint, &upd, &vis);
  if (IsRectEmpty(&ps->rcPaint)) ps->rcPaint = {0, 0, 0, 0};
  ps->fErase = TRUE;
  // A nonzero answer means the background was erased, so fErase then tells the painter that
  // nothing is left to erase.
  if (erase && hdc) ps->fErase = Send(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  w->inPaint = true;
  return hdc;
}

BOOL WINAPI EndPaint(HWND h, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  // Freed even if the window is gone, since this DC is in no list that would drop it later.
  if (ps->hdc) DeleteDC(ps->hdc);
  auto w = W(h);
  if (!w) return TRUE;
  w->inPaint = false;
  ShowCaret(h);
  RECT r = ps->rcPaint;
  // The paint rectangle is in client coordinates, and Present wants window coordinates.
  OffsetRect(&r, w->client.left, w->client.top);
  Present(h, r);
  return TRUE;
}

HDC WINAPI GetDCEx(HWND h, HRGN clip, DWORD flags) {
  Backend();
  if (!h) h = S().desktop;
  if (!WErr(h)) return nullptr;
  // Tracking feedback (DCX_LOCKWINDOWUPDATE) draws across the window's children.
  HDC hdc = MakeDc(h, (flags & DCX_WINDOW) != 0, nullptr, !(flags & DCX_LOCKWINDOWUPDATE));
  if (!hdc) return nullptr;
  if (clip && (flags & DCX_INTERSECTRGN)) ExtSelectClipRgn(hdc, clip, RGN_AND);
  if (clip && (flags & DCX_EXCLUDERGN)) ExtSelectClipRgn(hdc, clip, RGN_DIFF);
  Remember(hdc, h);
  return hdc;
}
HDC WINAPI GetDC(HWND h) { return GetDCEx(h, nullptr, DCX_CACHE); }
HDC WINAPI GetWindowDC(HWND h) { return GetDCEx(h, nullptr, DCX_WINDOW | DCX_CACHE); }

int WINAPI ReleaseDC(HWND h, HDC hdc) {
  auto& v = OpenDcs();
  auto it = std::find_if(v.begin(), v.end(), [&](const OpenDc& d) { return d.hdc == hdc; });
  // The DC was released already, dropped with its surface or window, or came from BeginPaint,
  // which does not list its DCs.
  if (it == v.end()) return 0;
  HWND owner = it->hwnd;
  v.erase(it);
  DeleteDC(hdc);
  // What was drawn is not tracked, so the whole window is presented, and it is the recorded owner
  // that counts, not h.
  if (auto w = W(owner)) Present(owner, RECT{0, 0, w->rc.right - w->rc.left, w->rc.bottom - w->rc.top});
  (void)h;
  return 1;
}

HWND WINAPI WindowFromDC(HDC hdc) {
  for (auto& d : OpenDcs())
    if (d.hdc == hdc) return d.hwnd == S().desktop ? nullptr : d.hwnd;
  return nullptr;
}

BOOL WINAPI LockWindowUpdate(HWND) { return TRUE; }

int WINAPI ScrollWindowEx(HWND h, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN rgnUpdate,
                          LPRECT rcUpdate, UINT flags) {
  auto w = WErr(h);
  if (!w) return ERROR;
  RECT client = ClientRectOf(*w);
  RECT area = scroll ? *scroll : client;
  RECT cl = clip ? *clip : client;
  IntersectRect(&cl, &cl, &client);
  RECT src;
  // For a 100 x 100 client area and dy = -20, src is all of it, dst is {0, -20, 100, 80}, moved is
  // {0, 0, 100, 80}, and the strip {0, 80, 100, 100} is uncovered.
  IntersectRect(&src, &area, &cl);
  RECT dst = src;
  OffsetRect(&dst, dx, dy);
  RECT moved;
  IntersectRect(&moved, &dst, &cl);
  if (VisibleChain(h) && !IsRectEmpty(&moved)) {
    POINT wo;
    cairo_surface_t* s = SurfaceOf(h, &wo);
    if (s) {
      int ox = wo.x + w->client.left, oy = wo.y + w->client.top;
      cairo_surface_flush(s);
      // Source and target can overlap on the one surface, so the pixels go through a copy.
      cairo_surface_t* tmp = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max<LONG>(1, src.right - src.left),
                                                        std::max<LONG>(1, src.bottom - src.top));
      cairo_t* c1 = cairo_create(tmp);
      cairo_set_source_surface(c1, s, -(ox + src.left), -(oy + src.top));
      cairo_paint(c1);
      cairo_destroy(c1);
      cairo_t* c2 = cairo_create(s);
      cairo_rectangle(c2, ox + moved.left, oy + moved.top, moved.right - moved.left, moved.bottom - moved.top);
      cairo_clip(c2);
      cairo_set_source_surface(c2, tmp, ox + dst.left, oy + dst.top);
      cairo_paint(c2);
      cairo_destroy(c2);
      cairo_surface_destroy(tmp);
      cairo_surface_mark_dirty(s);
    }
  }
  // The uncovered part: the scrolled area less where its pixels went.
  RECT upd{0, 0, 0, 0};
  // Scrolled further than its own size: no pixels stay, and all of it needs painting.
  if (IsRectEmpty(&moved)) {
    upd = src;
  } else if (dx && dy) {
    // Scrolling both ways leaves an L shape: its bounding box.
    RECT a = src, b = src;
    // With dx = 10 and dy = 20 on a 100 x 100 area, a is the left strip {0, 0, 10, 100} and b the
    // top strip {0, 0, 100, 20}; their box is the whole area.
    if (dx > 0) a.right = std::min(src.right, src.left + dx);
    else a.left = std::max(src.left, src.right + dx);
    if (dy > 0) b.bottom = std::min(src.bottom, src.top + dy);
    else b.top = std::max(src.top, src.bottom + dy);
    UnionRect(&upd, &a, &b);
  } else {
    // One direction leaves one full strip, which SubtractRect gives exactly.
    SubtractRect(&upd, &src, &moved);
  }
  // A pending update moves with the contents.
  if (w->updatePending) {
    // The old place is kept as well: {0, 50, 100, 60} moved up by 20 gives {0, 30, 100, 60}.
    RECT u = w->update;
    OffsetRect(&u, dx, dy);
    RECT both;
    UnionRect(&both, &u, &w->update);
    w->update = both;
  }
  if (flags & SW_SCROLLCHILDREN) {
    // A copy, so that the loop does not depend on the list staying unchanged while children are
    // moved.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
      auto cw = W(c);
      if (!cw) continue;
      RECT cr = cw->rc;
      if (scroll && !IntersectRect(&cr, &cr, scroll)) continue;
      // No redraw is asked for, because the children's pixels were moved with the surface above.
      SetWindowPos(c, nullptr, cw->rc.left + dx, cw->rc.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  if (rcUpdate) *rcUpdate = upd;
  if (rgnUpdate) SetRectRgn(rgnUpdate, upd.left, upd.top, upd.right, upd.bottom);
  if ((flags & SW_INVALIDATE) && !IsRectEmpty(&upd)) InvalidateClient(h, &upd, (flags & SW_ERASE) != 0, true);
  Present(h, RECT{0, 0, w->rc.right - w->rc.left, w->rc.bottom - w->rc.top});
  return IsRectEmpty(&upd) ? NULLREGION : SIMPLEREGION;
}

BOOL WINAPI ScrollWindow(HWND h, int dx, int dy, const RECT* rc, const RECT* clip) {
  // Children move along only when no rectangle is given and the whole client area scrolls.
  return ScrollWindowEx(h, dx, dy, rc, clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (rc ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

BOOL WINAPI ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN rgnUpdate, LPRECT rcUpdate) {
  if (!hdc) return FALSE;
  RECT area;
  if (scroll) area = *scroll;
  else if (GetClipBox(hdc, &area) == ERROR) return FALSE;
  RECT cl = clip ? *clip : area;
  RECT src;
  IntersectRect(&src, &area, &cl);
  int cx = src.right - src.left, cy = src.bottom - src.top;
  if (cx > 0 && cy > 0) {
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP bm = CreateCompatibleBitmap(hdc, cx, cy);
    HGDIOBJ old = SelectObject(mem, bm);
    BitBlt(mem, 0, 0, cx, cy, hdc, src.left, src.top, SRCCOPY);
    // The extra clip holds for this one copy: RestoreDC gives the caller back the clip it had.
    int saved = SaveDC(hdc);
    IntersectClipRect(hdc, cl.left, cl.top, cl.right, cl.bottom);
    BitBlt(hdc, src.left + dx, src.top + dy, cx, cy, mem, 0, 0, SRCCOPY);
    RestoreDC(hdc, saved);
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
  }
  RECT dst = src, moved, upd{0, 0, 0, 0};
  OffsetRect(&dst, dx, dy);
  IntersectRect(&moved, &dst, &cl);
  if (!SubtractRect(&upd, &src, &moved)) upd = src;
  // Nothing is invalidated here: the caller gets the area back and has to paint it.
  if (rcUpdate) *rcUpdate = upd;
  if (rgnUpdate) SetRectRgn(rgnUpdate, upd.left, upd.top, upd.right, upd.bottom);
  return TRUE;
}
