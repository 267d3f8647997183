// Profile files: writing and then reading N keys of one section, as the exchange
// files of the configuration service do. Cost must grow linearly with N.
#include <benchmark/benchmark.h>
#include <winbase.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

std::string TempFile() {
  char dir[] = "/tmp/kest-bench-profile-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  return std::string(dir) + "/exchange.ini";
}

void RemoveFile(const std::string& path) {
  std::remove(path.c_str());
  std::remove(path.substr(0, path.rfind('/')).c_str());
}

void WriteThenReadKeysOfOneSection(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string path = TempFile();
  char buf[64];
  for (auto _ : state) {
    std::remove(path.c_str());
    for (int i = 1; i <= n; ++i) {
      std::string key = "Attr" + std::to_string(i);
      WritePrivateProfileStringA("AttrTbl", key.c_str(), std::to_string(i * 7).c_str(), path.c_str());
    }
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
    for (int i = 1; i <= n; ++i) {
      std::string key = "Attr" + std::to_string(i);
      GetPrivateProfileStringA("AttrTbl", key.c_str(), "", buf, sizeof buf, path.c_str());
      benchmark::DoNotOptimize(buf);
    }
  }
  state.SetComplexityN(n);
  RemoveFile(path);
}
BENCHMARK(WriteThenReadKeysOfOneSection)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
