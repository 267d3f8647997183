// The main frame: the MDI frame of resource 128 with the output window.
#pragma once

#include <afxwin.h>

#include "YOutputWindow.h"

class YMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(YMainFrame)
 public:
  YMainFrame() = default;

  YOutputWindow* GetOutputWindow() { return &m_outputWnd; }
  void RestoreBars() {}
  // TRUE hides the visible custom toolbars and remembers them, FALSE shows
  // them again; the frame has none yet.
  void HideToolBars(BOOL hide) { m_bToolBarsHidden = hide; }
  BOOL AreToolBarsHidden() const { return m_bToolBarsHidden; }
  void RestoreWindowPlacement(int showCommand);

 protected:
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  YOutputWindow m_outputWnd;
  BOOL m_bToolBarsHidden = FALSE;
};
