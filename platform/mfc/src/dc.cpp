/*
 * Wraps GDI device contexts in CDC objects that carry two handles: m_hDC, which drawing goes to,
 * and m_hAttribDC, which most queries and coordinate conversions read. Attach makes both the same
 * handle, while metafile DCs may have a different attribute DC or none, so state setters apply a
 * change to each distinct handle once and return the attribute DC's answer when there is one. A
 * handle map links output handles to their wrappers, and each change of m_hDC through the attach,
 * detach and output-DC methods keeps it in step. Metafile recording starts with a create call and
 * ends with the matching close, which hands the finished metafile to the caller.
 */
#include <afxwin.h>

#include <cstdlib>
#include <cstring>

#include "handlemap.h"

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

namespace {

// Builds a wrapper for a handle that no CDC owns. The fields are set directly instead of through
// Attach, which would enter the wrapper in the map as a permanent one.
CDC* MakeTemp(HDC h) {
  CDC* p = new CDC;
  p->m_hDC = p->m_hAttribDC = h;
  return p;
}
// Clears the handles without deleting the DC. A temporary wrapper does not own its HDC, and ~CDC
// would call ::DeleteDC on it if m_hDC were still set.
void ReleaseTemp(CDC* p) { p->m_hDC = p->m_hAttribDC = NULL; }

kest::afx::HandleMap<HDC, CDC>& Map() {
  // Never destroyed: windows and DCs may still go during static destruction.
  static auto* map = new kest::afx::HandleMap<HDC, CDC>(MakeTemp, ReleaseTemp);
  // The comma expression runs the registration once, on the first call of Map, and yields true
  // only to give the static something to hold.
  static bool registered = (kest::afx::RegisterTempMapCleaner(&CDC::DeleteTempMap), true);
  (void)registered;
  return *map;
}

// Lets callers pass a null object pointer, which becomes a NULL handle. FillRect, the region calls
// and the SelectObject overloads all go through it.
HGDIOBJ H(CGdiObject* p) { return p ? p->m_hObject : NULL; }

}  // namespace

namespace kest::afx {
// Null-tolerant access to the output handle, the one used for drawing, not the attribute handle.
HDC SafeHdc(const CDC* p) { return p ? p->m_hDC : NULL; }
}  // namespace kest::afx

CDC::CDC() : m_hDC(NULL), m_hAttribDC(NULL), m_bPrinting(FALSE) {}
// The wrapper owns m_hDC and deletes it here, unless Detach or a metafile close took it away
// first. An attribute DC that differs from m_hDC is borrowed and is not deleted.
CDC::~CDC() {
  // Detach runs first, as the argument, so the map has dropped the handle before GDI frees it and
  // may give the same value to a new DC.
  if (m_hDC) ::DeleteDC(Detach());
}

CDC* PASCAL CDC::FromHandle(HDC hDC) { return Map().FromHandle(hDC); }
void PASCAL CDC::DeleteTempMap() { Map().DeleteTemp(); }

// Takes over hDC for both output and attributes. The NULL test lets CreateDC, CreateIC and
// CreateCompatibleDC pass on their result directly: a failed GDI call becomes FALSE and leaves the
// object unchanged.
BOOL CDC::Attach(HDC hDC) {
  if (!hDC) return FALSE;
  m_hDC = hDC;
  Map().SetPermanent(hDC, this);
  SetAttribDC(m_hDC);
  return TRUE;
}

// Gives the handle back to the caller, who must then delete or release it. The handle is saved
// first because the field is cleared before the return, and a second call returns NULL.
HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h) Map().RemoveHandle(h, this);
  ReleaseAttribDC();
  m_hDC = NULL;
  return h;
}

void CDC::SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
// Replaces only the output handle and leaves the attribute DC alone. The old handle leaves the map
// but is not deleted, so whoever needs to free it must keep a copy.
void CDC::SetOutputDC(HDC hDC) {
  if (m_hDC) Map().RemoveHandle(m_hDC, this);
  m_hDC = hDC;
  if (hDC) Map().SetPermanent(hDC, this);
}
void CDC::ReleaseAttribDC() { m_hAttribDC = NULL; }
// Forgets the output handle without deleting it. CMetaFileDC relies on this, because its handle is
// ended by a close call and not by ::DeleteDC.
void CDC::ReleaseOutputDC() {
  if (m_hDC) Map().RemoveHandle(m_hDC, this);
  m_hDC = NULL;
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
  return Attach(::CreateDCA(lpszDriverName, lpszDeviceName, lpszOutput, static_cast<const DEVMODEA*>(lpInitData)));
}
BOOL CDC::CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
  return Attach(::CreateICA(lpszDriverName, lpszDeviceName, lpszOutput, static_cast<const DEVMODEA*>(lpInitData)));
}
// With a null pDC, GDI makes a memory DC compatible with the screen.
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : NULL)); }
// Returns FALSE when nothing is attached. Otherwise the object is empty afterwards and can be
// attached or created again.
BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

// Saves the state of each distinct DC. With one shared handle the result is the real GDI level,
// say 1; with two it is -1, which RestoreDC can hand to both even if their levels are 1 and 4.
int CDC::SaveDC() {
  int n = 0;
  if (m_hAttribDC) n = ::SaveDC(m_hAttribDC);
  // Two DCs cannot share one level number; -1 restores the latest of both.
  if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0) n = -1;
  return n;
}
// Restores the output DC first when it is separate, then the attribute DC. The result is that of
// the attribute DC if there is one, so it overrides the result of the output DC.
BOOL CDC::RestoreDC(int nSavedDC) {
  BOOL ok = TRUE;
  if (m_hDC != m_hAttribDC) ok = ::RestoreDC(m_hDC, nSavedDC);
  if (m_hAttribDC) ok = ::RestoreDC(m_hAttribDC, nSavedDC);
  return ok;
}
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

// --- objects --------------------------------------------------------------------

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
  // With two handles the object goes into both, and the attribute DC's previous object is the one
  // returned. With a shared handle it must be selected just once: a second selection would return
  // the new object as the old one, and the caller could no longer put the original back.
  HGDIOBJ old = NULL;
  if (m_hDC != m_hAttribDC) old = ::SelectObject(m_hDC, hObject);
  if (m_hAttribDC) old = ::SelectObject(m_hAttribDC, hObject);
  return old;
}
// The typed overloads turn the previous handle into a wrapper through FromHandle, so a caller can
// pass the result straight back to restore the old object.
CGdiObject* CDC::SelectObject(CGdiObject* pObject) { return CGdiObject::FromHandle(SelectObject(H(pObject))); }
CGdiObject* CDC::SelectStockObject(int nIndex) { return CGdiObject::FromHandle(SelectObject(::GetStockObject(nIndex))); }
CPen* CDC::SelectObject(CPen* pPen) { return CPen::FromHandle(static_cast<HPEN>(SelectObject(H(pPen)))); }
CBrush* CDC::SelectObject(CBrush* pBrush) { return CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(H(pBrush)))); }
CFont* CDC::SelectObject(CFont* pFont) { return CFont::FromHandle(static_cast<HFONT>(SelectObject(H(pFont)))); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(SelectObject(H(pBitmap))));
}
// A region is not swapped like a pen or brush: it becomes the clip region, and the int is the
// region type reported by GDI, not a previous object.
int CDC::SelectObject(CRgn* pRgn) { return SelectClipRgn(pRgn); }
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL) {
  // Only the default palette exists; selecting changes nothing that is drawn.
  (void)pPalette;
  // Reports the default palette as the previous one, so code that saves the result and selects it
  // again later still works. GetCurrentPalette gives the same answer.
  return CPalette::FromHandle(static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)));
}
// Zero says that no palette entries were remapped, which fits SelectPalette changing nothing.
UINT CDC::RealizePalette() { return 0; }
// The current pen, brush, font and bitmap are read from the output DC, unlike the attribute
// getters below.
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const {
  return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
CBitmap* CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}
CPalette* CDC::GetCurrentPalette() const {
  return CPalette::FromHandle(static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)));
}

// --- attributes: set on both, read from the attribute DC --------------------------

#define KEST_SET_BOTH(call)                      \
  decltype(call(m_hAttribDC)) result{};          \
  if (m_hDC != m_hAttribDC) result = call(m_hDC); \
  if (m_hAttribDC) result = call(m_hAttribDC);    \
  return result

COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
COLORREF CDC::SetBkColor(COLORREF c) {
  auto f = [&](HDC h) { return ::SetBkColor(h, c); };
  KEST_SET_BOTH(f);
}
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
int CDC::SetBkMode(int m) {
  auto f = [&](HDC h) { return ::SetBkMode(h, m); };
  KEST_SET_BOTH(f);
}
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
COLORREF CDC::SetTextColor(COLORREF c) {
  auto f = [&](HDC h) { return ::SetTextColor(h, c); };
  KEST_SET_BOTH(f);
}
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
UINT CDC::SetTextAlign(UINT n) {
  auto f = [&](HDC h) { return ::SetTextAlign(h, n); };
  KEST_SET_BOTH(f);
}
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }
int CDC::SetROP2(int n) {
  auto f = [&](HDC h) { return ::SetROP2(h, n); };
  KEST_SET_BOTH(f);
}
int CDC::GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
int CDC::SetPolyFillMode(int n) {
  auto f = [&](HDC h) { return ::SetPolyFillMode(h, n); };
  KEST_SET_BOTH(f);
}
int CDC::GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
int CDC::SetStretchBltMode(int n) {
  auto f = [&](HDC h) { return ::SetStretchBltMode(h, n); };
  KEST_SET_BOTH(f);
}
int CDC::GetArcDirection() const { return ::GetArcDirection(m_hAttribDC); }
int CDC::SetArcDirection(int n) {
  auto f = [&](HDC h) { return ::SetArcDirection(h, n); };
  KEST_SET_BOTH(f);
}
// The brush origin matters only where brushes are painted, so both the getter and the setter use
// the output DC alone.
CPoint CDC::GetBrushOrg() const {
  POINT p = {0, 0};
  ::GetBrushOrgEx(m_hDC, &p);
  return p;
}
CPoint CDC::SetBrushOrg(int x, int y) {
  POINT p = {0, 0};
  ::SetBrushOrgEx(m_hDC, x, y, &p);
  return p;
}
int CDC::GetTextCharacterExtra() const { return ::GetTextCharacterExtra(m_hAttribDC); }
int CDC::SetTextCharacterExtra(int n) {
  auto f = [&](HDC h) { return ::SetTextCharacterExtra(h, n); };
  KEST_SET_BOTH(f);
}

// --- mapping --------------------------------------------------------------------

int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
// Changes the mode on both DCs, so that coordinates converted with the attribute DC match what is
// drawn on the output DC. The HIMETRIC conversions below also switch modes through this method.
int CDC::SetMapMode(int n) {
  auto f = [&](HDC h) { return ::SetMapMode(h, n); };
  KEST_SET_BOTH(f);
}

// The same pattern for GDI calls that return the previous point through a pointer. Applying the
// call once per distinct handle matters for the relative ones: an offset of 10 made twice on a
// shared DC would move the origin by 20. With no DC the result is (0, 0).
#define KEST_POINT_BOTH(fn, a, b)                         \
  POINT p = {0, 0};                                       \
  if (m_hDC != m_hAttribDC) ::fn(m_hDC, a, b, &p);        \
  if (m_hAttribDC) ::fn(m_hAttribDC, a, b, &p);           \
  return p

CPoint CDC::GetViewportOrg() const {
  POINT p = {0, 0};
  ::GetViewportOrgEx(m_hAttribDC, &p);
  return p;
}
CPoint CDC::SetViewportOrg(int x, int y) { KEST_POINT_BOTH(SetViewportOrgEx, x, y); }
CPoint CDC::OffsetViewportOrg(int w, int h) { KEST_POINT_BOTH(OffsetViewportOrgEx, w, h); }
CPoint CDC::GetWindowOrg() const {
  POINT p = {0, 0};
  ::GetWindowOrgEx(m_hAttribDC, &p);
  return p;
}
CPoint CDC::SetWindowOrg(int x, int y) { KEST_POINT_BOTH(SetWindowOrgEx, x, y); }
CPoint CDC::OffsetWindowOrg(int w, int h) { KEST_POINT_BOTH(OffsetWindowOrgEx, w, h); }

CSize CDC::GetViewportExt() const {
  SIZE s = {0, 0};
  ::GetViewportExtEx(m_hAttribDC, &s);
  return s;
}
// Both DCs get the new extent, and the size returned is the attribute DC's previous one when it
// exists. The other extent setters follow the same order.
CSize CDC::SetViewportExt(int cx, int cy) {
  SIZE s = {0, 0};
  if (m_hDC != m_hAttribDC) ::SetViewportExtEx(m_hDC, cx, cy, &s);
  if (m_hAttribDC) ::SetViewportExtEx(m_hAttribDC, cx, cy, &s);
  return s;
}
// Scaling is relative to the current extent, so a shared handle must be scaled once: 1/2 applied
// twice would give 1/4.
CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
  SIZE s = {0, 0};
  if (m_hDC != m_hAttribDC) ::ScaleViewportExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &s);
  if (m_hAttribDC) ::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
  return s;
}
CSize CDC::GetWindowExt() const {
  SIZE s = {0, 0};
  ::GetWindowExtEx(m_hAttribDC, &s);
  return s;
}
CSize CDC::SetWindowExt(int cx, int cy) {
  SIZE s = {0, 0};
  if (m_hDC != m_hAttribDC) ::SetWindowExtEx(m_hDC, cx, cy, &s);
  if (m_hAttribDC) ::SetWindowExtEx(m_hAttribDC, cx, cy, &s);
  return s;
}
CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
  SIZE s = {0, 0};
  if (m_hDC != m_hAttribDC) ::ScaleWindowExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &s);
  if (m_hAttribDC) ::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
  return s;
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
// A RECT has the memory layout of two POINTs, left/top and right/bottom, so it is converted as an
// array of two.
void CDC::DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
void CDC::LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }

// Converts a length, not a position, so only the ratio of the extents counts and the origins are
// left out. With a window extent of 200 and a viewport extent of 100, 50 device units become 50 *
// 200 / 100 = 100 logical units.
void CDC::DPtoLP(LPSIZE lpSize) const {
  CSize win = GetWindowExt(), vp = GetViewportExt();
  // The absolute values drop the axis direction, since a mode with y pointing up has extents of
  // opposite sign and would turn a height negative. MulDiv rounds to the nearest whole number and
  // multiplies in 64 bits.
  lpSize->cx = MulDiv(lpSize->cx, abs(win.cx), abs(vp.cx));
  lpSize->cy = MulDiv(lpSize->cy, abs(win.cy), abs(vp.cy));
}
// The inverse of the size conversion above, with the two extents swapped: with the same 200 and
// 100, 100 logical units become 50 device units.
void CDC::LPtoDP(LPSIZE lpSize) const {
  CSize win = GetWindowExt(), vp = GetViewportExt();
  lpSize->cx = MulDiv(lpSize->cx, abs(vp.cx), abs(win.cx));
  lpSize->cy = MulDiv(lpSize->cy, abs(vp.cy), abs(win.cy));
}

namespace {
// Pixels per inch of a DC: the physical inch of the fixed mapping modes is
// used through MM_HIMETRIC itself; text and the free modes use the logical inch.
bool FixedMode(int mode) { return mode != MM_TEXT && mode < MM_ISOTROPIC; }
}  // namespace

// Converts device units to hundredths of a millimetre in place. In the free modes the switch below
// is avoided because entering a fixed mode replaces the extents that the caller has set.
void CDC::DPtoHIMETRIC(LPSIZE lpSize) const {
  int mode = GetMapMode();
  if (FixedMode(mode)) {
    // The method is const for callers because the mode is changed only for the conversion and then
    // put back. While MM_HIMETRIC is set, one logical unit is 0.01 mm, so DPtoLP gives the result
    // directly.
    CDC* self = const_cast<CDC*>(this);
    self->SetMapMode(MM_HIMETRIC);
    DPtoLP(lpSize);
    self->SetMapMode(mode);
  } else {
    // There are 2540 HIMETRIC units to an inch, so at 96 pixels per inch a width of 48 becomes 48
    // * 2540 / 96 = 1270.
    lpSize->cx = MulDiv(lpSize->cx, HIMETRIC_INCH, GetDeviceCaps(LOGPIXELSX));
    lpSize->cy = MulDiv(lpSize->cy, HIMETRIC_INCH, GetDeviceCaps(LOGPIXELSY));
  }
}
// Mirrors DPtoHIMETRIC, and must choose its branch by the same test, or a size converted there and
// back would change scale.
void CDC::HIMETRICtoDP(LPSIZE lpSize) const {
  int mode = GetMapMode();
  if (FixedMode(mode)) {
    CDC* self = const_cast<CDC*>(this);
    self->SetMapMode(MM_HIMETRIC);
    LPtoDP(lpSize);
    self->SetMapMode(mode);
  } else {
    // At 96 pixels per inch, 1270 becomes 1270 * 96 / 2540 = 48 pixels.
    lpSize->cx = MulDiv(lpSize->cx, GetDeviceCaps(LOGPIXELSX), HIMETRIC_INCH);
    lpSize->cy = MulDiv(lpSize->cy, GetDeviceCaps(LOGPIXELSY), HIMETRIC_INCH);
  }
}
// Goes through device units, so the result is only as fine as whole pixels. The first step uses
// the caller's mapping mode and the second takes its own route from there.
void CDC::LPtoHIMETRIC(LPSIZE lpSize) const {
  LPtoDP(lpSize);
  DPtoHIMETRIC(lpSize);
}
// The intermediate pixel count is rounded too: at 96 pixels per inch in MM_TEXT, 10 HIMETRIC units
// are 0.38 pixels and come out as 0.
void CDC::HIMETRICtoLP(LPSIZE lpSize) const {
  HIMETRICtoDP(lpSize);
  DPtoLP(lpSize);
}

// --- clipping: the output DC is the one drawn on ------------------------------------

int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }
int CDC::SelectClipRgn(CRgn* pRgn) {
  // A null region object becomes a NULL handle, which tells GDI to remove the clip region.
  HRGN r = static_cast<HRGN>(H(pRgn));
  auto f = [&](HDC h) { return ::SelectClipRgn(h, r); };
  KEST_SET_BOTH(f);
}
int CDC::SelectClipRgn(CRgn* pRgn, int nMode) {
  HRGN r = static_cast<HRGN>(H(pRgn));
  auto f = [&](HDC h) { return ::ExtSelectClipRgn(h, r, nMode); };
  KEST_SET_BOTH(f);
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
  auto f = [&](HDC h) { return ::ExcludeClipRect(h, x1, y1, x2, y2); };
  KEST_SET_BOTH(f);
}
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
  auto f = [&](HDC h) { return ::IntersectClipRect(h, x1, y1, x2, y2); };
  KEST_SET_BOTH(f);
}
// A relative change, so it depends on the macro calling a shared DC only once.
int CDC::OffsetClipRgn(int x, int y) {
  auto f = [&](HDC h) { return ::OffsetClipRgn(h, x, y); };
  KEST_SET_BOTH(f);
}

// --- drawing on the output DC ------------------------------------------------------

CPoint CDC::GetCurrentPosition() const {
  POINT p = {0, 0};
  ::GetCurrentPositionEx(m_hAttribDC, &p);
  return p;
}
CPoint CDC::MoveTo(int x, int y) { KEST_POINT_BOTH(MoveToEx, x, y); }
BOOL CDC::LineTo(int x, int y) {
  // The attribute DC follows the pen position so GetCurrentPosition agrees.
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, NULL);
  return ::LineTo(m_hDC, x, y);
}
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
// The overloads that take a rectangle and two points unpack them and call the eight-coordinate
// form, so there is one route to GDI. Chord and Pie do the same.
BOOL CDC::Arc(LPCRECT r, POINT s, POINT e) { return Arc(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y); }
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
BOOL CDC::PolyBezier(const POINT* lpPoints, int nCount) {
  return ::PolyBezier(m_hDC, lpPoints, static_cast<DWORD>(nCount));
}
BOOL CDC::PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount) {
  return ::PolyPolyline(m_hDC, lpPoints, lpPolyPoints, static_cast<DWORD>(nCount));
}
BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Chord(LPCRECT r, POINT s, POINT e) { return Chord(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y); }
void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Pie(LPCRECT r, POINT s, POINT e) { return Pie(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y); }
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
BOOL CDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount) {
  return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
}
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) { return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3); }
BOOL CDC::RoundRect(LPCRECT r, POINT p) { return RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y); }
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(H(pBrush))); }
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(H(pBrush))); }
void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  // An opaque empty text fills with the background colour, which stays set.
  ::SetBkColor(m_hDC, clr);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // Turns position and size into edges: x = 10 and cx = 20 give left 10 and right 30. A negative
  // size gives a rectangle that runs backwards, which Draw3dRect uses.
  RECT r = {x, y, x + cx, y + cy};
  FillSolidRect(&r, clr);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}
// Draws a one-unit frame, tl on the top and left and br on the right and bottom. The first two
// strips stop one unit short, leaving the top right and bottom left corners to br. The background
// colour is left at br, the last one filled.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
  FillSolidRect(x, y, cx - 1, 1, tl);
  FillSolidRect(x, y, 1, cy - 1, tl);
  // The width of -1 makes a strip that ends on the outer edge: with x = 10 and cx = 20 it spans 30
  // back to 29. The bottom strip uses a height of -1 in the same way.
  FillSolidRect(x + cx, y, -1, cy, br);
  FillSolidRect(x, y + cy, cx, -1, br);
}
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) {
  return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush,
                       CBrush* pBrushLast) {
  // XOR frames: drawing the same frame twice restores the pixels, so the
  // last frame is erased by drawing it again, then the new one is drawn.
  HBRUSH halftone = NULL;
  if (!pBrush || !pBrushLast) {
    static const WORD kPattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    // Each WORD is one row of the monochrome bitmap, since CreateBitmap expects rows padded to 16
    // bits. The brush keeps its own copy of the pattern, so the bitmap can be deleted at once.
    HBITMAP bm = ::CreateBitmap(8, 8, 1, 1, kPattern);
    halftone = ::CreatePatternBrush(bm);
    ::DeleteObject(bm);
  }
  HBRUSH brush = pBrush ? static_cast<HBRUSH>(H(pBrush)) : halftone;
  // Without a brush for the last frame, the new frame's brush is used. The erase works only if
  // this is the brush that frame was drawn with.
  HBRUSH brushLast = pBrushLast ? static_cast<HBRUSH>(H(pBrushLast)) : brush;
  // Inverts four strips that do not overlap, because a corner inverted twice would vanish. For a
  // 100 by 50 rectangle and a 2 by 2 size, top and bottom are 100 by 2, and the sides are 2 by 46,
  // starting 2 below the top.
  auto frame = [&](LPCRECT r, SIZE s, HBRUSH b) {
    HGDIOBJ old = ::SelectObject(m_hDC, b);
    int w = r->right - r->left, h = r->bottom - r->top;
    ::PatBlt(m_hDC, r->left, r->top, w, s.cy, PATINVERT);
    ::PatBlt(m_hDC, r->left, r->bottom - s.cy, w, s.cy, PATINVERT);
    ::PatBlt(m_hDC, r->left, r->top + s.cy, s.cx, h - 2 * s.cy, PATINVERT);
    ::PatBlt(m_hDC, r->right - s.cx, r->top + s.cy, s.cx, h - 2 * s.cy, PATINVERT);
    ::SelectObject(m_hDC, old);
  };
  // Either rectangle may be null: no last one when a drag begins, and no new one when it ends and
  // the frame is only to be erased.
  if (lpRectLast) frame(lpRectLast, sizeLast, brushLast);
  if (lpRect) frame(lpRect, size, brush);
  // Only the brush made here is deleted; brushes passed in stay with the caller. The frames have
  // already put the old brush back, so this one is no longer selected.
  if (halftone) ::DeleteObject(halftone);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) {
  return ::FillRgn(m_hDC, static_cast<HRGN>(H(pRgn)), static_cast<HBRUSH>(H(pBrush)));
}
BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
  return ::FrameRgn(m_hDC, static_cast<HRGN>(H(pRgn)), static_cast<HBRUSH>(H(pBrush)), nWidth, nHeight);
}
BOOL CDC::InvertRgn(CRgn* pRgn) { return ::InvertRgn(m_hDC, static_cast<HRGN>(H(pRgn))); }
BOOL CDC::PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, static_cast<HRGN>(H(pRgn))); }

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
// The source may be null for raster operations that use no source, such as BLACKNESS. Pixels are
// read from the output DC of the source, not its attribute DC.
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* pSrcDC, int xSrc, int ySrc, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, w, h, pSrcDC ? pSrcDC->m_hDC : NULL, xSrc, ySrc, rop);
}
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* pSrcDC, int xSrc, int ySrc, int ws, int hs, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, w, h, pSrcDC ? pSrcDC->m_hDC : NULL, xSrc, ySrc, ws, hs, rop);
}
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
BOOL CDC::SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }

// --- text -----------------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, LPCTSTR s, int n) { return ::TextOutA(m_hDC, x, y, s, n); }
BOOL CDC::ExtTextOut(int x, int y, UINT o, LPCRECT r, LPCTSTR s, UINT n, LPINT dx) {
  return ::ExtTextOutA(m_hDC, x, y, o, r, s, n, dx);
}
CSize CDC::TabbedTextOut(int x, int y, LPCTSTR s, int n, int nTabs, LPINT tabs, int org) {
  LONG r = ::TabbedTextOutA(m_hDC, x, y, s, n, nTabs, tabs, org);
  // GDI packs the size into one value, width in the low word and height in the high word:
  // 0x00100040 is 64 wide and 16 high.
  return CSize(static_cast<DWORD>(r));
}
int CDC::DrawText(LPCTSTR s, int n, LPRECT r, UINT f) { return ::DrawTextA(m_hDC, s, n, r, f); }
// Measures with the attribute DC's font, while GetOutputTextExtent asks the DC that is drawn on.
// The two can differ only when the handles do. GetTextMetrics and GetOutputTextMetrics are split
// the same way.
CSize CDC::GetTextExtent(LPCTSTR s, int n) const {
  SIZE sz = {0, 0};
  ::GetTextExtentPoint32A(m_hAttribDC, s, n, &sz);
  return sz;
}
CSize CDC::GetOutputTextExtent(LPCTSTR s, int n) const {
  SIZE sz = {0, 0};
  ::GetTextExtentPoint32A(m_hDC, s, n, &sz);
  return sz;
}
CSize CDC::GetTabbedTextExtent(LPCTSTR s, int n, int nTabs, LPINT tabs) const {
  return CSize(::GetTabbedTextExtentA(m_hAttribDC, s, n, nTabs, tabs));
}
BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetricsA(m_hAttribDC, tm); }
BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetricsA(m_hDC, tm); }
int CDC::GetTextFace(int n, LPTSTR face) const { return ::GetTextFaceA(m_hDC, n, face); }
int CDC::GetTextFace(CString& s) const {
  // The buffer starts zeroed, so if GDI fails the string comes back empty.
  char buf[LF_FACESIZE + 1] = {};
  int n = ::GetTextFaceA(m_hDC, sizeof buf, buf);
  s = buf;
  return n;
}
BOOL CDC::GetCharWidth(UINT f, UINT l, LPINT b) const { return ::GetCharWidthA(m_hAttribDC, f, l, b); }

BOOL CDC::PlayMetaFile(HMETAFILE hMF) { return ::PlayMetaFile(m_hDC, hMF); }
BOOL CDC::PlayMetaFile(HENHMETAFILE hEnh, LPCRECT lpBounds) { return ::PlayEnhMetaFile(m_hDC, hEnh, lpBounds); }

int CDC::StartDoc(LPDOCINFO lpDocInfo) { return ::StartDocA(m_hDC, lpDocInfo); }
int CDC::StartDoc(LPCTSTR lpszDocName) {
  DOCINFOA di;
  // Clearing the structure leaves the optional output and data type pointers null, so the job goes
  // to the DC's own device. cbSize must be filled in after that.
  memset(&di, 0, sizeof di);
  di.cbSize = sizeof di;
  di.lpszDocName = lpszDocName;
  return ::StartDocA(m_hDC, &di);
}
int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }
int CDC::Escape(int nEscape, int nCount, LPCSTR in, LPVOID out) { return ::Escape(m_hDC, nEscape, nCount, in, out); }

// --- metafile DCs ---------------------------------------------------------------

BOOL CMetaFileDC::Create(LPCTSTR lpszFilename) {
  HDC h = ::CreateMetaFileA(lpszFilename);
  if (!h) return FALSE;
  // A Windows metafile records but cannot answer queries: no attribute DC
  // until the caller sets one.
  SetOutputDC(h);
  return TRUE;
}

// Records an enhanced metafile, with pDCRef as the reference device if one is given. On failure
// the object keeps the handles it had.
BOOL CMetaFileDC::CreateEnhanced(CDC* pDCRef, LPCTSTR lpszFileName, LPCRECT lpBounds, LPCTSTR lpszDescription) {
  HDC h = ::CreateEnhMetaFileA(pDCRef ? pDCRef->m_hDC : NULL, lpszFileName, lpBounds, lpszDescription);
  if (!h) return FALSE;
  SetOutputDC(h);
  // Queries go to the reference's attribute DC if it has one, otherwise to the metafile DC itself.
  // That handle is borrowed, so it must stay valid until recording is closed, and the setters that
  // apply to both DCs change it too.
  SetAttribDC(pDCRef && pDCRef->m_hAttribDC ? pDCRef->m_hAttribDC : h);
  return TRUE;
}

// Ends the recording and returns the metafile, which the caller then owns. It returns NULL if
// nothing was being recorded.
HMETAFILE CMetaFileDC::Close() {
  // The handle is saved before ReleaseOutputDC clears it. Closing ends the DC, so m_hDC must be
  // NULL by then or the destructor would delete it a second time.
  HDC h = m_hDC;
  ReleaseOutputDC();
  ReleaseAttribDC();
  return h ? ::CloseMetaFile(h) : NULL;
}

// The counterpart for recordings begun with CreateEnhanced; the two kinds of metafile need
// different GDI close calls.
HENHMETAFILE CMetaFileDC::CloseEnhanced() {
  HDC h = m_hDC;
  ReleaseOutputDC();
  ReleaseAttribDC();
  return h ? ::CloseEnhMetaFile(h) : NULL;
}
