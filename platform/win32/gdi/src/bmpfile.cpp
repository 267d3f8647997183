// Bitmap files: a bottom-up 24-bit .bmp with its file header, and PNG through cairo.
#include "gdiprivate.h"

#include <kest/gdiinternal.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace kest {

static std::string Native(std::string p) {
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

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
  int stride = ((b->w * 24 + 31) / 32) * 4;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * b->h);
  if (!GetDIBits(nullptr, hbm, 0, static_cast<UINT>(b->h), bits.data(), &bi, DIB_RGB_COLORS)) return FALSE;
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  fh.bfSize = static_cast<DWORD>(fh.bfOffBits + bits.size());
  std::ofstream f(Native(path), std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(&fh), sizeof(fh));
  f.write(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof(BITMAPINFOHEADER));
  f.write(reinterpret_cast<const char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
  if (!f) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

BOOL WriteBitmapPng(HBITMAP hbm, const std::string& path) {
  auto b = gdi::GetObj<gdi::BitmapObj>(hbm, OBJ_BITMAP);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  b->PullFromDib();
  if (cairo_surface_write_to_png(b->surf, Native(path).c_str()) != CAIRO_STATUS_SUCCESS) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

}  // namespace kest
