/*
 * Exposes one set of fields in two ways: IReportText for C++ callers and a dispatch map for
 * scripts. Both read the same members, so a size set to 20 through SetFontSize is what a script
 * then reads as FontSize. Most interface getters and the setters come from two macros that return
 * or assign a field as it is; GetText and UsesStyleSheet are written out since they work out their
 * result.
 */
#include "YReportText.h"

#include <afxserver.h>

BEGIN_INTERFACE_MAP(YReportText, YReportItem)
  INTERFACE_PART(YReportText, IID_IReportText, ReportText)
END_INTERFACE_MAP()

// Read-only for scripts: a text is changed through the output calls.
BEGIN_DISPATCH_MAP(YReportText, YReportItem)
  DISP_PROPERTY_EX(YReportText, "Text", DispGetText, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX(YReportText, "FontName", DispGetFontName, SetNotSupported, VT_BSTR)
  DISP_PROPERTY(YReportText, "FontSize", m_lFontSize, VT_I4)
  DISP_PROPERTY(YReportText, "Bold", m_bBold, VT_BOOL)
  DISP_PROPERTY(YReportText, "Italic", m_bItalic, VT_BOOL)
  DISP_PROPERTY(YReportText, "Underline", m_bUnderline, VT_BOOL)
  DISP_PROPERTY(YReportText, "Alignment", m_lAlignment, VT_I4)
END_DISPATCH_MAP()

BSTR YReportText::DispGetText() { return m_strText.AllocSysString(); }
// The caller owns the BSTR and frees it; AllocSysString makes a new one on each call.
BSTR YReportText::DispGetFontName() { return m_strFontName.AllocSysString(); }

IMPLEMENT_SERVER_IUNKNOWN(YReportText, ReportText)

#define TEXT_GET(type, name, field)                          \
  STDMETHODIMP_(type) YReportText::XReportText::name() {     \
    METHOD_PROLOGUE(YReportText, ReportText)                 \
    return pThis->field;                                     \
  }
#define TEXT_SET(type, name, field)                             \
  STDMETHODIMP_(void) YReportText::XReportText::name(type v) {  \
    METHOD_PROLOGUE(YReportText, ReportText)                    \
    pThis->field = v;                                           \
  }

STDMETHODIMP_(void) YReportText::XReportText::Reserved3() {}
STDMETHODIMP_(void) YReportText::XReportText::Reserved4() {}
STDMETHODIMP_(void) YReportText::XReportText::Reserved5() {}
STDMETHODIMP_(void) YReportText::XReportText::Reserved16() {}
// No setter checks its value or tells the owner, so a change affects this object alone and shows
// at the next read. Strings are returned as CString by value.
TEXT_GET(long, GetAlignment, m_lAlignment)
TEXT_SET(long, SetAlignment, m_lAlignment)
TEXT_GET(long, GetIndent, m_lIndent)
TEXT_GET(long, GetFontSize, m_lFontSize)
TEXT_SET(long, SetFontSize, m_lFontSize)
TEXT_GET(CString, GetFontName, m_strFontName)
TEXT_SET(CString, SetFontName, m_strFontName)
TEXT_GET(CString, GetStyleSheetName, m_strStyleSheet)
TEXT_GET(COLORREF, GetBackColor, m_backColor)
TEXT_GET(COLORREF, GetTextColor, m_textColor)
TEXT_SET(COLORREF, SetTextColor, m_textColor)
TEXT_GET(BOOL, IsBold, m_bBold)
TEXT_SET(BOOL, SetBold, m_bBold)
TEXT_GET(BOOL, IsItalic, m_bItalic)
TEXT_SET(BOOL, SetItalic, m_bItalic)
TEXT_GET(BOOL, IsUnderline, m_bUnderline)
TEXT_SET(BOOL, SetUnderline, m_bUnderline)
TEXT_GET(BOOL, EndsParagraph, m_bEndsParagraph)

// The text has one part, the whole of it.
STDMETHODIMP_(CString) YReportText::XReportText::GetText(long part) {
  // Callers can count part up from 0 and stop at the first empty string; for an empty text that is
  // part 0 itself.
  METHOD_PROLOGUE(YReportText, ReportText)
  return part == 0 ? pThis->m_strText : CString();
}

STDMETHODIMP_(BOOL) YReportText::XReportText::UsesStyleSheet() {
  METHOD_PROLOGUE(YReportText, ReportText)
  return !pThis->m_strStyleSheet.IsEmpty();
}
