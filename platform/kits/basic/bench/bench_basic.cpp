// Cost per step of the interpreter: integer additions in a loop, and
// property reads on an automation object. When lua5.4 is installed the same
// loops run there too, as a yardstick for a bytecode interpreter.
#include <basic/engine.h>
#include <benchmark/benchmark.h>
#include <oleauto.h>

#include "../tests/fakeobject.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class Counter : public basictest::UncountedDispatch {
 public:
  LONG value = 7;
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override {
    ids[0] = 1;
    return S_OK;
  }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* r, EXCEPINFO*, UINT*) override {
    r->vt = VT_I4;
    r->lVal = value;
    return S_OK;
  }
};

const char* kAdditions =
    "Sub Main\nDim s As Long, i As Long\nFor i = 1 To 10000000\ns = s + 1\nNext\nEnd Sub\n";
const char* kReads =
    "Sub Main\nDim s As Long, i As Long\nFor i = 1 To 100000\ns = s + Obj.Value\nNext\nEnd Sub\n";

void RunBasic(benchmark::State& state, const char* text, double steps) {
  Counter obj;
  for (auto _ : state) {
    kest::basic::Engine e;
    e.AddObject("Obj", &obj);
    if (!e.Run(text)) state.SkipWithError(e.LastError().message.c_str());
  }
  // Seconds per loop step, shown with a unit prefix (ns, us).
  state.counters["per_step"] =
      benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IntegerAdditions_10M(benchmark::State& state) { RunBasic(state, kAdditions, 1e7); }
void BM_PropertyReads_100k(benchmark::State& state) { RunBasic(state, kReads, 1e5); }

// The same loops in Lua 5.4, timed around the whole interpreter run; the
// property is a field answered by an __index function.
void RunLua(benchmark::State& state, const char* program) {
  if (std::system("command -v lua5.4 >/dev/null 2>&1") != 0) {
    state.SkipWithError("lua5.4 is not installed");
    return;
  }
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    int rc = std::system((std::string("lua5.4 -e '") + program + "'").c_str());
    auto t1 = std::chrono::steady_clock::now();
    if (rc != 0) state.SkipWithError("lua5.4 failed");
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
}
void BM_Lua54_IntegerAdditions_10M(benchmark::State& state) {
  RunLua(state, "local s = 0 for i = 1, 10000000 do s = s + 1 end");
}
void BM_Lua54_PropertyReads_100k(benchmark::State& state) {
  RunLua(state,
         "local o = setmetatable({}, {__index = function(t, k) return 7 end}) "
         "local s = 0 for i = 1, 100000 do s = s + o.Value end");
}

}  // namespace

BENCHMARK(BM_IntegerAdditions_10M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertyReads_100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua54_IntegerAdditions_10M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Lua54_PropertyReads_100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
