// The module of the attribute value checker: its application object and the
// COM entry points, each under the module's own framework state.
#include <afxdisp.h>

#include "PlausiCheck.h"

class CPlauscheckApp : public CWinApp {
 public:
  CPlauscheckApp() : CWinApp("plauscheck") {}
  BOOL InitInstance() override {
    COleObjectFactory::RegisterAll();
    return TRUE;
  }
};
CPlauscheckApp thePlauscheckApp;

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllGetClassObject(rclsid, riid, ppv);
}
STDAPI DllCanUnloadNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllCanUnloadNow();
}
// An installer must see when the registration could not be written: without
// it every later creation by ProgID fails.
STDAPI DllRegisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return COleObjectFactory::UpdateRegistryAll(TRUE) ? S_OK : SELFREG_E_CLASS;
}
STDAPI DllUnregisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return COleObjectFactory::UpdateRegistryAll(FALSE) ? S_OK : SELFREG_E_CLASS;
}
