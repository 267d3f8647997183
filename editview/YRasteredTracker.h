// The tracker whose free resize snaps the dragged edges to the view's grid.
#pragma once

#include "YLimitedTracker.h"

class YRasteredTracker : public YLimitedTracker {
 public:
  YRasteredTracker(YEditorView* view, RECT const* rect, UINT style, UINT handleSize, UINT minSize)
      : YLimitedTracker(view, rect, style, handleSize, minSize) {}

  void ScaleNormal(int handle, RECT* rect) override;

 protected:
  void SnapToGrid(int handle, RECT* rect);
};
