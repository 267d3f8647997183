// A plug-in with an attach step and an export; it writes each attach and detach
// to the file named by KERNELTEST_LOG.
#include <winbase.h>

#include <cstdio>
#include <cstdlib>

#ifndef TESTMOD_NAME
#define TESTMOD_NAME "module"
#endif
#ifndef TESTMOD_ATTACH_RESULT
#define TESTMOD_ATTACH_RESULT TRUE
#endif

namespace {
void Log(const char* what) {
  const char* file = std::getenv("KERNELTEST_LOG");
  if (!file) return;
  if (FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s %s\n", TESTMOD_NAME, what);
    std::fclose(f);
  }
}
}  // namespace

extern "C" BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Log("attach");
  if (reason == DLL_PROCESS_DETACH) Log("detach");
  return TESTMOD_ATTACH_RESULT;
}

extern "C" int KernelTestAnswer() { return 42; }
