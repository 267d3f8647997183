// Module states, the current-module switch, resource handles, the extension
// module chain and library loading.
#include <afxdllx.h>

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include <winbase.h>
#include <winresource.h>

namespace {
// One lock guards both the module states and the extension library chain. It is recursive, so a
// thread already holding it can enter again.
struct Registry {
  std::recursive_mutex lock;
  std::vector<AFX_MODULE_STATE*> states;
  CDynLinkLibrary* firstLib = nullptr;
};
// Leaked: modules may unload after static destruction began.
Registry& Reg() {
  static Registry* r = new Registry;
  return *r;
}
// The application's state is not in the registry; it is the fallback when no module state applies.
AFX_MODULE_STATE& AppState() {
  static AFX_MODULE_STATE* s = new AFX_MODULE_STATE(FALSE);
  return *s;
}
// Each thread has its own current module; null stands for the application's state.
thread_local AFX_MODULE_STATE* t_current = nullptr;

// Finds the load address of the module that contains p. Null, or an address outside every loaded
// module such as heap memory, gives null.
const void* BaseOf(const void* p) {
  Dl_info info;
  if (p && dladdr(p, &info) && info.dli_fbase) return info.dli_fbase;
  return nullptr;
}
}  // namespace


// The old state is saved before the switch, and null keeps the current one. Instances must end in
// reverse order of creation, or the wrong state comes back.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* p) : m_pPrevModuleState(t_current) {
  if (p) t_current = p;
}
AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { t_current = m_pPrevModuleState; }

AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState() { return &AppState(); }
AFX_MODULE_STATE* AFXAPI AfxGetModuleState() { return t_current ? t_current : &AppState(); }

namespace kest::afx {
void RegisterModuleState(AFX_MODULE_STATE* s) {
  auto& r = Reg();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  s->m_bDLL = TRUE;
  // The base is taken from the address of the state itself, so the state must be a static object
  // inside its module for ModuleStateOf to find it.
  s->m_pModuleBase = BaseOf(s);
  r.states.push_back(s);
}
void UnregisterModuleState(AFX_MODULE_STATE* s) {
  auto& r = Reg();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  r.states.erase(std::remove(r.states.begin(), r.states.end(), s), r.states.end());
  // Sends this thread back to the application's state, so it does not keep a pointer to the
  // departing one.
  if (t_current == s) t_current = nullptr;
}
// Maps an address in a module to that module's state by comparing load addresses. An address in no
// registered module gives the application's state.
AFX_MODULE_STATE* ModuleStateOf(const void* p) {
  const void* base = BaseOf(p);
  auto& r = Reg();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  if (base)
    for (AFX_MODULE_STATE* s : r.states)
      if (s->m_pModuleBase == base) return s;
  return &AppState();
}
CDynLinkLibrary* FirstDynLinkLibrary() { return Reg().firstLib; }
}  // namespace kest::afx

CWinApp* AFXAPI AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }
// The application object serves as the thread object, whichever thread asks.
CWinThread* AFXAPI AfxGetThread() { return AfxGetModuleState()->m_pCurrentWinApp; }
CWnd* AFXAPI AfxGetMainWnd() {
  CWinThread* t = AfxGetThread();
  return t ? t->m_pMainWnd : NULL;
}
HINSTANCE AFXAPI AfxGetInstanceHandle() {
  AFX_MODULE_STATE* s = AfxGetModuleState();
  // GetModuleHandleA(NULL) names the executable, which would be wrong for a DLL, so only a non-DLL
  // state is filled in this way.
  if (!s->m_hCurrentInstanceHandle && !s->m_bDLL) s->m_hCurrentInstanceHandle = GetModuleHandleA(NULL);
  return s->m_hCurrentInstanceHandle;
}
HINSTANCE AFXAPI AfxGetResourceHandle() {
  AFX_MODULE_STATE* s = AfxGetModuleState();
  return s->m_hCurrentResourceHandle ? s->m_hCurrentResourceHandle : AfxGetInstanceHandle();
}
void AFXAPI AfxSetResourceHandle(HINSTANCE h) { AfxGetModuleState()->m_hCurrentResourceHandle = h; }
LPCTSTR AFXAPI AfxGetAppName() {
  AFX_MODULE_STATE* s = AfxGetModuleState();
  if (s->m_pCurrentWinApp && s->m_pCurrentWinApp->m_pszAppName) return s->m_pCurrentWinApp->m_pszAppName;
  return s->m_lpszCurrentAppName ? s->m_lpszCurrentAppName : "";
}

namespace {
// The search order: the current module's resources, then the chain.
std::vector<HINSTANCE> SearchOrder() {
  std::vector<HINSTANCE> order;
  if (HINSTANCE h = AfxGetResourceHandle()) order.push_back(h);
  auto& r = Reg();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  for (CDynLinkLibrary* l = r.firstLib; l; l = l->m_pNextDLL) {
    HINSTANCE h = l->m_hResource ? l->m_hResource : l->m_hModule;
    // A handle already listed is skipped, so no module is searched twice and the earliest place
    // wins.
    if (h && std::find(order.begin(), order.end(), h) == order.end()) order.push_back(h);
  }
  // Last, the framework's own resources (tracker cursors, indicator texts,
  // standard messages), a resource module beside the library.
  static HINSTANCE self = LoadLibraryExA("mfcres.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
  // The load is tried once per process; if it failed, self stays null and the framework's
  // resources are left out.
  if (self && std::find(order.begin(), order.end(), self) == order.end()) order.push_back(self);
  return order;
}
}  // namespace

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  for (HINSTANCE h : SearchOrder())
    if (FindResourceA(h, lpszName, lpszType)) return h;
  // A miss still returns the current resource handle, so a result does not prove that the resource
  // exists.
  return AfxGetResourceHandle();
}

HINSTANCE AFXAPI AfxFindStringResourceHandle(UINT nID) {
  // Four bytes are enough because LoadStringA cuts the text to fit and any positive count proves
  // it exists. An empty string counts as missing, and a full miss returns NULL.
  char probe[4];
  for (HINSTANCE h : SearchOrder())
    if (LoadStringA(h, nID, probe, sizeof probe) > 0) return h;
  return NULL;
}

HINSTANCE AFXAPI AfxLoadLibrary(LPCTSTR lpszModuleName) {
  return LoadLibraryA(lpszModuleName);
}

BOOL AFXAPI AfxFreeLibrary(HINSTANCE h) {
  if (!h) return FALSE;
  BOOL ok = FreeLibrary(h);
  char name[8];
  // FreeLibrary only drops one reference, so the module may still be loaded. A name length of 0
  // shows it is gone; a path too long for the small buffer is cut but still gives a nonzero
  // length.
  if (GetModuleFileNameA(h, name, sizeof name) == 0) {
    // The module is gone: nothing may search it any more.
    for (;;) {
      // Each round finds one entry under the lock and deletes it after the lock is released. The
      // destructor unlinks the entry and so changes the chain, hence the fresh scan until none is
      // left.
      CDynLinkLibrary* dead = nullptr;
      {
        auto& r = Reg();
        std::lock_guard<std::recursive_mutex> g(r.lock);
        for (CDynLinkLibrary* l = r.firstLib; l; l = l->m_pNextDLL)
          if (l->m_hModule == h || l->m_hResource == h) dead = l;
      }
      if (!dead) break;
      delete dead;
    }
  }
  return ok;
}


void AFXAPI AfxOleLockApp() { ++AfxGetModuleState()->m_nObjectCount; }
void AFXAPI AfxOleUnlockApp() {
  AFX_MODULE_STATE* s = AfxGetModuleState();
  // An unlock without a matching lock stops at zero instead of pushing the count below it.
  if (s->m_nObjectCount > 0) --s->m_nObjectCount;
}
BOOL AFXAPI AfxOleCanExitApp() { return AfxGetModuleState()->m_nObjectCount == 0; }

// --- extension modules -------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem), m_pNextDLL(NULL) {
  auto& r = Reg();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  // New libraries go to the front, so the one added last is searched first, after the current
  // module.
  m_pNextDLL = r.firstLib;
  r.firstLib = this;
}
CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE), m_pNextDLL(NULL) {
  auto& r = Reg();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  m_pNextDLL = r.firstLib;
  r.firstLib = this;
}
CDynLinkLibrary::~CDynLinkLibrary() {
  auto& r = Reg();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  // pp points at the link itself, so removing the first entry and a later one is the same
  // assignment.
  for (CDynLinkLibrary** pp = &r.firstLib; *pp; pp = &(*pp)->m_pNextDLL)
    if (*pp == this) {
      *pp = m_pNextDLL;
      break;
    }
}

BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  // A repeated call succeeds and keeps the handles of the first one.
  if (state.bInitialized) return TRUE;
  state.hModule = hModule;
  state.hResource = hModule;
  state.bInitialized = TRUE;
  return TRUE;
}

// Deletes every library object made for this module, one per round as in AfxFreeLibrary. Clearing
// bInitialized makes a second call do nothing and lets the module be initialized again.
void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL) {
  if (!state.bInitialized) return;
  for (;;) {
    CDynLinkLibrary* mine = nullptr;
    {
      auto& r = Reg();
      std::lock_guard<std::recursive_mutex> g(r.lock);
      for (CDynLinkLibrary* l = r.firstLib; l; l = l->m_pNextDLL)
        if (l->m_hModule == state.hModule) mine = l;
    }
    if (!mine) break;
    delete mine;
  }
  state.bInitialized = FALSE;
}

// Covers a module that never called AfxTermExtensionModule; after an explicit call this does
// nothing.
AFX_EXTENSION_MODULE::~AFX_EXTENSION_MODULE() { AfxTermExtensionModule(*this); }
