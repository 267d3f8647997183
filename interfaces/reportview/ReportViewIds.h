// Fixed identifiers of the report views' interfaces and the command that
// tells the main window a report run is over.
#pragma once

#include <unknwn.h>

DEFINE_GUID(IID_IReportView, 0x6A41C601, 0x2F7D, 0x4E15, 0x9B, 0x3A, 0x52, 0x0C, 0x7E, 0x81, 0x44, 0x21);
DEFINE_GUID(IID_IReportRun, 0x6A41C602, 0x2F7D, 0x4E15, 0x9B, 0x3A, 0x52, 0x0C, 0x7E, 0x81, 0x44, 0x21);

// WM_COMMAND (lParam 0) to the main window at the end of a report run; the
// application plug-ins handle it. One value under both of its names; a macro,
// so resource scripts and headers that define it alike agree.
#define ID_REPORT_RUN_ENDED 33713
#define ID_REPORT_FINISHED ID_REPORT_RUN_ENDED

// The kind of line a report view adds to the output window when a run could
// not go as asked (no generator, no global report script).
constexpr long kReportOutputError = 2;
