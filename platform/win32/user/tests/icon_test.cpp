// Icons of a module's resources: the image nearest the standard size is read
// with its colours and its clear parts.
#include <windows.h>

#include <gtest/gtest.h>

namespace {
constexpr int kHalves = 300;  // menu.rc: red 16 x 16, blue 32 x 32, right halves clear

COLORREF PixelAfterDrawing(HICON icon, int size, int x, int y) {
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, size, size);
  HGDIOBJ old = SelectObject(mem, bm);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT all{0, 0, size, size};
  FillRect(mem, &all, green);
  DrawIconEx(mem, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  const COLORREF c = GetPixel(mem, x, y);
  SelectObject(mem, old);
  DeleteObject(green);
  DeleteObject(bm);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return c;
}

TEST(ResourceIcon, DrawsTheStandardSizedImageWithItsClearParts) {
  HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(kHalves));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(kHalves)), icon);  // shared, as for every loaded icon
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bm{};
  GetObjectA(info.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);

  struct Case {
    int size, x, y;
    COLORREF want;
  };
  // Natural size and stretched to double: the left half is the picture, the
  // right half lets the background through.
  for (const Case& k : {Case{32, 3, 3, RGB(0, 0, 255)}, Case{32, 28, 28, RGB(0, 255, 0)},
                        Case{64, 10, 60, RGB(0, 0, 255)}, Case{64, 40, 5, RGB(0, 255, 0)}})
    EXPECT_EQ(PixelAfterDrawing(icon, k.size, k.x, k.y), k.want) << k.size << " " << k.x << "," << k.y;
}

TEST(ResourceIcon, AMissingIconIsNotFound) {
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(kHalves + 1)), nullptr);
}
}  // namespace
