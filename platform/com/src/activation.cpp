// The in-process runtime: initialisation count, registered class objects, server
// libraries loaded from the registry, and activation.
#include <kest/guidtext.h>
#include <kest/hooks.h>
#include <objbase.h>
#include <oleauto.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "textutil.h"

namespace kest::com {

// Reads the default value of a key under HKEY_CLASSES_ROOT. An empty value still returns true,
// with an empty string, so callers that need text must test for emptiness as well.
bool ReadClassesValue(const std::string& subkey, std::string* value) {
  char buf[MAX_PATH * 4];
  LONG cb = sizeof buf;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, subkey.c_str(), buf, &cb) != ERROR_SUCCESS) return false;
  if (cb <= 0) {
    value->clear();
    return true;
  }
  size_t n = static_cast<size_t>(cb);
  if (n > sizeof buf) n = sizeof buf;
  value->assign(buf, n);
  // The byte count includes the terminating zero: "abc" arrives as 4 bytes and is cut to 3 here.
  // Only one trailing zero is dropped.
  if (!value->empty() && value->back() == 0) value->pop_back();
  return true;
}

}  // namespace kest::com

namespace {

using kest::com::ReadClassesValue;

// FARPROC is a placeholder type; the cast through void(*)() says so.
template <typename F>
F ProcAs(FARPROC proc) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(proc));
}

// Each entry owns one reference on object, taken by CoRegisterClassObject and given up by
// CoRevokeClassObject.
struct ClassEntry {
  DWORD cookie;
  CLSID clsid;
  IUnknown* object;
  DWORD context;
};

// Each entry stands for one LoadLibrary count on module, and GetServerLibrary keeps a module from
// being listed twice.
struct ServerLibrary {
  std::string path;  // as read from InprocServer32
  HMODULE module;
};

// The lock is recursive because server code runs while it is held (class object lookup,
// DllCanUnloadNow) and may call back into the runtime on the same thread.
struct Runtime {
  std::recursive_mutex lock;
  int initCount = 0;
  DWORD nextCookie = 1;
  std::vector<ClassEntry> classes;
  std::vector<ServerLibrary> libraries;
  std::map<IUnknown*, int> externalLocks;  // by identity
};

Runtime& R() {
  static Runtime* r = new Runtime;  // outlives static destructors that release objects
  return *r;
}

HRESULT LoadFailure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_MOD_NOT_FOUND:
    case ERROR_INVALID_NAME:
    // GetServerLibrary clears the last error before loading, so a load that fails without setting
    // one lands here and counts as not found.
    case ERROR_SUCCESS:
      return CO_E_DLLNOTFOUND;
    case ERROR_BAD_EXE_FORMAT:
      return CO_E_ERRORINDLL;
    default:
      return HRESULT_FROM_WIN32(error);  // ERROR_DLL_INIT_FAILED: the module refused to start
  }
}

// The server library behind a path, loaded once and kept until it may unload.
HRESULT GetServerLibrary(const std::string& path, HMODULE* out) {
  // Works on the shared list without locking, so the caller must hold the runtime lock, as
  // CoGetClassObject does.
  Runtime& r = R();
  for (auto& lib : r.libraries)
    if (lib.path == path) {
      *out = lib.module;
      return S_OK;
    }
  SetLastError(ERROR_SUCCESS);
  HMODULE m = LoadLibraryA(path.c_str());
  if (!m) return LoadFailure(GetLastError());
  for (auto& lib : r.libraries)
    if (lib.module == m) {  // the same file under another spelling
      // The second load raised the module's count, so the extra one is given back and a single
      // FreeLibrary still matches the entry. The new spelling is not recorded; asking for it again
      // repeats this load and free.
      FreeLibrary(m);
      *out = m;
      return S_OK;
    }
  r.libraries.push_back({path, m});
  *out = m;
  return S_OK;
}

HRESULT InprocClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  std::string path;
  if (!ReadClassesValue("CLSID\\" + kest::GuidToString(rclsid) + "\\InprocServer32", &path) || path.empty())
    return REGDB_E_CLASSNOTREG;
  HMODULE module;
  HRESULT hr = GetServerLibrary(path, &module);
  if (FAILED(hr)) return hr;
  auto get = ProcAs<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
  if (!get) return CO_E_ERRORINDLL;
  return get(rclsid, riid, ppv);
}

void FreeAllLibraries() {
  Runtime& r = R();
  std::vector<ServerLibrary> libs;
  // The shared list is emptied before any library is freed, so unloading code that calls back into
  // the runtime cannot disturb the loop or find a module about to go.
  libs.swap(r.libraries);
  for (auto& lib : libs) FreeLibrary(lib.module);
}

}  // namespace

STDAPI CoInitializeEx(LPVOID, DWORD) {
  Runtime& r = R();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  // The first call returns S_OK and later ones S_FALSE, but each adds to the count and needs its
  // own CoUninitialize. With two calls, the libraries are freed at the second CoUninitialize.
  return r.initCount++ == 0 ? S_OK : S_FALSE;
}

STDAPI CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

STDAPI_(void) CoUninitialize() {
  Runtime& r = R();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  if (r.initCount == 0) return;
  if (--r.initCount == 0) FreeAllLibraries();
}

STDAPI OleInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }
STDAPI_(void) OleUninitialize() { CoUninitialize(); }

STDAPI CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;  // nothing runs out of process
  Runtime& r = R();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  // Registered class objects come before the registry, and the earliest matching registration
  // wins. Its QueryInterface result is final: a failure there does not fall through to the server
  // library.
  for (auto& c : r.classes)
    if (c.clsid == rclsid && (c.context & CLSCTX_INPROC_SERVER)) return c.object->QueryInterface(riid, ppv);
  return InprocClassObject(rclsid, riid, ppv);
}

STDAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (kest::ShouldFail("CoCreateInstance")) return E_FAIL;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  if (!factory) return E_UNEXPECTED;
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  // The factory is needed only for the call; the created object carries its own reference in ppv.
  factory->Release();
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

STDAPI CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD, LPDWORD lpdwRegister) {
  if (!pUnk || !lpdwRegister) return E_INVALIDARG;
  Runtime& r = R();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  pUnk->AddRef();
  // Cookies start at 1. The same class may be registered repeatedly, each time under its own
  // cookie, and must be revoked by that cookie.
  DWORD cookie = r.nextCookie++;
  r.classes.push_back({cookie, rclsid, pUnk, dwClsContext});
  *lpdwRegister = cookie;
  return S_OK;
}

STDAPI CoRevokeClassObject(DWORD dwRegister) {
  Runtime& r = R();
  IUnknown* object = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(r.lock);
    for (auto it = r.classes.begin(); it != r.classes.end(); ++it)
      if (it->cookie == dwRegister) {
        object = it->object;
        r.classes.erase(it);
        break;
      }
  }
  if (!object) return CO_E_OBJNOTREG;
  object->Release();  // outside the lock: the release may run anything
  return S_OK;
}

STDAPI_(void) CoFreeUnusedLibraries() {
  Runtime& r = R();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  // The question may itself call into the runtime, so ask over a snapshot.
  std::vector<ServerLibrary> libs = r.libraries;
  for (auto& lib : libs) {
    auto canUnload = ProcAs<LPFNCANUNLOADNOW>(GetProcAddress(lib.module, "DllCanUnloadNow"));
    if (!canUnload || canUnload() != S_OK) continue;  // without the export a library stays
    // The entry is looked up again by module because the list may have changed during canUnload.
    // If it is already gone, FreeLibrary is skipped, so the module is not released twice.
    for (auto it = r.libraries.begin(); it != r.libraries.end(); ++it)
      if (it->module == lib.module) {
        r.libraries.erase(it);
        FreeLibrary(lib.module);
        break;
      }
  }
}

STDAPI CoLockObjectExternal(LPUNKNOWN pUnk, BOOL fLock, BOOL) {
  if (!pUnk) return E_INVALIDARG;
  // Asking for IUnknown gives one pointer per object whichever interface came in, so a lock taken
  // through one interface can be undone through another.
  IUnknown* identity = nullptr;
  if (FAILED(pUnk->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
    return E_INVALIDARG;
  Runtime& r = R();
  std::unique_lock<std::recursive_mutex> g(r.lock);
  if (fLock) {
    ++r.externalLocks[identity];
    return S_OK;  // the reference taken by QueryInterface is the lock's
  }
  auto it = r.externalLocks.find(identity);
  bool held = it != r.externalLocks.end();
  // A count that reaches zero is erased, so the map holds only live locks. Example: two locks
  // leave a count of 2 and two references; one unlock leaves 1 and one, as its two releases cover
  // its own QueryInterface and one lock.
  if (held && --it->second == 0) r.externalLocks.erase(it);
  // Unlocked first because a final Release may run the object's destructor.
  g.unlock();
  identity->Release();  // the QueryInterface above
  if (held) identity->Release();  // the lock's reference
  return S_OK;
}

STDAPI CoDisconnectObject(LPUNKNOWN pUnk, DWORD) { return pUnk ? S_OK : E_INVALIDARG; }

STDAPI CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  std::string progId = kest::com::ToUtf8(lpszProgID);
  if (progId.empty()) return CO_E_CLASSSTRING;
  std::string text;
  // A missing key and text that is not a valid GUID both end as CO_E_CLASSSTRING.
  if (!ReadClassesValue(progId + "\\CLSID", &text)) return CO_E_CLASSSTRING;
  return kest::StringToGuid(text.c_str(), lpclsid) ? S_OK : CO_E_CLASSSTRING;
}

STDAPI ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (!lplpszProgID) return E_INVALIDARG;
  *lplpszProgID = nullptr;
  std::string progId;
  if (!ReadClassesValue("CLSID\\" + kest::GuidToString(clsid) + "\\ProgID", &progId) || progId.empty())
    return REGDB_E_CLASSNOTREG;
  *lplpszProgID = kest::com::TaskMemString(kest::com::ToUtf16(progId));
  // The text was found, so a null here means the allocation failed.
  return *lplpszProgID ? S_OK : E_OUTOFMEMORY;
}
