/*
 * Turns a scroll view into a zoomed canvas and drives the ways of moving over it. OnPrepareDC
 * builds the mapping from the zoom, and the Transform methods prepare their DC through it too, so
 * painting and mouse points share one model coordinate system; scroll positions stay in the
 * unzoomed 0.1 mm mode. Zoom changes made here pass through ZoomChanged, which renews the scroll
 * sizes. The rubber band goes from InitRubberMode through DrawRubberRect to EndFreeZooming. The
 * extended scroll goes from OnMButtonDown through OnMouseMove to StopExtendedScroll. OnTimer
 * serves both, telling them apart by timer id.
 */
#include "YBaseZoomView.h"

#include <kest/modules.h>
#include <view/ViewMessages.h>

#include <cmath>

#include "YCenterWnd.h"
#include "zoomres.h"

namespace {

constexpr UINT kScrollTimerId = 1;  // middle-button scroll, every 50 ms
constexpr UINT kRubberTimerId = 2;  // rubber band at the edges, every 200 ms
constexpr int kCanvasLimit = 32700;
// Width in pixels of the zone inside the window's border where the rubber band starts to scroll.
constexpr int kEdgeMargin = 20;

// A DC of the view's window, prepared with the view's mapping, released at the end.
class PreparedDC {
 public:
  // OnPrepareDC is virtual, so a derived view's own mapping applies here too. A DC passed in by
  // the caller is prepared as well and keeps that mapping afterwards.
  PreparedDC(YBaseZoomView* view, CDC* given) : dc_(given) {
    if (dc_ == nullptr) {
      own_ = new CClientDC(view);
      dc_ = own_;
    }
    view->OnPrepareDC(dc_);
  }
  // Only a DC made here is deleted; for a given one own_ is still null and the delete does
  // nothing.
  ~PreparedDC() { delete own_; }
  PreparedDC(const PreparedDC&) = delete;
  PreparedDC& operator=(const PreparedDC&) = delete;
  CDC* operator->() const { return dc_; }
  CDC* Get() const { return dc_; }

 private:
  CDC* dc_;
  CClientDC* own_ = nullptr;
};

// Halves go up for both signs: 2.5 gives 3 and -2.5 gives -2, where a plain cast would cut towards
// zero.
int RoundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

const int YBaseZoomView::m_nMinZoom = 10;
const int YBaseZoomView::m_nMaxZoom = 200;
int YBaseZoomView::bCenterWndRegistered = 0;

IMPLEMENT_DYNCREATE(YBaseZoomView, CScrollView)

BEGIN_MESSAGE_MAP(YBaseZoomView, CScrollView)
  ON_WM_KEYDOWN()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_MBUTTONDOWN()
  ON_WM_TIMER()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

YBaseZoomView::YBaseZoomView()
    : m_hCursor(::LoadCursorA(NULL, IDC_ARROW)),
      m_nMaxExtent(kCanvasLimit),
      m_crBackground(0xFFFFFF),
      m_ptRubberStart(0, 0),
      m_ptRubberEnd(0, 0),
      m_bRubberMode(FALSE),
      m_nRubberTimer(0),
      m_bRubberTimerOn(FALSE),
      m_nEdgeBits(0),
      m_nMarkerWidth(3),
      m_crMarker(0),
      m_bScrollMoving(FALSE),
      m_bExtendedScroll(FALSE),
      m_ptScrollOrigin(0, 0),
      m_nDeadSize(5),
      m_ptScrollLast(0, 0),
      m_nScrollTimer(0),
      m_pCenterWnd(nullptr),
      m_sizeScrollSpeed(0, 0),
      m_nZoom(100),
      m_nPrintScaling(100),
      m_ptStable(0, 0),
      m_pFullScreenView(nullptr) {
  // The window class is shared by all views of the process, so the static flag lets only the first
  // successful constructor register it.
  if (!bCenterWndRegistered) {
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = YCenterWnd::kClassName;
    // Registering fails when the class already exists; finding it with GetClassInfoA then counts
    // as success.
    if (::RegisterClassA(&wc) || ::GetClassInfoA(wc.hInstance, wc.lpszClassName, &wc)) bCenterWndRegistered = 1;
  }
}

YBaseZoomView::~YBaseZoomView() {
  if (m_bExtendedScroll && m_pCenterWnd != nullptr && ::IsWindow(m_pCenterWnd->m_hWnd)) m_pCenterWnd->DestroyWindow();
  m_pCenterWnd = nullptr;
}

// --- zoom ---------------------------------------------------------------------------------------

void YBaseZoomView::SetZoom(int percent) {
  if (m_pFullScreenView != nullptr) {
    m_pFullScreenView->SetZoom(percent);
    return;
  }
  int old = m_nZoom;
  // Out-of-range requests are clamped, not refused: 5 becomes 10 and 500 becomes 200.
  m_nZoom = percent < m_nMinZoom ? m_nMinZoom : percent > m_nMaxZoom ? m_nMaxZoom : percent;
  ZoomChanged(old, TRUE);
}

void YBaseZoomView::IncZoom() {
  if (m_pFullScreenView != nullptr) {
    m_pFullScreenView->IncZoom();
    return;
  }
  if (m_nZoom >= m_nMaxZoom) return;
  int old = m_nZoom;
  // An uneven zoom first goes up to the next multiple of ten: 73 gives 80, then 90. Both limits
  // are multiples of ten, so the step cannot pass the maximum.
  m_nZoom = m_nZoom % 10 != 0 ? (m_nZoom / 10 + 1) * 10 : m_nZoom + 10;
  ZoomChanged(old, TRUE);
}

void YBaseZoomView::DecZoom() {
  if (m_pFullScreenView != nullptr) {
    m_pFullScreenView->DecZoom();
    return;
  }
  if (m_nZoom <= m_nMinZoom) return;
  int old = m_nZoom;
  // The integer division drops the last digit, so 73 gives 70, and 70 then gives 60. From 15 the
  // result is 10, the minimum.
  m_nZoom = m_nZoom % 10 != 0 ? m_nZoom / 10 * 10 : m_nZoom - 10;
  ZoomChanged(old, TRUE);
}

// The new scroll sizes come first: zooming in from below 100 % the old, smaller
// range would clamp the scroll that keeps the stable point in its place.
void YBaseZoomView::ZoomChanged(int oldZoom, BOOL keepStable) {
  // Derived views supply the point to hold in UpdateStablePoint. An old zoom of 0 or less would
  // make the scaling below divide by zero or flip its sign, so nothing is held then.
  if (keepStable && oldZoom > 0) {
    UpdateStablePoint();
    if (m_ptStable.y > 0) m_ptStable.y = -m_ptStable.y;  // scroll positions of the 0.1 mm mode have y <= 0
    // The offset is the point's distance from the window's corner and must be the same after
    // zooming. With the point at 400, the scroll at 300 and a zoom from 100 to 200, the offset is
    // 100, the point moves to 800 and the new scroll position is 700. From here on m_ptStable
    // carries that scroll position.
    CPoint offset = m_ptStable - GetScrollPosition();
    m_ptStable.x = static_cast<int>(static_cast<long long>(m_ptStable.x) * m_nZoom / oldZoom);
    m_ptStable.y = static_cast<int>(static_cast<long long>(m_ptStable.y) * m_nZoom / oldZoom);
    m_ptStable -= offset;
  }
  if (m_hWnd != NULL) Invalidate(TRUE);
  UpdateSize();
  if (keepStable && oldZoom > 0) {
    ScrollToPosition(m_ptStable);
    SendScrollMessage();
  }
}

// --- coordinates ------------------------------------------------------------------------------

void YBaseZoomView::PrepareZoomedDC(CDC* pDC, CPrintInfo* pInfo, int factor) {
  // The base call sets the scroll origin. MM_LOMETRIC is then selected only to read its extents,
  // which MM_ISOTROPIC takes over and, unlike the metric mode, allows to be changed.
  CScrollView::OnPrepareDC(pDC, pInfo);
  pDC->SetMapMode(MM_LOMETRIC);
  CSize ext = pDC->GetWindowExt();
  pDC->SetMapMode(MM_ISOTROPIC);
  // A factor of 0 would divide by zero (a model may store one); the extent
  // stays in 32 bits, since 16 bits wrap at zoom 10 on a screen wider than
  // about 327 mm and turn the drawing over.
  if (factor < 1) factor = 100;
  // A smaller window extent enlarges the drawing: at 200 % an extent of 3200 becomes 1600, so each
  // unit covers twice the pixels. The minus sign turns the upward y axis of MM_LOMETRIC downwards.
  double scale = factor / 100.0;
  pDC->SetWindowExt(RoundHalfUp(ext.cx / scale), -RoundHalfUp(ext.cy / scale));
}

void YBaseZoomView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  PrepareZoomedDC(pDC, pInfo, pDC->IsPrinting() ? m_nPrintScaling : m_nZoom);
}

void YBaseZoomView::TransformToModelKoords(CPoint& point, CDC* pDC) {
  PreparedDC dc(this, pDC);
  dc->DPtoLP(&point);
}

void YBaseZoomView::TransformToModelKoords(CRect& rect, CDC* pDC) {
  PreparedDC dc(this, pDC);
  dc->DPtoLP(&rect);
}

void YBaseZoomView::TransformToClientKoords(CPoint& point, CDC* pDC) {
  PreparedDC dc(this, pDC);
  dc->LPtoDP(&point);
}

void YBaseZoomView::TransformToClientKoords(CRect& rect, CDC* pDC) {
  PreparedDC dc(this, pDC);
  dc->LPtoDP(&rect);
}

BOOL YBaseZoomView::MouseInClientRect() {
  POINT pt;
  ::GetCursorPos(&pt);
  CRect rc;
  // GetCursorPos answers in screen coordinates, so the client rectangle has to be moved there
  // before the test.
  GetClientRectInScreenKoords(&rc);
  return rc.PtInRect(pt);
}

void YBaseZoomView::GetClientRectInScreenKoords(RECT* rect) {
  GetClientRect(rect);
  ClientToScreen(rect);
}

void YBaseZoomView::UpdateSize() {
  if (m_hWnd == NULL) return;
  // An extent of 20000 gives 10000 at 50 %, while at 200 % the 40000 is cut to 32700. The product
  // is formed in 64 bits so that a large extent cannot overflow.
  long long s = static_cast<long long>(m_nMaxExtent) * m_nZoom / 100;
  if (s > kCanvasLimit) s = kCanvasLimit;
  CRect rc;
  GetClientRect(&rc);
  SetScrollSizes(MM_LOMETRIC, CSize(static_cast<int>(s), static_cast<int>(s)), CSize(rc.Width(), rc.Height()),
                 CSize(rc.Width() / 10, rc.Height() / 10));
}

void YBaseZoomView::SendScrollMessage() {
  if (m_hWnd != NULL) SendMessage(WM_ZOOM_SCROLLED, 0, reinterpret_cast<LPARAM>(this));
}

// The NULL bar stands for the view's own scroll bar, and position 0 is harmless because only the
// thumb codes read it.
void YBaseZoomView::HScroll(UINT code) { CScrollView::OnHScroll(code, 0, NULL); }
void YBaseZoomView::VScroll(UINT code) { CScrollView::OnVScroll(code, 0, NULL); }

// --- cursor and background ---------------------------------------------------------------------

HCURSOR YBaseZoomView::ChangeCursor(HCURSOR cursor) {
  HCURSOR old = m_hCursor;
  // Stored for later WM_SETCURSOR messages and also set at once, because Windows sends none while
  // the mouse is captured. The old cursor is returned so that a caller can restore it.
  m_hCursor = cursor;
  ::SetCursor(cursor);
  return old;
}

BOOL YBaseZoomView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest == HTCLIENT) {
    ::SetCursor(m_hCursor);
    return TRUE;
  }
  return CScrollView::OnSetCursor(pWnd, nHitTest, message);
}

BOOL YBaseZoomView::ChangeBgColor(BOOL ask, COLORREF colour) {
  // The platform has no colour dialog: asking changes nothing.
  if (ask) return FALSE;
  // Compared before the assignment, so the result tells the caller whether the colour differs. No
  // repaint is requested here.
  BOOL changed = colour != m_crBackground;
  m_crBackground = colour;
  if (changed && m_pFullScreenView != nullptr) m_pFullScreenView->ChangeBgColor(FALSE, colour);
  return changed;
}

BOOL YBaseZoomView::OnEraseBkgnd(CDC* pDC) {
  CRect box;
  pDC->GetClipBox(&box);
  CBrush brush(m_crBackground);
  CBrush* old = pDC->SelectObject(&brush);
  pDC->PatBlt(box.left, box.top, box.Width(), box.Height(), PATCOPY);
  // The brush must leave the DC before its destructor deletes the GDI object at the end of the
  // method.
  pDC->SelectObject(old);
  pDC->SelectStockObject(WHITE_BRUSH);
  return TRUE;
}

// --- rubber band -------------------------------------------------------------------------------

void YBaseZoomView::InitRubberMode(CPoint point) {
  // With the capture the view goes on receiving mouse moves outside its window, which the
  // scrolling at the edges relies on.
  SetCapture();
  m_ptRubberStart = point;
  TransformToModelKoords(m_ptRubberStart);
  // Start and end name the same point at first, so an undraw before the first real move draws
  // nothing.
  m_ptRubberEnd = point;
  m_bRubberMode = TRUE;
}

void YBaseZoomView::ResetRubberMode() {
  m_bRubberMode = FALSE;
  // The capture is released only if this view holds it, so another window's capture is left alone.
  // The edge timer is stopped by EndFreeZooming.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

CRect YBaseZoomView::ComputeRubberRect() {
  // The start is kept in model units and so stays on the drawing while the view scrolls; the end
  // follows the pointer and is converted afresh each time.
  CPoint end = m_ptRubberEnd;
  TransformToModelKoords(end);
  CRect r(m_ptRubberStart, end);
  r.NormalizeRect();
  return r;
}

void YBaseZoomView::DrawRubberOutline() {
  PreparedDC dc(this, nullptr);
  CRect r = ComputeRubberRect();
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = dc->SelectObject(&pen);
  // R2_NOT inverts the pixels whatever the pen's colour. LineTo leaves out its end point, so the
  // closed path inverts each corner of a real rectangle once.
  int oldRop = dc->SetROP2(R2_NOT);
  dc->MoveTo(r.left, r.top);
  dc->LineTo(r.right, r.top);
  dc->LineTo(r.right, r.bottom);
  dc->LineTo(r.left, r.bottom);
  dc->LineTo(r.left, r.top);
  dc->SetROP2(oldRop);
  dc->SelectObject(oldPen);
}

// Inverting the same outline again brings the pixels back, provided neither m_ptRubberEnd nor the
// scroll position has changed since it was drawn.
void YBaseZoomView::UndrawRubberRect() { DrawRubberOutline(); }

void YBaseZoomView::DrawRubberRect(CPoint point, BOOL undrawFirst) {
  if (undrawFirst) UndrawRubberRect();
  m_ptRubberEnd = point;
  CRect inner;
  GetClientRect(&inner);
  inner.DeflateRect(kEdgeMargin, kEdgeMargin);
  // One bit for each axis at most. In a client area of 800 by 600 the inner area runs from 20 to
  // 780 and 20 to 580, so the point (10, 590) gives 1 + 8 = 9, left and bottom.
  m_nEdgeBits = 0;
  if (point.x < inner.left) m_nEdgeBits |= 1;
  else if (point.x > inner.right) m_nEdgeBits |= 2;
  if (point.y < inner.top) m_nEdgeBits |= 4;
  else if (point.y > inner.bottom) m_nEdgeBits |= 8;
  // The timer runs only while the pointer is in the edge zone, and it is started once on entry
  // instead of on each move.
  if (m_bRubberTimerOn && m_nEdgeBits == 0) {
    KillTimer(m_nRubberTimer);
    m_bRubberTimerOn = FALSE;
  } else if (!m_bRubberTimerOn && m_nEdgeBits != 0) {
    m_nRubberTimer = static_cast<UINT>(SetTimer(kRubberTimerId, 200, NULL));
    m_bRubberTimerOn = m_nRubberTimer != 0;
  }
  DrawRubberOutline();
}

void YBaseZoomView::EndFreeZooming(CPoint point, BOOL cancel) {
  // The member itself goes back to client pixels, so a new band needs InitRubberMode first. If the
  // view scrolled during the drag, the start may now lie outside the window.
  TransformToClientKoords(m_ptRubberStart);
  CRect r(m_ptRubberStart, point);
  r.NormalizeRect();
  CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // Model units are the only ones that still name the same spot after the zoom and scroll changes
  // below.
  TransformToModelKoords(centre);
  // A click without a drag has no size to zoom into: both quotients would be infinite.
  if (r.Width() == 0 && r.Height() == 0) cancel = TRUE;
  if (!cancel) {
    CRect client;
    GetClientRect(&client);
    // The smaller quotient wins so that the whole rectangle fits: 200 by 200 in a client area of
    // 800 by 600 gives 4 and 3, hence 300 %, and a zoom of 50 becomes 150. A side of zero length
    // counts as infinite and leaves the choice to the other side.
    double fx = r.Width() == 0 ? HUGE_VAL : static_cast<double>(client.Width()) / r.Width();
    double fy = r.Height() == 0 ? HUGE_VAL : static_cast<double>(client.Height()) / r.Height();
    double factor = fx < fy ? fx : fy;
    long long percent = static_cast<long long>(std::trunc(factor * 100));
    long long zoom = m_nZoom * percent / 100;
    if (zoom > m_nMaxZoom) zoom = m_nMaxZoom;
    if (zoom < m_nMinZoom) zoom = m_nMinZoom;
    int old = m_nZoom;
    m_nZoom = static_cast<int>(zoom);
    // No stable point is kept, because the scroll position is set from the centre instead.
    ZoomChanged(old, FALSE);
    // Converted with the new zoom, then made independent of the scroll position: a centre at
    // client x 1000 with the scroll at 500 and a width of 800 gives 1000 + 500 - 400 = 1100 as the
    // new left edge.
    TransformToClientKoords(centre);
    centre += GetDeviceScrollPosition();
    centre -= CPoint(client.Width() / 2, client.Height() / 2);
    if (centre.x < 0) centre.x = 0;
    if (centre.y < 0) centre.y = 0;
    ScrollToDevicePosition(centre);
    SendScrollMessage();
  }
  ResetRubberMode();
  if (m_bRubberTimerOn) {
    KillTimer(m_nRubberTimer);
    m_bRubberTimerOn = FALSE;
    m_nRubberTimer = 0;
  }
}

// --- extended scroll ------------------------------------------------------------------------------

void YBaseZoomView::OnMButtonDown(UINT nFlags, CPoint point) {
  // The middle button is a toggle: a second press ends the scroll.
  if (m_bExtendedScroll) {
    StopExtendedScroll();
  } else {
    // The timer comes first, since without it nothing would move; if it fails, no state is
    // changed.
    m_nScrollTimer = static_cast<UINT>(SetTimer(kScrollTimerId, 50, NULL));
    if (m_nScrollTimer != 0) {
      // The library's own cursor; the module is not part of the framework's chain.
      HCURSOR cursor = ::LoadCursorA(AfxFindResourceHandle(MAKEINTRESOURCE(IDC_EXTENDED_SCROLL), RT_GROUP_CURSOR),
                                     MAKEINTRESOURCE(IDC_EXTENDED_SCROLL));
      if (cursor == NULL) {
        // The address of a static object lies in this module, which lets ModuleFromAddress find
        // the module that holds the cursor.
        static const int anchor = 0;
        cursor = ::LoadCursorA(kest::ModuleFromAddress(&anchor), MAKEINTRESOURCE(IDC_EXTENDED_SCROLL));
      }
      if (cursor != NULL) ChangeCursor(cursor);
      m_bExtendedScroll = TRUE;
      m_bScrollMoving = FALSE;
      m_ptScrollOrigin = m_ptScrollLast = point;
      SetCapture();
      CPoint screen = point;
      ClientToScreen(&screen);
      m_pCenterWnd = new YCenterWnd(this);
      if (m_pCenterWnd->CreateEx(0, YCenterWnd::kClassName, "Center", WS_POPUP, screen.x - m_nDeadSize,
                                 screen.y - m_nDeadSize, 2 * m_nDeadSize, 2 * m_nDeadSize, m_hWnd, NULL))
        m_pCenterWnd->ShowWindow(SW_SHOWNOACTIVATE);
      else {
        delete m_pCenterWnd;
        m_pCenterWnd = nullptr;
      }
    }
  }
  CScrollView::OnMButtonDown(nFlags, point);
}

void YBaseZoomView::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bExtendedScroll) {
    CScrollView::OnMouseMove(nFlags, point);
    return;
  }
  const CPoint& o = m_ptScrollOrigin;
  const int d = m_nDeadSize;
  // Inside the square around the origin the scroll rests but stays switched on. With a dead size
  // of 5 it reaches from 5 pixels before the origin to 4 after it.
  if (point.x >= o.x - d && point.x < o.x + d && point.y >= o.y - d && point.y < o.y + d) {
    m_bScrollMoving = FALSE;
    return;
  }
  m_bScrollMoving = TRUE;
  m_ptScrollLast = point;
  bool outsideX = point.x < o.x - d || point.x > o.x + d;
  bool outsideY = point.y < o.y - d || point.y > o.y + d;
  // The speed grows with the distance and is negative to the right and below: 60 pixels to the
  // right gives -6 per tick, and less than 10 pixels gives 0.
  m_sizeScrollSpeed.cx = outsideX ? (o.x - point.x) / 10 : 0;
  m_sizeScrollSpeed.cy = outsideY ? (o.y - point.y) / 10 : 0;
}

void YBaseZoomView::OnTimer(UINT_PTR nIDEvent) {
  if (m_bScrollMoving) {
    if (nIDEvent != m_nScrollTimer) return;
    // Each axis stops at its own edge (x 0 at the left, y 0 at the top), so a
    // step past one edge still moves along the other axis.
    CPoint pos = GetScrollPosition();
    // Subtracting a speed of -6 moves x on by 6. For y it is added, because scroll positions run
    // from 0 downwards into the negative.
    CPoint next(pos.x - m_sizeScrollSpeed.cx, pos.y + m_sizeScrollSpeed.cy);
    if (next.x < 0) next.x = 0;
    if (next.y > 0) next.y = 0;
    CPoint before = GetDeviceScrollPosition();
    ScrollToPosition(next);
    CPoint after = GetDeviceScrollPosition();
    // Comparing the real positions keeps the message from being sent on each tick once the view
    // stands at its edge.
    if (after.x != before.x || after.y != before.y) SendScrollMessage();
  }
  if (m_bRubberTimerOn) {
    if (nIDEvent != m_nRubberTimer) return;
    struct Edge {
      BYTE bit;
      int bar;
      UINT code;
      bool towardsEnd;
    } edges[] = {{1, SB_HORZ, SB_LINEUP, false}, {2, SB_HORZ, SB_LINEDOWN, true},
                 {4, SB_VERT, SB_LINEUP, false}, {8, SB_VERT, SB_LINEDOWN, true}};
    for (const Edge& e : edges) {
      if (!(m_nEdgeBits & e.bit)) continue;
      int pos = GetScrollPos(e.bar);
      // At the end of its range a bar is skipped, so the outline does not flicker without any
      // scrolling.
      if (e.towardsEnd ? pos >= GetScrollLimitOf(e.bar) : pos <= 0) continue;
      // The outline has to go before the pixels move, otherwise inverting it again would miss the
      // old lines. DrawRubberRect therefore gets FALSE, and it also renews the edge bits that the
      // rest of the loop tests.
      UndrawRubberRect();
      if (e.bar == SB_HORZ) HScroll(e.code);
      else VScroll(e.code);
      POINT cursor;
      ::GetCursorPos(&cursor);
      ScreenToClient(&cursor);
      DrawRubberRect(cursor, FALSE);
    }
  }
  Default();
}

void YBaseZoomView::StopExtendedScroll() {
  if (!m_bExtendedScroll) return;
  KillTimer(m_nScrollTimer);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ChangeCursor(::LoadCursorA(NULL, IDC_ARROW));
  // Cleared first: destroying the marker can move the focus back here.
  m_bExtendedScroll = FALSE;
  m_bScrollMoving = FALSE;
  // The marker deletes itself when its window is destroyed, so the pointer is dropped beforehand
  // and there is no delete here.
  YCenterWnd* marker = m_pCenterWnd;
  m_pCenterWnd = nullptr;
  if (marker != nullptr && ::IsWindow(marker->m_hWnd)) marker->DestroyWindow();
}

// --- other handlers --------------------------------------------------------------------------------

void YBaseZoomView::OnSize(UINT nType, int cx, int cy) {
  CScrollView::OnSize(nType, cx, cy);
  // The page and line steps depend on the client area, so they are set again after each change of
  // size.
  UpdateSize();
}

void YBaseZoomView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  switch (nChar) {
    case VK_PRIOR: VScroll(SB_PAGEUP); break;
    case VK_NEXT: VScroll(SB_PAGEDOWN); break;
    case VK_HOME:
      // The vertical codes serve both bars, as the horizontal ones have the same values.
      HScroll(SB_TOP);
      VScroll(SB_TOP);
      break;
    case VK_END:
      HScroll(SB_BOTTOM);
      VScroll(SB_BOTTOM);
      break;
    case VK_LEFT: HScroll(SB_LINEUP); break;
    case VK_RIGHT: HScroll(SB_LINEDOWN); break;
    case VK_UP: VScroll(SB_LINEUP); break;
    case VK_DOWN: VScroll(SB_LINEDOWN); break;
    default: break;
  }
  CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
}
