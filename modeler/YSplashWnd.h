// The splash window's start-up switch. The window itself comes with the main
// frame's pictures; until then nothing is shown and no message is taken.
#pragma once

#include <afxwin.h>

class YSplashWnd {
 public:
  static void SetSplashRequested(BOOL requested) { Requested() = requested; }
  static BOOL IsSplashRequested() { return Requested(); }
  // TRUE when the message closed the splash window.
  static BOOL FilterSplashMessage(MSG* msg) {
    (void)msg;
    return FALSE;
  }

 private:
  static BOOL& Requested() {
    static BOOL requested = FALSE;
    return requested;
  }
};
