// One drag step on the real model view with the real controller: an object
// with 20 connections moved by the mouse, from the mouse move put into the
// window's queue to the repaint done (the view's input, the controller's
// frames, any invalidated area painted), in models of 250, 500 and 1,000
// occurrences. Target: under 16 ms at 1,000, and flat with the model (the
// step touches only the selection).
#include <benchmark/benchmark.h>

#include <BenchEnv.h>

#include <string>

#include "HubScene.h"

namespace {

void BM_DragStepOnTheModelView(benchmark::State& state) {
  kest::bench::TheEnvironment();
  kest::UseVirtualClock(true);  // no dwell or name timer fires while it runs
  CoInitialize(NULL);
  {
    static int k = 0;
    modelbench::HubModel model("viewctrlbench" + std::to_string(++k), static_cast<int>(state.range(0)));
    modelbench::ControlledViews views(model);
    YModelView* view = views.Open();
    if (view == nullptr) {
      state.SkipWithError("the model view did not open");
    } else {
      kest::wm::PumpMessages();
      modelbench::SelectOnly(*view, model.hub);
      modelbench::DragHubSteps(*view, state);
    }
  }
  CoUninitialize();
}

BENCHMARK(BM_DragStepOnTheModelView)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

KEST_BENCH_MAIN()
