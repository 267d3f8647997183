/*
 * Adds two companions to the zoomed view: the overview window shared by the process and a
 * full-screen copy of the view. Scrolling, resizing and zooming end in UpdateOverview, which moves
 * the frame only if the overview currently shows this view. AttachToOverviewWnd runs at the start,
 * on focus and on a change of mode, and it creates, takes over or destroys the overview.
 * DoFullScreenMode and EndFullScreenMode open and close the copy and carry the scroll position
 * there and back.
 */
#include "YZoomView.h"

#include "YFullScreenView.h"
#include "YOverviewWnd.h"

YOverviewWnd* YZoomView::m_pOverview = nullptr;
int YZoomView::m_bOverviewPresent = 0;
const char* const YZoomView::kOverviewClass = "OverviewWnd";
const char* const YZoomView::kFullScreenClass = "FullScreenWnd";

IMPLEMENT_DYNCREATE(YZoomView, YBaseZoomView)

BEGIN_MESSAGE_MAP(YZoomView, YBaseZoomView)
  ON_WM_SIZE()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

void RegisterClassOnce(const char* name, UINT style) {
  WNDCLASSA wc = {};
  // A class that is already known is left as it is, so each new view can call this again.
  if (::GetClassInfoA(AfxGetInstanceHandle(), name, &wc)) return;
  wc.style = style;
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursorA(NULL, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = name;
  ::RegisterClassA(&wc);
}

void DestroyOverview() {
  YOverviewWnd* overview = YZoomView::m_pOverview;
  // Cleared before the window goes: if the focus then returns to a view, AttachToOverviewWnd would
  // otherwise find the pointer and destroy the same object twice.
  YZoomView::m_pOverview = nullptr;
  YZoomView::m_bOverviewPresent = 0;
  if (overview == nullptr) return;
  if (::IsWindow(overview->m_hWnd)) overview->DestroyWindow();
  delete overview;
}

}  // namespace

YZoomView::YZoomView() : m_bOverviewMode(FALSE), m_nOverviewExtent(200) {}

YZoomView::~YZoomView() {
  // A copy still open draws through its pointer to this view, so it has to be detached before the
  // view is gone.
  EndFullScreenMode();
  if (m_pOverview != nullptr) DestroyOverview();
}

YFullScreenView* YZoomView::GetFullScreenView() const { return static_cast<YFullScreenView*>(m_pFullScreenView); }

BOOL YZoomView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.x = 0;
  cs.y = 0;
  cs.cx = 800;
  cs.cy = 600;
  return YBaseZoomView::PreCreateWindow(cs);
}

void YZoomView::OnInitialUpdate() {
  YBaseZoomView::OnInitialUpdate();
  // Without the double-click style the copy would never hear the double click that ends it.
  RegisterClassOnce(kFullScreenClass, CS_GLOBALCLASS | CS_DBLCLKS);
  RegisterClassOnce(kOverviewClass, CS_GLOBALCLASS);
  AttachToOverviewWnd();
}

void YZoomView::OnDraw(CDC* pDC) {
  ZNVDrawParam param = {};
  param.drawGrid = TRUE;
  param.drawTracker = TRUE;
  param.markSelection = TRUE;
  param.gridOverWholeArea = FALSE;
  param.limit = CRect(0, 0, 0, 0);
  if (pDC->IsPrinting()) {
    param.blackWhite = IsPrintBlackWhite();
    param.markSelection = FALSE;
  } else {
    param.blackWhite = IsPaintBlackWhite();
  }
  // The copy paints through this same method, so tracker and selection marks are left out while it
  // exists.
  if (m_pFullScreenView != nullptr) {
    param.drawTracker = FALSE;
    param.markSelection = FALSE;
  }
  Draw(pDC, &param);
}

void YZoomView::SetZoom(int percent) {
  YBaseZoomView::SetZoom(percent);
  UpdateOverview(FALSE);
}

void YZoomView::IncZoom() {
  YBaseZoomView::IncZoom();
  UpdateOverview(FALSE);
}

void YZoomView::DecZoom() {
  YBaseZoomView::DecZoom();
  UpdateOverview(FALSE);
}

void YZoomView::GetModelledRegion(CSize& size) {
  CRect region = GetModelledRegion();
  CRect client(0, 0, 0, 0);
  if (m_hWnd != NULL) GetClientRect(&client);
  CPoint pos = GetDeviceScrollPosition();
  int cx = client.Width() + pos.x, cy = client.Height() + pos.y;
  int side = region.Width() > region.Height() ? region.Width() : region.Height();
  size.cx = side > cx ? side : cx;
  size.cy = side > cy ? side : cy;
}

void YZoomView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
  // SB_ENDSCROLL only reports that the bar was let go; nothing has moved, so the frame stays.
  if (nSBCode != SB_ENDSCROLL) UpdateOverview(FALSE);
}

void YZoomView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CScrollView::OnHScroll(nSBCode, nPos, pScrollBar);
  if (nSBCode != SB_ENDSCROLL) UpdateOverview(FALSE);
}

void YZoomView::OnSize(UINT nType, int cx, int cy) {
  YBaseZoomView::OnSize(nType, cx, cy);
  UpdateOverview(FALSE);
}

void YZoomView::OnSetFocus(CWnd*) {
  Default();
  AttachToOverviewWnd();
}

void YZoomView::SetOverviewMode(BOOL on) {
  m_bOverviewMode = on;
  AttachToOverviewWnd();
}

void YZoomView::SetOverviewExtent(UINT extent) {
  m_nOverviewExtent = extent;
  if (m_pOverview == nullptr || !::IsWindow(m_pOverview->m_hWnd)) return;
  m_pOverview->SetWindowPos(NULL, 0, 0, static_cast<int>(extent), static_cast<int>(extent),
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_pOverview->Invalidate(TRUE);
}

void YZoomView::AttachToOverviewWnd() {
  // With the mode on, an existing overview is taken over from whichever view had it, otherwise one
  // is created. With the mode off, an existing one is destroyed, even when this view merely
  // received the focus.
  if (m_bOverviewMode && m_pOverview != nullptr) {
    m_pOverview->SetView(this);
    if (::IsWindow(m_pOverview->m_hWnd)) {
      ::SetWindowLongPtrA(m_pOverview->m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_hWnd));
      m_pOverview->Invalidate(TRUE);
    }
  } else if (m_bOverviewMode) {
    auto* overview = new YOverviewWnd(this);
    if (!overview->CreateEx(WS_EX_TOOLWINDOW, kOverviewClass, "Overview", WS_POPUP | WS_CAPTION, 0, 0, 200,
                            200 + ::GetSystemMetrics(SM_CYSMCAPTION), m_hWnd, NULL)) {
      // Unlike the full-screen copy, the overview does not delete itself, so a failed creation is
      // cleaned up here.
      delete overview;
      return;
    }
    // Stored only after success, so other methods never see an overview whose creation failed.
    m_pOverview = overview;
    m_bOverviewPresent = 1;
    overview->ShowWindow(SW_SHOWNOACTIVATE);
  } else if (m_pOverview != nullptr) {
    DestroyOverview();
  }
}

void YZoomView::UpdateOverview(BOOL whole) {
  // Several views share one overview, and only the one it shows may change its frame.
  if (m_pOverview == nullptr || !::IsWindow(m_pOverview->m_hWnd) || m_pOverview->GetView() != this) return;
  if (whole) m_pOverview->Invalidate(TRUE);
  else m_pOverview->MoveFrame();
}

void YZoomView::ScrollToPos(POINT devicePos) {
  ScrollToDevicePosition(devicePos);
  SendScrollMessage();
  UpdateOverview(FALSE);
}

void YZoomView::DoFullScreenMode() {
  if (m_pFullScreenView != nullptr) return;
  auto* copy = new YFullScreenView(this);
  // Set before the window exists, so that its first erase already uses this view's colour.
  copy->ChangeBgColor(FALSE, m_crBackground);
  int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
  if (!copy->CreateEx(0, kFullScreenClass, "Vollbild", WS_POPUP | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL, 0, 0, cx,
                      cy, m_hWnd, NULL)) {
    // A view deletes itself when its window goes, also when creation fails.
    return;
  }
  // From here on zoom calls on this view are passed to the copy.
  m_pFullScreenView = copy;
  // Windows limits a scroll bar's position to its range, so the range has to be there before the
  // positions are copied.
  copy->UpdateSize();
  copy->SetScrollPos(SB_HORZ, GetScrollPos(SB_HORZ), TRUE);
  copy->SetScrollPos(SB_VERT, GetScrollPos(SB_VERT), TRUE);
  copy->ShowWindow(SW_SHOWMAXIMIZED);
  // Showing it maximised can change the client area, on which the page and line steps depend.
  copy->UpdateSize();
}

void YZoomView::EndFullScreenMode() {
  YFullScreenView* copy = GetFullScreenView();
  if (copy == nullptr) return;
  // Both links are cut before the window is destroyed, so the copy's OnDestroy finds no source and
  // a nested call to this method returns at once.
  m_pFullScreenView = nullptr;
  copy->DetachSource();
  // Without a window, as may be the case in the destructor, there is nothing to scroll. Otherwise
  // this view goes to where the copy was last scrolled.
  if (m_hWnd != NULL) {
    ScrollToPosition(copy->GetScrollPosition());
    SendScrollMessage();
  }
  // Its window goes, and the copy with it.
  if (::IsWindow(copy->m_hWnd)) copy->DestroyWindow();
  else delete copy;
}
