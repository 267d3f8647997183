#include "YRasteredTracker.h"

#include "YEditorView.h"

void YRasteredTracker::ScaleNormal(int handle, RECT* rect) {
  YLimitedTracker::ScaleNormal(handle, rect);
  m_rect.NormalizeRect();
  if (rect != nullptr) {
    CRect r(*rect);
    r.NormalizeRect();
    *rect = r;
  }
  SnapToGrid(handle, rect != nullptr ? rect : &m_rect);
}

// A grid of 0 snaps nothing; an edge that would snap up beyond the canvas
// snaps down instead, so the rectangle stays within it.
void YRasteredTracker::SnapToGrid(int handle, RECT* rect) {
  if (m_pView == nullptr || !m_pView->GetUseGrid()) return;
  const int g = static_cast<int>(m_pView->GetGrid());
  if (g <= 0) return;
  ToLogical(rect);
  const int h = SwapCorner(handle, rect);
  auto down = [g](LONG v) { return v - v % g; };
  auto up = [g](LONG v, LONG max) {
    const LONG next = v + g - v % g;
    return next > max ? v - v % g : next;
  };
  const bool left = h == 0 || h == 3 || h == 7, right = h == 1 || h == 2 || h == 5;
  const bool top = h == 0 || h == 1 || h == 4, bottom = h == 2 || h == 3 || h == 6;
  if (left) rect->left = down(rect->left);
  if (top) rect->top = down(rect->top);
  if (right) rect->right = up(rect->right, m_nMaxX);
  if (bottom) rect->bottom = up(rect->bottom, m_nMaxY);
  ToClient(rect);
  m_rect = *rect;
}
