// Fonts and text: the fixed-metric test font, the negative-height rule, real fonts
// through fontconfig, DrawText layout and measurement.
#include <gtest/gtest.h>
#include <wintypes.h>
#include <winerror.h>
#include <wingdi.h>
#include <windraw.h>

#include <kest/gdiinternal.h>

#include <cstring>

#include "gdifixture.h"

namespace {

HFONT Font(int height, const char* face = kest::kTestFontFace, int weight = FW_NORMAL) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
}

// Behaviour: the test font has fixed metrics; a positive height is the cell height,
// metrics come back in logical units.
TEST(Text, TestFontMetrics) {
  Canvas c(50, 50);
  HFONT f = Font(20);
  HGDIOBJ old = SelectObject(c.dc, f);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(c.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 20);
  EXPECT_EQ(tm.tmAscent, 16);
  EXPECT_EQ(tm.tmDescent, 4);
  EXPECT_EQ(tm.tmAveCharWidth, 10);
  SIZE sz;
  GetTextExtentPoint32A(c.dc, "Wide", 4, &sz);
  EXPECT_EQ(sz.cx, 40);
  EXPECT_EQ(sz.cy, 20);
  char face[LF_FACESIZE];
  GetTextFaceA(c.dc, LF_FACESIZE, face);
  EXPECT_STREQ(face, kest::kTestFontFace);
  // In MM_LOMETRIC (about 0.265 mm per pixel on the screen) heights stay logical.
  SetMapMode(c.dc, MM_LOMETRIC);
  HFONT lo = Font(-100);
  SelectObject(c.dc, lo);
  GetTextMetricsA(c.dc, &tm);
  EXPECT_NEAR(tm.tmHeight, 100, 3);
  SelectObject(c.dc, old);
  DeleteObject(f);
  DeleteObject(lo);
}

// Behaviour: real fonts come from fontconfig; an unknown face maps to an installed
// one; a negative height is the character height (cell minus internal leading).
TEST(Text, RealFontsAndNegativeHeight) {
  Canvas c(10, 10);
  HFONT neg = Font(-20, "No Such Face Anywhere"), pos = Font(20, "No Such Face Anywhere");
  TEXTMETRICA a, b;
  SelectObject(c.dc, neg);
  GetTextMetricsA(c.dc, &a);
  char face[LF_FACESIZE] = {};
  EXPECT_GT(GetTextFaceA(c.dc, LF_FACESIZE, face), 1);
  EXPECT_STRNE(face, "No Such Face Anywhere");
  SelectObject(c.dc, pos);
  GetTextMetricsA(c.dc, &b);
  EXPECT_EQ(b.tmHeight, 20);
  EXPECT_NEAR(a.tmHeight - a.tmInternalLeading, 20, 1);
  EXPECT_GE(a.tmHeight, b.tmHeight);
  SIZE w1, w2;
  GetTextExtentPoint32A(c.dc, "W", 1, &w1);
  GetTextExtentPoint32A(c.dc, "WW", 2, &w2);
  EXPECT_EQ(w2.cx, 2 * w1.cx);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(neg);
  DeleteObject(pos);
}

// Behaviour: DT_CALCRECT gives the longest line's width and all lines' height;
// with DT_WORDBREAK it wraps at the rectangle's width; it returns the height.
// Font tolerance: exact with the test font (fixed 10 x 20 cells).
TEST(Text, DrawTextCalcRect) {
  Canvas c(10, 10);
  HFONT f = Font(20);
  SelectObject(c.dc, f);
  struct {
    const char* text;
    UINT fmt;
    int width;
    int expectW, expectH;
  } cases[] = {
      {"abc", DT_CALCRECT | DT_SINGLELINE, 500, 30, 20},
      {"one two three", DT_CALCRECT | DT_WORDBREAK, 85, 70, 40},   // "one two" / "three"
      {"one two three", DT_CALCRECT | DT_WORDBREAK, 45, 50, 60},   // one / two / three
      {"a\nbbbb\ncc", DT_CALCRECT, 5, 40, 60},                     // lines without wrapping
      {"a&&b &x", DT_CALCRECT | DT_SINGLELINE, 500, 50, 20},       // prefixes removed
      {"a&&b", DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, 500, 40, 20},
  };
  for (auto& k : cases) {
    RECT r{10, 10, 10 + k.width, 10};
    int h = DrawTextA(c.dc, k.text, -1, &r, k.fmt);
    EXPECT_EQ(r.right - r.left, k.expectW) << k.text;
    EXPECT_EQ(r.bottom - r.top, k.expectH) << k.text;
    EXPECT_EQ(h, k.expectH) << k.text;
  }
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// Behaviour: DrawText alignment flags place the text; DT_END_ELLIPSIS shortens it.
TEST(Text, DrawTextPlacement) {
  Canvas c(100, 40);
  HFONT f = Font(10);  // 5 x 10 cells
  SelectObject(c.dc, f);
  SetBkMode(c.dc, TRANSPARENT);
  RECT r{0, 0, 100, 40};
  DrawTextA(c.dc, "ab", 2, &r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  int minX = 999, maxY = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x)
      if (c.At(x, y) != RGB(255, 255, 255)) minX = std::min(minX, x), maxY = std::max(maxY, y);
  EXPECT_EQ(minX, 90);
  EXPECT_LE(maxY, 39);
  EXPECT_GE(maxY, 30);
  HDC rec = kest::CreateRecordingDC();
  SelectObject(rec, f);
  RECT narrow{0, 0, 30, 10};
  DrawTextA(rec, "abcdefghij", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS);
  bool found = false;
  for (auto& line : kest::GetCallLog(rec))
    if (line.find("ExtTextOut") == 0 && line.find("abc...") != std::string::npos) found = true;
  EXPECT_TRUE(found);
  DeleteDC(rec);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// Behaviour: TA_* alignment moves the reference point; TA_UPDATECP advances the
// current position; ETO_OPAQUE fills the rectangle with the background colour.
TEST(Text, TextAlignAndOpaque) {
  Canvas c(60, 30);
  HFONT f = Font(10);
  SelectObject(c.dc, f);
  SetTextAlign(c.dc, TA_UPDATECP);
  MoveToEx(c.dc, 5, 5, nullptr);
  TextOutA(c.dc, 0, 0, "abc", 3);
  POINT p;
  GetCurrentPositionEx(c.dc, &p);
  EXPECT_EQ(p.x, 20);
  SetTextAlign(c.dc, TA_BASELINE | TA_RIGHT);
  SetBkColor(c.dc, RGB(0, 0, 255));
  RECT r{30, 10, 50, 25};
  ExtTextOutA(c.dc, 50, 20, ETO_OPAQUE, &r, "", 0, nullptr);
  EXPECT_EQ(c.At(30, 10), RGB(0, 0, 255));
  EXPECT_EQ(c.At(49, 24), RGB(0, 0, 255));
  EXPECT_EQ(c.At(50, 24), RGB(255, 255, 255));
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// Behaviour: the ink of a text stays inside its cell (tmHeight rows from the top of
// the cell): descenders do not reach the row below at any size.
TEST(Text, DescendersStayInTheCell) {
  for (const char* face : {"DejaVu Sans", "Liberation Serif", "Liberation Sans"}) {
    for (int height = 6; height <= 40; ++height) {
      for (int sign : {-1, 1}) {
        Canvas c(200, 60);
        HFONT f = Font(sign * height, face);
        HGDIOBJ old = SelectObject(c.dc, f);
        SetBkMode(c.dc, TRANSPARENT);
        TEXTMETRICA tm;
        GetTextMetricsA(c.dc, &tm);
        TextOutA(c.dc, 2, 10, "gjpqy\xc3\x85|", 8);
        int top = 99, bottom = -1;
        for (int y = 0; y < c.h; ++y)
          for (int x = 0; x < c.w; ++x)
            if (c.At(x, y) != RGB(255, 255, 255)) top = std::min(top, y), bottom = std::max(bottom, y);
        EXPECT_GE(top, 10) << face << " " << sign * height;
        EXPECT_LT(bottom, 10 + tm.tmHeight) << face << " " << sign * height << " ascent " << tm.tmAscent << " descent " << tm.tmDescent;
        SelectObject(c.dc, old);
        DeleteObject(f);
      }
    }
  }
}

// Behaviour: text is decoded by the platform's one coding: an unpaired surrogate or a
// malformed byte becomes one U+FFFD and the next character is kept.
TEST(Text, MalformedTextKeepsTheNextCharacter) {
  struct {
    std::u16string wide;
    const char* narrow;
    const char* logged;  // what the call log lists
    int cells;           // test-font cells drawn
  } cases[] = {
      {u"\xD800" u"A", nullptr, "\xEF\xBF\xBD" "A", 2},
      {u"\xDC00" u"A", nullptr, "\xEF\xBF\xBD" "A", 2},
      {u"\xD83D\xDE00" u"A", nullptr, "\xF0\x9F\x98\x80" "A", 2},
      {u"", "\xC3" "A", "\xEF\xBF\xBD" "A", 2},
      {u"", "\xE2\x82" "A", "\xEF\xBF\xBD" "A", 2},
      {u"", "\xFF" "AB", "\xEF\xBF\xBD" "AB", 3},
  };
  HFONT f = Font(10);  // 5 x 10 cells
  for (auto& k : cases) {
    HDC rec = kest::CreateRecordingDC();
    SelectObject(rec, f);
    kest::ClearCallLog(rec);
    Canvas c(60, 12);
    SelectObject(c.dc, f);
    SetBkMode(c.dc, TRANSPARENT);
    for (HDC h : {rec, c.dc}) {
      if (k.narrow) ExtTextOutA(h, 0, 0, 0, nullptr, k.narrow, static_cast<UINT>(std::strlen(k.narrow)), nullptr);
      else ExtTextOutW(h, 0, 0, 0, nullptr, k.wide.data(), static_cast<UINT>(k.wide.size()), nullptr);
    }
    auto log = kest::GetCallLog(rec);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], std::string("ExtTextOut 0 0 ") + k.logged);
    int cells = 0;
    for (int x = 0; x < 60; x += 5) cells += c.At(x, 5) != RGB(255, 255, 255);
    EXPECT_EQ(cells, k.cells) << k.logged;
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteDC(rec);
  }
  DeleteObject(f);
}

}  // namespace
