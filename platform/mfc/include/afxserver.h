// The module frame every in-process server of the system shares: an
// application object that registers the module's class factories when the
// module is loaded, and the four entry points, each run under the module's own
// framework state.
#pragma once

#include <afxdisp.h>

class CServerModuleApp : public CWinApp {
 public:
  explicit CServerModuleApp(LPCTSTR name = NULL) : CWinApp(name) {}
  BOOL InitInstance() override {
    COleObjectFactory::RegisterAll();
    return TRUE;
  }
};

// A registration that could not be written is reported (SELFREG_E_CLASS), so an
// installer sees it: every later creation by ProgID would fail.
#define IMPLEMENT_SERVER_ENTRY_POINTS()                                             \
  STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {             \
    AFX_MANAGE_STATE(AfxGetStaticModuleState());                                    \
    return AfxDllGetClassObject(rclsid, riid, ppv);                                 \
  }                                                                                 \
  STDAPI DllCanUnloadNow() {                                                        \
    AFX_MANAGE_STATE(AfxGetStaticModuleState());                                    \
    return AfxDllCanUnloadNow();                                                    \
  }                                                                                 \
  STDAPI DllRegisterServer() {                                                      \
    AFX_MANAGE_STATE(AfxGetStaticModuleState());                                    \
    return COleObjectFactory::UpdateRegistryAll(TRUE) ? S_OK : SELFREG_E_CLASS;     \
  }                                                                                 \
  STDAPI DllUnregisterServer() {                                                    \
    AFX_MANAGE_STATE(AfxGetStaticModuleState());                                    \
    return COleObjectFactory::UpdateRegistryAll(FALSE) ? S_OK : SELFREG_E_CLASS;    \
  }
