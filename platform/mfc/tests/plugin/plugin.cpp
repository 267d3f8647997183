// A plug-in with its own application object, a creatable run-time class and
// a COM class with two interfaces.
#include <afxdisp.h>

#include <cstdlib>

#include "../testifaces.h"

class CPluginApp : public CWinApp {
 public:
  // Constructing the one global object below makes it this module's application, and "PluginApp"
  // is the name AppName() later reports.
  CPluginApp() : CWinApp("PluginApp") {}
  BOOL InitInstance() override {
    ++m_nInits;
    // The refusal comes after the count but before RegisterAll, so a refused start is counted yet
    // leaves no class factory registered.
    if (getenv("KEST_TEST_PLUGIN_REFUSE")) return FALSE;
    COleObjectFactory::RegisterAll();
    return TRUE;
  }
  int ExitInstance() override {
    ++m_nExits;
    return 0;
  }
  int m_nInits = 0;
  int m_nExits = 0;
};
CPluginApp thePluginApp;

// Derived from a framework class, so the program can test it with IsKindOf.
class CPluginThing : public CCmdTarget {
  DECLARE_DYNCREATE(CPluginThing)
 public:
  // Set by the initializer, so an object made through the run-time class already carries the
  // value.
  int m_nMagic = 4711;
};
IMPLEMENT_DYNCREATE(CPluginThing, CCmdTarget)

class CPluginCounter : public CCmdTarget {
  DECLARE_DYNCREATE(CPluginCounter)
  DECLARE_OLECREATE(CPluginCounter)
 public:
  // Each living counter holds one lock on the module, so AfxDllCanUnloadNow keeps the code loaded
  // until the destructor gives the lock back.
  CPluginCounter() { AfxOleLockApp(); }
  ~CPluginCounter() override { AfxOleUnlockApp(); }
  long m_n = 0;

  // Each part is an object embedded in the counter with its own table of functions. Both parts
  // forward AddRef, Release and QueryInterface to the outer object, so they share one reference
  // count.
  BEGIN_INTERFACE_PART(Counter, ICounter)
    STDMETHOD_(long, Next)() override;
  END_INTERFACE_PART(Counter)
  BEGIN_INTERFACE_PART(Named, INamed)
    STDMETHOD_(LPCSTR, AppName)() override;
  END_INTERFACE_PART(Named)
  DECLARE_INTERFACE_MAP()
};
IMPLEMENT_DYNCREATE(CPluginCounter, CCmdTarget)
IMPLEMENT_OLECREATE(CPluginCounter, "Kest.TestCounter.1", 0x6a1c0e10, 0x3b7d, 0x4f21, 0x9a, 0x55, 0x0c, 0x3e, 0x8d,
                    0x2b, 0x71, 0x10)

BEGIN_INTERFACE_MAP(CPluginCounter, CCmdTarget)
  INTERFACE_PART(CPluginCounter, IID_ICounter, Counter)
  INTERFACE_PART(CPluginCounter, IID_INamed, Named)
END_INTERFACE_MAP()

#define KEST_IUNKNOWN_PART(theClass, localClass)                                      \
  STDMETHODIMP_(ULONG) theClass::X##localClass::AddRef() {                            \
    METHOD_PROLOGUE(theClass, localClass)                                             \
    return pThis->ExternalAddRef();                                                   \
  }                                                                                   \
  STDMETHODIMP_(ULONG) theClass::X##localClass::Release() {                           \
    METHOD_PROLOGUE(theClass, localClass)                                             \
    return pThis->ExternalRelease();                                                  \
  }                                                                                   \
  STDMETHODIMP theClass::X##localClass::QueryInterface(REFIID iid, LPVOID* ppvObj) {  \
    METHOD_PROLOGUE(theClass, localClass)                                             \
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));         \
  }
KEST_IUNKNOWN_PART(CPluginCounter, Counter)
KEST_IUNKNOWN_PART(CPluginCounter, Named)

STDMETHODIMP_(long) CPluginCounter::XCounter::Next() {
  // The prologue works back from the embedded part's address to the outer object, pThis, and
  // switches to its module state. The increment comes first, so a new counter returns 1, then 2.
  METHOD_PROLOGUE(CPluginCounter, Counter)
  return ++pThis->m_n;
}
STDMETHODIMP_(LPCSTR) CPluginCounter::XNamed::AppName() {
  // Without the prologue's switch of module state, AfxGetAppName would answer for the calling
  // program.
  METHOD_PROLOGUE(CPluginCounter, Named)
  return AfxGetAppName();
}

// The result points at static data of this module and is valid only while the module stays loaded.
extern "C" CRuntimeClass* GetThingClass() { return RUNTIME_CLASS(CPluginThing); }
extern "C" int GetInitCount() { return thePluginApp.m_nInits; }

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  // Exports are entered with the caller's module state. The switch has to come first so that the
  // lookup searches this module's factories; the old state returns when the scope ends.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllGetClassObject(rclsid, riid, ppv);
}
STDAPI DllCanUnloadNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllCanUnloadNow();
}
STDAPI DllRegisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The BOOL carries no detail, so any failure becomes SELFREG_E_CLASS.
  return COleObjectFactory::UpdateRegistryAll(TRUE) ? S_OK : SELFREG_E_CLASS;
}
STDAPI DllUnregisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return COleObjectFactory::UpdateRegistryAll(FALSE) ? S_OK : SELFREG_E_CLASS;
}
