// Every symbol picture, played into its frame at the resolution the frame is
// given for, stays inside the frame, fills it, and looks like no other one.
// The pictures are also laid out, with their numbers, on a contact sheet in
// the build directory for a person to look at.
#include "MethodTables.h"

#include <windows.h>

#include <kest/gdiinternal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A picture rendered into its frame with a white margin around it, so that
// ink outside the frame shows.
struct Rendered {
  int slot = 0;
  int fw = 0, fh = 0;           // the frame in pixels
  int outside = 0;              // inked pixels outside the frame
  int left = 0, top = 0, right = -1, bottom = -1;  // inked box within the frame
  std::vector<uint32_t> frame;  // the frame's pixels, row by row
};

constexpr int kMargin = 12;
const uint32_t kWhite = 0xFFFFFF;

class Canvas {
 public:
  Canvas(int w, int h) : w_(w) {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    bmp_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bmp_);
    RECT all{0, 0, w, h};
    FillRect(dc_, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bmp_; }
  uint32_t At(int x, int y) const {
    return static_cast<const uint32_t*>(bits_)[size_t(y) * size_t(w_) + size_t(x)] & 0xFFFFFF;
  }
  void Flush() const { GdiFlush(); }

 private:
  int w_;
  HDC dc_;
  HBITMAP bmp_;
  void* bits_ = nullptr;
  HGDIOBJ old_;
};

// The frame in pixels of the reference device the picture was recorded for.
SIZE FramePixels(const ENHMETAHEADER& h) {
  const double wmm = (h.rclFrame.right - h.rclFrame.left) / 100.0, hmm = (h.rclFrame.bottom - h.rclFrame.top) / 100.0;
  return {LONG(std::lround(wmm * h.szlDevice.cx / h.szlMillimeters.cx)),
          LONG(std::lround(hmm * h.szlDevice.cy / h.szlMillimeters.cy))};
}

Rendered Render(int slot, const SymbolPictureSlot& s) {
  Rendered r;
  r.slot = slot;
  ENHMETAHEADER h;
  std::memcpy(&h, s.bits, sizeof h);
  const SIZE f = FramePixels(h);
  r.fw = f.cx, r.fh = f.cy;
  Canvas c(r.fw + 2 * kMargin, r.fh + 2 * kMargin);
  HENHMETAFILE emf = SetEnhMetaFileBits(s.size, s.bits);
  RECT into{kMargin, kMargin, kMargin + r.fw, kMargin + r.fh};
  PlayEnhMetaFile(c.dc(), emf, &into);
  DeleteEnhMetaFile(emf);
  c.Flush();
  r.left = r.fw, r.top = r.fh;
  for (int y = 0; y < r.fh + 2 * kMargin; ++y)
    for (int x = 0; x < r.fw + 2 * kMargin; ++x) {
      const uint32_t p = c.At(x, y);
      const int fx = x - kMargin, fy = y - kMargin;
      const bool in = fx >= 0 && fy >= 0 && fx < r.fw && fy < r.fh;
      if (in) r.frame.push_back(p);
      if (p == kWhite) continue;
      if (!in) {
        ++r.outside;
        continue;
      }
      r.left = std::min(r.left, fx), r.right = std::max(r.right, fx);
      r.top = std::min(r.top, fy), r.bottom = std::max(r.bottom, fy);
    }
  return r;
}

// Every slot that holds a picture, rendered once for all the tests below.
const std::vector<Rendered>& All() {
  static const std::vector<Rendered> all = [] {
    std::vector<Rendered> v;
    const MethTable<SymbolPictureSlot> slots = ShippedSymbolPictures();
    for (size_t i = 0; i < slots.count; ++i)
      if (slots[i].size > 0) v.push_back(Render(int(i), slots[i]));
    return v;
  }();
  return all;
}

double Share(int from, int to, int of) { return to < from ? 0.0 : double(to - from + 1) / of; }

}  // namespace

// Coverage: the inked bounding box of a picture spans at least 90 % of its
// frame's width and 90 % of its height, and no pixel is inked outside it.
TEST(SymbolPictureFrames, EveryPictureStaysInsideAndSpansItsFrame) {
  ASSERT_EQ(All().size(), 405u);
  double minX = 1, minY = 1;
  for (const Rendered& r : All()) {
    const double sx = Share(r.left, r.right, r.fw), sy = Share(r.top, r.bottom, r.fh);
    EXPECT_EQ(r.outside, 0) << "slot " << r.slot << " inks outside its " << r.fw << " x " << r.fh << " frame";
    EXPECT_GE(sx, 0.9) << "slot " << r.slot;
    EXPECT_GE(sy, 0.9) << "slot " << r.slot;
    minX = std::min(minX, sx), minY = std::min(minY, sy);
  }
  std::printf("narrowest cover: %.1f %% of a frame's width, %.1f %% of its height\n", minX * 100, minY * 100);
}

TEST(SymbolPictureFrames, FramesAreTheMethodsThreeSizes) {
  std::map<std::pair<int, int>, int> sizes;
  for (const Rendered& r : All()) ++sizes[{r.fw, r.fh}];
  // 7813 x 4875, 3000 x 3000 and, for the connections' end marks, 1200 x 900
  // hundredths of a millimetre at 96 dots per inch.
  EXPECT_EQ(sizes.size(), 3u);
  EXPECT_GT((sizes[{295, 184}]), 300);
  EXPECT_GT((sizes[{113, 113}]), 0);
  EXPECT_EQ((sizes[{45, 34}]), 5);
}

TEST(SymbolPictureFrames, NoTwoPicturesLookAlike) {
  std::map<std::vector<uint32_t>, int> seen;
  for (const Rendered& r : All()) {
    std::vector<uint32_t> key = r.frame;
    key.push_back(uint32_t(r.fw));
    auto [it, fresh] = seen.emplace(std::move(key), r.slot);
    EXPECT_TRUE(fresh) << "slot " << r.slot << " looks like slot " << it->second;
  }
}

// Not a check: the contact sheet, every picture in its frame at half size
// with its number, written into the build directory.
TEST(SymbolPictureFrames, ContactSheet) {
  const MethTable<SymbolPictureSlot> slots = ShippedSymbolPictures();
  const int cols = 16, cellW = 164, cellH = 122, fw = 148, fh = 92;
  const int rows = int((All().size() + cols - 1) / cols);
  Canvas sheet(cols * cellW, rows * cellH);
  HPEN grey = CreatePen(PS_SOLID, 0, RGB(200, 200, 200));
  HGDIOBJ oldPen = SelectObject(sheet.dc(), grey);
  SelectObject(sheet.dc(), GetStockObject(NULL_BRUSH));
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
  HGDIOBJ oldFont = SelectObject(sheet.dc(), font);
  SetBkMode(sheet.dc(), TRANSPARENT);
  for (size_t k = 0; k < All().size(); ++k) {
    const Rendered& r = All()[k];
    const int x = int(k % cols) * cellW + 8, y = int(k / cols) * cellH + 4;
    // Round pictures keep their square frame.
    const int w = r.fw == r.fh ? fh : fw;
    RECT into{x + (fw - w) / 2, y, x + (fw - w) / 2 + w, y + fh};
    Rectangle(sheet.dc(), into.left - 1, into.top - 1, into.right + 1, into.bottom + 1);
    HENHMETAFILE emf = SetEnhMetaFileBits(slots[size_t(r.slot)].size, slots[size_t(r.slot)].bits);
    PlayEnhMetaFile(sheet.dc(), emf, &into);
    DeleteEnhMetaFile(emf);
    const std::string n = std::to_string(r.slot);
    TextOutA(sheet.dc(), x + fw / 2 - 4 * int(n.size()), y + fh + 6, n.c_str(), int(n.size()));
  }
  SelectObject(sheet.dc(), oldFont);
  SelectObject(sheet.dc(), oldPen);
  DeleteObject(font);
  DeleteObject(grey);
  EXPECT_TRUE(kest::WriteBitmapPng(sheet.bitmap(), KEST_SYMBOL_SHEET));
  std::printf("contact sheet: %s\n", KEST_SYMBOL_SHEET);
}
