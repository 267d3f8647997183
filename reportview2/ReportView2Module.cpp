// The plug-in's entry: a framework extension module whose one export gives
// the runner's view class.
#include <afxdllx.h>

#include "YReportView2.h"

static AFX_EXTENSION_MODULE reportView2Module = {};

extern "C" BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (!AfxInitExtensionModule(reportView2Module, instance)) return FALSE;
    new CDynLinkLibrary(reportView2Module);
  } else if (reason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(reportView2Module);
  }
  return TRUE;
}

extern "C" CRuntimeClass* GetViewClass() { return RUNTIME_CLASS(YReportView2); }
