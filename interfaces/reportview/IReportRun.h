// The run protocol of a report view: after Start the view waits, loads the
// global report script, runs the report's script, polls until it is over,
// tells the main window (ID_REPORT_RUN_ENDED) and closes itself.
#pragma once

#include <report/IReportGenerator.h>
#include <reportview/ReportViewIds.h>

interface IReportRun : public IUnknown {
  STDMETHOD_(IReportGenerator*, GetGenerator)() PURE;                   // 3: no reference added
  // 0 when the start is armed; 1 when nothing was armed (no generator, a
  // run under way or the view closing).
  STDMETHOD_(long, Start)() PURE;                                       // 4
  STDMETHOD_(long, IsRunning)() PURE;                                   // 5
  STDMETHOD_(long, Stop)() PURE;                                        // 6
  STDMETHOD_(long, MoveView)(long x, long y, long cx, long cy) PURE;    // 7
  // 1 when the view closes itself shortly, 0 when ID_REPORT_RUN_ENDED went
  // to the main window and the view stays open.
  STDMETHOD_(long, End)() PURE;                                         // 8
};
