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
    STDMETHOD_(unsigned, GetPriority)() override;
    STDMETHOD_(void, SetControler)(IUnknown* controler) override;
    STDMETHOD_(void, SetAtriumNotify)(IAtriumNotify* notify) override;
    STDMETHOD_(void, GetResourceDllName)(char* name) override;
    STDMETHOD_(BOOL, CanCloseFrame)() override;
    STDMETHOD_(int, GetDocTypeCount)() override;
    STDMETHOD_(void, GetDocTypeInfo)(int index, DocTypeInfo* info) override;
    STDMETHOD_(unsigned, GetToolBarCount)(UINT docType) override;
    STDMETHOD_(UINT, GetToolBarInfo)(UINT docType, unsigned index, const UINT** buttonIds, int* count) override;
    STDMETHOD_(void, SetToolBar)(UINT docType, unsigned index, CWnd* toolBar) override;
    STDMETHOD_(void, OnViewActivated)(IBaseView* view) override;
    STDMETHOD_(void, OnStartupDone)() override;
    STDMETHOD_(BOOL, GetToolBarButtons)(unsigned index, ostk::list<YSymbol*>* symbols) override;
    STDMETHOD_(UINT, GetAcceleratorId)(UINT docType) override;
    STDMETHOD_(UINT, GetMenuId)(UINT docType, BOOL viewMenu) override;
    STDMETHOD_(int, NewDocKeyDialog)(IBaseDocKey** key, long typeNumber) override;
    STDMETHOD_(int, OpenDocKeyDialog)(IBaseDocKey** key, long typeNumber) override;
    STDMETHOD_(BOOL, EditName)(char* name, long typeNumber) override;
    STDMETHOD_(BOOL, OnCmdMsg)(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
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
