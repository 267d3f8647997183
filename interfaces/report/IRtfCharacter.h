// A character format: face name, size in tenths of a point, bold, italic,
// underline and text colour. A fresh format has every field unset (empty
// name, size 0, flags 0, colour 0).
#pragma once

#include <afx.h>
#include <report/RtfCharacterIds.h>
#include <wintypes.h>

interface IRtfCharacter : public IUnknown {
  STDMETHOD_(void, SetFont)(const CString& name, long size) PURE;        // 3: size in tenths of a point
  STDMETHOD_(void, GetFont)(CString* name, long* size) PURE;             // 4: a null output is skipped
  STDMETHOD_(void, SetStyle)(BOOL bold, BOOL italic, BOOL underline) PURE;  // 5
  STDMETHOD_(void, GetStyle)(BOOL* bold, BOOL* italic, BOOL* underline) PURE;  // 6
  STDMETHOD_(void, Reserved7)() PURE;                                    // 7
  STDMETHOD_(void, Reserved8)() PURE;                                    // 8
  STDMETHOD_(void, SetColor)(COLORREF color) PURE;                       // 9
  STDMETHOD_(COLORREF, GetColor)() PURE;                                 // 10
  STDMETHOD_(void, Reserved11)() PURE;                                   // 11
  STDMETHOD_(void, Reserved12)() PURE;                                   // 12
  STDMETHOD_(void, Reserved13)() PURE;                                   // 13
  // Every field in which other differs from this one becomes mixed: empty
  // name, size 0, flag kRtfFlagMixed, colour kRtfColorMixed. E_POINTER for
  // no other.
  STDMETHOD(Merge)(IRtfCharacter* other) PURE;                           // 14
};
