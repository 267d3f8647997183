// A report definition: the script text and the header, body and footer
// lists of the objects its last run produced.
#pragma once

#include <afxdisp.h>
#include <report/IReportDefinition.h>

#include "YReportDb.h"
#include "YReportItem.h"

class YReportDefinition : public CCmdTarget {
  DECLARE_DYNCREATE(YReportDefinition)
  DECLARE_OLECREATE(YReportDefinition)
 public:
  YReportDefinition();
  ~YReportDefinition() override;

  YReportItemList* Section(long section);
  void ClearAll();
  // Runs the script on a generator of this definition within the budget;
  // an error or an exhausted budget ends the body with an error text.
  void RunScript();

  CString m_strScript;
  YReportItemList m_sections[4];  // header, body, footer, style sheets
  YReportContextPtr m_context = std::make_shared<YReportContext>();
  long m_lBudget = 0;

  BEGIN_INTERFACE_PART(ReportDefinition, IReportDefinition)
    STDMETHOD_(void, SetLogin)(CString user);
    STDMETHOD_(void, GetScript)(CString* out);
    STDMETHOD_(void, SetScript)(CString script);
    STDMETHOD_(void, ClearObjects)();
    STDMETHOD_(BOOL, Save)(CString path);
    STDMETHOD_(BOOL, Load)(CString path);
    STDMETHOD_(IReportObject*, GetObject)(long index);
    STDMETHOD_(long, GetObjectCount)();
    STDMETHOD(AppendObject)(long section, IUnknown* object);
    STDMETHOD_(void, RemoveObjectsFrom)(long section, long first);
    STDMETHOD_(void, GetHeaderObjects)(ostk::vector<IReportObject*>* out);
    STDMETHOD_(void, GetFooterObjects)(ostk::vector<IReportObject*>* out);
    STDMETHOD_(void, SetContext)(B_Database* database, long localeId, IUnknown* method);
    STDMETHOD_(void, SetStatementBudget)(long statements);
    STDMETHOD_(IUnknown*, GetStyleSheet)(CString name);
  END_INTERFACE_PART(ReportDefinition)

 protected:
  DECLARE_INTERFACE_MAP()
};
