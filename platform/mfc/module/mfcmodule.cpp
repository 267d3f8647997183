// Linked into every plug-in and COM server (object library mfcmodule): the
// module's own framework state, and the attach/detach step the module loader
// runs, which initialises the module's global application object.
#include <afxdisp.h>

#include <cstring>

#include <winbase.h>

AFX_MODULE_STATE kest_afxModuleState __attribute__((visibility("hidden"))) {TRUE};

namespace {
// Before the module's own static objects, so their constructors find the state.
__attribute__((constructor(101))) void RegisterState() { kest::afx::RegisterModuleState(&kest_afxModuleState); }
__attribute__((destructor(101))) void UnregisterState() { kest::afx::UnregisterModuleState(&kest_afxModuleState); }

BOOL Attach(HINSTANCE hInst) {
  AFX_MODULE_STATE* s = &kest_afxModuleState;
  s->m_hCurrentInstanceHandle = hInst;
  if (!s->m_hCurrentResourceHandle) s->m_hCurrentResourceHandle = hInst;
  CWinApp* app = s->m_pCurrentWinApp;
  if (!app) return TRUE;
  AFX_MANAGE_STATE(s);
  app->m_hInstance = hInst;
  if (!app->m_pszAppName) {
    CString title;
    if (title.LoadString(AFX_IDS_APP_TITLE)) app->m_pszAppName = strdup(title);
  }
  if (app->m_pszAppName) s->m_lpszCurrentAppName = app->m_pszAppName;
  BOOL ok = FALSE;
  try {
    ok = app->InitInstance();
  } catch (CException* e) {
    e->Delete();
  }
  if (!ok) {
    // As in a program: ExitInstance still runs, and the load fails.
    try {
      app->ExitInstance();
    } catch (CException* e) {
      e->Delete();
    }
    return FALSE;
  }
  return TRUE;
}

void Detach() {
  AFX_MODULE_STATE* s = &kest_afxModuleState;
  AFX_MANAGE_STATE(s);
  if (CWinApp* app = s->m_pCurrentWinApp) {
    try {
      app->ExitInstance();
    } catch (CException* e) {
      e->Delete();
    }
  }
  COleObjectFactory::RevokeAll();
}
}  // namespace

// An extension module that writes its own DllMain replaces this one.
extern "C" __attribute__((weak)) BOOL DllMain(HINSTANCE hInst, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) return Attach(hInst);
  if (dwReason == DLL_PROCESS_DETACH) Detach();
  return TRUE;
}
