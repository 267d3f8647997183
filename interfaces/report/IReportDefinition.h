// A report definition: its script text and the three object lists (header,
// body, footer) the script produced. Objects it hands out are borrowed.
#pragma once

#include <report/IReportObject.h>

class B_Database;

// The three object lists.
constexpr long kReportHeader = 0;
constexpr long kReportBody = 1;
constexpr long kReportFooter = 2;
// The style sheets a run defined (found by GetStyleSheet, not rendered).
constexpr long kReportStyleSheets = 3;

interface IReportDefinition : public IUnknown {
  // The login user name the scripts of SetScript read.
  STDMETHOD_(void, SetLogin)(CString user) PURE;               // 3
  STDMETHOD_(void, GetScript)(CString* out) PURE;              // 4
  // Stores the text and runs it, so that afterwards the objects are those of
  // the new script.
  STDMETHOD_(void, SetScript)(CString script) PURE;            // 5
  STDMETHOD_(void, ClearObjects)() PURE;                       // 6: all three lists
  // The report file of the script (format in outside/reportgen). Load
  // stores the script without running it and drops the objects.
  STDMETHOD_(BOOL, Save)(CString path) PURE;                   // 7
  STDMETHOD_(BOOL, Load)(CString path) PURE;                   // 8
  STDMETHOD_(IReportObject*, GetObject)(long index) PURE;      // 9: of the body; 0 out of range
  STDMETHOD_(long, GetObjectCount)() PURE;                     // 10
  // Appends an object (with a reference of the list's own) to a section;
  // objects of another server are refused.
  STDMETHOD(AppendObject)(long section, IUnknown* object) PURE;  // 11
  // Drops the section's objects from index first on.
  STDMETHOD_(void, RemoveObjectsFrom)(long section, long first) PURE;  // 12
  STDMETHOD_(void, GetHeaderObjects)(ostk::vector<IReportObject*>* out) PURE;  // 13: appended
  STDMETHOD_(void, GetFooterObjects)(ostk::vector<IReportObject*>* out) PURE;  // 14: appended
  // The context SetScript runs its script in (as IReportGenerator::SetContext).
  STDMETHOD_(void, SetContext)(B_Database* database, long localeId, IUnknown* method) PURE;  // 15
  // The most statements a run of SetScript may take (0: the default); past
  // it the run ends with an error text at the end of the body.
  STDMETHOD_(void, SetStatementBudget)(long statements) PURE;  // 16
  // The style sheet of that name (compared without regard to case), or 0.
  STDMETHOD_(IUnknown*, GetStyleSheet)(CString name) PURE;     // 17
};
