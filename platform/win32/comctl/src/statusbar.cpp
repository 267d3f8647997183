// The status bar: parts with texts along the bottom of its parent, or one simple
// text.
#include "comctl.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kest::comctl {
namespace {

// Implements the status bar window: it keeps a set of parts with right edges and texts, plus a
// separate simple text, and docks itself to its parent's bottom or top. StatusProc creates the
// state at WM_NCCREATE and drops it at WM_NCDESTROY; in between, messages change the state and
// invalidate, and Paint draws from it. Painting and SB_GETRECT share the same rectangle
// calculation, so what is reported matches what is drawn.
struct Part {
  std::string text;
  UINT flags = 0;
};
struct Status {
  // Right edge of each part in client pixels; -1 means up to the bar's right side. Always as long
  // as parts and never empty, so index 0 is safe to read.
  std::vector<int> edges{-1};
  // Here 1 is a count, giving one empty part, whereas edges{-1} holds one element of value -1.
  std::vector<Part> parts{1};
  bool simple = false;
  Part simpleText;
  int minHeight = 0;
  HFONT font = nullptr;
};
StateMap<Status> g_bars;

// The larger of the font's need and the requested minimum. With a font height of 13, no minimum
// gives 19 and a minimum of 30 gives 34.
int Height(HWND h, const Status& s) { return std::max(FontHeight(h, s.font) + 6, s.minHeight + 4); }

// Docks the bar across the full client width of its parent. It does nothing under CCS_NORESIZE or
// without a parent.
void Place(HWND h, Status& s) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
  if (style & CCS_NORESIZE) return;
  HWND parent = GetParent(h);
  if (!parent) return;
  RECT pc;
  GetClientRect(parent, &pc);
  int hgt = Height(h, s);
  // CCS_BOTTOM contains the CCS_TOP bit, so both bits are masked and compared; testing CCS_TOP
  // alone would also match a bottom bar.
  bool top = (style & CCS_BOTTOM) == CCS_TOP;
  SetWindowPos(h, nullptr, 0, top ? 0 : pc.bottom - hgt, pc.right, hgt, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Rectangle of part i, which must be a valid index unless the bar is simple; a simple bar is one
// part and i is ignored. In a bar 300 wide with edges {100, 200, -1}, part 1 spans 100 to 200 and
// part 2 spans 200 to 300. An edge left of the previous one gives an empty part, not a reversed
// rectangle.
RECT PartRect(HWND h, const Status& s, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  if (s.simple) return rc;
  int left = i > 0 ? s.edges[static_cast<size_t>(i - 1)] : 0;
  int right = s.edges[static_cast<size_t>(i)] < 0 ? rc.right : s.edges[static_cast<size_t>(i)];
  return RECT{left, rc.top + 2, std::max(left, right), rc.bottom};
}

void Paint(HWND h, Status& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(h, &rc);
  // The whole client area is filled here because WM_ERASEBKGND is answered without erasing.
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  int n = s.simple ? 1 : static_cast<int>(s.parts.size());
  for (int i = 0; i < n; ++i) {
    const Part& p = s.simple ? s.simpleText : s.parts[static_cast<size_t>(i)];
    RECT pr = PartRect(h, s, i);
    if (!(p.flags & SBT_NOBORDERS)) DrawEdge(dc, &pr, (p.flags & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    RECT tr = pr;
    InflateRect(&tr, -3, -1);
    // Tabs split a part's text into left, centred and right pieces.
    std::string t = p.text;
    size_t a = t.find('\t');
    // With no tab, a is npos and substr takes the whole text as the left piece. For "Ln
    // 1\t50%\tINS", a is 4 and b is 8, giving "Ln 1", "50%" and "INS".
    std::string left = t.substr(0, a), mid, right;
    if (a != std::string::npos) {
      size_t b = t.find('\t', a + 1);
      mid = t.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
      if (b != std::string::npos) right = t.substr(b + 1);
    }
    // DT_NOPREFIX makes an ampersand appear as itself and not as an underline.
    UINT dt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    DrawTextA(dc, left.c_str(), -1, &tr, dt | DT_LEFT);
    if (!mid.empty()) DrawTextA(dc, mid.c_str(), -1, &tr, dt | DT_CENTER);
    if (!right.empty()) DrawTextA(dc, right.c_str(), -1, &tr, dt | DT_RIGHT);
  }
  SelectObject(dc, old);
  EndPaint(h, &ps);
}

}  // namespace

LRESULT CALLBACK StatusProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // State is made at the first creation message so that WM_CREATE already finds it; messages
  // without state go to the default procedure.
  if (m == WM_NCCREATE) {
    g_bars.Make(h);
    FixClassCursor(h);
  }
  auto sp = g_bars.Get(h);
  if (!sp) return DefWindowProcA(h, m, wp, lp);
  Status& s = *sp;
  switch (m) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      // The window name becomes the text of part 0; a null or ordinal name is skipped.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) s.parts[0].text = cs->lpszName;
      Place(h, s);
      return 0;
    }
    case WM_NCDESTROY: g_bars.Drop(h); break;
    case WM_SIZE:
      // The parent passes its WM_SIZE on; the bar takes its place again.
      if (HWND p = GetParent(h); p) {
        RECT pc, mine;
        GetClientRect(p, &pc);
        GetWindowRect(h, &mine);
        if (mine.right - mine.left != pc.right) Place(h, s);
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case SB_SETPARTS: {
      int n = static_cast<int>(wp);
      const int* edges = reinterpret_cast<const int*>(lp);
      // Text messages carry the part index in one byte, 0 to 255, so more than 256 parts could not
      // be addressed.
      if (n <= 0 || n > 256 || !edges) return FALSE;
      s.edges.assign(edges, edges + n);
      // Parts that remain keep their text and flags; new ones start empty.
      s.parts.resize(static_cast<size_t>(n));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETPARTS: {
      int* out = reinterpret_cast<int*>(lp);
      // Copies at most wParam edges but returns the full count, so a caller can pass a null buffer
      // to learn how many there are.
      for (size_t i = 0; out && i < s.edges.size() && i < wp; ++i) out[i] = s.edges[i];
      return static_cast<LRESULT>(s.edges.size());
    }
    case SB_SETTEXTA:
    case WM_SETTEXT: {
      int i = m == WM_SETTEXT ? 0 : static_cast<int>(wp & 0xFF);
      // The simple text can be set while the bar still shows its parts; it appears once SB_SIMPLE
      // turns that mode on.
      Part* p = (m == SB_SETTEXTA && i == SB_SIMPLEID) ? &s.simpleText
                : i < static_cast<int>(s.parts.size()) ? &s.parts[static_cast<size_t>(i)]
                                                       : nullptr;
      if (!p) return FALSE;
      p->text = CopyText(reinterpret_cast<const char*>(lp));
      // The low byte of wParam is the index and the next byte the drawing flags: 0x0201 means part
      // 1 with SBT_POPOUT.
      p->flags = m == WM_SETTEXT ? 0 : static_cast<UINT>(wp & 0xFF00);
      // The default procedure stores the window's own name as well, keeping it in step with part
      // 0.
      if (m == WM_SETTEXT) DefWindowProcA(h, m, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
      int i = static_cast<int>(wp & 0xFF);
      const Part* p = (s.simple && i == SB_SIMPLEID) ? &s.simpleText
                      : i < static_cast<int>(s.parts.size()) ? &s.parts[static_cast<size_t>(i)]
                                                             : nullptr;
      if (!p) return 0;
      // The message carries no buffer size, so the caller must provide room for the length plus
      // the terminator, as SB_GETTEXTLENGTHA reports it.
      if (m == SB_GETTEXTA && lp) memcpy(reinterpret_cast<char*>(lp), p->text.c_str(), p->text.size() + 1);
      return MAKELONG(static_cast<WORD>(p->text.size()), static_cast<WORD>(p->flags));
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf || wp == 0) return 0;
      // wParam counts the terminator: with 4 and "Ready" the caller gets "Rea" and a return value
      // of 3.
      size_t n = std::min(s.parts[0].text.size(), static_cast<size_t>(wp) - 1);
      memcpy(buf, s.parts[0].text.data(), n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s.parts[0].text.size());
    case SB_SETMINHEIGHT:
      s.minHeight = static_cast<int>(wp);
      Place(h, s);
      return 0;
    case SB_SIMPLE:
      s.simple = wp != 0;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case SB_ISSIMPLE: return s.simple ? TRUE : FALSE;
    case SB_GETRECT: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      int i = static_cast<int>(wp);
      if (!r || (!s.simple && (i < 0 || i >= static_cast<int>(s.parts.size())))) return FALSE;
      *r = PartRect(h, s, s.simple ? 0 : i);
      return TRUE;
    }
    case SB_GETBORDERS: {
      int* b = reinterpret_cast<int*>(lp);
      if (!b) return FALSE;
      b[0] = 0, b[1] = 2, b[2] = 2;
      return TRUE;
    }
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wp);
      // The height depends on the font, so the bar is placed again.
      Place(h, s);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, s); return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace kest::comctl

HWND WINAPI CreateStatusWindowA(LONG style, LPCSTR text, HWND parent, UINT id) {
  kest::comctl::RegisterClasses();
  // Created with zero size; Place gives the bar its real one during WM_CREATE unless the style has
  // CCS_NORESIZE. For a child window the menu argument carries the id.
  return CreateWindowExA(0, STATUSCLASSNAMEA, text, static_cast<DWORD>(style), 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}
