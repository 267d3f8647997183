// The windows inside the explorer view: the pane frame split into the tree
// pane and the page frame, the page frame's tab window with one container per
// page control, and the page sets filed by the tree's item kinds.
#pragma once

#include <afxwin.h>

#include <afxframe.h>
#include <modelview/IViewSelection.h>
#include <ostk/containers.h>
#include <sectabwnd.h>

#include <list>
#include <map>

#include "YExplorerControls.h"

class YExplorerView;
interface IExplorerItem;
interface ISelectObject;

// The first ancestor of a window that is an explorer view, or null.
YExplorerView* FindExplorerView(CWnd* from);

// One page control in a tab. The item of the tree's selection is kept here,
// with a reference of its own, until the page is shown and takes it.
class YControlContainerWnd : public CWnd {
  DECLARE_DYNCREATE(YControlContainerWnd)

 public:
  YControlContainerWnd();
  ~YControlContainerWnd() override;

  BOOL SetPendingItem(IUnknown* item);
  BOOL IsItemDelivered() const { return m_bDelivered; }
  BOOL DeliverItem();
  void WithdrawItem();
  void SetFocusOnDeliver(int flag) { m_bFocusOnDeliver = flag; }
  IUnknown* GetPendingItem() const { return m_pPendingItem; }

  YExplorerControl m_control;
  GUID m_classId;
  YExplorerView* m_pView;

 protected:
  void ReleasePending();
  void PostNcDestroy() override;
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSetFocus(CWnd*) {}
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnControlContextMenu(long x, long y, LPCTSTR menuName);
  void OnControlEvent(long code, long value);
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()

  IUnknown* m_pPendingItem;
  int m_bDelivered;
  int m_bFocusOnDeliver;
};

// The tab control with the explorer's fonts from the shell's profile.
class YExplTabCtrl : public SEC3DTabControl {
  DECLARE_DYNAMIC(YExplTabCtrl)

 public:
  void InitializeFonts(DWORD style) override;
  // The normal tabs' font as the profile asks for it; the face name always ends within the field.
  static LOGFONT TabLogFont(DWORD style);
};

class YExTabWnd : public SEC3DTabWnd {
  DECLARE_DYNAMIC(YExTabWnd)

 protected:
  SEC3DTabControl* CreateTabCtrl(DWORD style, UINT id) override;
};

class YExplorerTabWnd : public CFrameWnd {
  DECLARE_DYNCREATE(YExplorerTabWnd)

 public:
  YExplorerTabWnd();

  BOOL RegisterPages();
  YControlContainerWnd* CreatePageContainer(const GUID& classId, UINT controlId);
  int GetPageSetSize(unsigned long kind) const;
  YControlContainerWnd* GetPageSetContainer(int n, unsigned long kind) const;
  BOOL SelectPageSet(unsigned long kind, IUnknown* item);
  BOOL AddPageSetTabs(unsigned long kind);
  void RemoveAllTabs();
  BOOL SetItemOnPages(IUnknown* item);
  void ReleasePageItems();
  void BroadcastToActivePages(long code, void* data);
  void BroadcastToAllPages(long code, void* data);
  YControlContainerWnd* GetContainer(int tab) const;
  unsigned long GetShownKind() const { return m_ulShownKind; }

  YExTabWnd m_tabWnd;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context) override;
  afx_msg void OnDestroy();
  afx_msg LRESULT OnTabSelected(WPARAM index, LPARAM);
  afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM) { return 0; }
  DECLARE_MESSAGE_MAP()

  unsigned long m_ulShownKind;
  YExplorerView* m_pView;
  std::map<unsigned long, std::list<YControlContainerWnd*>> m_pageSets;
};

class YTreeContainerWnd : public CWnd {
  DECLARE_DYNCREATE(YTreeContainerWnd)

 public:
  YTreeContainerWnd();
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

  YExplorerTree m_tree;
  YExplorerView* m_pView;
  CWnd* m_pMainWnd;

 protected:
  // The splitter that made the pane deletes it.
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnInitMenuPopup(CMenu* menu, UINT index, BOOL sysMenu);
  afx_msg void OnMenuSelect(UINT item, UINT flags, HMENU menu);
  afx_msg void OnEnterIdle(UINT why, CWnd* who);
  void ToMainWindow();
  void OnTreeContextMenuEvent(long x, long y, LPCTSTR menuName);
  void OnTreeExplorerEvent(long code, long value);
  void OnTreeSelChangeEvent(long kind, LPUNKNOWN item);
  void OnTreeOpenEvent(LPUNKNOWN item, BOOL* result);
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class YExplorerSplitterWnd : public CFrameWnd {
  DECLARE_DYNCREATE(YExplorerSplitterWnd)

 public:
  YExplorerSplitterWnd();

  YExplorerTree* GetTreeControl() { return m_pTreePane != nullptr ? &m_pTreePane->m_tree : nullptr; }
  YExplorerTabWnd* GetTabFrame() { return m_pTabFrame; }
  BOOL HasTreePane() const { return m_pTreePane != nullptr; }
  BOOL IsTreeFocused();
  BOOL IsPageFocused();
  YExplorerControl* GetActivePageControl();
  YControlContainerWnd* GetPageContainer(int n);
  YExplorerControl* GetPageControl(int n);
  int GetPageCount();
  int GetActivePageIndex();
  void ActivatePage(int n);
  void MovePane(BOOL next);
  void DoControlCommand(long command);
  long GetControlCommandState(long command);
  BOOL GetFocusedSelection(IViewSelection** out);
  long QuerySelection(long* kind, ostk::list<ISelectObject*>* items);
  long QuerySelectionType(long* kind);
  long NotifyItem(IExplorerItem* item);

  CSplitterWnd m_splitter;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context) override;
  // The focus window's ancestors below this frame include a window of the class.
  BOOL FocusInside(CRuntimeClass* paneClass);
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM) { return 0; }
  DECLARE_MESSAGE_MAP()

  YTreeContainerWnd* m_pTreePane;
  YExplorerTabWnd* m_pTabFrame;
};
