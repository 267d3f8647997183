// Bitmap files: a bottom-up 24-bit .bmp with its file header, and PNG through cairo.
#include "gdiprivate.h"

#include <kest/gdiinternal.h>

#include <cstring>
#include <vector>

namespace kest {

// Builds the complete file in memory and hands it to gdi::ReplaceWholeFile in one call, so a bad
// handle or a failed conversion leaves the path untouched. Both writers return FALSE on failure.
BOOL WriteBitmapFile(HBITMAP hbm, const std::string& path) {
  auto b = gdi::GetObj<gdi::BitmapObj>(hbm, OBJ_BITMAP);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = b->w, bi.bmiHeader.biHeight = b->h, bi.bmiHeader.biPlanes = 1, bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biXPelsPerMeter = bi.bmiHeader.biYPelsPerMeter = 3780;
  // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (120 + 31) / 32 * 4
  // gives 16.
  int stride = ((b->w * 24 + 31) / 32) * 4;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * b->h);
  if (!GetDIBits(nullptr, hbm, 0, static_cast<UINT>(b->h), bits.data(), &bi, DIB_RGB_COLORS)) return FALSE;
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  // The pixels follow straight after the two headers, at 14 + 40 = 54 bytes.
  fh.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  fh.bfSize = static_cast<DWORD>(fh.bfOffBits + bits.size());
  std::vector<uint8_t> file(sizeof(fh) + sizeof(BITMAPINFOHEADER));
  std::memcpy(file.data(), &fh, sizeof(fh));
  std::memcpy(file.data() + sizeof(fh), &bi.bmiHeader, sizeof(BITMAPINFOHEADER));
  file.insert(file.end(), bits.begin(), bits.end());
  return gdi::ReplaceWholeFile(path, file.data(), file.size()) ? TRUE : FALSE;
}

BOOL WriteBitmapPng(HBITMAP hbm, const std::string& path) {
  auto b = gdi::GetObj<gdi::BitmapObj>(hbm, OBJ_BITMAP);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The PNG is encoded from surf alone, so surf has to be brought up to date first.
  b->PullFromDib();
  std::vector<uint8_t> png;
  if (cairo_surface_write_to_png_stream(b->surf, gdi::AppendToBuffer, &png) != CAIRO_STATUS_SUCCESS) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return gdi::ReplaceWholeFile(path, png.data(), png.size()) ? TRUE : FALSE;
}

}  // namespace kest
