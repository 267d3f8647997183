// What the test main sets up for every test program.
#pragma once
#include <string>

namespace kest::testing {
// The temporary directory of this test program (removed at exit unless
// KEST_KEEP_TESTDIR is set). The registry and the data root live below it.
const std::string& TestDir();
// The program directory (where every module of the build lies).
std::string ProgramDir();
// A fresh empty subdirectory of TestDir().
std::string MakeTempSubdir(const std::string& hint);
}  // namespace kest::testing
