// The toolbar customisation sheet: the toolbars page (show, hide, rename and
// make toolbars) and the command page with its button groups.
#pragma once

#include <afxwin.h>

#include <afxsheet.h>

#include <vector>

#include "secframe.h"
#include "secres.h"

// The sheet: the kit's caption, no Apply button; while it runs the manager
// is in its customisation mode.
class SECToolBarSheet : public CPropertySheet {
  DECLARE_DYNAMIC(SECToolBarSheet)
 public:
  explicit SECToolBarSheet(UINT nIDCaption = IDS_SEC_TOOLBARSHEET, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
  ~SECToolBarSheet() override;
  void SetManager(SECControlBarManager* pManager) { m_pManager = pManager; }
  INT_PTR DoModal() override;

  SECControlBarManager* m_pManager;
};

// What the toolbars page does to the frame's custom toolbars.
class SECToolBarsBase {
 public:
  SECToolBarsBase();
  virtual ~SECToolBarsBase();

  void SetManager(SECToolBarManager* pManager) { m_pManager = pManager; }
  // The frame's custom toolbars in its bar order.
  std::vector<SECCustomToolBar*> GetToolBars() const;
  SECCustomToolBar* FindToolBar(UINT nBarID) const;
  virtual BOOL ShowToolBar(UINT nBarID, BOOL bShow);
  // An empty name is refused.
  virtual BOOL RenameToolBar(UINT nBarID, LPCTSTR lpszName);
  // A new empty toolbar, floating; its id, 0 when none was made.
  virtual UINT NewToolBar(LPCTSTR lpszName);
  // The id the next new toolbar gets; 0: none is free.
  virtual UINT NewToolBarID() const;
  // Only toolbars the user made go: a defined one could not be had back.
  virtual BOOL CanDeleteToolBar(UINT nBarID) const;
  virtual BOOL DeleteToolBar(UINT nBarID);

  SECToolBarManager* m_pManager;
  UINT m_nCurrentBar;  // the toolbar the page works on
};

class SECToolBarsPage : public CPropertyPage, public SECToolBarsBase {
  DECLARE_DYNAMIC(SECToolBarsPage)
 public:
  explicit SECToolBarsPage(UINT nIDTemplate = IDD_SEC_TOOLBARSPAGE, UINT nIDCaption = IDS_SEC_TOOLBARSPAGE);
  ~SECToolBarsPage() override;

  BOOL OnInitDialog() override;
  // Refills the list (item data = bar id) and keeps the current toolbar selected.
  void FillList();
  void SelectToolBar(UINT nBarID);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowCurrent();
};

// One group of buttons on the command page.
struct SECBtnGroup {
  CString strTitle;
  std::vector<UINT> btnIDs;
};

// The command page's button list: a button dragged from it onto a custom
// toolbar goes in there, at the place it was dropped.
class SECBtnListBox : public CWnd {
 public:
  SECBtnListBox() = default;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL m_bDragging = FALSE;
};

class SECToolBarCmdPage : public CPropertyPage {
  DECLARE_DYNAMIC(SECToolBarCmdPage)
 public:
  explicit SECToolBarCmdPage(UINT nIDTemplate = IDD_SEC_TOOLBARCMDPAGE, UINT nIDCaption = IDS_SEC_TOOLBARCMDPAGE);
  ~SECToolBarCmdPage() override;

  void SetManager(SECToolBarManager* pManager) { m_pManager = pManager; }
  // Groups show in the order they were defined.
  void DefineBtnGroup(LPCTSTR lpszTitle, int nBtnCount, const UINT* lpBtnIDs);
  BOOL OnInitDialog() override;
  // The group shown: its buttons' prompts in the button list.
  void ShowGroup(int nGroup);

  std::vector<SECBtnGroup> m_groups;
  SECToolBarManager* m_pManager;
  SECBtnListBox m_wndButtons;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
