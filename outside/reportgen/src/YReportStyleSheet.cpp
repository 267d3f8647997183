/*
 * Adds the two indents of a style sheet to what a text already offers. The interface map chains to
 * YReportText, so font, colours and alignment are reached by querying the same object for
 * IReportText. The indents here are separate fields from the text's own m_lIndent.
 */
#include "YReportStyleSheet.h"

#include <afxserver.h>

BEGIN_INTERFACE_MAP(YReportStyleSheet, YReportText)
  INTERFACE_PART(YReportStyleSheet, IID_IReportStyleSheet, ReportStyleSheet)
END_INTERFACE_MAP()

IMPLEMENT_SERVER_IUNKNOWN(YReportStyleSheet, ReportStyleSheet)

STDMETHODIMP_(void) YReportStyleSheet::XReportStyleSheet::Reserved3() {}
STDMETHODIMP_(void) YReportStyleSheet::XReportStyleSheet::Reserved4() {}
STDMETHODIMP_(void) YReportStyleSheet::XReportStyleSheet::Reserved5() {}
STDMETHODIMP_(void) YReportStyleSheet::XReportStyleSheet::Reserved6() {}
STDMETHODIMP_(void) YReportStyleSheet::XReportStyleSheet::Reserved7() {}
STDMETHODIMP_(void) YReportStyleSheet::XReportStyleSheet::Reserved8() {}

STDMETHODIMP_(long) YReportStyleSheet::XReportStyleSheet::GetFirstIndent() {
  METHOD_PROLOGUE(YReportStyleSheet, ReportStyleSheet)
  return pThis->m_lFirstIndent;
}

STDMETHODIMP_(long) YReportStyleSheet::XReportStyleSheet::GetSecondIndent() {
  METHOD_PROLOGUE(YReportStyleSheet, ReportStyleSheet)
  return pThis->m_lSecondIndent;
}
