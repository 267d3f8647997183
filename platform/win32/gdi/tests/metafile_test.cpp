// Enhanced and Windows metafiles, checked by outside readers (libuemf, wmf2svg),
// playback against direct drawing, and a two-page print job as PDF.
#include <gtest/gtest.h>
#include <wintypes.h>
#include <winerror.h>
#include <wingdi.h>
#include <windraw.h>

#include <kest/gdiinternal.h>
#include <kest/testenv.h>

#include <uemf.h>
#include <uemf_safe.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "gdifixture.h"

namespace {

std::vector<uint8_t> Bytes(HENHMETAFILE h) {
  std::vector<uint8_t> b(GetEnhMetaFileBits(h, 0, nullptr));
  GetEnhMetaFileBits(h, static_cast<UINT>(b.size()), b.data());
  return b;
}

// Walks the records with the outside reader's structures and safety checks.
std::map<uint32_t, int> Kinds(const std::vector<uint8_t>& b, std::vector<const uint8_t*>* records = nullptr) {
  std::map<uint32_t, int> kinds;
  size_t off = 0;
  while (off + 8 <= b.size()) {
    auto* emr = reinterpret_cast<const U_EMR*>(&b[off]);
    EXPECT_TRUE(U_emf_record_safe(reinterpret_cast<const char*>(&b[off]))) << "record " << emr->iType << " at " << off;
    kinds[emr->iType]++;
    if (records) records->push_back(&b[off]);
    if (emr->nSize < 8) break;
    off += emr->nSize;
  }
  EXPECT_EQ(off, b.size());
  return kinds;
}

void Scene(HDC dc) {
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 120, 0));
  HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, brush);
  Rectangle(dc, 10, 10, 110, 60);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, 120, 20, 180, 90);
  POINT tri[] = {{20, 80}, {90, 140}, {10, 140}};
  SelectObject(dc, brush);
  Polygon(dc, tri, 3);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, 100, 100, nullptr);
  LineTo(dc, 190, 140);
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(pen);
  DeleteObject(brush);
}

HENHMETAFILE RecordScene(const RECT* frame) {
  HDC ref = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC mf = CreateEnhMetaFileA(ref, nullptr, frame, "Kest\0Scene\0\0");
  Scene(mf);
  HENHMETAFILE h = CloseEnhMetaFile(mf);
  DeleteDC(ref);
  return h;
}

// Behaviour: the header has " EMF" at 40, nBytes at 48, rclBounds in device pixels and,
// without a frame, rclFrame converted from the bounds with the reference's size.
TEST(Metafile, HeaderAndRecordsReadByLibuemf) {
  HENHMETAFILE h = RecordScene(nullptr);
  ASSERT_NE(h, nullptr);
  auto b = Bytes(h);
  uint32_t sig, nBytes;
  std::memcpy(&sig, &b[40], 4);
  std::memcpy(&nBytes, &b[48], 4);
  EXPECT_EQ(sig, 0x464D4520u);
  EXPECT_EQ(nBytes, b.size());
  auto* hd = reinterpret_cast<const U_EMRHEADER*>(b.data());
  EXPECT_EQ(hd->szlDevice.cx, 1280);
  EXPECT_EQ(hd->szlMillimeters.cx, 339);
  // Pen 3 wide spreads one pixel beyond the outline: bounds 9..191 x 9..141.
  EXPECT_NEAR(hd->rclBounds.left, 9, 1);
  EXPECT_NEAR(hd->rclBounds.bottom, 141, 1);
  EXPECT_EQ(hd->rclFrame.left, std::lround(hd->rclBounds.left * 100.0 * 339 / 1280));
  EXPECT_EQ(hd->rclFrame.bottom, std::lround(hd->rclBounds.bottom * 100.0 * 271 / 1024));
  std::vector<const uint8_t*> recs;
  auto kinds = Kinds(b, &recs);
  EXPECT_EQ(kinds[U_EMR_HEADER], 1);
  EXPECT_EQ(kinds[U_EMR_EOF], 1);
  EXPECT_EQ(kinds[U_EMR_RECTANGLE], 1);
  EXPECT_EQ(kinds[U_EMR_ELLIPSE], 1);
  EXPECT_EQ(kinds[U_EMR_POLYGON16], 1);
  EXPECT_EQ(kinds[U_EMR_CREATEPEN], 1);
  EXPECT_EQ(kinds[U_EMR_CREATEBRUSHINDIRECT], 1);
  EXPECT_EQ(kinds[U_EMR_DELETEOBJECT], 2);
  EXPECT_EQ(kinds[U_EMR_LINETO], 1);
  EXPECT_EQ(hd->nRecords, recs.size());
  for (auto* r : recs) {
    auto* emr = reinterpret_cast<const U_EMR*>(r);
    if (emr->iType == U_EMR_RECTANGLE) {
      auto* rr = reinterpret_cast<const U_EMRRECTANGLE*>(r);
      EXPECT_EQ(rr->rclBox.left, 10);
      EXPECT_EQ(rr->rclBox.bottom, 60);
    }
    if (emr->iType == U_EMR_SELECTOBJECT) {
      auto* s = reinterpret_cast<const U_EMRSELECTOBJECT*>(r);
      if (s->ihObject & U_STOCK_OBJECT) {
        EXPECT_LE(s->ihObject & 0x7FFFFFFF, 19u);
      }
    }
  }
  // The bytes come back unchanged; broken headers are refused.
  HENHMETAFILE copy = SetEnhMetaFileBits(static_cast<UINT>(b.size()), b.data());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Bytes(copy), b);
  auto bad = b;
  bad[40] = 'X';
  EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(bad.size()), bad.data()), nullptr);
  EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(b.size() - 4), b.data()), nullptr);
  ENHMETAHEADER view;
  EXPECT_EQ(GetEnhMetaFileHeader(copy, 100, &view), 100u);
  EXPECT_EQ(view.nBytes, b.size());
  char desc[64];
  EXPECT_EQ(GetEnhMetaFileDescriptionA(copy, sizeof(desc), desc), 12u);
  EXPECT_STREQ(desc, "Kest");
  DeleteEnhMetaFile(copy);
  DeleteEnhMetaFile(h);
}

// Behaviour: an empty recording has an empty picture; a given frame is kept.
TEST(Metafile, EmptyAndGivenFrame) {
  HDC mf = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  HENHMETAFILE h = CloseEnhMetaFile(mf);
  ENHMETAHEADER hd;
  GetEnhMetaFileHeader(h, sizeof(hd), &hd);
  EXPECT_EQ(hd.rclBounds.right, -1);
  EXPECT_EQ(hd.rclFrame.right, 0);
  DeleteEnhMetaFile(h);
  RECT frame{0, 0, 7813, 4875};
  h = RecordScene(&frame);
  GetEnhMetaFileHeader(h, sizeof(hd), &hd);
  EXPECT_EQ(hd.rclFrame.right, 7813);
  EXPECT_EQ(hd.rclFrame.bottom, 4875);
  DeleteEnhMetaFile(h);
}

// Behaviour: an EMF played into a raster matches the same drawing done directly.
// Bound: at most 2% of the pixels differ (rounding of coordinates and pen widths).
TEST(Metafile, PlaybackMatchesDirectDrawing) {
  Canvas direct(200, 150), played(200, 150);
  Scene(direct.dc);
  RECT frame{0, 0, 33900, 27100};  // the whole screen: playback is 1:1 in pixels
  HENHMETAFILE h = RecordScene(&frame);
  RECT target{0, 0, 1280, 1024};
  ASSERT_TRUE(PlayEnhMetaFile(played.dc, h, &target));
  auto a = direct.Pixels(), b = played.Pixels();
  int differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
  EXPECT_LE(differ, static_cast<int>(a.size() / 50));
  EXPECT_GT(played.Count(RGB(0, 120, 0)), 1000);
  // Scaled to half size, the picture keeps its colours in the smaller box.
  Canvas half(200, 150);
  RECT small{0, 0, 640, 512};
  PlayEnhMetaFile(half.dc, h, &small);
  EXPECT_EQ(half.At(30, 17), RGB(0, 120, 0));
  EXPECT_EQ(half.At(150, 100), RGB(255, 255, 255));
  DeleteEnhMetaFile(h);
}

// Behaviour: EMR_EXTTEXTOUTA keeps ptlReference.y at offset 40, and a change made by
// the EnumEnhMetaFile callback is what PlayEnhMetaFileRecord plays.
TEST(Metafile, EnumCallbackChangesArePlayed) {
  HDC ref = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  RECT frame{0, 0, 33900, 27100};
  HDC mf = CreateEnhMetaFileA(ref, nullptr, &frame, nullptr);
  TextOutA(mf, 10, 100, "A", 1);
  TextOutA(mf, 10, 120, "B", 1);
  HENHMETAFILE h = CloseEnhMetaFile(mf);
  auto b = Bytes(h);
  std::vector<const uint8_t*> recs;
  Kinds(b, &recs);
  int texts = 0;
  for (auto* r : recs)
    if (reinterpret_cast<const U_EMR*>(r)->iType == U_EMR_EXTTEXTOUTA) {
      int32_t y;
      std::memcpy(&y, r + 40, 4);
      EXPECT_EQ(y, texts == 0 ? 100 : 120);
      EXPECT_EQ(reinterpret_cast<const U_EMREXTTEXTOUTA*>(r)->emrtext.ptlReference.y, y);
      ++texts;
    }
  EXPECT_EQ(texts, 2);
  struct State {
    bool last = false;
    int first = 0;
  } st;
  auto proc = [](HDC dc, HANDLETABLE* t, const ENHMETARECORD* r, int n, LPARAM p) -> int {
    auto* s = reinterpret_cast<State*>(p);
    if (r->iType == EMR_EXTTEXTOUTA || r->iType == EMR_EXTTEXTOUTW) {
      auto* y = reinterpret_cast<int32_t*>(const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(r)) + 40);
      if (s->last) *y = 2 * s->first - *y;
      else s->first = *y, s->last = true;
    } else {
      s->last = false;
    }
    PlayEnhMetaFileRecord(dc, t, r, static_cast<UINT>(n));
    return 1;
  };
  HDC rec = kest::CreateRecordingDC();
  RECT target{0, 0, 1280, 1024};
  EXPECT_TRUE(EnumEnhMetaFile(rec, h, proc, &st, &target));
  std::vector<std::string> texts2;
  for (auto& l : kest::GetCallLog(rec))
    if (l.rfind("ExtTextOut", 0) == 0) texts2.push_back(l);
  ASSERT_EQ(texts2.size(), 2u);
  EXPECT_EQ(texts2[0], "ExtTextOut 10 100 A");
  EXPECT_EQ(texts2[1], "ExtTextOut 10 80 B");
  DeleteDC(rec);
  DeleteDC(ref);
  DeleteEnhMetaFile(h);
}

std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return out;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) out += buf.data();
  pclose(p);
  return out;
}

// Behaviour: GetWinMetaFileBits converts an EMF into Windows metafile records that an
// outside reader renders (written with a placeable header).
TEST(Metafile, WinMetaFileReadByWmf2svg) {
  HENHMETAFILE h = RecordScene(nullptr);
  HDC ref = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  UINT n = GetWinMetaFileBits(h, 0, nullptr, MM_ANISOTROPIC, ref);
  ASSERT_GT(n, 18u);
  std::vector<BYTE> bits(n);
  EXPECT_EQ(GetWinMetaFileBits(h, n, bits.data(), MM_ANISOTROPIC, ref), n);
  HMETAFILE wmf = SetMetaFileBitsEx(n, bits.data());
  ASSERT_NE(wmf, nullptr);
  ENHMETAHEADER hd;
  GetEnhMetaFileHeader(h, sizeof(hd), &hd);
  std::string dir = kest::testing::MakeTempSubdir("wmf");
  std::string path = dir + "/scene.wmf", svg = dir + "/scene.svg";
  RECT bounds{hd.rclFrame.left, hd.rclFrame.top, hd.rclFrame.right, hd.rclFrame.bottom};
  ASSERT_TRUE(kest::WritePlaceableMetaFile(wmf, path, bounds, 2540));
  std::string out = Shell("wmf2svg -o " + svg + " " + path);
  FILE* f = fopen(svg.c_str(), "r");
  ASSERT_NE(f, nullptr) << out;
  std::string text;
  char buf[4096];
  size_t k;
  while ((k = fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, k);
  fclose(f);
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("ellipse"), std::string::npos) << text.substr(0, 2000);
  EXPECT_NE(text.find("polygon"), std::string::npos);
  // Played back, the Windows metafile draws the same kinds of calls.
  HDC rec = kest::CreateRecordingDC();
  EXPECT_TRUE(PlayMetaFile(rec, wmf));
  int ellipses = 0;
  for (auto& l : kest::GetCallLog(rec)) ellipses += l.rfind("Ellipse", 0) == 0;
  EXPECT_EQ(ellipses, 1);
  DeleteDC(rec);
  DeleteMetaFile(wmf);
  DeleteDC(ref);
  DeleteEnhMetaFile(h);
}

// Behaviour: a print job writes a PDF of A4 pages, one per StartPage/EndPage.
TEST(Metafile, TwoPagePrintJobIsA4Pdf) {
  std::string path = kest::testing::MakeTempSubdir("print") + "/job.pdf";
  HDC pdc = CreateDCA("WINSPOOL", "Kest PDF", nullptr, nullptr);
  DOCINFOA di{sizeof(DOCINFOA), "Two pages", path.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(pdc, &di), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(pdc), 0);
    SetMapMode(pdc, MM_LOMETRIC);
    Rectangle(pdc, 100, -100, 2000, -2870);
    TextOutA(pdc, 200, -200, "Page", 4);
    ASSERT_GT(EndPage(pdc), 0);
  }
  ASSERT_GT(EndDoc(pdc), 0);
  DeleteDC(pdc);
  std::string info = Shell("pdfinfo " + path);
  size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  EXPECT_EQ(std::atoi(info.c_str() + at + 6), 2) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
}

// Behaviour: files: the .bmp has its headers and bottom-up rows; PNG through cairo.
TEST(Metafile, BitmapFiles) {
  Canvas c(3, 2);
  SetPixel(c.dc, 0, 0, RGB(255, 0, 0));
  std::string dir = kest::testing::MakeTempSubdir("bmp");
  ASSERT_TRUE(kest::WriteBitmapFile(c.bmp, dir + "/a.bmp"));
  ASSERT_TRUE(kest::WriteBitmapPng(c.bmp, dir + "/a.png"));
  FILE* f = fopen((dir + "/a.bmp").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  uint8_t b[128] = {};
  size_t n = fread(b, 1, sizeof(b), f);
  fclose(f);
  EXPECT_EQ(n, 14u + 40u + 2u * 12u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  // Top-left red pixel lies in the last row of the file (BGR).
  EXPECT_EQ(b[54 + 12 + 2], 255);
  EXPECT_EQ(b[54 + 12 + 0], 0);
}

}  // namespace
