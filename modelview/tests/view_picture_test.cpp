// Pictures of the model view as outside callers take them: the rectangles of
// the selection and of the whole model, the scale, the bitmap's margins, and
// the files written from them read by other programs.
#include <uemf.h>
#include <uemf_safe.h>

#include <kest/testenv.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "ShellRun.h"
#include "ViewFixture.h"

namespace viewtest2 {
namespace {

// At 100 percent one model unit is 10 HIMETRIC units of 0.01 mm, so an edge at 200 is expected at
// 2000.
CRect Times10(CRect r) { return CRect(r.left * 10, r.top * 10, r.right * 10, r.bottom * 10); }

// Pixels that are not white in a column range of a bitmap.
long Ink(HBITMAP bmp, int x0, int x1, int y0, int y1) {
  // The bitmap is taken out of the context again before the end, since GDI does not delete a
  // bitmap that is still selected. A position outside the bitmap reads as CLR_INVALID, which the
  // mask turns into white, so it does not count as ink.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
  SelectObject(dc, old);
  DeleteDC(dc);
  return n;
}

CSize SizeOf(HBITMAP bmp) {
  BITMAP bm{};
  GetObject(bmp, sizeof bm, &bm);
  return CSize(bm.bmWidth, bm.bmHeight);
}

class PictureTest : public ModelViewTest {
 protected:
  // The second object lies to the right of and below the first, so the right edge of the whole
  // model is that of b. The view is opened after both exist and shows them from the start.
  void Build() {
    a = NewObject("Order received", 12, {200, 200});
    b = NewObject("Check order", 13, {1400, 600});
    v = Open();
    ASSERT_NE(nullptr, v);
    mv = Iface(v);
  }
  // Normalized because the expected rectangles are compared edge by edge, and a flipped one would
  // differ although it covers the same area.
  CRect Update(B_DbObject const& occ) {
    CRect r = RepOf(v, occ)->GetUpdateRect();
    r.NormalizeRect();
    return r;
  }
  B_ObjOcc a, b;
  YModelView* v = nullptr;
  IModelView* mv = nullptr;
};

TEST_F(PictureTest, RectanglesAreTheSelectionOrTheModelInHimetricScaled) {
  Build();
  ASSERT_EQ(1, v->AddSelectedRep(Item(v, a)));
  CRect both = Update(a);
  const CRect second = Update(b);
  both.UnionRect(&both, &second);
  const struct {
    const char* what;
    int selectionOnly;
    int percent;
    CRect expected;
  } cases[] = {
      {"selection", 1, 100, Times10(Update(a))},
      {"selection at half", 1, 50,
       CRect(Update(a).left * 5, Update(a).top * 5, Update(a).right * 5, Update(a).bottom * 5)},
      {"whole model", 0, 100, Times10(both)},
      {"whole model at double", 0, 200, CRect(both.left * 20, both.top * 20, both.right * 20, both.bottom * 20)},
  };
  // The percentage scales the factor of 10: 50 percent multiplies model units by 5 and 200 percent
  // by 20. Position and size scale alike, so the rectangle does not start at zero.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HMETAFILE wmf = nullptr;
    CRect r;
    EXPECT_EQ(0, mv->GetMetaFileA(wmf, r, c.selectionOnly, c.percent));
    EXPECT_EQ(r, c.expected);
    ASSERT_NE(nullptr, wmf);
    DeleteMetaFile(wmf);
    HBITMAP bmp = nullptr;
    // GetBitmap reads the rectangle as margins before it writes the result there, so the
    // metafile's rectangle must be cleared first.
    r = CRect(0, 0, 0, 0);
    EXPECT_EQ(0, mv->GetBitmap(bmp, r, c.selectionOnly, c.percent));
    EXPECT_EQ(r, c.expected);
    ASSERT_NE(nullptr, bmp);
    EXPECT_GT(Ink(bmp, 0, SizeOf(bmp).cx, 0, SizeOf(bmp).cy), 0);
    DeleteObject(bmp);
  }
  // The enhanced metafile's frame is the picture's size, so a reader shows it at it.
  HENHMETAFILE emf = nullptr;
  CRect r;
  EXPECT_EQ(0, v->GetEnhMetaFileA(emf, r, 1));
  ENHMETAHEADER head{};
  ASSERT_EQ(sizeof head, GetEnhMetaFileHeader(emf, sizeof head, &head));
  // The frame in the header is in units of 0.01 mm, like r. The tolerance of 20 allows 0.2 mm for
  // rounding to device pixels.
  EXPECT_NEAR(head.rclFrame.right - head.rclFrame.left, r.Width(), 20);
  EXPECT_NEAR(head.rclFrame.bottom - head.rclFrame.top, r.Height(), 20);
  DeleteEnhMetaFile(emf);
}

// Nothing selected is not an error: the caller gets 0, an empty rectangle and a real bitmap of one
// white pixel, which it still has to delete.
TEST_F(PictureTest, EmptySelectionGivesAnEmptyPicture) {
  Build();
  v->ClearSelectedReps();
  HBITMAP bmp = nullptr;
  CRect r(0, 0, 0, 0);
  EXPECT_EQ(0, mv->GetBitmap(bmp, r, 1, 100));
  EXPECT_EQ(r, CRect(0, 0, 0, 0));
  ASSERT_NE(nullptr, bmp);
  EXPECT_EQ(SizeOf(bmp), CSize(1, 1));
  EXPECT_EQ(0, Ink(bmp, 0, 1, 0, 1));
  DeleteObject(bmp);
}

TEST_F(PictureTest, BitmapMarginsAreWhiteSpaceAtTheRightAndBottom) {
  Build();
  HBITMAP plain = nullptr, framed = nullptr;
  CRect none(0, 0, 0, 0), margins(5, 5, 5, 5);
  ASSERT_EQ(0, mv->GetBitmap(plain, none, 0, 100));
  ASSERT_EQ(0, mv->GetBitmap(framed, margins, 0, 100));
  const CSize p = SizeOf(plain), f = SizeOf(framed);
  // Left and right margins are added together, 5 + 5 = 10 pixels, but all of it lies to the right
  // of the picture; top and bottom likewise end up below it.
  EXPECT_EQ(f.cx, p.cx + 10);
  EXPECT_EQ(f.cy, p.cy + 10);
  EXPECT_EQ(Ink(framed, 0, p.cx, 0, p.cy), Ink(plain, 0, p.cx, 0, p.cy)) << "the picture stays at the top left";
  EXPECT_EQ(0, Ink(framed, p.cx, f.cx, 0, f.cy));
  EXPECT_EQ(0, Ink(framed, 0, f.cx, p.cy, f.cy));
  DeleteObject(plain);
  DeleteObject(framed);
  // Both at once: the current zoom's scale.
  HBITMAP bmp = nullptr;
  HMETAFILE wmf = nullptr;
  CRect r(0, 0, 0, 0);
  EXPECT_EQ(0, mv->GetGraphic(bmp, wmf, r, 0));
  EXPECT_NE(nullptr, bmp);
  EXPECT_NE(nullptr, wmf);
  // The right edge is that of b in HIMETRIC, scaled by the zoom: at zoom 50 an edge at 1800 would
  // give 18000 * 50 / 100 = 9000.
  EXPECT_EQ(r.right, MulDiv(PictureTest::Update(b).right * 10, v->GetAktZoom(), 100));
  DeleteObject(bmp);
  DeleteMetaFile(wmf);
}

// The files a user takes to another program: each read by one that is not ours.
TEST_F(PictureTest, ExportedFilesAreReadByOtherPrograms) {
  Build();
  const std::string dir = kest::testing::MakeTempSubdir("picture");
  HENHMETAFILE emf = nullptr;
  CRect r;
  ASSERT_EQ(0, v->GetEnhMetaFileA(emf, r, 0));
  // The first call, without a buffer, only returns the size in bytes; the second fills the vector
  // made to that size.
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  size_t off = 0;
  int texts = 0;
  // Every record begins with its type and its size, 8 bytes together, and the size leads to the
  // next record. A size below 8 ends the walk, as 0 would never advance; the check after the loop
  // then fails unless the records fill the file exactly.
  while (off + 8 <= bytes.size()) {
    auto* emr = reinterpret_cast<const U_EMR*>(&bytes[off]);
    ASSERT_TRUE(U_emf_record_safe(reinterpret_cast<const char*>(&bytes[off]))) << emr->iType;
    texts += emr->iType == U_EMR_EXTTEXTOUTA || emr->iType == U_EMR_EXTTEXTOUTW;
    if (emr->nSize < 8) break;
    off += emr->nSize;
  }
  EXPECT_EQ(off, bytes.size());
  EXPECT_GE(texts, 2) << "both names";
  std::ofstream(KEST_PICTURE_EMF, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  DeleteEnhMetaFile(emf);

  HMETAFILE wmf = nullptr;
  ASSERT_EQ(0, mv->GetMetaFileA(wmf, r, 0, 100));
  // The rectangle is in HIMETRIC, which has 2540 units to the inch.
  ASSERT_TRUE(kest::WritePlaceableMetaFile(wmf, KEST_PICTURE_WMF, r, 2540));
  DeleteMetaFile(wmf);
  const std::string svg = dir + "/model.svg";
  const std::string out = Shell("wmf2svg -o " + svg + " " + KEST_PICTURE_WMF);
  std::ifstream in(svg);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<svg"), std::string::npos) << out;
  // The reader sets text letter by letter: the names' first letters, and both symbols.
  EXPECT_NE(text.find(">O</text>"), std::string::npos) << text.substr(0, 2000);
  EXPECT_NE(text.find(">C</text>"), std::string::npos);
  // The inner search finds the first polygon and the outer one starts just behind it, so at least
  // two are required.
  EXPECT_NE(text.find("<polygon", text.find("<polygon") + 1), std::string::npos);

  HBITMAP bmp = nullptr;
  CRect margins(0, 0, 0, 0);
  ASSERT_EQ(0, mv->GetBitmap(bmp, margins, 0, 100));
  EXPECT_TRUE(kest::WriteBitmapPng(bmp, KEST_PICTURE_PNG));
  DeleteObject(bmp);
}

}  // namespace
}  // namespace viewtest2
