// Frame windows: the frame with its view, control bars and title, the MDI
// frame and child, the splitter, and the bars (tool bar, status bar, dialog bar).
#pragma once

#include <afxwin.h>

#include <vector>

class CView;
class CDocument;
class CDocTemplate;
class CFrameWnd;
class CControlBar;
class CStatusBar;
class CDockBar;
class CDockState;
class CControlBarInfo;
class CMiniDockFrameWnd;
struct CPrintPreviewState;

// --- ids and styles -------------------------------------------------------------------

#include "afxres.h"

#ifndef FWS_ADDTOTITLE
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00040000L
#define FWS_SNAPTOBARS 0x00020000L
#endif

#ifndef CBRS_ALIGN_LEFT
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
#define CBRS_ALL 0xFFFFL
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#endif

// RepositionBars modes.
#ifndef reposDefault
#define reposDefault 0
#define reposQuery 1
#define reposExtra 2
#endif

// Framework messages of frames and bars.
#ifndef WM_IDLEUPDATECMDUI
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_RECALCPARENT 0x0368
#define WM_SIZEPARENT 0x0361
#endif

// What a frame is created with: the view class and document of its first view.
struct CCreateContext {
  CCreateContext() = default;
  CRuntimeClass* m_pNewViewClass = NULL;
  CDocument* m_pCurrentDoc = NULL;
  CDocTemplate* m_pNewDocTemplate = NULL;
  CView* m_pLastView = NULL;
  CFrameWnd* m_pCurrentFrame = NULL;
};

// --- control bars ---------------------------------------------------------------------------

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar();
  ~CControlBar() override;

  DWORD GetBarStyle() const { return m_dwStyle; }
  virtual void SetBarStyle(DWORD dwStyle);
  void EnableDocking(DWORD dwDockStyle);
  // In the dock bar of a floating frame.
  BOOL IsFloating() const;
  virtual BOOL IsDockBar() const { return FALSE; }
  // What the dock state keeps of the bar, and its application.
  virtual void GetBarInfo(CControlBarInfo* pInfo);
  virtual void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd);
  BOOL IsVisible() const;
  int GetCount() const { return m_nCount; }
  CFrameWnd* GetDockingFrame() const;
  CFrameWnd* GetParentFrame() const override;
  // The size the bar takes along its side of the frame.
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
  virtual void DelayShow(BOOL bShow);
  // With CBRS_FLYBY the frame's status bar shows the prompt of the command
  // under the pointer (nHit), and the idle prompt again once the pointer has
  // left the bar (nHit -1). FALSE when the bar gives no fly-by prompts.
  BOOL SetStatusText(INT_PTR nHit);

  BOOL m_bAutoDelete;  // the bar deletes itself with its window
  CFrameWnd* m_pDockSite;
  CWnd* m_pDockBar;
  DWORD m_dwStyle;       // CBRS_ styles
  DWORD m_dwDockStyle;   // CBRS_ALIGN_ sides it may dock on
  int m_nCount;
  int m_cxLeftBorder, m_cxRightBorder, m_cyTopBorder, m_cyBottomBorder;
  // Where the bar was last docked and floated, for docking it again.
  int m_nMRUWidth = 32767;
  UINT m_uMRUDockID = 0;
  CRect m_rectMRUDockPos;
  DWORD m_dwMRUFloatStyle = 0;
  CPoint m_ptMRUFloatPos;

 protected:
  void PostNcDestroy() override;
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  virtual void DoPaint(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  INT_PTR m_nFlyByHit = -1;  // the command whose prompt the bar put up
};

// Bar buttons and panes are items whose state the update pass sets.
class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  CStatusBar();
  ~CStatusBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
              UINT nID = AFX_IDW_STATUS_BAR);
  // Each id but ID_SEPARATOR names the string of its pane; a missing string fails.
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
  UINT GetItemID(int nIndex) const;
  int CommandToIndex(UINT nIDFind) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  CString GetPaneText(int nIndex) const;
  void GetPaneText(int nIndex, CString& s) const { s = GetPaneText(nIndex); }
  BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

 protected:
  void DoPaint(CDC* pDC) override;

 private:
  struct Pane {
    UINT nID;
    UINT nStyle;
    int cxText;
    CString strText;
  };
  std::vector<Pane> m_panes;
};

#ifndef SBPS_NORMAL
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_OWNERDRAW 0x1000
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000
#endif

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  CToolBar();
  ~CToolBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                UINT nID = AFX_IDW_TOOLBAR);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  // Buttons from an RT_TOOLBAR resource (version 1: width, height, count, ids).
  BOOL LoadToolBar(UINT nIDResource);
  BOOL LoadToolBar(LPCTSTR lpszResourceName);
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  UINT GetItemID(int nIndex) const;
  int CommandToIndex(UINT nIDFind) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  CSize m_sizeButton;
  CSize m_sizeImage;

 protected:
  void DoPaint(CDC* pDC) override;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  struct Button {
    UINT nID;
    UINT nStyle;  // TBBS_ bits
    int iImage;
  };
  std::vector<Button> m_buttons;
  int m_nPressed = -1;
};

#ifndef TBBS_BUTTON
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#define TBBS_GROUP 0x0004
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_PRESSED 0x0100
#define TBBS_CHECKED 0x0400
#define TBBS_INDETERMINATE 0x0800
#define TBBS_DISABLED 0x1000
#endif

// A bar made from a dialog template; its buttons' commands go to the frame.
class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
 public:
  CDialogBar();
  ~CDialogBar() override;
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
  BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  CSize m_sizeDefault;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  static INT_PTR CALLBACK BarDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// --- frames -----------------------------------------------------------------------------------

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;
  BOOL IsFrameWnd() const override { return TRUE; }

  static const CRect rectDefault;

  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL,
              DWORD dwExStyle = 0, CCreateContext* pContext = NULL);
  // Menu, accelerators, icon and title (up to its first "\n") of nIDResource,
  // each through the resource chain; FALSE when the window is not made.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);

  // Views and documents.
  CView* GetActiveView() const;
  CFrameWnd* GetParentFrame() const override;
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame();
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void ActivateFrame(int nCmdShow = -1);
  virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState);

  // Layout and bars.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  void DelayRecalcLayout(BOOL bNotify = TRUE);
  void EnableDocking(DWORD dwDockStyle);
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = NULL);
  void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = NULL);
  // Makes the frame that floats a bar; a derived frame gives its own kind.
  virtual CMiniDockFrameWnd* CreateFloatingFrame(DWORD dwStyle);
  // The floating frame for a floating dock bar's record while a dock state is
  // applied, placed where the record says: the dock bar it holds, or NULL.
  virtual CDockBar* CreateFloatingDockBar(const CDockState& state, const CControlBarInfo& info);
  void GetDockState(CDockState& state) const;
  void SetDockState(const CDockState& state);
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  CControlBar* GetControlBar(UINT nID);
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  BOOL OnBarCheck(UINT nID);
  void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  DWORD m_dwDockStyle = 0;

  // Titles and prompts.
  void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
  CString GetTitle() const { return m_strTitle; }
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
  // The prompt of nID: its string up to the first "\n".
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  void SetMessageText(LPCTSTR lpszText);
  void SetMessageText(UINT nID);
  BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
  void DelayUpdateFrameMenu(HMENU hMenuAlt);
  void OnUpdateFrameMenu(HMENU hMenuAlt, int) { OnUpdateFrameMenu(hMenuAlt); }

  // Modal state and idle updates.
  void BeginModalState();
  void EndModalState();
  BOOL InModalState() const { return m_cModalStack > 0; }
  void OnIdleUpdateCmdUI();
  virtual BOOL NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  CPtrList m_listControlBars;  // CControlBar*, in the order they were made
  HMENU m_hMenuDefault;        // the frame's own menu (shared menus replace it while a child is active)
  HACCEL m_hAccelTable;
  UINT m_nIDHelp;
  BOOL m_bAutoMenuEnable;  // menu items without a handler are disabled
  BOOL m_bStayActive;
  CString m_strTitle;
  int m_nIdleFlags;
  int m_cModalStack;
  CPrintPreviewState* m_pPreviewState = NULL;  // set while the frame shows a print preview
  enum { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  virtual BOOL OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);

 public:
  // Framework handlers a derived frame may call from its own.
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIdleUpdateCmdUIMsg(WPARAM wParam, LPARAM lParam);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
  int m_nWindow;  // the frame's number among its document's frames (0: the only one)
  BOOL m_bOwnsAccel = FALSE;  // m_hAccelTable was loaded for this frame (not a template's)

 protected:
  DECLARE_MESSAGE_MAP()
  CView* m_pViewActive;
  UINT m_nIDTracking;
  UINT m_nIDLastMessage;
  HMENU m_hMenuAlt;
  friend class CView;
  friend class CWinApp;
};

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  // The MDI client; its window menu is the submenu before the last popup of the frame menu.
  virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL) override;
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = NULL) const;
  void MDIActivate(CWnd* pWndActivate);
  void MDIMaximize(CWnd* pWnd);
  void MDIRestore(CWnd* pWnd);
  void MDINext();
  void MDICascade();
  void MDICascade(int nType);
  void MDITile();
  void MDITile(int nType);
  void MDIIconArrange();
  CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);
  HMENU GetWindowMenuPopup(HMENU hMenuBar);

  CFrameWnd* GetActiveFrame() override;
  void OnUpdateFrameMenu(HMENU hMenuAlt) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  HWND m_hWndMDIClient;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

 public:
  afx_msg void OnWindowNew();
  afx_msg BOOL OnMDIWindowCmd(UINT nID);
  afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  BOOL m_bRoutingToChild = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  // Created through WM_MDICREATE of the MDI client of pParentWnd (the main window when NULL).
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                      CMDIFrameWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL) override;
  void MDIDestroy();
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  CMDIFrameWnd* GetMDIFrame();

  void ActivateFrame(int nCmdShow = -1) override;
  void OnUpdateFrameMenu(HMENU hMenuAlt) override;
  void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt);
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL DestroyWindow() override;

  // The child's menu and accelerators while it is active (its template's shared ones).
  HMENU m_hMenuShared;

 protected:
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 public:
  // Activation as the MDI client reports it: the child losing activation hears
  // first, then the one gaining it; pointers are NULL for no window.
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  BOOL m_bPseudoInactive = FALSE;
  BOOL m_bDestroying = FALSE;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  DECLARE_MESSAGE_MAP()
  friend class CMDIFrameWnd;
};

// --- splitter -----------------------------------------------------------------------------------

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
 public:
  CSplitterWnd();
  ~CSplitterWnd() override;

  // Dynamic: panes of the context's view class appear when the user splits.
  BOOL Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | 0x0004 /*SPLS_DYNAMIC_SPLIT*/,
              UINT nID = AFX_IDW_PANE_FIRST);
  // Static: the caller makes each pane with CreateView.
  BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                    UINT nID = AFX_IDW_PANE_FIRST);
  // Any CWnd class may be a pane; views get the context's document.
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
  virtual void DeleteView(int row, int col);
  virtual BOOL SplitRow(int cyBefore);
  virtual BOOL SplitColumn(int cxBefore);
  virtual void DeleteRow(int rowDelete);
  virtual void DeleteColumn(int colDelete);
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetMaxRowCount() const { return m_nMaxRows; }
  int GetMaxColumnCount() const { return m_nMaxCols; }
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  CWnd* GetPane(int row, int col) const;
  int IdFromRowCol(int row, int col) const;
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
  CWnd* GetActivePane(int* pRow = NULL, int* pCol = NULL);
  CFrameWnd* GetParentFrame() const override;
  void SetActivePane(int row, int col, CWnd* pWnd = NULL);
  virtual BOOL DoKeyboardSplit();
  virtual void RecalcLayout();
  BOOL IsTracking() const { return m_bTracking; }
  // What lies at a client point: 0 (a pane or nothing), 101 + row for the bar
  // below a row, 201 + column for the bar right of a column, 301 + row * 16 +
  // column where two bars cross.
  int HitTest(CPoint pt) const;

  CRuntimeClass* m_pDynamicViewClass;
  BOOL m_bHasHScroll, m_bHasVScroll;
  int m_cxSplitter, m_cySplitter;  // the bar between panes
  // While a bar is dragged: its hit code and the tracking lines (client
  // coordinates) where it will go: m_rectTracker for a bar between columns or
  // rows, m_rectTracker2 the row line of a crossing.
  BOOL m_bTracking;
  int m_htTrack;
  CRect m_rectTracker, m_rectTracker2;

 protected:
  struct CRowColInfo {
    int nMinSize;
    int nIdealSize;
    int nCurSize;
  };
  BOOL CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 public:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnCancelMode();

 protected:
  DECLARE_MESSAGE_MAP()
  // The tracking lines drawn inverted over the panes (drawing twice removes them).
  void InvertTracker(const CRect& rect);
  // Ends a drag: the bar goes where its line is when bAccept, else stays.
  void StopTracking(BOOL bAccept);
  // Where column col (row row) starts, in client pixels.
  int ColumnStart(int col) const;
  int RowStart(int row) const;
  // A bar between panes dragged to `pos` (the new start of its line).
  void TrackColumnSize(int pos, int col);
  void TrackRowSize(int pos, int row);

  CPoint m_ptTrackOffset;  // where in the bar it was grabbed
  int m_nMaxRows, m_nMaxCols;
  int m_nRows, m_nCols;
  BOOL m_bDynamic;
  CSize m_sizeMin;
  CCreateContext m_context;
  CRowColInfo* m_pRowInfo;
  CRowColInfo* m_pColInfo;
  std::vector<CWnd*> m_ownedPanes;  // panes of classes that do not delete themselves
};
