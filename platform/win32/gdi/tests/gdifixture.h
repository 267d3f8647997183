// A small raster to draw on and read back, for the drawing tests.
#pragma once
#include <wintypes.h>
#include <winerror.h>
#include <wingdi.h>
#include <windraw.h>

#include <cairo.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The output of a shell command (with its error output).
inline std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return out;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) out += buf.data();
  pclose(p);
  return out;
}

struct Canvas {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  int w, h;
  Canvas(int width, int height) : w(width), h(height) {
    dc = CreateCompatibleDC(nullptr);
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    bmp = CreateCompatibleBitmap(screen, w, h);
    DeleteDC(screen);
    old = SelectObject(dc, bmp);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  // The device pixel, whatever the mapping and clip of the DC.
  COLORREF At(int x, int y) const {
    int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SelectClipRgn(dc, nullptr);
    COLORREF c = GetPixel(dc, x, y);
    RestoreDC(dc, saved);
    return c;
  }
  // '#' for every pixel that is not white, '.' otherwise; rows joined by '|'.
  std::string Map() const {
    std::string s;
    for (int y = 0; y < h; ++y) {
      if (y) s += '|';
      for (int x = 0; x < w; ++x) s += At(x, y) == RGB(255, 255, 255) ? '.' : '#';
    }
    return s;
  }
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> v;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) v.push_back(At(x, y));
    return v;
  }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y) == c;
    return n;
  }
};

// The scene the metafile tests draw: a rectangle and a polygon filled green under a
// 3-wide red pen, an unfilled ellipse, a black line.
inline void Scene(HDC dc) {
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

// A PNG file's pixels (0x00RRGGBB, row by row) on white; empty when it cannot be read.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[static_cast<size_t>(y) * w + x] : 0xFFFFFF; }
};
inline Picture ReadPng(const std::string& path) {
  Picture p;
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    p.w = cairo_image_surface_get_width(png), p.h = cairo_image_surface_get_height(png);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.w, p.h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const uint8_t* d = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) p.px.push_back(reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * stride)[x] & 0xFFFFFF);
    cairo_surface_destroy(s);
  }
  cairo_surface_destroy(png);
  return p;
}
