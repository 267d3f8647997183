// The base interaction of a model view, always at the bottom of its stack: it
// reads a press by the current tool and what lies under the pointer, and
// starts the gesture that takes the following input (rubber band, move,
// resize, connection, bend), or acts at once (select, new object, free text,
// name edit, server, delete).
#pragma once

#include <YNonBlockIA.h>
#include <modelview/IModelView.h>

#include "YTools.h"

class YSelectIA : public YNonBlockIA {
 public:
  YSelectIA(YBaseIAStack* stack, YTools* tools, IModelView* view);
  YAbsIA* CopyIntoStack(YBaseIAStack* stack) override;
  int IALButtonDown(UINT flags, POINT& point) override;
  int IALButtonDblClk(UINT flags, POINT& point) override;
  int IARButtonDown(UINT flags, POINT& point) override;
  int IAKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

 private:
  YSelectIA(YSelectIA& source, YBaseIAStack* stack);
  void PressSelect(UINT flags, POINT& point);

  YTools* m_pTools;
  IModelView* m_pView;  // borrowed: lives as long as the view's stack
};

// The base interaction of every other view: input is taken without effect.
class YPassIA : public YNonBlockIA {
 public:
  explicit YPassIA(YBaseIAStack* stack) : YNonBlockIA(stack) {}
  YAbsIA* CopyIntoStack(YBaseIAStack* stack) override { return new YPassIA(stack); }
};
