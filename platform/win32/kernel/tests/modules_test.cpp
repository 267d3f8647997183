// The module loader: name mapping, load counts, the attach step, exports.
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <kest/modules.h>
#include <kest/testenv.h>
#include <winbase.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Exercises the module loader with small test libraries whose attach and detach steps write lines
// to a log file. SetUp removes any old log and passes its path on through KERNELTEST_LOG before a
// test loads anything. TakeLog reads the log and deletes it, so each check sees only what happened
// since the previous one. TearDown clears forced failures, so one that a test leaves unused cannot
// spoil the next test.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_log = kest::testing::TestDir() + "/modules.log";
    std::remove(m_log.c_str());
    setenv("KERNELTEST_LOG", m_log.c_str(), 1);
  }
  void TearDown() override { kest::ClearForcedFailures(); }
  // The attach/detach lines written since the last call.
  std::string TakeLog() {
    // If no step has written anything the file does not exist, and the result is an empty string;
    // the tests use that to show that nothing ran.
    std::ifstream in(m_log);
    std::stringstream s;
    s << in.rdbuf();
    std::remove(m_log.c_str());
    return s.str();
  }
  std::string m_log;
};

typedef int (*AnswerFn)();
// Suits only exports that take no arguments and return int, since the casts check nothing. A
// missing export stays null, so callers test the result before calling it.
AnswerFn Answer(HMODULE m, const char* name) {
  return reinterpret_cast<AnswerFn>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

TEST_F(ModuleTest, LoadIsCountedAndLastFreeDetachesAndUnloads) {
  HMODULE a = LoadLibraryA("kerneltest_ok");
  ASSERT_NE(a, nullptr);
  HMODULE b = LoadLibrary("KernelTest_OK.DLL");  // other case, ".DLL" ending
  EXPECT_EQ(a, b);
  EXPECT_EQ(TakeLog(), "ok attach\n");

  EXPECT_TRUE(FreeLibrary(a));
  // The lookup must not add to the load count, for the single FreeLibrary(b) below still has to
  // unload the module.
  EXPECT_EQ(GetModuleHandleA("kerneltest_ok.dll"), a);  // one load still holds it
  auto answer = Answer(a, "KernelTestAnswer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // Two loads and one free so far: the attach line was taken earlier, and the detach step must
  // wait for the last free.
  EXPECT_EQ(TakeLog(), "");

  EXPECT_TRUE(FreeLibrary(b));
  EXPECT_EQ(TakeLog(), "ok detach\n");
  EXPECT_EQ(GetModuleHandleA("kerneltest_ok"), nullptr);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(a, "KernelTestAnswer"), nullptr);  // the handle went stale
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FreeLibrary(a));
}

TEST_F(ModuleTest, GetProcAddressAnswersOnlyTheModulesOwnExports) {
  HMODULE user = LoadLibraryA("kerneltest_user.dll");
  ASSERT_NE(user, nullptr);
  // The dependency's attach step is not the module's: it must not run.
  EXPECT_EQ(TakeLog(), "");
  auto own = Answer(user, "KernelTestUserAnswer");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own(), 8);
  SetLastError(0);
  // This export belongs to a library that the module depends on. A plain dlsym on the module's
  // handle would search its dependencies as well, so the loader has to tell the two apart.
  EXPECT_EQ(GetProcAddress(user, "KernelTestBaseAnswer"), nullptr);
  EXPECT_EQ(GetProcAddress(user, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(user));
  EXPECT_EQ(TakeLog(), "");
}

TEST_F(ModuleTest, FailedLoadsGiveNullAndALastError) {
  struct Case {
    const char* name;
    bool forced;
    DWORD error;
  } cases[] = {
      {"kerneltest_initfail", false, ERROR_DLL_INIT_FAILED},  // attach step answered FALSE
      {"no_such_module_here", false, ERROR_MOD_NOT_FOUND},
      {"kerneltest_ok", true, ERROR_MOD_NOT_FOUND},           // forced failure
  };
  for (auto& c : cases) {
    // The failure is forced just before the load it is meant for, and that load uses it up, as the
    // successful load after the loop shows.
    if (c.forced) kest::ForceFailure("LoadLibrary");
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(c.name), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    // A failed load must leave no entry behind, even when the library was found and its attach
    // step refused.
    EXPECT_EQ(GetModuleHandleA(c.name), nullptr) << c.name;
  }
  // Only one line is expected: the missing module has no step to run, and the forced failure stops
  // kerneltest_ok before its attach step.
  EXPECT_EQ(TakeLog(), "initfail attach\n");
  EXPECT_NE(LoadLibraryA("kerneltest_ok"), nullptr);  // the forced failure was used up
  EXPECT_TRUE(FreeLibrary(GetModuleHandleA("kerneltest_ok")));
}

TEST_F(ModuleTest, DataFileLoadRunsNoAttachStep) {
  HMODULE m = LoadLibraryExA("kerneltest_ok.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(kest::IsDataModule(m));
  EXPECT_NE(kest::ModuleDlHandle(m), nullptr);
  // While the module is loaded only as data its exports are not given out, although the underlying
  // handle exists.
  EXPECT_EQ(GetProcAddress(m, "KernelTestAnswer"), nullptr);
  // A later real load attaches the same module.
  HMODULE again = LoadLibraryA("kerneltest_ok");
  // The real load keeps the handle and turns the data module into a full one. Both loads count, so
  // two frees are needed, yet attach and detach each run once.
  EXPECT_EQ(again, m);
  EXPECT_FALSE(kest::IsDataModule(m));
  EXPECT_NE(GetProcAddress(m, "KernelTestAnswer"), nullptr);
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(TakeLog(), "ok attach\nok detach\n");
}

TEST_F(ModuleTest, NameMappingAppendsDllMapsToSoAndUsesTheProgramDirectory) {
  std::string pd = kest::ProgramDir();
  // A name without an ending gets .so, .dll in either case is replaced by .so, and other endings
  // such as .ocx stay. A trailing dot means no ending and is dropped. Only bare names are placed
  // in the program directory, and the dot in dir.v2 does not count as an ending because it is not
  // in the last part.
  struct Case {
    const char* name;
    std::string want;
  } cases[] = {
      {"plain", pd + "/plain.so"},          {"Lang.DLL", pd + "/Lang.so"},
      {"noext.", pd + "/noext"},            {"ctl.ocx", pd + "/ctl.ocx"},
      {"sub\\x.dll", "sub/x.so"},           {"/abs/dir/y", "/abs/dir/y.so"},
      {"/abs/dir.v2/z", "/abs/dir.v2/z.so"},
  };
  for (auto& c : cases) EXPECT_EQ(kest::ResolveModulePath(c.name), c.want) << c.name;
  // The case rule finds the built file under another spelling.
  EXPECT_EQ(kest::ResolveModulePath("KERNELTEST_OK"), pd + "/kerneltest_ok.so");
  // Backslash paths load.
  std::string win = pd + "/kerneltest_ok.dll";
  for (char& ch : win)
    if (ch == '/') ch = '\\';
  HMODULE m = LoadLibraryA(win.c_str());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(kest::ModulePath(m), pd + "/kerneltest_ok.so");
  EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(ModuleTest, ProgramDirectoryFollowsTheEnvironment) {
  // The trailing slash is dropped from the answer, so that joining a name to it gives a single
  // separator.
  setenv("KEST_PROGRAM_DIR", "/opt/elsewhere/", 1);
  EXPECT_EQ(kest::ProgramDir(), "/opt/elsewhere");
  EXPECT_EQ(kest::ResolveModulePath("m"), "/opt/elsewhere/m.so");
  // The variable holds for the whole process, and later tests load their libraries from the real
  // program directory, so it must be removed again.
  unsetenv("KEST_PROGRAM_DIR");
  EXPECT_EQ(kest::ProgramDir(), kest::testing::ProgramDir());
}

TEST_F(ModuleTest, GetModuleFileNameTruncatesAndAlwaysTerminates) {
  char full[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, full, sizeof full);
  ASSERT_GT(n, 0u);
  ASSERT_LT(n, static_cast<DWORD>(MAX_PATH));
  EXPECT_EQ(std::string(full), kest::testing::ProgramDir() + std::strrchr(full, '/'));
  EXPECT_EQ(std::strlen(full), n);

  char small[16];
  std::memset(small, 'X', sizeof small);
  SetLastError(0);
  // Ten bytes hold nine characters and the terminator. The return value is then the buffer size,
  // not the text length, so truncation is recognised by the result and the last error.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, 10), 10u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(small), std::string(full, 9));
  EXPECT_EQ(small[10], 'X');  // nothing written past the buffer
  // A null name stands for the program itself.
  EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandle(nullptr));
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

// Only its address matters: it lies in the test program, so the lookup must answer the program's
// own handle.
int LocalFunction() { return 1; }

TEST_F(ModuleTest, ModuleFromAddressFindsTheContainingModule) {
  EXPECT_EQ(kest::ModuleFromAddress(reinterpret_cast<const void*>(&LocalFunction)), GetModuleHandleA(nullptr));
  HMODULE m = LoadLibraryA("kerneltest_ok");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(kest::ModuleFromAddress(reinterpret_cast<const void*>(Answer(m, "KernelTestAnswer"))), m);
  // A library linked at start gets a handle of its own, stable across calls.
  HMODULE lib = kest::ModuleFromAddress(reinterpret_cast<const void*>(&LoadLibraryA));
  ASSERT_NE(lib, nullptr);
  EXPECT_NE(lib, GetModuleHandleA(nullptr));
  // Two functions from one library must lead to the same handle, which shows that the lookup goes
  // by the containing library and not by the address given.
  EXPECT_EQ(lib, kest::ModuleFromAddress(reinterpret_cast<const void*>(&FreeLibrary)));
  EXPECT_NE(kest::ModulePath(lib).find("libwin32kernel.so"), std::string::npos);
  EXPECT_EQ(kest::ModuleFromAddress(nullptr), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
}

}  // namespace
