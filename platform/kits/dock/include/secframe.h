// The kit's frames, its dock state and the toolbar manager.
#pragma once

#include <afxwin.h>

#include <afxdock.h>

#include <vector>

#include "secbar.h"

class SECControlBarManager;

// A dock-state record with the kit's values (and a custom toolbar's title
// and buttons) between the framework's fields and the bar id list.
class SECControlBarInfo : public CControlBarInfo {
 public:
  SECControlBarInfo();
  ~SECControlBarInfo() override;

  struct Button {
    UINT nID = 0;
    std::vector<BYTE> data;
  };

  SECBarKitValues m_kit;
  CString m_strTitle;           // custom toolbars
  std::vector<Button> m_btns;   // custom toolbars

  BOOL IsCustomToolBar() const { return m_kit.dwValue[6] == SEC_CUSTOMTOOLBAR_TAG; }

 protected:
  void SerializeExtension(CArchive& ar, CDockState* pDockState) override;
};

class SECDockState : public CDockState {
  DECLARE_SERIAL(SECDockState)
 public:
  explicit SECDockState(SECControlBarManager* pManager = NULL);
  ~SECDockState() override;

  CControlBarInfo* NewBarInfo() const override;
  // Before saving: in each dock bar's list, hidden entries of bars last docked
  // on another dock bar and repeated ids become 0; trailing 0s go.
  void CleanUp();

  SECControlBarManager* m_pManager;
};

class SECMDIFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNCREATE(SECMDIFrameWnd)
 public:
  SECMDIFrameWnd();
  ~SECMDIFrameWnd() override;

  // The caption drawn by the kit; only the switch (no repaint when bRedraw is FALSE).
  void EnableCustomCaption(BOOL bEnable, BOOL bRedraw = TRUE);
  BOOL IsCustomCaption() const { return m_bCustomCaption; }

  // The active frame: a bar floating as an MDI child when it is active, else
  // the active MDI child, else this frame; never NULL.
  CFrameWnd* GetActiveFrame() override;
  // The kit's dock bars and floating frames.
  void EnableDocking(DWORD dwDockStyle);
  CMiniDockFrameWnd* CreateFloatingFrame(DWORD dwStyle) override;
  // A record of a floating dock bar whose bars floated as MDI children gets an
  // MDI floating frame, placed at its position in this frame's client area.
  CDockBar* CreateFloatingDockBar(const CDockState& state, const CControlBarInfo& info) override;
  // Floats the bar in an MDI child window of its own at a point of this
  // frame's client area (dwStyle: CBRS_ALIGN_TOP or CBRS_ALIGN_LEFT).
  BOOL FloatControlBarInMDIChild(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
  // Docks the bar on a side in a column and row, with its share of the side's
  // length (fPctWidth) and its size across (nHeight).
  void DockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nCol, int nRow, float fPctWidth = 0.0f,
                        int nHeight = 0);

  void GetDockState(SECDockState& state) const;
  // The framework's application extended for the kit: bars missing from the
  // frame are asked of the manager, kit bars get their kit values back.
  void SetDockState(const SECDockState& state);

  // The tool-tip text of a command: the part of its string after the "\n".
  virtual BOOL GetToolTipText(UINT nID, CString& strText);

  SECControlBarManager* m_pControlBarManager;

 protected:
  afx_msg BOOL OnNcActivate(BOOL bActive);
  // The frame stays enabled while its bars are customised: the sheet is
  // modal, but the toolbars take buttons dragged onto, along and off them.
  afx_msg void OnEnable(BOOL bEnable);
  DECLARE_MESSAGE_MAP()
  BOOL m_bCustomCaption;
};

// The frame a bar floats in as an MDI child: a child window of the MDI
// client, moved and activated like a document's frame, filled by one
// floating dock bar. Its close box hides its bars.
class SECMDIFloatWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(SECMDIFloatWnd)
 public:
  SECMDIFloatWnd();
  ~SECMDIFloatWnd() override;
  BOOL Create(SECMDIFrameWnd* pFrame, DWORD dwBarStyle);
  // Sizes the window to its bars; hides it while none of them is visible.
  void RecalcLayout(BOOL bNotify = TRUE) override;
  // Where the window is, in its frame's client area.
  CPoint GetFramePos() const;
  void SetFramePos(CPoint point);

  SECDockBar m_wndDockBar;

 protected:
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
  SECMDIFrameWnd* m_pFrame;
  BOOL m_bFitting;
};

class SECMDIChildWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(SECMDIChildWnd)
 public:
  SECMDIChildWnd();
  ~SECMDIChildWnd() override;
};

// A default toolbar: what the layout without a stored dock state is made of.
struct SECDefaultToolBar {
  UINT nID = 0;
  CString strTitle;
  std::vector<UINT> btnIDs;
  DWORD dwAlignment = CBRS_ALIGN_ANY;
  UINT nDockBarID = AFX_IDW_DOCKBAR_TOP;
  UINT nDockNextToID = 0;  // placed after this bar (0: a row of its own)
  BOOL bDocked = TRUE;
  BOOL bVisible = TRUE;
};

// Codes of the registered message "WM_BARNOTIFY" (wParam: the bar id, lParam: the code).
#define SEC_BARNOTIFY_CREATED 2
#define SEC_BARNOTIFY_DESTROYING 3

class SECControlBarManager : public CCmdTarget {
  DECLARE_DYNAMIC(SECControlBarManager)
 public:
  explicit SECControlBarManager(CFrameWnd* pFrameWnd);
  ~SECControlBarManager() override;

  CFrameWnd* GetFrameWnd() const { return m_pFrameWnd; }
  // A bar for a record the frame has no bar for (NULL: none made).
  virtual CControlBar* CreateControlBar(SECControlBarInfo* pInfo);
  virtual void LoadState(LPCTSTR lpszProfileName);
  virtual void SaveState(LPCTSTR lpszProfileName);

  // Windows told of bars made and going (WM_BARNOTIFY).
  static UINT GetBarNotifyMsg();
  void AddNotify(HWND hWnd);
  void RemoveNotify(HWND hWnd);
  void NotifyBar(UINT nBarID, int nCode);

  BOOL IsConfigMode() const { return m_bConfigMode; }
  virtual void EnterConfigMode();
  virtual void ExitConfigMode();

  CFrameWnd* m_pFrameWnd;
  BOOL m_bConfigMode;
  BOOL m_bPendingLayout;   // a layout waits while the customisation runs
  BOOL m_bPendingNotify;

 protected:
  std::vector<HWND> m_notify;
};

class SECToolBarManager : public SECControlBarManager {
  DECLARE_DYNAMIC(SECToolBarManager)
 public:
  explicit SECToolBarManager(CFrameWnd* pFrameWnd);
  ~SECToolBarManager() override;

  // The resource's button ids (its RT_TOOLBAR) and its bitmap, if it has one.
  virtual BOOL LoadToolBarResource(UINT nIDResource);
  void DefineDefaultToolBar(UINT nID, LPCTSTR lpszTitle, UINT nBtnCount, const UINT* lpBtnIDs,
                            DWORD dwAlignment = CBRS_ALIGN_ANY, UINT nDockBarID = AFX_IDW_DOCKBAR_TOP,
                            UINT nDockNextToID = 0, BOOL bDocked = TRUE, BOOL bVisible = TRUE);
  const SECDefaultToolBar* FindDefaultToolBar(UINT nID) const;
  // Every default toolbar made as a custom toolbar and placed as defined.
  virtual void SetDefaultDockState();
  // A custom toolbar with these buttons, docked at the top or floating.
  virtual SECCustomToolBar* CreateUserToolBar(UINT nID, LPCTSTR lpszTitle, const UINT* lpBtnIDs, int nCount);
  CControlBar* CreateControlBar(SECControlBarInfo* pInfo) override;
  // A free id for a new toolbar.
  UINT NextToolBarID() const;
  // The image of a command in m_bmpBtns: its place among the ids that are
  // not separators; -1 when no loaded resource has it.
  int ImageOfCommand(UINT nID) const;
  // Tool tips on or off for every custom toolbar.
  void EnableToolTips(BOOL bEnable);
  void LoadState(LPCTSTR lpszProfileName) override;
  void SaveState(LPCTSTR lpszProfileName) override;

  CBitmap m_bmpBtns;          // the buttons' images
  std::vector<UINT> m_btnIDs; // the button ids of the resource
  UINT* m_pBtnIDs;            // = m_btnIDs.data()
  int m_nBtnCount;
  CSize m_sizeImage;          // 16 x 15 until a resource is loaded
  UINT m_nLastLoadedID;
  BOOL m_bToolTips;
  BOOL m_bCoolLook;
  BOOL m_bLargeBtns;          // not used
  std::vector<SECDefaultToolBar> m_defaults;
};
