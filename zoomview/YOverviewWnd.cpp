#include "YOverviewWnd.h"

#include <view/ZNVDrawParam.h>

#include "YZoomView.h"

BEGIN_MESSAGE_MAP(YOverviewWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

int YOverviewWnd::SquareSide() const {
  CRect region = m_pView != nullptr ? m_pView->GetModelledRegion() : CRect(0, 0, 0, 0);
  int s = region.Width() > region.Height() ? region.Width() : region.Height();
  // An empty model would give a zero extent, which the mapping refuses.
  return s < 1 ? 1 : s;
}

void YOverviewWnd::PrepareMapping(CDC* pDC) const {
  CRect client;
  GetClientRect(&client);
  int s = SquareSide();
  pDC->SetMapMode(MM_ISOTROPIC);
  pDC->SetWindowExt(s, s);
  pDC->SetViewportExt(client.Width() > 0 ? client.Width() : 1, client.Height() > 0 ? client.Height() : 1);
}

// The view's client rectangle in model units: the mapping of the view knows
// its zoom and scroll position, and model y grows downwards as here.
CRect YOverviewWnd::ComputeFrame() const {
  if (m_pView == nullptr || !::IsWindow(m_pView->m_hWnd)) return CRect(0, 0, 0, 0);
  CRect frame;
  m_pView->GetClientRect(&frame);
  m_pView->TransformToModelKoords(frame);
  frame.NormalizeRect();
  return frame;
}

void YOverviewWnd::OnPaint() {
  CPaintDC dc(this);
  if (m_pView == nullptr) return;
  PrepareMapping(&dc);
  ZNVDrawParam param = {};
  param.markSelection = TRUE;
  param.limit = CRect(0, 0, 0, 0);
  m_pView->Draw(&dc, &param);
  m_rectFrame = ComputeFrame();
  dc.DrawFocusRect(&m_rectFrame);
}

BOOL YOverviewWnd::OnEraseBkgnd(CDC* pDC) {
  CRect box;
  pDC->GetClipBox(&box);
  CBrush brush(m_pView != nullptr ? m_pView->m_crBackground : RGB(255, 255, 255));
  pDC->FillRect(&box, &brush);
  return TRUE;
}

void YOverviewWnd::MoveFrame() {
  CRect frame = ComputeFrame();
  int s = SquareSide();
  if (frame.right > s || frame.bottom > s || frame.left < 0 || frame.top < 0) {
    m_rectFrame = frame;
    Invalidate(TRUE);
    return;
  }
  CClientDC dc(this);
  PrepareMapping(&dc);
  dc.DrawFocusRect(&m_rectFrame);
  m_rectFrame = frame;
  dc.DrawFocusRect(&m_rectFrame);
}

void YOverviewWnd::OnLButtonDown(UINT, CPoint point) {
  if (m_pView != nullptr && ::IsWindow(m_pView->m_hWnd)) {
    CRect client;
    GetClientRect(&client);
    int s = SquareSide();
    long long cw = client.Width() > 0 ? client.Width() : 1, ch = client.Height() > 0 ? client.Height() : 1;
    CPoint p(static_cast<int>(point.x * static_cast<long long>(s) / cw),
             static_cast<int>(point.y * static_cast<long long>(s) / ch));
    CRect frame = ComputeFrame();
    int hw = frame.Width() / 2, hh = frame.Height() / 2;
    // Where the frame's centre may go: the square less half a frame on each side.
    CRect allowed(0, 0, s, s);
    allowed.DeflateRect(hw, hh);
    if (p.x > allowed.right) p.x = allowed.right;
    if (p.x < allowed.left) p.x = allowed.left;
    if (p.y > allowed.bottom) p.y = allowed.bottom;
    if (p.y < allowed.top) p.y = allowed.top;
    // The frame's new top-left corner, from model units to the view's device units.
    CPoint target(p.x - hw, p.y - hh);
    m_pView->TransformToClientKoords(target);
    target += m_pView->GetDeviceScrollPosition();
    if (target.x < 0) target.x = 0;
    if (target.y < 0) target.y = 0;
    m_pView->ScrollToPos(target);
    MoveFrame();
  }
  Default();
}
