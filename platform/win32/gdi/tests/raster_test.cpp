// Pixel rules of the raster driver: exclusive right and bottom edges, the last
// point of a line, pen styles and widths, raster operations, clipping and regions.
#include <gtest/gtest.h>
#include <wintypes.h>
#include <winerror.h>
#include <wingdi.h>
#include <windraw.h>

#include <kest/testenv.h>

#include <cmath>
#include <cstdlib>

#include "gdifixture.h"

namespace {

// Behaviour: Rectangle with a 1-pixel pen covers left..right-1 and top..bottom-1;
// its fill stays inside; without a pen it is one pixel smaller.
TEST(Raster, RectangleCoverage) {
  Canvas c(6, 5);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(c.dc, red);
  Rectangle(c.dc, 1, 1, 5, 4);
  EXPECT_EQ(c.Map(), "......|.####.|.####.|.####.|......");
  EXPECT_EQ(c.At(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(c.At(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(c.At(4, 3), RGB(0, 0, 0));
  Canvas n(6, 5);
  SelectObject(n.dc, red);
  SelectObject(n.dc, GetStockObject(NULL_PEN));
  Rectangle(n.dc, 1, 1, 5, 4);
  EXPECT_EQ(n.Map(), "......|.###..|.###..|......|......");
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(n.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

// Behaviour: FillRect fills [left, right) x [top, bottom), in logical units.
TEST(Raster, FillRectExcludesRightAndBottom) {
  Canvas c(5, 4);
  RECT r{1, 1, 4, 3};
  FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Map(), ".....|.###.|.###.|.....");
  Canvas m(5, 4);
  SetMapMode(m.dc, MM_ANISOTROPIC);
  SetWindowExtEx(m.dc, 10, 10, nullptr);
  SetViewportExtEx(m.dc, 1, 1, nullptr);
  RECT l{10, 10, 30, 20};
  FillRect(m.dc, &l, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(m.Map(), ".....|.##..|.....|.....");
}

// Behaviour: LineTo leaves out its end point; horizontal and vertical lines hit
// exactly the pixels from start to end - 1; Polyline draws each inner vertex once.
TEST(Raster, LinesLeaveOutTheLastPoint) {
  Canvas c(6, 6);
  MoveToEx(c.dc, 1, 1, nullptr);
  LineTo(c.dc, 5, 1);
  MoveToEx(c.dc, 0, 2, nullptr);
  LineTo(c.dc, 0, 5);
  EXPECT_EQ(c.Map(), "......|.####.|#.....|#.....|#.....|......");
  POINT cur;
  GetCurrentPositionEx(c.dc, &cur);
  EXPECT_EQ(cur.x, 0);
  EXPECT_EQ(cur.y, 5);
  Canvas p(5, 5);
  SetROP2(p.dc, R2_NOT);
  POINT pts[] = {{0, 0}, {4, 0}, {4, 4}};
  Polyline(p.dc, pts, 3);
  EXPECT_EQ(p.Map(), "#####|....#|....#|....#|.....");
}

// Behaviour: an ellipse stays inside its bounding box, touches all four sides,
// and is symmetric.
TEST(Raster, EllipseInItsBox) {
  for (int size : {5, 8, 13}) {
    Canvas c(size + 4, size + 4);
    Ellipse(c.dc, 2, 2, 2 + size, 2 + size);
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        if (c.At(x, y) != RGB(255, 255, 255)) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    EXPECT_EQ(minX, 2) << size;
    EXPECT_EQ(maxX, 1 + size) << size;
    EXPECT_EQ(minY, 2) << size;
    EXPECT_EQ(maxY, 1 + size) << size;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) EXPECT_EQ(c.At(x, y) == RGB(255, 255, 255), c.At(c.w - 1 - x, y) == RGB(255, 255, 255)) << size;
  }
}

// Behaviour: pen widths are logical units scaled by the mapping (only width 0, the
// cosmetic pen, is one device pixel at every scale); styled cosmetic pens leave
// gaps; wide styled pens draw solid; PS_INSIDEFRAME keeps a wide pen inside the box.
TEST(Raster, PenStylesAndWidths) {
  struct {
    int style, width;
    int expectInk;  // pixels on a 30-pixel horizontal line
  } cases[] = {{PS_SOLID, 0, 30}, {PS_SOLID, 1, 30}, {PS_DASH, 1, 24}, {PS_DOT, 1, 15}, {PS_NULL, 1, 0}};
  for (auto& k : cases) {
    Canvas c(32, 3);
    SetBkMode(c.dc, TRANSPARENT);
    HPEN pen = CreatePen(k.style, k.width, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(c.dc, pen);
    MoveToEx(c.dc, 0, 1, nullptr);
    LineTo(c.dc, 30, 1);
    EXPECT_EQ(c.Count(RGB(0, 0, 0)), k.expectInk) << "style " << k.style;
    SelectObject(c.dc, old);
    DeleteObject(pen);
  }
  // Width 4 logical units at 2 device pixels per unit: 8 pixels wide, solid even when dashed.
  Canvas w(40, 30);
  SetMapMode(w.dc, MM_ANISOTROPIC);
  SetWindowExtEx(w.dc, 1, 1, nullptr);
  SetViewportExtEx(w.dc, 2, 2, nullptr);
  HPEN wide = CreatePen(PS_DASH, 4, RGB(0, 0, 0));
  SelectObject(w.dc, wide);
  MoveToEx(w.dc, 2, 7, nullptr);
  LineTo(w.dc, 18, 7);
  int column = 0;
  for (int y = 0; y < 30; ++y) column += w.At(20, y) == RGB(0, 0, 0);
  EXPECT_EQ(column, 8);
  for (int x = 10; x < 30; ++x) EXPECT_EQ(w.At(x, 14), RGB(0, 0, 0)) << x;
  SelectObject(w.dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
  Canvas f(20, 20);
  HPEN frame = CreatePen(PS_INSIDEFRAME, 4, RGB(0, 0, 0));
  SelectObject(f.dc, frame);
  SelectObject(f.dc, GetStockObject(NULL_BRUSH));
  Rectangle(f.dc, 2, 2, 18, 18);
  EXPECT_EQ(f.At(1, 10), RGB(255, 255, 255));
  EXPECT_EQ(f.At(2, 10), RGB(0, 0, 0));
  EXPECT_EQ(f.At(5, 10), RGB(0, 0, 0));
  EXPECT_EQ(f.At(6, 10), RGB(255, 255, 255));
  EXPECT_EQ(f.At(17, 10), RGB(0, 0, 0));
  EXPECT_EQ(f.At(18, 10), RGB(255, 255, 255));
  SelectObject(f.dc, GetStockObject(BLACK_PEN));
  DeleteObject(frame);
  // ExtCreatePen: cosmetic pens must be 1 wide; geometric keeps its dashes.
  LOGBRUSH lb{BS_SOLID, 0, 0};
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &lb, 0, nullptr), nullptr);
  HPEN g = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 3, &lb, 0, nullptr);
  ASSERT_NE(g, nullptr);
  EXTLOGPEN elp;
  EXPECT_GT(GetObjectA(g, sizeof(elp), &elp), 0);
  EXPECT_EQ(elp.elpWidth, 3u);
  DeleteObject(g);
}

// Behaviour: a pen's width follows the mapping: at 25, 100 and 400 % and on the 600-dpi
// printer in 0.1 mm units, only width 0 stays one pixel. Measured across a horizontal
// line: inked pixels on the raster, summed coverage of the printed page rendered at
// 600 dpi (a 0.1 mm line is 600 / 254 = 2.36 pixels).
TEST(Raster, PenWidthsFollowTheMapping) {
  const int widths[] = {0, 1, 3};
  struct Row {
    const char* where;
    double expected[3], measured[3];
  } rows[] = {{"25 %", {1, 1, 1}, {}}, {"100 %", {1, 1, 3}, {}}, {"400 %", {1, 4, 12}, {}}, {"printer", {1, 2.36, 7.09}, {}}};
  for (int z = 0; z < 3; ++z) {
    int zoom = z == 0 ? 25 : z == 1 ? 100 : 400;
    for (int i = 0; i < 3; ++i) {
      Canvas c(400, 80);
      SetMapMode(c.dc, MM_ANISOTROPIC);
      SetWindowExtEx(c.dc, 100, 100, nullptr);
      SetViewportExtEx(c.dc, zoom, zoom, nullptr);
      HPEN pen = CreatePen(PS_SOLID, widths[i], RGB(0, 0, 0));
      HGDIOBJ old = SelectObject(c.dc, pen);
      MoveToEx(c.dc, 4, 10, nullptr);
      LineTo(c.dc, 96, 10);
      SelectObject(c.dc, old);
      DeleteObject(pen);
      int ink = 0;
      for (int y = 0; y < c.h; ++y) ink += c.At(50 * zoom / 100, y) == RGB(0, 0, 0);
      rows[z].measured[i] = ink;
    }
  }
  std::string pdf = kest::testing::MakeTempSubdir("penwidth") + "/lines.pdf";
  HDC pdc = CreateDCA("WINSPOOL", "Kest PDF", nullptr, nullptr);
  DOCINFOA di{sizeof(DOCINFOA), "Pen widths", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(pdc, &di), 0);
  StartPage(pdc);
  SetMapMode(pdc, MM_LOMETRIC);
  for (int i = 0; i < 3; ++i) {
    HPEN pen = CreatePen(PS_SOLID, widths[i], RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(pdc, pen);
    MoveToEx(pdc, 100, -100 * (i + 1), nullptr);
    LineTo(pdc, 1000, -100 * (i + 1));
    SelectObject(pdc, old);
    DeleteObject(pen);
  }
  EndPage(pdc);
  ASSERT_GT(EndDoc(pdc), 0);
  DeleteDC(pdc);
  // Rendered without snapping strokes to whole pixels, so coverage tells the width.
  std::string out = Shell("pdftocairo -png -gray -r 600 -x 0 -y 0 -W 1200 -H 900 -singlefile " + pdf + " " + pdf);
  Picture page = ReadPng(pdf + ".png");
  ASSERT_GT(page.w, 500) << out;
  for (int i = 0; i < 3; ++i) {
    int at = static_cast<int>(std::lround(100.0 * (i + 1) * 4960 / 2100));
    double sum = 0;
    for (int y = at - 20; y < at + 20; ++y) sum += (255 - (page.At(500, y) & 255)) / 255.0;
    rows[3].measured[i] = sum;
  }
  std::printf("pen width (logical)     0       1       3\n");
  for (auto& r : rows) {
    std::printf("%-10s  measured %6.2f  %6.2f  %6.2f   expected %5.2f %5.2f %5.2f\n", r.where, r.measured[0], r.measured[1], r.measured[2],
                r.expected[0], r.expected[1], r.expected[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.measured[i], r.expected[i], 0.35) << r.where << " width " << widths[i];
  }
}

// Behaviour: without a pen an ellipse's fill covers its box less the right column and
// the bottom row, as a rectangle's does; with a pen the outline reaches the box.
TEST(Raster, EllipseWithoutPenIsOnePixelSmaller) {
  for (int size : {4, 7, 12, 21}) {
    for (bool pen : {false, true}) {
      Canvas c(size + 6, size + 6);
      SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
      SelectObject(c.dc, GetStockObject(pen ? BLACK_PEN : NULL_PEN));
      Ellipse(c.dc, 2, 2, 2 + size, 2 + size);
      int minX = 99, maxX = -1, minY = 99, maxY = -1;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
          if (c.At(x, y) != RGB(255, 255, 255)) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      int last = pen ? 1 + size : size;
      EXPECT_EQ(minX, 2) << size << " pen " << pen;
      EXPECT_EQ(minY, 2) << size << " pen " << pen;
      EXPECT_EQ(maxX, last) << size << " pen " << pen << "\n" << c.Map();
      EXPECT_EQ(maxY, last) << size << " pen " << pen;
      SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
      SelectObject(c.dc, GetStockObject(BLACK_PEN));
    }
  }
}

// Behaviour: SetDIBitsToDevice reads bottom-up DIBs from the bottom row and top-down
// ones from the top; (xSrc, ySrc) is the source corner at the DIB's origin; only the
// scan lines the bits carry (start, lines) are set, and their count is returned.
TEST(Raster, SetDIBitsToDeviceRowsAndScanLines) {
  const COLORREF scan[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 0)};  // DIB scan lines 0..3
  struct {
    bool bottomUp;
    int ySrc, height;
    UINT start, lines;
    const char* rows;  // device rows 0..3: the scan line shown, '.' for untouched
    int result;
  } cases[] = {
      {true, 0, 4, 0, 4, "3210", 4},  {false, 0, 4, 0, 4, "0123", 4},  // the whole picture
      {true, 0, 4, 1, 2, ".21.", 2},  {false, 0, 4, 1, 2, ".12.", 2},  // a band of scan lines
      {true, 1, 2, 0, 4, "21..", 2},  {false, 1, 2, 0, 4, "12..", 2},  // part of the source
      {true, 0, 4, 3, 1, "3...", 1},  {true, 0, 2, 2, 2, "....", 0},   // nothing of the source
  };
  for (auto& k : cases) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 2, bi.bmiHeader.biHeight = k.bottomUp ? 4 : -4, bi.bmiHeader.biPlanes = 1, bi.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> bits;
    for (UINT l = k.start; l < k.start + k.lines; ++l)
      for (int x = 0; x < 2; ++x) bits.push_back((GetRValue(scan[l]) << 16) | (GetGValue(scan[l]) << 8) | GetBValue(scan[l]));
    Canvas c(4, 6);
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 1, 0, 2, k.height, 0, k.ySrc, k.start, k.lines, bits.data(), &bi, DIB_RGB_COLORS), k.result)
        << k.bottomUp << " " << k.ySrc << " " << k.start;
    std::string rows;
    for (int y = 0; y < 4; ++y) {
      char r = '.';
      for (int i = 0; i < 4; ++i)
        if (c.At(1, y) == scan[i] && c.At(2, y) == scan[i]) r = static_cast<char>('0' + i);
      rows += r;
      EXPECT_EQ(c.At(0, y), RGB(255, 255, 255));
    }
    EXPECT_EQ(rows, k.rows) << "bottom-up " << k.bottomUp << " ySrc " << k.ySrc << " start " << k.start << " lines " << k.lines;
  }
}

// Behaviour: R2_NOT and R2_XORPEN drawn twice restore every pixel, as do
// DrawFocusRect and InvertRect; PATINVERT twice as well.
TEST(Raster, XorDrawingTwiceRestores) {
  Canvas c(40, 30);
  // A picture with some colour to restore.
  for (int i = 0; i < 40; i += 3) {
    HPEN p = CreatePen(PS_SOLID, 1, RGB(i * 6, 255 - i * 6, 128));
    HGDIOBJ o = SelectObject(c.dc, p);
    MoveToEx(c.dc, i, 0, nullptr);
    LineTo(c.dc, 39 - i, 29);
    SelectObject(c.dc, o);
    DeleteObject(p);
  }
  auto before = c.Pixels();
  auto figure = [&] {
    MoveToEx(c.dc, 3, 3, nullptr);
    LineTo(c.dc, 35, 20);
    Rectangle(c.dc, 5, 5, 30, 25);
    Ellipse(c.dc, 2, 8, 37, 28);
    POINT pts[] = {{1, 1}, {20, 28}, {38, 2}};
    Polygon(c.dc, pts, 3);
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(10, 200, 30));
    HGDIOBJ o = SelectObject(c.dc, wide);
    LineTo(c.dc, 4, 26);
    SelectObject(c.dc, o);
    DeleteObject(wide);
  };
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  for (int rop : {R2_NOT, R2_XORPEN}) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(90, 160, 33));
    HGDIOBJ old = SelectObject(c.dc, pen);
    SetROP2(c.dc, rop);
    figure();
    EXPECT_NE(c.Pixels(), before) << rop;
    figure();
    EXPECT_EQ(c.Pixels(), before) << rop;
    SetROP2(c.dc, R2_COPYPEN);
    SelectObject(c.dc, old);
    DeleteObject(pen);
  }
  RECT r{4, 4, 33, 21};
  DrawFocusRect(c.dc, &r);
  EXPECT_NE(c.Pixels(), before);
  DrawFocusRect(c.dc, &r);
  EXPECT_EQ(c.Pixels(), before);
  InvertRect(c.dc, &r);
  InvertRect(c.dc, &r);
  EXPECT_EQ(c.Pixels(), before);
  HBRUSH b = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 10, 10));
  SelectObject(c.dc, b);
  PatBlt(c.dc, 2, 2, 30, 20, PATINVERT);
  PatBlt(c.dc, 2, 2, 30, 20, PATINVERT);
  EXPECT_EQ(c.Pixels(), before);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}

// Behaviour: the binary raster operations follow their truth tables.
TEST(Raster, AllBinaryRasterOperations) {
  const COLORREF pen = RGB(0xF0, 0x0F, 0xAA), dst = RGB(0xCC, 0x33, 0x55);
  auto rgb = [](DWORD v) { return v & 0xFFFFFF; };
  DWORD P = pen, D = dst;
  DWORD expected[17] = {0, 0, ~(P | D), D & ~P, ~P, P & ~D, ~D, P ^ D, ~(P & D), P & D, ~(P ^ D), D, D | ~P, P, P | ~D, P | D, 0xFFFFFF};
  for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop) {
    Canvas c(3, 3);
    RECT all{0, 0, 3, 3};
    HBRUSH db = CreateSolidBrush(dst);
    FillRect(c.dc, &all, db);
    DeleteObject(db);
    HPEN p = CreatePen(PS_SOLID, 1, pen);
    HGDIOBJ o = SelectObject(c.dc, p);
    SetROP2(c.dc, rop);
    MoveToEx(c.dc, 0, 1, nullptr);
    LineTo(c.dc, 3, 1);
    EXPECT_EQ(c.At(1, 1), rgb(expected[rop])) << "rop " << rop;
    EXPECT_EQ(c.At(1, 0), dst);
    SelectObject(c.dc, o);
    DeleteObject(p);
  }
}

// Behaviour: clip regions (device units) and clip rectangles (logical units) limit
// drawing; GetClipBox, RectVisible and PtVisible answer for the clip.
TEST(Raster, ClippingByRegions) {
  Canvas c(10, 6);
  HRGN a = CreateRectRgn(0, 0, 6, 6), b = CreateRectRgn(4, 0, 10, 6), x = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(x, a, b, RGN_XOR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(c.dc, x), COMPLEXREGION);
  RECT all{0, 0, 10, 6};
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Map(), "####..####|####..####|####..####|####..####|####..####|####..####");
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 10);
  EXPECT_FALSE(PtVisible(c.dc, 4, 2));
  EXPECT_TRUE(PtVisible(c.dc, 3, 2));
  RECT mid{4, 1, 6, 3};
  EXPECT_FALSE(RectVisible(c.dc, &mid));
  SelectClipRgn(c.dc, nullptr);
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  IntersectClipRect(c.dc, 2, 1, 8, 5);
  ExcludeClipRect(c.dc, 4, 2, 6, 4);
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Map(), "..........|..######..|..##..##..|..##..##..|..######..|..........");
  // Nothing to draw into: an empty clip box.
  IntersectClipRect(c.dc, 0, 0, 1, 1);
  EXPECT_EQ(GetClipBox(c.dc, &box), NULLREGION);
  DeleteObject(a), DeleteObject(b), DeleteObject(x);
}

// Behaviour: region algebra (AND, OR, DIFF, COPY), offsets, hit tests and equality.
TEST(Raster, RegionAlgebra) {
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), r = CreateRectRgn(0, 0, 0, 0);
  RECT box;
  EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
  GetRgnBox(r, &box);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.bottom, 10);
  EXPECT_EQ(CombineRgn(r, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(r, 14, 14));
  EXPECT_FALSE(PtInRegion(r, 14, 2));
  EXPECT_EQ(CombineRgn(r, a, b, RGN_DIFF), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(r, 7, 7));
  EXPECT_EQ(CombineRgn(r, a, nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(r, a));
  OffsetRgn(r, 5, 5);
  EXPECT_TRUE(EqualRgn(r, b));
  GetRgnBox(r, &box);
  EXPECT_EQ(box.right, 15);
  HRGN e = CreateEllipticRgn(0, 0, 20, 10);
  EXPECT_TRUE(PtInRegion(e, 10, 5));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  EXPECT_EQ(CombineRgn(r, a, nullptr, 9), ERROR);
  for (HRGN h : {a, b, r, e}) DeleteObject(h);
}

// Behaviour: BitBlt copies, the ternary operations combine source, pattern and
// destination, and StretchBlt scales.
TEST(Raster, BlitsAndRasterOperations) {
  Canvas src(4, 4), dst(8, 8);
  RECT r{0, 0, 2, 4};
  FillRect(src.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(BitBlt(dst.dc, 1, 1, 4, 4, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.At(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(dst.At(3, 1), RGB(255, 255, 255));
  EXPECT_TRUE(BitBlt(dst.dc, 1, 1, 4, 4, src.dc, 0, 0, SRCINVERT));
  EXPECT_EQ(dst.At(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(dst.At(3, 1), RGB(0, 0, 0));
  EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 8, 8, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(dst.Count(RGB(255, 255, 255)), 64);
  EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 8, 8, src.dc, 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(dst.Count(RGB(0, 0, 0)), 32);
  EXPECT_EQ(dst.At(3, 7), RGB(0, 0, 0));
  EXPECT_EQ(dst.At(4, 0), RGB(255, 255, 255));
  BitBlt(dst.dc, 0, 0, 8, 8, src.dc, 0, 0, NOTSRCCOPY);
  EXPECT_EQ(dst.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(dst.At(2, 0), RGB(0, 0, 0));
  EXPECT_EQ(SetPixel(dst.dc, 7, 7, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dst.dc, 7, 7), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dst.dc, 8, 7), CLR_INVALID);
}

// Behaviour: DIB bits round-trip through SetDIBits/GetDIBits, bottom-up by default.
TEST(Raster, DibBitsRoundTrip) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 2, bi.bmiHeader.biHeight = 2, bi.bmiHeader.biPlanes = 1, bi.bmiHeader.biBitCount = 32;
  uint32_t px[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FFFFFF};  // bottom row first
  HDC mem = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(SetDIBits(mem, dib, 0, 2, px, &bi, DIB_RGB_COLORS), 2);
  HGDIOBJ old = SelectObject(mem, dib);
  EXPECT_EQ(GetPixel(mem, 0, 1), RGB(0, 0, 255));  // first DIB row is the bottom one
  SelectObject(mem, old);
  uint32_t back[4] = {};
  EXPECT_EQ(GetDIBits(mem, dib, 0, 2, back, &bi, DIB_RGB_COLORS), 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i] & 0xFFFFFF, px[i]);
  EXPECT_EQ(static_cast<uint32_t*>(bits)[0] & 0xFFFFFF, px[0]);
  BITMAP bm;
  EXPECT_EQ(GetObjectA(dib, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 2);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteObject(dib);
  DeleteDC(mem);
}

}  // namespace
