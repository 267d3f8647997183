// Checks per second of the conversions the model view runs most: integers,
// floating numbers, dates and texts, in two locales, from text and to text;
// and the checks that ask the shipped method (ranges, value lists, numbers
// with units), with the method server attached.
#include <benchmark/benchmark.h>

#include <string>

#include <compare>  // before the method headers, which need it
#include <kest/nlshooks.h>
#include <method/Method.h>

#include "BenchEnv.h"
#include "ComCreate.h"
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

// The method server, created once for every checker of the program.
IUnknown* ShippedMethod() {
  static IUnknown* method = kest::testing::CreateByProgId<IUnknown>(u"KEST.METHODE.4", IID_IUnknown);
  return method;
}

// One check, run by a checker that has the shipped method as its context.
void WithMethod(benchmark::State& state, long (*check)(YPlausiCore&)) {
  if (!ShippedMethod()) {
    state.SkipWithError("the method server is not registered");
    return;
  }
  YPlausiCore core;
  kest::SetUserDefaultLCID(0x0409);
  core.SetContext(0x0409, ShippedMethod());
  for (auto _ : state) benchmark::DoNotOptimize(check(core));
}

// Utilization (%): an integer within the method's range 0 to 100.
long Range(YPlausiCore& core) {
  CString text = "42";
  long v = 0;
  return core.CheckLongRange(199, &text, &v, FALSE);
}

// Status: the last of the list's names ("Released"), read by name.
long ValueList(YPlausiCore& core) {
  CString text = "Released";
  long v = 0;
  return core.ConvertValueList(4, &text, &v, FALSE);
}

// Weight: a number with one of the weight units.
long Unit(YPlausiCore& core) {
  CString text = "12.5:Kilogram";
  double number = 0;
  long unit = 0;
  return core.ConvertNumberWithUnit(57, &text, &number, &unit, FALSE);
}

BENCHMARK_CAPTURE(WithMethod, range, Range);
BENCHMARK_CAPTURE(WithMethod, valueList, ValueList);
BENCHMARK_CAPTURE(WithMethod, unit, Unit);

}  // namespace

KEST_BENCH_MAIN()
