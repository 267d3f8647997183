// Scroll bars of windows (WS_HSCROLL/WS_VSCROLL): state, drawing, and the mouse
// (arrows, page areas, thumb tracking). SB_CTL calls go to the control.
#include "wm.h"

#include <kest/wmhooks.h>

#include <algorithm>

namespace kest::wm {
namespace {
// At most one press or drag is recorded for all windows, and a null hwnd means none.
// ScrollBarNcDown fills it, and ScrollTrackMouse clears it on release. thumb and code exclude each
// other: a thumb drag leaves code at -1, so no repeat timer runs for it.
struct Track {
  HWND hwnd = nullptr;
  int bar = 0;
  bool thumb = false;
  int grab = 0;  // offset of the mouse within the thumb
  int code = -1;  // the SB_* code an arrow or page area held down repeats
} g_track;

constexpr UINT_PTR kRepeatTimer = 0x7FFE0001;  // the window's own timers keep their ids

// An arrow button is square, so its length along the bar equals the bar's thickness: a vertical
// bar 17 wide has arrows 17 high.
int Arrow(const RECT& r, int bar) { return bar == SB_VERT ? r.right - r.left : r.bottom - r.top; }
int Length(const RECT& r, int bar) { return bar == SB_VERT ? r.bottom - r.top : r.right - r.left; }

// Thumb start and size along the bar, from the bar's start.
void ThumbGeometry(const ScrollBar& sb, const RECT& r, int bar, int pos, int* start, int* size) {
  int a = Arrow(r, bar), len = Length(r, bar);
  int track = std::max(0, len - 2 * a);
  int range = sb.max - sb.min + 1;
  // The thumb takes the page's share of the track. A vertical bar 17 by 234 has a track of 200;
  // with range 0..99 and page 25 the thumb is 200 * 25 / 100 = 50. A page of 0 gives a thumb as
  // long as an arrow. The 64-bit product keeps large ranges from overflowing.
  int sz = sb.page ? static_cast<int>(static_cast<int64_t>(track) * static_cast<int64_t>(sb.page) / std::max(range, 1)) : a;
  // A thumb is at least 8 pixels so it can be grabbed, but no longer than the track. The inner min
  // keeps the lower clamp bound from passing the upper one on a tiny bar.
  sz = std::clamp(sz, std::min(8, track), track);
  int span = range - static_cast<int>(std::max<UINT>(sb.page, 1));
  // The free track is spread over the reachable positions. In the same bar, position 30 gives (200
  // - 50) * 30 / 75 = 60, so the thumb starts at 77, after the arrow.
  int off = span > 0 ? static_cast<int>(static_cast<int64_t>(track - sz) * (pos - sb.min) / span) : 0;
  *start = a + std::clamp(off, 0, std::max(0, track - sz));
  *size = sz;
}

// The last position that still shows a full page: range 0..99 with page 25 ends at 75. Pages 0 and
// 1 both end at max.
int MaxPos(const ScrollBar& sb) { return sb.max - std::max<int>(static_cast<int>(sb.page) - 1, 0); }

// The order matters: the page is limited by the corrected range, and the position by both. Range
// 0..99 with page 200 becomes page 100, which leaves 0 as the only position.
void Normalize(ScrollBar& sb) {
  if (sb.max < sb.min) sb.max = sb.min;
  UINT full = static_cast<UINT>(sb.max - sb.min + 1);
  if (sb.page > full) sb.page = full;
  sb.pos = std::clamp(sb.pos, sb.min, std::max(sb.min, MaxPos(sb)));
}

void Redraw(HWND h) {
  if (W(h)) DrawNonClient(h);
}

void SetVisible(HWND h, int bar, bool show) {
  auto w = W(h);
  if (!w) return;
  DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  // An unchanged bar returns here, which avoids a needless frame change and the messages that come
  // with it.
  if (((w->style & bit) != 0) == show) return;
  if (show) w->style |= bit;
  else w->style &= ~bit;
  // The bar takes its space from the client area, so the frame has to be calculated again when the
  // style bit changes.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The position travels in a 16-bit half of wParam, so 70000 arrives as 4464. A handler of
// SB_THUMBTRACK gets the full value from GetScrollInfo with SIF_TRACKPOS. The zero lParam marks a
// window's own bar rather than a control.
void Notify(HWND h, int bar, int code, int pos) {
  SendMessageA(h, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
}

}  // namespace

void DrawScrollBar(HWND h, HDC hdc, int bar, const RECT& r) {
  auto w = W(h);
  if (!w) return;
  ScrollBar& sb = w->sb[bar];
  int a = Arrow(r, bar);
  bool vert = bar == SB_VERT;
  RECT first = vert ? RECT{r.left, r.top, r.right, r.top + a} : RECT{r.left, r.top, r.left + a, r.bottom};
  RECT last = vert ? RECT{r.left, r.bottom - a, r.right, r.bottom} : RECT{r.right - a, r.top, r.right, r.bottom};
  // With nothing to scroll, or with both arrows disabled, both arrows are drawn inactive and no
  // thumb is drawn.
  bool off = sb.max - sb.min + 1 <= static_cast<int>(sb.page) || sb.max <= sb.min || sb.disabled == ESB_DISABLE_BOTH;
  DrawFrameControl(hdc, &first, DFC_SCROLL,
                   (vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | ((off || (sb.disabled & 1)) ? DFCS_INACTIVE : 0));
  DrawFrameControl(hdc, &last, DFC_SCROLL,
                   (vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | ((off || (sb.disabled & 2)) ? DFCS_INACTIVE : 0));
  RECT track = vert ? RECT{r.left, first.bottom, r.right, last.top} : RECT{first.right, r.top, last.left, r.bottom};
  FillRect(hdc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  if (off) return;
  int start, size;
  // During a drag the thumb is drawn at trackPos, so it follows the mouse even if the window does
  // not update its position.
  ThumbGeometry(sb, r, bar, sb.tracking ? sb.trackPos : sb.pos, &start, &size);
  RECT thumb = vert ? RECT{r.left, r.top + start, r.right, r.top + start + size}
                    : RECT{r.left + start, r.top, r.left + start + size, r.bottom};
  FillRect(hdc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT);
}

namespace {
// The SB_* code of the arrow or page area under a screen point, -1 for the thumb or outside.
int PartCode(HWND h, int bar, POINT sp) {
  auto w = W(h);
  if (!w) return -1;
  ScrollBar& sb = w->sb[bar];
  RECT r = ScrollBarRect(*w, bar);
  // The bar's rectangle is relative to the window's corner, so the screen point is converted
  // before the hit test.
  POINT o = WindowOrigin(h);
  POINT p{sp.x - o.x, sp.y - o.y};
  if (!PtInRect(&r, p)) return -1;
  int along = bar == SB_VERT ? p.y - r.top : p.x - r.left;
  int a = Arrow(r, bar), len = Length(r, bar);
  if (along < a) return (sb.disabled & 1) ? -1 : SB_LINEUP;
  if (along >= len - a) return (sb.disabled & 2) ? -1 : SB_LINEDOWN;
  int start, size;
  ThumbGeometry(sb, r, bar, sb.pos, &start, &size);
  if (along < start) return SB_PAGEUP;
  if (along >= start + size) return SB_PAGEDOWN;
  return -1;
}

void CALLBACK Repeat(HWND h, UINT, UINT_PTR id, DWORD) {
  // The press has ended or belongs to another window, so this timer stops itself.
  if (g_track.hwnd != h || g_track.code < 0) {
    KillTimer(h, id);
    return;
  }
  UINT first, every;
  ScrollRepeatTimes(&first, &every);
  // Setting the same timer id again replaces the longer first delay with the repeat interval.
  SetTimer(h, kRepeatTimer, every, Repeat);
  // Only while the pointer is still over the part pressed (a page area shrinks as the thumb comes).
  if (PartCode(h, g_track.bar, S().cursorPos) == g_track.code) Notify(h, g_track.bar, g_track.code, 0);
}

void StartRepeat(HWND h, int code) {
  // The caller has just sent a notification, whose handler may have destroyed the window or ended
  // the press. Starting a timer then would repeat a press that is over.
  if (!W(h) || g_track.hwnd != h) return;
  g_track.code = code;
  UINT first, every;
  ScrollRepeatTimes(&first, &every);
  SetTimer(h, kRepeatTimer, first, Repeat);
}
}  // namespace

void ScrollBarNcDown(HWND h, int ht, POINT sp) {
  auto w = W(h);
  if (!w) return;
  int bar = ht == HTVSCROLL ? SB_VERT : SB_HORZ;
  ScrollBar& sb = w->sb[bar];
  RECT r = ScrollBarRect(*w, bar);
  POINT o = WindowOrigin(h);
  int along = bar == SB_VERT ? sp.y - o.y - r.top : sp.x - o.x - r.left;
  int a = Arrow(r, bar), len = Length(r, bar);
  // Recorded before any notification, because StartRepeat only works for the window stored here.
  g_track = Track{h, bar, false, 0};
  if (sb.max - sb.min + 1 <= static_cast<int>(sb.page) || sb.max <= sb.min) {
    g_track.hwnd = nullptr;
    return;
  }
  if (along < a) {
    // A disabled arrow sends no line message, but the press stays recorded, so the release still
    // ends with SB_ENDSCROLL.
    if (!(sb.disabled & 1)) Notify(h, bar, SB_LINEUP, 0), StartRepeat(h, SB_LINEUP);
    return;
  }
  if (along >= len - a) {
    if (!(sb.disabled & 2)) Notify(h, bar, SB_LINEDOWN, 0), StartRepeat(h, SB_LINEDOWN);
    return;
  }
  int start, size;
  ThumbGeometry(sb, r, bar, sb.pos, &start, &size);
  if (along < start) {
    Notify(h, bar, SB_PAGEUP, 0);
    StartRepeat(h, SB_PAGEUP);
  } else if (along >= start + size) {
    Notify(h, bar, SB_PAGEDOWN, 0);
    StartRepeat(h, SB_PAGEDOWN);
  } else if (auto w2 = W(h)) {
    g_track.thumb = true;
    // Remembering where the thumb was gripped keeps it from jumping so that its start sits under
    // the pointer on the first move.
    g_track.grab = along - start;
    w2->sb[bar].tracking = true;
    w2->sb[bar].trackPos = w2->sb[bar].pos;
  }
}

bool ScrollTrackMouse(POINT sp, UINT msg) {
  if (!g_track.hwnd) return false;
  HWND h = g_track.hwnd;
  // Holding this pointer keeps sb valid even if a notified handler destroys the window. W(h) must
  // still be asked again to learn whether the handle is alive.
  auto w = W(h);
  if (!w) {
    g_track = Track{};
    return false;
  }
  int bar = g_track.bar;
  ScrollBar& sb = w->sb[bar];
  if (msg == WM_MOUSEMOVE && g_track.thumb) {
    RECT r = ScrollBarRect(*w, bar);
    POINT o = WindowOrigin(h);
    int along = bar == SB_VERT ? sp.y - o.y - r.top : sp.x - o.x - r.left;
    int a = Arrow(r, bar), start, size;
    ThumbGeometry(sb, r, bar, sb.pos, &start, &size);
    int track = Length(r, bar) - 2 * a - size;
    int span = MaxPos(sb) - sb.min;
    // The reverse of ThumbGeometry. With a free track of 150, 75 steps, arrows of 17 and a grip of
    // 10, a pointer at 107 gives (107 - 10 - 17) * 75 / 150 = 40. If the thumb fills the track,
    // the minimum is used.
    int pos = track > 0 ? sb.min + static_cast<int>(static_cast<int64_t>(along - g_track.grab - a) * span / track) : sb.min;
    pos = std::clamp(pos, sb.min, std::max(sb.min, MaxPos(sb)));
    // Moves that stay on the same position send nothing. The new value is stored before the
    // message, so the handler can query it.
    if (pos != sb.trackPos) {
      sb.trackPos = pos;
      Notify(h, bar, SB_THUMBTRACK, pos);
      Redraw(h);
    }
    return true;
  }
  if (msg == WM_LBUTTONUP) {
    bool thumb = g_track.thumb;
    if (g_track.code >= 0) KillTimer(h, kRepeatTimer);
    // Cleared before the final messages, so their handlers find no press in progress. The thumb
    // flag was copied first because this wipes it.
    g_track = Track{};
    if (thumb) {
      // From here the bar is drawn at sb.pos again. The drag never writes sb.pos: the window must
      // set it in response, or the thumb goes back to where it was.
      sb.tracking = false;
      Notify(h, bar, SB_THUMBPOSITION, sb.trackPos);
    }
    if (W(h)) Notify(h, bar, SB_ENDSCROLL, 0);
    Redraw(h);
    return true;
  }
  // Moves are swallowed while a part is held down; other messages go on to the caller.
  return msg == WM_MOUSEMOVE;
}

}  // namespace kest::wm

using namespace kest::wm;

int WINAPI SetScrollInfo(HWND h, int bar, LPCSCROLLINFO si, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(h, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si)));
  auto w = WErr(h);
  if (!w || !si || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  ScrollBar& sb = w->sb[bar];
  const ScrollBar was = sb;
  const DWORD shownWas = w->style & (WS_HSCROLL | WS_VSCROLL);
  if (si->fMask & SIF_RANGE) sb.min = si->nMin, sb.max = si->nMax;
  if (si->fMask & SIF_PAGE) sb.page = si->nPage;
  if (si->fMask & SIF_POS) sb.pos = si->nPos;
  // Runs after all requested fields are stored, so they are judged together: range 0..9 with
  // position 50 and no page ends at 9.
  Normalize(sb);
  if (si->fMask & (SIF_RANGE | SIF_PAGE)) {
    // Only range or page changes decide visibility; setting a position alone leaves a hidden bar
    // hidden. Range 0..99 needs a bar with page 99, but not with page 100.
    bool needed = sb.max > sb.min && static_cast<int>(sb.page) < sb.max - sb.min + 1;
    if (needed) {
      SetVisible(h, bar, true);
    } else if (si->fMask & SIF_DISABLENOSCROLL) {
      // kept but disabled
      SetVisible(h, bar, true);
    } else {
      SetVisible(h, bar, false);
    }
  }
  // A bar set to what it showed already is not drawn again.
  const bool changed = sb.min != was.min || sb.max != was.max || sb.page != was.page || sb.pos != was.pos ||
                       (w->style & (WS_HSCROLL | WS_VSCROLL)) != shownWas;
  if (redraw && changed) Redraw(h);
  return sb.pos;
}

BOOL WINAPI GetScrollInfo(HWND h, int bar, LPSCROLLINFO si) {
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessageA(h, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)));
  auto w = WErr(h);
  if (!w || !si || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  ScrollBar& sb = w->sb[bar];
  if (si->fMask & SIF_RANGE) si->nMin = sb.min, si->nMax = sb.max;
  if (si->fMask & SIF_PAGE) si->nPage = sb.page;
  if (si->fMask & SIF_POS) si->nPos = sb.pos;
  // Outside a drag the track position is simply the current one.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = sb.tracking ? sb.trackPos : sb.pos;
  return TRUE;
}

int WINAPI SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(h, SBM_SETPOS, pos, redraw));
  auto w = WErr(h);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  int old = w->sb[bar].pos;
  // With SIF_POS alone the range, page and visibility stay as they are, and the position is
  // clamped to the existing range.
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(h, bar, &si, redraw);
  return old;
}

int WINAPI GetScrollPos(HWND h, int bar) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(h, SBM_GETPOS, 0, 0));
  auto w = WErr(h);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  return w->sb[bar].pos;
}

BOOL WINAPI SetScrollRange(HWND h, int bar, int mn, int mx, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessageA(h, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, mn, mx));
  if (!WErr(h)) return FALSE;
  // The page is kept unless it exceeds the new range, and the current position is clamped into
  // that range.
  SCROLLINFO si{sizeof si, SIF_RANGE, mn, mx, 0, 0, 0};
  SetScrollInfo(h, bar, &si, redraw);
  return TRUE;
}

BOOL WINAPI GetScrollRange(HWND h, int bar, LPINT mn, LPINT mx) {
  if (bar == SB_CTL) {
    SendMessageA(h, SBM_GETRANGE, reinterpret_cast<WPARAM>(mn), reinterpret_cast<LPARAM>(mx));
    return TRUE;
  }
  auto w = WErr(h);
  if (!w || !mn || !mx || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  *mn = w->sb[bar].min, *mx = w->sb[bar].max;
  return TRUE;
}

BOOL WINAPI ShowScrollBar(HWND h, int bar, BOOL show) {
  if (bar == SB_CTL) return ShowWindow(h, show ? SW_SHOW : SW_HIDE), TRUE;
  if (!WErr(h)) return FALSE;
  // This changes the style bit only. A later SetScrollInfo that sets range or page decides
  // visibility anew.
  if (bar == SB_HORZ || bar == SB_BOTH) SetVisible(h, SB_HORZ, show != 0);
  if (bar == SB_VERT || bar == SB_BOTH) SetVisible(h, SB_VERT, show != 0);
  return TRUE;
}

BOOL WINAPI EnableScrollBar(HWND h, UINT bar, UINT arrows) {
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessageA(h, SBM_ENABLE_ARROWS, arrows, 0));
  auto w = WErr(h);
  if (!w) return FALSE;
  // Bit 1 disables the up or left arrow and bit 2 the down or right one. Both together make
  // DrawScrollBar leave out the thumb.
  if (bar == SB_HORZ || bar == SB_BOTH) w->sb[SB_HORZ].disabled = arrows & 3;
  if (bar == SB_VERT || bar == SB_BOTH) w->sb[SB_VERT].disabled = arrows & 3;
  Redraw(h);
  return TRUE;
}
