// Icons from a module's resources: the group directory picks one image, whose
// colour rows and AND mask become the icon's two bitmaps.
#include "wm.h"

#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <vector>

namespace kest::wm {
namespace {
// Turns an icon resource into an HICON in two steps. IconFromResource loads the group directory,
// PickImage scores its entries and returns the ordinal of one image, and DecodeImage unpacks that
// image into 32-bit colour and mask pixels. TopDownBitmap then makes a bitmap of each array for
// CreateIconIndirect. An ordinal of 0 or a null handle means failure and is passed up to the
// caller, with no partial icon.
constexpr size_t kGroupHeader = 6;
constexpr size_t kGroupEntry = 14;

uint16_t Le16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// The entry nearest the standard size, the richest colours among equals.
int PickImage(const BYTE* group, DWORD size) {
  if (size < kGroupHeader || Le16(group) != 0 || Le16(group + 2) != 1) return 0;
  const uint16_t count = Le16(group + 4);
  // The whole entry table must fit before an entry is read: three entries need 6 + 14 * 3 = 48
  // bytes.
  if (count == 0 || size < kGroupHeader + kGroupEntry * count) return 0;
  int best = 0;
  long bestDistance = 0;
  int bestBits = 0;
  for (uint16_t i = 0; i < count; ++i) {
    const BYTE* e = group + kGroupHeader + kGroupEntry * i;
    // Width and height are single bytes, so 256 cannot be stored and is written as 0.
    const int w = e[0] ? e[0] : 256;
    const int h = e[1] ? e[1] : 256;
    const long distance = std::labs(w - 32) + std::labs(h - 32);
    const int bits = Le16(e + 6);
    // best == 0 doubles as "nothing chosen yet". A 16x16 entry scores 16 + 16 = 32 and so does a
    // 48x48 one, so the higher bit count decides between them; on a full tie the earlier entry
    // stays.
    if (best == 0 || distance < bestDistance || (distance == bestDistance && bits > bestBits)) {
      best = Le16(e + 12);
      bestDistance = distance;
      bestBits = bits;
    }
  }
  return best;
}

HBITMAP TopDownBitmap(const std::vector<uint32_t>& pixels, int w, int h) {
  HDC screen = GetDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(screen, w, h);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height marks the rows as top-down, which matches the order DecodeImage fills the
  // arrays in.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  if (bm != nullptr) SetDIBits(screen, bm, 0, static_cast<UINT>(h), pixels.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bm;
}

// An icon image: a DIB whose height covers the colour rows and the mask rows.
HICON DecodeImage(const BYTE* p, DWORD size) {
  if (size < sizeof(BITMAPINFOHEADER) || Le32(p) < sizeof(BITMAPINFOHEADER) || Le32(p) > size) return nullptr;
  const uint32_t headerSize = Le32(p);
  const int32_t w = static_cast<int32_t>(Le32(p + 4));
  const int32_t h2 = static_cast<int32_t>(Le32(p + 8));
  const int bpp = Le16(p + 14);
  const uint32_t compression = Le32(p + 16);
  const uint32_t used = Le32(p + 32);
  if (w <= 0 || w > 256 || h2 <= 1 || h2 > 512 || compression != 0) return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
  // The stored height counts the colour rows and the mask rows together, so 64 means a 32-row
  // icon.
  const int h = h2 / 2;
  // A used count of 0, or one too large for the depth, means a full palette: at 8 bits, 0 gives
  // 256 and 20 gives 20.
  const uint32_t colors = bpp <= 8 ? (used != 0 && used < (1u << bpp) ? used : (1u << bpp)) : 0;
  // Rows are padded to 4 bytes: 20 pixels at 24 bits are 480 bits, giving 60 bytes, and their mask
  // row takes 4.
  const uint64_t stride = ((static_cast<uint64_t>(w) * bpp + 31) / 32) * 4;
  const uint64_t maskStride = ((static_cast<uint64_t>(w) + 31) / 32) * 4;
  const uint64_t bitsAt = headerSize + 4ull * colors;
  // Summed in 64 bits so the check cannot wrap. A 32x32 image at 4 bits with a 40-byte header
  // needs 104 + 512 + 128 = 744 bytes.
  if (bitsAt + stride * h + maskStride * h > size) return nullptr;
  const BYTE* palette = p + headerSize;
  const BYTE* bits = p + bitsAt;
  const BYTE* maskBits = bits + stride * h;

  std::vector<uint32_t> color(static_cast<size_t>(w) * h);
  std::vector<uint32_t> mask(static_cast<size_t>(w) * h);
  bool anyAlpha = false;
  bool anyMask = false;
  std::vector<uint8_t> alpha(color.size(), 0);
  for (int row = 0; row < h; ++row) {
    const BYTE* s = bits + stride * row;
    const BYTE* m = maskBits + maskStride * row;
    const size_t y = static_cast<size_t>(h - 1 - row);  // bottom-up rows
    for (int x = 0; x < w; ++x) {
      uint32_t v = 0;
      if (bpp == 32) {
        v = s[x * 4] | (s[x * 4 + 1] << 8) | (s[x * 4 + 2] << 16);
        alpha[y * w + x] = s[x * 4 + 3];
        anyAlpha = anyAlpha || s[x * 4 + 3] != 0;
      } else if (bpp == 24) {
        v = s[x * 3] | (s[x * 3 + 1] << 8) | (s[x * 3 + 2] << 16);
      } else {
        // The leftmost pixel sits in the highest bits: at 1 bit, x = 10 reads byte 1 shifted right
        // by 5.
        const uint32_t index = bpp == 8 ? s[x] : bpp == 4 ? ((s[x / 2] >> ((x & 1) ? 0 : 4)) & 15) : ((s[x / 8] >> (7 - x % 8)) & 1);
        // An index past a shortened palette leaves the pixel black instead of reading into the
        // image bits.
        if (index < colors) v = palette[index * 4] | (palette[index * 4 + 1] << 8) | (palette[index * 4 + 2] << 16);
      }
      const bool clear = ((m[x / 8] >> (7 - x % 8)) & 1) != 0;
      anyMask = anyMask || clear;
      color[y * w + x] = v;
      mask[y * w + x] = clear ? 0xFFFFFFu : 0;
    }
  }
  // An image with alpha and an empty AND mask says its shape through the alpha.
  if (anyAlpha && !anyMask)
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = alpha[i] < 128 ? 0xFFFFFFu : 0;
  // Drawn as AND mask, then XOR colour: the clear pixels' colour must be black.
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i] != 0) color[i] = 0;

  HBITMAP colorBitmap = TopDownBitmap(color, w, h);
  HBITMAP maskBitmap = TopDownBitmap(mask, w, h);
  HICON icon = nullptr;
  if (colorBitmap != nullptr && maskBitmap != nullptr) {
    ICONINFO ii{TRUE, 0, 0, maskBitmap, colorBitmap};
    icon = CreateIconIndirect(&ii);
  }
  // The bitmaps are released whether or not the icon was made, since CreateIconIndirect copies
  // them and leaves the originals to the caller.
  if (colorBitmap != nullptr) DeleteObject(colorBitmap);
  if (maskBitmap != nullptr) DeleteObject(maskBitmap);
  return icon;
}
}  // namespace

HICON IconFromResource(HINSTANCE inst, LPCSTR name) {
  DWORD groupSize = 0;
  const BYTE* group = ResourceBytes(inst, name, RT_GROUP_ICON, &groupSize);
  if (group == nullptr) return nullptr;
  const int ordinal = PickImage(group, groupSize);
  if (ordinal == 0) return nullptr;
  DWORD imageSize = 0;
  // The directory holds no pixels, just the ordinal under which the image is stored as a separate
  // RT_ICON resource.
  const BYTE* image = ResourceBytes(inst, MAKEINTRESOURCEA(ordinal), RT_ICON, &imageSize);
  return image != nullptr ? DecodeImage(image, imageSize) : nullptr;
}
}  // namespace kest::wm
