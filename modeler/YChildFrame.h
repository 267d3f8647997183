// The child frame of every document type: tells the main frame and the
// plug-ins when it becomes active or stops being active.
#pragma once

#include <afxwin.h>

class YChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(YChildFrame)
 public:
  YChildFrame() = default;
  // The resource id of the template of the active view's document; 0 without one.
  static long DocTypeOf(CFrameWnd* frame);
  // Once its view is active, the type's toolbars are brought up again: the
  // symbols of the model are known only then.
  void ActivateFrame(int nCmdShow = -1) override;

 protected:
  afx_msg void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
  DECLARE_MESSAGE_MAP()
};
