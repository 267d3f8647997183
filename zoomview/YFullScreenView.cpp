/*
 * Shows the source view's drawing in a window of its own and lets the user draw over it. Painting
 * is handed to the source's OnDraw with the source's scaling. Strokes go straight to the screen
 * between button down and button up and are stored nowhere. Ending is left to the source's
 * EndFullScreenMode, which destroys this object.
 */
#include "YFullScreenView.h"

#include "YZoomView.h"

IMPLEMENT_DYNCREATE(YFullScreenView, YBaseZoomView)

BEGIN_MESSAGE_MAP(YFullScreenView, YBaseZoomView)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

YFullScreenView::YFullScreenView() : YFullScreenView(nullptr) {}

YFullScreenView::YFullScreenView(YZoomView* source) : m_pSource(source), m_bMarking(FALSE), m_ptLast(0, 0) {
  // UpdateSize computes the scroll sizes from the copy's own m_nZoom, so it needs a starting
  // value.
  if (source != nullptr) m_nZoom = source->GetAktZoom();
}

YFullScreenView::~YFullScreenView() = default;

void YFullScreenView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  int factor = m_nZoom;
  // The source's factors take precedence; m_nZoom counts only without a source.
  if (m_pSource != nullptr) factor = pDC->IsPrinting() ? m_pSource->GetPrintScaling() : m_pSource->GetAktZoom();
  PrepareZoomedDC(pDC, pInfo, factor);
}

void YFullScreenView::OnDraw(CDC* pDC) {
  if (m_pSource == nullptr) return;
  OnPrepareDC(pDC);
  m_pSource->OnDraw(pDC);
  if (::GetActiveWindow() != m_hWnd) ::SetActiveWindow(m_hWnd);
}

// Destroyed other than by its source's EndFullScreenMode (closed, or with its
// owner): the source must not keep pointing at a copy that deletes itself.
void YFullScreenView::OnDestroy() {
  // The comparison leaves the source alone if it has already dropped this copy.
  if (m_pSource != nullptr && m_pSource->m_pFullScreenView == this) m_pSource->m_pFullScreenView = nullptr;
  m_pSource = nullptr;
  YBaseZoomView::OnDestroy();
}

void YFullScreenView::OnLButtonDown(UINT nFlags, CPoint point) {
  m_bMarking = TRUE;
  m_ptLast = point;
  // Kept in model units, like the mapping the strokes are drawn with.
  TransformToModelKoords(m_ptLast);
  YBaseZoomView::OnLButtonDown(nFlags, point);
}

void YFullScreenView::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bMarking || m_pSource == nullptr) {
    YBaseZoomView::OnMouseMove(nFlags, point);
    return;
  }
  CClientDC dc(this);
  OnPrepareDC(&dc);
  dc.DPtoLP(&point);
  // The width is in logical units, so 3 means 0.3 mm at 100 % and grows with the zoom.
  CPen pen(PS_SOLID, m_pSource->m_nMarkerWidth, m_pSource->m_crMarker);
  CPen* old = dc.SelectObject(&pen);
  dc.MoveTo(m_ptLast);
  dc.LineTo(point);
  dc.SelectObject(old);
  m_ptLast = point;
}

void YFullScreenView::OnLButtonUp(UINT nFlags, CPoint point) {
  m_bMarking = FALSE;
  YBaseZoomView::OnLButtonUp(nFlags, point);
}

void YFullScreenView::OnRButtonDown(UINT nFlags, CPoint point) {
  Invalidate(TRUE);  // the strokes go with the repaint
  YBaseZoomView::OnRButtonDown(nFlags, point);
}

void YFullScreenView::OnLButtonDblClk(UINT, CPoint) {
  // Must come before the call, which deletes this object.
  m_bMarking = FALSE;
  if (m_pSource != nullptr) m_pSource->EndFullScreenMode();
}

void YFullScreenView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_ESCAPE) {
    // The copy no longer exists after this call, hence the return without passing the key on.
    if (m_pSource != nullptr) m_pSource->EndFullScreenMode();
    return;
  }
  YBaseZoomView::OnKeyDown(nChar, nRepCnt, nFlags);
}
