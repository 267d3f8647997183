// The application plug-in "Kest.AtriumApp.4": the six document types of the
// system (model, explorer, find, attributes, report, report output), their
// menus, accelerators and toolbars, the key dialogs over the database
// services, the commands, and the option page of the general options sheet.
#pragma once

#include <afxdisp.h>
#include <controller/IInteractionTools.h>
#include <shell/IApplication.h>
#include <shell/IApplicationOptions.h>

#include <set>

#include "YAppSession.h"

interface IModelView;

class YAtriumApp : public CCmdTarget {
  DECLARE_DYNCREATE(YAtriumApp)
  DECLARE_OLECREATE(YAtriumApp)
 public:
  YAtriumApp();
  ~YAtriumApp() override;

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

  BEGIN_INTERFACE_PART(Options, IApplicationOptions)
    STDMETHOD_(unsigned, GetPageCount)();
    STDMETHOD_(void, GetPageInfo)(unsigned index, long* sheetKind, CString* title);
    STDMETHOD_(CPropertyPage*, CreatePage)(unsigned index, long context);
    STDMETHOD_(void, DestroyPage)(CPropertyPage* page, long sheetKind);
  END_INTERFACE_PART(Options)
  DECLARE_INTERFACE_MAP()

  // The type numbers handed to the key dialogs.
  enum TypeNumber : long { kModel = 1, kExplorer = 2, kFind = 3, kAttributes = 4, kReport = 5, kReportRun = 6 };

 private:
  // One command: whether the plug-in answers it now, whether it is enabled
  // and checked, and, when run is set, carrying it out.
  struct CommandState {
    bool handled = false;
    bool enabled = false;
    int checked = -1;  // -1 leaves the check alone
  };
  CommandState Command(UINT id, bool run);
  CommandState ModelViewCommand(UINT id, bool run);
  // Writes the model's picture to a file the user names: an enhanced or a
  // Windows metafile by the name's ending. FALSE when cancelled or not written.
  BOOL ExportPicture(IModelView* view);
  CommandState ToolCommand(UINT id, bool run);

  int OpenKey(IBaseDocKey** key, long typeNumber);
  int NewKey(IBaseDocKey** key, long typeNumber);
  bool EnsureLogin();
  CWnd* DialogParent() const;
  // The active view's model view interface (one reference), or null.
  IModelView* ActiveModelView() const;
  UINT ActiveDocType() const;
  void StartReportRun();
  void ShowReportRunResults();
  void OpenDatabaseDocument(UINT docType, const std::vector<B_OID>& ids);
  std::vector<B_OID> SelectedIds(bool firstOnly) const;

  YAppSession m_session;
  IInteractionTools* m_pTools = nullptr;  // one reference
  std::set<long> m_symbols;               // the symbols on the symbol toolbar now
};
