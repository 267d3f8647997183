// The kit's MDI frame and child: the kit's dock bars and floating frames,
// docking with a share of a side, and the dock state with the kit's values.
#include <afxwin.h>

#include "framepriv_kit.h"
#include "secframe.h"

// Extends an MDI main frame with kit dock bars, bars that float inside an MDI child, and saved
// layouts that can recreate missing bars. EnableDocking must run before bars are docked by side;
// DockControlBarEx and FloatControlBarInMDIChild then move a bar between dock bars. An
// SECMDIFloatWnd wraps one floating dock bar and keeps its position in the main frame's client
// coordinates. SetDockState works in a fixed order: create missing bars, let the framework restore
// the docking, place the MDI floating frames, then finish the kit bars.
IMPLEMENT_DYNCREATE(SECMDIFrameWnd, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(SECMDIChildWnd, CMDIChildWnd)
IMPLEMENT_DYNCREATE(SECMDIFloatWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(SECMDIFrameWnd, CMDIFrameWnd)
  ON_WM_NCACTIVATE()
  ON_WM_ENABLE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(SECMDIFloatWnd, CMDIChildWnd)
  ON_WM_CLOSE()
  ON_WM_SIZE()
END_MESSAGE_MAP()

SECMDIChildWnd::SECMDIChildWnd() = default;
SECMDIChildWnd::~SECMDIChildWnd() = default;

SECMDIFrameWnd::SECMDIFrameWnd() : m_pControlBarManager(NULL), m_bCustomCaption(FALSE) {}

SECMDIFrameWnd::~SECMDIFrameWnd() {
  // The frame owns the manager, so a manager set here must come from new and must not be deleted
  // elsewhere.
  delete m_pControlBarManager;
  m_pControlBarManager = NULL;
}

void SECMDIFrameWnd::EnableCustomCaption(BOOL bEnable, BOOL bRedraw) {
  m_bCustomCaption = bEnable;
  // RDW_FRAME makes the non-client area repaint too. Before the window exists only the flag is
  // stored.
  if (bRedraw && m_hWnd != NULL) ::RedrawWindow(m_hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
}

CFrameWnd* SECMDIFrameWnd::GetActiveFrame() {
  CFrameWnd* pFrame = CMDIFrameWnd::GetActiveFrame();
  // With no active child frame the main frame stands in, so callers get a frame in either case.
  return pFrame != NULL ? pFrame : this;
}

BOOL SECMDIFrameWnd::OnNcActivate(BOOL bActive) {
  // The caption is the window manager's; a derived frame adds its own handling before this.
  return static_cast<BOOL>(DefWindowProc(WM_NCACTIVATE, static_cast<WPARAM>(bActive), 0));
}

void SECMDIFrameWnd::OnEnable(BOOL bEnable) {
  // In configuration mode a disable is undone at once, so the bars keep taking the mouse.
  // EnableWindow sends WM_ENABLE again with TRUE, which fails this test and reaches the base
  // class, so there is no endless loop.
  if (!bEnable && m_pControlBarManager != NULL && m_pControlBarManager->IsConfigMode()) {
    ::EnableWindow(m_hWnd, TRUE);
    return;
  }
  CMDIFrameWnd::OnEnable(bEnable);
}

void SECMDIFrameWnd::EnableDocking(DWORD dwDockStyle) {
  if (m_hWnd != NULL) {
    for (const kest::dock::Side& side : kest::dock::kSides) {
      // A side that already has a dock bar is passed over, so repeated calls are harmless. The
      // kit's bars must come before the framework call below, which would otherwise fill these
      // sides with its own kind.
      if (!(dwDockStyle & side.align) || GetControlBar(side.id) != NULL) continue;
      SECDockBar* pDockBar = new SECDockBar(FALSE);
      // No pointer is kept here; auto-delete frees the dock bar together with its window.
      pDockBar->m_bAutoDelete = TRUE;
      if (!pDockBar->Create(this, this, side.align, side.id)) delete pDockBar;
    }
  }
  // The framework makes only the dock bars still missing.
  CFrameWnd::EnableDocking(dwDockStyle);
}

CMiniDockFrameWnd* SECMDIFrameWnd::CreateFloatingFrame(DWORD dwStyle) {
  SECMiniDockFrameWnd* pFrame = new SECMiniDockFrameWnd;
  if (!pFrame->Create(this, dwStyle)) {
    // A frame window deletes its own object when destroyed, so delete is used only when no window
    // was made.
    if (pFrame->m_hWnd != NULL) pFrame->DestroyWindow();
    else delete pFrame;
    return NULL;
  }
  return pFrame;
}

namespace {
// Kit value 4 of a bar's record: the bar floats as an MDI child.
bool FloatsInMDIChild(const CDockState& state, UINT nBarID) {
  for (const CControlBarInfo* pInfo : state.m_arrBarInfo) {
    // The first record with this id that is not a dock bar decides. No such record, or one without
    // kit values, means an ordinary floating frame.
    if (pInfo->m_nBarID != nBarID || pInfo->m_bDockBar) continue;
    const auto* pEx = dynamic_cast<const SECControlBarInfo*>(pInfo);
    return pEx != NULL && pEx->m_kit.dwValue[3] != 0;
  }
  return false;
}
}  // namespace

CDockBar* SECMDIFrameWnd::CreateFloatingDockBar(const CDockState& state, const CControlBarInfo& info) {
  bool bMDI = false;
  // One bar marked for an MDI child is enough to choose that kind of frame for the whole group.
  // Zero entries are not bars, and the hidden flag is masked off because the records hold plain
  // ids.
  for (DWORD id : info.m_arrBarID)
    if (id != 0 && FloatsInMDIChild(state, id & ~AFX_DOCKSTATE_HIDDEN)) bMDI = true;
  if (!bMDI || m_hWndMDIClient == NULL) return CMDIFrameWnd::CreateFloatingDockBar(state, info);
  SECMDIFloatWnd* pFloat = new SECMDIFloatWnd;
  if (!pFloat->Create(this, info.m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT)) {
    if (pFloat->m_hWnd != NULL) pFloat->DestroyWindow();
    else delete pFloat;
    return NULL;
  }
  pFloat->SetFramePos(info.m_pointPos);
  // The dock bar is a member of the floating window and lives exactly as long as it; the caller
  // must not delete it.
  return &pFloat->m_wndDockBar;
}

BOOL SECMDIFrameWnd::FloatControlBarInMDIChild(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (pBar == NULL || pBar->GetSafeHwnd() == NULL || m_hWndMDIClient == NULL) return FALSE;
  SECMDIFloatWnd* pFloat = NULL;
  if (auto* pKitBar = dynamic_cast<SECControlBar*>(pBar); pKitBar != NULL && pKitBar->IsMDIFloating())
    pFloat = dynamic_cast<SECMDIFloatWnd*>(pBar->m_pDockBar->GetParent());
  // A frame is reused only when the bar is alone in it. With two bars docked there, a new frame is
  // made so that the other bar stays where it is.
  if (pFloat == NULL || pFloat->m_wndDockBar.GetDockedCount() > 1) {
    pFloat = new SECMDIFloatWnd;
    if (!pFloat->Create(this, dwStyle)) {
      if (pFloat->m_hWnd != NULL) pFloat->DestroyWindow();
      else delete pFloat;
      return FALSE;
    }
    DockControlBar(pBar, &pFloat->m_wndDockBar, NULL);
  }
  pBar->m_dwMRUFloatStyle = dwStyle;
  pFloat->SetFramePos(point);
  pFloat->RecalcLayout();
  RecalcLayout();
  return TRUE;
}

// --- a bar's MDI floating frame ---------------------------------------------------------------

SECMDIFloatWnd::SECMDIFloatWnd() : m_wndDockBar(TRUE), m_pFrame(NULL), m_bFitting(FALSE) {}
SECMDIFloatWnd::~SECMDIFloatWnd() = default;

BOOL SECMDIFloatWnd::Create(SECMDIFrameWnd* pFrame, DWORD dwBarStyle) {
  m_pFrame = pFrame;
  LPCTSTR cls = AfxRegisterWndClass(0, LoadCursorA(NULL, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), NULL);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
  if (!CMDIChildWnd::Create(cls, "", style, CRect(0, 0, 120, 60), pFrame, NULL)) return FALSE;
  // Only a purely vertical style gives a left-aligned dock bar; both orientation bits, or neither,
  // give a top-aligned one.
  DWORD align = (dwBarStyle & CBRS_ORIENT_VERT) && !(dwBarStyle & CBRS_ORIENT_HORZ) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
  return m_wndDockBar.Create(this, pFrame, align, AFX_IDW_DOCKBAR_FLOAT);
}

void SECMDIFloatWnd::RecalcLayout(BOOL bNotify) {
  (void)bNotify;
  // The flag stops a resize made during fitting from starting another fit, and tells OnSize that
  // such a size is not the user's choice.
  if (m_bFitting) return;
  m_bFitting = TRUE;
  m_wndDockBar.FitFloatingFrame(this);
  m_bFitting = FALSE;
}

void SECMDIFloatWnd::OnSize(UINT nType, int cx, int cy) {
  // Sized by the user: a bar that is not a toolbar takes the new size.
  if (!m_bFitting && nType != SIZE_MINIMIZED && cx > 0 && cy > 0 && m_wndDockBar.GetDockedCount() == 1) {
    // The list can hold NULL entries, for which dynamic_cast gives NULL. Toolbars are left out
    // because their size follows from their buttons.
    for (CControlBar* pBar : m_wndDockBar.m_arrBars) {
      auto* pKitBar = dynamic_cast<SECControlBar*>(pBar);
      if (pKitBar != NULL && dynamic_cast<SECToolBar*>(pKitBar) == NULL) pKitBar->m_szFloat = CSize(cx, cy);
    }
  }
  CMDIChildWnd::OnSize(nType, cx, cy);
}

void SECMDIFloatWnd::OnClose() {
  // The close box hides the bars; the window stays for showing them again.
  CFrameWnd* pSite = m_wndDockBar.m_pDockSite;
  for (CControlBar* pBar : m_wndDockBar.m_arrBars)
    if (pBar != NULL && pSite != NULL) pSite->ShowControlBar(pBar, FALSE, FALSE);
}

CPoint SECMDIFloatWnd::GetFramePos() const {
  CRect rect;
  GetWindowRect(&rect);
  // The result is in the frame's client coordinates, the same system SetFramePos takes, so a saved
  // position can be handed straight back.
  if (m_pFrame != NULL) m_pFrame->ScreenToClient(&rect);
  return rect.TopLeft();
}

void SECMDIFloatWnd::SetFramePos(CPoint point) {
  // From the frame's client area to the MDI client's.
  if (m_pFrame != NULL) {
    // If the MDI client area starts at (0, 50) in the frame's client area, the point (100, 80)
    // becomes (100, 30).
    m_pFrame->ClientToScreen(&point);
    ::ScreenToClient(m_pFrame->m_hWndMDIClient, &point);
  }
  ::SetWindowPos(m_hWnd, NULL, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SECMDIFrameWnd::DockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nCol, int nRow, float fPctWidth,
                                      int nHeight) {
  if (pBar == NULL) return;
  BOOL bHorz = nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
  if (auto* pKitBar = dynamic_cast<SECControlBar*>(pBar)) {
    // The share of the width has a meaning only on the top and bottom sides; elsewhere it is reset
    // to 0.
    pKitBar->m_fProportion = bHorz ? fPctWidth : 0.0f;
    // The value is the bar's thickness: its height on a horizontal side, its width on a vertical
    // one. Zero or less keeps the present size.
    if (nHeight > 0) {
      if (bHorz) pKitBar->m_szDockHorz.cy = nHeight;
      else pKitBar->m_szDockVert.cx = nHeight;
    }
  }
  CDockBar* pDockBar = dynamic_cast<CDockBar*>(GetControlBar(nDockBarID));
  if (pDockBar == NULL) {
    DockControlBar(pBar, nDockBarID, NULL);
    return;
  }
  // Row nRow, after nCol bars of it; past the last row, a new one.
  int row = 0, col = 0;
  CControlBar* pBefore = NULL;
  CControlBar* pRowFirst = NULL;
  // Entry 0 is skipped because it is the mark before row 0; later NULL entries end a row. For
  // NULL, A, B, NULL, C, NULL, row 0 with nCol 1 finds A as the bar to follow, and row 2 finds
  // nothing.
  for (size_t i = 1; i < pDockBar->m_arrBars.size(); ++i) {
    CControlBar* p = pDockBar->m_arrBars[i];
    if (p == NULL) {
      ++row;
      col = 0;
      continue;
    }
    if (row != nRow) continue;
    if (pRowFirst == NULL) pRowFirst = p;
    // A column past the end of the row leaves the row's last bar here, so the new bar goes after
    // it; column 0 leaves NULL.
    if (col++ < nCol) pBefore = p;
  }
  if (pRowFirst == NULL) {
    DockControlBar(pBar, pDockBar, NULL);
    return;
  }
  CRect anchor;
  (pBefore != NULL ? pBefore : pRowFirst)->GetWindowRect(&anchor);
  CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
  CRect rect;
  if (bHorz) {
    // The rectangle starts at the right edge of the bar before it, or one pixel ahead of the row's
    // first bar: a first bar at 100 gives 99.
    int left = pBefore != NULL ? anchor.right : anchor.left - 1;
    rect = CRect(left, anchor.top, left + size.cx, anchor.top + size.cy);
  } else {
    int top = pBefore != NULL ? anchor.bottom : anchor.top - 1;
    rect = CRect(anchor.left, top, anchor.left + size.cx, top + size.cy);
  }
  DockControlBar(pBar, pDockBar, &rect);
}

void SECMDIFrameWnd::GetDockState(SECDockState& state) const { CFrameWnd::GetDockState(state); }

void SECMDIFrameWnd::SetDockState(const SECDockState& state) {
  // Bars the frame lacks are made from their records first (custom toolbars).
  SECControlBarManager* pManager = state.m_pManager != NULL ? state.m_pManager : m_pControlBarManager;
  for (CControlBarInfo* pInfo : state.m_arrBarInfo) {
    // Records of bars that already exist need no creation, and without a manager the missing ones
    // stay missing.
    if (pInfo->m_bDockBar || GetControlBar(pInfo->m_nBarID) != NULL || pManager == NULL) continue;
    if (auto* pEx = dynamic_cast<SECControlBarInfo*>(pInfo)) pManager->CreateControlBar(pEx);
  }
  CFrameWnd::SetDockState(state);
  // With the frame laid out, MDI floating frames go where they were in the frame.
  for (CControlBarInfo* pInfo : state.m_arrBarInfo) {
    // Floating frames left empty are gone, and their dock bars with them.
    if (pInfo->m_pBar == NULL || pInfo->m_nBarID != AFX_IDW_DOCKBAR_FLOAT) continue;
    if (m_listControlBars.Find(pInfo->m_pBar) == NULL) continue;
    if (auto* pFloat = dynamic_cast<SECMDIFloatWnd*>(pInfo->m_pBar->GetParent())) pFloat->SetFramePos(pInfo->m_pointPos);
  }
  // Kit bars on kit dock bars get the dock bar's own step.
  for (CControlBarInfo* pInfo : state.m_arrBarInfo) {
    auto* pBar = dynamic_cast<SECControlBar*>(pInfo->m_pBar);
    if (pBar == NULL) continue;
    if (auto* pDockBar = dynamic_cast<SECDockBar*>(pBar->m_pDockBar)) pDockBar->PostLoadBar(pBar);
  }
}

BOOL SECMDIFrameWnd::GetToolTipText(UINT nID, CString& strText) { return kest::dock::CommandTip(nID, strText); }

bool kest::dock::CommandTip(UINT nID, CString& strText) {
  strText.Empty();
  CString full;
  // The text after the first newline is the tip: "Open a file\nOpen" gives "Open". On failure the
  // text stays empty, which callers that ignore the result rely on.
  if (nID == 0 || !full.LoadString(nID)) return false;
  int nl = full.Find('\n');
  if (nl < 0) return false;
  strText = full.Mid(nl + 1);
  return true;
}
