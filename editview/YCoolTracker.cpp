/*
 * Turns a drag on a tracker handle into a new selection rectangle. AdjustRect picks a scale method
 * from the Ctrl and Shift keys; that method asks GetCursorOffset how far the cursor lies from the
 * start rectangle, applies the minimum size and passes the result to Store, which writes m_rect
 * and the caller's rectangle. Start rectangle, aspect and centre are set in the constructor and
 * not changed by the methods here, so rounding does not build up from one mouse move to the next.
 * Adding or removing style bits also invalidates the tracker's area in the view.
 */
#include "YCoolTracker.h"

#include <cmath>
#include <cstdlib>

#include "YEditorView.h"

namespace {
bool IsDown(int key) { return ::GetKeyState(key) < 0; }
int Sign(int v) { return v < 1 ? -1 : 1; }
}  // namespace

YCoolTracker::YCoolTracker(YEditorView* view, RECT const* rect, UINT style, UINT handleSize, UINT minSize)
    : CRectTracker(rect, style), m_rectStart(*rect), m_pCoolView(view), m_nMinSize(minSize) {
  m_nHandleSize = static_cast<int>(handleSize);
  const int w = std::abs(m_rectStart.Width()), h = std::abs(m_rectStart.Height());
  // Height 0 would divide by zero, so the aspect becomes 0; HasProportion keeps the proportional
  // methods from dividing by it.
  m_dAspect = h != 0 ? double(w) / double(h) : 0.0;
  m_nCenterX = (m_rectStart.left + m_rectStart.right) / 2;
  m_nCenterY = (m_rectStart.top + m_rectStart.bottom) / 2;
}

void YCoolTracker::Store(RECT* rect, CRect r) {
  // A drag across the opposite side yields a negative width or height; normalising swaps the
  // sides.
  r.NormalizeRect();
  m_rect = r;
  if (rect != nullptr && rect != &m_rect) *rect = r;
}

int YCoolTracker::HasStyleBits(UINT bits) { return (m_nStyle & bits) == bits ? 1 : 0; }

int YCoolTracker::AddStyleBits(UINT bits) {
  // Read before the change: the result tells whether all the bits were set earlier, so a partly
  // set mask gives 0.
  const int had = HasStyleBits(bits);
  m_nStyle |= bits;
  if (m_pCoolView != nullptr && m_pCoolView->m_hWnd != NULL) m_pCoolView->InvalidateRect(&m_rect);
  return had;
}

int YCoolTracker::RemoveStyleBits(UINT bits) {
  const int had = HasStyleBits(bits);
  m_nStyle &= ~bits;
  if (m_pCoolView != nullptr && m_pCoolView->m_hWnd != NULL) m_pCoolView->InvalidateRect(&m_rect);
  return had;
}

void YCoolTracker::AdjustRect(int nHandle, LPRECT lpRect) {
  const bool ctrl = IsDown(VK_CONTROL), shift = IsDown(VK_SHIFT);
  // Handles 0 to 3 are the corners, clockwise from top left. An edge handle has one free
  // dimension, so Shift alone leaves it on normal scaling and Ctrl+Shift on centred scaling.
  const bool corner = nHandle >= 0 && nHandle <= 3;
  if (ctrl && shift) {
    if (corner) ScaleProportionallyCentered(nHandle, lpRect);
    else ScaleCentered(nHandle, lpRect);
  } else if (ctrl) {
    ScaleCentered(nHandle, lpRect);
  } else if (shift && corner) {
    ScaleProportionally(nHandle, lpRect);
  } else {
    ScaleNormal(nHandle, lpRect);
  }
  m_rect.NormalizeRect();
  if (lpRect != nullptr) {
    CRect r(*lpRect);
    r.NormalizeRect();
    *lpRect = r;
  }
}

// Offsets count outward: positive dx or dy enlarges the rectangle, negative shrinks it, whichever
// side is held. An edge handle reports 0 for the other axis, and an unknown handle leaves the
// zeros its callers put in.
void YCoolTracker::GetCursorOffset(UINT handle, int* dx, int* dy, POINT* cursor) {
  ::GetCursorPos(cursor);
  if (m_pCoolView != nullptr && m_pCoolView->m_hWnd != NULL) m_pCoolView->ScreenToClient(cursor);
  const CRect& o = m_rectStart;
  switch (handle) {
    case 0: *dx = o.left - cursor->x, *dy = o.top - cursor->y; break;
    case 1: *dx = cursor->x - o.right, *dy = o.top - cursor->y; break;
    case 2: *dx = cursor->x - o.right, *dy = cursor->y - o.bottom; break;
    case 3: *dx = o.left - cursor->x, *dy = cursor->y - o.bottom; break;
    case 4: *dx = 0, *dy = o.top - cursor->y; break;
    case 5: *dx = cursor->x - o.right, *dy = 0; break;
    case 6: *dx = 0, *dy = cursor->y - o.bottom; break;
    case 7: *dx = o.left - cursor->x, *dy = 0; break;
    default: break;
  }
}

void YCoolTracker::ScaleNormal(int handle, RECT* rect) {
  int dx = 0, dy = 0;
  POINT cursor;
  GetCursorOffset(handle, &dx, &dy, &cursor);
  const CRect& o = m_rectStart;
  CRect r = o;
  if (handle == 0 || handle == 3 || handle == 7) r.left = o.left - dx;
  if (handle == 1 || handle == 2 || handle == 5) r.right = o.right + dx;
  if (handle == 0 || handle == 1 || handle == 4) r.top = o.top - dy;
  if (handle == 2 || handle == 3 || handle == 6) r.bottom = o.bottom + dy;
  const int min = static_cast<int>(m_nMinSize);
  // The side still at its start value is the anchor and the other one gives way. With sides 0 and
  // 100, minimum 20 and the right edge dragged to 5, right becomes 20; dragged to -5 it becomes
  // -20, so the flip survives.
  if (std::abs(r.Width()) < min) {
    if (r.left == o.left) r.right = r.left + (r.Width() < 0 ? -min : min);
    else r.left = r.right - (r.Width() < 0 ? -min : min);
  }
  if (std::abs(r.Height()) < min) {
    if (r.top == o.top) r.bottom = r.top + (r.Height() < 0 ? -min : min);
    else r.top = r.bottom - (r.Height() < 0 ? -min : min);
  }
  Store(rect, r);
}

void YCoolTracker::ScaleCentered(int handle, RECT* rect) {
  int dx = 0, dy = 0;
  POINT cursor;
  GetCursorOffset(handle, &dx, &dy, &cursor);
  const CRect& o = m_rectStart;
  // The offset goes to both sides, so pulling the right edge of 0..100 to 110 gives -10..110.
  CRect r(o.left - dx, o.top - dy, o.right + dx, o.bottom + dy);
  const int min = static_cast<int>(m_nMinSize);
  if (std::abs(r.Width()) < min) r.left = m_nCenterX - min / 2, r.right = m_nCenterX + min / 2;
  if (std::abs(r.Height()) < min) r.top = m_nCenterY - min / 2, r.bottom = m_nCenterY + min / 2;
  Store(rect, r);
}

void YCoolTracker::ScaleProportionallyCentered(int handle, RECT* rect) {
  if (!HasProportion()) {
    YCoolTracker::ScaleCentered(handle, rect);
    return;
  }
  int dx = 0, dy = 0;
  POINT cursor;
  GetCursorOffset(handle, &dx, &dy, &cursor);
  // Avoids a zero divisor below; dx and dy are already computed and do not change.
  if (cursor.y == m_nCenterY) ++cursor.y;
  const double slope = double(cursor.x - m_nCenterX) / double(cursor.y - m_nCenterY);
  // The axis on which the cursor is relatively farther out leads. With aspect 2, dx 40 and a slope
  // of 2.33, dy becomes 20.
  if (std::fabs(slope) >= m_dAspect) dy = static_cast<int>(dx / m_dAspect);
  else dx = static_cast<int>(m_dAspect * dy);
  if (static_cast<long long>(dx) * dy < 0) dx = std::abs(dx), dy = std::abs(dy);
  const CRect& o = m_rectStart;
  CRect r(o.left - dx, o.top - dy, o.right + dx, o.bottom + dy);
  const int min = static_cast<int>(m_nMinSize);
  if (std::abs(r.Width()) < min) {
    r.left = m_nCenterX - min / 2, r.right = m_nCenterX + min / 2;
    const int hh = static_cast<int>((min / 2) / m_dAspect);
    r.top = m_nCenterY - hh, r.bottom = m_nCenterY + hh;
  }
  // Runs after the width test because that may leave the height too small: aspect 2 and minimum 20
  // give 20 x 10 first, then 40 x 20 here.
  if (std::abs(r.Height()) < min) {
    const int hw = static_cast<int>((min / 2) * m_dAspect);
    r.left = m_nCenterX - hw, r.right = m_nCenterX + hw;
    r.top = m_nCenterY - min / 2, r.bottom = m_nCenterY + min / 2;
  }
  Store(rect, r);
}

void YCoolTracker::ScaleProportionally(int handle, RECT* rect) {
  if (!HasProportion() || handle < 0 || handle > 3) {
    YCoolTracker::ScaleNormal(handle, rect);
    return;
  }
  int dx = 0, dy = 0;
  POINT cursor;
  GetCursorOffset(handle, &dx, &dy, &cursor);
  const CRect& o = m_rectStart;
  int w = o.Width() + dx, h = o.Height() + dy;
  const CPoint anchors[4] = {{o.right, o.bottom}, {o.left, o.bottom}, {o.left, o.top}, {o.right, o.top}};
  // The corner opposite the handle stays fixed; the slope is measured from it.
  const CPoint a = anchors[handle];
  if (cursor.y == a.y) ++cursor.y;
  const double slope = double(cursor.x - a.x) / double(cursor.y - a.y);
  bool hFollows = std::fabs(slope) >= m_dAspect;
  const int min = static_cast<int>(m_nMinSize);
  CRect r = o;
  // Each round fixes one dimension at the minimum; the other follows, so two rounds settle it.
  for (int round = 0; round < 4; ++round) {
    if (hFollows) h = Sign(h) * std::abs(static_cast<int>(w / m_dAspect));
    else w = Sign(w) * std::abs(static_cast<int>(m_dAspect * h));
    r = o;
    switch (handle) {
      case 0: r.left = o.right - w, r.top = o.bottom - h; break;
      case 1: r.right = o.left + w, r.top = o.bottom - h; break;
      case 2: r.right = o.left + w, r.bottom = o.top + h; break;
      default: r.left = o.right - w, r.bottom = o.top + h; break;
    }
    if (std::abs(r.Width()) < min) {
      // The fixed dimension leads in the next round. With aspect 2, minimum 20 and w 10, the
      // rounds give 10 x 5, 20 x 10 and 40 x 20, which passes.
      w = Sign(w) * min;
      hFollows = true;
    } else if (std::abs(r.Height()) < min) {
      h = Sign(h) * min;
      hFollows = false;
    } else {
      break;
    }
  }
  Store(rect, r);
}
