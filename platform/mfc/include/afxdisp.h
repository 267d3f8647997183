// Class factories of in-process COM servers, module locks and the server
// entry-point helpers.
#pragma once

#include "afxwin.h"
#include "afxdatetime.h"

class COleObjectFactory : public CCmdTarget {
  DECLARE_DYNAMIC(COleObjectFactory)
 public:
  // Joins the factory list of the module that holds the factory object.
  COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCTSTR lpszProgID);
  ~COleObjectFactory() override;

  BOOL IsRegistered() const { return m_bRegistered; }
  REFCLSID GetClassID() const { return m_clsid; }
  LPCTSTR GetProgID() const { return m_lpszProgID; }

  // In-process bookkeeping only.
  virtual BOOL Register();
  void Revoke();
  static BOOL PASCAL RegisterAll();
  static void PASCAL RevokeAll();
  // Writes (or removes) ProgID, class id and the module path in HKEY_CLASSES_ROOT.
  static BOOL PASCAL UpdateRegistryAll(BOOL bRegister = TRUE);
  virtual BOOL UpdateRegistry(BOOL bRegister);
  BOOL Unregister();

  // A new object made with the run-time class's default constructor.
  virtual CCmdTarget* OnCreateObject();

  CLSID m_clsid;
  CRuntimeClass* m_pRuntimeClass;
  BOOL m_bMultiInstance;
  LPCTSTR m_lpszProgID;
  BOOL m_bRegistered;
  COleObjectFactory* m_pNextFactory;

  BEGIN_INTERFACE_PART(ClassFactory, IClassFactory)
    STDMETHOD(CreateInstance)(LPUNKNOWN pUnkOuter, REFIID riid, LPVOID* ppvObject) override;
    STDMETHOD(LockServer)(BOOL fLock) override;
  END_INTERFACE_PART(ClassFactory)

  DECLARE_INTERFACE_MAP()
};

#define DECLARE_OLECREATE(class_name)   \
 public:                                \
  static COleObjectFactory factory;     \
  static const GUID guid;

#define IMPLEMENT_OLECREATE(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                    \
  COleObjectFactory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), FALSE, external_name);

// The bodies of a server's DllGetClassObject and DllCanUnloadNow (call them
// after AFX_MANAGE_STATE(AfxGetStaticModuleState())).
HRESULT AFXAPI AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
// S_OK only when no object lives and no lock is held.
HRESULT AFXAPI AfxDllCanUnloadNow();

BOOL AFXAPI AfxOleInit();
void AFXAPI AfxEnableControlContainer();
