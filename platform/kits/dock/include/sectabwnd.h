// Tab windows: one page window shown at a time, chosen by a tab row. The
// flat tab window keeps a value and the scroll state per tab; the 3-D tab
// window has icons, renaming, and a control class a derived window chooses.
#pragma once

#include <afxwin.h>

#include <vector>

// The kit's tab-style bits a tab window is created with.
#define TWS_TABS_ON_BOTTOM 0x0002
#define TWS_DYNAMIC_ARRANGE_TABS 0x0010
// Sent to the parent frame after a tab of a 3-D tab window was selected (wParam: its index).
#define TWM_TAB_SELECTED 0x07E8
#define SEC_IDW_TABWND 0xE900

struct SECTab {
  CWnd* pWnd = NULL;
  CString strLabel;
  DWORD dwExtra = 0;  // the owner's value
  HICON hIcon = NULL;
  int nImage = -1;  // the icon's picture in the window's image list
  SCROLLINFO siHorz = {};
  SCROLLINFO siVert = {};
};

// The tabs' control: the common tab control with the kit's two fonts.
class SEC3DTabControl : public CWnd {
  DECLARE_DYNAMIC(SEC3DTabControl)
 public:
  SEC3DTabControl();
  ~SEC3DTabControl() override;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Makes the normal and the active tab's font for the style (0x40 or 0x80: vertical tabs).
  virtual void InitializeFonts(DWORD dwStyle);

  CFont m_fontNormal;
  CFont m_fontActive;
  DWORD m_dwTabStyle;
};

class SECTabWndBase : public CWnd {
  DECLARE_DYNAMIC(SECTabWndBase)
 public:
  SECTabWndBase();
  ~SECTabWndBase() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID = SEC_IDW_TABWND);
  // The tab's index, -1 when the window is missing.
  int AddTab(CWnd* pWnd, LPCTSTR lpszLabel);
  BOOL RemoveTab(int nIndex);
  BOOL ActivateTab(int nIndex);
  BOOL RenameTab(int nIndex, LPCTSTR lpszLabel);
  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  CWnd* GetTabWnd(int nIndex) const;
  BOOL GetActiveTab(CWnd*& pWnd) const;
  int GetActiveTabIndex() const { return m_nActive; }
  SECTab* GetTab(int nIndex);
  HWND GetTabCtrl() const { return m_pTabCtrl != NULL ? m_pTabCtrl->GetSafeHwnd() : NULL; }

 protected:
  // The control that shows the tabs; the 3-D window lets a derived class choose it.
  virtual SEC3DTabControl* CreateTabCtrl(DWORD dwStyle, UINT nID);
  virtual void OnTabActivated(int nIndex);
  void Layout();
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void PostNcDestroy() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  std::vector<SECTab> m_tabs;
  int m_nActive;
  SEC3DTabControl* m_pTabCtrl;
  BOOL m_bOwnCtrl;
  DWORD m_dwTabStyle;
};

class SECTabWnd : public SECTabWndBase {
  DECLARE_DYNAMIC(SECTabWnd)
 public:
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | 0x12,
              UINT nID = SEC_IDW_TABWND) {
    return SECTabWndBase::Create(pParentWnd, dwStyle, nID);
  }
  // The owner's value of a tab, kept with the tab's scroll state.
  BOOL SetTabExtra(int nIndex, DWORD dwExtra);
  DWORD GetTabExtra(int nIndex) const;
  // The tab's label shown; all tabs show in the row, so this selects nothing.
  BOOL ScrollToTab(int nIndex);
};

class SEC3DTabWnd : public SECTabWndBase {
  DECLARE_DYNAMIC(SEC3DTabWnd)
 public:
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | 0x12, UINT nID = SEC_IDW_TABWND) {
    return SECTabWndBase::Create(pParentWnd, dwStyle, nID);
  }
  ~SEC3DTabWnd() override;
  // The icon is drawn before the tab's label; a copy is kept, the caller keeps its own.
  BOOL SetTabIcon(int nIndex, HICON hIcon);

 protected:
  void OnTabActivated(int nIndex) override;
  HIMAGELIST m_hImages = NULL;
};
