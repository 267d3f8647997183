// The kit's control bars: the docking bar with its drag to dock or float,
// the toolbars on the common toolbar control, the status bar, and the kit's
// dock bars and floating frame.
#pragma once

#include <afxwin.h>

#include <afxdock.h>

#include <vector>

class SECControlBarManager;
class SECControlBarInfo;

// The kit's values of a bar that the dock state carries. The kit reads value
// 2 (the extended bar style) and value 4 (floating as an MDI child); the
// others, the proportion text and the pairs go back out as they came in.
struct SECBarKitValues {
  DWORD dwValue[7] = {0, 0, 0, 0, 0, 0, 0};  // values 1 to 7
  DWORD dwPair[3][2] = {{0, 0}, {0, 0}, {0, 0}};
  CString strProportion = "0";
};

// Type tag (kit value 7) of a custom toolbar record.
constexpr DWORD SEC_CUSTOMTOOLBAR_TAG = 14946;

class SECControlBar : public CControlBar {
  DECLARE_DYNAMIC(SECControlBar)
 public:
  SECControlBar();
  ~SECControlBar() override;

  // dwExStyle is the kit's extended bar style (kit value 2 of the dock state).
  BOOL Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
              DWORD dwExStyle = 0, UINT nID = 0);
  DWORD GetExBarStyle() const { return m_dwExStyle; }
  void SetExBarStyle(DWORD dwExStyle) { m_dwExStyle = dwExStyle; }
  // The client area less the gripper and borders: where a derived bar puts its content.
  virtual void GetInsideRect(CRect& rect) const;

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void GetBarInfo(CControlBarInfo* pInfo) override;
  void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd) override;
  // Kit values of a loaded record, kept to be written back.
  virtual void GetBarInfoEx(SECControlBarInfo* pInfo);
  virtual void SetBarInfoEx(SECControlBarInfo* pInfo);

  // The bars' context menu: the kit's items, then what a derived bar adds.
  virtual void OnExtendContextMenu(CMenu* pMenu);
  // Builds the context menu that a right click shows.
  void BuildContextMenu(CMenu& menu);
  // Whether the bar floats in an MDI child window (kit value 4 of its record).
  BOOL IsMDIFloating() const;
  // Floats the bar as an MDI child where it is, or back in a tool window.
  void ToggleMDIFloating();

  // Dragging: starts at a screen point inside the bar, follows the mouse
  // until the button goes up, drawing the outline where the bar would go,
  // then docks the bar on the dock bar it was dropped on or floats it there.
  // Ctrl held while dropping always floats. Escape or losing the capture cancels.
  void BeginDrag(CPoint ptScreen);
  BOOL IsDragging() const { return m_bDragging; }
  // Where a drop with the outline at rect (screen) puts the bar: the id of the
  // dock bar, or AFX_IDW_DOCKBAR_FLOAT.
  UINT HitDockBar(const CRect& rect, BOOL bForceFloat) const;

  // Docked bars other than toolbars are sized by dragging their inner edge
  // (the one facing the frame's middle): the edge's rectangle in client
  // coordinates, empty when the bar has none.
  CRect GetSizingEdge() const;
  BOOL IsSizing() const { return m_bSizing; }

  // The size the bar takes docked across its dock bar (height on top and
  // bottom, width on the sides) and its share of the dock bar's length (0: its own).
  CSize m_szDockHorz;
  CSize m_szDockVert;
  CSize m_szFloat;
  float m_fProportion;
  DWORD m_dwExStyle;
  SECBarKitValues m_kit;
  int m_cxGripper;

 protected:
  // The outline of the bar at the drag point, in screen coordinates.
  CRect DragRect(CPoint ptScreen, UINT nTarget) const;
  void DrawDragRect(const CRect& rect);
  void EndDrag(BOOL bDrop, CPoint ptScreen, BOOL bForceFloat);
  void DoPaint(CDC* pDC) override;

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()
  // The dock bar's side (AFX_IDW_DOCKBAR_*), 0 when not docked.
  UINT DockedSide() const;
  // The tracking line of a sizing drag at a screen point, in screen coordinates.
  CRect SizingLine(CPoint ptScreen) const;
  void EndSizing(BOOL bApply, CPoint ptScreen);
  // The end of a drag or a sizing: the outline erased, capture and focus given back.
  void EndTracking();

  BOOL m_bSizing;
  BOOL m_bDragging;
  CPoint m_ptDragOffset;  // the mouse within the bar's outline
  CRect m_rectDragLast;   // outline drawn now (empty: none)
  HDC m_hDragDC;
  HWND m_hWndFocusBefore;
};

// Context menu commands of every kit bar.
#define ID_SEC_ALLOWDOCKING 0xE9F0
#define ID_SEC_HIDE 0xE9F1
#define ID_SEC_MDIFLOAT 0xE9F2

// A toolbar: buttons in a row when docked on top or bottom or floating, in a
// column on the sides; the gripper drags it. A button's command goes to the
// frame. Images come from the manager's bitmap, one per button in order.
class SECToolBar : public SECControlBar {
  DECLARE_DYNAMIC(SECToolBar)
 public:
  SECToolBar();
  ~SECToolBar() override;

  BOOL Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
              DWORD dwExStyle = 0, UINT nID = AFX_IDW_TOOLBAR);
  // Buttons from a toolbar resource (version 1: width, height, count, ids).
  BOOL LoadToolBar(UINT nIDResource);
  // ID_SEPARATOR (0) entries are separators.
  virtual BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  UINT GetItemID(int nIndex) const;
  int CommandToIndex(UINT nIDFind) const;
  int GetButtonCount() const { return static_cast<int>(m_ids.size()); }
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  BOOL IsButtonEnabled(int nIndex) const;
  BOOL IsButtonChecked(int nIndex) const;
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  // The bitmap the images are cut from (not owned), one image per button.
  void SetBitmap(HBITMAP hbm) { m_hbmImages = hbm; }
  // A button added before nIndex (-1 or past the end: last) or taken out;
  // the bar takes its new size at once.
  virtual BOOL InsertButton(int nIndex, UINT nID);
  virtual BOOL RemoveButton(int nIndex);
  // Where a button dropped at a client point goes in.
  int InsertIndexAt(CPoint point) const;
  // The item at nIndex becomes a separator of its own width that keeps a
  // command id: the place a control (a combo box) is put on the bar.
  BOOL SetSeparator(int nIndex, UINT nID, int cxWidth);
  BOOL IsSeparator(int nIndex) const;

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  // The dock bar, floating frame and frame lay out again after a size change.
  void RecalcDockSite();
  // With CBRS_TOOLTIPS, a tip names the button the mouse rests on: the
  // kit frame's GetToolTipText, else the command string's part after "\n".
  HWND GetToolTipWnd() const { return m_hWndTip; }
  CString ToolTipTextOf(UINT nID) const;

  CSize m_sizeButton;
  CSize m_sizeImage;
  int m_cxSeparator;

 protected:
  void DoPaint(CDC* pDC) override;
  // The image of the button at nIndex, the nOrdinal-th button of the bar
  // (separators not counted); below 0 the button has none.
  virtual int ImageIndexOf(int nIndex, int nOrdinal) const;
  // Length along the bar of the item at nIndex.
  int ItemLength(int nIndex, BOOL bHorz) const;
  BOOL IsHorzNow() const;
  int ButtonAt(CPoint point) const;
  void RelayToolTip(UINT message, CPoint point);
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  HWND m_hWndTip = NULL;
  std::vector<UINT> m_ids;
  std::vector<BOOL> m_enabled;
  std::vector<BOOL> m_checked;
  std::vector<int> m_cxOwnSeparator;  // per item: the width of a separator of its own, else -1
  int m_nPressed;
  HBITMAP m_hbmImages;
};

// A toolbar the user may change: made from a definition or a dock-state
// record; its window text is its title. Each button may carry the kit's
// button data, kept as it came.
class SECCustomToolBar : public SECToolBar {
  DECLARE_DYNAMIC(SECCustomToolBar)
 public:
  SECCustomToolBar();
  ~SECCustomToolBar() override;

  BOOL Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
              DWORD dwExStyle = 0, UINT nID = AFX_IDW_TOOLBAR);
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount) override;
  BOOL InsertButton(int nIndex, UINT nID) override;
  BOOL RemoveButton(int nIndex) override;
  void GetBarInfoEx(SECControlBarInfo* pInfo) override;
  // The custom toolbar under a screen point, if any.
  static SECCustomToolBar* FromPoint(CPoint ptScreen);
  void SetBarInfoEx(SECControlBarInfo* pInfo) override;

  std::vector<std::vector<BYTE>> m_btnData;  // per button
  SECControlBarManager* m_pManager;

 protected:
  // Buttons move between custom toolbars, so an image is found by the
  // button's command in the manager's images, not by its place.
  int ImageIndexOf(int nIndex, int nOrdinal) const override;
  // While the manager customises, buttons are dragged: onto a custom
  // toolbar they move there, anywhere else they are taken off.
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
  int m_nDragButton;
};

class SECStatusBar : public CStatusBar {
  DECLARE_DYNAMIC(SECStatusBar)
 public:
  SECStatusBar();
  ~SECStatusBar() override;
};

// The kit's dock bar: after a dock state was applied it lays out again the
// kit bars it was handed.
class SECDockBar : public CDockBar {
  DECLARE_DYNAMIC(SECDockBar)
 public:
  explicit SECDockBar(BOOL bFloating = FALSE) : CDockBar(bFloating) {}
  virtual void PostLoadBar(SECControlBar* pBar);
};

class SECMiniDockFrameWnd : public CMiniDockFrameWnd {
  DECLARE_DYNCREATE(SECMiniDockFrameWnd)
 public:
  SECMiniDockFrameWnd();
  ~SECMiniDockFrameWnd() override;
};
