// Dock bars and the floating frame: bars in rows along a side, or alone in
// a small tool window.
#include <afxwin.h>

#include <afxdock.h>

#include <algorithm>

#include "framepriv.h"

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
  ON_WM_SIZE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CFrameWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace kest::afx {

void LeaveDockBar(CControlBar* pBar) {
  CDockBar* pDockBar = dynamic_cast<CDockBar*>(pBar->m_pDockBar);
  pBar->m_pDockBar = NULL;
  if (pDockBar != NULL) pDockBar->RemoveControlBar(pBar);
}

}  // namespace kest::afx

// --- dock bar ---------------------------------------------------------------------------------

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating) {
  m_arrBars.push_back(NULL);
  m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CDockBar::~CDockBar() {
  // Bars still held forget their dock bar, so they never reach a freed one.
  for (CControlBar* pBar : m_arrBars)
    if (pBar != NULL && pBar->m_pDockBar == this) pBar->m_pDockBar = NULL;
  m_arrBars.assign(1, NULL);
}

BOOL CDockBar::Create(CWnd* pParentWnd, CFrameWnd* pDockSite, DWORD dwStyle, UINT nID) {
  m_dwStyle = dwStyle & CBRS_ALL;
  LPCTSTR cls = AfxRegisterWndClass(0, LoadCursorA(NULL, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), NULL);
  DWORD style = (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (!CreateEx(0, cls, NULL, style, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  // Floating dock bars join the dock site's list too: the dock state keeps them.
  m_pDockSite = pDockSite;
  if (pDockSite != NULL) pDockSite->AddControlBar(this);
  return TRUE;
}

BOOL CDockBar::IsHorz() const { return (m_dwStyle & CBRS_ORIENT_VERT) == 0 || (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }

int CDockBar::FindBar(CControlBar* pBar) const {
  for (size_t i = 0; i < m_arrBars.size(); ++i)
    if (m_arrBars[i] == pBar) return static_cast<int>(i);
  return -1;
}

std::vector<std::pair<int, int>> CDockBar::Rows() const {
  std::vector<std::pair<int, int>> rows;
  int first = 1;
  for (int i = 1; i <= static_cast<int>(m_arrBars.size()); ++i) {
    if (i == static_cast<int>(m_arrBars.size()) || m_arrBars[i] == NULL) {
      if (i > first) rows.emplace_back(first, i);
      first = i + 1;
    }
  }
  return rows;
}

CSize CDockBar::BarSize(CControlBar* pBar) const {
  BOOL bHorz = IsHorz();
  return pBar->CalcFixedLayout(FALSE, bHorz);
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) {
  if (pBar == NULL || pBar->GetSafeHwnd() == NULL) return;
  if (pBar->m_pDockBar != NULL && pBar->m_pDockBar != this) kest::afx::LeaveDockBar(pBar);
  if (FindBar(pBar) >= 0) RemoveControlBar(pBar);
  BOOL bHorz = IsHorz();
  // The bar takes the dock bar's side as its alignment.
  DWORD align = m_bFloating ? (m_dwStyle & CBRS_ALIGN_ANY) : (m_dwStyle & CBRS_ALIGN_ANY);
  if (align == 0) align = CBRS_ALIGN_TOP;
  pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align | (m_bFloating ? CBRS_FLOATING : 0);
  ::SetParent(pBar->m_hWnd, m_hWnd);
  pBar->m_pDockBar = this;
  pBar->m_uMRUDockID = static_cast<UINT>(GetDlgCtrlID());

  if (lpRect == NULL) {
    if (m_arrBars.back() != NULL) m_arrBars.push_back(NULL);
    m_arrBars.push_back(pBar);
    ::MoveWindow(pBar->m_hWnd, 0, 0, 0, 0, FALSE);
    LayoutBars();
    return;
  }
  CRect rect = *lpRect;
  ScreenToClient(&rect);
  if (!m_bFloating) pBar->m_rectMRUDockPos = rect;
  int along = bHorz ? rect.left : rect.top;
  int across = bHorz ? (rect.top + rect.bottom) / 2 : (rect.left + rect.right) / 2;
  // The row whose band holds the rectangle's middle; before the first or past
  // the last one, a new row there.
  int offset = 0;
  auto rows = Rows();
  int insertAt = -1;
  for (auto [first, last] : rows) {
    int thick = 0;
    for (int i = first; i < last; ++i) {
      CSize s = BarSize(m_arrBars[i]);
      thick = std::max(thick, static_cast<int>(bHorz ? s.cy : s.cx));
    }
    if (across < offset) {  // before this row: a row of its own
      insertAt = first - 1;
      m_arrBars.insert(m_arrBars.begin() + insertAt + 1, {pBar, NULL});
      break;
    }
    if (across < offset + thick) {
      insertAt = last;
      for (int i = first; i < last; ++i) {
        CRect r;
        m_arrBars[i]->GetWindowRect(&r);
        ScreenToClient(&r);
        if (along < (bHorz ? r.left : r.top)) {
          insertAt = i;
          break;
        }
      }
      m_arrBars.insert(m_arrBars.begin() + insertAt, pBar);
      break;
    }
    offset += thick;
  }
  if (insertAt < 0) {
    if (m_arrBars.back() != NULL) m_arrBars.push_back(NULL);
    m_arrBars.push_back(pBar);
  }
  // The bar keeps its place along the row as far as the bars before it allow.
  ::MoveWindow(pBar->m_hWnd, bHorz ? std::max(0, along) : 0, bHorz ? 0 : std::max(0, along), 0, 0, FALSE);
  LayoutBars();
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar) {
  int i = FindBar(pBar);
  if (i <= 0) return FALSE;
  m_arrBars.erase(m_arrBars.begin() + i);
  // Two row ends in a row, or one at the end, mean an emptied row.
  for (size_t k = 1; k < m_arrBars.size();) {
    if (m_arrBars[k] == NULL && (k + 1 == m_arrBars.size() || m_arrBars[k + 1] == NULL) && m_arrBars[k - 1] == NULL)
      m_arrBars.erase(m_arrBars.begin() + static_cast<long>(k));
    else
      ++k;
  }
  while (m_arrBars.size() > 1 && m_arrBars.back() == NULL) m_arrBars.pop_back();
  if (pBar->m_pDockBar == this) pBar->m_pDockBar = NULL;
  if (m_hWnd != NULL) LayoutBars();
  return TRUE;
}

int CDockBar::GetDockedCount() const {
  return static_cast<int>(std::count_if(m_arrBars.begin(), m_arrBars.end(), [](CControlBar* p) { return p != NULL; }));
}

int CDockBar::GetDockedVisibleCount() const {
  int n = 0;
  for (CControlBar* p : m_arrBars)
    if (p != NULL && p->GetSafeHwnd() && (p->GetStyle() & WS_VISIBLE)) ++n;
  return n;
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  (void)bStretch;
  (void)bHorz;
  CSize used = Place(FALSE);
  if (m_bFloating) return used;
  return IsHorz() ? CSize(32767, used.cy) : CSize(used.cx, 32767);
}

void CDockBar::LayoutBars() {
  if (m_hWnd != NULL) Place(TRUE);
}

CSize CDockBar::Place(BOOL bMove) {
  // Rows one after the other across the dock bar; in a row each bar at its
  // own place along it, but never over the bar before it.
  BOOL horz = IsHorz();
  int across = 0, along = 0;
  for (auto [first, last] : Rows()) {
    int thick = 0, length = 0;
    for (int i = first; i < last; ++i) {
      CControlBar* pBar = m_arrBars[i];
      if (!(pBar->GetStyle() & WS_VISIBLE)) continue;
      CSize s = BarSize(pBar);
      CRect r;
      pBar->GetWindowRect(&r);
      ScreenToClient(&r);
      int start = m_bFloating ? length : std::max(length, static_cast<int>(horz ? r.left : r.top));
      if (bMove) {
        if (horz) ::MoveWindow(pBar->m_hWnd, start, across, s.cx, s.cy, TRUE);
        else ::MoveWindow(pBar->m_hWnd, across, start, s.cx, s.cy, TRUE);
      }
      length = start + (horz ? s.cx : s.cy);
      thick = std::max(thick, static_cast<int>(horz ? s.cy : s.cx));
    }
    across += thick;
    along = std::max(along, length);
  }
  return horz ? CSize(along, across) : CSize(across, along);
}

void CDockBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  LayoutBars();
}

void CDockBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  (void)pTarget;
  (void)bDisableIfNoHndler;
}

// --- floating frame -------------------------------------------------------------------------

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

CMiniDockFrameWnd::~CMiniDockFrameWnd() = default;

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
  LPCTSTR cls = AfxRegisterWndClass(0, LoadCursorA(NULL, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), NULL);
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (!CreateEx(WS_EX_TOOLWINDOW, cls, "", style, CRect(0, 0, 100, 50), pParent, 0)) return FALSE;
  CFrameWnd* pSite = dynamic_cast<CFrameWnd*>(pParent);
  DWORD align = (dwBarStyle & CBRS_ORIENT_VERT) && !(dwBarStyle & CBRS_ORIENT_HORZ) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
  if (!m_wndDockBar.Create(this, pSite, align, AFX_IDW_DOCKBAR_FLOAT)) return FALSE;
  return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL bNotify) {
  (void)bNotify;
  m_wndDockBar.FitFloatingFrame(this);
}

void CDockBar::FitFloatingFrame(CWnd* pFrame) {
  if (pFrame == NULL || pFrame->m_hWnd == NULL || m_hWnd == NULL) return;
  CSize size = CalcFixedLayout(FALSE, IsHorz());
  CRect rect(0, 0, std::max(static_cast<int>(size.cx), 16), std::max(static_cast<int>(size.cy), 8));
  ::AdjustWindowRectEx(&rect, pFrame->GetStyle(), FALSE, pFrame->GetExStyle());
  ::SetWindowPos(pFrame->m_hWnd, NULL, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::MoveWindow(m_hWnd, 0, 0, size.cx, size.cy, TRUE);
  LayoutBars();
  // The caption is the title of the first bar held.
  for (CControlBar* pBar : m_arrBars) {
    if (pBar == NULL) continue;
    CString title;
    pBar->GetWindowText(title);
    pFrame->SetWindowText(title);
    break;
  }
  BOOL bShow = GetDockedVisibleCount() > 0;
  if (bShow != ((pFrame->GetStyle() & WS_VISIBLE) != 0)) ::ShowWindow(pFrame->m_hWnd, bShow ? SW_SHOWNA : SW_HIDE);
}

void CMiniDockFrameWnd::OnClose() {
  // Closing the tool window hides its bars; the frame stays for showing them again.
  CFrameWnd* pSite = m_wndDockBar.m_pDockSite;
  for (CControlBar* pBar : m_wndDockBar.m_arrBars)
    if (pBar != NULL && pSite != NULL) pSite->ShowControlBar(pBar, FALSE, FALSE);
}
