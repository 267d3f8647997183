// A server library that refuses to start when asked to (COMTEST_REFUSE_INIT), and
// whose DllRegisterServer answers success without writing anything.
#include <cstdlib>

#include "comtest.h"

extern "C" BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  return reason == DLL_PROCESS_ATTACH && std::getenv("COMTEST_REFUSE_INIT") ? FALSE : TRUE;
}

STDAPI DllGetClassObject(REFCLSID, REFIID, LPVOID* ppv) {
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return S_OK; }
STDAPI DllRegisterServer() { return S_OK; }
STDAPI DllUnregisterServer() { return S_OK; }
