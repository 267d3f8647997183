// The plug-in's entry: a framework extension module whose one export gives
// the view class the shell builds its document template with.
#include <afxdllx.h>

#include "YReportView.h"

static AFX_EXTENSION_MODULE reportViewModule = {};

extern "C" BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (!AfxInitExtensionModule(reportViewModule, instance)) return FALSE;
    new CDynLinkLibrary(reportViewModule);
  } else if (reason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(reportViewModule);
  }
  return TRUE;
}

extern "C" CRuntimeClass* GetViewClass() { return RUNTIME_CLASS(YReportView); }
