// What every view's interactions share: the tool the bars chose and the shell.
#pragma once

#include <controller/IInteractionTools.h>
#include <modelview/IModelView.h>

interface IAtriumNotify;
namespace ctrl {
class YDragSource;
}

class YTools {
 public:
  long m_lTool = kToolSelect;
  long m_lSymbol = 0;
  IAtriumNotify* m_pShell = nullptr;  // borrowed
  long m_lModelDocType = 0;
  long m_lAttrDocType = 0;
  ctrl::YDragSource* m_pDrag = nullptr;  // borrowed: the controller's drag of objects between views

  // Ends the tool on a view: the new-object and new-connection tools through
  // the view (which tells us back with 1007 and 1008), the others at once.
  void EndTool(IModelView* view);
  // The cursor the tool shows over a model view.
  void ShowCursor(IModelView* view) const;
};
