// Metafile files as another program reads them: an enhanced and a Windows metafile
// of one scene, converted to pictures by LibreOffice without a display, against the
// same scene drawn directly.
#include <gtest/gtest.h>
#include <wintypes.h>
#include <winerror.h>
#include <wingdi.h>
#include <windraw.h>

#include <kest/gdiinternal.h>
#include <kest/testenv.h>

#include <cstdio>
#include <map>

#include "gdifixture.h"

namespace {

constexpr int kW = 200, kH = 150;

// What a pixel shows, coarsely: the scene's fills and lines against the paper.
char Kind(uint32_t p) {
  int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
  if (r > 200 && g > 200 && b > 200) return '.';
  if (g > 80 && r < 90 && b < 90) return 'g';
  if (r > 140 && g < 90 && b < 90) return 'r';
  return '?';
}

// A picture as coarse kinds per pixel.
struct Kinds {
  int w = 0, h = 0;
  std::string at;  // row by row
  char Get(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? at[static_cast<size_t>(y) * w + x] : '.'; }
  // The top-left corner of what is drawn.
  POINT InkCorner() const {
    POINT p{w, h};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (Get(x, y) != '.') p.x = std::min<LONG>(p.x, x), p.y = std::min<LONG>(p.y, y);
    return p;
  }
};

Kinds KindsOfPng(const std::string& path) {
  Picture p = ReadPng(path);
  Kinds k{p.w, p.h, {}};
  for (uint32_t v : p.px) k.at += Kind(v);
  return k;
}

// Behaviour: LibreOffice shows both files as the scene drawn directly: at least 90 %
// of the pixels show the same thing (edges differ by antialiasing and rounding), and
// the fill and the pen colour cover about as much of the picture.
// Bound: the first start of LibreOffice takes seconds; it gets its own profile.
TEST(LibreOffice, ConvertsEnhancedAndWindowsMetafilesAsDrawn) {
  Canvas direct(kW, kH);
  Scene(direct.dc);
  Kinds want{kW, kH, {}};
  for (COLORREF c : direct.Pixels()) want.at += Kind((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));

  // The frame is the canvas on the 96-dpi screen, in 0.01 mm.
  HDC ref = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  RECT frame{0, 0, MulDiv(kW, 33900, 1280), MulDiv(kH, 27100, 1024)};
  std::string dir = kest::testing::MakeTempSubdir("libreoffice");
  HDC mf = CreateEnhMetaFileA(ref, (dir + "/enhanced.emf").c_str(), &frame, "Kest\0Scene\0\0");
  Scene(mf);
  HENHMETAFILE emf = CloseEnhMetaFile(mf);
  ASSERT_NE(emf, nullptr);
  std::vector<BYTE> bits(GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, ref));
  ASSERT_EQ(GetWinMetaFileBits(emf, static_cast<UINT>(bits.size()), bits.data(), MM_ANISOTROPIC, ref), bits.size());
  HMETAFILE wmf = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
  ASSERT_TRUE(kest::WritePlaceableMetaFile(wmf, dir + "/windows.wmf", frame, 2540));
  DeleteMetaFile(wmf);
  DeleteEnhMetaFile(emf);
  DeleteDC(ref);

  std::string out = Shell("cd " + dir + " && timeout 600 soffice --headless --norestore -env:UserInstallation=file://" + dir +
                          "/profile --convert-to png --outdir " + dir + " enhanced.emf windows.wmf");
  // The picture lies somewhere on LibreOffice's page: compare from the corner of the ink.
  POINT w0 = want.InkCorner();
  for (const char* name : {"enhanced", "windows"}) {
    Kinds got = KindsOfPng(dir + "/" + name + ".png");
    ASSERT_GT(got.w, 0) << name << "\n" << out;
    POINT g0 = got.InkCorner();
    int same = 0;
    std::map<char, int> wantCount, gotCount;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        char a = want.Get(x, y), b = got.Get(x - w0.x + g0.x, y - w0.y + g0.y);
        same += a == b, ++wantCount[a], ++gotCount[b];
      }
    std::printf("%s: %.1f %% of the pixels as drawn directly\n", name, 100.0 * same / (kW * kH));
    EXPECT_GE(same, kW * kH * 9 / 10) << name;
    for (char k : {'g', 'r'}) EXPECT_NEAR(gotCount[k], wantCount[k], wantCount[k] / 5) << name << " kind " << k;
  }
}

}  // namespace
