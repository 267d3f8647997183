// A report definition: its script text and the three object lists (header,
// body, footer) the script produced. Objects it hands out are borrowed.
#pragma once

#include <report/IReportObject.h>

interface IReportDefinition : public IUnknown {
  STDMETHOD_(void, Reserved3)() PURE;                          // 3
  STDMETHOD_(void, GetScript)(CString* out) PURE;              // 4
  // Stores the text and runs it, so that afterwards the objects are those of
  // the new script.
  STDMETHOD_(void, SetScript)(CString script) PURE;            // 5
  STDMETHOD_(void, ClearObjects)() PURE;                       // 6: all three lists
  STDMETHOD_(void, Reserved7)() PURE;                          // 7
  STDMETHOD_(void, Reserved8)() PURE;                          // 8
  STDMETHOD_(IReportObject*, GetObject)(long index) PURE;      // 9: of the body; 0 out of range
  STDMETHOD_(long, GetObjectCount)() PURE;                     // 10
  STDMETHOD_(void, Reserved11)() PURE;                         // 11
  STDMETHOD_(void, Reserved12)() PURE;                         // 12
  STDMETHOD_(void, GetHeaderObjects)(ostk::vector<IReportObject*>* out) PURE;  // 13: appended
  STDMETHOD_(void, GetFooterObjects)(ostk::vector<IReportObject*>* out) PURE;  // 14: appended
  STDMETHOD_(void, Reserved15)() PURE;                         // 15
  STDMETHOD_(void, Reserved16)() PURE;                         // 16
  // The style sheet of that name (compared without regard to case), or 0.
  STDMETHOD_(IUnknown*, GetStyleSheet)(CString name) PURE;     // 17
};
