/*
 * COM class factories for a module. Constructed factories link themselves into their module's
 * list, and the registration, registry and lookup functions walk that list. AfxDllGetClassObject
 * finds a factory by class id, and its CreateInstance builds the object from a runtime class
 * through OnCreateObject. Reference and lock counts then decide whether AfxDllCanUnloadNow lets
 * the library go.
 */
#include <afxdisp.h>

#include <cstdio>
#include <cstring>

#include <winbase.h>
#include <winreg.h>
#include <kest/hooks.h>
#include <objbase.h>

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

BEGIN_INTERFACE_MAP(COleObjectFactory, CCmdTarget)
  INTERFACE_PART(COleObjectFactory, IID_IClassFactory, ClassFactory)
END_INTERFACE_MAP()

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCTSTR lpszProgID)
    : m_clsid(clsid), m_pRuntimeClass(pRuntimeClass), m_bMultiInstance(bMultiInstance),
      m_lpszProgID(lpszProgID), m_bRegistered(FALSE), m_pNextFactory(NULL) {
  AFX_MODULE_STATE* s = kest::afx::ModuleStateOf(this);
  m_pModuleState = s;
  // New factories go to the head, so walks meet the latest first, and it wins if two share a class
  // id.
  m_pNextFactory = s->m_pFactoryFirst;
  s->m_pFactoryFirst = this;
}

COleObjectFactory::~COleObjectFactory() {
  // Walks the links instead of the factories, so removing the head needs no special case.
  for (COleObjectFactory** pp = &m_pModuleState->m_pFactoryFirst; *pp; pp = &(*pp)->m_pNextFactory)
    if (*pp == this) {
      *pp = m_pNextFactory;
      break;
    }
}

BOOL COleObjectFactory::Register() {
  m_bRegistered = TRUE;
  return TRUE;
}
void COleObjectFactory::Revoke() { m_bRegistered = FALSE; }

// A failure does not stop the walk: the remaining factories are still tried and the result is
// FALSE.
BOOL PASCAL COleObjectFactory::RegisterAll() {
  BOOL ok = TRUE;
  for (COleObjectFactory* f = AfxGetModuleState()->m_pFactoryFirst; f; f = f->m_pNextFactory)
    if (!f->m_bRegistered && !f->Register()) ok = FALSE;
  return ok;
}
void PASCAL COleObjectFactory::RevokeAll() {
  for (COleObjectFactory* f = AfxGetModuleState()->m_pFactoryFirst; f; f = f->m_pNextFactory) f->Revoke();
}
BOOL PASCAL COleObjectFactory::UpdateRegistryAll(BOOL bRegister) {
  BOOL ok = TRUE;
  for (COleObjectFactory* f = AfxGetModuleState()->m_pFactoryFirst; f; f = f->m_pNextFactory)
    if (!f->UpdateRegistry(bRegister)) ok = FALSE;
  return ok;
}
BOOL COleObjectFactory::Unregister() { return UpdateRegistry(FALSE); }

namespace {
// The registry form of a class id, with braces.
CString GuidText(const GUID& g) {
  CString s;
  // The fourth group is the first two bytes of Data4: IID_IUnknown gives
  // {00000000-0000-0000-C000-000000000046}.
  s.Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3, g.Data4[0],
           g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return s;
}
bool SetDefault(const CString& path, LPCTSTR value) {
  HKEY key = NULL;
  DWORD disp = 0;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, &disp) != ERROR_SUCCESS)
    return false;
  // The null value name addresses the key's default value, and the size of a REG_SZ includes the
  // terminating zero.
  LONG rc = RegSetValueExA(key, NULL, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>(strlen(value) + 1));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}
void DeleteTree(const CString& path) {
  // Children first: the key API deletes only keys without subkeys.
  static const char* const kChildren[] = {"\\InprocServer32", "\\ProgID", "\\CLSID"};
  // One list serves both the ProgID key and the class key. Results are ignored, so missing keys do
  // no harm and unregistering twice still succeeds.
  for (const char* c : kChildren) RegDeleteKeyA(HKEY_CLASSES_ROOT, path + c);
  RegDeleteKeyA(HKEY_CLASSES_ROOT, path);
}
}  // namespace

BOOL COleObjectFactory::UpdateRegistry(BOOL bRegister) {
  // The ProgID is itself a key path, so an empty one would point at the root of HKEY_CLASSES_ROOT.
  if (!m_lpszProgID || !*m_lpszProgID) return FALSE;
  CString clsid = GuidText(m_clsid);
  CString classKey = "CLSID\\" + clsid;
  if (!bRegister) {
    DeleteTree(m_lpszProgID);
    DeleteTree(classKey);
    return TRUE;
  }
  char path[MAX_PATH + 1] = "";
  // Asks for the path of the module that owns the factory; a null handle would give the program's
  // path instead of the library's.
  GetModuleFileNameA(m_pModuleState->m_hCurrentInstanceHandle, path, sizeof path);
  CString name = m_pRuntimeClass ? m_pRuntimeClass->m_lpszClassName : m_lpszProgID;
  // Stops at the first failed write; keys already written stay.
  bool ok = SetDefault(m_lpszProgID, name) && SetDefault(CString(m_lpszProgID) + "\\CLSID", clsid) &&
            SetDefault(classKey, name) && SetDefault(classKey + "\\ProgID", m_lpszProgID) &&
            SetDefault(classKey + "\\InprocServer32", path);
  return ok ? TRUE : FALSE;
}

// The type check must come before the cast, which checks nothing itself; an object of another kind
// is deleted.
CCmdTarget* COleObjectFactory::OnCreateObject() {
  if (!m_pRuntimeClass) return NULL;
  CObject* p = m_pRuntimeClass->CreateObject();
  if (p && !p->IsKindOf(RUNTIME_CLASS(CCmdTarget))) {
    delete p;
    return NULL;
  }
  return static_cast<CCmdTarget*>(p);
}

STDMETHODIMP_(ULONG) COleObjectFactory::XClassFactory::AddRef() {
  METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
  return pThis->ExternalAddRef();
}
STDMETHODIMP_(ULONG) COleObjectFactory::XClassFactory::Release() {
  METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
  return pThis->ExternalRelease();
}
STDMETHODIMP COleObjectFactory::XClassFactory::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}
STDMETHODIMP COleObjectFactory::XClassFactory::CreateInstance(LPUNKNOWN pUnkOuter, REFIID riid, LPVOID* ppvObject) {
  METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
  if (!ppvObject) return E_POINTER;
  *ppvObject = NULL;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  CCmdTarget* p = NULL;
  // Exceptions must not cross a COM call, so a CException becomes an HRESULT.
  try {
    p = pThis->OnCreateObject();
  } catch (CException* e) {
    HRESULT hr = COleException::Process(e);
    e->Delete();
    return hr;
  }
  if (!p) return E_OUTOFMEMORY;
  // The new object starts with one reference. A successful query makes it two and the release
  // below leaves the caller's one; after a failed query the release drops it to zero and frees the
  // object.
  HRESULT hr = static_cast<HRESULT>(p->ExternalQueryInterface(&riid, ppvObject));
  // The object's own first reference goes; the caller holds the one just taken.
  p->InternalRelease();
  return hr;
}
STDMETHODIMP COleObjectFactory::XClassFactory::LockServer(BOOL fLock) {
  METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
  if (fLock) AfxOleLockApp();
  else AfxOleUnlockApp();
  return S_OK;
}

// The factory pointer comes back with a reference for the caller, and that reference also holds
// the library in AfxDllCanUnloadNow.
HRESULT AFXAPI AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = NULL;
  for (COleObjectFactory* f = AfxGetModuleState()->m_pFactoryFirst; f; f = f->m_pNextFactory)
    if (IsEqualCLSID(f->m_clsid, rclsid)) return static_cast<HRESULT>(f->InternalQueryInterface(&riid, ppv));
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT AFXAPI AfxDllCanUnloadNow() {
  // LockServer and live controls raise this count through AfxOleLockApp. A factory at rest has a
  // reference count of 1, so only more than that means a client holds it.
  AFX_MODULE_STATE* s = AfxGetModuleState();
  if (s->m_nObjectCount != 0) return S_FALSE;
  // A factory someone still holds keeps the module too.
  for (COleObjectFactory* f = s->m_pFactoryFirst; f; f = f->m_pNextFactory)
    if (f->m_dwRef > 1) return S_FALSE;
  return S_OK;
}

BOOL AFXAPI AfxOleInit() {
  if (kest::ShouldFail("AfxOleInit")) return FALSE;
  // OleInitialize returns S_FALSE when the thread is already initialised, and that counts as
  // success.
  return SUCCEEDED(OleInitialize(NULL)) ? TRUE : FALSE;
}
