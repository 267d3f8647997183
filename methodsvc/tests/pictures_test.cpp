// Every symbol picture is a complete metafile that an independent EMF parser
// accepts and that plays back into a raster device context.
#include "MethodTables.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

extern "C" {
#include <uemf.h>
#include <uemf_safe.h>
}

// Slots 1 to 405 hold pictures; slot 0 and slots 406 to 499 must be empty. One bitmap serves all
// the playbacks.
TEST(SymbolPictures, EverySlotIsACompleteParsableMetafileThatPlaysBack) {
  const MethTable<SymbolPictureSlot> slots = ShippedSymbolPictures();
  ASSERT_EQ(slots.count, 500u);
  EXPECT_EQ(slots[0].size, 0u);
  for (size_t i = 406; i < 500; ++i) EXPECT_EQ(slots[i].size, 0u) << i;
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 250;
  bi.bmiHeader.biHeight = -156;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  size_t total = 0;
  for (size_t i = 1; i <= 405; ++i) {
    const SymbolPictureSlot& s = slots[i];
    ASSERT_GT(s.size, 0u) << i;
    total += s.size;
    ENHMETAHEADER h;
    std::memcpy(&h, s.bits, sizeof h);
    EXPECT_EQ(h.iType, 1u) << i;
    EXPECT_EQ(h.dSignature, 0x464D4520u) << i;  // " EMF"
    // The header's own length must equal the slot's size, so the data is neither cut short nor
    // padded.
    EXPECT_EQ(h.nBytes, s.size) << i;
    // Walk the records with the parser's own checks; the last one ends the file.
    const char* p = reinterpret_cast<const char*>(s.bits);
    const char* end = p + s.size;
    uint32_t nSize = 0, iType = 0, records = 0;
    while (p < end) {
      // A record starts with 8 bytes of type and size, which must be there before they are copied
      // out.
      ASSERT_GE(end - p, 8) << i;
      U_EMR rec;
      std::memcpy(&rec, p, sizeof rec);
      iType = rec.iType;
      nSize = rec.nSize;
      // A size of at least 8 guarantees that the walk moves on, and the upper bound keeps it from
      // stepping past the end, so the loop stops exactly at the end of the data. It also has to
      // come before the parser's check, which relies on the record's stated size.
      ASSERT_TRUE(nSize >= 8 && nSize % 4 == 0 && nSize <= uint32_t(end - p)) << i << " record " << records;
      ASSERT_TRUE(U_emf_record_safe(p)) << i << " record " << records << " type " << iType;
      p += nSize;
      ++records;
    }
    // iType still holds the type of the last record walked.
    EXPECT_EQ(iType, uint32_t(U_EMR_EOF)) << i;
    EXPECT_EQ(records, h.nRecords) << i;
    HENHMETAFILE emf = SetEnhMetaFileBits(s.size, s.bits);
    ASSERT_NE(emf, nullptr) << i;
    RECT r{0, 0, 250, 156};
    EXPECT_TRUE(PlayEnhMetaFile(dc, emf, &r)) << i;
    DeleteEnhMetaFile(emf);
  }
  // A picture with an outline draws something black into the bitmap.
  RECT all{0, 0, 250, 156};
  // The bitmap carries ink from the 405 playbacks, which could pass for the outline looked for
  // below.
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  HENHMETAFILE emf = SetEnhMetaFileBits(slots[2].size, slots[2].bits);
  RECT r{0, 0, 250, 156};
  PlayEnhMetaFile(dc, emf, &r);
  DeleteEnhMetaFile(emf);
  bool dark = false;
  // Looks along the middle row, 78 of 156, and stops at the first black pixel.
  for (int x = 0; x < 250 && !dark; ++x) dark = GetPixel(dc, x, 78) == RGB(0, 0, 0);
  EXPECT_TRUE(dark);
  EXPECT_LT(total, 1000000u);
  // A bitmap cannot be deleted while it is selected into a device context.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}
