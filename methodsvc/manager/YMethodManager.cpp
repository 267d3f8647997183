/*
 * Hands out method objects built by a registered maker function and caches those whose filter was
 * read through the configuration service. Calls through the interface enter the nested
 * XMethodManager, which forwards them to the outer object's method of the same name; that method
 * takes the lock, checks out and goes through Make where an object is needed. A maker must be
 * registered through DefaultMaker before the first creation, or Make fails. The cache holds one
 * reference to each of its methods until the destructor, and callers get references of their own.
 */
#include "YMethodManager.h"

#include <afxserver.h>
#include <objbase.h>

#include <memory>

IMPLEMENT_DYNCREATE(YMethodManager, CCmdTarget)
// {7C2E4A42-1D58-4B6F-A307-5E91C42B6001}, as CLSID_YMethodManager.
IMPLEMENT_OLECREATE(YMethodManager, KEST_METHODMANAGER_PROGID, 0x7C2E4A42, 0x1D58, 0x4B6F, 0xA3, 0x07, 0x5E, 0x91,
                    0xC4, 0x2B, 0x60, 0x01)

BEGIN_INTERFACE_MAP(YMethodManager, CCmdTarget)
  INTERFACE_PART(YMethodManager, IID_IMethodManager, MethodManager)
END_INTERFACE_MAP()

YMethodManager::MethodMaker& YMethodManager::DefaultMaker() {
  // A local static is initialised on first use, so another module's static initialiser can set the
  // maker whatever order the modules start in.
  static MethodMaker maker = nullptr;
  return maker;
}

YMethodManager::YMethodManager() {
  // Keeps the OLE server application running while a manager exists; the destructor undoes it, so
  // both constructors must lock exactly once.
  AfxOleLockApp();
  CLSID clsid;
  IUnknown* unk = nullptr;
  // Failure at any step leaves m_pConfAPI null, and that is a working state: GetFilteredMethod
  // then answers uncached pairs with S_FALSE.
  if (SUCCEEDED(CLSIDFromProgID(u"KEST.CONFIGAPI.4", &clsid)) &&
      SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&unk)))) {
    if (FAILED(unk->QueryInterface(IID_IConfAPI, reinterpret_cast<void**>(&m_pConfAPI)))) m_pConfAPI = nullptr;
    // Drops just the temporary IUnknown; the reference gained by QueryInterface stays in
    // m_pConfAPI until the destructor.
    unk->Release();
  }
}

YMethodManager::YMethodManager(IConfAPI* confApi) : m_pConfAPI(confApi) {
  AfxOleLockApp();
  if (m_pConfAPI) m_pConfAPI->AddRef();
}

YMethodManager::~YMethodManager() {
  AfxOleUnlockApp();
  // This gives up the cache's references alone; a method that a client still holds lives on after
  // the manager.
  for (auto& [key, method] : m_cache) method->Release();
  m_cache.clear();
  if (m_pConfAPI) m_pConfAPI->Release();
}

HRESULT YMethodManager::Make(FilterRecord* record, IAttr** out) {
  MethodMaker maker = DefaultMaker();
  // The record belongs to Make from the call on, so with no maker to take it over it has to be
  // freed here.
  if (!maker) {
    delete record;
    return E_FAIL;
  }
  return maker(record, out);
}

HRESULT YMethodManager::CreateFilteredMethod(IAttr** out, FilterRecord* record) {
  os_scoped_lock<os_mutex> hold(m_mutex);
  if (!out) {
    delete record;
    return E_POINTER;
  }
  return Make(record, out);
}

HRESULT YMethodManager::CreateFullMethod(IAttr** out) {
  os_scoped_lock<os_mutex> hold(m_mutex);
  if (!out) return E_POINTER;
  return Make(nullptr, out);
}

HRESULT YMethodManager::GetFilteredMethod(IAttr** out, const CString& server, const CString& filterKey) {
  os_scoped_lock<os_mutex> hold(m_mutex);
  if (!out) return E_POINTER;
  auto key = std::make_pair(server, filterKey);
  auto it = m_cache.find(key);
  if (it != m_cache.end()) {
    it->second->AddRef();
    *out = it->second;
    return S_OK;
  }
  // Without a service there is no filter to read; null is no success.
  if (!m_pConfAPI) {
    *out = nullptr;
    return S_FALSE;
  }
  // Owns the record across the early returns below, when the read fails or the pair has turned up
  // in the cache meanwhile.
  auto record = std::make_unique<FilterRecord>();
  int rc = m_pConfAPI->ReadFilter(server, filterKey, *record);
  if (rc != 0) return rc;
  // A message loop inside the read may have asked for the same pair already.
  it = m_cache.find(key);
  // The method cached first wins and the record just read is dropped. Since emplace does not
  // replace an existing entry, going on would leave the second method's own reference with no
  // owner.
  if (it != m_cache.end()) {
    it->second->AddRef();
    *out = it->second;
    return S_OK;
  }
  IAttr* method = nullptr;
  // release() comes before the call because Make consumes the record even when it fails.
  HRESULT hr = Make(record.release(), &method);
  // A maker that reports success but leaves null counts as a failure, so null does not enter the
  // cache.
  if (FAILED(hr) || !method) return FAILED(hr) ? hr : E_FAIL;
  m_cache.emplace(key, method);  // the cache keeps the method's own reference
  // A second reference, for the caller; the caller's Release then leaves the cached object alive.
  method->AddRef();
  *out = method;
  return S_OK;
}

HRESULT YMethodManager::GetConfAPI(IConfAPI** out) {
  os_scoped_lock<os_mutex> hold(m_mutex);
  if (!out) return E_POINTER;
  *out = m_pConfAPI;
  if (!m_pConfAPI) return S_FALSE;
  m_pConfAPI->AddRef();
  return S_OK;
}

IMPLEMENT_SERVER_IUNKNOWN(YMethodManager, MethodManager)
STDMETHODIMP YMethodManager::XMethodManager::CreateFilteredMethod(IAttr** out, FilterRecord* record) {
  // Finds the outer manager from the embedded interface part and makes it available as pThis.
  METHOD_PROLOGUE(YMethodManager, MethodManager)
  return AfxServerCall([&] { return pThis->CreateFilteredMethod(out, record); });
}
STDMETHODIMP YMethodManager::XMethodManager::GetFilteredMethod(IAttr** out, const CString& server,
                                                              const CString& filterKey) {
  METHOD_PROLOGUE(YMethodManager, MethodManager)
  return AfxServerCall([&] { return pThis->GetFilteredMethod(out, server, filterKey); });
}
STDMETHODIMP YMethodManager::XMethodManager::CreateFullMethod(IAttr** out) {
  METHOD_PROLOGUE(YMethodManager, MethodManager)
  return AfxServerCall([&] { return pThis->CreateFullMethod(out); });
}
STDMETHODIMP YMethodManager::XMethodManager::GetConfAPI(IConfAPI** out) {
  METHOD_PROLOGUE(YMethodManager, MethodManager)
  return AfxServerCall([&] { return pThis->GetConfAPI(out); });
}
