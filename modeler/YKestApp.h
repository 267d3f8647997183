// One application plug-in as the shell holds it: its IApplication, its options
// interface and its resource file in the framework's resource chain.
#pragma once

#include <afxdllx.h>
#include <afxwin.h>
#include <shell/IApplication.h>
#include <shell/IApplicationOptions.h>

class YKestDocTemplate;

class YKestApp : public CCmdTarget {
 public:
  YKestApp() = default;
  // Takes the resource file out of the chain before freeing it.
  ~YKestApp() override;
  YKestApp(const YKestApp&) = delete;
  YKestApp& operator=(const YKestApp&) = delete;

  // Creates the plug-in and loads its resource file; throws YAtriumException
  // (code 4 with the ProgID, code 1 with the resource file's name).
  void Create(const CString& progId);

  unsigned GetPriority();
  void SetControler(IUnknown* controler);
  void SetAtriumNotify(IAtriumNotify* notify);
  BOOL CanCloseFrame();
  int GetDocTypeCount();
  // A template from record `index`; throws what LoadDocTemplate throws.
  YKestDocTemplate* GetDocTypeInfo(int index);
  unsigned GetToolBarCount(UINT docType);
  UINT GetToolBarInfo(UINT docType, unsigned index, const UINT** buttonIds, int* count);
  void SetToolBar(UINT docType, unsigned index, CWnd* toolBar);
  void OnViewActivated(IBaseView* view);
  void OnStartupDone();
  BOOL GetToolBarButtons(unsigned index, ostk::list<YSymbol*>* symbols);
  UINT GetAcceleratorId(UINT docType);
  UINT GetMenuId(UINT docType, BOOL viewMenu);
  int NewDocKeyDialog(IBaseDocKey** key, long typeNumber);
  int OpenDocKeyDialog(IBaseDocKey** key, long typeNumber);

  // Options: 0 when the plug-in offers no IApplicationOptions, else its page count.
  unsigned QueryOptions();
  void ReleaseOptions();
  void GetPageInfo(unsigned index, long* sheetKind, CString* title);
  CPropertyPage* CreatePage(unsigned index, long context);
  void DestroyPage(CPropertyPage* page, long sheetKind);

  // No reference added.
  IApplication* GetApplication() const { return m_pApp; }
  HINSTANCE GetResourceDll() const { return m_hResDll; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 private:
  IApplication* m_pApp = nullptr;            // one reference
  IApplicationOptions* m_pOptions = nullptr;  // one reference
  HINSTANCE m_hResDll = nullptr;
  AFX_EXTENSION_MODULE m_extModule{};
};
