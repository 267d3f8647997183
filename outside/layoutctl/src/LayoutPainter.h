// Lays the document out on a device (lines wrapped at words, tables as
// framed cells, pictures scaled to fit, the header and footer bands) and
// paints it, on a window or on printed pages; maps points back to positions.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "LayoutDoc.h"
#include "LayoutSections.h"

namespace layout {

struct Box {
  long pos = 0;
  int x = 0, w = 0, h = 0;
  const Atom* atom = nullptr;
  bool hidden = false;
};

struct Line {
  int y = 0, h = 0, ascent = 0;
  int left = 0;      // where an empty line's caret stands
  long start = 0;    // the position at its start
  int section = 0;   // the band of its shown atoms
  std::vector<Box> boxes;
};

// What moves together from page to page: a line, or a table row with its frames.
struct Group {
  int top = 0, bottom = 0;
  int section = kBody;
  std::vector<size_t> lines;
  std::vector<RECT> frames;
};

class Painter {
 public:
  // dpi: device pixels per inch; width: the width laid out into, in pixels.
  Painter(const Doc& doc, HDC measure, int dpi, int width);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  int Height() const { return m_height; }
  // Paints with the document's top-left at (dx, dy); shows the band
  // backgrounds when bands is set.
  void Paint(HDC dc, int dx, int dy, long selStart, long selEnd, bool bands) const;
  // Paints printed pages of pageHeight pixels, header and footer on each.
  int PageCount(int pageHeight) const;
  void PaintPage(HDC dc, int page, int pageHeight, int dx, int dy) const;
  long HitTest(int x, int y) const;
  // The caret's place for a position: its top-left and height.
  POINT CaretPoint(long pos, int* height) const;
  // The line (in painted order) holding a position, for moving up and down.
  long PosAbove(long pos, bool down) const;

 private:
  HFONT Font(uint32_t fmt) const;
  int Px(double twips) const { return int(twips * m_dpi / 1440.0); }
  void LayoutPara(const Para& para, const Where& at, long startPos, int left, int right, int top, Group& g);
  void LayoutTable(const Block& blk, size_t b, long& pos, int top, Group& row, size_t r);
  std::pair<int, int> Measure(const Atom& a) const;
  void PaintLine(HDC dc, const Line& l, int dx, int dy, long s, long e) const;

  const Doc& m_doc;
  Sections m_sections;
  HDC m_dc;
  int m_dpi, m_width;
  int m_height = 0;
  std::vector<Line> m_lines;
  std::vector<Group> m_groups;
  mutable std::map<uint32_t, HFONT> m_fonts;
  mutable std::map<std::pair<uint32_t, char32_t>, std::pair<int, int>> m_widths;
};

}  // namespace layout
