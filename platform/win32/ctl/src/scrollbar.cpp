// The SCROLLBAR class: a scroll bar as a control. It reports to its parent with
// WM_HSCROLL/WM_VSCROLL (lParam the control) and moves only when told to, except
// for the thumb while it is dragged.
#include "ctl.h"

#include <kest/wmhooks.h>

#include <algorithm>

namespace kest::ctl {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;

// The parts are in order along the bar; in a horizontal bar "up" stands for left and "down" for
// right.
enum Part { kNone, kArrowUp, kPageUp, kThumb, kPageDown, kArrowDown };

struct ScrollBar {
  // A new bar has the range 0 to 100, no page and position 0.
  SCROLLINFO si{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
  UINT disabled = 0;  // ESB_* arrows
  // Set from the press until the release or the loss of the capture. While it is kThumb,
  // si.nTrackPos and not si.nPos decides where the thumb is drawn.
  Part pressed = kNone;
  bool focus = false;
  int dragOffset = 0;  // pointer offset inside the thumb
  // Last pointer position of a press outside the thumb; the repeat timer has no coordinates of its
  // own and tests this point.
  POINT last{};
};
StateMap<ScrollBar> g_bars;

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }
bool Vert(HWND h) { return (StyleOf(h) & SBS_VERT) != 0; }

struct Geometry {
  int length, thickness, arrow, thumbStart, thumbLen;
};

Geometry Measure(HWND h, const ScrollBar& s) {
  RECT rc;
  GetClientRect(h, &rc);
  Geometry g{};
  bool v = Vert(h);
  g.length = v ? rc.bottom - rc.top : rc.right - rc.left;
  g.thickness = v ? rc.right - rc.left : rc.bottom - rc.top;
  // In a bar too short for two square arrows they share the length: 16 thick and 20 long gives
  // arrows of 10 and no track.
  g.arrow = std::min(g.thickness, g.length / 2);
  int track = g.length - 2 * g.arrow;
  int range = s.si.nMax - s.si.nMin + 1;
  if (track <= 0 || range <= 0) {
    g.thumbStart = g.arrow, g.thumbLen = 0;
    return g;
  }
  int page = static_cast<int>(s.si.nPage);
  // The thumb's share of the track is the page's share of the range, but at least 8 pixels where
  // the track has them. A bar 200 long and 16 thick has a track of 168; range 0 to 100 with page
  // 10 gives 168 * 10 / 101 = 16. The 64-bit product keeps large ranges from overflowing.
  g.thumbLen = page ? std::max(std::min(8, track), static_cast<int>(static_cast<int64_t>(track) * page / range))
                    : std::min(g.arrow, track);
  g.thumbLen = std::min(g.thumbLen, track);
  // span is the distance between the lowest and highest position, in step with MaxPos(): 101 - 10
  // = 91. In the same bar position 20 lies 20 * (168 - 16) / 91 = 33 pixels into the track.
  int span = range - std::max(page, 1);
  int pos = s.pressed == kThumb ? s.si.nTrackPos : s.si.nPos;
  int off = span > 0 ? static_cast<int>(static_cast<int64_t>(pos - s.si.nMin) * (track - g.thumbLen) / span) : 0;
  g.thumbStart = g.arrow + std::clamp(off, 0, track - g.thumbLen);
  return g;
}

// The last page has to end at nMax, so range 0 to 100 with page 10 stops at 91. The lower bound
// covers a page larger than the range, which can remain after the range alone is reduced.
int MaxPos(const ScrollBar& s) {
  return s.si.nPage ? std::max(s.si.nMin, s.si.nMax - static_cast<int>(s.si.nPage) + 1) : s.si.nMax;
}

Part HitTest(HWND h, const ScrollBar& s, POINT p) {
  Geometry g = Measure(h, s);
  int at = Vert(h) ? p.y : p.x;
  if (at < 0 || at >= g.length) return kNone;
  if (at < g.arrow) return kArrowUp;
  if (at >= g.length - g.arrow) return kArrowDown;
  // With no thumb to divide the track, its two halves act as the page areas.
  if (g.thumbLen == 0) return at < g.length / 2 ? kPageUp : kPageDown;
  if (at < g.thumbStart) return kPageUp;
  if (at >= g.thumbStart + g.thumbLen) return kPageDown;
  return kThumb;
}

// The message is sent, not posted, so the parent may destroy the bar before this returns; callers
// test IsWindow() before they go on. Just 16 bits of pos fit: 70000 arrives as 4464, but during a
// drag SIF_TRACKPOS gives the full value.
void Report(HWND h, WORD code, int pos = 0) {
  HWND parent = GetParent(h);
  if (!parent) parent = GetWindow(h, GW_OWNER);
  if (!parent) return;
  SendMessageA(parent, Vert(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
               reinterpret_cast<LPARAM>(h));
}

// The line and page codes have the same values for both directions, so one table serves vertical
// and horizontal bars.
WORD CodeOf(Part p) {
  switch (p) {
    case kArrowUp: return SB_LINEUP;
    case kArrowDown: return SB_LINEDOWN;
    case kPageUp: return SB_PAGEUP;
    case kPageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

// A page area follows the arrow on its side, while the thumb stays usable until both arrows are
// disabled.
bool ArrowEnabled(const ScrollBar& s, Part p) {
  if (p == kArrowUp || p == kPageUp) return !(s.disabled & ESB_DISABLE_LTUP);
  if (p == kArrowDown || p == kPageDown) return !(s.disabled & ESB_DISABLE_RTDN);
  return s.disabled != ESB_DISABLE_BOTH;
}

// Range, page and position are applied in this order because each is limited by the one before.
// The position is clamped even when it was not passed in: cutting 0 to 100 down to 0 to 50 without
// a page moves position 80 to 50.
int SetInfo(HWND h, ScrollBar& s, const SCROLLINFO* in, bool redraw) {
  if (!in) return s.si.nPos;
  if (in->fMask & SIF_RANGE) {
    s.si.nMin = in->nMin;
    s.si.nMax = std::max(in->nMin, in->nMax);
  }
  if (in->fMask & SIF_PAGE) {
    int range = s.si.nMax - s.si.nMin + 1;
    s.si.nPage = std::min(in->nPage, static_cast<UINT>(std::max(range, 0)));
  }
  if (in->fMask & SIF_POS) s.si.nPos = in->nPos;
  s.si.nPos = std::clamp(s.si.nPos, s.si.nMin, MaxPos(s));
  if (redraw) InvalidateRect(h, nullptr, FALSE);
  return s.si.nPos;
}

void Paint(HWND h, ScrollBar& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(h, &rc);
  DWORD style = StyleOf(h);
  if (style & (SBS_SIZEBOX | SBS_SIZEGRIP)) {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    DrawFrameControl(dc, &rc, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    EndPaint(h, &ps);
    return;
  }
  HBRUSH track = CtlColor(h, dc, WM_CTLCOLORSCROLLBAR);
  FillRect(dc, &rc, track ? track : GetSysColorBrush(COLOR_SCROLLBAR));
  Geometry g = Measure(h, s);
  bool v = Vert(h);
  bool enabled = IsWindowEnabled(h);
  // Turns a stretch along the bar into a rectangle across its full thickness, so the drawing below
  // is written once for both directions.
  auto span = [&](int a, int b) {
    return v ? RECT{rc.left, a, rc.right, b} : RECT{a, rc.top, b, rc.bottom};
  };
  RECT up = span(0, g.arrow), down = span(g.length - g.arrow, g.length);
  UINT upKind = v ? DFCS_SCROLLUP : DFCS_SCROLLLEFT, downKind = v ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
  DrawFrameControl(dc, &up, DFC_SCROLL, upKind | (s.pressed == kArrowUp ? DFCS_PUSHED : 0) |
                                            (enabled && ArrowEnabled(s, kArrowUp) ? 0 : DFCS_INACTIVE));
  DrawFrameControl(dc, &down, DFC_SCROLL, downKind | (s.pressed == kArrowDown ? DFCS_PUSHED : 0) |
                                              (enabled && ArrowEnabled(s, kArrowDown) ? 0 : DFCS_INACTIVE));
  if (g.thumbLen > 0 && enabled && s.disabled != ESB_DISABLE_BOTH && s.si.nMax > s.si.nMin) {
    RECT th = span(g.thumbStart, g.thumbStart + g.thumbLen);
    FillRect(dc, &th, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &th, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    if (s.focus) {
      InflateRect(&th, -2, -2);
      DrawFocusRect(dc, &th);
    }
  }
  EndPaint(h, &ps);
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // The state must exist before the lookup below. Messages that arrive before WM_NCCREATE find
  // none and go to DefWindowProc.
  if (m == WM_NCCREATE) {
    g_bars.Make(h);
    FixClassCursor(h);
  }
  auto sp = g_bars.Get(h);
  if (!sp) return DefWindowProcA(h, m, wp, lp);
  ScrollBar& s = *sp;
  switch (m) {
    case WM_NCDESTROY: g_bars.Drop(h); break;
    case SBM_SETPOS: {
      int old = s.si.nPos;
      s.si.nPos = std::clamp(static_cast<int>(wp), s.si.nMin, MaxPos(s));
      if (lp) InvalidateRect(h, nullptr, FALSE);
      return old;
    }
    case SBM_GETPOS: return s.si.nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = s.si.nPos;
      SCROLLINFO in{sizeof in, SIF_RANGE, static_cast<int>(wp), static_cast<int>(lp), 0, 0, 0};
      SetInfo(h, s, &in, m == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      if (wp) *reinterpret_cast<int*>(wp) = s.si.nMin;
      if (lp) *reinterpret_cast<int*>(lp) = s.si.nMax;
      return 0;
    case SBM_SETSCROLLINFO: return SetInfo(h, s, reinterpret_cast<const SCROLLINFO*>(lp), wp != 0);
    case SBM_GETSCROLLINFO: {
      auto* out = reinterpret_cast<SCROLLINFO*>(lp);
      if (!out) return FALSE;
      if (out->fMask & SIF_RANGE) out->nMin = s.si.nMin, out->nMax = s.si.nMax;
      if (out->fMask & SIF_PAGE) out->nPage = s.si.nPage;
      if (out->fMask & SIF_POS) out->nPos = s.si.nPos;
      if (out->fMask & SIF_TRACKPOS) out->nTrackPos = s.pressed == kThumb ? s.si.nTrackPos : s.si.nPos;
      return TRUE;
    }
    case SBM_ENABLE_ARROWS:
      s.disabled = static_cast<UINT>(wp) & ESB_DISABLE_BOTH;
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    // This makes IsDialogMessageA pass the arrow keys on to WM_KEYDOWN below instead of moving the
    // focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // A double click counts as another press; otherwise every second one of a fast series of
    // clicks would be lost.
    case WM_LBUTTONDBLCLK: {
      if (StyleOf(h) & (SBS_SIZEBOX | SBS_SIZEGRIP)) return 0;
      if (StyleOf(h) & WS_TABSTOP) SetFocus(h);
      // SetFocus sends messages to other windows, whose handlers may destroy this one.
      if (!IsWindow(h)) return 0;
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      Part part = HitTest(h, s, p);
      if (part == kNone || !ArrowEnabled(s, part)) return 0;
      s.pressed = part;
      s.last = p;
      SetCapture(h);
      if (part == kThumb) {
        Geometry g = Measure(h, s);
        s.dragOffset = (Vert(h) ? p.y : p.x) - g.thumbStart;
        s.si.nTrackPos = s.si.nPos;
      } else {
        // The first step is reported at once; the timer then waits the longer initial delay before
        // repeating.
        Report(h, CodeOf(part));
        UINT first, every;
        kest::wm::ScrollRepeatTimes(&first, &every);
        if (IsWindow(h)) SetTimer(h, kRepeatTimer, first, nullptr);
      }
      if (IsWindow(h)) InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (s.pressed != kThumb) {
        s.last = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        return 0;
      }
      Geometry g = Measure(h, s);
      int at = (Vert(h) ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp)) - s.dragOffset;
      int track = g.length - 2 * g.arrow - g.thumbLen;
      int span = MaxPos(s) - s.si.nMin;
      // The reverse of the mapping in Measure(): here track is the free run of the thumb. With 152
      // free pixels and a span of 91, a thumb 76 pixels into the track gives 76 * 91 / 152 = 45.
      int pos = track > 0 ? s.si.nMin + static_cast<int>(static_cast<int64_t>(std::clamp(at - g.arrow, 0, track)) * span / track)
                          : s.si.nMin;
      // Moves that stay within one position are not reported. nPos is left alone, so the parent
      // has to set it.
      if (pos != s.si.nTrackPos) {
        s.si.nTrackPos = pos;
        InvalidateRect(h, nullptr, FALSE);
        Report(h, SB_THUMBTRACK, pos);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      Part was = s.pressed;
      if (was == kNone) return 0;
      // pressed is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight away;
      // that handler then sees no press and does nothing. nTrackPos survives for the final report.
      s.pressed = kNone;
      KillTimer(h, kRepeatTimer);
      if (GetCapture() == h) ReleaseCapture();
      if (!IsWindow(h)) return 0;
      InvalidateRect(h, nullptr, FALSE);
      if (was == kThumb) Report(h, SB_THUMBPOSITION, s.si.nTrackPos);
      if (IsWindow(h)) Report(h, SB_ENDSCROLL);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture cancels the press without a report, and a dragged thumb springs back to
      // nPos.
      if (s.pressed != kNone && reinterpret_cast<HWND>(lp) != h) {
        s.pressed = kNone;
        KillTimer(h, kRepeatTimer);
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    case WM_TIMER:
      if (wp == kRepeatTimer && s.pressed != kNone && s.pressed != kThumb) {
        UINT first, every;
        kest::wm::ScrollRepeatTimes(&first, &every);
        // Setting the same timer id again replaces the initial delay with the repeat interval.
        SetTimer(h, kRepeatTimer, every, nullptr);
        // Repeating pauses while the pointer is off the pressed part. Paging therefore stops once
        // the thumb has reached the pointer.
        if (HitTest(h, s, s.last) == s.pressed) Report(h, CodeOf(s.pressed));
      }
      return 0;
    case WM_KEYDOWN: {
      WORD code;
      bool v = Vert(h);
      switch (wp) {
        case VK_UP: if (!v) return 0; code = SB_LINEUP; break;
        case VK_DOWN: if (!v) return 0; code = SB_LINEDOWN; break;
        case VK_LEFT: if (v) return 0; code = SB_LINELEFT; break;
        case VK_RIGHT: if (v) return 0; code = SB_LINERIGHT; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      Report(h, code);
      if (IsWindow(h)) Report(h, SB_ENDSCROLL);
      return 0;
    }
    case WM_SETFOCUS: s.focus = true; InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_KILLFOCUS: s.focus = false; InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); return 0;
    // Paint() fills the whole client area, so erasing first would just cause flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, s); return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace kest::ctl
