/*
 * Turns a document into placed lines for one width and resolution, then paints them, splits them
 * into pages and maps between points and positions. The constructor does the whole layout: lines
 * hold a box for each counted atom, and groups gather the lines that stay together on a page.
 * Painting, paging and hit testing then read that result. Boxes point at the document's own atoms,
 * and fonts and sizes are cached by format index, so a changed document needs a new Painter.
 */
#include "LayoutPainter.h"

#include <algorithm>
#include <climits>

#include <kest/utf.h>

namespace layout {

namespace {
constexpr int kCellPad = 4;  // pixels at 96 dpi inside each cell
const COLORREF kBand = RGB(238, 238, 238);
const COLORREF kSelection = RGB(51, 119, 221);
}  // namespace

// pos runs in the same count as Doc's positions. LayoutPara takes it by value, so it is moved on
// here, while LayoutTable moves it on itself.
Painter::Painter(const Doc& doc, HDC measure, int dpi, int width)
    : m_doc(doc), m_sections(doc), m_dc(measure), m_dpi(std::max(dpi, 1)), m_width(std::max(width, 40)) {
  long pos = 0;
  int y = 0;
  const auto& blocks = doc.Blocks();
  for (size_t b = 0; b < blocks.size(); ++b) {
    const Block& blk = blocks[b];
    if (!blk.table) {
      const Para& p = blk.para;
      Group g;
      g.top = y;
      LayoutPara(p, Where{b, -1, -1, 0}, pos, 0, m_width, y, g);
      for (const Atom& a : p.atoms) pos += a.Counts();
      // Each visual line of a paragraph moves on its own.
      for (size_t li : g.lines) {
        Group one;
        one.top = m_lines[li].y;
        one.bottom = m_lines[li].y + m_lines[li].h;
        one.lines = {li};
        one.section = m_lines[li].section;
        m_groups.push_back(one);
        y = one.bottom;
      }
      continue;
    }
    for (size_t r = 0; r < blk.rows.size(); ++r) {
      // A row is one group, so page breaks fall between rows and not inside one.
      Group row;
      LayoutTable(blk, b, pos, y, row, r);
      y = row.bottom;
      m_groups.push_back(std::move(row));
    }
  }
  m_height = y;
}

// A font still selected into a DC can't be deleted, which is one reason Measure and PaintLine put
// the old one back.
Painter::~Painter() {
  for (auto& [k, f] : m_fonts) DeleteObject(f);
}

HFONT Painter::Font(uint32_t fmt) const {
  auto it = m_fonts.find(fmt);
  if (it != m_fonts.end()) return it->second;
  const CharFormat& f = m_doc.Format(fmt);
  // The negative height asks for the character height without internal leading: 10 points at 96
  // dpi give -13.
  HFONT font = CreateFontA(-MulDiv(f.points, m_dpi, 72), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline,
                           0, DEFAULT_CHARSET, 0, 0, 0, 0, f.face.c_str());
  m_fonts[fmt] = font;
  return font;
}

// Width and height of an atom on the device.
std::pair<int, int> Painter::Measure(const Atom& a) const {
  if (a.kind == Atom::Picture) {
    const Picture& pic = m_doc.Pictures()[size_t(a.picture)];
    // Sizes are in 0.1 mm, 254 to the inch: 500 by 300 at 96 dpi gives 188 by 113 pixels. A
    // picture wider than the page shrinks in proportion.
    int w = int(pic.width * m_dpi / 254), h = int(pic.height * m_dpi / 254);
    if (w > m_width) {
      h = int(long(h) * m_width / std::max(w, 1));
      w = m_width;
    }
    return {std::max(w, 1), std::max(h, 1)};
  }
  // Each character is measured alone and later drawn alone at its own x, so one size per format
  // and character is enough.
  auto key = std::make_pair(a.fmt, a.ch);
  auto it = m_widths.find(key);
  if (it != m_widths.end()) return it->second;
  HGDIOBJ old = SelectObject(m_dc, Font(a.fmt));
  std::u16string s;
  kest::AppendUtf16(s, uint32_t(a.ch));
  SIZE sz{0, 0};
  GetTextExtentPoint32W(m_dc, reinterpret_cast<LPCWSTR>(s.c_str()), int(s.size()), &sz);
  TEXTMETRICA tm{};
  GetTextMetricsA(m_dc, &tm);
  SelectObject(m_dc, old);
  // The height is the font's and not the glyph's, so characters of one format are equally tall.
  auto r = std::make_pair(int(sz.cx), int(tm.tmHeight));
  m_widths[key] = r;
  return r;
}

// Appends the paragraph's lines to m_lines and their indexes to g. Indents are in centimetres:
// 1.27 cm at 96 dpi is 48 pixels. Hidden atoms get boxes without size, so that the positions on a
// line have no gaps.
void Painter::LayoutPara(const Para& para, const Where& at, long startPos, int left, int right, int top, Group& g) {
  int firstIndent = int(para.fmt.first / 2.54 * m_dpi), nextIndent = int(para.fmt.second / 2.54 * m_dpi);
  int y = top;
  long pos = startPos;
  size_t i = 0;
  bool first = true;
  bool anyVisible = false;
  for (size_t k = 0; k < para.atoms.size(); ++k) {
    Where w = at;
    w.atom = k;
    if (para.atoms[k].Counts() && !m_sections.Hidden(w)) anyVisible = true;
  }
  // A paragraph of separators only takes no room; an empty one is a blank line.
  if (!para.atoms.empty() && !anyVisible) {
    Line l;
    l.y = y;
    l.start = pos;
    l.left = left;
    for (size_t k = 0; k < para.atoms.size(); ++k)
      if (para.atoms[k].Counts()) l.boxes.push_back({pos++, left, 0, 0, &para.atoms[k], true});
    m_lines.push_back(std::move(l));
    g.lines.push_back(m_lines.size() - 1);
    return;
  }
  do {
    Line l;
    l.y = y;
    l.start = pos;
    int x0 = left + (first ? firstIndent : nextIndent);
    x0 = std::min(x0, right - 20);
    int x = x0;
    int lineSection = -1;
    size_t lastSpace = SIZE_MAX;
    size_t begin = i;
    for (; i < para.atoms.size(); ++i) {
      const Atom& a = para.atoms[i];
      if (!a.Counts()) continue;
      Where w = at;
      w.atom = i;
      bool hidden = m_sections.Hidden(w);
      int section = m_sections.Of(w);
      if (!hidden && lineSection >= 0 && section != lineSection) break;  // bands start their own lines
      if (!hidden) lineSection = section;
      auto [aw, ah] = hidden ? std::make_pair(0, 0) : Measure(a);
      // The test x > x0 lets the first atom stand even when it is too wide; without it the loop
      // would never get past that atom.
      if (!hidden && x + aw > right && x > x0) {
        // Wrap after the last space of the line, or before this atom.
        if (lastSpace != SIZE_MAX) {
          // Boxes after the space go to the next line, and pos steps back with them. In 50 pixels
          // with characters of 10, "ab cdef" overflows at e: d and c are dropped, pos falls from 5
          // to 3, and the next line starts at c.
          while (!l.boxes.empty() && l.boxes.back().atom > &para.atoms[lastSpace]) {
            l.boxes.pop_back();
            --pos;
          }
          i = lastSpace + 1;
        }
        break;
      }
      if (a.kind == Atom::Char && a.ch == ' ') lastSpace = i;
      l.boxes.push_back({pos++, x, aw, ah, &a, hidden});
      x += aw;
    }
    if (i == begin && i < para.atoms.size()) {
      // Only marks were left: take them.
      while (i < para.atoms.size() && !para.atoms[i].Counts()) ++i;
    }
    int h = 0;
    for (const Box& b : l.boxes) h = std::max(h, b.h);
    // A line without visible boxes still needs a height, taken from an X in format 0, the
    // document's default.
    if (h == 0) {
      Atom probe;
      probe.ch = 'X';
      h = Measure(probe).second;
    }
    int used = x - x0;
    int shift = para.fmt.align == 1 ? (right - x0 - used) / 2 : para.fmt.align == 2 ? right - x0 - used : 0;
    for (Box& b : l.boxes) b.x += std::max(shift, 0);
    l.left = x0 + std::max(shift, 0);
    // A fifth is added as line spacing, so 15 becomes 18. ascent keeps the height without it, for
    // PaintLine to align the boxes.
    l.h = h + h / 5;
    l.ascent = h;
    y += l.h;
    if (lineSection >= 0) g.section = lineSection;
    l.section = std::max(lineSection, 0);
    m_lines.push_back(std::move(l));
    g.lines.push_back(m_lines.size() - 1);
    first = false;
  } while (i < para.atoms.size());
  g.bottom = y;
}

// Lays out the single row r, not the whole table, and moves pos past it.
void Painter::LayoutTable(const Block& blk, size_t b, long& pos, int top, Group& g, size_t r) {
  const Row& row = blk.rows[r];
  long total = 0;
  for (const Cell& c : row.cells) total += std::max(c.width, 1L);
  // Twips to pixels, narrowed when the table is wider than the page.
  double scale = double(m_dpi) / 1440.0;
  // 14400 twips at 96 dpi make 960 pixels; on a page of 480 the scale is halved and each column
  // keeps its share.
  if (total * scale > m_width) scale = double(m_width) / double(total);
  int pad = std::max(1, kCellPad * m_dpi / 96);
  int x = 0, bottom = top;
  std::vector<std::pair<int, int>> spans;
  g.top = top;
  for (size_t c = 0; c < row.cells.size(); ++c) {
    const Cell& cell = row.cells[c];
    // Leaves both pads and one pixel between them, even for a width of 0.
    int w = std::max(int(std::max(cell.width, 1L) * scale), 2 * pad + 1);
    Group inner;
    // LayoutPara appends, so the lines from this index on are this cell's.
    size_t firstLine = m_lines.size();
    LayoutPara(cell.para, Where{b, int(r), int(c), 0}, pos, x + pad, x + w - pad, top + pad, inner);
    // The cell's alignment places its lines.
    for (size_t li = firstLine; li < m_lines.size(); ++li) {
      Line& l = m_lines[li];
      int used = l.boxes.empty() ? 0 : l.boxes.back().x + l.boxes.back().w - l.boxes.front().x;
      // What is left to the right after the paragraph's own alignment, so the cell's alignment
      // adds to that one.
      int room = (x + w - pad) - (l.boxes.empty() ? x + pad : l.boxes.front().x) - used;
      int shift = cell.align == 1 ? room / 2 : cell.align == 2 ? room : 0;
      for (Box& bx : l.boxes) bx.x += std::max(shift, 0);
      g.lines.push_back(li);
    }
    for (const Atom& a : cell.para.atoms) pos += a.Counts();
    // One header or footer cell takes the whole row into that section.
    if (inner.section != kBody) g.section = inner.section;
    bottom = std::max(bottom, inner.bottom + pad);
    spans.push_back({x, x + w});
    x += w;
  }
  // The frames wait until here because they share the bottom of the tallest cell.
  for (auto [l, rgt] : spans) g.frames.push_back({l, top, rgt, bottom});
  g.bottom = bottom;
}

// The selection runs from s up to but not including e, so equal values select nothing; PaintPage
// uses that.
void Painter::PaintLine(HDC dc, const Line& l, int dx, int dy, long s, long e) const {
  for (const Box& b : l.boxes) {
    if (b.hidden) continue;
    bool selected = b.pos >= s && b.pos < e;
    // Boxes stand on a common bottom: beside one of 30 pixels, one of 15 starts 15 lower.
    int top = dy + l.y + (l.ascent - b.h);
    RECT rc{dx + b.x, dy + l.y, dx + b.x + b.w, dy + l.y + l.h};
    if (b.atom->kind == Atom::Picture) {
      const Picture& pic = m_doc.Pictures()[size_t(b.atom->picture)];
      HMETAFILE mf = SetMetaFileBitsEx(UINT(pic.wmf.size()), pic.wmf.data());
      if (mf) {
        // Playing a metafile can change the DC's mapping and objects, so its state is saved. The
        // mapping mode comes first, since the fixed modes ignore the extents that stretch the
        // picture onto its box.
        int saved = SaveDC(dc);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetWindowExtEx(dc, int(pic.width), int(pic.height), nullptr);
        SetViewportOrgEx(dc, dx + b.x, top, nullptr);
        SetViewportExtEx(dc, b.w, b.h, nullptr);
        PlayMetaFile(dc, mf);
        RestoreDC(dc, saved);
        DeleteMetaFile(mf);
      }
      if (selected) InvertRect(dc, &rc);
      continue;
    }
    const CharFormat& f = m_doc.Format(b.atom->fmt);
    // White counts as no background, so a band painted beneath stays visible.
    if (selected || f.back != RGB(255, 255, 255)) {
      HBRUSH br = CreateSolidBrush(selected ? kSelection : f.back);
      FillRect(dc, &rc, br);
      DeleteObject(br);
    }
    HGDIOBJ old = SelectObject(dc, Font(b.atom->fmt));
    SetTextColor(dc, selected ? RGB(255, 255, 255) : f.color);
    SetBkMode(dc, TRANSPARENT);
    std::u16string s16;
    kest::AppendUtf16(s16, uint32_t(b.atom->ch));
    TextOutW(dc, dx + b.x, top, reinterpret_cast<LPCWSTR>(s16.c_str()), int(s16.size()));
    SelectObject(dc, old);
  }
}

// Bands come first, then frames, then text, so that each lies on top of the one before. The null
// brush keeps the frames from filling over the bands.
void Painter::Paint(HDC dc, int dx, int dy, long s, long e, bool bands) const {
  if (bands) {
    // The header and footer bands: shaded, with a rule toward the body.
    for (const Group& g : m_groups) {
      if (g.section == kBody) continue;
      RECT rc{dx, dy + g.top, dx + m_width, dy + g.bottom};
      HBRUSH br = CreateSolidBrush(kBand);
      FillRect(dc, &rc, br);
      DeleteObject(br);
    }
  }
  HPEN pen = CreatePen(PS_SOLID, std::max(1, m_dpi / 150), RGB(96, 96, 96));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // Rectangle leaves out its right and bottom edges. With the + 1 a cell's right edge falls on its
  // neighbour's left edge, and both share one line.
  for (const Group& g : m_groups)
    for (const RECT& f : g.frames) Rectangle(dc, dx + f.left, dy + f.top, dx + f.right + 1, dy + f.bottom + 1);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  for (const Line& l : m_lines) PaintLine(dc, l, dx, dy, s, e);
}

// Each page repeats header and footer, and the body gets the rest, at least a quarter of the page.
// With 1000 pixels, a header of 100 and a footer of 50, groups of 400, 400 and 100 take two pages,
// since 900 exceeds 850.
int Painter::PageCount(int pageHeight) const {
  int header = 0, footer = 0;
  for (const Group& g : m_groups) {
    if (g.section == kHeader) header += g.bottom - g.top;
    if (g.section == kFooter) footer += g.bottom - g.top;
  }
  int room = std::max(pageHeight - header - footer, pageHeight / 4);
  int pages = 1, used = 0;
  for (const Group& g : m_groups) {
    if (g.section != kBody) continue;
    int h = g.bottom - g.top;
    // The test used > 0 keeps a group taller than the room from leaving an empty page before it.
    if (used > 0 && used + h > room) {
      ++pages;
      used = 0;
    }
    used += h;
  }
  return pages;
}

// page counts from 0. Room and breaks must be worked out just as in PageCount, or the pages drawn
// would not fit the number it gives.
void Painter::PaintPage(HDC dc, int page, int pageHeight, int dx, int dy) const {
  int header = 0, footer = 0;
  for (const Group& g : m_groups) {
    if (g.section == kHeader) header += g.bottom - g.top;
    if (g.section == kFooter) footer += g.bottom - g.top;
  }
  int room = std::max(pageHeight - header - footer, pageHeight / 4);
  auto paintGroup = [&](const Group& g, int y) {
    // Groups keep their place in the one long layout; shift carries frames and lines from there to
    // the page.
    int shift = y - g.top;
    HPEN pen = CreatePen(PS_SOLID, std::max(1, m_dpi / 150), RGB(96, 96, 96));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (const RECT& f : g.frames) Rectangle(dc, dx + f.left, dy + f.top + shift, dx + f.right + 1, dy + f.bottom + shift + 1);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    for (size_t li : g.lines) PaintLine(dc, m_lines[li], dx, dy + shift, 0, 0);
  };
  int y = 0;
  for (const Group& g : m_groups)
    if (g.section == kHeader) {
      paintGroup(g, y);
      y += g.bottom - g.top;
    }
  int current = 0, used = 0;
  for (const Group& g : m_groups) {
    if (g.section != kBody) continue;
    int h = g.bottom - g.top;
    // The walk starts at the first body group for each page, because a break depends on the groups
    // before it.
    if (used > 0 && used + h > room) {
      ++current;
      used = 0;
    }
    if (current == page) paintGroup(g, header + used);
    used += h;
  }
  y = pageHeight - footer;
  for (const Group& g : m_groups)
    if (g.section == kFooter) {
      paintGroup(g, y);
      y += g.bottom - g.top;
    }
}

long Painter::HitTest(int x, int y) const {
  const Line* best = nullptr;
  for (const Line& l : m_lines) {
    bool visible = l.boxes.empty() || std::any_of(l.boxes.begin(), l.boxes.end(), [](const Box& b) { return !b.hidden; });
    if (!visible) continue;
    // Cells of a row lie side by side at the same y, so a later line takes over when x is at or
    // past its left edge.
    if (y >= l.y && y < l.y + l.h && (!best || x >= l.left)) best = &l;
    // In a gap, such as the padding above a cell's text, the next line down is taken.
    if (!best && y < l.y) best = &l;
  }
  if (!best) {
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it)
      if (!it->boxes.empty() || it == m_lines.rbegin()) {
        best = &*it;
        break;
      }
  }
  if (!best) return 0;
  long pos = best->start;
  for (const Box& b : best->boxes) {
    if (b.hidden) continue;
    // The nearer side wins: for a box at 10 that is 8 wide, x = 13 gives its own position and 14
    // goes on to the one after.
    if (x < b.x + b.w / 2) return b.pos;
    pos = b.pos + 1;
  }
  return pos;
}

// The left edge of the character at pos comes first, so a position where a line wraps shows at the
// start of the next line. Then comes the right edge of the character before, as at the end of the
// text, and last the start of a line with no visible character beside pos.
POINT Painter::CaretPoint(long pos, int* height) const {
  for (const Line& l : m_lines)
    for (const Box& b : l.boxes)
      if (b.pos == pos && !b.hidden) {
        if (height) *height = l.h;
        return {b.x, l.y};
      }
  for (const Line& l : m_lines)
    for (const Box& b : l.boxes)
      if (b.pos + 1 == pos && !b.hidden) {
        if (height) *height = l.h;
        return {b.x + b.w, l.y};
      }
  for (const Line& l : m_lines)
    if (l.start == pos) {
      if (height) *height = l.h;
      return {l.left, l.y};
    }
  if (height) *height = m_lines.empty() ? 16 : m_lines.back().h;
  return {0, m_lines.empty() ? 0 : m_lines.back().y};
}

// Looks one pixel above the caret's line, or just beneath it when down is set, at the caret's x.
// Above the top no line matches, and HitTest takes the first visible one.
long Painter::PosAbove(long pos, bool down) const {
  int h = 0;
  POINT p = CaretPoint(pos, &h);
  return HitTest(p.x, down ? p.y + h + 1 : p.y - 1);
}

}  // namespace layout
