// The window library's drawing helpers: formatted text, rectangle helpers, 3D edges,
// frame controls, icons and the classic system colours.
#include "gdiprivate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace kest::gdi;

// ---- system colours --------------------------------------------------------------------------
namespace {
// Indexed by the COLOR_ constants. GetSysColor reads it directly and g_sysBrushes caches brushes
// made from it, so a change here must also reach the cached brush, as SetSysColors does.
COLORREF g_sysColors[KEST_COLOR_COUNT] = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(180, 180, 180), RGB(0, 0, 255),     RGB(16, 132, 208),  RGB(181, 181, 181), RGB(0, 0, 128),
    RGB(192, 192, 192)};
// Filled one entry at a time by GetSysColorBrush; a null entry means nobody has asked for that
// brush yet.
HBRUSH g_sysBrushes[KEST_COLOR_COUNT] = {};
}  // namespace

// An index outside the table gives 0, which is also the value of black, so a caller cannot tell
// the two apart.
DWORD WINAPI GetSysColor(int i) { return i >= 0 && i < KEST_COLOR_COUNT ? g_sysColors[i] : 0; }

// The brush is made on the first request and the same handle is returned from then on. An index
// outside the table gives null.
HBRUSH WINAPI GetSysColorBrush(int i) {
  if (i < 0 || i >= KEST_COLOR_COUNT) return nullptr;
  if (!g_sysBrushes[i]) {
    g_sysBrushes[i] = CreateSolidBrush(g_sysColors[i]);
    if (auto b = GetObj<BrushObj>(g_sysBrushes[i], OBJ_BRUSH)) b->stock = true;  // never deleted by callers
  }
  return g_sysBrushes[i];
}

// Bad indexes are skipped while the other entries still take effect, and the result is TRUE either
// way.
BOOL WINAPI SetSysColors(int n, const INT* idx, const COLORREF* rgb) {
  if (!idx || !rgb) return FALSE;
  for (int k = 0; k < n; ++k) {
    int i = idx[k];
    if (i < 0 || i >= KEST_COLOR_COUNT) continue;
    // Keeps the three colour bytes and drops the top byte.
    g_sysColors[i] = rgb[k] & 0xFFFFFF;
    // Recolours the cached brush in place, so handles given out earlier paint in the new colour. A
    // brush not yet made takes its colour from the table later.
    if (auto b = GetObj<BrushObj>(g_sysBrushes[i], OBJ_BRUSH)) b->color = g_sysColors[i];
  }
  return TRUE;
}

// ---- rectangles --------------------------------------------------------------------------------
int WINAPI FillRect(HDC h, const RECT* r, HBRUSH brush) {
  auto dc = LookupDc(h);
  if (!dc || !r) return 0;
  // A small number is a system colour index plus one, as for window class brushes.
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  // For example COLOR_WINDOW + 1 is 6, which becomes index 5, the white window brush. Real handles
  // are taken to lie above KEST_COLOR_COUNT.
  if (v > 0 && v <= KEST_COLOR_COUNT) brush = GetSysColorBrush(static_cast<int>(v - 1));
  auto b = GetObj<BrushObj>(brush, OBJ_BRUSH);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The same area is passed in two forms: first as four edges, then as a box whose right and
  // bottom hold width and height. The rectangle {10, 20, 110, 70} gives the box {10, 20, 100, 50}.
  FillBoxes(*dc, "FillRect", {r->left, r->top, r->right, r->bottom}, {RECT{r->left, r->top, r->right - r->left, r->bottom - r->top}},
            brush, PATCOPY);
  return 1;
}

int WINAPI FrameRect(HDC h, const RECT* r, HBRUSH brush) {
  auto dc = LookupDc(h);
  if (!dc || !r) return 0;
  // An empty or reversed rectangle draws nothing and returns 0; the strips below rely on left <
  // right and top < bottom.
  if (r->right <= r->left || r->bottom <= r->top) return 0;
  // One device pixel wide, inside the rectangle.
  RECT d = LRectToDev(dc->st, r->left, r->top, r->right, r->bottom);
  // Maps two device points one pixel apart back to logical units, so the difference is the size of
  // a pixel. At ten logical units per pixel wx becomes 10; where a pixel is less than a unit, the
  // lower limit of 1 keeps the strips from vanishing.
  POINT px = DpToLp(dc->st, POINT{d.left + 1, d.top + 1}), p0 = DpToLp(dc->st, POINT{d.left, d.top});
  int wx = std::max(1, std::abs(px.x - p0.x)), wy = std::max(1, std::abs(px.y - p0.y));
  // Top, bottom, left and right strips. They overlap in the corners, which does no harm because
  // the fill copies the brush rather than combining with what is there.
  RECT parts[4] = {{r->left, r->top, r->right, r->top + wy},
                   {r->left, r->bottom - wy, r->right, r->bottom},
                   {r->left, r->top, r->left + wx, r->bottom},
                   {r->right - wx, r->top, r->right, r->bottom}};
  // Going through FillRect means a system colour index plus one works as the brush here too.
  for (auto& p : parts) FillRect(h, &p, brush);
  return 1;
}

BOOL WINAPI InvertRect(HDC h, const RECT* r) {
  auto dc = LookupDc(h);
  if (!dc || !r) return FALSE;
  // DSTINVERT depends only on the pixels already there, so no brush is passed. Inverting the same
  // rectangle twice brings the picture back.
  FillBoxes(*dc, "InvertRect", {r->left, r->top, r->right, r->bottom}, {RECT{r->left, r->top, r->right - r->left, r->bottom - r->top}},
            nullptr, DSTINVERT);
  return TRUE;
}

BOOL WINAPI DrawFocusRect(HDC h, const RECT* r) {
  auto dc = LookupDc(h);
  if (!dc || !r) return FALSE;
  // Nothing is drawn here: the logical edges are sent on as a call of its own kind, in the order
  // given.
  Send(*dc, kCallFocusRect, "DrawFocusRect", r->left, r->top, r->right, r->bottom);
  return TRUE;
}

// ---- DrawText ----------------------------------------------------------------------------------
namespace {
// One line ready to draw, with its '&' prefixes already taken out. prefixAt counts bytes in this
// stripped text, and -1 means there is nothing to underline.
struct Line {
  std::string text;
  int prefixAt = -1;  // byte index of the underlined character
};

// Width of one line in logical units. With DT_EXPANDTABS the stops lie at multiples of tabWidth
// from the start of the line, so tabWidth must not be 0; DrawTextA makes it at least 1.
int Extent(HDC h, const std::string& s, UINT fmt, int tabWidth) {
  if (s.empty()) return 0;
  if ((fmt & DT_EXPANDTABS) && s.find('\t') != std::string::npos) {
    int x = 0;
    size_t start = 0;
    // Runs one step past the end so that the text after the last tab is measured too. The size
    // test comes first, so s[i] is not read there.
    for (size_t i = 0; i <= s.size(); ++i) {
      if (i == s.size() || s[i] == '\t') {
        SIZE sz{};
        GetTextExtentPoint32A(h, s.data() + start, static_cast<int>(i - start), &sz);
        x += sz.cx;
        // Moves to the next stop strictly to the right: with tabWidth 40, a position of 25 goes to
        // 40 and a position of 40 goes to 80.
        if (i < s.size()) x = (x / tabWidth + 1) * tabWidth;
        start = i + 1;
      }
    }
    return x;
  }
  SIZE sz{};
  GetTextExtentPoint32A(h, s.data(), static_cast<int>(s.size()), &sz);
  return sz.cx;
}

// Removes the '&' prefixes: "&&" is one '&', "&x" underlines x.
Line StripPrefix(const std::string& s, bool noPrefix) {
  Line l;
  if (noPrefix) {
    l.text = s;
    return l;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    // A '&' that ends the text has nothing to mark and is kept as an ordinary character.
    if (s[i] == '&' && i + 1 < s.size()) {
      // The position is taken before the marked character is appended, so "E&xit" gives "Exit"
      // with prefixAt 1. With several prefixes the last one wins.
      if (s[i + 1] != '&') l.prefixAt = static_cast<int>(l.text.size());
      ++i;
    }
    l.text += s[i];
  }
  return l;
}

// Splits the text into paragraphs, then breaks each into lines if DT_WORDBREAK asks for it. The
// result has at least one line, even for empty text, and width matters only when breaking.
std::vector<Line> Layout(HDC h, const std::string& text, UINT fmt, int width, int tabWidth) {
  std::vector<std::string> paras;
  // Line ends are removed without leaving a blank, so "a\r\nb" becomes "ab".
  if (fmt & DT_SINGLELINE) {
    std::string t;
    for (char c : text)
      if (c != '\r' && c != '\n') t += c;
    paras.push_back(t);
  } else {
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        paras.push_back(cur);
        cur.clear();
        // CR LF counts as one line end; a lone CR or a lone LF counts as one as well.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        cur += text[i];
      }
    }
    // Added even when empty, so text that ends in a line end has one more, empty, line that counts
    // towards the height.
    paras.push_back(cur);
  }
  bool noPrefix = fmt & DT_NOPREFIX;
  std::vector<Line> lines;
  for (auto& p : paras) {
    // DT_SINGLELINE takes precedence over DT_WORDBREAK.
    if (!(fmt & DT_WORDBREAK) || (fmt & DT_SINGLELINE)) {
      lines.push_back(StripPrefix(p, noPrefix));
      continue;
    }
    // Break at blanks; a word longer than the line is broken only with DT_EDITCONTROL.
    size_t pos = 0;
    // The loop below does not run for an empty paragraph, so its blank line has to be added here.
    if (p.empty()) lines.push_back(Line{});
    while (pos < p.size()) {
      // end is where the search for the next blank starts; lastFit is the end of the longest run
      // of whole words that fits. If "one two" fits but "one two three" does not, lastFit goes 3,
      // then 7, and the next line starts at 8.
      size_t end = pos, lastFit = std::string::npos;
      while (end <= p.size()) {
        size_t next = p.find(' ', end);
        if (next == std::string::npos) next = p.size();
        // Measured without the '&' prefixes, because they take no room when drawn.
        const bool fits = Extent(h, StripPrefix(p.substr(pos, next - pos), noPrefix).text, fmt, tabWidth) <= width;
        // The first word of a line is accepted even when too wide; otherwise the line would stay
        // empty and the layout would not move on.
        if (fits || lastFit == std::string::npos) {
          // Reached only for a line's first word. At least one character is taken even if none
          // fits, so a very narrow rectangle still makes progress.
          if (!fits && lastFit == std::string::npos && (fmt & DT_EDITCONTROL)) {
            // Break inside the word at the last character that fits.
            size_t k = pos + 1;
            while (k < next && Extent(h, p.substr(pos, k + 1 - pos), fmt, tabWidth) <= width) ++k;
            lastFit = k;
            break;
          }
          lastFit = next;
          if (!fits || next == p.size()) break;
          end = next + 1;
        } else {
          break;
        }
      }
      // A leading blank followed by a word that does not fit leaves lastFit equal to pos. Moving
      // on by at least one character keeps the outer loop from repeating forever.
      if (lastFit == std::string::npos || lastFit <= pos) lastFit = std::max(pos + 1, lastFit == std::string::npos ? p.size() : lastFit);
      // Blanks at the end of the piece are dropped, so they do not shift centred or right-aligned
      // lines.
      std::string piece = p.substr(pos, lastFit - pos);
      while (!piece.empty() && piece.back() == ' ') piece.pop_back();
      lines.push_back(StripPrefix(piece, noPrefix));
      pos = lastFit;
      while (pos < p.size() && p[pos] == ' ') ++pos;
    }
  }
  return lines;
}
}  // namespace

// Lays the text out, shortens lines if asked, then either reports the size or draws line by line.
// Positions are kept as distances from the left and top of rc, and the axis signs come in only
// when a coordinate is formed.
int WINAPI DrawTextA(HDC h, LPCSTR text, int n, LPRECT rc, UINT fmt) {
  auto dc = LookupDc(h);
  if (!dc || !rc || !text) return 0;
  std::string s = n < 0 ? std::string(text) : std::string(text, static_cast<size_t>(n));
  // The note carries the flags as a decimal number followed by the whole text. The visible output
  // comes from the ExtTextOutA and LineTo calls further down.
  std::string listed = std::to_string(fmt) + " " + s;
  Call note;
  note.kind = kCallNote, note.name = "DrawText", note.note = listed;
  Dispatch(*dc, note);
  TEXTMETRICA tm{};
  GetTextMetricsA(h, &tm);
  int lineH = tm.tmHeight + ((fmt & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  // With DT_TABSTOP bits 8 to 15 of the flags give the stop distance in average characters,
  // otherwise it is 8. At an average width of 6, a count of 4 gives 24 and the default gives 48.
  int tabWidth = std::max(1, tm.tmAveCharWidth * ((fmt & DT_TABSTOP) ? static_cast<int>((fmt >> 8) & 0xFF) : 8));
  // Logical axes may point either way: work in magnitudes and apply the signs.
  int sx = ScaleX(dc->st) < 0 ? -1 : 1, sy = ScaleY(dc->st) < 0 ? -1 : 1;
  // With y pointing up, a rectangle from top 0 to bottom -100 still gives a height of 100.
  int width = (rc->right - rc->left) * sx, height = (rc->bottom - rc->top) * sy;
  std::vector<Line> lines = Layout(h, s, fmt, std::max(0, width), tabWidth);
  if (fmt & DT_END_ELLIPSIS) {
    for (auto& l : lines) {
      // Each line is shortened on its own and lines that fit stay as they are. If not even the
      // dots fit, the line becomes just the three dots.
      if (Extent(h, l.text, fmt, tabWidth) <= width) continue;
      std::string t = l.text;
      while (!t.empty() && Extent(h, t + "...", fmt, tabWidth) > width) t.pop_back();
      l.text = t + "...";
      // The marked character may have been cut away, so the underline is given up.
      l.prefixAt = -1;
    }
  }
  // Measured after the shortening, so DT_CALCRECT reports the width with the dots.
  int maxW = 0;
  for (auto& l : lines) maxW = std::max(maxW, Extent(h, l.text, fmt, tabWidth));
  int total = lineH * static_cast<int>(lines.size());
  // Only right and bottom are changed and no text is drawn. With y pointing up, top 0 and a total
  // of 32 give bottom -32.
  if (fmt & DT_CALCRECT) {
    rc->right = rc->left + maxW * sx;
    rc->bottom = rc->top + total * sy;
    return total;
  }
  int y = 0;
  // Vertical placement applies to single-line text only. y becomes negative when the text is
  // taller than the rectangle.
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER) y = (height - total) / 2;
    else if (fmt & DT_BOTTOM) y = height - total;
  }
  // The positions below are top left corners, so the caller's alignment must not apply while
  // drawing; it is put back at the end.
  UINT oldAlign = SetTextAlign(h, TA_LEFT | TA_TOP);
  int oldBk = GetBkMode(h);
  RECT clip = *rc;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    int ly = y + static_cast<int>(i) * lineH;
    // An edit control shows no partly visible line, apart from the first. At height 50 and line
    // height 16, the lines at 0, 16 and 32 are drawn and the one at 48 is not.
    if ((fmt & DT_EDITCONTROL) && !(fmt & DT_NOCLIP) && ly + lineH > height && i > 0) break;
    int w = Extent(h, l.text, fmt, tabWidth), x = 0;
    if (fmt & DT_CENTER) x = (width - w) / 2;
    else if (fmt & DT_RIGHT) x = width - w;
    int px = rc->left + x * sx, py = rc->top + ly * sy;
    UINT opts = (fmt & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    // Each stretch between tabs is drawn separately, with the same stop rule as Extent, so the
    // drawn line is as wide as the measured one.
    if ((fmt & DT_EXPANDTABS) && l.text.find('\t') != std::string::npos) {
      int cx = 0;
      size_t start = 0;
      for (size_t k = 0; k <= l.text.size(); ++k) {
        if (k == l.text.size() || l.text[k] == '\t') {
          std::string seg = l.text.substr(start, k - start);
          ExtTextOutA(h, px + cx * sx, py, opts, &clip, seg.data(), static_cast<UINT>(seg.size()), nullptr);
          cx += Extent(h, seg, fmt & ~DT_EXPANDTABS, tabWidth);
          if (k < l.text.size()) cx = (cx / tabWidth + 1) * tabWidth;
          start = k + 1;
        }
      }
    } else {
      ExtTextOutA(h, px, py, opts, &clip, l.text.data(), static_cast<UINT>(l.text.size()), nullptr);
    }
    if (l.prefixAt >= 0 && !(fmt & DT_HIDEPREFIX)) {
      int ux = Extent(h, l.text.substr(0, static_cast<size_t>(l.prefixAt)), fmt, tabWidth);
      int uw = Extent(h, l.text.substr(static_cast<size_t>(l.prefixAt), 1), fmt, tabWidth);
      // A pen of width 0 is one device pixel wide at any scale.
      HPEN pen = CreatePen(PS_SOLID, 0, GetTextColor(h));
      HGDIOBJ old = SelectObject(h, pen);
      // py is the top of the line, so adding the ascent reaches the baseline and one unit more
      // puts the underline just below it.
      int uy = py + (tm.tmAscent + 1) * sy;
      MoveToEx(h, px + ux * sx, uy, nullptr);
      LineTo(h, px + (ux + uw) * sx, uy);
      // The old pen goes back first, because a pen should not be deleted while it is selected.
      SelectObject(h, old);
      DeleteObject(pen);
    }
  }
  SetTextAlign(h, oldAlign);
  SetBkMode(h, oldBk);
  // The distance from the top of the rectangle to the bottom of the text. For several lines y is
  // still 0, so this equals total.
  if (fmt & (DT_VCENTER | DT_BOTTOM)) return y + total;
  return total;
}

// n counts UTF-16 units on the way in and UTF-8 bytes on the way out. rc is passed straight on, so
// DT_CALCRECT results reach the caller.
int WINAPI DrawTextW(HDC h, LPCWSTR text, int n, LPRECT rc, UINT fmt) {
  if (!text) return 0;
  if (n < 0) {
    n = 0;
    while (text[n]) ++n;
  }
  std::string s = Utf16To8(text, n);
  return DrawTextA(h, s.c_str(), static_cast<int>(s.size()), rc, fmt);
}

// Shared by drawing and measuring, so both give the same widths. Tab stops count from org rather
// than from x, which lets separately drawn pieces line up.
static LONG Tabbed(HDC h, int x, int y, LPCSTR s, int n, int nt, const INT* tabs, int org, bool draw) {
  if (!s) return 0;
  if (n < 0) n = static_cast<int>(std::strlen(s));
  TEXTMETRICA tm{};
  GetTextMetricsA(h, &tm);
  // A single entry is a repeating distance. With several entries this default distance serves for
  // tabs beyond the last stop listed.
  int def = nt == 1 && tabs ? tabs[0] : tm.tmAveCharWidth * 8;
  int cx = 0;
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i == n || s[i] == '\t') {
      SIZE sz{};
      GetTextExtentPoint32A(h, s + start, i - start, &sz);
      if (draw) TextOutA(h, x + cx, y, s + start, i - start);
      cx += sz.cx;
      if (i < n) {
        // With x 100, org 90 and cx 25 the pen is 35 from the origin. A stop at 40 then gives cx =
        // 40 + 90 - 100 = 30.
        int abs = x + cx - org, next = -1;
        if (nt > 1 && tabs) {
          // Takes the first stop beyond the pen, so the list must be in ascending order.
          for (int k = 0; k < nt; ++k)
            if (tabs[k] > abs) {
              next = tabs[k];
              break;
            }
        }
        // A distance of 0 or less leaves the pen where it is, which also avoids a division by
        // zero.
        if (next < 0) next = def > 0 ? (abs / def + 1) * def : abs;
        cx = next + org - x;
      }
      start = i + 1;
    }
  }
  // Width in the low word and height in the high word, each cut to 16 bits.
  return MAKELONG(cx, tm.tmHeight);
}

LONG WINAPI TabbedTextOutA(HDC h, int x, int y, LPCSTR s, int n, int nt, const INT* tabs, int org) {
  return Tabbed(h, x, y, s, n, nt, tabs, org, true);
}
DWORD WINAPI GetTabbedTextExtentA(HDC h, LPCSTR s, int n, int nt, const INT* tabs) {
  return static_cast<DWORD>(Tabbed(h, 0, 0, s, n, nt, tabs, 0, false));
}

// ---- 3D edges ----------------------------------------------------------------------------------
namespace {
// LineTo leaves out the end point, so callers pass an end one step beyond the last pixel they
// want.
void Line2(HDC h, int x0, int y0, int x1, int y1, COLORREF c) {
  HPEN p = CreatePen(PS_SOLID, 0, c);
  HGDIOBJ old = SelectObject(h, p);
  MoveToEx(h, x0, y0, nullptr);
  LineTo(h, x1, y1);
  SelectObject(h, old);
  DeleteObject(p);
}
}  // namespace

// Draws up to two nested rings, the outer one first because each ring moves r inwards. EDGE_RAISED
// with BF_RECT on {0, 0, 20, 20} leaves {2, 2, 18, 18} for the middle.
BOOL WINAPI DrawEdge(HDC h, LPRECT rc, UINT edge, UINT flags) {
  auto dc = LookupDc(h);
  if (!dc || !rc) return FALSE;
  RECT r = *rc;
  COLORREF hi = GetSysColor(COLOR_3DHIGHLIGHT), light = GetSysColor(COLOR_3DLIGHT), sh = GetSysColor(COLOR_3DSHADOW),
           dk = GetSysColor(COLOR_3DDKSHADOW);
  if (flags & BF_MONO) hi = light = sh = dk = GetSysColor(COLOR_WINDOWFRAME);
  // Bottom and right are drawn after top and left, so the corners they share take the br colour.
  // Only the sides named in flags are drawn and moved in.
  auto ring = [&](COLORREF tl, COLORREF br) {
    if (flags & BF_TOP) Line2(h, r.left, r.top, r.right, r.top, tl);
    if (flags & BF_LEFT) Line2(h, r.left, r.top, r.left, r.bottom, tl);
    if (flags & BF_BOTTOM) Line2(h, r.left, r.bottom - 1, r.right, r.bottom - 1, br);
    if (flags & BF_RIGHT) Line2(h, r.right - 1, r.top, r.right - 1, r.bottom, br);
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_BOTTOM) --r.bottom;
    if (flags & BF_RIGHT) --r.right;
  };
  if (edge & BDR_OUTER) {
    if (edge & BDR_RAISEDOUTER) ring((flags & BF_SOFT) ? hi : light, dk);
    else ring(sh, hi);
  }
  if (edge & BDR_INNER) {
    if (edge & BDR_RAISEDINNER) ring((flags & BF_SOFT) ? light : hi, sh);
    else ring(dk, light);
  }
  if (flags & BF_MIDDLE) FillRect(h, &r, GetSysColorBrush(COLOR_3DFACE));
  if (flags & BF_ADJUST) *rc = r;
  return TRUE;
}

BOOL WINAPI DrawFrameControl(HDC h, LPRECT rc, UINT type, UINT state) {
  auto dc = LookupDc(h);
  if (!dc || !rc) return FALSE;
  RECT r = *rc;
  // A checked control is drawn pressed in, the same as a pushed one.
  bool pushed = state & (DFCS_PUSHED | DFCS_CHECKED);
  if (type == DFC_BUTTON && (state & 0x1F) == DFCS_BUTTONPUSH) {
    DrawEdge(h, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  } else if (type == DFC_BUTTON) {
    FillRect(h, &r, GetSysColorBrush(COLOR_WINDOW));
    DrawEdge(h, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (state & DFCS_CHECKED) {
      HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
      // r has already been moved inside the sunken edge, so the mark lies two units inside the
      // interior.
      RECT c{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
      FillRect(h, &c, b);
      DeleteObject(b);
    }
  } else {
    DrawEdge(h, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    // A small glyph in the middle: arrows, close cross, check.
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, s = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
    COLORREF c = (state & DFCS_INACTIVE) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT);
    UINT kind = state & 0xFF;
    if (type == DFC_CAPTION && kind == DFCS_CAPTIONCLOSE) {
      Line2(h, cx - s, cy - s, cx + s, cy + s, c);
      Line2(h, cx + s - 1, cy - s, cx - s - 1, cy + s, c);
    } else if (type == DFC_SCROLL) {
      // Each pass draws one row or column of a triangle, two pixels longer than the one before.
      // With s 3 the up arrow has rows of 1, 3 and 5 pixels.
      for (int i = 0; i < s; ++i) {
        if (kind == DFCS_SCROLLUP) Line2(h, cx - i, cy - s / 2 + i, cx + i + 1, cy - s / 2 + i, c);
        else if (kind == DFCS_SCROLLDOWN || kind == DFCS_SCROLLCOMBOBOX) Line2(h, cx - i, cy + s / 2 - i, cx + i + 1, cy + s / 2 - i, c);
        else if (kind == DFCS_SCROLLLEFT) Line2(h, cx - s / 2 + i, cy - i, cx - s / 2 + i, cy + i + 1, c);
        else if (kind == DFCS_SCROLLRIGHT) Line2(h, cx + s / 2 - i, cy - i, cx + s / 2 - i, cy + i + 1, c);
      }
    } else if (type == DFC_CAPTION) {
      Line2(h, cx - s, cy + s, cx + s, cy + s, c);
      if (kind != DFCS_CAPTIONMIN) Line2(h, cx - s, cy - s, cx + s, cy - s, c);
    } else if (type == DFC_MENU && kind == DFCS_MENUCHECK) {
      Line2(h, cx - s, cy, cx, cy + s, c);
      Line2(h, cx, cy + s, cx + s + 1, cy - s - 1, c);
    }
  }
  // Gives the caller the area inside the edges, since the DrawEdge calls above moved r in.
  if (state & DFCS_ADJUSTRECT) *rc = r;
  return TRUE;
}

// ---- icons --------------------------------------------------------------------------------------
namespace {
// An icon holds its own bitmap copies. Without color, the mask is twice the icon's height: the AND
// half on top and the XOR half below.
struct IconObj {
  std::shared_ptr<BitmapObj> color, mask;
  ICONINFO info{};
};
kest::HandleTable<IconObj> g_icons{kest::HandleKind::Icon};

// The copy makes an icon independent of the caller's bitmap, which may be changed or deleted
// afterwards.
std::shared_ptr<BitmapObj> CopyBitmap(HBITMAP h) {
  auto b = GetObj<BitmapObj>(h, OBJ_BITMAP);
  if (!b) return nullptr;
  b->PullFromDib();
  auto c = NewBitmap(b->w, b->h, b->bpp);
  cairo_t* cr = cairo_create(c->surf);
  cairo_set_source_surface(cr, b->surf, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return c;
}
}  // namespace

HICON WINAPI CreateIconIndirect(PICONINFO ii) {
  // The mask is required, while a missing colour bitmap means a monochrome icon.
  if (!ii || !ii->hbmMask) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto ic = std::make_shared<IconObj>();
  ic->mask = CopyBitmap(ii->hbmMask);
  if (!ic->mask) return nullptr;
  if (ii->hbmColor) ic->color = CopyBitmap(ii->hbmColor);
  ic->info = *ii;
  // The caller's handles are not kept; GetIconInfo fills these fields with new bitmaps each time.
  ic->info.hbmColor = ic->info.hbmMask = nullptr;
  return kest::HandleTable<IconObj>::ToHandle<HICON>(g_icons.Add(ic));
}

namespace kest {
size_t LiveIconCount() { return g_icons.Count(); }
}  // namespace kest

BOOL WINAPI DestroyIcon(HICON h) {
  if (!g_icons.Remove(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// The new handle has its own IconObj but shares the bitmaps, which the drawing code here only
// reads. Each handle needs its own DestroyIcon.
HICON WINAPI CopyIcon(HICON h) {
  auto ic = g_icons.Get(h);
  if (!ic) return nullptr;
  return kest::HandleTable<IconObj>::ToHandle<HICON>(g_icons.Add(std::make_shared<IconObj>(*ic)));
}

BOOL WINAPI GetIconInfo(HICON h, PICONINFO out) {
  auto ic = g_icons.Get(h);
  if (!ic || !out) return FALSE;
  *out = ic->info;
  // Makes a fresh bitmap with a handle that belongs to the caller, who has to delete it. A
  // monochrome icon gives a null colour bitmap.
  auto give = [](const std::shared_ptr<BitmapObj>& b) -> HBITMAP {
    if (!b) return nullptr;
    auto c = NewBitmap(b->w, b->h, b->bpp);
    cairo_t* cr = cairo_create(c->surf);
    cairo_set_source_surface(cr, b->surf, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return static_cast<HBITMAP>(AddObj(c));
  };
  out->hbmMask = give(ic->mask);
  out->hbmColor = give(ic->color);
  return TRUE;
}

BOOL WINAPI DrawIconEx(HDC h, int x, int y, HICON hi, int cx, int cy, UINT, HBRUSH flicker, UINT flags) {
  auto dc = LookupDc(h);
  auto ic = g_icons.Get(hi);
  if (!dc || !ic) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (flags == 0) flags = DI_NORMAL;
  // A 32 by 64 mask without a colour bitmap is a 32 by 32 icon, hence the halved height.
  int w = ic->mask->w, hh = ic->color ? ic->color->h : ic->mask->h / 2;
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? 32 : w;
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? 32 : hh;
  Send(*dc, kCallNote, "DrawIconEx", x, y, cx, cy);
  if (flicker) {
    RECT r{x, y, x + cx, y + cy};
    FillRect(h, &r, flicker);
  }
  // AND with the mask, then XOR with the colour picture, through memory DCs.
  HDC mem = CreateCompatibleDC(h);
  auto m = GetDc(mem);
  // The icon's bitmaps have no handle of their own, so they are put into the memory DC directly.
  // The cairo context of the previous surface is dropped and the clip is set to the new bitmap's
  // size.
  auto select = [&](const std::shared_ptr<BitmapObj>& b) {
    m->bitmap.p = b;
    m->target = b->surf;
    if (m->cr) cairo_destroy(m->cr), m->cr = nullptr;
    m->sysClip = RgnFromRect(0, 0, b->w, b->h);
    ClipChanged(*m);
  };
  if (flags & DI_MASK) {
    select(ic->mask);
    // Where the mask is black the target turns black and the XOR then puts in the icon's colour.
    // Where it is white the target stays, and a black icon pixel leaves it unchanged. With only
    // one of the two flags, that picture is simply copied.
    StretchBlt(h, x, y, cx, cy, mem, 0, 0, w, hh, (flags & DI_IMAGE) ? SRCAND : SRCCOPY);
  }
  if (flags & DI_IMAGE) {
    if (ic->color) {
      select(ic->color);
      StretchBlt(h, x, y, cx, cy, mem, 0, 0, w, hh, (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
    } else {
      select(ic->mask);
      // Starts at row hh, where the XOR half of a monochrome mask begins.
      StretchBlt(h, x, y, cx, cy, mem, 0, hh, w, hh, (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
    }
  }
  // The bitmap belongs to the icon, so it is taken out of the DC before the DC is deleted.
  m->target = nullptr;
  m->bitmap.p.reset();
  DeleteDC(mem);
  return TRUE;
}

BOOL WINAPI DrawIcon(HDC h, int x, int y, HICON hi) { return DrawIconEx(h, x, y, hi, 0, 0, 0, nullptr, DI_NORMAL); }
