// A COM server library for the runtime's tests: one class with two interfaces,
// a class factory, registration and the unload question.
#include <string>

#include "comtest.h"

namespace {

// Serves one COM class through a single static factory and writes or removes the registry keys
// that lead clients to the library. A client passes the class id to DllGetClassObject, receives
// the factory, and CreateInstance builds a heap object that deletes itself on its last Release.
// Two plain counters, one for live objects and one for factory references and server locks
// together, decide what DllCanUnloadNow answers. DllMain must have stored the module handle before
// DllRegisterServer looks up the library's path.
HINSTANCE g_instance = nullptr;
long g_objects = 0;
long g_locks = 0;

class ComTest : public IComTestCounter, public IComTestName {
 public:
  ComTest() { ++g_objects; }
  virtual ~ComTest() { --g_objects; }

  // One identity: IUnknown is always the counter's base.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IComTestCounter) {
      *ppv = static_cast<IComTestCounter*>(this);
    } else if (riid == IID_IComTestName) {
      *ppv = static_cast<IComTestName*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  // One count for the whole object, whichever interface is used.
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG left = --m_refs;
    // The count was copied to left first, because m_refs no longer exists once the object has
    // deleted itself.
    if (left == 0) delete this;
    return left;
  }

  STDMETHODIMP Add(long delta) override {
    m_value += delta;
    return S_OK;
  }
  STDMETHODIMP Get(long* value) override {
    if (!value) return E_POINTER;
    *value = m_value;
    return S_OK;
  }
  STDMETHODIMP GetName(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = SysAllocString(u"ComTest");
    return *name ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // Starts at zero, so whoever creates the object must take a reference before using it.
  ULONG m_refs = 0;
  long m_value = 0;
};

class Factory : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is static; a handed-out factory holds the library like a lock.
  STDMETHODIMP_(ULONG) AddRef() override {
    ++g_locks;
    // There is no count per factory, so this and Release return fixed nonzero values; the real
    // bookkeeping is in g_locks.
    return 2;
  }
  STDMETHODIMP_(ULONG) Release() override {
    --g_locks;
    return 1;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    ComTest* obj = new ComTest;
    // A temporary reference guards the query. On success the count goes 1, 2, then 1 for the
    // caller; on an unsupported interface the Release below takes it from 1 to 0 and deletes the
    // object.
    obj->AddRef();
    HRESULT hr = obj->QueryInterface(riid, ppv);
    obj->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    g_locks += lock ? 1 : -1;
    return S_OK;
  }
};

Factory g_factory;

bool SetDefault(const std::string& key, const std::string& value) {
  return RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(),
                      static_cast<DWORD>(value.size())) == ERROR_SUCCESS;
}

std::string ClsidKey(REFCLSID clsid) {
  // 38 characters of braced text plus the terminator, which the string built below leaves out.
  OLECHAR text[39];
  StringFromGUID2(clsid, text, 39);
  return "CLSID\\" + std::string(text, text + 38);
}

}  // namespace

extern "C" BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (rclsid != CLSID_ComTest) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, ppv);
}

STDAPI DllCanUnloadNow() { return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
  char path[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(g_instance, path, sizeof path);
  // A result equal to the buffer size means the path was cut off, so it must not be registered.
  if (n == 0 || n >= sizeof path) return SELFREG_E_CLASS;
  std::string clsid = ClsidKey(CLSID_ComTest);
  std::string other = ClsidKey(CLSID_ComTestOther);
  // substr(6) drops the "CLSID\" prefix, leaving the braced id.
  bool ok = SetDefault(COMTEST_PROGID "\\CLSID", clsid.substr(6)) && SetDefault(clsid + "\\ProgID", COMTEST_PROGID) &&
            SetDefault(clsid + "\\InprocServer32", path) && SetDefault(other + "\\InprocServer32", path);
  return ok ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
  std::string clsid = ClsidKey(CLSID_ComTest);
  std::string other = ClsidKey(CLSID_ComTestOther);
  // Subkeys come before their parents, because a key that still has subkeys may not be deletable.
  const std::string keys[] = {clsid + "\\InprocServer32", clsid + "\\ProgID", clsid, other + "\\InprocServer32",
                              other, COMTEST_PROGID "\\CLSID", COMTEST_PROGID};
  for (const std::string& k : keys) RegDeleteKeyA(HKEY_CLASSES_ROOT, k.c_str());
  return S_OK;
}

extern "C" long ComTestLiveObjects() { return g_objects; }
