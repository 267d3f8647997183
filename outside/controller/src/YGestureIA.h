// A running gesture on a model view (rubber band, move, connection, bend). It
// consumes the mouse while it runs; Esc, a lost focus and a context-menu
// request cancel it: its feedback goes, nothing is stored, the view is back in
// mode 1. A gesture is not copied into another stack.
#pragma once

#include <YNonBlockIA.h>
#include <modelview/IModelView.h>
#include <modelview/SelectionCodes.h>

#include "YTools.h"

class YGestureIA : public YNonBlockIA {
 public:
  YAbsIA* CopyIntoStack(YBaseIAStack*) override { return nullptr; }
  int IAKeyDown(UINT nChar, UINT, UINT) override;
  int IANotify(YAbsNotifyIA* notify) override;
  int IARButtonDown(UINT, POINT&) override;
  int IALButtonDblClk(UINT, POINT&) override { return 1; }

  // Removes the feedback and ends capture and modes; stores nothing.
  virtual void Cancel() = 0;

 protected:
  YGestureIA(YBaseIAStack* stack, YTools* tools, IModelView* view)
      : YNonBlockIA(stack), m_pTools(tools), m_pView(view) {}

  // Rubber lines are drawn inverting: the shown ones are drawn again to go.
  void ShowRubberLines(const IModelView::PointList& points);

  YTools* m_pTools;
  IModelView* m_pView;  // borrowed: lives as long as the view's stack
  IModelView::PointList m_shown;  // the rubber lines on screen
};
