// A rubber band from the press point: on release it selects what lies inside
// (the selection tool) or zooms to it (the zoom tool).
#pragma once

#include "YGestureIA.h"

class YRubberBandIA : public YGestureIA {
 public:
  YRubberBandIA(YBaseIAStack* stack, YTools* tools, IModelView* view, POINT start, bool zoom);
  int IAMouseMove(UINT flags, POINT& point) override;
  int IALButtonUp(UINT flags, POINT& point) override;
  int IALButtonDown(UINT, POINT&) override { return 1; }
  void Cancel() override;

 private:
  CPoint m_start, m_last;
  bool m_bZoom;
  bool m_bDrawn = false;
};
