// CScrollView: scroll sizes kept in device units of a screen DC in the view's
// mapping mode, bar positions in device units, logical positions converted back.
#include <afxwin.h>

#include <afxdocview.h>
#include <afxprint.h>

#include <climits>

#include "framepriv.h"

#ifndef MM_NONE
// The state before SetScrollSizes(): UpdateBars() does nothing in it and OnPrepareDC() draws in
// MM_TEXT.
#define MM_NONE 0
#endif
#ifndef MM_SCALETOFIT
// Not a mode GDI knows, so it must not reach SetMapMode(): OnPrepareDC() turns it into
// MM_ANISOTROPIC with extents, and the position conversions leave it out.
#define MM_SCALETOFIT (-1)
#endif

// Scrolls a view over a canvas that may be larger than its window. SetScrollSizes() turns logical
// sizes into pixels, and UpdateBars() derives from them and the client size which bars show and
// how far they go. The scroll bars themselves hold the current position: scrolling moves them
// together with the window's pixels, and OnPrepareDC() reads them back to shift the viewport
// origin before drawing. Bar messages go through OnScroll() to OnScrollBy(), the wheel straight to
// OnScrollBy(). Scale-to-fit mode hides the bars and stretches the canvas over the client area.
IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

namespace {

// A screen DC in a mapping mode, for converting sizes and positions.
class ScreenMapping {
 public:
  // Without a DC the conversions leave their argument unchanged. SetMapMode() refuses MM_NONE,
  // which leaves the DC in MM_TEXT, one unit to a pixel.
  explicit ScreenMapping(int mode) : hdc_(GetDC(NULL)) {
    if (hdc_) SetMapMode(hdc_, mode);
  }
  ~ScreenMapping() {
    if (hdc_) ReleaseDC(NULL, hdc_);
  }
  ScreenMapping(const ScreenMapping&) = delete;
  ScreenMapping& operator=(const ScreenMapping&) = delete;
  void ToDevice(POINT* p) const {
    if (hdc_) LPtoDP(hdc_, p, 1);
  }
  void ToLogical(POINT* p) const {
    if (hdc_) DPtoLP(hdc_, p, 1);
  }
  // Sizes convert as vectors from the origin.
  void ToDevice(SIZE* s) const {
    POINT pts[2] = {{0, 0}, {s->cx, s->cy}};
    if (!hdc_) return;
    LPtoDP(hdc_, pts, 2);
    s->cx = pts[1].x - pts[0].x;
    s->cy = pts[1].y - pts[0].y;
  }

 private:
  HDC hdc_;
};

// The largest position a bar can take, with the page counted off. Range 0 to 999 with a page of
// 200 gives 999 - 199 = 800, where the last 200 pixels fill the window. A bar without scroll
// information gives 0.
int ScrollLimit(HWND hwnd, int nBar) {
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  if (!GetScrollInfo(hwnd, nBar, &si)) return 0;
  int limit = si.nMax - (si.nPage > 0 ? static_cast<int>(si.nPage) - 1 : 0);
  return limit < si.nMin ? si.nMin : limit;
}

}  // namespace

CScrollView::CScrollView()
    : m_nMapMode(MM_NONE),
      m_totalLog(0, 0),
      m_totalDev(0, 0),
      m_pageDev(0, 0),
      m_lineDev(0, 0),
      m_bCenter(FALSE),
      m_bInsideUpdate(FALSE) {}

CScrollView::~CScrollView() = default;

// Sizes come in logical units of nMapMode and are kept in pixels. Before the window exists they
// are just stored, and OnSize() sets the bars later.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  int nOldMapMode = m_nMapMode;
  m_nMapMode = nMapMode;
  m_totalLog = sizeTotal;
  {
    ScreenMapping map(m_nMapMode);
    m_totalDev = sizeTotal;
    map.ToDevice(&m_totalDev);
    m_pageDev = sizePage;
    map.ToDevice(&m_pageDev);
    m_lineDev = sizeLine;
    map.ToDevice(&m_lineDev);
  }
  // Modes whose y grows upwards give negative device heights.
  if (m_totalDev.cy < 0) m_totalDev.cy = -m_totalDev.cy;
  if (m_pageDev.cy < 0) m_pageDev.cy = -m_pageDev.cy;
  if (m_lineDev.cy < 0) m_lineDev.cy = -m_lineDev.cy;
  if (m_totalDev.cx < 0) m_totalDev.cx = -m_totalDev.cx;
  if (m_pageDev.cx < 0) m_pageDev.cx = -m_pageDev.cx;
  if (m_lineDev.cx < 0) m_lineDev.cx = -m_lineDev.cx;
  // A zero page becomes a tenth of the total and a zero line a tenth of the page, so the pages
  // must be settled first: a total of 1000 gives 100 and 10.
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
  if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
  if (m_hWnd != NULL) {
    UpdateBars();
    if (nOldMapMode != m_nMapMode) ::InvalidateRect(m_hWnd, NULL, TRUE);
  }
}

// The logical size is kept, so that OnSize() can fit the same canvas to a new client area.
void CScrollView::SetScaleToFitSize(SIZE sizeTotal) {
  m_nMapMode = MM_SCALETOFIT;
  m_totalLog = sizeTotal;
  if (m_hWnd != NULL) {
    ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
    // Measured after the bars are hidden, so their room counts as canvas.
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    m_totalDev = CSize(rc.right, rc.bottom);
    ::InvalidateRect(m_hWnd, NULL, TRUE);
  }
}

CPoint CScrollView::GetDeviceScrollPosition() const {
  if (m_hWnd == NULL) return CPoint(0, 0);
  return CPoint(::GetScrollPos(m_hWnd, SB_HORZ), ::GetScrollPos(m_hWnd, SB_VERT));
}

// In modes whose y grows upwards a position further down comes back as a negative y, as drawing in
// that mode expects.
CPoint CScrollView::GetScrollPosition() const {
  if (m_nMapMode == MM_SCALETOFIT) return CPoint(0, 0);
  CPoint pt = GetDeviceScrollPosition();
  if (m_nMapMode != MM_TEXT && m_nMapMode != MM_NONE) {
    ScreenMapping map(m_nMapMode);
    map.ToLogical(&pt);
  }
  return pt;
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
  nMapMode = m_nMapMode;
  sizeTotal = m_totalDev;
  sizePage = m_pageDev;
  sizeLine = m_lineDev;
}

int CScrollView::GetScrollLimitOf(int nBar) const { return m_hWnd ? ScrollLimit(m_hWnd, nBar) : 0; }

void CScrollView::ScrollToPosition(POINT pt) {
  if (m_nMapMode != MM_TEXT && m_nMapMode != MM_NONE && m_nMapMode != MM_SCALETOFIT) {
    ScreenMapping map(m_nMapMode);
    map.ToDevice(&pt);
  }
  // The limits are in pixels, so the clamp must follow the conversion.
  int xMax = GetScrollLimitOf(SB_HORZ);
  int yMax = GetScrollLimitOf(SB_VERT);
  if (pt.x < 0) pt.x = 0;
  else if (pt.x > xMax) pt.x = xMax;
  if (pt.y < 0) pt.y = 0;
  else if (pt.y > yMax) pt.y = yMax;
  ScrollToDevicePosition(pt);
}

// Moves the bars and shifts the window's contents by the change: from 0 to 50 they move 50 pixels
// left, and ScrollWindow() invalidates the strip uncovered.
void CScrollView::ScrollToDevicePosition(POINT ptDev) {
  if (m_hWnd == NULL) return;
  int xOrig = ::GetScrollPos(m_hWnd, SB_HORZ);
  ::SetScrollPos(m_hWnd, SB_HORZ, ptDev.x, TRUE);
  int yOrig = ::GetScrollPos(m_hWnd, SB_VERT);
  ::SetScrollPos(m_hWnd, SB_VERT, ptDev.y, TRUE);
  // The bar may have limited the position: scroll by what it took.
  int x = ::GetScrollPos(m_hWnd, SB_HORZ), y = ::GetScrollPos(m_hWnd, SB_VERT);
  if (x != xOrig || y != yOrig) ::ScrollWindow(m_hWnd, xOrig - x, yOrig - y, NULL, NULL);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  switch (m_nMapMode) {
    case MM_SCALETOFIT:
      // GDI ignores extents in the fixed modes, so MM_ANISOTROPIC has to come first; the logical
      // total then spans the pixel total on both axes.
      pDC->SetMapMode(MM_ANISOTROPIC);
      pDC->SetWindowExt(m_totalLog);
      pDC->SetViewportExt(m_totalDev);
      break;
    case MM_NONE: pDC->SetMapMode(MM_TEXT); break;
    default: pDC->SetMapMode(m_nMapMode); break;
  }
  CPoint ptVpOrg(0, 0);
  // A printed page starts at its own origin.
  if (!pDC->IsPrinting()) {
    // Position 150 puts the origin at -150, so canvas pixel 150 lands at the window's edge.
    ptVpOrg = -GetDeviceScrollPosition();
    if (m_bCenter && m_hWnd != NULL) {
      RECT rc;
      ::GetClientRect(m_hWnd, &rc);
      // An axis on which the canvas fits is centred: 300 pixels in a client of 500 start at 100.
      if (m_totalDev.cx < rc.right) ptVpOrg.x = (rc.right - m_totalDev.cx) / 2;
      if (m_totalDev.cy < rc.bottom) ptVpOrg.y = (rc.bottom - m_totalDev.cy) / 2;
    }
  }
  pDC->SetViewportOrg(ptVpOrg);
  CView::OnPrepareDC(pDC, pInfo);
}

// The low byte of nScrollCode drives the horizontal axis, the high byte the vertical one. With
// bDoScroll FALSE it just tells whether the view would move.
BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  if (m_hWnd == NULL) return FALSE;
  int x = ::GetScrollPos(m_hWnd, SB_HORZ);
  int xOrig = x;
  switch (LOBYTE(nScrollCode)) {
    case SB_TOP: x = 0; break;
    // INT_MAX means the far end; OnScrollBy() cuts it to the limit.
    case SB_BOTTOM: x = INT_MAX; break;
    case SB_LINEUP: x -= m_lineDev.cx; break;
    case SB_LINEDOWN: x += m_lineDev.cx; break;
    case SB_PAGEUP: x -= m_pageDev.cx; break;
    case SB_PAGEDOWN: x += m_pageDev.cx; break;
    case SB_THUMBTRACK: x = static_cast<int>(nPos); break;
    default: break;
  }
  int y = ::GetScrollPos(m_hWnd, SB_VERT);
  int yOrig = y;
  switch (HIBYTE(nScrollCode)) {
    case SB_TOP: y = 0; break;
    case SB_BOTTOM: y = INT_MAX; break;
    case SB_LINEUP: y -= m_lineDev.cy; break;
    case SB_LINEDOWN: y += m_lineDev.cy; break;
    case SB_PAGEUP: y -= m_pageDev.cy; break;
    case SB_PAGEDOWN: y += m_pageDev.cy; break;
    case SB_THUMBTRACK: y = static_cast<int>(nPos); break;
    default: break;
  }
  BOOL bResult = OnScrollBy(CSize(static_cast<int>(static_cast<long long>(x) - xOrig), y - yOrig), bDoScroll);
  if (bResult && bDoScroll) ::UpdateWindow(m_hWnd);
  return bResult;
}

// Clamps relative moves for bars and wheel alike. From 780 with a limit of 800 a move of 100 goes
// 20; at the limit already, it returns FALSE and touches nothing.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  if (m_hWnd == NULL) return FALSE;
  DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
  // An axis without a bar does not scroll.
  if (!(dwStyle & WS_VSCROLL)) sizeScroll.cy = 0;
  if (!(dwStyle & WS_HSCROLL)) sizeScroll.cx = 0;
  int xOrig = ::GetScrollPos(m_hWnd, SB_HORZ);
  int xMax = GetScrollLimitOf(SB_HORZ);
  // Added in 64 bits, as a large step on top of the position could overflow an int before the
  // clamp.
  long long x = static_cast<long long>(xOrig) + sizeScroll.cx;
  if (x < 0) x = 0;
  else if (x > xMax) x = xMax;
  int yOrig = ::GetScrollPos(m_hWnd, SB_VERT);
  int yMax = GetScrollLimitOf(SB_VERT);
  long long y = static_cast<long long>(yOrig) + sizeScroll.cy;
  if (y < 0) y = 0;
  else if (y > yMax) y = yMax;
  if (x == xOrig && y == yOrig) return FALSE;
  if (bDoScroll) {
    ::ScrollWindow(m_hWnd, -static_cast<int>(x - xOrig), -static_cast<int>(y - yOrig), NULL, NULL);
    if (x != xOrig) ::SetScrollPos(m_hWnd, SB_HORZ, static_cast<int>(x), TRUE);
    if (y != yOrig) ::SetScrollPos(m_hWnd, SB_VERT, static_cast<int>(y), TRUE);
  }
  return TRUE;
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // Only the view's own bar (none shared here); 0xFF leaves the other axis alone.
  if (pScrollBar != NULL) return;
  // A byte of 0 would not do for the other axis, as that is SB_LINEUP.
  OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar != NULL) return;
  OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

BOOL CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  (void)nFlags;
  (void)pt;
  if (m_hWnd == NULL) return FALSE;
  DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
  // Three lines a notch, up for a positive delta: 240 gives 6 lines, and with a line of 10 pixels
  // a move of -60. The division is whole, so less than a full notch does not scroll.
  int lines = zDelta / WHEEL_DELTA * 3;
  CSize by(0, 0);
  if (dwStyle & WS_VSCROLL) by.cy = -lines * m_lineDev.cy;
  else if (dwStyle & WS_HSCROLL) by.cx = -lines * m_lineDev.cx;
  BOOL moved = OnScrollBy(by, TRUE);
  if (moved) ::UpdateWindow(m_hWnd);
  return moved;
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  if (m_nMapMode == MM_SCALETOFIT) SetScaleToFitSize(m_totalLog);
  else if (m_nMapMode != MM_NONE) UpdateBars();
}

void CScrollView::CheckScrollBars(BOOL& bHasHorzBar, BOOL& bHasVertBar) const {
  DWORD dwStyle = m_hWnd ? static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)) : 0;
  bHasHorzBar = (dwStyle & WS_HSCROLL) != 0;
  bHasVertBar = (dwStyle & WS_VSCROLL) != 0;
}

void CScrollView::UpdateBars() {
  if (m_bInsideUpdate || m_hWnd == NULL || m_nMapMode == MM_NONE || m_nMapMode == MM_SCALETOFIT) return;
  // Showing or hiding a bar resizes the client area, which sends WM_SIZE and brings OnSize() back
  // here; the flag stops that recursion.
  m_bInsideUpdate = TRUE;
  // The client size without the bars the view shows now.
  RECT rc;
  ::GetClientRect(m_hWnd, &rc);
  CSize client(rc.right, rc.bottom);
  BOOL bHasH, bHasV;
  CheckScrollBars(bHasH, bHasV);
  int cxSb = GetSystemMetrics(SM_CXVSCROLL), cySb = GetSystemMetrics(SM_CYHSCROLL);
  if (bHasV) client.cx += cxSb;
  if (bHasH) client.cy += cySb;
  // A bar is needed while the total exceeds the room left; one bar can make the other needed.
  BOOL bNeedH = m_totalDev.cx > client.cx;
  BOOL bNeedV = m_totalDev.cy > client.cy - (bNeedH ? cySb : 0);
  // A total of 290 x 250 in 300 x 200 with bars of 17: the height needs a bar, which leaves 283
  // across, so the width needs one too and the room is 283 x 183.
  if (bNeedV && !bNeedH) bNeedH = m_totalDev.cx > client.cx - cxSb;
  CSize room(client.cx - (bNeedV ? cxSb : 0), client.cy - (bNeedH ? cySb : 0));
  if (room.cx < 0) room.cx = 0;
  if (room.cy < 0) room.cy = 0;

  CPoint ptMove = GetDeviceScrollPosition();
  CSize limit(bNeedH ? m_totalDev.cx - room.cx : 0, bNeedV ? m_totalDev.cy - room.cy : 0);
  if (ptMove.x > limit.cx) ptMove.x = limit.cx;
  if (ptMove.y > limit.cy) ptMove.y = limit.cy;
  if (ptMove.x < 0) ptMove.x = 0;
  if (ptMove.y < 0) ptMove.y = 0;

  // Positions first, then the new ranges (the old range may refuse the new position).
  ScrollToDevicePosition(ptMove);
  ::ShowScrollBar(m_hWnd, SB_HORZ, bNeedH);
  ::ShowScrollBar(m_hWnd, SB_VERT, bNeedV);
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
  si.nMin = 0;
  // A range up to total - 1 and a page of the room make ScrollLimit() agree with the limit above:
  // 289 - 282 = 7 = 290 - 283. Without a bar range and page are 0, and so is the limit.
  si.nMax = bNeedH ? m_totalDev.cx - 1 : 0;
  si.nPage = bNeedH ? static_cast<UINT>(room.cx) : 0;
  si.nPos = ptMove.x;
  ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
  si.nMax = bNeedV ? m_totalDev.cy - 1 : 0;
  si.nPage = bNeedV ? static_cast<UINT>(room.cy) : 0;
  si.nPos = ptMove.y;
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  m_bInsideUpdate = FALSE;
}

// Fills the client area that the canvas leaves free. The rectangles are client pixels, so pDC
// needs MM_TEXT and an origin of 0.
void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush) {
  if (m_hWnd == NULL) return;
  CRect rect;
  ::GetClientRect(m_hWnd, &rect);
  // The strip right of the canvas, then the one below it.
  rect.left = m_totalDev.cx;
  if (!rect.IsRectEmpty()) pDC->FillRect(rect, pBrush);
  rect.left = 0;
  rect.right = m_totalDev.cx;
  rect.top = m_totalDev.cy;
  if (!rect.IsRectEmpty()) pDC->FillRect(rect, pBrush);
}

// Resizes the frame by the difference between canvas and client area, so its borders need no sums
// of their own: a canvas of 400 in a client of 500 takes 100 off the frame. The sizes must have
// been set before.
void CScrollView::ResizeParentToFit(BOOL bShrinkOnly) {
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame == NULL || m_hWnd == NULL) return;
  RECT rcClient;
  ::GetClientRect(m_hWnd, &rcClient);
  int dx = m_totalDev.cx - rcClient.right;
  int dy = m_totalDev.cy - rcClient.bottom;
  if (bShrinkOnly) {
    if (dx > 0) dx = 0;
    if (dy > 0) dy = 0;
  }
  RECT rcFrame;
  ::GetWindowRect(pFrame->m_hWnd, &rcFrame);
  ::SetWindowPos(pFrame->m_hWnd, NULL, 0, 0, rcFrame.right - rcFrame.left + dx, rcFrame.bottom - rcFrame.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
