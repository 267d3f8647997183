// Checks per second of the conversions the model view runs most: integers,
// floating numbers, dates and texts, in two locales, from text and to text.
#include <benchmark/benchmark.h>

#include <string>

#include <kest/nlshooks.h>

#include "PlausiCore.h"

namespace {

void Setup(YPlausiCore& core, LCID lcid) {
  kest::SetUserDefaultLCID(lcid);
  core.SetContext(lcid, nullptr);
}

void LongFromText(benchmark::State& state) {
  YPlausiCore core;
  Setup(core, static_cast<LCID>(state.range(0)));
  const char* entry = state.range(0) == 0x0407 ? "1.234.567" : "1,234,567";
  long v = 0;
  for (auto _ : state) {
    CString text = entry;
    benchmark::DoNotOptimize(core.ConvertLong(&text, &v, FALSE));
  }
}
BENCHMARK(LongFromText)->Arg(0x0409)->Arg(0x0407);

void DoubleFromText(benchmark::State& state) {
  YPlausiCore core;
  Setup(core, static_cast<LCID>(state.range(0)));
  const char* entry = state.range(0) == 0x0407 ? "1.234,5" : "1,234.5";
  double v = 0;
  for (auto _ : state) {
    CString text = entry;
    benchmark::DoNotOptimize(core.ConvertDouble(&text, &v, FALSE));
  }
}
BENCHMARK(DoubleFromText)->Arg(0x0409)->Arg(0x0407);

void DoubleToText(benchmark::State& state) {
  YPlausiCore core;
  Setup(core, static_cast<LCID>(state.range(0)));
  double v = 1234.5;
  CString text;
  for (auto _ : state) benchmark::DoNotOptimize(core.ConvertDouble(&text, &v, TRUE));
}
BENCHMARK(DoubleToText)->Arg(0x0409)->Arg(0x0407);

void DateFromText(benchmark::State& state) {
  YPlausiCore core;
  Setup(core, static_cast<LCID>(state.range(0)));
  const char* entry = state.range(0) == 0x0407 ? "20.10.1995" : "10/20/1995";
  os_date v;
  for (auto _ : state) {
    CString text = entry;
    benchmark::DoNotOptimize(core.ConvertDate(&text, &v, FALSE));
  }
}
BENCHMARK(DateFromText)->Arg(0x0409)->Arg(0x0407);

void DateToText(benchmark::State& state) {
  YPlausiCore core;
  Setup(core, static_cast<LCID>(state.range(0)));
  os_date v(10, 20, 1995);
  CString text;
  for (auto _ : state) benchmark::DoNotOptimize(core.ConvertDate(&text, &v, TRUE));
}
BENCHMARK(DateToText)->Arg(0x0409)->Arg(0x0407);

void TextFromText(benchmark::State& state) {
  YPlausiCore core;
  Setup(core, static_cast<LCID>(state.range(0)));
  std::string v;
  CString text = "Check the order";
  for (auto _ : state) benchmark::DoNotOptimize(core.ConvertText(&text, &v, FALSE));
}
BENCHMARK(TextFromText)->Arg(0x0409)->Arg(0x0407);

}  // namespace

BENCHMARK_MAIN();
