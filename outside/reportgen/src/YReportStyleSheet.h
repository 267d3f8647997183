// A named style sheet of a report: the character and paragraph format that
// texts naming it take, with the indents of the first and the following lines.
#pragma once

#include "YReportText.h"

class YReportStyleSheet : public YReportText {
 public:
  const char* ClassName() const override { return KEST_REPORT_STYLESHEET_CLASS; }

  CString m_strName;
  long m_lFirstIndent = 0;   // mm
  long m_lSecondIndent = 0;  // mm

  BEGIN_INTERFACE_PART(ReportStyleSheet, IReportStyleSheet)
    STDMETHOD_(void, Reserved3)();
    STDMETHOD_(void, Reserved4)();
    STDMETHOD_(void, Reserved5)();
    STDMETHOD_(void, Reserved6)();
    STDMETHOD_(void, Reserved7)();
    STDMETHOD_(void, Reserved8)();
    STDMETHOD_(long, GetFirstIndent)();
    STDMETHOD_(long, GetSecondIndent)();
  END_INTERFACE_PART(ReportStyleSheet)

 protected:
  DECLARE_INTERFACE_MAP()
};
