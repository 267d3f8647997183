// Symbols drawn per second into an off-screen bitmap in the model view's
// 0.1 mm mapping: 5,000 draws of the method's pictures per iteration, with
// their own pens and brushes, with a pen and brush handed over, and turned as
// end symbols are.
#include <benchmark/benchmark.h>

#include <compare>  // before the method headers, which need it
#include <method/Method.h>

#include <vector>

#include "BenchEnv.h"
#include "ComCreate.h"
#include "YResourceCache.h"
#include "YSymbol.h"

namespace {

constexpr int kDraws = 5000;

IUnknown* Method() {
  static IUnknown* method = [] {
    CoInitialize(nullptr);
    return kest::testing::CreateByProgId<IUnknown>(u"KEST.METHODE.4", IID_IUnknown);
  }();
  return method;
}

enum Mode { kOwn, kHanded, kTurned };

void DrawSymbols(benchmark::State& state) {
  if (!Method()) {
    state.SkipWithError("the method server is not registered");
    return;
  }
  const Mode mode = Mode(state.range(0));
  std::vector<YSymbol*> symbols;
  for (long n = 1; n <= 100; ++n) symbols.push_back(YSymbol::GetSymbolStatic(n, Method()));
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 1600, 1200);
  HGDIOBJ old = SelectObject(dc, bmp);
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, 254, 254, nullptr);
  SetViewportExtEx(dc, 96, 96, nullptr);
  CDC cdc;
  cdc.Attach(dc);
  CPen* pen = YResourceCache::GetPenPtr(RGB(255, 0, 0), PS_SOLID, 1);
  CBrush* brush = YResourceCache::GetBrushPtr(RGB(200, 230, 255), BS_SOLID, 0);
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      YSymbol* s = symbols[size_t(i) % symbols.size()];
      const int x = (i % 10) * 420, y = ((i / 10) % 12) * 260;
      const RECT r{x, y, x + s->m_nDefaultWidth, y + s->m_nDefaultHeight};
      if (mode == kOwn) {
        s->Draw(&cdc, &r);
      } else {
        s->m_pPen = pen, s->m_pBrush = brush, s->m_bOwnPen = 0, s->m_bOwnBrush = mode == kHanded ? 0 : 1;
        if (mode == kHanded) s->Draw(&cdc, &r);
        else s->Draw(&cdc, &r, double(i % 360), CPoint(r.left, (r.top + r.bottom) / 2), 1);
        s->m_bOwnPen = s->m_bOwnBrush = 1;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
  cdc.Detach();
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  DeleteDC(screen);
}
BENCHMARK(DrawSymbols)->ArgName("own0_handed1_turned2")->Arg(kOwn)->Arg(kHanded)->Arg(kTurned)->Unit(benchmark::kMillisecond);

}  // namespace

KEST_BENCH_MAIN()
