/*
 * Keeps a tracked rectangle inside the canvas, shows the handle cursors and runs the drag. m_rect
 * is held in client coordinates while the limits are logical, so the scaling overrides let the
 * base class scale first, then convert m_rect, correct it and convert back. Track takes the mouse
 * capture and runs its own message loop until release, cancel or loss of capture, telling the view
 * when it starts and ends. SwapCorner and its helpers serve grid snapping, where a rectangle
 * turned over is treated by its new corner.
 */
#include "YLimitedTracker.h"

#include <afxstdres.h>

#include <algorithm>

#include "YEditorView.h"

namespace {
// The AFX_IDC cursors are framework resources, which may sit in a module other than the program,
// so the module is looked up by resource.
HCURSOR FrameworkCursor(UINT id) {
  LPCTSTR name = MAKEINTRESOURCE(id);
  return ::LoadCursorA(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
}
}  // namespace

void YLimitedTracker::ToLogical(RECT* rect) {
  if (rect == nullptr || m_pView == nullptr) return;
  CRect r(*rect);
  m_pView->TransformToModelKoords(r);
  *rect = r;
}

void YLimitedTracker::ToClient(RECT* rect) {
  if (rect == nullptr || m_pView == nullptr) return;
  CRect r(*rect);
  m_pView->TransformToClientKoords(r);
  *rect = r;
}

void YLimitedTracker::ClampNormal(RECT* rect) {
  CRect r = m_rect;
  ToLogical(&r);
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, m_nMaxX);
  r.bottom = std::min<LONG>(r.bottom, m_nMaxY);
  ToClient(&r);
  Store(rect, r);
}

void YLimitedTracker::ScaleNormal(int handle, RECT* rect) {
  YCoolTracker::ScaleNormal(handle, rect);
  ClampNormal(rect);
}

void YLimitedTracker::ScaleCentered(int handle, RECT* rect) {
  YCoolTracker::ScaleCentered(handle, rect);
  CRect r = m_rect;
  ToLogical(&r);
  // What is cut on one side is also taken off the other, keeping the centre: -10 to 200 becomes 0
  // to 190, centre 95 both times.
  if (r.left < 0) r.right += r.left, r.left = 0;
  if (r.right > m_nMaxX) r.left += r.right - m_nMaxX, r.right = m_nMaxX;
  if (r.top < 0) r.bottom += r.top, r.top = 0;
  if (r.bottom > m_nMaxY) r.top += r.bottom - m_nMaxY, r.bottom = m_nMaxY;
  ToClient(&r);
  Store(rect, r);
}

void YLimitedTracker::ScaleProportionallyCentered(int handle, RECT* rect) {
  if (!HasProportion()) {
    YLimitedTracker::ScaleCentered(handle, rect);
    return;
  }
  YCoolTracker::ScaleProportionallyCentered(handle, rect);
  CRect r = m_rect;
  ToLogical(&r);
  int b = 0;
  if (r.left < 0) b = -r.left, r.left = 0, r.right -= b;
  else if (r.right > m_nMaxX) b = r.right - m_nMaxX, r.right = m_nMaxX, r.left += b;
  if (b != 0) {
    // m_dAspect is width over height. With aspect 2, a span of -20 to 220 loses 20 on each side,
    // so top and bottom each lose 10 and 240 by 120 becomes 200 by 100.
    const int by = static_cast<int>(b / m_dAspect);
    r.top += by, r.bottom -= by;
  }
  int v = 0;
  if (r.top < 0) v = -r.top, r.top = 0, r.bottom -= v;
  else if (r.bottom > m_nMaxY) v = r.bottom - m_nMaxY, r.bottom = m_nMaxY, r.top += v;
  if (v != 0) {
    const int vx = static_cast<int>(v * m_dAspect);
    r.left += vx, r.right -= vx;
  }
  ToClient(&r);
  Store(rect, r);
}

void YLimitedTracker::ScaleProportionally(int handle, RECT* rect) {
  YCoolTracker::ScaleProportionally(handle, rect);
  if (!HasProportion() || handle < 0 || handle > 3) {
    ClampNormal(rect);
    return;
  }
  CRect r = m_rect, o = m_rectStart;
  ToLogical(&r);
  ToLogical(&o);
  int dx = 0, dy = 0;
  // Each overstep raises the correction on its axis and derives the other from it. With aspect 2,
  // left -10 gives dx 10 and dy 5; top -20 then raises dy to 20 and dx to 40, enough for both.
  if (r.left < 0) dx = std::max<int>(dx, -r.left), dy = static_cast<int>(dx / m_dAspect);
  if (r.top < 0) dy = std::max<int>(dy, -r.top), dx = static_cast<int>(dy * m_dAspect);
  if (r.right > m_nMaxX) dx = std::max<int>(dx, r.right - m_nMaxX), dy = static_cast<int>(dx / m_dAspect);
  if (r.bottom > m_nMaxY) dy = std::max<int>(dy, r.bottom - m_nMaxY), dx = static_cast<int>(dy * m_dAspect);
  if (dx != 0 || dy != 0) {
    // The anchor is the side of the start rectangle opposite the handle; the
    // side across from it moves in, unless the drag turned the rectangle over.
    const bool anchorRight = handle == 0 || handle == 3, anchorBottom = handle == 0 || handle == 1;
    if (anchorRight) {
      if (r.right == o.right) r.left += dx;
      else r.right -= dx;
    } else {
      if (r.left == o.left) r.right -= dx;
      else r.left += dx;
    }
    if (anchorBottom) {
      if (r.bottom == o.bottom) r.top += dy;
      else r.bottom -= dy;
    } else {
      if (r.top == o.top) r.bottom -= dy;
      else r.top += dy;
    }
  }
  ToClient(&r);
  Store(rect, r);
}

// rect must already be logical, since it is compared with the converted start rectangle. Start 100
// to 200 with the left edge dragged to 260 normalizes to 200 to 260: its left now equals the old
// right, so it was turned over.
int YLimitedTracker::IsSwappedX(int handle, RECT* rect) {
  CRect o = m_rectStart;
  ToLogical(&o);
  if (handle == 0 || handle == 3 || handle == 7) return rect->left == o.right;
  if (handle == 1 || handle == 2 || handle == 5) return rect->right == o.left;
  return 0;
}

int YLimitedTracker::IsSwappedY(int handle, RECT* rect) {
  CRect o = m_rectStart;
  ToLogical(&o);
  if (handle == 0 || handle == 1 || handle == 4) return rect->top == o.bottom;
  if (handle == 2 || handle == 3 || handle == 6) return rect->bottom == o.top;
  return 0;
}

int YLimitedTracker::SwapCorner(int handle, RECT* rect) {
  const bool x = IsSwappedX(handle, rect), y = IsSwappedY(handle, rect);
  if (handle >= 0 && handle <= 3) {
    // Corners run clockwise from top left, 0 to 3, and sides from the top, 4 to 7; a left-right
    // swap thus turns 0 into 1, a top-bottom swap 0 into 3.
    static const int both[4] = {2, 3, 0, 1}, onlyY[4] = {3, 2, 1, 0}, onlyX[4] = {1, 0, 3, 2};
    if (x && y) return both[handle];
    if (y) return onlyY[handle];
    if (x) return onlyX[handle];
    return handle;
  }
  if (y && (handle == 4 || handle == 6)) return handle == 4 ? 6 : 4;
  if (x && (handle == 5 || handle == 7)) return handle == 5 ? 7 : 5;
  return handle;
}

BOOL YLimitedTracker::SetCursor(CWnd* pWnd, UINT nHitTest) {
  if (nHitTest != HTCLIENT) return FALSE;
  CPoint point;
  ::GetCursorPos(&point);
  pWnd->ScreenToClient(&point);
  int hit = HitTest(point);
  if (hit < 0) return FALSE;
  hit = NormalizeHit(hit);
  if (hit == 8 && (m_nStyle & hatchedBorder)) hit = 9;
  UINT id;
  if (!m_bResize) {
    if (hit != 8 || !m_bMove) return FALSE;
    id = AFX_IDC_MOVE4WAY;
  } else {
    static const UINT kIds[10] = {AFX_IDC_TRACKNWSE, AFX_IDC_TRACKNESW, AFX_IDC_TRACKNWSE, AFX_IDC_TRACKNESW,
                                  AFX_IDC_TRACKNS,   AFX_IDC_TRACKWE,   AFX_IDC_TRACKNS,   AFX_IDC_TRACKWE,
                                  AFX_IDC_MOVE4WAY,  AFX_IDC_MOVE4WAY};
    id = kIds[hit];
  }
  ::SetCursor(FrameworkCursor(id));
  return TRUE;
}

BOOL YLimitedTracker::Track(CWnd* pWnd, CPoint point, BOOL allowInvert, CWnd* pWndClipTo) {
  if (!m_bResize) return FALSE;
  const int handle = HitTest(point);
  if (handle < 0) return FALSE;
  m_bAllowInvert = allowInvert;
  if (::GetCapture() != NULL) return FALSE;

  // Messages dispatched below may ask the view to rebuild its tracker, which
  // is this object; the view defers that until the drag is over.
  YEditorView* view = m_pView;
  // Must be matched by EndTracking: an exit added below has to pass through it, or the view keeps
  // deferring rebuilds.
  if (view != nullptr) view->BeginTracking();

  const CRect save = m_rect;
  const int w = m_rect.Width(), h = m_rect.Height();
  pWnd->SetCapture();
  pWnd->UpdateWindow();
  if (pWndClipTo != nullptr) pWndClipTo->UpdateWindow();
  int *px, *py, xDiff, yDiff;
  GetModifyPointers(handle, &px, &py, &xDiff, &yDiff);
  // From here the differences hold how far from the edge the mouse was pressed: edge 100 and press
  // 103 give 3, so a mouse at 150 puts the edge at 147 without a jump.
  xDiff = point.x - xDiff;
  yDiff = point.y - yDiff;
  CWnd* clip = pWndClipTo != nullptr ? pWndClipTo : pWnd;
  CDC* pDC = clip->GetDC();
  // The context from GetDC is a temporary map object; the lock keeps it alive while dispatched
  // messages run.
  AfxLockTempMaps();
  bool drawn = false;
  m_bErase = m_bFinalErase = FALSE;
  for (;;) {
    MSG msg;
    if (!::GetMessageA(&msg, NULL, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (::GetCapture() != pWnd->m_hWnd) break;
    bool cancel = false, done = false;
    switch (msg.message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONUP: {
        const CRect old = m_rect;
        // With the mouse captured, positions left of or above the window are negative and need the
        // signed conversion: 0xFFF6 is -10, not 65526.
        const CPoint p(static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam)));
        if (px) *px = p.x - xDiff;
        if (py) *py = p.y - yDiff;
        // Dragging the middle moves left and top; the other two sides follow from the saved size.
        if (handle == hitMiddle) {
          m_rect.right = m_rect.left + w;
          m_rect.bottom = m_rect.top + h;
        }
        AdjustRect(handle, &m_rect);
        const bool up = msg.message == WM_LBUTTONUP;
        m_bFinalErase = up;
        if (!old.EqualRect(&m_rect) || up) {
          if (drawn) {
            m_bErase = TRUE;
            DrawTrackerRect(&old, pWndClipTo, pDC, pWnd);
          }
          OnChangedRect(old);
        }
        if (up) {
          done = true;
        } else if (!old.EqualRect(&m_rect)) {
          m_bErase = FALSE;
          DrawTrackerRect(&m_rect, pWndClipTo, pDC, pWnd);
          drawn = true;
        }
        break;
      }
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (msg.wParam == VK_CONTROL || msg.wParam == VK_SHIFT) {
          // The mode follows the keys at once, without waiting for the mouse.
          CPoint cursor;
          ::GetCursorPos(&cursor);
          pWnd->ScreenToClient(&cursor);
          ::PostMessageA(msg.hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(cursor.x, cursor.y));
        } else if (msg.wParam == VK_ESCAPE) {
          cancel = true;
        }
        break;
      case WM_RBUTTONDOWN:
        cancel = true;
        break;
      default:
        ::DispatchMessageA(&msg);
        break;
    }
    if (cancel) {
      if (drawn) {
        m_bErase = m_bFinalErase = TRUE;
        DrawTrackerRect(&m_rect, pWndClipTo, pDC, pWnd);
      }
      // Restoring the saved rectangle makes a cancelled drag report no change.
      m_rect = save;
      break;
    }
    if (done) break;
  }
  clip->ReleaseDC(pDC);
  if (::GetCapture() == pWnd->m_hWnd) ::ReleaseCapture();
  AfxUnlockTempMaps(FALSE);
  // A rectangle that was never drawn counts as a plain click, even if adjusting it on release
  // altered it.
  if (!drawn) m_rect = save;
  m_bErase = m_bFinalErase = FALSE;
  // The result is taken before EndTracking, after which a deferred rebuild may have replaced this
  // tracker.
  const BOOL changed = !save.EqualRect(&m_rect);
  if (view != nullptr) view->EndTracking();
  return changed;
}
