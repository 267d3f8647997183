// CRectTracker: handle geometry, hit tests, drawing and the tracking loop.
#include <afxext.h>
#include <afxstdres.h>

#include <cstdlib>

namespace {

// Where each handle sits: the rectangle sides it hangs on (x: 0 left, 1 right;
// y: 0 top, 1 bottom), whether it is centred along x or y, how far it is
// pulled back inside by one handle size, and the handle it becomes when the
// rectangle is inverted along x or y.
struct HandleInfo {
  int sideX, sideY;
  int centreX, centreY;
  int pullX, pullY;
  int invertX, invertY;
};
// The row number is the handle number. The bits of GetHandleMask, the codes HitTestHandles returns
// and the first eight cursors in SetCursor follow the same order, so rows cannot be moved alone.
const HandleInfo kHandles[8] = {
    {0, 0, 0, 0, 0, 0, 1, 3},   // top-left
    {1, 0, 0, 0, -1, 0, 0, 2},  // top-right
    {1, 1, 0, 0, -1, -1, 3, 1}, // bottom-right
    {0, 1, 0, 0, 0, -1, 2, 0},  // bottom-left
    {0, 0, 1, 0, 0, 0, 4, 6},   // top
    {1, 0, 0, 1, -1, 0, 7, 5},  // right
    {0, 1, 1, 0, 0, -1, 6, 4},  // bottom
    {0, 0, 0, 1, 0, 0, 5, 7},   // left
};

int SideX(const RECT& r, int side) { return side ? r.right : r.left; }
int SideY(const RECT& r, int side) { return side ? r.bottom : r.top; }

HCURSOR TrackerCursor(UINT id) {
  LPCTSTR name = MAKEINTRESOURCE(id);
  return ::LoadCursorA(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
}

}  // namespace

CRectTracker::CRectTracker() { Construct(); }

CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle) {
  Construct();
  m_rect.CopyRect(lpSrcRect);
  m_nStyle = nStyle;
}

void CRectTracker::Construct() {
  m_nStyle = 0;
  m_nHandleSize = 4;
  m_sizeMin.cx = m_sizeMin.cy = m_nHandleSize * 2;
  m_bAllowInvert = FALSE;
  m_bErase = FALSE;
  m_bFinalErase = FALSE;
}

CRectTracker::~CRectTracker() = default;

int CRectTracker::GetHandleSize(LPCRECT lpRect) const {
  if (!lpRect) lpRect = &m_rect;
  int size = m_nHandleSize;
  if (!(m_nStyle & resizeOutside)) {
    // Handles inside must leave room: at most half the smaller side.
    int w = abs(lpRect->right - lpRect->left), h = abs(lpRect->bottom - lpRect->top);
    int most = w < h ? w : h;
    if (size * 2 > most) size = most / 2;
  }
  return size;
}

// Gives m_rect grown by its handles, border and line. With handles of 4 outside and a solid line,
// grow is 3 + 1 = 4, so 10..50 becomes 6..54, the same outer edge GetHandleRect reaches.
void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const {
  CRect r = m_rect;
  r.NormalizeRect();
  int grow = 0;
  if (m_nStyle & (resizeOutside | hatchedBorder)) grow += GetHandleSize() - 1;
  if (m_nStyle & (solidLine | dottedLine)) ++grow;
  r.InflateRect(grow, grow);
  *lpTrueRect = r;
}

UINT CRectTracker::GetHandleMask() const {
  // The corners always; the side handles when there is room between them.
  UINT mask = 0x0F;
  // Bits 4 and 6 are top and bottom, bits 5 and 7 right and left. With a handle size of 4, a width
  // of 16 leaves 4 and hides top and bottom; 17 shows them.
  int size = m_nHandleSize * 3;
  if (abs(m_rect.Width()) - size > 4) mask |= 0x50;
  if (abs(m_rect.Height()) - size > 4) mask |= 0xA0;
  return mask;
}

// Converts between a handle named by m_rect's own sides and the place where it shows on screen;
// the same call works both ways, since the inversion columns pair handles mutually. With width and
// height both negative, 0 becomes 1 and then 2.
int CRectTracker::NormalizeHit(int nHandle) const {
  if (nHandle == hitMiddle || nHandle == hitNothing || nHandle < 0 || nHandle > 7) return nHandle;
  if (m_rect.Width() < 0) nHandle = kHandles[nHandle].invertX;
  if (m_rect.Height() < 0) nHandle = kHandles[nHandle].invertY;
  return nHandle;
}

void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const {
  CRect r = m_rect;
  r.NormalizeRect();
  if (m_nStyle & (solidLine | dottedLine)) r.InflateRect(1, 1);
  // The rectangle was normalised, so the handle is too.
  nHandle = NormalizeHit(nHandle);
  int size = GetHandleSize();
  if (m_nStyle & resizeOutside) r.InflateRect(size - 1, size - 1);
  const HandleInfo& h = kHandles[nHandle];
  // On 10..50 with size 4, a right-hand handle starts at 50 - 4 = 46 and a centred one at 10 + (40
  // - 4) / 2 = 28.
  int x = SideX(r, h.sideX) + size * h.pullX + h.centreX * (r.Width() - size) / 2;
  int y = SideY(r, h.sideY) + size * h.pullY + h.centreY * (r.Height() - size) / 2;
  pHandleRect->SetRect(x, y, x + size, y + size);
}

// The result names sides of m_rect, not places on screen. If left is 50 and right 10, the handle
// seen at the top right is reported as 0, so that a drag from it changes left.
int CRectTracker::HitTestHandles(CPoint point) const {
  CRect r;
  GetTrueRect(&r);
  if (!r.PtInRect(point)) return hitNothing;
  UINT mask = GetHandleMask();
  for (int i = 0; i < 8; ++i) {
    if (!(mask & (1u << i))) continue;
    GetHandleRect(i, &r);
    if (r.PtInRect(point)) return i;
  }
  // Between the outside handles, beyond the rectangle and its line, is no hit
  // unless a hatched border covers it.
  if (!(m_nStyle & hatchedBorder)) {
    CRect body = m_rect;
    body.NormalizeRect();
    if (m_nStyle & (solidLine | dottedLine)) body.InflateRect(1, 1);
    if (!body.PtInRect(point)) return hitNothing;
  }
  return hitMiddle;
}

int CRectTracker::HitTest(CPoint point) const {
  CRect r;
  GetTrueRect(&r);
  if (!r.PtInRect(point)) return hitNothing;
  if (m_nStyle & (resizeInside | resizeOutside)) return HitTestHandles(point);
  return hitMiddle;
}

void CRectTracker::Draw(CDC* pDC) const {
  pDC->SaveDC();
  pDC->SetMapMode(MM_TEXT);
  pDC->SetViewportOrg(0, 0);
  pDC->SetWindowOrg(0, 0);
  CRect r = m_rect;
  r.NormalizeRect();
  // The first pen and brush replaced are kept here; later selections leave them alone. They go
  // back before the dotted pen and the hatch brush are deleted, as GDI objects must not be deleted
  // while selected.
  HGDIOBJ oldPen = NULL, oldBrush = NULL;
  HPEN dotted = NULL;
  HBRUSH hatch = NULL;
  if (m_nStyle & (solidLine | dottedLine)) {
    if (m_nStyle & dottedLine) {
      dotted = ::CreatePen(PS_DOT, 0, RGB(0, 0, 0));
      oldPen = pDC->SelectObject(dotted);
    } else {
      oldPen = pDC->SelectObject(::GetStockObject(BLACK_PEN));
    }
    oldBrush = pDC->SelectObject(::GetStockObject(NULL_BRUSH));
    int rop = pDC->SetROP2(R2_COPYPEN);
    r.InflateRect(1, 1);  // the line lies one pixel outside
    pDC->Rectangle(r.left, r.top, r.right, r.bottom);
    pDC->SetROP2(rop);
  }
  if (m_nStyle & (hatchInside | hatchedBorder)) hatch = ::CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
  if (m_nStyle & hatchInside) {
    HGDIOBJ p = pDC->SelectObject(::GetStockObject(NULL_PEN));
    if (!oldPen) oldPen = p;
    HGDIOBJ b = pDC->SelectObject(hatch);
    if (!oldBrush) oldBrush = b;
    pDC->SetBkMode(TRANSPARENT);
    int rop = pDC->SetROP2(R2_MASKNOTPEN);
    pDC->Rectangle(r.left + 1, r.top + 1, r.right, r.bottom);
    pDC->SetROP2(rop);
  }
  if (m_nStyle & hatchedBorder) {
    HGDIOBJ b = pDC->SelectObject(hatch);
    if (!oldBrush) oldBrush = b;
    pDC->SetBkMode(OPAQUE);
    // Four strips fill the space between r and the true rectangle. Top and bottom take the full
    // width with the corners, the sides just the height of r, so no pixel is painted twice.
    CRect t;
    GetTrueRect(&t);
    const DWORD kPatCopy = 0x000F0001;  // the inverted pattern
    pDC->PatBlt(t.left, t.top, t.Width(), r.top - t.top, kPatCopy);
    pDC->PatBlt(t.left, r.bottom, t.Width(), t.bottom - r.bottom, kPatCopy);
    pDC->PatBlt(t.left, r.top, r.left - t.left, r.Height(), kPatCopy);
    pDC->PatBlt(r.right, r.top, t.right - r.right, r.Height(), kPatCopy);
  }
  if (m_nStyle & (resizeInside | resizeOutside)) {
    UINT mask = GetHandleMask();
    for (int i = 0; i < 8; ++i) {
      if (!(mask & (1u << i))) continue;
      CRect h;
      GetHandleRect(i, &h);
      pDC->FillSolidRect(h, RGB(0, 0, 0));
    }
  }
  if (oldPen) pDC->SelectObject(oldPen);
  if (oldBrush) pDC->SelectObject(oldBrush);
  pDC->RestoreDC(-1);
  if (dotted) ::DeleteObject(dotted);
  if (hatch) ::DeleteObject(hatch);
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const {
  if (nHitTest != HTCLIENT) return FALSE;
  CPoint point;
  ::GetCursorPos(&point);
  pWnd->ScreenToClient(&point);
  int hit = HitTestHandles(point);
  if (hit < 0) return FALSE;
  // HitTestHandles names sides of m_rect, but the cursor must fit the place on screen: with a
  // negative width, handle 0 shows at the top right and needs the other diagonal.
  hit = NormalizeHit(hit);
  // The corners and sides size; inside moves. Between the handles of a
  // hatched border the move cursor differs from the one inside.
  static const UINT kIds[10] = {AFX_IDC_TRACKNWSE, AFX_IDC_TRACKNESW, AFX_IDC_TRACKNWSE, AFX_IDC_TRACKNESW,
                                AFX_IDC_TRACKNS,   AFX_IDC_TRACKWE,   AFX_IDC_TRACKNS,   AFX_IDC_TRACKWE,
                                AFX_IDC_TRACK4WAY, AFX_IDC_MOVE4WAY};
  if (hit == hitMiddle && !m_rect.PtInRect(point) && (m_nStyle & hatchedBorder)) hit = 9;
  ::SetCursor(TrackerCursor(kIds[hit]));
  return TRUE;
}

// Finds the sides of m_rect that a drag of nHandle moves, with NULL for an axis it leaves alone.
// The optional px and py receive starting coordinates, from which TrackHandle works out the grab
// offset.
void CRectTracker::GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py) {
  if (nHandle == hitMiddle) nHandle = hitTopLeft;  // a move drags the top-left corner
  *ppx = NULL;
  *ppy = NULL;
  const HandleInfo& h = kHandles[nHandle];
  // A handle that is its own mirror along an axis does not change that axis.
  if (h.invertX != nHandle) {
    *ppx = h.sideX ? &m_rect.right : &m_rect.left;
    if (px) *px = **ppx;
  } else if (px) {
    *px = m_rect.left + abs(m_rect.Width()) / 2;
  }
  if (h.invertY != nHandle) {
    *ppy = h.sideY ? &m_rect.bottom : &m_rect.top;
    if (py) *py = **ppy;
  } else if (py) {
    *py = m_rect.top + abs(m_rect.Height()) / 2;
  }
}

void CRectTracker::AdjustRect(int nHandle, LPRECT) {
  if (nHandle == hitMiddle) return;
  int *px, *py;
  GetModifyPointers(nHandle, &px, &py, NULL, NULL);
  // Keep the minimum size by moving the dragged side away from the other.
  int w = m_rect.Width(), absW = m_bAllowInvert ? abs(w) : w;
  if (px && absW < m_sizeMin.cx) {
    // With inverting off, a negative width counts as below the minimum and sign is 1. Take right =
    // 100, left dragged to 103 and a minimum of 8: left is put back to 92. With inverting on, the
    // width -3 gives sign -1 and left becomes 108.
    int sign = absW != 0 ? w / absW : 1;
    if (px == &m_rect.left)
      m_rect.left = m_rect.right - sign * m_sizeMin.cx;
    else
      m_rect.right = m_rect.left + sign * m_sizeMin.cx;
  }
  int h = m_rect.Height(), absH = m_bAllowInvert ? abs(h) : h;
  if (py && absH < m_sizeMin.cy) {
    int sign = absH != 0 ? h / absH : 1;
    if (py == &m_rect.top)
      m_rect.top = m_rect.bottom - sign * m_sizeMin.cy;
    else
      m_rect.bottom = m_rect.top + sign * m_sizeMin.cy;
  }
}

void CRectTracker::OnChangedRect(const CRect&) {}

// Relies on DrawDragRect undoing the previous frame as it draws the next. With m_bErase set and
// m_bFinalErase clear, nothing is drawn and the rectangle is just recorded as the last one. A
// final erase passes a size of zero, so the old frame goes and no new one appears.
void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) {
  CRect r = *lpRect;
  r.NormalizeRect();
  if (pWndClipTo) {
    pWnd->ClientToScreen(&r);
    pWndClipTo->ScreenToClient(&r);
  }
  CSize size(0, 0);
  if (!m_bFinalErase) {
    if (m_nStyle & hatchedBorder) {
      int s = GetHandleSize(r) - 1;
      size.cx = size.cy = s > 1 ? s : 1;
      r.InflateRect(size);
    } else {
      size.cx = size.cy = 1;
    }
  }
  if (m_bFinalErase || !m_bErase) pDC->DrawDragRect(r, size, m_rectLast, m_sizeLast);
  m_rectLast = r;
  m_sizeLast = size;
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo) {
  int hit = HitTest(point);
  if (hit < 0) return FALSE;
  m_bAllowInvert = bAllowInvert;
  return TrackHandle(hit, pWnd, point, pWndClipTo);
}

BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert) {
  m_bAllowInvert = bAllowInvert;
  // Starts from an empty rectangle and drags its bottom-right corner; a cancelled band therefore
  // ends with m_rect empty at the starting point.
  m_rect.SetRect(point.x, point.y, point.x, point.y);
  return TrackHandle(hitBottomRight, pWnd, point, NULL);
}

// Runs its own message loop until the button is released, the drag is cancelled or the capture
// goes. It gives up at once when the capture is already held. A cancel restores m_rect and returns
// FALSE.
BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo) {
  if (::GetCapture() != NULL) return FALSE;
  pWnd->UpdateWindow();
  CRect save = m_rect;
  int *px, *py;
  int xDiff, yDiff;
  GetModifyPointers(nHandle, &px, &py, &xDiff, &yDiff);
  // Distance from the grabbed edge to the pointer, kept so the edge does not jump. An edge at 50
  // pressed at 52 gives 2; with the pointer at 60 the edge goes to 58.
  xDiff = point.x - xDiff;
  yDiff = point.y - yDiff;
  int w = m_rect.Width(), h = m_rect.Height();
  pWnd->SetCapture();
  CWnd* clip = pWndClipTo ? pWndClipTo : pWnd;
  CDC* pDC = clip->GetDC();
  CRect old;
  BOOL moved = FALSE;
  m_bErase = m_bFinalErase = FALSE;
  m_rectLast.SetRectEmpty();
  m_sizeLast.cx = m_sizeLast.cy = 0;
  BOOL result = FALSE;
  for (;;) {
    MSG msg;
    // The loop ends with the capture: a lost capture is a cancel.
    if (!::GetMessageA(&msg, NULL, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      // WM_QUIT was taken from the queue here, so it is posted again for the caller's loop to end
      // too.
      break;
    }
    if (::GetCapture() != pWnd->m_hWnd) break;
    switch (msg.message) {
      case WM_LBUTTONUP:
      case WM_MOUSEMOVE: {
        old = m_rect;
        // While captured, the pointer can be left of or above the window; the cast to SHORT turns
        // 65531 back into -5.
        CPoint p(static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam)));
        if (px) *px = p.x - xDiff;
        if (py) *py = p.y - yDiff;
        if (nHandle == hitMiddle) {
          // A move changes left and top through px and py; right and bottom follow with the signed
          // size taken at the start.
          m_rect.right = m_rect.left + w;
          m_rect.bottom = m_rect.top + h;
        }
        AdjustRect(nHandle, &m_rect);
        m_bFinalErase = msg.message == WM_LBUTTONUP;
        if (!old.EqualRect(&m_rect) || m_bFinalErase) {
          if (moved) {
            m_bErase = TRUE;
            DrawTrackerRect(&old, pWndClipTo, pDC, pWnd);
          }
          // The hook gets the previous rectangle while m_rect already holds the new one, and it
          // also runs on release when nothing changed.
          OnChangedRect(old);
          if (msg.message != WM_LBUTTONUP) moved = TRUE;
        }
        if (m_bFinalErase) {
          result = TRUE;
          goto done;
        }
        if (!old.EqualRect(&m_rect)) {
          m_bErase = FALSE;
          DrawTrackerRect(&m_rect, pWndClipTo, pDC, pWnd);
        }
        break;
      }
      case WM_KEYDOWN:
        if (msg.wParam != VK_ESCAPE) break;
        [[fallthrough]];
      case WM_RBUTTONDOWN:
        if (moved) {
          m_bErase = m_bFinalErase = TRUE;
          DrawTrackerRect(&m_rect, pWndClipTo, pDC, pWnd);
        }
        m_rect = save;
        goto done;
      default:
        ::DispatchMessageA(&msg);
        break;
    }
  }
  m_rect = save;
done:
  clip->ReleaseDC(pDC);
  ::ReleaseCapture();
  // An unchanged or (not allowed) inverted rectangle is no change.
  if (!m_bAllowInvert) m_rect.NormalizeRect();
  m_bFinalErase = FALSE;
  if (result && m_rect.EqualRect(&save)) result = FALSE;
  return result;
}
