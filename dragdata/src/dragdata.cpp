// The server frame of the data service: its application object registers the
// class factory; the entry points forward to the framework under the
// module's own state.
#include <afxoledata.h>

class YDragDataApp : public CWinApp {
 public:
  YDragDataApp() : CWinApp("dragdata") {}
  BOOL InitInstance() override {
    COleObjectFactory::RegisterAll();
    return TRUE;
  }
};
YDragDataApp theDragDataApp;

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
