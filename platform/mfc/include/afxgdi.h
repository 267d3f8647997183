// Drawing wrappers: GDI objects (pens, brushes, fonts, bitmaps, regions,
// palettes) and device contexts with the split between the output DC (where
// drawing goes) and the attribute DC (what queries ask). Settings go to both.
// Objects made by FromHandle for handles nobody attached are temporary: they
// are deleted in idle time (CWinApp::OnIdle) unless the temporary maps are locked.
#pragma once

#include "afx.h"

// Wraps GDI handles in C++ objects so that drawing code can pass pens, brushes, regions and device
// contexts by pointer. CGdiObject keeps one untyped handle with its lookup, ownership and
// deletion, and the derived classes add creation calls and casts to their own handle type. A
// default-constructed object is empty, so a Create, Load or Attach call must come before use. CDC
// takes the objects through SelectObject and draws with whatever is selected. Because destructors
// delete handles, the old object should be selected back before the new one's wrapper dies.
class CDC;
class CWnd;
class CGdiObject;
namespace kest::afx {
// Null-tolerant handle reads: the framework lets callers ask a null object for
// its handle (pWnd->GetSafeHwnd()), so the test lives outside the member.
HGDIOBJ SafeHandle(const CGdiObject* p);
// A compiler may assume that this is not null inside a member and drop a test made there, whereas
// a plain pointer parameter keeps the test.
HDC SafeHdc(const CDC* p);
}  // namespace kest::afx
class CPen;
class CBrush;
class CFont;
class CBitmap;
class CPalette;
class CRgn;

#ifndef HIMETRIC_INCH
// HIMETRIC units are hundredths of a millimetre, so an inch has 2540. At 96 pixels per inch, 48
// pixels correspond to 48 * 2540 / 96 = 1270 units.
#define HIMETRIC_INCH 2540
#endif

// Owns at most one handle. CObject deletes copying, so copying a wrapper cannot leave two objects
// that both delete the same handle.
class CGdiObject : public CObject {
  DECLARE_DYNCREATE(CGdiObject)
 public:
  CGdiObject() : m_hObject(NULL) {}
  // Deletes the object it holds (a stock object is left alone by DeleteObject).
  ~CGdiObject() override;

  // NULL means that nothing is held. Set it through Attach or a creation call, because FromHandle
  // finds a permanent wrapper by what was attached.
  HGDIOBJ m_hObject;
  operator HGDIOBJ() const { return kest::afx::SafeHandle(this); }
  HGDIOBJ GetSafeHandle() const { return kest::afx::SafeHandle(this); }

  // The object attached to h, else a temporary one of the class of its type.
  static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
  // Pointers that FromHandle gave for unattached handles dangle after this. Code that needs the
  // object for longer should store the handle and look it up again.
  static void PASCAL DeleteTempMap();
  // Ownership comes with the handle: from here on the destructor deletes it.
  BOOL Attach(HGDIOBJ hObject);
  // Gives the handle up without deleting it, so the caller becomes responsible for it.
  HGDIOBJ Detach();

  // GDI objects must not be deleted while selected in a DC, so select another one first.
  BOOL DeleteObject();
  // nCount is the buffer size in bytes. The typed getters in the derived classes, such as
  // GetLogBrush and GetBitmap, pass the size of their structure here.
  int GetObject(int nCount, LPVOID lpObject) const;
  UINT GetObjectType() const;
  BOOL CreateStockObject(int nIndex);
  BOOL UnrealizeObject();
  // Compares handles, not contents: two solid brushes created separately with the same colour are
  // unequal, while two empty wrappers are equal.
  BOOL operator==(const CGdiObject& obj) const { return obj.m_hObject == m_hObject; }
  BOOL operator!=(const CGdiObject& obj) const { return obj.m_hObject != m_hObject; }
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() = default;
  // These throw CResourceException when the pen cannot be made.
  CPen(int nPenStyle, int nWidth, COLORREF crColor);
  // lpStyle points to nStyleCount dash and gap lengths, which matter for the PS_USERSTYLE pen
  // style.
  CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0, const DWORD* lpStyle = NULL);
  // The cast is unchecked, so hPen must really be a pen. The same holds for FromHandle in the
  // other derived classes.
  static CPen* PASCAL FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }
  // Lets the wrapper be passed straight to Win32 calls that expect an HPEN.
  operator HPEN() const { return static_cast<HPEN>(GetSafeHandle()); }

  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
  BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0,
                 const DWORD* lpStyle = NULL);
  BOOL CreatePenIndirect(LPLOGPEN lpLogPen);
  int GetLogPen(LOGPEN* pLogPen) { return GetObject(sizeof(LOGPEN), pLogPen); }
  int GetExtLogPen(EXTLOGPEN* pLogPen) { return GetObject(sizeof(EXTLOGPEN), pLogPen); }
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  // These throw CResourceException when the brush cannot be made.
  explicit CBrush(COLORREF crColor);
  CBrush(int nIndex, COLORREF crColor);
  // Explicit, like the single-colour constructor, so that a bitmap pointer or a number is not
  // silently turned into a brush in a call.
  explicit CBrush(CBitmap* pBitmap);
  static CBrush* PASCAL FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
  operator HBRUSH() const { return static_cast<HBRUSH>(GetSafeHandle()); }

  BOOL CreateSolidBrush(COLORREF crColor);
  BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
  BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
  BOOL CreatePatternBrush(CBitmap* pBitmap);
  // nIndex is a COLOR_ constant such as COLOR_WINDOW, not a colour value. Both are integers, so
  // the compiler does not catch a mix-up.
  BOOL CreateSysColorBrush(int nIndex);
  int GetLogBrush(LOGBRUSH* pLogBrush) { return GetObject(sizeof(LOGBRUSH), pLogBrush); }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  static CFont* PASCAL FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
  operator HFONT() const { return static_cast<HFONT>(GetSafeHandle()); }

  BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
  // A negative nHeight asks for a character height and a positive one for a cell height, which
  // includes internal leading. Escapement and orientation are in tenths of a degree, so 900 is a
  // quarter turn.
  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
  // Heights in tenths of a point, converted to logical units of pDC (the
  // screen when NULL).
  BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = NULL);
  // lfHeight is read as tenths of a point: 120 means 12 points, a sixth of an inch, or 16 pixels
  // at 96 pixels per inch.
  BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = NULL);
  int GetLogFont(LOGFONT* pLogFont) { return GetObject(sizeof(LOGFONT), pLogFont); }
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  static CBitmap* PASCAL FromHandle(HBITMAP hBitmap) {
    return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
  }
  operator HBITMAP() const { return static_cast<HBITMAP>(GetSafeHandle()); }

  // From the resources of the current module, then the extension chain.
  BOOL LoadBitmap(LPCTSTR lpszResourceName);
  BOOL LoadBitmap(UINT nIDResource);
  BOOL LoadOEMBitmap(UINT nIDBitmap);
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
  BOOL CreateBitmapIndirect(LPBITMAP lpBitmap);
  // The format follows the bitmap selected in a memory DC. Passing a fresh memory DC therefore
  // gives a monochrome bitmap; pass the window or screen DC to get colour.
  BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
  BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight);
  int GetBitmap(BITMAP* pBitMap) { return GetObject(sizeof(BITMAP), pBitMap); }
  // dwCount is in bytes. Rows are padded to 16 bits, so 5 pixels at 24 bits take 16 bytes, not 15;
  // bmWidthBytes * bmHeight from GetBitmap covers the image.
  DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
  CSize GetBitmapDimension() const;
};

// Palettes beyond the default one are not drawn with; the class carries a handle.
class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)
 public:
  static CPalette* PASCAL FromHandle(HPALETTE hPalette) {
    return static_cast<CPalette*>(CGdiObject::FromHandle(hPalette));
  }
  operator HPALETTE() const { return static_cast<HPALETTE>(GetSafeHandle()); }
  // Only the default palette exists.
  BOOL CreateHalftonePalette(CDC*) { return CreateStockObject(DEFAULT_PALETTE); }
};

class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  static CRgn* PASCAL FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }
  operator HRGN() const { return static_cast<HRGN>(GetSafeHandle()); }

  BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRectRgnIndirect(LPCRECT lpRect);
  BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
  BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
  // nMode is ALTERNATE or WINDING and decides which parts of a self-crossing outline count as
  // inside.
  BOOL CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode);
  // Reshapes the region already held, so one must have been created first.
  void SetRectRgn(int x1, int y1, int x2, int y2);
  void SetRectRgn(LPCRECT lpRect);
  // This object is the destination and must already hold a region, for instance an empty one from
  // CreateRectRgn(0, 0, 0, 0). The result is the region type, or ERROR; CopyRgn follows the same
  // rules.
  int CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode);
  int CopyRgn(CRgn* pRgnSrc);
  // Compares the areas covered, unlike the inherited operator==, which compares handles.
  BOOL EqualRgn(CRgn* pRgn) const;
  int OffsetRgn(int x, int y);
  int OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }
  int GetRgnBox(LPRECT lpRect) const;
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
  BOOL RectInRegion(LPCRECT lpRect) const;
};

// --- device contexts -------------------------------------------------------------

class CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
 public:
  CDC();
  // Deletes a DC it created or attached (DeleteDC).
  ~CDC() override;

  // Attach makes this equal to m_hAttribDC. The two differ when one is set alone, as when a
  // metafile is recorded here while a reference device answers the queries.
  HDC m_hDC;        // output: drawing goes here
  HDC m_hAttribDC;  // attributes: queries go here
  BOOL m_bPrinting;

  operator HDC() const { return kest::afx::SafeHdc(this); }
  HDC GetSafeHdc() const { return kest::afx::SafeHdc(this); }
  CWnd* GetWindow() const;

  static CDC* PASCAL FromHandle(HDC hDC);
  static void PASCAL DeleteTempMap();
  BOOL Attach(HDC hDC);  // both DCs become hDC
  // The caller takes over the DC and must delete or release it.
  virtual HDC Detach();

  virtual void SetAttribDC(HDC hDC);
  virtual void SetOutputDC(HDC hDC);
  virtual void ReleaseAttribDC();
  virtual void ReleaseOutputDC();
  BOOL IsPrinting() const { return m_bPrinting; }

  BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData);
  // An information context answers queries about a device but cannot be drawn on.
  BOOL CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData);
  // A new memory DC holds a 1 by 1 monochrome bitmap, so select a real bitmap before drawing into
  // it.
  BOOL CreateCompatibleDC(CDC* pDC);
  // Meant for created DCs. One obtained from GetDC has to be given back with ReleaseDC instead.
  BOOL DeleteDC();

  virtual int SaveDC();
  // Takes a level returned by SaveDC, or a negative count from the top: -1 undoes the latest save.
  // Restoring an older level also discards the levels saved after it.
  virtual BOOL RestoreDC(int nSavedDC);
  int GetDeviceCaps(int nIndex) const;

  // --- objects ---
  CGdiObject* SelectStockObject(int nIndex);
  // Returns the previously selected object so that the caller can select it back. That pointer may
  // be a temporary wrapper, so do not keep it beyond the current drawing code.
  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  // The only virtual SelectObject overload. A derived class that overrides it hides the other
  // overloads unless it adds a using declaration.
  virtual CFont* SelectObject(CFont* pFont);
  // Works on memory DCs only, and a bitmap can be selected in just one DC at a time.
  CBitmap* SelectObject(CBitmap* pBitmap);
  int SelectObject(CRgn* pRgn);  // the region type, as SelectClipRgn
  CGdiObject* SelectObject(CGdiObject* pObject);
  HGDIOBJ SelectObject(HGDIOBJ hObject);
  CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
  UINT RealizePalette();
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;
  CPalette* GetCurrentPalette() const;

  // --- attributes ---
  COLORREF GetBkColor() const;
  virtual COLORREF SetBkColor(COLORREF crColor);
  int GetBkMode() const;
  int SetBkMode(int nBkMode);
  COLORREF GetTextColor() const;
  virtual COLORREF SetTextColor(COLORREF crColor);
  UINT GetTextAlign() const;
  // With TA_UPDATECP, text output starts at the current position and ignores the x and y passed to
  // it.
  UINT SetTextAlign(UINT nFlags);
  int GetROP2() const;
  int SetROP2(int nDrawMode);
  int GetPolyFillMode() const;
  int SetPolyFillMode(int nPolyFillMode);
  int GetStretchBltMode() const;
  int SetStretchBltMode(int nStretchMode);
  int GetArcDirection() const;
  int SetArcDirection(int nArcDirection);
  CPoint GetBrushOrg() const;
  // Applies to brushes selected afterwards, so set the origin before selecting the brush.
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
  int GetTextCharacterExtra() const;
  int SetTextCharacterExtra(int nCharExtra);

  // --- mapping ---
  int GetMapMode() const;
  // Set the mode before the extents: they can be changed only in MM_ISOTROPIC and MM_ANISOTROPIC.
  // In MM_ISOTROPIC, set the window extent before the viewport extent, since the latter is
  // adjusted to keep both axes in scale.
  virtual int SetMapMode(int nMapMode);
  CPoint GetViewportOrg() const;
  // Viewport values are in device units; window values are in logical units.
  virtual CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
  virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
  CSize GetViewportExt() const;
  virtual CSize SetViewportExt(int cx, int cy);
  CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
  // Multiplies before dividing: an extent of 100 scaled by 3 over 2 becomes 150.
  virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
  CPoint GetWindowOrg() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
  CPoint OffsetWindowOrg(int nWidth, int nHeight);
  CSize GetWindowExt() const;
  virtual CSize SetWindowExt(int cx, int cy);
  CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
  virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);

  // Converts in place. With a window extent of 1000, a viewport extent of 500 and both origins at
  // zero, device 50 becomes logical 100.
  void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
  // When y grows upwards in the mapping mode, the result has top greater than bottom; normalise it
  // before using rectangle tests.
  void DPtoLP(LPRECT lpRect) const;
  // Sizes scale by the extents' magnitudes: the result is never negated.
  void DPtoLP(LPSIZE lpSize) const;
  void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
  void LPtoDP(LPRECT lpRect) const;
  void LPtoDP(LPSIZE lpSize) const;
  void DPtoHIMETRIC(LPSIZE lpSize) const;
  void HIMETRICtoDP(LPSIZE lpSize) const;
  // Logical sizes depend on the mapping mode and extents, so set those up first.
  void LPtoHIMETRIC(LPSIZE lpSize) const;
  void HIMETRICtoLP(LPSIZE lpSize) const;

  // --- clipping ---
  virtual int GetClipBox(LPRECT lpRect) const;
  virtual BOOL PtVisible(int x, int y) const;
  BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
  virtual BOOL RectVisible(LPCRECT lpRect) const;
  // The region is in device units, and GDI clips with a copy of it, so the caller may change or
  // delete the region afterwards.
  int SelectClipRgn(CRgn* pRgn);
  int SelectClipRgn(CRgn* pRgn, int nMode);
  // These coordinates are logical, unlike those of a clip region.
  int ExcludeClipRect(int x1, int y1, int x2, int y2);
  // Reads the fields directly, so lpRect must not be NULL; the inline IntersectClipRect, Ellipse,
  // Pie-free Rectangle forms below do likewise.
  int ExcludeClipRect(LPCRECT lpRect) { return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  int IntersectClipRect(int x1, int y1, int x2, int y2);
  int IntersectClipRect(LPCRECT lpRect) {
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  }
  int OffsetClipRgn(int x, int y);
  int OffsetClipRgn(SIZE size) { return OffsetClipRgn(size.cx, size.cy); }

  // --- lines and shapes ---
  CPoint GetCurrentPosition() const;
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  // The end point itself is not drawn: from (0, 0) to (10, 0), a one-pixel pen in MM_TEXT paints x
  // 0 to 9.
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  // The first four values bound the ellipse; the last two points only give the directions of its
  // ends and need not lie on the curve.
  BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
  BOOL Polyline(const POINT* lpPoints, int nCount);
  // Needs 3n + 1 points for n curves: 4 for one, 7 for two, since each curve starts where the last
  // ended.
  BOOL PolyBezier(const POINT* lpPoints, int nCount);
  BOOL PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount);
  BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Chord(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
  // Drawn by XOR, so a second call with the same rectangle removes it.
  void DrawFocusRect(LPCRECT lpRect);
  BOOL Ellipse(int x1, int y1, int x2, int y2);
  BOOL Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Pie(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
  BOOL Polygon(const POINT* lpPoints, int nCount);
  BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount);
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  BOOL Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  BOOL RoundRect(LPCRECT lpRect, POINT point);
  void FillRect(LPCRECT lpRect, CBrush* pBrush);
  void FrameRect(LPCRECT lpRect, CBrush* pBrush);
  void InvertRect(LPCRECT lpRect);
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  // Takes a size, not a second corner: x 10 with cx 5 covers columns 10 to 14.
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
  // lpRect is writable because BF_ADJUST shrinks it to the area inside the edge.
  BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
  BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState);
  BOOL DrawIcon(int x, int y, HICON hIcon);
  BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }
  // The last rectangle and size are needed to erase the outline drawn before, so the caller keeps
  // them between calls.
  void DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush = NULL,
                    CBrush* pBrushLast = NULL);
  BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
  BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
  BOOL InvertRgn(CRgn* pRgn);
  BOOL PaintRgn(CRgn* pRgn);

  // --- bitmaps ---
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  // Source and destination widths of opposite sign mirror the image horizontally; heights do so
  // vertically.
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, DWORD dwRop);
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
  COLORREF SetPixel(int x, int y, COLORREF crColor);
  COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
  BOOL SetPixelV(int x, int y, COLORREF crColor);

  // --- text ---
  virtual BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
  // Passes the stored length, so an embedded null character does not end the text.
  BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
  virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                          LPINT lpDxWidths);
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths) {
    return ExtTextOut(x, y, nOptions, lpRect, str, static_cast<UINT>(str.GetLength()), lpDxWidths);
  }
  virtual CSize TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                              LPINT lpnTabStopPositions, int nTabOrigin);
  // With DT_CALCRECT this draws nothing and writes the needed size into lpRect.
  virtual int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    return DrawText(str, str.GetLength(), lpRect, nFormat);
  }
  // Measured on the attribute DC; the Output forms measure on the output DC.
  CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
  CSize GetOutputTextExtent(LPCTSTR lpszString, int nCount) const;
  CSize GetOutputTextExtent(const CString& str) const { return GetOutputTextExtent(str, str.GetLength()); }
  CSize GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const;
  BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
  BOOL GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const;
  int GetTextFace(int nCount, LPTSTR lpszFacename) const;
  int GetTextFace(CString& rString) const;
  // lpBuffer needs nLastChar - nFirstChar + 1 entries: 'A' to 'Z' takes 26.
  BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const;

  // --- metafiles ---
  BOOL PlayMetaFile(HMETAFILE hMF);
  BOOL PlayMetaFile(HENHMETAFILE hEnhMetaFile, LPCRECT lpBounds);

  // --- printing ---
  int StartDoc(LPDOCINFO lpDocInfo);
  // Pages go between StartDoc and EndDoc, each inside StartPage and EndPage; AbortDoc ends the job
  // early. A result of zero or less means failure.
  int StartDoc(LPCTSTR lpszDocName);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();
  int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData);
};

// A DC recording a Windows metafile (Create) or an enhanced metafile
// (CreateEnhanced); Close/CloseEnhanced end the recording and give the handle.
class CMetaFileDC : public CDC {
  DECLARE_DYNAMIC(CMetaFileDC)
 public:
  CMetaFileDC() = default;
  BOOL Create(LPCTSTR lpszFilename = NULL);
  // The reference DC gives the attribute DC (the recording DC itself without one).
  BOOL CreateEnhanced(CDC* pDCRef, LPCTSTR lpszFileName, LPCRECT lpBounds, LPCTSTR lpszDescription);
  // Pairs with Create, as CloseEnhanced does with CreateEnhanced. The caller owns the returned
  // handle and frees it with DeleteMetaFile or DeleteEnhMetaFile respectively.
  HMETAFILE Close();
  HENHMETAFILE CloseEnhanced();
};
