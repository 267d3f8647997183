// A paragraph format handed out by the layout control (GetParaFormat, with a
// reference for the caller) and taken back by SetParaFormat, which applies
// it to the paragraphs of the selection.
#pragma once

#include <report/LayoutIds.h>
#include <wintypes.h>

interface IRtfParagraph : public IUnknown {
  // 0 left, 1 centre, 2 right, 3 justified.
  STDMETHOD_(void, SetAlignment)(long alignment) PURE;                  // 3
  STDMETHOD_(long, GetAlignment)() PURE;                                // 4
  STDMETHOD_(void, GetIndents)(double* first, double* second) PURE;    // 5: centimetres
  STDMETHOD_(void, Reserved6)() PURE;                                   // 6
  // Indents in centimetres: the first line's and, when useSecond, the
  // following lines'. The two longs are reserved.
  STDMETHOD_(void, SetIndents)(double first, long reserved1, long reserved2, double second, BOOL useSecond) PURE;  // 7
};
