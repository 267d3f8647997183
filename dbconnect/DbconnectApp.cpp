// The module of the database connection service: its application object and
// the server entry points.
#include <afxdisp.h>

class CDbconnectApp : public CWinApp {
 public:
  CDbconnectApp() : CWinApp(NULL) {}
  BOOL InitInstance() override {
    COleObjectFactory::RegisterAll();
    return TRUE;
  }
};
CDbconnectApp theDbconnectApp;

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllGetClassObject(rclsid, riid, ppv);
}

STDAPI DllCanUnloadNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllCanUnloadNow();
}

// An installer must see a registration that could not be written: every later
// creation by ProgID would fail.
STDAPI DllRegisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return COleObjectFactory::UpdateRegistryAll(TRUE) ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return COleObjectFactory::UpdateRegistryAll(FALSE) ? S_OK : SELFREG_E_CLASS;
}
