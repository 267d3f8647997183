// A text of a report: its characters with font, size, colours, style flags,
// alignment and indent, and whether a paragraph ends after it.
#pragma once

#include "YReportItem.h"

// Also the base of table cells and style sheets, so a new field or a changed default here reaches
// them too.
class YReportText : public YReportItem {
 public:
  const char* ClassName() const override { return KEST_REPORT_TEXT_CLASS; }

  CString m_strText;
  CString m_strFontName = "Arial";
  // In points, as SetFontSize takes it.
  long m_lFontSize = 10;
  COLORREF m_textColor = 0;
  // A COLORREF is 0x00BBGGRR: this is white, and the text colour 0 is black.
  COLORREF m_backColor = 0xFFFFFF;
  // BOOL rather than bool, since MFC reads a DISP_PROPERTY member of type VT_BOOL through a BOOL
  // pointer.
  BOOL m_bBold = FALSE;
  BOOL m_bItalic = FALSE;
  BOOL m_bUnderline = FALSE;
  long m_lAlignment = kReportAlignLeft;
  long m_lIndent = 0;
  // Empty means no style sheet; UsesStyleSheet tests just that.
  CString m_strStyleSheet;
  BOOL m_bEndsParagraph = FALSE;

  // Callers reach the methods by vtable slot, so their order is fixed and new ones can't be
  // slipped in between.
  BEGIN_INTERFACE_PART(ReportText, IReportText)
    STDMETHOD_(void, Reserved3)();
    STDMETHOD_(void, Reserved4)();
    STDMETHOD_(void, Reserved5)();
    STDMETHOD_(long, GetAlignment)();
    STDMETHOD_(void, SetAlignment)(long flags);
    STDMETHOD_(long, GetIndent)();
    STDMETHOD_(long, GetFontSize)();
    STDMETHOD_(void, SetFontSize)(long points);
    STDMETHOD_(CString, GetFontName)();
    STDMETHOD_(void, SetFontName)(CString name);
    STDMETHOD_(CString, GetText)(long part);
    STDMETHOD_(CString, GetStyleSheetName)();
    STDMETHOD_(COLORREF, GetBackColor)();
    STDMETHOD_(void, Reserved16)();
    STDMETHOD_(COLORREF, GetTextColor)();
    STDMETHOD_(void, SetTextColor)(COLORREF color);
    STDMETHOD_(BOOL, IsBold)();
    STDMETHOD_(void, SetBold)(BOOL on);
    STDMETHOD_(BOOL, IsItalic)();
    STDMETHOD_(void, SetItalic)(BOOL on);
    STDMETHOD_(BOOL, IsUnderline)();
    STDMETHOD_(void, SetUnderline)(BOOL on);
    STDMETHOD_(BOOL, UsesStyleSheet)();
    STDMETHOD_(BOOL, EndsParagraph)();
  END_INTERFACE_PART(ReportText)

 protected:
  BSTR DispGetText();
  BSTR DispGetFontName();

  DECLARE_INTERFACE_MAP()
  DECLARE_DISPATCH_MAP()
};
