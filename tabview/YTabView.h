// A view that shows one of several child windows (its panes) at a time, chosen
// by the tabs of a tab bar along its bottom edge, with scroll bars shared by
// the panes, a splitter between the tab bar and the horizontal scroll bar, and
// renaming of a tab by double-clicking it.
#pragma once

#include <afxwin.h>

#include <afxdocview.h>

#include "YTabBeam.h"

class YTabView : public CView {
  DECLARE_DYNCREATE(YTabView)
 public:
  explicit YTabView(CRuntimeClass* beamClass = RUNTIME_CLASS(YTabBeam));
  ~YTabView() override;

  static constexpr UINT kHorzBarId = 0xEA00;
  static constexpr UINT kVertBarId = 0xEA10;
  static constexpr UINT kBeamId = 0xEA01;
  static constexpr UINT kEditId = 23001;
  static constexpr UINT kFirstPaneId = 0xE900;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnDraw(CDC* pDC) override;

  // Appends a tab for the pane; the first pane becomes current. Returns the pane.
  CWnd* AttachWnd(CWnd* pane, const char* label);
  // Both do nothing for a pane or an index without a tab.
  virtual void SwitchTab(int index);
  virtual void SwitchTab(CWnd* pane);
  void RemoveTab(CWnd* pane);
  void RemoveTab(int index);
  CGXTabBeam& GetBeam() { return *m_pBeam; }
  CWnd* GetActivePane() const { return m_pActivePane; }
  int GetActiveIndex() const { return m_pBeam != nullptr ? m_pBeam->GetCurSel() : -1; }
  // Null for an index or a pane without a tab.
  const char* GetTabName(int index) const;
  const char* GetTabName(CWnd* pane) const;
  void SetTabName(int index, const char* label);
  void SetTabName(CWnd* pane, const char* label);
  UINT GetNextID() { return ++m_nLastID; }
  void GetInsideRect(CRect& rect) const;
  void ShowScrollBar(UINT bar, BOOL show);
  void OnDrawSplitter(CDC* pDC, const CRect& rect);

  BOOL m_bHorzBar;
  BOOL m_bVertBar;
  UINT m_nFirstID;
  UINT m_nLastID;
  YTabBeam* m_pBeam;
  CWnd* m_pActivePane;
  int m_nBeamWidth;
  int m_nLastWidth;
  int m_nSplitterWidth;
  int m_cxVScroll;
  int m_cyHScroll;
  int m_cyBar;
  BOOL m_bDragging;
  HCURSOR m_hCursor;
  BOOL m_bControls;
  CWnd* m_pEdit;
  CBrush m_brFace;
  BOOL m_bFirstLayout;
  CRuntimeClass* m_pBeamClass;
  BOOL m_bWin4;
  int m_nSplitPos100;

 protected:
  void CreateControls();
  void HideControls();
  void SaveScrollbarState(CWnd* pane);
  void RestoreScrollbarState(CWnd* pane);
  void RecalcLayout(BOOL splitterOnly);
  BOOL CreateScrollBarCtrl(DWORD style, UINT id);
  CWnd* PaneOf(int index) const;
  CRect SplitterRect() const;
  void ComputeMetrics();
  void ForwardScroll(UINT message, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnTabSwitch(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCanTabSwitch(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTabDblClk(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditCancel(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditEnd(WPARAM wParam, LPARAM lParam);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnNcPaint();
  afx_msg void OnSysColorChange();
  afx_msg void OnWinIniChange(LPCTSTR lpszSection);
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* m_pEditPane;  // the pane whose tab the open edit renames
  HCURSOR m_hSplitCursor;
};
