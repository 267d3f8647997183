/*
 * Keeps a nesting count of locks on the temporary maps and a list of cleaner functions, which run
 * when the last lock is released with deletion requested.
 */
#include <afxwin.h>

#include "handlemap.h"

#include <vector>

namespace {
int g_lockCount = 0;
std::vector<void (*)()>& Cleaners() {
  static std::vector<void (*)()> cleaners;
  return cleaners;
}
}  // namespace

namespace kest::afx {
void RegisterTempMapCleaner(void (*cleaner)()) {
  // Registering the same function twice keeps one entry.
  for (auto* c : Cleaners())
    if (c == cleaner) return;
  Cleaners().push_back(cleaner);
}
bool TempMapsLocked() { return g_lockCount > 0; }
}  // namespace kest::afx

void AFXAPI AfxLockTempMaps() { ++g_lockCount; }

BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps) {
  if (g_lockCount > 0) --g_lockCount;
  if (g_lockCount != 0) return FALSE;
  if (bDeleteTemps)
    for (auto* c : Cleaners()) c();
  return TRUE;
}
