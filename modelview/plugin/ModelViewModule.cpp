// The model view plug-in: loaded by file name, it joins the framework as an
// extension module and hands out the view class through its one export.
#include <afxwin.h>

#include <afxdllx.h>
#include <afxdocview.h>

#include "YModelView.h"

static AFX_EXTENSION_MODULE kest_modelViewModule = {};

extern "C" BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (!AfxInitExtensionModule(kest_modelViewModule, instance)) return FALSE;
    new CDynLinkLibrary(kest_modelViewModule);
  } else if (reason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(kest_modelViewModule);
  }
  return TRUE;
}

extern "C" CRuntimeClass* GetViewClass() { return RUNTIME_CLASS(YModelView); }
