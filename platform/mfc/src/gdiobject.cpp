/*
 * Wraps GDI pens, brushes, fonts, bitmaps, palettes and regions in C++ objects. A creating call
 * passes its new handle to Attach, which records the object in one shared handle map, so
 * FromHandle on that handle finds the same object again. For a handle the map does not know,
 * FromHandle makes a temporary object that lasts until DeleteTempMap. Destroying an object deletes
 * the GDI handle it still holds, so Detach is the way to keep the handle alive. Creation failure
 * throws from the constructors and returns FALSE from the Create and Load functions.
 */
#include <afxwin.h>

#include <cstring>

#include "handlemap.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

// A temporary object has the class of its handle's type, so the typed
// FromHandle calls hand back an object of the class they promise.
CGdiObject* MakeTemp(HGDIOBJ h) {
  CGdiObject* p;
  switch (::GetObjectType(h)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: p = new CPen; break;
    case OBJ_BRUSH: p = new CBrush; break;
    case OBJ_FONT: p = new CFont; break;
    case OBJ_BITMAP: p = new CBitmap; break;
    case OBJ_PAL: p = new CPalette; break;
    case OBJ_REGION: p = new CRgn; break;
    // GetObjectType returns 0 for an invalid handle, so that case also ends here with a plain
    // CGdiObject.
    default: p = new CGdiObject; break;
  }
  // The handle is stored directly because Attach would enter the object as permanent, and that
  // entry would outlive the object once DeleteTemp deletes it.
  p->m_hObject = h;
  return p;
}
// The destructor deletes whatever handle is left, so without this step emptying the temporary map
// would destroy GDI objects that belong to others.
void ReleaseTemp(CGdiObject* p) { p->m_hObject = NULL; }

kest::afx::HandleMap<HGDIOBJ, CGdiObject>& Map() {
  // Never destroyed: windows and DCs may still go during static destruction.
  static auto* map = new kest::afx::HandleMap<HGDIOBJ, CGdiObject>(MakeTemp, ReleaseTemp);
  // The comma expression gives the void call a value, so the static's initializer registers the
  // cleaner once, on first use of the map.
  static bool registered = (kest::afx::RegisterTempMapCleaner(&CGdiObject::DeleteTempMap), true);
  (void)registered;
  return *map;
}

// Attach fails only on a null handle, which is what a failed GDI create call returns. Constructors
// have no result to report that with, hence the exception.
BOOL AttachOrThrow(CGdiObject* obj, HGDIOBJ h) {
  if (!obj->Attach(h)) AfxThrowResourceException();
  return TRUE;
}

}  // namespace

namespace kest::afx {
// Accepts a null object pointer, so optional objects can be passed without a check.
HGDIOBJ SafeHandle(const CGdiObject* p) { return p ? p->m_hObject : NULL; }
}  // namespace kest::afx

// The derived classes here rely on this one destructor to delete their handles.
CGdiObject::~CGdiObject() { DeleteObject(); }

// The result may be a temporary object that the next DeleteTempMap deletes, so callers should not
// store it. A null handle gives a null pointer.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) { return Map().FromHandle(hObject); }
void PASCAL CGdiObject::DeleteTempMap() { Map().DeleteTemp(); }

// A null handle is refused and leaves the object as it was, so the Create functions can pass on
// the result of a GDI call unchecked.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (!hObject) return FALSE;
  m_hObject = hObject;
  Map().SetPermanent(hObject, this);
  return TRUE;
}

// The map entry goes only if it still points to this object; another object attached to the same
// handle keeps its own. The caller then has to delete the handle.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) Map().RemoveHandle(h, this);
  m_hObject = NULL;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach runs before the system call, so the map has dropped the handle by the time GDI can
  // reuse its value for a new object.
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
UINT CGdiObject::GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
BOOL CGdiObject::CreateStockObject(int nIndex) {
  // A stock object is not attached: it belongs to nobody and is never deleted.
  m_hObject = ::GetStockObject(nIndex);
  return m_hObject != NULL;
}
BOOL CGdiObject::UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

// --- pens -----------------------------------------------------------------------

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
  AttachOrThrow(this, ::CreatePen(nPenStyle, nWidth, crColor));
}
CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle) {
  AttachOrThrow(this, ::ExtCreatePen(static_cast<DWORD>(nPenStyle), static_cast<DWORD>(nWidth), pLogBrush,
                                     static_cast<DWORD>(nStyleCount), lpStyle));
}
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}
BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle) {
  return Attach(::ExtCreatePen(static_cast<DWORD>(nPenStyle), static_cast<DWORD>(nWidth), pLogBrush,
                               static_cast<DWORD>(nStyleCount), lpStyle));
}
BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }

// --- brushes --------------------------------------------------------------------

CBrush::CBrush(COLORREF crColor) { AttachOrThrow(this, ::CreateSolidBrush(crColor)); }
CBrush::CBrush(int nIndex, COLORREF crColor) { AttachOrThrow(this, ::CreateHatchBrush(nIndex, crColor)); }
CBrush::CBrush(CBitmap* pBitmap) {
  AttachOrThrow(this, ::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->GetSafeHandle())));
}
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  return Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->GetSafeHandle())));
}
// The colour is read at the time of the call, so the brush does not follow later changes of the
// system colours.
BOOL CBrush::CreateSysColorBrush(int nIndex) {
  // The system's brushes are shared; this one is the object's own.
  return Attach(::CreateSolidBrush(::GetSysColor(nIndex)));
}

// --- fonts ----------------------------------------------------------------------

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirectA(lpLogFont)); }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
  return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                              nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

// nPointSize is in tenths of a point, so 120 asks for 12 points. lfHeight only carries that number
// to CreatePointFontIndirect, which replaces it with a real height.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
  LOGFONT lf;
  memset(&lf, 0, sizeof lf);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = nPointSize;
  // One byte less than the field is copied, so a long name is cut and the zeroed last byte still
  // ends it.
  if (lpszFaceName) strncpy(lf.lfFaceName, lpszFaceName, sizeof lf.lfFaceName - 1);
  return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
  // The attribute DC answers the queries about resolution and mapping mode.
  HDC hdc = pDC ? pDC->m_hAttribDC : NULL;
  HDC screen = NULL;
  // screen is set only for the DC made here, so the caller's DC is never deleted below.
  if (!hdc) hdc = screen = ::CreateDCA("DISPLAY", NULL, NULL, NULL);
  LOGFONT lf = *lpLogFont;
  // Tenths of a point to device pixels (720 per inch), then to logical units.
  POINT pt = {0, ::GetDeviceCaps(hdc, LOGPIXELSY) * lf.lfHeight / 720};
  ::DPtoLP(hdc, &pt, 1);
  // The device origin is converted too, and the difference of the two points is used, so a shifted
  // window or viewport origin does not change the height.
  POINT org = {0, 0};
  ::DPtoLP(hdc, &org, 1);
  int h = pt.y - org.y;
  // A negative height asks for character height instead of cell height; the absolute value covers
  // mapping modes where y grows upwards. 12 points at 96 dots per inch give 96 * 120 / 720 = 16,
  // so lfHeight is -16 in MM_TEXT.
  lf.lfHeight = -(h < 0 ? -h : h);
  if (screen) ::DeleteDC(screen);
  return CreateFontIndirect(&lf);
}

// --- bitmaps --------------------------------------------------------------------

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
  // The bitmap is loaded from the first module in the resource search order that has it, which may
  // be an extension library.
  HINSTANCE inst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  return Attach(::LoadBitmapA(inst, lpszResourceName));
}
BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
// A null instance selects the system's predefined bitmaps instead of a module's resources.
BOOL CBitmap::LoadOEMBitmap(UINT nIDBitmap) { return Attach(::LoadBitmapA(NULL, MAKEINTRESOURCE(nIDBitmap))); }
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap) { return Attach(::CreateBitmapIndirect(lpBitmap)); }
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  // A memory DC that still has its initial bitmap selected gives a monochrome bitmap, so pass the
  // DC of the real target.
  return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}
// Makes an ordinary compatible bitmap, which the system does not discard.
BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight) {
  return CreateCompatibleBitmap(pDC, nWidth, nHeight);
}
DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const {
  return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(dwCount), lpBits));
}
// This is the size set with SetBitmapDimensionEx, in tenths of a millimetre, not the size in
// pixels; it is 0 by 0 until someone sets it.
CSize CBitmap::GetBitmapDimension() const {
  SIZE s = {0, 0};
  ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &s);
  return s;
}

// --- regions --------------------------------------------------------------------

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect) { return Attach(::CreateEllipticRgnIndirect(lpRect)); }
BOOL CRgn::CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode) {
  return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}
// Changes the existing region in place, so the handle and its map entry stay the same.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn(static_cast<HRGN>(m_hObject), x1, y1, x2, y2); }
void CRgn::SetRectRgn(LPCRECT r) { SetRectRgn(r->left, r->top, r->right, r->bottom); }
// The result is written into the region this object already holds, so one must be created first,
// even if empty. Either source may be this same region.
int CRgn::CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode) {
  return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn1->GetSafeHandle()),
                      static_cast<HRGN>(pRgn2->GetSafeHandle()), nCombineMode);
}
// Like CombineRgn, this needs an existing region to copy into.
int CRgn::CopyRgn(CRgn* pRgnSrc) {
  return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgnSrc->GetSafeHandle()), NULL, RGN_COPY);
}
BOOL CRgn::EqualRgn(CRgn* pRgn) const {
  return ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn->GetSafeHandle()));
}
int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y); }
int CRgn::GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), lpRect); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
BOOL CRgn::RectInRegion(LPCRECT lpRect) const { return ::RectInRegion(static_cast<HRGN>(m_hObject), lpRect); }
