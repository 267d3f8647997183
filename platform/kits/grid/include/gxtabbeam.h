// The grid kit's tab beam: a bar of tabs along the bottom of a window, each
// tab a label with an extra object (the window it stands for). The left end
// holds two arrow buttons that scroll the tabs. A click on a tab asks the
// parent whether it may switch (GX_WM_CANSELECTTAB), makes the tab current and
// sends GX_WM_TABSWITCH to the beam itself, whose default passes it on to the
// parent by posting; a double click posts GX_WM_TABDBLCLK to the parent. The
// in-place edit posts GX_WM_EDITEND or GX_WM_EDITCANCEL to its parent.
#pragma once

#include <afxwin.h>

#include <afxdlg.h>

#include <vector>

#define GX_WM_TABSWITCH 0x785     // wParam the tab index
#define GX_WM_TABDBLCLK 0x786     // wParam the tab index
#define GX_WM_CANSELECTTAB 0x787  // wParam the tab index; nonzero refuses
#define GX_WM_EDITEND 0x799
#define GX_WM_EDITCANCEL 0x79A

// One tab: its label, its extra object, its selection flag (set for each tab of
// a multiple selection), room for the vertical and horizontal scroll state of
// the window it stands for, and its measured width in pixels.
struct CGXTabInfo {
  CString sLabel;
  CObject* pExtra = nullptr;
  BOOL bSel = FALSE;
  SCROLLINFO siVert = {};
  SCROLLINFO siHorz = {};
  HMENU hMenu = nullptr;
  int nWidth = 0;
};

class CGXTabBeam : public CWnd {
  DECLARE_DYNCREATE(CGXTabBeam)
 public:
  CGXTabBeam();
  ~CGXTabBeam() override;

  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCount() const { return static_cast<int>(m_tabs.size()); }
  int GetCurSel() const { return m_nCurrent; }
  // Makes the tab current (no messages); an index outside the tabs is ignored.
  void SetCurSel(int nTab);
  // The record of a tab; the index must name a tab.
  CGXTabInfo& GetTab(int nTab);
  const CGXTabInfo& GetTab(int nTab) const;
  // The tab whose extra object it is, -1 for none.
  int FindTab(const CObject* pExtra) const;
  // Appends (nIndex -1) or inserts a tab; the first tab becomes current.
  virtual void InsertTab(BOOL bInsert, LPCTSTR szLabel, CObject* pExtra = NULL, BOOL bSelected = FALSE,
                         int nIndex = -1, HMENU hMenu = NULL);
  void DeleteTab(int nTab);
  // The tab's left edge in the beam's client coordinates (tabs before the first
  // shown one lie left of the base area).
  int GetTabX(int nTab) const;
  // Measures the tab's label again (after a new label or font).
  void AdjustTabSize(int nTab);
  // The tab at an x position of the client area, -1 for none.
  int TabHit(int x) const;
  int GetBeamHeight() const;
  // Repaints from the tab m_nRepaintFrom on (-1 the whole beam as needed, -2 at once).
  void Redraw();
  void RefreshColors();
  void RefreshSettings();

  // Click handling: arrows scroll the tabs, a tab is selected (see above).
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

  CFont m_fontNormal;  // labels of the tabs
  CFont m_fontBold;    // label of the current tab
  int m_nBaseWidth;    // the arrow buttons at the left end
  int m_nFirstTab;     // the first tab shown after the arrows
  int m_nRepaintFrom;
  int m_nCurrent;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg LRESULT OnTabSwitch(WPARAM wParam, LPARAM lParam);
  void DrawTab(CDC* pDC, int nTab, const CRect& rc);
  CFont* LabelFont(int nTab);
  DECLARE_MESSAGE_MAP()

  std::vector<CGXTabInfo> m_tabs;
  COLORREF m_clrFace, m_clrShadow, m_clrHilite, m_clrText, m_clrCurrent;
};

// The in-place edit of a tab label: Enter or leaving it ends the edit
// (GX_WM_EDITEND), Escape cancels it (GX_WM_EDITCANCEL); both are posted to the
// parent, once.
class CGXTabBeamEdit : public CEdit {
 public:
  BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

 protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg UINT OnGetDlgCode() { return DLGC_WANTALLKEYS; }
  void Finish(UINT message);
  DECLARE_MESSAGE_MAP()

  BOOL m_bDone = FALSE;
};

// A solid line (a filled rectangle of the given size) and a sunken frame, as the kit draws them.
void GXDrawSolidLine(CDC* pDC, int x, int y, int cx, int cy, COLORREF colour);
void GXDrawSunkenFrame(CDC* pDC, const CRect& rect);
