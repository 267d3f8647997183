// The server frame of the document keys: the application object registers
// the three class factories; the entry points forward to the framework under
// the module's own state.
#include <afxdisp.h>

class YDocKeyApp : public CWinApp {
 public:
  YDocKeyApp() : CWinApp("dockeysvc") {}
  BOOL InitInstance() override {
    COleObjectFactory::RegisterAll();
    return TRUE;
  }
};
YDocKeyApp theDocKeyApp;

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllGetClassObject(rclsid, riid, ppv);
}

STDAPI DllCanUnloadNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllCanUnloadNow();
}

// An entry that could not be written is reported, so an installer sees it.
STDAPI DllRegisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return COleObjectFactory::UpdateRegistryAll(TRUE) ? S_OK : SELFREG_E_CLASS;
}
