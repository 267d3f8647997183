// The shell: the program's application object. It loads the language resource
// file, creates the application plug-ins, the document manager and the
// controller, builds the document templates from the plug-ins they name,
// merges the plug-ins' menus and accelerators, creates the main frame and
// answers the shell interfaces IAtriumNotify and IOutputWnd.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>
#include <ostk/containers.h>
#include <shell/IAtriumNotify.h>
#include <shell/IOutputWnd.h>

#include "YControler.h"
#include "YKestApp.h"
#include "YKestDocManager.h"

class YMainFrame;
class YOutputWindow;
class YSymbol;
class YKestDocTemplate;
class YPropertySheet;
struct LanguageFonts;

// One registered option page: the sheet kind, the plug-in and its page index.
struct OptionPageEntry {
  long nKind;
  YKestApp* pApp;
  unsigned nIndex;
};

class YAtrium : public CWinApp {
 public:
  YAtrium();
  ~YAtrium() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // The pending language settings, written to the registry at exit only.
  void SetInternational(int languageId, CString language, CString commonFont, int commonFontSize,
                        CString dialogFont, int dialogFontSize, int charSet, int codePage);
  BOOL IsLanguageChanged() const { return m_bLanguageChanged; }
  void GetPendingLanguage(int* languageId, CString* language) const;
  // The fonts the shell holds now: the pending ones after a change, else "International".
  void GetCurrentLanguageFonts(LanguageFonts* fonts) const;

  // Application plug-ins.
  void CreateApplications();
  BOOL CreateApplication(const CString& progId, IAtriumNotify* notify);
  static BOOL ReadNextProgID(HKEY key, DWORD* index, CString* progId);
  BOOL CanCloseAll();
  void NotifyStartupDone();
  // Every plug-in hears of the active view (TRUE) or that none is active.
  void NotifyViewActivated(BOOL active);
  const CTypedPtrList<CObList, YKestApp*>& GetApplications() const { return m_appList; }

  // Option pages. The first plug-in (then page) naming a sheet kind fixes its title.
  void RegisterOptionPages();
  void FreeOptionPages();
  BOOL GetOptionTitle(long kind, CString* title) const;
  BOOL HasOptionPage(long kind) const;
  const CPtrList& GetOptionPages() const { return m_optionPages; }
  // The sheet of one kind under string 1100 + " - " + title; FALSE, and
  // nothing shown, when no page of that kind is there.
  BOOL ShowOptionSheet(const CString& title, long kind, long context);
  // When the splash window goes: the tip of the day unless it is switched off.
  virtual void ShowTipAtStartup();
  // Runs a dialog modally.
  virtual INT_PTR RunDialog(CDialog* dialog);

  // Document templates.
  void AddPlugInDocTemplates();
  YKestDocTemplate* FindTemplate(UINT docType) const;

  // Menus and accelerators of the plug-ins.
  void MergeMenus();
  void MergeMenu(HMENU target, UINT docType, BOOL viewMenu);
  // The plug-in's toolbars of the document type, made by the main frame.
  void MergeToolBars(YKestApp* app, UINT docType);
  static int FindMenuPopup(HMENU menu, const CString& text);
  static void CopyMenuItems(HMENU target, HMENU source, UINT position, BOOL separator);
  void AddPropertiesItems(HMENU viewMenu);
  void MergeAccelerators();
  HACCEL MergeAcceleratorTable(HACCEL table, UINT docType);

  // A help path relative to the program directory, made absolute.
  CString ResolveHelpPath(const CString& path) const;
  // Help from a file of its own (a page of the output window, method help).
  BOOL ShowHelpFile(HWND window, const CString& file, UINT command, ULONG_PTR data) {
    return OpenHelp(window, ResolveHelpPath(file), command, data);
  }

  const CString& GetProgramDir() const { return m_strProgramDir; }
  IAtriumNotify* GetAtriumNotify() const { return m_pAtriumNotify; }
  YKestDocManager& GetKestDocManager() { return m_docManager; }
  YControler& GetControler() { return m_controler; }
  YMainFrame* GetMainFrame() const;
  YOutputWindow* GetOutputWindow() const { return m_pOutputWnd; }
  // The main frame is going: no operation may reach its output window any more.
  void OnMainFrameDestroyed() { m_pOutputWnd = nullptr; }
  ostk::list<YSymbol*>& GetSymbolList() { return m_symbolList; }
  CFont& GetDialogFont() { return m_dialogFont; }
  HINSTANCE GetLanguageDll() const { return m_hLanguageDll; }

  // Observes the steps of start-up ('I', 1-27) and shut-down ('X', 1-8).
  using StepObserver = void (*)(char phase, int step, void* context);
  void SetStepObserver(StepObserver observer, void* context) {
    m_stepObserver = observer;
    m_stepContext = context;
  }

 protected:
  // Opens help for a resolved path; the window system's help call by default.
  virtual BOOL OpenHelp(HWND window, const char* path, UINT command, ULONG_PTR data);
  // Runs a sheet modally.
  virtual INT_PTR RunSheet(YPropertySheet* sheet);

  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnSaveAll();
  afx_msg void OnAppExit();
  afx_msg void OnOptions();
  afx_msg void OnTipOfTheDay();
  afx_msg void OnAppAbout();
  afx_msg void OnProperties();
  afx_msg void OnUpdateProperties(CCmdUI* cmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  void Step(char phase, int step) {
    if (m_stepObserver != nullptr) m_stepObserver(phase, step, m_stepContext);
  }
  void CreateDialogFont();
  void FillMenuPositions();
  void WritePendingLanguage();
  static BOOL HelpHook(HWND window, const char* path, UINT command, ULONG_PTR data, void* context);

  CMapStringToPtr m_menuPosMap;
  CMap<long, long&, CString, CString&> m_optionTitles;
  IAtriumNotify* m_pAtriumNotify = nullptr;
  CTypedPtrList<CObList, YKestApp*> m_appList;
  YControler m_controler;
  YKestDocManager m_docManager;
  CString m_strProgramDir;
  BOOL m_bLanguageChanged = FALSE;
  CString m_strInitialLanguage;
  int m_nLanguageID = 0;
  int m_nCharSet = 0;
  int m_nCommonFontSize = 0;
  int m_nDialogFontSize = 0;
  int m_nInitialCodePage = 0;
  CString m_strCommonFontName;
  CString m_strDialogFontName;
  YOutputWindow* m_pOutputWnd = nullptr;
  CPtrList m_optionPages;
  ostk::list<YSymbol*> m_symbolList;
  CFont m_dialogFont;
  HINSTANCE m_hLanguageDll = nullptr;

  StepObserver m_stepObserver = nullptr;
  void* m_stepContext = nullptr;

 public:
  BEGIN_INTERFACE_PART(AtriumNotify, IAtriumNotify)
    STDMETHOD_(long, OpenDocument)(long docType, IBaseDocKey* key, BOOL open, BOOL makeVisible, IBaseDoc** doc,
                                   IBaseView** view, BOOL* created);
    STDMETHOD_(IBaseDoc*, OpenBaseDoc)(long docType, IBaseDocKey* key, BOOL open, BOOL makeVisible);
    STDMETHOD_(BOOL, OpenNewView)(long docType, BOOL makeVisible);
    STDMETHOD_(IBaseDoc*, GetActiveBaseDoc)();
    STDMETHOD_(IDocManager*, GetDocManager)();
    STDMETHOD_(long, GetRegistryRoot)(BSTR* root);
    STDMETHOD_(HKEY, GetSectionKey)(const char16_t* section);
    STDMETHOD_(IBaseView*, GetActiveBaseView)();
    STDMETHOD_(CComboBox*, AddToolBarCombo)(CWnd* toolBar, int position, UINT id, int width, int listHeight);
    STDMETHOD_(BOOL, ShowPropertySheet)(CString title, long sheetKind, long context);
    STDMETHOD_(void, GetViewsOfDocType)(long docType, ostk::list<IBaseView*>* views);
    STDMETHOD_(void, PumpIdle)();
    STDMETHOD_(void, HideToolBars)(BOOL hide);
    STDMETHOD_(long, GetViewMenu)(CObject* view, ViewMenuInfo* info);
    STDMETHOD_(IUnknown*, GetControler)();
  END_INTERFACE_PART(AtriumNotify)
  BEGIN_INTERFACE_PART(OutputWnd, IOutputWnd)
    STDMETHOD_(long, AddPage)(CString label, CString helpFile);
    STDMETHOD_(void, RemovePage)(long page);
    STDMETHOD_(long, AddLine)(long page, long kind, long number, CString prefix, CString text2,
                              CString text3);
    STDMETHOD_(void, ClearPage)(long page);
    STDMETHOD_(void, ShowPage)(long page);
  END_INTERFACE_PART(OutputWnd)
  DECLARE_INTERFACE_MAP()
};
