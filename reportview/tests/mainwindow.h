// The application's main window as the report views' tests see it: it counts
// the ID_REPORT_RUN_ENDED commands it receives.
#pragma once

#include <afxwin.h>
#include <reportview/ReportViewIds.h>

namespace reportviewtest {

class MainWindow : public CWnd {
 public:
  int ended = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && wParam == ID_REPORT_RUN_ENDED) ++ended;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace reportviewtest
