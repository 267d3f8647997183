// A character format as a value object, reached through IRtfCharacter and,
// for scripts, through its dispatch map.
#pragma once

#include <afxdisp.h>
#include <report/IRtfCharacter.h>

// The fields are held once, here; the nested part and the Disp methods are two ways to reach them
// and keep no state of their own.
class YRtfCharacter : public CCmdTarget {
  DECLARE_DYNCREATE(YRtfCharacter)
  DECLARE_OLECREATE(YRtfCharacter)
 public:
  YRtfCharacter();
  ~YRtfCharacter() override;

  // Each field that differs between this and the other becomes mixed.
  void Merge(const CString& name, long size, BOOL bold, BOOL italic, BOOL underline, COLORREF color);

  // Empty when never set, and also after merging differing names.
  CString m_strName;
  // 0 when never set or mixed; stored as given, without conversion.
  long m_lSize = 0;
  // Each flag can hold kRtfFlagMixed besides TRUE and FALSE, so check for it before reading a flag
  // as yes or no.
  BOOL m_bBold = FALSE;
  BOOL m_bItalic = FALSE;
  BOOL m_bUnderline = FALSE;
  // A fresh format has 0, which is also black; only kRtfColorMixed marks a mixed colour.
  COLORREF m_color = 0;

  BEGIN_INTERFACE_PART(RtfCharacter, IRtfCharacter)
    STDMETHOD_(void, SetFont)(const CString& name, long size);
    STDMETHOD_(void, GetFont)(CString* name, long* size);
    STDMETHOD_(void, SetStyle)(BOOL bold, BOOL italic, BOOL underline);
    STDMETHOD_(void, GetStyle)(BOOL* bold, BOOL* italic, BOOL* underline);
    // The number is the method's place in this list, counted from 0 with IUnknown's three first:
    // GetStyle is 6, this is 7, Merge is 14.
    STDMETHOD_(void, Reserved7)();
    STDMETHOD_(void, Reserved8)();
    STDMETHOD_(void, SetColor)(COLORREF color);
    STDMETHOD_(COLORREF, GetColor)();
    STDMETHOD_(void, Reserved11)();
    STDMETHOD_(void, Reserved12)();
    STDMETHOD_(void, Reserved13)();
    STDMETHOD(Merge)(IRtfCharacter* other);
  END_INTERFACE_PART(RtfCharacter)

 protected:
  // The automation face.
  BSTR DispGetName();
  void DispSetName(LPCTSTR name);
  long DispGetSize();
  void DispSetSize(long size);
  BOOL DispGetBold();
  void DispSetBold(BOOL on);
  BOOL DispGetItalic();
  void DispSetItalic(BOOL on);
  BOOL DispGetUnderline();
  void DispSetUnderline(BOOL on);
  long DispGetColor();
  void DispSetColor(long color);
  BOOL DispMerge(LPDISPATCH other);

  DECLARE_INTERFACE_MAP()
  DECLARE_DISPATCH_MAP()
};
