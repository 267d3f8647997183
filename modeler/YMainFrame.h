// The main frame: the MDI frame of resource 128 with the output window, the
// window placement and the per-document-type toolbar records.
#pragma once

#include <afxwin.h>
#include <secbar.h>
#include <secframe.h>

#include <vector>

#include "YOutputWindow.h"
#include "YToolBar.h"

// Visibility of one custom toolbar for one document type (0: no document).
interface IBaseView;

struct ToolBarState {
  UINT nBarID;
  long nDocType;
  BOOL bVisible;
};

class YMainFrame : public SECMDIFrameWnd {
  DECLARE_DYNCREATE(YMainFrame)
 public:
  YMainFrame();
  ~YMainFrame() override;

  YOutputWindow* GetOutputWindow() { return &m_outputWnd; }
  YToolBarManager* GetToolBarManager() const { return static_cast<YToolBarManager*>(m_pControlBarManager); }
  // After the plug-in toolbars exist: the stored dock state, else the
  // manager's default layout; then the tool-tip setting.
  void RestoreBars();
  // TRUE hides the visible custom toolbars and remembers them, FALSE shows
  // the remembered ones again.
  void HideToolBars(BOOL hide);

  // Closes every child frame; FALSE when one refused.
  BOOL CloseAllChildren();

  // The dock state, value "0". A value that cannot be read is dropped.
  void SaveDockState();
  BOOL LoadDockState();

  // Plug-in toolbars. A resource toolbar is only defined (null); its id skips
  // every id a bar of the frame holds and the dock bars' ids. A symbol
  // toolbar whose id a bar of the frame already holds is not made.
  CControlBar* AddResourceToolBar(UINT resID, long docType, const UINT* buttonIDs, int count);
  YToolBar* AddSymbolToolBar(UINT resID, long docType);
  BOOL IsToolBarOfFrame(CWnd* wnd) const;
  const std::vector<YToolBar*>& GetSymbolToolBars() const { return m_listToolBars; }
  const std::vector<TBInfo*>& GetResourceToolBars() const { return m_listTBInfo; }

  // "Settings" "WindowPos".
  static BOOL ReadWindowPlacement(WINDOWPLACEMENT* placement);
  static void WriteWindowPlacement(const WINDOWPLACEMENT& placement);
  void RestoreWindowPlacement(int showCommand);
  // A normal rectangle wholly off the screen is moved back onto it.
  static void BringOnScreen(RECT* rect, const RECT& screen);

  // The toolbar records, value "1": a word N, then N times bar id, document
  // type and visibility. A value cut short or naming more records than it
  // holds is dropped as a whole.
  void Serialize(CArchive& ar) override;
  BOOL LoadToolBarRecords();
  void SaveToolBarRecords();
  ToolBarState* FindToolBarState(long docType, UINT barID);
  void SetToolBarState(long docType, UINT barID, BOOL visible);
  const std::vector<ToolBarState>& GetToolBarStates() const { return m_listBarStates; }
  long GetCurrentDocType() const { return m_nDocType; }
  // Per document type: the custom toolbars' visibility is recorded, applied
  // (TRUE when every custom toolbar had a record), and the plug-in toolbars
  // of the type shown; without records the resource toolbars take their
  // default (shown for their own type and type 0).
  void RecordToolBarStates(long docType);
  BOOL ApplyToolBarStates(long docType);
  void ShowDocTypeToolBars(long docType, BOOL allRecorded);

  // Method help on the first selected item of the active view: the help
  // context (base + type number), 0 when only the finder can be opened.
  static DWORD MethodHelpContext(IBaseView* view);
  // The method help file beside the shell's help file.
  static CString MethodHelpFile(const CString& helpPath, const CString& language);
  // A change of type asks every symbol toolbar's plug-in for its symbols again.
  void SetCurrentDocType(long docType);

  // The name of a symbol in the shell's current symbol list; the first match wins.
  BOOL GetSymbolName(long symbolNum, CString& out) const;

  // The bars' context menu (menu 502's first popup), also the toolbar list
  // of the menus: one item per custom toolbar, id = its bar id, text = its title.
  CMenu* GetBarContextMenu() { return &m_menuBarContext; }
  void BuildToolBarMenu();
  // Every item of the toolbar command, also inside popups, opens the toolbar list.
  void ReplaceToolBarItems(HMENU menu);
  BOOL IsCustomizing() const { return m_bCustomizing; }
  static constexpr UINT kGeneralBarID = 59397;
  // A symbol button's tip is its symbol's name; other buttons carry their
  // shortcut; nothing while tool tips are off.
  BOOL GetToolTipText(UINT nID, CString& strText) override;
  // A right click on a bar shows the bar context menu.
  BOOL PreTranslateMessage(MSG* msg) override;
  // The status-bar prompt: toolbar toggles name their toolbar, symbol buttons
  // their symbol; every other command has the framework's prompt.
  void GetMessageString(UINT nID, CString& rMessage) const override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnViewOutput();
  afx_msg void OnMethodHelp();
  afx_msg void OnCloseAll();
  afx_msg void OnWindowTile();
  afx_msg void OnUpdateWindowTile(CCmdUI* cmdUI);
  afx_msg void OnUpdateNotMinimised(CCmdUI* cmdUI);
  afx_msg void OnUpdateViewOutput(CCmdUI* cmdUI);
  afx_msg void OnCustomize();
  afx_msg void OnUpdateCustomize(CCmdUI* cmdUI);
  // Help: the finder; F1 asks the window with the focus and the ones above
  // it for help on their own part first, else opens the program's help.
  afx_msg void OnHelpFinder();
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  UINT NextResourceToolBarID();

  YOutputWindow m_outputWnd;
  long m_nDocType = 0;
  BOOL m_bToolTips = TRUE;
  SECStatusBar m_wndStatusBar;
  std::vector<YToolBar*> m_listToolBars;  // deleted with their windows
  int m_nToolBarCounter = 5;
  std::vector<TBInfo*> m_listTBInfo;
  CString m_strGeneralTitle;
  CString m_strArrangeIcons;
  CString m_strTile;
  std::vector<ToolBarState> m_listBarStates;
  CMenu m_menuBarContext;
  BOOL m_bCustomizing = FALSE;
  BOOL m_bShortcutTips = TRUE;
};
