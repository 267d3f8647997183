// Docking: the dock bars along a frame's sides, the small frame a floating
// bar lives in, and the dock state that saves and restores where bars are.
#pragma once

#include "afxarchive.h"
#include "afxframe.h"

#include <vector>

// A bar id with this bit set in a dock bar's list stands for a hidden bar.
#define AFX_DOCKSTATE_HIDDEN 0x10000u

// Holds docked bars in rows (horizontal dock bars) or columns (vertical ones).
// m_arrBars keeps the bars in order; a null entry ends a row and the first
// entry is always null.
class CDockBar : public CControlBar {
  DECLARE_DYNAMIC(CDockBar)
 public:
  explicit CDockBar(BOOL bFloating = FALSE);
  ~CDockBar() override;

  // pParentWnd is the frame for a side's dock bar, the floating frame for a
  // floating one; pDockSite is the frame whose bars it holds.
  BOOL Create(CWnd* pParentWnd, CFrameWnd* pDockSite, DWORD dwStyle, UINT nID);
  BOOL IsDockBar() const override { return TRUE; }
  BOOL IsHorz() const;

  // Puts the bar in the row its rectangle (screen) starts in, ordered by the
  // rectangle's left (top on vertical bars); without one, in a new last row.
  virtual void DockControlBar(CControlBar* pBar, LPCRECT lpRect = NULL);
  // Takes the bar out; an emptied row goes with it.
  virtual BOOL RemoveControlBar(CControlBar* pBar);
  int FindBar(CControlBar* pBar) const;
  // Bars held (visible or not), and the visible ones.
  int GetDockedCount() const;
  int GetDockedVisibleCount() const;
  // Places the held bars along the dock bar's client area.
  void LayoutBars();
  // For a floating dock bar: sizes the frame it fills to its bars, gives the
  // frame the first bar's title, and hides it while none of them shows.
  void FitFloatingFrame(CWnd* pFrame);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void GetBarInfo(CControlBarInfo* pInfo) override;
  void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd) override;

  BOOL m_bFloating;
  std::vector<CControlBar*> m_arrBars;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // The rows as index ranges [first, last) of m_arrBars.
  std::vector<std::pair<int, int>> Rows() const;
  CSize BarSize(CControlBar* pBar) const;
  // Lays the bars out (moving them when bMove) and gives the extent they use.
  CSize Place(BOOL bMove);
};

// The tool window a floating bar lives in: a popup owned by the dock site,
// its client filled by one floating dock bar.
class CMiniDockFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniDockFrameWnd)
 public:
  CMiniDockFrameWnd();
  ~CMiniDockFrameWnd() override;

  virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
  // Sizes the window to its bars; hides it while none of them is visible.
  void RecalcLayout(BOOL bNotify = TRUE) override;

  CDockBar m_wndDockBar;

 protected:
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()
};

class CDockState;

// One record of the dock state: a control bar or a dock bar.
class CControlBarInfo {
 public:
  CControlBarInfo();
  virtual ~CControlBarInfo();

  // Reads or writes the record; FALSE when the data is not a record.
  virtual BOOL Serialize(CArchive& ar, CDockState* pDockState);

  UINT m_nBarID = 0;
  BOOL m_bVisible = FALSE;
  BOOL m_bFloating = FALSE;
  BOOL m_bHorz = FALSE;
  BOOL m_bDockBar = FALSE;  // not stored: known from the id
  CPoint m_pointPos;
  UINT m_nMRUWidth = 32767;
  BOOL m_bDocking = FALSE;
  UINT m_uMRUDockID = 0;
  CRect m_rectMRUDockPos;
  DWORD m_dwMRUFloatStyle = 0;
  CPoint m_ptMRUFloatPos;
  std::vector<DWORD> m_arrBarID;
  CControlBar* m_pBar = NULL;  // bound while the state is applied

 protected:
  // What a derived record keeps between the fixed fields and the id list.
  virtual void SerializeExtension(CArchive& ar, CDockState* pDockState);
};

class CDockState : public CObject {
  DECLARE_SERIAL(CDockState)
 public:
  CDockState();
  ~CDockState() override;

  void Serialize(CArchive& ar) override;
  void Clear();
  // A new record of the state's own kind (loading makes them through it).
  virtual CControlBarInfo* NewBarInfo() const;
  // Positions saved on another screen size are scaled to this one.
  CPoint ScalePoint(CPoint pt) const;
  CRect ScaleRect(CRect rect) const;

  std::vector<CControlBarInfo*> m_arrBarInfo;
  DWORD m_dwVersion;
  CSize m_sizeScreen;  // the screen the positions were saved on
};
