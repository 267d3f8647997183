/*
 * Gives the test program a private temporary directory, points the registry, data and
 * configuration variables into it, and then runs the tests. The path helpers build on g_dir, which
 * main fills before any test starts, so TestDir() is empty until then.
 */
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <kest/testenv.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kest::testing {
namespace {
std::string g_dir;
std::atomic<int> g_seq{0};
}  // namespace

const std::string& TestDir() { return g_dir; }

std::string ProgramDir() {
  char buf[4096];
  // readlink adds no terminator, so one byte stays free for the zero written below.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  return fs::path(buf).parent_path().string();
}

std::string MakeTempSubdir(const std::string& hint) {
  // The counter keeps equal hints apart: the first two calls with "a" give "a-0" and "a-1".
  fs::path p = fs::path(g_dir) / (hint + "-" + std::to_string(g_seq++));
  fs::create_directories(p);
  return p.string();
}
}  // namespace kest::testing

int main(int argc, char** argv) {
  using namespace kest::testing;
  std::string tmpl = (fs::temp_directory_path() / "kest-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl holds the real name afterwards.
  if (!mkdtemp(tmpl.data())) return 2;
  g_dir = tmpl;
  fs::create_directories(fs::path(g_dir) / "registry");
  // The build registers every COM server into the program directory's machine
  // tree; each test program starts from a copy of it in its own directory.
  fs::path machine = fs::path(ProgramDir()) / "machine.reg";
  std::error_code ec;
  if (fs::exists(machine)) fs::copy_file(machine, fs::path(g_dir) / "registry" / "machine.reg", ec);
  setenv("KEST_REGISTRY_DIR", (fs::path(g_dir) / "registry").c_str(), 1);
  setenv("KEST_DATA_DIR", (fs::path(g_dir) / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (fs::path(g_dir) / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (fs::path(g_dir) / "share").c_str(), 1);
  if (!std::getenv("KEST_GUI_TEST")) setenv("KEST_HEADLESS", "1", 1);
  kest::UseVirtualClock(true);
  kest::SetLocalUtcOffsetMinutes(0);

  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  if (!std::getenv("KEST_KEEP_TESTDIR")) fs::remove_all(g_dir, ec);
  return rc;
}
