// The method's symbols as drawable objects: one shared object per symbol
// number, made on first request and kept until the process ends. The
// representations read and write the public members directly: they hand a pen
// and a brush to the symbol, clear the own switches for one Draw and set them
// back to 1 afterwards.
#pragma once

#include <afxwin.h>
#include <objbase.h>
#include <ostk/containers.h>

class YSymbol {
 public:
  // Draws the outline once more, twice as wide. Must stay the first member:
  // callers rely on the layout.
  int m_bHighlight = 0;
  CPen* m_pPen = nullptr;      // used in place of the picture's pens while m_bOwnPen is 0
  CBrush* m_pBrush = nullptr;  // used in place of the picture's brushes while m_bOwnBrush is 0
  int m_bOwnPen = 1;           // 1: the picture's own pens; 0: m_pPen
  int m_bOwnBrush = 1;         // 1: the picture's own brushes; 0: m_pBrush
  int m_nDefaultWidth = 0;     // logical units
  int m_nDefaultHeight = 0;
  long m_lSymbolNum = 0;
  ostk::list<CPoint> m_ports;  // per cent of width and height, 0 to 100
  COLORREF m_crFill = RGB(255, 255, 255);

  // The shared symbol for a number: never null (a number the method has no
  // picture or record for gets a placeholder), never to be freed by callers.
  static YSymbol* GetSymbolStatic(long symbolNumber, IUnknown* method);

  // Draws the picture scaled into the rectangle, in whatever mapping the DC has.
  void Draw(CDC* pDC, const RECT* rect);
  // Draws it turned by `angle` degrees about `about` (both in logical units;
  // positive angles turn from the x axis towards the y axis). `flags` is
  // passed as 1 by every caller and does not change the drawing.
  void Draw(CDC* pDC, const RECT* rect, double angle, CPoint about, int flags);

  void GetName(CString& name) const { name = m_strName; }
  // True for a number the method knows no picture for: drawn as a framed rectangle.
  bool IsPlaceholder() const { return m_hPicture == nullptr; }
  HENHMETAFILE GetPicture() const { return m_hPicture; }

  YSymbol(const YSymbol&) = delete;
  YSymbol& operator=(const YSymbol&) = delete;

 private:
  explicit YSymbol(long number);
  void Load(IUnknown* method);
  void DrawTurned(CDC* pDC, const RECT* rect, bool turned, double angle, CPoint about);

  CString m_strName;
  HENHMETAFILE m_hPicture = nullptr;  // kept for the process
  bool m_bLoaded = false;             // asked a method for picture and record
};
