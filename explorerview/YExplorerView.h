// The explorer view: the database's contents through the hosted explorer tree
// and the page controls of the selected item's kind. It turns the controls'
// events into notifications for the controller, forwards edit commands to the
// control with the focus, writes the frame's caption from the tree's path and
// keeps the frame's placement.
#pragma once

#include <afxwin.h>

#include <afxdocview.h>
#include <hostviews/IExplorerView.h>
#include <modelview/IViewSelection.h>
#include <hostviews/HostViewPlugin.h>
#include <view/IBaseView.h>

#include "YExplorerPanes.h"
#include "YViewMixin.h"

// The caption's path: with fullPath, leading parts are dropped (and "..." put
// in front) until the path fits the room the title prefix leaves; else only
// the last part. Cuts fall on backslashes, so a multi-byte character is never split.
CString ShortenExplorerPath(const CString& prefix, const CString& path, BOOL fullPath);

class YExplorerView : public CView, public YViewMixin {
  DECLARE_DYNCREATE(YExplorerView)

 protected:
  YExplorerView();

 public:
  ~YExplorerView() override;

  void OnInitialUpdate() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  void OnExplorerEvent(long code, long value, int fromTree);
  void OnTreeSelChange(UINT kind, IUnknown* item);
  void OnOpenExplorerItem(const CString& name);
  void OnContextMenu(long x, long y, const char* menuName, CWnd* owner);
  void FocusOnTree(int onTree) { m_bFocusOnTree = onTree; }
  IUnknown* GetComDocument() { return m_pBaseDoc; }
  IUnknown* GetController() { return m_pViewInteraction; }
  long QuerySelectedObjects(long lo, long hi, ostk::list<ISelectObject*>& items);
  void Refresh(long type, void* data);
  void SetTitle();
  void OnDelete();

  YExplorerSplitterWnd* m_pPaneFrame;
  int m_bRefreshPending;
  CString m_strTitlePrefix;
  CFrameWnd* m_pParentFrame;
  int m_bFocusOnTree;
  int m_bShowFullPath;

  KEST_DECLARE_BASEVIEW_PART()

  BEGIN_INTERFACE_PART(ExplorerView, IExplorerView)
    STDMETHOD_(long, GetCurrentItem)(IExplorerItem** out);
    STDMETHOD_(long, GetPath)(CString& path);
    STDMETHOD_(long, SetPath)(const char* path);
    STDMETHOD_(long, IsTreeActive)();
    STDMETHOD_(long, IsPageActive)();
    STDMETHOD_(long, RenameSelected)();
    STDMETHOD_(long, RefreshAll)();
    STDMETHOD_(long, NotifyItem)(IExplorerItem* item);
    STDMETHOD_(long, RefreshKind3)(void* data);
    STDMETHOD_(long, RefreshKind2)(void* data);
  END_INTERFACE_PART(ExplorerView)

  KEST_DECLARE_VIEWSELECTION_PART()

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDraw(CDC*) override {}
  void OnUpdate(CView*, LPARAM, CObject*) override {}
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  BOOL ReadPlacement(WINDOWPLACEMENT* placement);
  void StorePlacement();
  YExplorerTree* Tree() { return m_pPaneFrame != nullptr ? m_pPaneFrame->GetTreeControl() : nullptr; }
  YExplorerTabWnd* Pages() { return m_pPaneFrame != nullptr ? m_pPaneFrame->GetTabFrame() : nullptr; }
  void Command(long command);
  void CommandState(CCmdUI* cmd, long command);

  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg BOOL OnNcCreate(LPCREATESTRUCT create);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnDestroy();
  afx_msg void OnSysColorChange();
  afx_msg void OnWinIniChange(LPCTSTR section);
  afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM lParam);
  afx_msg void OnEditCopy() { Command(1); }
  afx_msg void OnUpdateEditCopy(CCmdUI* cmd) { CommandState(cmd, 1); }
  afx_msg void OnEditCut() { Command(2); }
  afx_msg void OnUpdateEditCut(CCmdUI* cmd) { CommandState(cmd, 2); }
  afx_msg void OnEditPaste() { Command(8); }
  afx_msg void OnUpdateEditPaste(CCmdUI* cmd) { CommandState(cmd, 8); }
  afx_msg void OnEditClear() { Command(9); }
  afx_msg void OnUpdateEditClear(CCmdUI* cmd) { CommandState(cmd, 9); }
  afx_msg void OnEditUndo() { Command(7); }
  afx_msg void OnUpdateEditUndo(CCmdUI* cmd) { CommandState(cmd, 7); }
  afx_msg void OnUpdateEditRedo(CCmdUI* cmd) { cmd->Enable(FALSE); }
  afx_msg void OnExplorerviewRename() { Command(10); }
  afx_msg void OnUpdateExplorerviewRename(CCmdUI* cmd) { CommandState(cmd, 10); }
  afx_msg void OnEditSelectAll();
  afx_msg void OnExplorerviewUponelevel();
  afx_msg void OnUpdateExplorerviewUponelevel(CCmdUI* cmd);
  afx_msg void OnUpdateViewRefresh(CCmdUI* cmd) { cmd->Enable(TRUE); }
  afx_msg void OnNextPane();
  afx_msg void OnPrevPane();
  afx_msg void OnUpdatePane(CCmdUI* cmd) { cmd->Enable(TRUE); }
  afx_msg BOOL OnWindowSplit(UINT id);
  afx_msg void OnUpdateWindowSplit(CCmdUI* cmd);

  DECLARE_MESSAGE_MAP()
  DECLARE_INTERFACE_MAP()
};
