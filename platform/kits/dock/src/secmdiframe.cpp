// The kit's MDI frame and child: the kit's dock bars and floating frames,
// docking with a share of a side, and the dock state with the kit's values.
#include <afxwin.h>

#include "framepriv_kit.h"
#include "secframe.h"

IMPLEMENT_DYNCREATE(SECMDIFrameWnd, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(SECMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(SECMDIFrameWnd, CMDIFrameWnd)
  ON_WM_NCACTIVATE()
  ON_WM_ENABLE()
END_MESSAGE_MAP()

SECMDIChildWnd::SECMDIChildWnd() = default;
SECMDIChildWnd::~SECMDIChildWnd() = default;

SECMDIFrameWnd::SECMDIFrameWnd() : m_pControlBarManager(NULL), m_bCustomCaption(FALSE) {}

SECMDIFrameWnd::~SECMDIFrameWnd() {
  delete m_pControlBarManager;
  m_pControlBarManager = NULL;
}

void SECMDIFrameWnd::EnableCustomCaption(BOOL bEnable, BOOL bRedraw) {
  m_bCustomCaption = bEnable;
  if (bRedraw && m_hWnd != NULL) ::RedrawWindow(m_hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE);
}

CFrameWnd* SECMDIFrameWnd::GetActiveFrame() {
  CFrameWnd* pFrame = CMDIFrameWnd::GetActiveFrame();
  return pFrame != NULL ? pFrame : this;
}

BOOL SECMDIFrameWnd::OnNcActivate(BOOL bActive) {
  // The caption is the window manager's; a derived frame adds its own handling before this.
  return static_cast<BOOL>(DefWindowProc(WM_NCACTIVATE, static_cast<WPARAM>(bActive), 0));
}

void SECMDIFrameWnd::OnEnable(BOOL bEnable) {
  if (!bEnable && m_pControlBarManager != NULL && m_pControlBarManager->IsConfigMode()) {
    ::EnableWindow(m_hWnd, TRUE);
    return;
  }
  CMDIFrameWnd::OnEnable(bEnable);
}

void SECMDIFrameWnd::EnableDocking(DWORD dwDockStyle) {
  if (m_hWnd != NULL) {
    for (const kest::dock::Side& side : kest::dock::kSides) {
      if (!(dwDockStyle & side.align) || GetControlBar(side.id) != NULL) continue;
      SECDockBar* pDockBar = new SECDockBar(FALSE);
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
    if (pFrame->m_hWnd != NULL) pFrame->DestroyWindow();
    else delete pFrame;
    return NULL;
  }
  return pFrame;
}

void SECMDIFrameWnd::DockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nCol, int nRow, float fPctWidth,
                                      int nHeight) {
  if (pBar == NULL) return;
  BOOL bHorz = nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
  if (auto* pKitBar = dynamic_cast<SECControlBar*>(pBar)) {
    pKitBar->m_fProportion = bHorz ? fPctWidth : 0.0f;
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
  for (size_t i = 1; i < pDockBar->m_arrBars.size(); ++i) {
    CControlBar* p = pDockBar->m_arrBars[i];
    if (p == NULL) {
      ++row;
      col = 0;
      continue;
    }
    if (row != nRow) continue;
    if (pRowFirst == NULL) pRowFirst = p;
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
    if (pInfo->m_bDockBar || GetControlBar(pInfo->m_nBarID) != NULL || pManager == NULL) continue;
    if (auto* pEx = dynamic_cast<SECControlBarInfo*>(pInfo)) pManager->CreateControlBar(pEx);
  }
  CFrameWnd::SetDockState(state);
  // Kit bars on kit dock bars get the dock bar's own step.
  for (CControlBarInfo* pInfo : state.m_arrBarInfo) {
    auto* pBar = dynamic_cast<SECControlBar*>(pInfo->m_pBar);
    if (pBar == NULL) continue;
    if (auto* pDockBar = dynamic_cast<SECDockBar*>(pBar->m_pDockBar)) pDockBar->PostLoadBar(pBar);
  }
}

BOOL SECMDIFrameWnd::GetToolTipText(UINT nID, CString& strText) {
  strText.Empty();
  CString full;
  if (nID == 0 || !full.LoadString(nID)) return FALSE;
  int nl = full.Find('\n');
  if (nl < 0) return FALSE;
  strText = full.Mid(nl + 1);
  return TRUE;
}
