// The environment of a benchmark program that loads the system's servers: a
// temporary directory with its own copy of the build's registrations, the
// settings and data directories moved there, and a headless display. The
// directory goes when the program ends.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kest::bench {

inline std::string ProgramDir() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

class Environment {
 public:
  Environment() {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "kest-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    m_dir = tmpl;
    std::error_code ec;
    fs::create_directories(m_dir / "registry", ec);
    fs::copy_file(fs::path(ProgramDir()) / "machine.reg", m_dir / "registry" / "machine.reg", ec);
    setenv("KEST_REGISTRY_DIR", (m_dir / "registry").c_str(), 1);
    setenv("KEST_DATA_DIR", (m_dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_dir / "share").c_str(), 1);
    setenv("KEST_HEADLESS", "1", 1);
  }
  ~Environment() {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  std::string Dir() const { return m_dir.string(); }

 private:
  std::filesystem::path m_dir;
};

// The one environment of the program, made before the first benchmark runs.
inline Environment& TheEnvironment() {
  static Environment env;
  return env;
}

}  // namespace kest::bench

// A benchmark main that sets up the environment first.
#define KEST_BENCH_MAIN()                                        \
  int main(int argc, char** argv) {                              \
    kest::bench::TheEnvironment();                               \
    ::benchmark::Initialize(&argc, argv);                        \
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    ::benchmark::RunSpecifiedBenchmarks();                       \
    ::benchmark::Shutdown();                                     \
    return 0;                                                    \
  }
