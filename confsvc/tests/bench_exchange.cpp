// Filter exchange files at 2,000, 4,000 and 8,000 attribute rows: the export
// of a stored filter and the import that replaces it, each as the service
// runs it. The cost should grow with the rows, not with their square.
#include <benchmark/benchmark.h>
#include <kest/msgboxhook.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "BenchEnv.h"
#include "ConfigServer.h"
#include "YConfStore.h"

namespace {

const char* kAdmin = "Bench-Admin-Passphrase-6";

// A store with the filter "BENCH" of `rows` attribute rows on a server of its own.
struct Fixture {
  Fixture(const char* use, long rows) {
    kest::SetMessageBoxHook([](const char*, const char*, unsigned, void*) { return IDOK; }, nullptr);
    server = (std::string(use) + std::to_string(rows)).c_str();
    kest::testing::NewConfigServer(server, kAdmin);
    store = std::make_unique<YConfStore>("en");
    store->IsAdminUserOk(server, kAdmin);
    FilterRecord r;
    r.key = "BENCH";
    for (long i = 0; i < rows; ++i) r.attrs.insert(FilterAttr{1 + i % 190, 10009, 1 + i, i});
    r.modelTypes = {1, 2, 11};
    store->StoreFilter(server, "BENCH", r);
    file = kest::bench::TheEnvironment().Dir() + "/" + std::string(server) + ".flt";
  }
  CString server;
  std::unique_ptr<YConfStore> store;
  std::string file;
};

void Export(benchmark::State& state) {
  Fixture f("export", state.range(0));
  for (auto _ : state) {
    std::remove(f.file.c_str());
    if (f.store->ExportFilter(f.server, "BENCH", f.file.c_str()) != 0) state.SkipWithError("export failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Export)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

void Import(benchmark::State& state) {
  Fixture f("import", state.range(0));
  std::remove(f.file.c_str());
  if (f.store->ExportFilter(f.server, "BENCH", f.file.c_str()) != 0) {
    state.SkipWithError("export failed");
    return;
  }
  for (auto _ : state)
    if (f.store->ImportFilter(f.server, f.file.c_str()) != 0) state.SkipWithError("import failed");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Import)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

KEST_BENCH_MAIN()
