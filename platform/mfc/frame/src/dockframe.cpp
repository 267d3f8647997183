// The frame's side of docking: its four dock bars, docking and floating a
// bar, and showing or hiding one wherever it is.
#include <afxwin.h>

#include <afxdock.h>

#include "framepriv.h"

namespace {

struct Side {
  DWORD align;
  UINT id;
};
// The order the dock bars are made in, and so the order they take space.
constexpr Side kSides[] = {{CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
                           {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
                           {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
                           {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT}};

// The floating dock bar a bar is held in, if any.
CDockBar* FloatingDockBarOf(CControlBar* pBar) {
  CDockBar* pDockBar = dynamic_cast<CDockBar*>(pBar->m_pDockBar);
  return pDockBar != NULL && pDockBar->m_bFloating ? pDockBar : NULL;
}

// A floating frame whose last bar left goes away.
void DropEmptyFloatingFrame(CDockBar* pDockBar) {
  CFrameWnd* pFrame = kest::afx::FloatingHolder(pDockBar);
  if (pFrame == NULL || pFrame->m_hWnd == NULL) return;
  if (pDockBar->GetDockedCount() == 0) {
    // Activation goes back to the dock site, not to whatever window is next.
    CFrameWnd* pSite = pDockBar->m_pDockSite;
    if (::GetActiveWindow() == pFrame->m_hWnd && pSite != NULL) ::SetActiveWindow(pSite->m_hWnd);
    pFrame->DestroyWindow();
  }
  else pFrame->RecalcLayout();
}

}  // namespace

namespace kest::afx {
CFrameWnd* FloatingHolder(CDockBar* pDockBar) {
  if (pDockBar == NULL || !pDockBar->m_bFloating || pDockBar->m_hWnd == NULL) return NULL;
  return dynamic_cast<CFrameWnd*>(pDockBar->GetParent());
}
CPoint FloatingPos(CDockBar* pDockBar) {
  CFrameWnd* pFrame = FloatingHolder(pDockBar);
  if (pFrame == NULL) return CPoint(0, 0);
  CRect rect;
  pFrame->GetWindowRect(&rect);
  if ((pFrame->GetStyle() & WS_CHILD) && pDockBar->m_pDockSite != NULL) pDockBar->m_pDockSite->ScreenToClient(&rect);
  return rect.TopLeft();
}
}  // namespace kest::afx

BOOL CControlBar::IsFloating() const {
  const CDockBar* pDockBar = dynamic_cast<const CDockBar*>(m_pDockBar);
  return pDockBar != NULL && pDockBar->m_bFloating;
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  if (m_hWnd == NULL) return;
  for (const Side& side : kSides) {
    if (!(m_dwDockStyle & side.align) || GetControlBar(side.id) != NULL) continue;
    CDockBar* pDockBar = new CDockBar(FALSE);
    pDockBar->m_bAutoDelete = TRUE;
    if (!pDockBar->Create(this, this, side.align, side.id)) delete pDockBar;
  }
  RecalcLayout();
}

CMiniDockFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD dwStyle) {
  CMiniDockFrameWnd* pFrame = new CMiniDockFrameWnd;
  if (!pFrame->Create(this, dwStyle)) {
    if (pFrame->m_hWnd != NULL) pFrame->DestroyWindow();  // deletes itself
    else delete pFrame;
    return NULL;
  }
  return pFrame;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  if (pBar == NULL) return;
  CDockBar* pDockBar = NULL;
  if (nDockBarID != 0) {
    pDockBar = dynamic_cast<CDockBar*>(GetControlBar(nDockBarID));
  } else {
    // The first side both the bar and the frame allow.
    DWORD allowed = pBar->m_dwDockStyle & m_dwDockStyle;
    for (const Side& side : kSides) {
      if (!(allowed & side.align)) continue;
      pDockBar = dynamic_cast<CDockBar*>(GetControlBar(side.id));
      if (pDockBar != NULL) break;
    }
  }
  if (pDockBar != NULL) {
    DockControlBar(pBar, pDockBar, lpRect);
    return;
  }
  // Without dock bars the bar takes the side of the frame the id names.
  DWORD align = pBar->m_dwStyle & CBRS_ALIGN_ANY;
  for (const Side& side : kSides)
    if (side.id == nDockBarID) align = side.align;
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | align;
  pBar->m_pDockSite = this;
  AddControlBar(pBar);
  RecalcLayout();
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
  if (pBar == NULL || pDockBar == NULL) return;
  CDockBar* pOldDockBar = FloatingDockBarOf(pBar);
  CFrameWnd* pOldFrame = kest::afx::FloatingHolder(pOldDockBar);
  if (pOldFrame != NULL && pDockBar->m_bFloating == FALSE) {
    CRect r;
    pOldFrame->GetWindowRect(&r);
    pBar->m_ptMRUFloatPos = r.TopLeft();
  }
  pBar->m_pDockSite = this;
  AddControlBar(pBar);
  pDockBar->DockControlBar(pBar, lpRect);
  if (pOldDockBar != NULL && pOldDockBar != pDockBar) DropEmptyFloatingFrame(pOldDockBar);
  if (CFrameWnd* pNewFrame = kest::afx::FloatingHolder(FloatingDockBarOf(pBar))) pNewFrame->RecalcLayout();
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (pBar == NULL || pBar->GetSafeHwnd() == NULL) return;
  // A tool window of its own: the bar's present one when it holds nothing else.
  CMiniDockFrameWnd* pFrame = dynamic_cast<CMiniDockFrameWnd*>(kest::afx::FloatingHolder(FloatingDockBarOf(pBar)));
  if (pFrame == NULL || pFrame->m_wndDockBar.GetDockedCount() > 1) {
    pFrame = CreateFloatingFrame(dwStyle);
    if (pFrame == NULL) return;
    DockControlBar(pBar, &pFrame->m_wndDockBar, NULL);
  }
  pBar->m_dwMRUFloatStyle = dwStyle;
  pBar->m_ptMRUFloatPos = point;
  ::SetWindowPos(pFrame->m_hWnd, NULL, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  pFrame->RecalcLayout();
  RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (pBar == NULL || pBar->GetSafeHwnd() == NULL) return;
  pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  CDockBar* pDockBar = dynamic_cast<CDockBar*>(pBar->m_pDockBar);
  if (pDockBar != NULL) pDockBar->LayoutBars();
  if (CFrameWnd* pFrame = kest::afx::FloatingHolder(FloatingDockBarOf(pBar))) pFrame->RecalcLayout();
  if (bDelay) DelayRecalcLayout();
  else RecalcLayout();
}
