// Pens, brushes and fonts shared by everything that draws the model: one GDI
// object per key, created on first request and kept until the process ends.
// Callers never delete what they get.
#pragma once

#include <afxwin.h>
#include <modeldb.h>

class YResourceCache {
 public:
  // Keyed by (colour, style, width); width is in logical units, 0 is one pixel.
  static CPen* GetPenPtr(DWORD colour, UINT style, long width);
  // Keyed by (colour, style, hatch); style is a BS_* value, hatch an HS_* value.
  static CBrush* GetBrushPtr(DWORD colour, UINT style, long hatch);
  // Keyed by (face, record, scale). The face replaces the record's own when it
  // is not empty; the font has the record's height (logical units, already
  // zoomed by the caller) whatever `scale` (the screen factor or 1.0) is.
  // `colour` is handed back as the text colour to use.
  static CFont* GetFontPtr(CString& face, bLogfont_t& font, DWORD& colour, float scale);
};
