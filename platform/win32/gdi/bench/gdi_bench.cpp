// 5,000 symbol-like shapes with a line of text each into a 1920 x 1080 raster,
// through the drawing layer and, side by side, through plain cairo. The counter
// "ratio_to_cairo" on the layer's run says how much slower it is (target <= 1.5).
#include <benchmark/benchmark.h>
#include <wintypes.h>
#include <winerror.h>
#include <wingdi.h>
#include <windraw.h>

#include <kest/gdiinternal.h>

#include <cairo.h>

#include <chrono>

namespace {
// Draws one scene first with cairo directly and then with the drawing layer, and compares the
// times. Place gives both runs the same positions. Each run also times its own iterations with
// steady_clock. The cairo run leaves its last time in g_cairoSeconds and the layer run divides by
// it, so the cairo run has to come first.
constexpr int kShapes = 5000, kW = 1920, kH = 1080;
double g_cairoSeconds = 0;

// The remainders keep x in 0..1799 and y in 0..999, so a box 100 wide with a line down to y + 70
// stays inside the raster. i = 50 gives x = 1850 % 1800 = 50 and y = 2650 % 1000 = 650.
void Place(int i, int& x, int& y) {
  x = (i * 37) % (kW - 120);
  y = (i * 53) % (kH - 80);
}

void BM_PlainCairo(benchmark::State& st) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < kShapes; ++i) {
      int x, y;
      Place(i, x, y);
      cairo_rectangle(cr, x + 0.5, y + 0.5, 99, 49);
      cairo_set_source_rgb(cr, 0.8, 0.9, 1.0);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_stroke(cr);
      cairo_move_to(cr, x + 50.5, y + 50.5);
      cairo_line_to(cr, x + 50.5, y + 70.5);
      cairo_stroke(cr);
      cairo_move_to(cr, x + 4, y + 20);
      cairo_show_text(cr, "Process step");
    }
    cairo_surface_flush(s);
    g_cairoSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(BM_PlainCairo)->Unit(benchmark::kMillisecond);

void BM_Layer(benchmark::State& st) {
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, kW, kH);
  SelectObject(dc, bmp);
  HBRUSH fill = CreateSolidBrush(RGB(204, 230, 255));
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
  SelectObject(dc, fill);
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  RECT all{0, 0, kW, kH};
  double seconds = 0;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int i = 0; i < kShapes; ++i) {
      int x, y;
      Place(i, x, y);
      Rectangle(dc, x, y, x + 100, y + 50);
      MoveToEx(dc, x + 50, y + 50, nullptr);
      LineTo(dc, x + 50, y + 70);
      TextOutA(dc, x + 4, y + 8, "Process step", 12);
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  // When a filter picks only this benchmark the divisor is still 0 and the counter is left out.
  if (g_cairoSeconds > 0) st.counters["ratio_to_cairo"] = seconds / g_cairoSeconds;
  // The DC goes first because the bitmap, brush and font are still selected into it.
  DeleteDC(dc);
  DeleteObject(bmp);
  DeleteObject(fill);
  DeleteObject(font);
  DeleteDC(screen);
}
BENCHMARK(BM_Layer)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
