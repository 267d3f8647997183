// A white 32-bit off-screen picture with a framework DC over it, and what the
// tests read from it: where ink fell and how much of a colour there is.
#pragma once

#include <afxwin.h>
#include <windows.h>

#include <cstdint>

class Raster {
 public:
  Raster(int width, int height) : m_w(width), m_h(height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    m_hdc = CreateCompatibleDC(nullptr);
    m_bmp = CreateDIBSection(m_hdc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
    m_old = SelectObject(m_hdc, m_bmp);
    RECT all{0, 0, width, height};
    FillRect(m_hdc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    m_dc.Attach(m_hdc);
  }
  ~Raster() {
    m_dc.Detach();
    SelectObject(m_hdc, m_old);
    DeleteObject(m_bmp);
    DeleteDC(m_hdc);
  }
  Raster(const Raster&) = delete;
  Raster& operator=(const Raster&) = delete;

  CDC* Dc() { return &m_dc; }
  HDC Hdc() const { return m_hdc; }
  HBITMAP Bitmap() const { return m_bmp; }
  int Width() const { return m_w; }
  int Height() const { return m_h; }

  // As COLORREF (0x00BBGGRR); call GdiFlush after drawing.
  COLORREF At(int x, int y) const {
    const uint32_t p = m_bits[size_t(y) * size_t(m_w) + size_t(x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // The bounding box of every pixel that is not white; empty when none is.
  RECT Ink() const {
    GdiFlush();
    RECT r{m_w, m_h, 0, 0};
    for (int y = 0; y < m_h; ++y)
      for (int x = 0; x < m_w; ++x)
        if (At(x, y) != RGB(255, 255, 255)) r = {std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1), std::max<LONG>(r.bottom, y + 1)};
    if (r.right == 0) r = {0, 0, 0, 0};
    return r;
  }
  int Count(COLORREF c) const {
    GdiFlush();
    int n = 0;
    for (int y = 0; y < m_h; ++y)
      for (int x = 0; x < m_w; ++x) n += At(x, y) == c;
    return n;
  }

 private:
  int m_w, m_h;
  HDC m_hdc = nullptr;
  HBITMAP m_bmp = nullptr;
  HGDIOBJ m_old = nullptr;
  uint32_t* m_bits = nullptr;
  CDC m_dc;
};
