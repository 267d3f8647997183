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
#include <csignal>
#include <functional>
#include <map>

#include <sys/resource.h>
#include <sys/stat.h>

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

std::string ReadFile(const std::string& path) {
  std::string text;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t k;
    while ((k = fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, k);
    fclose(f);
  }
  return text;
}

// Behaviour: metafiles are found as CreateFileA finds files: by their exact name
// first, else by the one name that matches ignoring case, with "\" or "/".
TEST(MetafileFiles, FoundByNamesThatDifferInCase) {
  std::string dir = kest::testing::MakeTempSubdir("case");
  mkdir((dir + "/Pictures").c_str(), 0755);
  HENHMETAFILE scene = RecordScene(nullptr);
  HMETAFILE wmf = SetMetaFileBitsEx(18, reinterpret_cast<const BYTE*>("\x01\x00\x09\x00\x00\x03\x0c\x00\x00\x00\x00\x00"
                                                                       "\x03\x00\x00\x00\x00\x00"));
  ASSERT_NE(wmf, nullptr);
  struct {
    std::string written, opened;
    bool found;
  } cases[] = {
      {"/Pictures/Scene.emf", "/Pictures/Scene.emf", true},  {"/Pictures/Scene.emf", "/pictures/SCENE.EMF", true},
      {"/Pictures/Scene.emf", "\\Pictures\\scene.Emf", true}, {"/Pictures/Scene.emf", "/Pictures/Scene2.emf", false},
  };
  for (auto& k : cases) {
    HENHMETAFILE copy = CopyEnhMetaFileA(scene, (dir + k.written).c_str());
    ASSERT_NE(copy, nullptr);
    DeleteEnhMetaFile(copy);
    std::string name = k.opened[0] == '\\' ? std::string(dir).append(k.opened) : dir + k.opened;
    HENHMETAFILE e = GetEnhMetaFileA(name.c_str());
    EXPECT_EQ(e != nullptr, k.found) << k.opened;
    if (e) {
      EXPECT_EQ(Bytes(e), Bytes(scene));
      DeleteEnhMetaFile(e);
    }
    HMETAFILE w = CopyMetaFileA(wmf, (dir + k.written + ".wmf").c_str());
    DeleteMetaFile(w);
    HMETAFILE back = GetMetaFileA((name + ".WMF").c_str());
    EXPECT_EQ(back != nullptr, k.found) << k.opened;
    DeleteMetaFile(back);
  }
  DeleteMetaFile(wmf);
  DeleteEnhMetaFile(scene);
}

// Behaviour: every file of the drawing layer replaces the old one at once: when the
// write fails (the file size limit forbids the new content) the old file is intact,
// and when it succeeds the new content is there whole.
TEST(MetafileFiles, WritesReplaceTheOldFileWhole) {
  std::string dir = kest::testing::MakeTempSubdir("atomic");
  const std::string old = "the old content";
  Canvas big(100, 100);
  HENHMETAFILE scene = RecordScene(nullptr);
  HDC ref = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  std::vector<BYTE> wbits(GetWinMetaFileBits(scene, 0, nullptr, MM_ANISOTROPIC, ref));
  GetWinMetaFileBits(scene, static_cast<UINT>(wbits.size()), wbits.data(), MM_ANISOTROPIC, ref);
  HMETAFILE wmf = SetMetaFileBitsEx(static_cast<UINT>(wbits.size()), wbits.data());
  auto bigScene = [](HDC dc) {
    for (int i = 0; i < 60; ++i) Scene(dc);
  };
  struct Writer {
    const char* name;
    std::function<bool(const std::string&)> write;
  } writers[] = {
      {"CloseEnhMetaFile",
       [&](const std::string& p) {
         HDC mf = CreateEnhMetaFileA(nullptr, p.c_str(), nullptr, nullptr);
         bigScene(mf);
         HENHMETAFILE h = CloseEnhMetaFile(mf);
         DeleteEnhMetaFile(h);
         return h != nullptr;
       }},
      {"CopyEnhMetaFileA",
       [&](const std::string& p) {
         HDC mf = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
         bigScene(mf);
         HENHMETAFILE h = CloseEnhMetaFile(mf), c = CopyEnhMetaFileA(h, p.c_str());
         DeleteEnhMetaFile(h);
         DeleteEnhMetaFile(c);
         return c != nullptr;
       }},
      {"CloseMetaFile",
       [&](const std::string& p) {
         HDC mf = CreateMetaFileA(p.c_str());
         bigScene(mf);
         HMETAFILE h = CloseMetaFile(mf);
         DeleteMetaFile(h);
         return h != nullptr;
       }},
      {"WritePlaceableMetaFile", [&](const std::string& p) { return kest::WritePlaceableMetaFile(wmf, p, RECT{0, 0, 100, 100}, 1440) != 0; }},
      {"WriteBitmapFile", [&](const std::string& p) { return kest::WriteBitmapFile(big.bmp, p) != 0; }},
      {"WriteBitmapPng",
       [&](const std::string& p) {
         for (int i = 0; i < 100; i += 3) SetPixel(big.dc, i, (i * 37) % 100, RGB(i, 255 - i, i * 2));
         return kest::WriteBitmapPng(big.bmp, p) != 0;
       }},
      {"EndDoc",
       [&](const std::string& p) {
         HDC pdc = CreateDCA("WINSPOOL", "Kest PDF", nullptr, nullptr);
         DOCINFOA di{sizeof(DOCINFOA), "Job", p.c_str(), nullptr, 0};
         bool ok = StartDocA(pdc, &di) > 0 && StartPage(pdc) > 0;
         bigScene(pdc);
         ok = ok && EndPage(pdc) > 0 && EndDoc(pdc) > 0;
         DeleteDC(pdc);
         return ok;
       }},
  };
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  for (auto& w : writers) {
    std::string path = dir + "/" + w.name;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(old.data(), 1, old.size(), f);
    fclose(f);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 300;
    setrlimit(RLIMIT_FSIZE, &small);
    bool wrote = w.write(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(wrote) << w.name;
    EXPECT_EQ(ReadFile(path), old) << w.name;
    // Without the limit, the new content is there whole (more than the limit allowed).
    EXPECT_TRUE(w.write(path)) << w.name;
    EXPECT_GT(ReadFile(path).size(), 300u) << w.name;
  }
  std::signal(SIGXFSZ, oldHandler);
  DeleteMetaFile(wmf);
  DeleteDC(ref);
  DeleteEnhMetaFile(scene);
}

// Behaviour: Windows metafiles have header type 1 in memory and in files, and
// GetWinMetaFileBits records the picture in the mapping mode asked for: 0.01 mm with
// the window set for the scalable modes, the mode's own units (y up) for the others.
TEST(Metafile, WinMetaFileBitsInTheMappingModeAskedFor) {
  HDC ref = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  RECT frame{0, 0, 2540, 2540};  // one inch
  HDC mf = CreateEnhMetaFileA(ref, nullptr, &frame, nullptr);
  Rectangle(mf, 0, 0, 96, 96);  // one inch of the 96-dpi screen
  HENHMETAFILE h = CloseEnhMetaFile(mf);
  struct {
    int mode;
    int right, bottom;  // of the rectangle, in the mode's units
  } cases[] = {{MM_ANISOTROPIC, 2542, 2542}, {MM_ISOTROPIC, 2542, 2542}, {MM_HIMETRIC, 2542, -2542}, {MM_LOMETRIC, 254, -254},
               {MM_LOENGLISH, 100, -100},    {MM_TWIPS, 1441, -1441},    {MM_TEXT, 96, 96}};
  for (auto& k : cases) {
    UINT n = GetWinMetaFileBits(h, 0, nullptr, k.mode, ref);
    ASSERT_GT(n, 18u);
    std::vector<BYTE> bits(n);
    ASSERT_EQ(GetWinMetaFileBits(h, n, bits.data(), k.mode, ref), n);
    EXPECT_EQ(bits[0] | (bits[1] << 8), 1) << k.mode;
    HMETAFILE wmf = SetMetaFileBitsEx(n, bits.data());
    HDC rec = kest::CreateRecordingDC();
    PlayMetaFile(rec, wmf);
    auto log = kest::GetCallLog(rec);
    int mode = 0, l = 0, t = 0, r = 0, b = 0;
    for (auto& line : log) {
      if (!mode) std::sscanf(line.c_str(), "SetMapMode %d", &mode);
      std::sscanf(line.c_str(), "Rectangle %d %d %d %d", &l, &t, &r, &b);
    }
    EXPECT_EQ(mode, k.mode);
    EXPECT_EQ(l, 0) << k.mode;
    EXPECT_EQ(t, 0) << k.mode;
    EXPECT_NEAR(r, k.right, std::abs(k.right) / 100 + 1) << k.mode;
    EXPECT_NEAR(b, k.bottom, std::abs(k.bottom) / 100 + 1) << k.mode;
    // Written as a file, the type stays 1 (after the placeable header).
    std::string path = kest::testing::MakeTempSubdir("wmftype") + "/p.wmf";
    ASSERT_TRUE(kest::WritePlaceableMetaFile(wmf, path, RECT{0, 0, 1000, 1000}, 1000));
    std::string file = ReadFile(path);
    ASSERT_GT(file.size(), 24u);
    EXPECT_EQ(file[22], 1);
    EXPECT_EQ(file[23], 0);
    DeleteDC(rec);
    DeleteMetaFile(wmf);
  }
  EXPECT_EQ(GetWinMetaFileBits(h, 0, nullptr, 99, ref), 0u);
  DeleteEnhMetaFile(h);
  DeleteDC(ref);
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
