// What the framework tests share: an application object that logs the
// commands it sees, a document and views that log their calls.
#pragma once

#include <afxwin.h>

#include <afxdocview.h>
#include <afxprint.h>
#include <gtest/gtest.h>
#include <kest/wmtest.h>

#include <string>
#include <vector>

#include "frame_res.h"

namespace frametest {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

inline std::string Name(const void* p, const void* a, const char* an, const void* b, const char* bn) {
  if (p == nullptr) return "null";
  if (p == a) return an;
  if (p == b) return bn;
  return "other";
}

// The application: it handles ID_TEST_CMD when asked to.
class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("Kest Test") {}
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
    if (handles && nID == ID_TEST_CMD) {
      if (nCode == CN_COMMAND && pHandlerInfo == nullptr) Log().push_back("app");
      if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) static_cast<CCmdUI*>(pExtra)->Enable(appEnables);
      return TRUE;
    }
    return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
  bool handles = false;
  BOOL appEnables = TRUE;
};

// Windows and DCs met through handles get temporary objects that idle time
// frees; tests do it at their end.
inline void FreeTemporaries() {
  AfxLockTempMaps();
  AfxUnlockTempMaps(TRUE);
}

}  // namespace frametest
