/*
 * Appends a "base attach" or "base detach" line to the file KERNELTEST_LOG names, and exports a
 * function returning 7.
 */
#include <winbase.h>

#include <cstdio>
#include <cstdlib>

extern "C" BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (const char* file = std::getenv("KERNELTEST_LOG"))
    if (FILE* f = std::fopen(file, "a")) {
      std::fprintf(f, "base %s\n", reason == DLL_PROCESS_ATTACH ? "attach" : "detach");
      std::fclose(f);
    }
  return TRUE;
}

extern "C" int KernelTestBaseAnswer() { return 7; }
