// The find view: the form in which a user asks the find engine for models or
// object definitions by name within a scope, and the two result lists that
// receive the hits while the search runs. The engine reads the criteria
// through IFindView and reports by three window messages.
#pragma once

#include <afxwin.h>

#include <afxdocview.h>
#include <controls/IFindView.h>
#include <modelview/IViewSelection.h>
#include <hostviews/HostViewPlugin.h>
#include <view/IBaseView.h>

#include "YFindControls.h"
#include "YViewMixin.h"
#include "findview_res.h"

class YFindView : public CFormView, public YViewMixin {
  DECLARE_DYNCREATE(YFindView)

 protected:
  YFindView();

 public:
  ~YFindView() override;

  void OnInitialUpdate() override;
  // The directory of the program file with its separator, then the clip's name.
  static CString AnimationPath();

  CWnd m_animation;
  CComboBox m_searchKindBox;
  CEdit m_searchText;
  CModelList m_modelList;
  CObjectList m_objectList;
  CExplorerComboBox m_scopeBox;
  long m_lSearchKind;
  CString m_strSearchText;
  int m_bRunning;
  int m_bScopeAllowed;
  IViewSelection* m_pObjectSelection;
  IViewSelection* m_pModelSelection;

  // The result list of the search kind, or null for any other kind.
  YResultList* ListOfKind();
  // The selection of the result list the focus is in, or null (no reference added).
  IViewSelection* GetActiveSelectionInterface();

  KEST_DECLARE_BASEVIEW_PART()

  KEST_DECLARE_VIEWSELECTION_PART()

  BEGIN_INTERFACE_PART(FindView, IFindView)
    STDMETHOD_(long, GetCriteria)(CString& text, long* option1, long* option2);
    STDMETHOD_(long, GetSearchKind)(long* kind);
    STDMETHOD_(long, GetScope)(IExplorerItem** item, long* option);
    STDMETHOD_(long, SetScope)(const CString& path, long option);
    STDMETHOD_(long, GetViewWindow)(HWND* window);
  END_INTERFACE_PART(FindView)

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void ResizeView();
  void SetScopeFont();
  void QuerySelectionInterfaces();
  void ReleaseSelectionInterfaces();
  void UpdateButtons();
  void SendFindNotify(int code);
  // The animation stopped at its first frame and Start the default button again.
  void BackToIdle();
  void SetDefaultButton(UINT from, UINT to);
  void EmptyList(long kind);

  afx_msg void OnDestroy();
  afx_msg void OnStart();
  afx_msg void OnStop();
  afx_msg void OnSelchangeCombo();
  afx_msg LRESULT OnFindStart(WPARAM, LPARAM);
  afx_msg LRESULT OnFindFinish(WPARAM, LPARAM);
  afx_msg LRESULT OnFindAddResult(WPARAM kind, LPARAM object);
  afx_msg void OnEditCopy();
  afx_msg void OnUpdateEditCopy(CCmdUI* cmd);
  afx_msg void OnEditCut();
  afx_msg void OnUpdateEditCut(CCmdUI* cmd);
  afx_msg void OnEditSelectAll();
  afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM lParam);
  void OnSelChange(long kind, LPUNKNOWN item);
  void OnContextMenu(long x, long y, LPCTSTR menuName);
  void OnExplorerEvent(long code, long value);

  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
  DECLARE_INTERFACE_MAP()
};
