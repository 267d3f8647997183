/*
 * Paints the marker black and ends its view's extended scroll on Escape or when the focus goes
 * elsewhere.
 */
#include "YCenterWnd.h"

#include "YBaseZoomView.h"

const char* const YCenterWnd::kClassName = "CenterWnd";

BEGIN_MESSAGE_MAP(YCenterWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_NCPAINT()
  ON_WM_KILLFOCUS()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void YCenterWnd::PostNcDestroy() { delete this; }

void YCenterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillRect(&rc, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
}

void YCenterWnd::OnKillFocus(CWnd* pNewWnd) {
  Default();
  // Focus passing to the view itself lets the scroll go on.
  if (m_pView != nullptr && pNewWnd != m_pView) m_pView->StopExtendedScroll();
}

void YCenterWnd::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == VK_ESCAPE && m_pView != nullptr) m_pView->StopExtendedScroll();
}
