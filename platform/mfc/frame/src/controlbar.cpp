// Control bars: the base with its frame and update pass, the status bar, the
// tool bar and the dialog bar.
#include <afxwin.h>

#include <afxdocview.h>
#include <afxstdres.h>

#include <cstdint>
#include <map>
#include <vector>

#include "framepriv.h"

// Bars join their frame's list when created and leave it when destroyed. On the idle message a
// visible bar runs its OnUpdateCmdUI, which asks the command targets through CCmdUI for the state
// of each item and applies it. Commands travel the other way: tool bar clicks and dialog bar
// notifications are sent to the docking frame as WM_COMMAND, and pointer movement over a tool bar
// sets the frame's message text. Layout asks CalcFixedLayout for a size and OnPaint calls DoPaint,
// which derived bars redefine as needed.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {

LPCTSTR BarClass() {
  // The + 1 is the Windows convention that tells a system colour index from a real brush handle.
  return AfxRegisterWndClass(0, LoadCursorA(NULL, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), NULL);
}

// Bars are children of their frame and join its bar list.
BOOL CreateBar(CControlBar* pBar, CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // The CBRS bits belong to the bar and not to the window, so they are kept here and masked out of
  // the style below. They are stored first so that messages sent during creation already find
  // them.
  pBar->m_dwStyle = dwStyle & CBRS_ALL;
  if (!pBar->CreateEx(0, BarClass(), NULL, (dwStyle & ~CBRS_ALL) | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID))
    return FALSE;
  CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(pParentWnd);
  // A parent that is no frame is accepted; the bar then has no dock site, and GetDockingFrame
  // searches upwards instead.
  if (pFrame != NULL) {
    pBar->m_pDockSite = pFrame;
    pFrame->AddControlBar(pBar);
  }
  return TRUE;
}

SIZE TextSize(HWND hwnd, LPCTSTR text) {
  SIZE size = {0, 0};
  // A null window yields the screen's DC, so texts can be measured before the bar has a window.
  HDC hdc = ::GetDC(hwnd);
  if (hdc == NULL) return size;
  HGDIOBJ old = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::GetTextExtentPoint32A(hdc, text, static_cast<int>(strlen(text)), &size);
  TEXTMETRICA tm;
  // The font's height replaces the measured one, so the result does not depend on the text.
  if (::GetTextMetricsA(hdc, &tm)) size.cy = tm.tmHeight;
  ::SelectObject(hdc, old);
  ::ReleaseDC(hwnd, hdc);
  return size;
}

}  // namespace

// --- the base --------------------------------------------------------------------------------

CControlBar::CControlBar()
    : m_bAutoDelete(FALSE),
      m_pDockSite(NULL),
      m_pDockBar(NULL),
      m_dwStyle(0),
      m_dwDockStyle(0),
      m_nCount(0),
      m_cxLeftBorder(6),
      m_cxRightBorder(0),
      m_cyTopBorder(2),
      m_cyBottomBorder(2) {}

// Covers a bar whose window was never destroyed through OnDestroy. After OnDestroy the dock site
// is null and the second step does nothing.
CControlBar::~CControlBar() {
  kest::afx::LeaveDockBar(this);
  // The bar may outlast its frame, so the pointer is checked before it is used.
  if (m_pDockSite != NULL && !kest::afx::FrameDeletedItself(m_pDockSite)) m_pDockSite->RemoveControlBar(this);
}

void CControlBar::SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle & CBRS_ALL; }

void CControlBar::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

BOOL CControlBar::IsVisible() const { return m_hWnd != NULL && ::IsWindowVisible(m_hWnd); }

CFrameWnd* CControlBar::GetParentFrame() const { return kest::afx::FindParentFrame(this); }

// The recorded frame comes first; the search through the parents serves bars that were not created
// directly on a frame.
CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite != NULL ? m_pDockSite : GetParentFrame(); }

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  (void)bStretch;
  (void)bHorz;
  // The base asks for no room; bars with content return their own size.
  return CSize(0, 0);
}

void CControlBar::DelayShow(BOOL bShow) {
  // SW_SHOWNA shows the bar without activating it, so the focus stays where it is.
  if (m_hWnd) ::ShowWindow(m_hWnd, bShow ? SW_SHOWNA : SW_HIDE);
}

void CControlBar::PostNcDestroy() {
  // This is the last call for the window, so the object may go now. Setting m_bAutoDelete requires
  // a bar made with new, and nothing may touch it afterwards.
  if (m_bAutoDelete) delete this;
}

namespace {
// Checks now and then whether the pointer has left the bar; no mouse message
// says so.
constexpr UINT_PTR kFlyByTimer = 0xE000;
// A text can linger for about this long after the pointer has left.
constexpr UINT kFlyByCheckMs = 200;
}  // namespace

// nHit is a command id, or negative for no item. m_nFlyByHit holds the id now shown, so a pointer
// moving within one button sends the frame a single message. FALSE means the bar has no CBRS_FLYBY
// style or lacks a window or a frame.
BOOL CControlBar::SetStatusText(INT_PTR nHit) {
  CFrameWnd* pFrame = GetDockingFrame();
  if (!(m_dwStyle & CBRS_FLYBY) || pFrame == NULL || pFrame->m_hWnd == NULL || m_hWnd == NULL) return FALSE;
  if (nHit == m_nFlyByHit) return TRUE;
  if (nHit < 0) {
    ::KillTimer(m_hWnd, kFlyByTimer);
    // Cleared before the message goes out, so a nested call with -1 returns at the comparison
    // above.
    m_nFlyByHit = -1;
    pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    return TRUE;
  }
  // Started only on the step from no item to an item; moving from button to button keeps the
  // running timer.
  if (m_nFlyByHit < 0) ::SetTimer(m_hWnd, kFlyByTimer, kFlyByCheckMs, NULL);
  m_nFlyByHit = nHit;
  pFrame->SendMessage(WM_SETMESSAGESTRING, static_cast<WPARAM>(nHit));
  return TRUE;
}

void CControlBar::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kFlyByTimer) {
    // Other timers take the default route.
    Default();
    return;
  }
  POINT pt;
  CRect window;
  ::GetCursorPos(&pt);
  GetWindowRect(&window);
  // Visibility is tested as well, because a bar hidden under a resting pointer gets no mouse
  // message either.
  if (!window.PtInRect(pt) || !IsVisible()) SetStatusText(-1);
}

void CControlBar::OnDestroy() {
  // Must come first: SetStatusText needs the window to stop the timer and the dock site to restore
  // the idle message.
  if (m_nFlyByHit >= 0) SetStatusText(-1);
  kest::afx::LeaveDockBar(this);
  if (m_pDockSite != NULL && !kest::afx::FrameDeletedItself(m_pDockSite)) m_pDockSite->RemoveControlBar(this);
  // Keeps the destructor from removing the bar a second time.
  m_pDockSite = NULL;
  CWnd::OnDestroy();
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  CFrameWnd* pTarget = GetDockingFrame();
  // Hidden bars skip the work. wParam says whether commands without a handler are to be disabled.
  if (pTarget != NULL && IsVisible()) OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
  return 0;
}

void CControlBar::OnPaint() {
  PAINTSTRUCT ps;
  HDC hdc = ::BeginPaint(m_hWnd, &ps);
  {
    CDC dc;
    dc.Attach(hdc);
    DoPaint(&dc);
    // The CDC only borrows the handle. Without the detach its destructor would delete the DC
    // before EndPaint has used it.
    dc.Detach();
  }
  ::EndPaint(m_hWnd, &ps);
}

void CControlBar::DoPaint(CDC* pDC) {
  CRect rect;
  ::GetClientRect(m_hWnd, &rect);
  ::FillRect(pDC->m_hDC, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
}

// --- status bar ------------------------------------------------------------------------------

CStatusBar::CStatusBar() { m_cxLeftBorder = 2; }

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateBar(this, pParentWnd, dwStyle, nID); }

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  m_panes.clear();
  BOOL bResult = TRUE;
  for (int i = 0; i < nIDCount; ++i) {
    Pane pane;
    // A null array makes nIDCount separators, to be given ids and widths later through
    // SetPaneInfo.
    pane.nID = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
    pane.nStyle = SBPS_NORMAL;
    pane.cxText = 0;
    if (pane.nID != ID_SEPARATOR) {
      // Each indicator is a string of the resource chain; without it the bar is not made.
      if (!kest::afx::LoadChainString(pane.nID, pane.strText)) {
        // Panes made so far stay: if the third string is missing, the bar keeps two panes and the
        // result is FALSE.
        bResult = FALSE;
        break;
      }
      // The width is fixed from this first text; a longer one set by SetPaneText does not widen
      // the pane.
      pane.cxText = TextSize(m_hWnd, pane.strText).cx;
    } else {
      pane.cxText = GetSystemMetrics(SM_CXSCREEN) / 4;
      // The first separator is the usual message area: it takes the room the others leave and has
      // no edge.
      if (i == 0) pane.nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
    }
    m_panes.push_back(pane);
  }
  m_nCount = static_cast<int>(static_cast<int>(m_panes.size()));
  if (m_hWnd) ::InvalidateRect(m_hWnd, NULL, TRUE);
  return bResult;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < static_cast<int>(m_panes.size()) ? m_panes[nIndex].nID : 0;
}

// With repeated ids the first match counts, so searching for ID_SEPARATOR finds the leftmost one.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < static_cast<int>(m_panes.size()); ++i)
    if (m_panes[i].nID == nIDFind) return i;
  return -1;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SetRectEmpty(lpRect);
  // The rectangle stays empty for a bad index or a bar without a window.
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()) || m_hWnd == NULL) return;
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  // Fixed panes from the right, the stretching one takes the rest.
  const int gap = 2, border = 4;
  // Example: in a client area 400 wide, pane 0 stretches and pane 1 has cxText 30. Pane 1 is 34
  // wide and spans 364 to 398, right moves to 362, and pane 0 runs from the left border at 2 to
  // 362.
  int right = client.right - gap;
  int stretchRight = right;
  for (int i = static_cast<int>(static_cast<int>(m_panes.size())) - 1; i >= 0; --i) {
    const Pane& p = m_panes[i];
    int width = p.cxText + border;
    CRect r(right - width, client.top + 2, right, client.bottom - 1);
    if (p.nStyle & SBPS_STRETCH) {
      stretchRight = right;
      if (i == nIndex) {
        int left = client.left + m_cxLeftBorder;
        for (int j = 0; j < i; ++j) left += m_panes[j].cxText + border + gap;
        *lpRect = CRect(left, r.top, stretchRight, r.bottom);
        return;
      }
      continue;
    }
    if (i == nIndex) {
      *lpRect = r;
      return;
    }
    right -= width + gap;
  }
}

CString CStatusBar::GetPaneText(int nIndex) const {
  return nIndex >= 0 && nIndex < static_cast<int>(m_panes.size()) ? m_panes[nIndex].strText : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return FALSE;
  CString text = lpszNewText ? lpszNewText : "";
  // Idle updates may set the same text again and again; returning here avoids a repaint each time.
  if (m_panes[nIndex].strText == text) return TRUE;
  m_panes[nIndex].strText = text;
  // Without bUpdate the text is stored but appears only with the next repaint.
  if (bUpdate && m_hWnd) {
    CRect r;
    GetItemRect(nIndex, &r);
    ::InvalidateRect(m_hWnd, &r, TRUE);
  }
  return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  nID = GetItemID(nIndex);
  nStyle = GetPaneStyle(nIndex);
  cxWidth = nIndex >= 0 && nIndex < static_cast<int>(m_panes.size()) ? m_panes[nIndex].cxText : 0;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return;
  m_panes[nIndex].nID = nID;
  m_panes[nIndex].nStyle = nStyle;
  m_panes[nIndex].cxText = cxWidth;
  // The whole bar is redrawn, because a new width also moves the neighbouring panes.
  if (m_hWnd) ::InvalidateRect(m_hWnd, NULL, TRUE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < static_cast<int>(m_panes.size()) ? m_panes[nIndex].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return;
  m_panes[nIndex].nStyle = nStyle;
  if (m_hWnd) ::InvalidateRect(m_hWnd, NULL, TRUE);
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  (void)bStretch;
  (void)bHorz;
  // With a font 13 high and the default top border this gives 13 + 6 + 2 = 21.
  int cy = TextSize(m_hWnd, "M").cy + 2 * 3 + m_cyTopBorder;
  // A width no frame reaches, which asks for the whole row.
  return CSize(32767, cy);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  (void)bDisableIfNoHndler;
  for (int i = 0; i < static_cast<int>(m_panes.size()); ++i) {
    // Separators stand for no command and have no state to ask for.
    if (m_panes[i].nID == ID_SEPARATOR) continue;
    CCmdUI state;
    state.m_nID = m_panes[i].nID;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nIndexMax = static_cast<UINT>(static_cast<int>(m_panes.size()));
    state.m_pOther = this;
    // Panes are not disabled for want of a handler.
    state.DoUpdate(pTarget, FALSE);
    UINT style = m_panes[i].nStyle;
    // The disabled bit changes only when a handler reported a state; otherwise the pane keeps the
    // one it had.
    if (state.m_bEnableChanged) style = state.m_bEnabled ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
    // SetPaneStyle repaints the whole bar without comparing, so the comparison is made here.
    if (style != m_panes[i].nStyle) SetPaneStyle(i, style);
    if (state.m_bTextChanged) SetPaneText(i, state.m_strText);
  }
}

void CStatusBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  HGDIOBJ old = ::SelectObject(pDC->m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(pDC->m_hDC, TRANSPARENT);
  ::SetTextColor(pDC->m_hDC, ::GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < static_cast<int>(m_panes.size()); ++i) {
    CRect r;
    GetItemRect(i, &r);
    if (!(m_panes[i].nStyle & SBPS_NOBORDERS)) ::DrawEdge(pDC->m_hDC, &r, BDR_SUNKENOUTER, BF_RECT);
    // A disabled indicator shows nothing.
    if (m_panes[i].nStyle & SBPS_DISABLED) continue;
    CRect t = r;
    // Two pixels on each side use up the 4 that GetItemRect adds to a fixed pane, which leaves
    // exactly cxText for the text.
    t.DeflateRect(2, 1);
    ::DrawTextA(pDC->m_hDC, m_panes[i].strText, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  ::SelectObject(pDC->m_hDC, old);
}

// --- tool bar --------------------------------------------------------------------------------

namespace {
// The picture strip of a tool bar (its images side by side), as 0x00RRGGBB
// pixels, top row first. Kept beside the class so its layout stays as declared.
struct ImageWell {
  int cx = 0, cy = 0;
  // Holds cx * cy entries, with pixel (x, y) at y * cx + x.
  std::vector<uint32_t> px;
};
std::map<const CToolBar*, ImageWell>& Wells() {
  static std::map<const CToolBar*, ImageWell> wells;
  return wells;
}

// Light grey in a tool bar picture is its background: the button face shows.
constexpr uint32_t kImageBackground = 0xC0C0C0;

// COLORREF keeps red in the lowest byte, these pixels keep it in the third: RGB(1, 2, 3) becomes
// 0x010203.
uint32_t Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

BITMAPINFO TopDown32(int cx, int cy) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = cx;
  // A negative height makes the rows run from the top down, as ImageWell stores them. At 32 bits a
  // pixel the rows need no padding, so a plain vector fits.
  bi.bmiHeader.biHeight = -cy;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

bool ReadWell(HBITMAP hbm, ImageWell& well) {
  BITMAP bm;
  if (::GetObjectA(hbm, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  well.cx = bm.bmWidth, well.cy = bm.bmHeight;
  well.px.assign(static_cast<size_t>(well.cx) * well.cy, kImageBackground);
  BITMAPINFO bi = TopDown32(well.cx, well.cy);
  HDC screen = ::GetDC(NULL);
  int lines = ::GetDIBits(screen, hbm, 0, well.cy, well.px.data(), &bi, DIB_RGB_COLORS);
  ::ReleaseDC(NULL, screen);
  // The top byte of such pixels is not defined; clearing it lets them compare equal to
  // kImageBackground.
  for (auto& p : well.px) p &= 0xFFFFFF;
  // A bitmap read only in part counts as a failure.
  return lines == well.cy;
}

// One button's picture on the button face: as drawn, or for a disabled button
// embossed (its dark pixels in the shadow colour over a highlight one pixel
// down and right), as a disabled command looks everywhere else.
std::vector<uint32_t> ButtonPicture(const ImageWell& well, int image, SIZE size, bool disabled) {
  const uint32_t face = Pixel(::GetSysColor(COLOR_BTNFACE));
  // Starts as plain button face, so pixels not written below show the face.
  std::vector<uint32_t> out(static_cast<size_t>(size.cx) * size.cy, face);
  auto at = [&](int x, int y) -> uint32_t {
    // Images lie side by side: with 16 pixel images, column 5 of image 3 is strip column 53.
    int wx = image * size.cx + x;
    // Reads outside the image's own cell give background. Otherwise the look one pixel left and up
    // would pick up the edge of the neighbouring image, and an index past the strip would read
    // beyond the pixels.
    if (x < 0 || y < 0 || x >= size.cx || y >= size.cy || wx >= well.cx || y >= well.cy) return kImageBackground;
    return well.px[static_cast<size_t>(y) * well.cx + wx];
  };
  auto dark = [&](uint32_t p) {
    // The limit is 3 * 192 = 576: yellow, with 255 + 255 + 0 = 510, is dark, while white, with
    // 765, is not.
    int sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return p != kImageBackground && sum < 3 * 0xC0;
  };
  const uint32_t shadow = Pixel(::GetSysColor(COLOR_BTNSHADOW)), light = Pixel(::GetSysColor(COLOR_BTNHIGHLIGHT));
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      uint32_t& o = out[static_cast<size_t>(y) * size.cx + x];
      if (!disabled) {
        uint32_t p = at(x, y);
        if (p != kImageBackground) o = p;
      } else if (dark(at(x, y))) {
        // The shadow wins over the highlight. A lone dark pixel at (4, 4) gives shadow there and
        // highlight at (5, 5).
        o = shadow;
      } else if (dark(at(x - 1, y - 1))) {
        o = light;
      }
    }
  return out;
}
}  // namespace

CToolBar::CToolBar() : m_sizeButton(23, 22), m_sizeImage(16, 15) {}

// The pictures are keyed by the object's address, so an entry left behind would be found by a
// later bar built at the same place.
CToolBar::~CToolBar() { Wells().erase(this); }

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateBar(this, pParentWnd, dwStyle, nID); }

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  (void)dwCtrlStyle;
  // rcBorders is used as four separate margins, not as a rectangle. They are set before the window
  // exists so that messages during creation find them.
  m_cxLeftBorder = rcBorders.left;
  m_cxRightBorder = rcBorders.right;
  m_cyTopBorder = rcBorders.top;
  m_cyBottomBorder = rcBorders.bottom;
  return CreateBar(this, pParentWnd, dwStyle, nID);
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
  if (m_hWnd) ::InvalidateRect(m_hWnd, NULL, TRUE);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }

BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
  HRSRC hRsrc = ::FindResourceA(hInst, lpszResourceName, RT_TOOLBAR);
  if (hRsrc == NULL) return FALSE;
  HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
  const WORD* data = static_cast<const WORD*>(::LockResource(hGlobal));
  DWORD size = ::SizeofResource(hInst, hRsrc);
  // version, width, height, count, then the ids
  if (data == NULL || size < 8 || data[0] != 1) return FALSE;
  WORD count = data[3];
  // The header takes 8 bytes and each id 2, so 5 entries need 18. Checked before the loop so that
  // it cannot read past the resource.
  if (size < 8u + 2u * count) return FALSE;
  std::vector<UINT> ids;
  for (WORD i = 0; i < count; ++i) ids.push_back(data[4 + i]);
  // The face is 7 pixels larger than the image each way: 16 by 15 gives 23 by 22, the
  // constructor's defaults.
  SetSizes(CSize(data[1] + 7, data[2] + 7), CSize(data[1], data[2]));
  if (!SetButtons(ids.data(), count)) return FALSE;
  // The pictures are the bitmap of the same name.
  HINSTANCE hInstBitmap = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  HBITMAP hbm = ::LoadBitmapA(hInstBitmap, lpszResourceName);
  // Sizes and buttons are already replaced by now, so a FALSE from here on leaves the new commands
  // in place without new pictures.
  if (hbm == NULL) return FALSE;
  ImageWell well;
  // The pixels are copied, so the bitmap can be deleted right after, whatever the result.
  bool read = ReadWell(hbm, well);
  ::DeleteObject(hbm);
  if (!read) return FALSE;
  Wells()[this] = std::move(well);
  if (m_hWnd) ::InvalidateRect(m_hWnd, NULL, TRUE);
  return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  m_buttons.clear();
  int iImage = 0;
  for (int i = 0; i < nIDCount; ++i) {
    Button b;
    b.nID = lpIDArray ? lpIDArray[i] : 0;
    b.nStyle = b.nID == ID_SEPARATOR ? TBBS_SEPARATOR : TBBS_BUTTON;
    // Separators use up no picture: command, separator, command get the values 0, 6 and 1.
    b.iImage = b.nID == ID_SEPARATOR ? 6 : iImage++;  // a separator's image is its width
    m_buttons.push_back(b);
  }
  m_nCount = nIDCount;
  if (m_hWnd) ::InvalidateRect(m_hWnd, NULL, TRUE);
  return TRUE;
}

UINT CToolBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < static_cast<int>(m_buttons.size()) ? m_buttons[nIndex].nID : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i)
    if (m_buttons[i].nID == nIDFind) return i;
  return -1;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SetRectEmpty(lpRect);
  int x = m_cxLeftBorder;
  for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
    // Each start is the sum of the widths before it. With the defaults, a button and a separator
    // of 6 put item 2 at 6 + 23 + 6 = 35.
    int w = (m_buttons[i].nStyle & TBBS_SEPARATOR) ? m_buttons[i].iImage : m_sizeButton.cx;
    if (i == nIndex) {
      *lpRect = CRect(x, m_cyTopBorder, x + w, m_cyTopBorder + m_sizeButton.cy);
      return;
    }
    x += w;
  }
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < static_cast<int>(m_buttons.size()) ? m_buttons[nIndex].nStyle : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  // An unchanged style returns at once, so idle passes that alter nothing cause no repaint.
  if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()) || m_buttons[nIndex].nStyle == nStyle) return;
  m_buttons[nIndex].nStyle = nStyle;
  if (m_hWnd) {
    CRect r;
    GetItemRect(nIndex, &r);
    ::InvalidateRect(m_hWnd, &r, TRUE);
  }
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  nID = GetItemID(nIndex);
  nStyle = GetButtonStyle(nIndex);
  iImage = nIndex >= 0 && nIndex < static_cast<int>(m_buttons.size()) ? m_buttons[nIndex].iImage : 0;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size())) return;
  m_buttons[nIndex].nID = nID;
  m_buttons[nIndex].nStyle = nStyle;
  m_buttons[nIndex].iImage = iImage;
  // A changed separator width shifts all items after it, hence the full repaint.
  if (m_hWnd) ::InvalidateRect(m_hWnd, NULL, TRUE);
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  (void)bStretch;
  int length = m_cxLeftBorder + m_cxRightBorder;
  for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i)
    length += (m_buttons[i].nStyle & TBBS_SEPARATOR) ? m_buttons[i].iImage : m_sizeButton.cx;
  int thick = m_sizeButton.cy + m_cyTopBorder + m_cyBottomBorder;
  // Two buttons and a separator of 6 with the default borders give a length of 6 + 23 + 23 + 6 =
  // 58 and a thickness of 22 + 2 + 2 = 26.
  return bHorz ? CSize(length, thick) : CSize(thick, length);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
    if (m_buttons[i].nStyle & TBBS_SEPARATOR) continue;
    CCmdUI state;
    state.m_nID = m_buttons[i].nID;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nIndexMax = static_cast<UINT>(static_cast<int>(m_buttons.size()));
    state.m_pOther = this;
    // Unlike status bar panes, buttons pass the flag on, so a command without a handler can be
    // greyed.
    state.DoUpdate(pTarget, bDisableIfNoHndler);
    // Check marks are rebuilt on each pass, so one disappears as soon as its handler stops
    // reporting it. The pressed bit survives, which keeps a held button down during idle updates.
    UINT style = m_buttons[i].nStyle & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (state.m_bEnableChanged) style = state.m_bEnabled ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED);
    if (state.m_nCheck == 1) style |= TBBS_CHECKED;
    else if (state.m_nCheck == 2) style |= TBBS_INDETERMINATE;
    SetButtonStyle(i, style);
  }
}

void CToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
  (void)nFlags;
  m_nPressed = -1;
  for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
    CRect r;
    GetItemRect(i, &r);
    if (r.PtInRect(point) && !(m_buttons[i].nStyle & (TBBS_SEPARATOR | TBBS_DISABLED))) {
      // Remembered for OnLButtonUp. The capture that follows brings the release here even if the
      // pointer has left the bar by then; otherwise the button would stay pressed.
      m_nPressed = i;
      ::SetCapture(m_hWnd);
      SetButtonStyle(i, m_buttons[i].nStyle | TBBS_PRESSED);
      break;
    }
  }
}

void CToolBar::OnMouseMove(UINT nFlags, CPoint point) {
  (void)nFlags;
  INT_PTR hit = -1;
  for (int i = 0; i < static_cast<int>(m_buttons.size()) && hit < 0; ++i) {
    CRect r;
    GetItemRect(i, &r);
    // Disabled buttons count here, though not for clicks, so their text can still be read.
    if (r.PtInRect(point) && !(m_buttons[i].nStyle & TBBS_SEPARATOR)) hit = static_cast<INT_PTR>(m_buttons[i].nID);
  }
  // Over a separator or bare bar, hit is still -1 and the idle message returns.
  SetStatusText(hit);
}

void CToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
  (void)nFlags;
  int pressed = m_nPressed;
  m_nPressed = -1;
  // A release whose press did not start on an enabled button is ignored.
  if (pressed < 0) return;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  SetButtonStyle(pressed, m_buttons[pressed].nStyle & ~TBBS_PRESSED);
  CRect r;
  GetItemRect(pressed, &r);
  // Releasing away from the button cancels the click, after the pressed look has been undone.
  if (!r.PtInRect(point)) return;
  // A button's command goes to the frame like a menu command.
  CFrameWnd* pFrame = GetDockingFrame();
  // Sent last, because the handler may change or destroy the bar and nothing of it is used
  // afterwards.
  if (pFrame != NULL) ::SendMessageA(pFrame->m_hWnd, WM_COMMAND, MAKEWPARAM(m_buttons[pressed].nID, 0), 0);
}

void CToolBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
    if (m_buttons[i].nStyle & TBBS_SEPARATOR) continue;
    CRect r;
    GetItemRect(i, &r);
    UINT st = m_buttons[i].nStyle;
    // A checked button looks the same as one held down.
    bool down = (st & (TBBS_PRESSED | TBBS_CHECKED)) != 0;
    ::DrawEdge(pDC->m_hDC, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    auto well = Wells().find(this);
    if (well == Wells().end() || m_buttons[i].iImage < 0) continue;  // buttons without pictures stay plain
    // The picture sits in the middle of the face, one pixel further when pressed.
    int x = r.left + (r.Width() - m_sizeImage.cx) / 2 + (down ? 1 : 0);
    // With the default sizes the offset is (22 - 15) / 2 = 3, or 4 when down.
    int y = r.top + (r.Height() - m_sizeImage.cy) / 2 + (down ? 1 : 0);
    // Built anew for each paint, so the picture follows the current system colours.
    std::vector<uint32_t> px =
        ButtonPicture(well->second, m_buttons[i].iImage, m_sizeImage, (st & TBBS_DISABLED) != 0);
    BITMAPINFO bi = TopDown32(m_sizeImage.cx, m_sizeImage.cy);
    ::StretchDIBits(pDC->m_hDC, x, y, m_sizeImage.cx, m_sizeImage.cy, 0, 0, m_sizeImage.cx, m_sizeImage.cy,
                    px.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
  }
}

// --- dialog bar --------------------------------------------------------------------------------

CDialogBar::CDialogBar() : m_sizeDefault(0, 0) {}

CDialogBar::~CDialogBar() = default;

// Nonzero only for WM_INITDIALOG, which lets the system set the initial focus; all else falls to
// the default dialog handling.
INT_PTR CALLBACK CDialogBar::BarDlgProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
  m_dwStyle = nStyle & CBRS_ALL;
  HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
  HWND hWnd = ::CreateDialogParamA(hInst, lpszTemplateName, pParentWnd ? pParentWnd->GetSafeHwnd() : NULL, BarDlgProc, 0);
  if (hWnd == NULL) return FALSE;
  // The template's window becomes a child bar with the given id.
  ::SetWindowLongA(hWnd, GWL_STYLE, (::GetWindowLongA(hWnd, GWL_STYLE) & ~(WS_POPUP | WS_CAPTION)) | WS_CHILD);
  ::SetParent(hWnd, pParentWnd ? pParentWnd->GetSafeHwnd() : NULL);
  ::SetWindowLongPtrA(hWnd, GWLP_ID, static_cast<LONG_PTR>(nID));
  // From here on the object receives the window's messages. If attaching fails nobody owns the
  // window, so it is destroyed.
  if (!SubclassWindow(hWnd)) {
    ::DestroyWindow(hWnd);
    return FALSE;
  }
  CRect rect;
  ::GetWindowRect(hWnd, &rect);
  // The template's size is what layout is told from now on.
  m_sizeDefault = rect.Size();
  if (nStyle & WS_VISIBLE) ::ShowWindow(hWnd, SW_SHOWNA);
  CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(pParentWnd);
  // The window comes from a template and not through CreateBar, so the bar joins the frame's list
  // itself.
  if (pFrame != NULL) {
    m_pDockSite = pFrame;
    pFrame->AddControlBar(this);
  }
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // When stretched, the bar asks for the full length of its row or column and keeps its own size
  // across it.
  if (bStretch) return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
  return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  // Each child control with a command id shows its command's state.
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
    UINT id = static_cast<UINT>(::GetDlgCtrlID(h));
    // These ids mark controls without a command, such as plain labels.
    if (id == 0 || id == 0xFFFF) continue;
    CCmdUI state;
    state.m_nID = id;
    state.m_pOther = CWnd::FromHandle(h);
    state.DoUpdate(pTarget, bDisableIfNoHndler);
    // A control whose handler reported nothing keeps its present state and text.
    if (state.m_bEnableChanged) ::EnableWindow(h, state.m_bEnabled);
    if (state.m_bTextChanged) ::SetWindowTextA(h, state.m_strText);
  }
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The bar's buttons are commands of its frame.
  CFrameWnd* pFrame = GetDockingFrame();
  // BN_CLICKED is 0, the same high word a menu command has. The click goes on without the
  // control's handle, so the frame cannot tell it from a menu choice.
  if (pFrame != NULL && HIWORD(wParam) == BN_CLICKED) {
    ::SendMessageA(pFrame->m_hWnd, WM_COMMAND, MAKEWPARAM(LOWORD(wParam), 0), 0);
    return TRUE;
  }
  // Other notifications of its controls reach the frame as they are, so the
  // control reflects them there first and the frame routes the rest.
  if (pFrame != NULL && lParam != 0) {
    ::SendMessageA(pFrame->m_hWnd, WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  // Reached by a bar without a frame, or by a message that names no control, such as an
  // accelerator's with its high word of 1.
  return CControlBar::OnCommand(wParam, lParam);
}
