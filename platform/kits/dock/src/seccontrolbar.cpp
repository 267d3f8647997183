// The kit's docking bar: sizes docked and floating, its kit values in the
// dock state, the context menu, and dragging it to dock or float.
#include <afxwin.h>

#include <algorithm>
#include <cstdlib>

#include "framepriv_kit.h"
#include "secbar.h"
#include "secframe.h"

// Draws, sizes and moves a bar that docks at a frame's sides, floats in a tool window or floats as
// an MDI child. A left press starts one of two mouse gestures: on the sizing edge it sizes the
// bar, elsewhere it drags the bar to a new place. Both hold the capture and the focus, draw an
// inverted outline on the dock site and finish through EndTracking, so they share the drag DC, the
// last outline and the press point. The layout reads the stored docked and floating sizes, which
// sizing changes before it asks for a new layout.
IMPLEMENT_DYNAMIC(SECControlBar, CControlBar)
IMPLEMENT_DYNAMIC(SECStatusBar, CStatusBar)
IMPLEMENT_DYNAMIC(SECDockBar, CDockBar)
IMPLEMENT_DYNCREATE(SECMiniDockFrameWnd, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(SECControlBar, CControlBar)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_CAPTURECHANGED()
  ON_WM_CONTEXTMENU()
  ON_WM_SIZE()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

SECStatusBar::SECStatusBar() = default;
SECStatusBar::~SECStatusBar() = default;
SECMiniDockFrameWnd::SECMiniDockFrameWnd() = default;
SECMiniDockFrameWnd::~SECMiniDockFrameWnd() = default;

// A bar that is not in this dock bar is ignored, so a wrong or null pointer causes no layout.
void SECDockBar::PostLoadBar(SECControlBar* pBar) {
  if (pBar != NULL && FindBar(pBar) >= 0) LayoutBars();
}

SECControlBar::SECControlBar()
    : m_szDockHorz(200, 100),
      m_szDockVert(100, 200),
      m_szFloat(200, 100),
      m_fProportion(0.0f),
      m_dwExStyle(0),
      m_cxGripper(8),
      m_bSizing(FALSE),
      m_bDragging(FALSE),
      m_hDragDC(NULL),
      m_hWndFocusBefore(NULL) {
  // GetInsideRect takes these borders off after the gripper. A horizontal bar with a 200 by 100
  // client area and no sizing edge leaves its content x 10 to 198 and y 2 to 98.
  m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 2;
}

SECControlBar::~SECControlBar() = default;

// The style word carries two sets of bits: the CBRS ones are kept in m_dwStyle, the others go to
// the window. The bar starts with an empty rectangle, since its size comes from the frame's layout
// later.
BOOL SECControlBar::Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID) {
  m_dwStyle = dwStyle & CBRS_ALL;
  m_dwExStyle = dwExStyle;
  // A class brush names a system colour by its index plus one.
  LPCTSTR cls = AfxRegisterWndClass(0, LoadCursorA(NULL, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), NULL);
  if (!CreateEx(0, cls, lpszWindowName, (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                pParentWnd, nID))
    return FALSE;
  // With a parent that is not a frame, no dock site is set here. Dragging, sizing and hiding from
  // the menu all do nothing without one.
  if (CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(pParentWnd)) {
    m_pDockSite = pFrame;
    pFrame->AddControlBar(this);
  }
  return TRUE;
}

namespace {
constexpr int kSizingEdge = 5;  // the width of a docked bar's sizing edge
constexpr int kMinDocked = 24;  // the least a bar is sized to across its dock bar
}  // namespace

// Gives the id of the dock bar that holds the bar, or 0 when it floats or has none. 0 matches no
// side, so callers fall through to their default case.
UINT SECControlBar::DockedSide() const {
  if (m_pDockBar == NULL || IsFloating()) return 0;
  return static_cast<UINT>(::GetDlgCtrlID(m_pDockBar->m_hWnd));
}

// The edge lies on the side that faces the middle of the frame, in client coordinates. A bar
// docked left with a client width of 100 has it at x 95 to 100.
CRect SECControlBar::GetSizingEdge() const {
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  // Toolbars get no sizing edge. No point lies in an empty rectangle, so a press anywhere on them
  // starts a drag.
  if (dynamic_cast<const SECToolBar*>(this) != NULL) return CRect(0, 0, 0, 0);
  switch (DockedSide()) {
    case AFX_IDW_DOCKBAR_TOP: return CRect(client.left, client.bottom - kSizingEdge, client.right, client.bottom);
    case AFX_IDW_DOCKBAR_BOTTOM: return CRect(client.left, client.top, client.right, client.top + kSizingEdge);
    case AFX_IDW_DOCKBAR_LEFT: return CRect(client.right - kSizingEdge, client.top, client.right, client.bottom);
    case AFX_IDW_DOCKBAR_RIGHT: return CRect(client.left, client.top, client.left + kSizingEdge, client.bottom);
    default: return CRect(0, 0, 0, 0);
  }
}

// Takes off the sizing edge, then the gripper, then the borders. A left-aligned bar of 100 by 200
// docked left goes from (0,0,100,200) to a right side of 95, then a top of 8, and ends as
// (2,10,93,198).
void SECControlBar::GetInsideRect(CRect& rect) const {
  ::GetClientRect(m_hWnd, &rect);
  // The sizing edge is not the content's.
  CRect edge = GetSizingEdge();
  if (!edge.IsRectEmpty()) {
    // The edge spans the whole client area in one direction, so the one side where it falls short
    // of the far border tells where it sits.
    if (edge.top > rect.top) rect.bottom = edge.top;
    else if (edge.bottom < rect.bottom) rect.top = edge.bottom;
    else if (edge.left > rect.left) rect.right = edge.left;
    else rect.left = edge.right;
  }
  // A bar without alignment bits counts as horizontal. DoPaint makes the same test, and the two
  // must agree or the gripper is painted over the content.
  BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || (m_dwStyle & CBRS_ALIGN_ANY) == 0;
  if (bHorz) rect.left += m_cxGripper;
  else rect.top += m_cxGripper;
  rect.DeflateRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
  // A bar smaller than its gripper and borders yields an empty rectangle here, not one with
  // negative width or height.
  if (rect.right < rect.left) rect.right = rect.left;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
}

// Floating comes before the direction asked for, so a floating bar has one size for both. The
// stretch flag is not used.
CSize SECControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  (void)bStretch;
  if (IsFloating()) return m_szFloat;
  if (!bHorz) return m_szDockVert;
  CSize size = m_szDockHorz;
  // A share of the side's length follows the frame's width.
  if (m_fProportion > 0.0f && m_pDockSite != NULL && m_pDockSite->m_hWnd != NULL) {
    CRect client;
    m_pDockSite->GetClientRect(&client);
    // A share of 0.25 in a client area 800 wide gives a width of 200; the height stays that of
    // m_szDockHorz. Vertical bars have returned above, so the share does not affect them.
    size.cx = static_cast<LONG>(client.Width() * m_fProportion);
  }
  return size;
}

// CControlBar declares this as pure virtual, so it needs a body even though the bar has no command
// items of its own to update.
void SECControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  (void)pTarget;
  (void)bDisableIfNoHndler;
}

// The kit's values travel only when the caller passes the kit's own info type; with a plain
// CControlBarInfo the base class's values are all that is exchanged.
void SECControlBar::GetBarInfo(CControlBarInfo* pInfo) {
  CControlBar::GetBarInfo(pInfo);
  if (auto* pEx = dynamic_cast<SECControlBarInfo*>(pInfo)) GetBarInfoEx(pEx);
}

void SECControlBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd) {
  CControlBar::SetBarInfo(pInfo, pFrameWnd);
  if (auto* pEx = dynamic_cast<SECControlBarInfo*>(pInfo)) SetBarInfoEx(pEx);
}

namespace {
// The share is stored as whole millionths, cut and not rounded: 0.25 becomes "250000".
// ProportionOf turns it back, and gives 0 for text that does not start with a number.
CString ProportionText(float f) {
  CString s;
  s.Format("%ld", static_cast<long>(static_cast<double>(f) * 1000000.0));
  return s;
}
float ProportionOf(const CString& s) { return static_cast<float>(std::strtol(s, NULL, 10) / 1000000.0); }
}  // namespace

// IsFloating must be tested first, since it is what allows m_pDockBar to be used without a check
// of its own.
BOOL SECControlBar::IsMDIFloating() const {
  return IsFloating() && dynamic_cast<SECMDIFloatWnd*>(m_pDockBar->GetParent()) != NULL;
}

void SECControlBar::GetBarInfoEx(SECControlBarInfo* pInfo) {
  // Starting from the values last read carries through a load and save those that this class does
  // not use itself.
  pInfo->m_kit = m_kit;
  pInfo->m_kit.dwValue[1] = m_dwExStyle;
  // A value read stays while the bar still floats as an MDI child.
  if (!IsMDIFloating()) pInfo->m_kit.dwValue[3] = 0;
  else if (pInfo->m_kit.dwValue[3] == 0) pInfo->m_kit.dwValue[3] = 1;
  // The text read is written back as it came while the share did not change.
  if (ProportionOf(m_kit.strProportion) != m_fProportion) pInfo->m_kit.strProportion = ProportionText(m_fProportion);
}

void SECControlBar::SetBarInfoEx(SECControlBarInfo* pInfo) {
  // The whole record is kept beside the two values taken from it, because GetBarInfoEx builds the
  // next one from it.
  m_kit = pInfo->m_kit;
  m_dwExStyle = pInfo->m_kit.dwValue[1];
  m_fProportion = ProportionOf(pInfo->m_kit.strProportion);
}

void SECControlBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  ::InvalidateRect(m_hWnd, NULL, TRUE);
}

void SECControlBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  ::DrawEdge(pDC->m_hDC, &client, BDR_RAISEDINNER, BF_RECT);
  // The gripper: two raised lines where a drag starts.
  BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || (m_dwStyle & CBRS_ALIGN_ANY) == 0;
  // The lines span 2 to 5 and 5 to 8, which fits the default gripper width of 8. A bar too small
  // to leave room between the 3-pixel margins gets none.
  for (int k = 0; k < 2; ++k) {
    CRect g = bHorz ? CRect(2 + 3 * k, 3, 5 + 3 * k, client.bottom - 3) : CRect(3, 2 + 3 * k, client.right - 3, 5 + 3 * k);
    if (g.Width() > 0 && g.Height() > 0) ::DrawEdge(pDC->m_hDC, &g, BDR_RAISEDINNER, BF_RECT);
  }
  CRect edge = GetSizingEdge();
  if (!edge.IsRectEmpty()) ::DrawEdge(pDC->m_hDC, &edge, EDGE_RAISED, BF_RECT);
}

// --- context menu -------------------------------------------------------------------------

void SECControlBar::OnExtendContextMenu(CMenu* pMenu) { (void)pMenu; }

void SECControlBar::BuildContextMenu(CMenu& menu) {
  menu.CreatePopupMenu();
  // The check mark and the command in OnContextMenu both read m_dwDockStyle, so the menu shows the
  // state that choosing the item will turn round.
  menu.AppendMenu(MF_STRING | (m_dwDockStyle != 0 ? MF_CHECKED : 0), ID_SEC_ALLOWDOCKING, "&Allow Docking");
  menu.AppendMenu(MF_STRING, ID_SEC_HIDE, "&Hide");
  // Floating inside the main window needs the kit's MDI frame; with another dock site, or none,
  // the item is left out.
  if (dynamic_cast<SECMDIFrameWnd*>(m_pDockSite) != NULL)
    menu.AppendMenu(MF_STRING | (IsMDIFloating() ? MF_CHECKED : 0), ID_SEC_MDIFLOAT, "Float in &Main Window");
  // Called last, so a derived bar's items come after the standard ones.
  OnExtendContextMenu(&menu);
}

void SECControlBar::OnContextMenu(CWnd* pWnd, CPoint pos) {
  (void)pWnd;
  CMenu menu;
  BuildContextMenu(menu);
  // With TPM_RETURNCMD the chosen id comes back as the result and no command is posted. 0 means
  // the menu was closed without a choice.
  UINT cmd = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, pos.x, pos.y, this));
  menu.DestroyMenu();
  if (cmd == ID_SEC_HIDE) {
    if (m_pDockSite != NULL) m_pDockSite->ShowControlBar(this, FALSE, FALSE);
  } else if (cmd == ID_SEC_ALLOWDOCKING) {
    EnableDocking(m_dwDockStyle != 0 ? 0 : CBRS_ALIGN_ANY);
  } else if (cmd == ID_SEC_MDIFLOAT) {
    ToggleMDIFloating();
  } else if (cmd != 0) {
    // Ids not handled above come from OnExtendContextMenu and are sent to the bar as ordinary
    // commands.
    SendMessage(WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
  }
}

void SECControlBar::ToggleMDIFloating() {
  auto* pFrame = dynamic_cast<SECMDIFrameWnd*>(m_pDockSite);
  if (pFrame == NULL) return;
  CRect rect;
  GetWindowRect(&rect);
  // Only a purely vertical bar floats with the left style; one with both orientations, or neither,
  // takes the top style.
  DWORD dwStyle = (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_ORIENT_HORZ) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
  if (IsMDIFloating()) {
    pFrame->FloatControlBar(this, rect.TopLeft(), dwStyle);
    return;
  }
  // Where the bar is now, inside the frame's client area.
  pFrame->ScreenToClient(&rect);
  CRect client;
  pFrame->GetClientRect(&client);
  // Keeps the corner at least 40 pixels from the right and bottom borders: in a client area 800
  // wide, left stays within 0 to 760. std::max is there because std::clamp needs an upper bound
  // not below the lower one, which a frame narrower than 40 would break.
  CPoint at(std::clamp(rect.left, client.left, std::max(client.left, client.right - 40)),
            std::clamp(rect.top, client.top, std::max(client.top, client.bottom - 40)));
  pFrame->FloatControlBarInMDIChild(this, at, dwStyle);
}

// --- dragging -------------------------------------------------------------------------------

void SECControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
  (void)nFlags;
  CPoint pt = point;
  ClientToScreen(&pt);
  // The outline is drawn on the dock site, so without one the press goes on to BeginDrag, which
  // refuses it as well.
  if (GetSizingEdge().PtInRect(point) && m_pDockSite != NULL) {
    // The edge follows the mouse as an inverted line until the button goes up.
    m_bSizing = TRUE;
    m_ptDragOffset = pt;  // the press: the edge moves as far as the mouse from here
    m_rectDragLast.SetRectEmpty();
    ::SetCapture(m_hWnd);
    m_hWndFocusBefore = ::SetFocus(m_hWnd);
    // A window DC has its origin at the window's corner and not the client area's. DrawDragRect
    // relies on this when it shifts the outline.
    m_hDragDC = ::GetDCEx(m_pDockSite->m_hWnd, NULL, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    DrawDragRect(SizingLine(pt));
    return;
  }
  BeginDrag(pt);
}

BOOL SECControlBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint pt;
  ::GetCursorPos(&pt);
  // The message carries no position, so the mouse is read from the system and brought into the
  // client coordinates that GetSizingEdge uses.
  ScreenToClient(&pt);
  CRect edge = GetSizingEdge();
  if (nHitTest == HTCLIENT && (m_bSizing || edge.PtInRect(pt))) {
    UINT side = DockedSide();
    BOOL bRows = side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
    ::SetCursor(::LoadCursorA(NULL, bRows ? IDC_SIZENS : IDC_SIZEWE));
    // TRUE ends the handling here; otherwise the window class's arrow would replace the cursor
    // just set.
    return TRUE;
  }
  return CControlBar::OnSetCursor(pWnd, nHitTest, message);
}

CRect SECControlBar::SizingLine(CPoint ptScreen) const {
  CRect bar;
  ::GetWindowRect(m_hWnd, &bar);
  // The edge's middle, moved as far as the mouse.
  CRect edge = GetSizingEdge();
  edge.OffsetRect(bar.TopLeft() + (ptScreen - m_ptDragOffset));
  UINT side = DockedSide();
  if (side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM)
    return CRect(bar.left, edge.CenterPoint().y - 2, bar.right, edge.CenterPoint().y + 2);
  return CRect(edge.CenterPoint().x - 2, bar.top, edge.CenterPoint().x + 2, bar.bottom);
}

// The order matters: an empty rectangle makes DrawDragRect erase the last outline, which needs the
// DC that is released next. Callers clear their own flag before this call. The old focus window
// may have gone meanwhile, in which case the dock site gets the focus.
void SECControlBar::EndTracking() {
  DrawDragRect(CRect(0, 0, 0, 0));
  if (m_hDragDC != NULL && m_pDockSite != NULL) ::ReleaseDC(m_pDockSite->m_hWnd, m_hDragDC);
  m_hDragDC = NULL;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_hWndFocusBefore != NULL && ::IsWindow(m_hWndFocusBefore)) ::SetFocus(m_hWndFocusBefore);
  else if (m_pDockSite != NULL) ::SetFocus(m_pDockSite->m_hWnd);
  m_hWndFocusBefore = NULL;
}

void SECControlBar::EndSizing(BOOL bApply, CPoint ptScreen) {
  // Cleared first: releasing the capture reports back here.
  m_bSizing = FALSE;
  EndTracking();
  if (!bApply || m_pDockSite == NULL) return;
  CRect bar, client;
  ::GetWindowRect(m_hWnd, &bar);
  m_pDockSite->GetClientRect(&client);
  // The edge moved as far as the mouse did; the outer edge stays; within the frame.
  CSize moved = ptScreen - m_ptDragOffset;
  // A bar 60 high at the top grows to 80 when the mouse moves down 20. At the bottom the edge is
  // the bar's upper side, so the same move shrinks it to 40. Left and right work the same way
  // across.
  switch (DockedSide()) {
    case AFX_IDW_DOCKBAR_TOP: m_szDockHorz.cy = bar.Height() + moved.cy; break;
    case AFX_IDW_DOCKBAR_BOTTOM: m_szDockHorz.cy = bar.Height() - moved.cy; break;
    case AFX_IDW_DOCKBAR_LEFT: m_szDockVert.cx = bar.Width() + moved.cx; break;
    case AFX_IDW_DOCKBAR_RIGHT: m_szDockVert.cx = bar.Width() - moved.cx; break;
    // If the bar is no longer docked at a side, the stored sizes stay as they are.
    default: return;
  }
  // In a client area 600 high the height is held within 24 to 560. The upper bound is never let
  // below kMinDocked, as std::clamp requires.
  m_szDockHorz.cy = std::clamp(static_cast<int>(m_szDockHorz.cy), kMinDocked, std::max(kMinDocked, client.Height() - 40));
  m_szDockVert.cx = std::clamp(static_cast<int>(m_szDockVert.cx), kMinDocked, std::max(kMinDocked, client.Width() - 40));
  if (auto* pDockBar = dynamic_cast<CDockBar*>(m_pDockBar)) pDockBar->LayoutBars();
  m_pDockSite->RecalcLayout();
}

void SECControlBar::BeginDrag(CPoint ptScreen) {
  // A press during a running drag is ignored; it would replace the stored focus window and the DC.
  if (m_bDragging || m_pDockSite == NULL) return;
  CRect rect;
  GetWindowRect(&rect);
  // While dragging this is the mouse's offset from the bar's corner, whereas sizing keeps the
  // press point itself here.
  m_ptDragOffset = ptScreen - rect.TopLeft();
  m_rectDragLast.SetRectEmpty();
  m_bDragging = TRUE;
  ::SetCapture(m_hWnd);
  // Escape reaches the bar while it is dragged.
  m_hWndFocusBefore = ::SetFocus(m_hWnd);
  // The outline is drawn inverted over the dock site, so drawing it again erases it.
  m_hDragDC = ::GetDCEx(m_pDockSite->m_hWnd, NULL, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  // The first outline is tested with the bar's present rectangle, so it reflects where the bar is
  // before the mouse moves.
  DrawDragRect(DragRect(ptScreen, HitDockBar(rect, FALSE)));
}

// Returns the id of the dock bar that the rectangle touches, or the float id when there is none or
// floating is forced.
UINT SECControlBar::HitDockBar(const CRect& rect, BOOL bForceFloat) const {
  if (bForceFloat || m_pDockSite == NULL) return AFX_IDW_DOCKBAR_FLOAT;
  // A side must be allowed by both the bar and its frame.
  DWORD allowed = m_dwDockStyle & m_pDockSite->m_dwDockStyle;
  const int kZone = 8;  // an empty dock bar still catches a drop this far in
  // The first side hit wins. In a corner, the order of kSides puts top and bottom before left and
  // right.
  for (const kest::dock::Side& side : kest::dock::kSides) {
    if (!(allowed & side.align)) continue;
    CControlBar* pDockBar = m_pDockSite->GetControlBar(side.id);
    if (pDockBar == NULL) continue;
    CRect zone;
    pDockBar->GetWindowRect(&zone);
    switch (side.align) {
      // An empty top dock bar with top and bottom both at 50 is widened to 50 to 58; a taller one
      // keeps its own height.
      case CBRS_ALIGN_TOP: zone.bottom = std::max(zone.bottom, zone.top + kZone); break;
      case CBRS_ALIGN_BOTTOM: zone.top = std::min(zone.top, zone.bottom - kZone); break;
      case CBRS_ALIGN_LEFT: zone.right = std::max(zone.right, zone.left + kZone); break;
      default: zone.left = std::min(zone.left, zone.right - kZone); break;
    }
    CRect overlap;
    if (overlap.IntersectRect(&zone, &rect)) return side.id;
  }
  return AFX_IDW_DOCKBAR_FLOAT;
}

CRect SECControlBar::DragRect(CPoint ptScreen, UINT nTarget) const {
  SECControlBar* self = const_cast<SECControlBar*>(this);
  CSize size;
  if (nTarget == AFX_IDW_DOCKBAR_FLOAT) size = self->IsFloating() ? self->CalcFixedLayout(FALSE, TRUE) : m_szFloat;
  else if (nTarget == AFX_IDW_DOCKBAR_LEFT || nTarget == AFX_IDW_DOCKBAR_RIGHT) size = m_szDockVert;
  else size = m_szDockHorz;
  // A toolbar's size comes from its own layout for the target's direction and replaces the stored
  // sizes chosen above.
  if (auto* pTool = dynamic_cast<const SECToolBar*>(this)) {
    BOOL bHorz = nTarget != AFX_IDW_DOCKBAR_LEFT && nTarget != AFX_IDW_DOCKBAR_RIGHT;
    size = const_cast<SECToolBar*>(pTool)->CalcFixedLayout(FALSE, bHorz);
  }
  // Keeps the mouse inside the outline when the shape changes: a bar 200 wide gripped at x 150 and
  // shown 100 wide uses 99.
  CPoint offset(std::min(m_ptDragOffset.x, static_cast<LONG>(size.cx - 1)),
                std::min(m_ptDragOffset.y, static_cast<LONG>(size.cy - 1)));
  CPoint tl = ptScreen - offset;
  return CRect(tl, size);
}

// DrawFocusRect inverts, so a second drawing at the same place removes the first. Each call erases
// the last outline before it draws and remembers the new one; anything else drawn between would
// leave traces.
void SECControlBar::DrawDragRect(const CRect& rect) {
  if (m_hDragDC == NULL || m_pDockSite == NULL) return;
  CRect frame;
  m_pDockSite->GetWindowRect(&frame);
  auto outline = [&](CRect r) {
    r.OffsetRect(-frame.left, -frame.top);
    // Three nested rectangles make a thick outline; those that would have no inside left are
    // skipped.
    for (int k = 0; k < 3 && r.Width() > 2 * k && r.Height() > 2 * k; ++k) {
      CRect d = r;
      d.DeflateRect(k, k);
      ::DrawFocusRect(m_hDragDC, &d);
    }
  };
  if (!m_rectDragLast.IsRectEmpty()) outline(m_rectDragLast);
  m_rectDragLast = rect;
  if (!m_rectDragLast.IsRectEmpty()) outline(m_rectDragLast);
}

void SECControlBar::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bSizing) {
    CPoint pt = point;
    ClientToScreen(&pt);
    DrawDragRect(SizingLine(pt));
    return;
  }
  if (!m_bDragging) {
    CControlBar::OnMouseMove(nFlags, point);
    return;
  }
  CPoint pt = point;
  ClientToScreen(&pt);
  BOOL bFloat = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  // The hit test uses the horizontal shape whatever the target is, so the outline's change of
  // shape cannot make the target flicker. EndDrag tests the same way, so the drop goes where the
  // outline showed.
  CRect probe = DragRect(pt, AFX_IDW_DOCKBAR_TOP);
  DrawDragRect(DragRect(pt, HitDockBar(probe, bFloat)));
}

void SECControlBar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bSizing) {
    CPoint pt = point;
    ClientToScreen(&pt);
    EndSizing(TRUE, pt);
    return;
  }
  if (!m_bDragging) {
    CControlBar::OnLButtonUp(nFlags, point);
    return;
  }
  CPoint pt = point;
  ClientToScreen(&pt);
  EndDrag(TRUE, pt, (nFlags & MK_CONTROL) != 0 || (::GetKeyState(VK_CONTROL) & 0x8000) != 0);
}

void SECControlBar::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_bDragging && nChar == VK_ESCAPE) {
    // The point and the float flag are not used when the drag is given up.
    EndDrag(FALSE, CPoint(0, 0), FALSE);
    return;
  }
  if (m_bSizing && nChar == VK_ESCAPE) {
    EndSizing(FALSE, CPoint(0, 0));
    return;
  }
  CControlBar::OnKeyDown(nChar, nRepCnt, nFlags);
}

void SECControlBar::OnCaptureChanged(CWnd* pWnd) {
  // Losing the capture to another window cancels the gesture. When the bar releases the capture
  // itself, the flags are already clear and neither branch runs.
  if (m_bDragging && (pWnd == NULL || pWnd->m_hWnd != m_hWnd)) EndDrag(FALSE, CPoint(0, 0), FALSE);
  if (m_bSizing && (pWnd == NULL || pWnd->m_hWnd != m_hWnd)) EndSizing(FALSE, CPoint(0, 0));
  CControlBar::OnCaptureChanged(pWnd);
}

void SECControlBar::EndDrag(BOOL bDrop, CPoint ptScreen, BOOL bForceFloat) {
  // Cleared first: releasing the capture reports back here.
  m_bDragging = FALSE;
  EndTracking();
  if (!bDrop || m_pDockSite == NULL) return;
  CRect probe = DragRect(ptScreen, AFX_IDW_DOCKBAR_TOP);
  UINT target = HitDockBar(probe, bForceFloat);
  CRect rect = DragRect(ptScreen, target);
  CFrameWnd* pSite = m_pDockSite;
  auto* pKitFrame = dynamic_cast<SECMDIFrameWnd*>(pSite);
  if (target == AFX_IDW_DOCKBAR_FLOAT && pKitFrame != NULL && IsMDIFloating()) {
    // Floating as an MDI child, it stays one: its window's frame goes around the outline.
    CRect outer(0, 0, 0, 0);
    CWnd* pFloat = m_pDockBar->GetParent();
    ::AdjustWindowRectEx(&outer, pFloat->GetStyle(), FALSE, pFloat->GetExStyle());
    // The frame calculation on an empty rectangle gives negative left and top values: an outline
    // at 300 with a left frame of 3 puts the window at 297.
    CPoint at(rect.left + outer.left, rect.top + outer.top);
    // An MDI child is placed in the frame's client coordinates, while the outline is in screen
    // coordinates.
    pKitFrame->ScreenToClient(&at);
    pKitFrame->FloatControlBarInMDIChild(this, at, m_dwMRUFloatStyle ? m_dwMRUFloatStyle : CBRS_ALIGN_TOP);
  } else if (target == AFX_IDW_DOCKBAR_FLOAT) {
    // The outline is the bar's client area; its tool window's frame goes around it.
    CRect outer(0, 0, 0, 0);
    ::AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    pSite->FloatControlBar(this, CPoint(rect.left + outer.left, rect.top + outer.top),
                           (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_ORIENT_HORZ) ? CBRS_ALIGN_LEFT
                                                                                            : CBRS_ALIGN_TOP);
  } else {
    // The rectangle is passed in screen coordinates and tells the frame where along the dock bar
    // the bar was dropped.
    pSite->DockControlBar(this, target, &rect);
  }
}
