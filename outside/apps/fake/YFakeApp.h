// Application plug-ins for the shell's tests, driven by data: what each one
// answers is read from the registry service (application "FakeApps", section
// "App<n>") when it is created, and every call it receives is appended to a
// log file. Four classes, "Kest.FakeApp.1" to "Kest.FakeApp.4", so that a
// test can line several up.
#pragma once

#include <afxdisp.h>
#include <shell/IApplication.h>

#include <map>
#include <string>
#include <vector>

class YFakeApp : public CCmdTarget {
 public:
  explicit YFakeApp(int number);
  ~YFakeApp() override;

  BEGIN_INTERFACE_PART(Application, IApplication)
    STDMETHOD_(unsigned, GetPriority)();
    STDMETHOD_(void, SetControler)(IUnknown* controler);
    STDMETHOD_(void, SetAtriumNotify)(IAtriumNotify* notify);
    STDMETHOD_(void, GetResourceDllName)(char* name);
    STDMETHOD_(BOOL, CanCloseFrame)();
    STDMETHOD_(int, GetDocTypeCount)();
    STDMETHOD_(void, GetDocTypeInfo)(int index, DocTypeInfo* info);
    STDMETHOD_(unsigned, GetToolBarCount)(UINT docType);
    STDMETHOD_(UINT, GetToolBarInfo)(UINT docType, unsigned index, const UINT** buttonIds, int* count);
    STDMETHOD_(void, SetToolBar)(UINT docType, unsigned index, CWnd* toolBar);
    STDMETHOD_(void, OnViewActivated)(IBaseView* view);
    STDMETHOD_(void, OnStartupDone)();
    STDMETHOD_(BOOL, GetToolBarButtons)(unsigned index, ostk::list<YSymbol*>* symbols);
    STDMETHOD_(UINT, GetAcceleratorId)(UINT docType);
    STDMETHOD_(UINT, GetMenuId)(UINT docType, BOOL viewMenu);
    STDMETHOD_(int, NewDocKeyDialog)(IBaseDocKey** key, long typeNumber);
    STDMETHOD_(int, OpenDocKeyDialog)(IBaseDocKey** key, long typeNumber);
    STDMETHOD_(BOOL, EditName)(char* name, long typeNumber);
    STDMETHOD_(BOOL, OnCmdMsg)(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);
  END_INTERFACE_PART(Application)
  DECLARE_INTERFACE_MAP()

  void OnFinalRelease() override;

 private:
  struct Toolbar {
    UINT id;
    std::vector<UINT> buttons;  // kept for the run: the shell keeps the address
  };

  CString Text(const char* entry, const char* fallback = "") const;
  DWORD Number(const char* entry, DWORD fallback) const;
  void Log(const CString& line) const;
  int KeyDialog(const char* entry, IBaseDocKey** key, long typeNumber);
  void ProbeOutput(const char* when);
  std::vector<Toolbar>& Toolbars(UINT docType);

  int m_nNumber;
  CString m_strSection;
  CString m_strLog;
  IAtriumNotify* m_pNotify = nullptr;  // borrowed, as the shell hands it
  std::map<UINT, std::vector<Toolbar>> m_toolbars;
};
