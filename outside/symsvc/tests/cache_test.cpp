// The resource cache hands out one object per key for the whole process.
#include <gtest/gtest.h>

#include <cstring>

#include "YResourceCache.h"

// Compares pointers, not contents: the same key must give the very same object. Reading the pen
// back then shows it was made as asked and not by the solid, zero-width fallback.
TEST(ResourceCache, PensAndBrushesAreSharedPerKeyAndDistinctAcrossKeys) {
  CPen* pen = YResourceCache::GetPenPtr(RGB(255, 0, 0), PS_DASH, 3);
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(YResourceCache::GetPenPtr(RGB(255, 0, 0), PS_DASH, 3), pen);
  // Changes one part of the key at a time: colour, style, then width.
  for (CPen* other : {YResourceCache::GetPenPtr(RGB(0, 255, 0), PS_DASH, 3), YResourceCache::GetPenPtr(RGB(255, 0, 0), PS_SOLID, 3),
                      YResourceCache::GetPenPtr(RGB(255, 0, 0), PS_DASH, 4)})
    EXPECT_NE(other, pen);
  LOGPEN lp{};
  ASSERT_EQ(pen->GetLogPen(&lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
  EXPECT_EQ(lp.lopnWidth.x, 3);

  // A solid brush has no use for a hatch, yet the hatch is part of the key, so 4 and 0 give two
  // objects.
  CBrush* brush = YResourceCache::GetBrushPtr(RGB(1, 2, 3), BS_SOLID, 4);
  EXPECT_EQ(YResourceCache::GetBrushPtr(RGB(1, 2, 3), BS_SOLID, 4), brush);
  EXPECT_NE(YResourceCache::GetBrushPtr(RGB(1, 2, 3), BS_SOLID, 0), brush);
  EXPECT_NE(YResourceCache::GetBrushPtr(RGB(1, 2, 3), BS_HATCHED, HS_CROSS), brush);
  LOGBRUSH lb{};
  ASSERT_EQ(brush->GetLogBrush(&lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
}

TEST(ResourceCache, StylesTheDrawingLayerRefusesStillGiveAnObject) {
  CPen* pen = YResourceCache::GetPenPtr(RGB(0, 0, 255), 0x77, 1);
  ASSERT_NE(pen, nullptr);
  // The cache returns its object even when creation fails, so a non-null pointer proves little;
  // the handle shows that the fallback worked.
  EXPECT_NE(pen->GetSafeHandle(), nullptr);
  CBrush* brush = YResourceCache::GetBrushPtr(RGB(0, 0, 255), BS_HATCHED, 99);
  ASSERT_NE(brush, nullptr);
  EXPECT_NE(brush->GetSafeHandle(), nullptr);
}

TEST(ResourceCache, FontsAreKeyedByFaceRecordAndScaleAndKeepTheColour) {
  bLogfont_t rec{};
  rec.lfHeight = -100;
  rec.lfWeight = FW_BOLD;
  rec.lfColor = RGB(10, 20, 30);
  std::strcpy(rec.lfFaceName, "DejaVu Sans");
  // Left empty, so the face name comes from the record.
  CString face;
  DWORD colour = rec.lfColor;
  CFont* font = YResourceCache::GetFontPtr(face, rec, colour, 1.0f);
  ASSERT_NE(font, nullptr);
  // The colour is passed by reference and must come back unchanged.
  EXPECT_EQ(colour, rec.lfColor);
  EXPECT_EQ(YResourceCache::GetFontPtr(face, rec, colour, 1.0f), font);
  EXPECT_NE(YResourceCache::GetFontPtr(face, rec, colour, 1.5f), font);
  CString other = "DejaVu Serif";
  EXPECT_NE(YResourceCache::GetFontPtr(other, rec, colour, 1.0f), font);
  // The record is compared as bytes, so one changed field is enough for another font.
  bLogfont_t italic = rec;
  italic.lfItalic = 1;
  EXPECT_NE(YResourceCache::GetFontPtr(face, italic, colour, 1.0f), font);

  LOGFONT lf{};
  ASSERT_EQ(font->GetObject(sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -100);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
  // The screen factor keys the font but leaves its height in logical units as
  // the record gives it; a given face wins over the record's.
  ASSERT_EQ(YResourceCache::GetFontPtr(other, rec, colour, 2.6458f)->GetObject(sizeof lf, &lf), int(sizeof lf));
  // The factor 2.6458 must not scale the height.
  EXPECT_EQ(lf.lfHeight, -100);
  EXPECT_STREQ(lf.lfFaceName, "DejaVu Serif");
}
