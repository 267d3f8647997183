// The module frame every in-process server of the system shares: an
// application object that registers the module's class factories when the
// module is loaded, the four entry points, each run under the module's own
// framework state, the IUnknown of an interface part, and the exception
// boundary of every operation (afxserverguard.h).
#pragma once

#include <afxdisp.h>
#include <afxserverguard.h>

class CServerModuleApp : public CWinApp {
 public:
  explicit CServerModuleApp(LPCTSTR name = NULL) : CWinApp(name) {}
  BOOL InitInstance() override {
    COleObjectFactory::RegisterAll();
    return TRUE;
  }
  // What a server tells the user comes from the program: the box carries
  // the program's title, not the module's name, when the program has one.
  int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override {
    CWinApp* program = AfxGetAppModuleState()->m_pCurrentWinApp;
    if (program != nullptr && program != this && program->m_pszAppName != nullptr && *program->m_pszAppName) {
      // In the program's state, so that its main window owns the box: the
      // window is disabled while the box is up and active again after it.
      AFX_MANAGE_STATE(AfxGetAppModuleState());
      return program->DoMessageBox(lpszPrompt, nType, nIDPrompt);
    }
    return CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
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

// The IUnknown of one interface part: the object's one count and interface
// map, under the module's state. Nothing in these can throw.
#define IMPLEMENT_SERVER_IUNKNOWN(theClass, localClass)                              \
  STDMETHODIMP_(ULONG) theClass::X##localClass::AddRef() {                           \
    METHOD_PROLOGUE(theClass, localClass)                                            \
    return pThis->ExternalAddRef();                                                  \
  }                                                                                  \
  STDMETHODIMP_(ULONG) theClass::X##localClass::Release() {                          \
    METHOD_PROLOGUE(theClass, localClass)                                            \
    return pThis->ExternalRelease();                                                 \
  }                                                                                  \
  STDMETHODIMP theClass::X##localClass::QueryInterface(REFIID iid, LPVOID* ppvObj) { \
    METHOD_PROLOGUE(theClass, localClass)                                            \
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));        \
  }
