/*
 * Puts the shared tool back to selection after the view has stopped its own creation mode, then
 * shows the matching cursor on that view.
 */
#include "YTools.h"

void YTools::EndTool(IModelView* view) {
  const long tool = m_lTool;
  if (tool == kToolSelect) return;
  if (view && tool == kToolNewObject) {
    view->StopNewObjIA();
  } else if (view && tool == kToolNewConnection) {
    view->StopNewCxnIA();
  }
  m_lTool = kToolSelect;
  m_lSymbol = 0;
  ShowCursor(view);
}

void YTools::ShowCursor(IModelView* view) const {
  if (!view) return;
  view->ChangeCursor(LoadCursor(NULL, m_lTool == kToolSelect ? IDC_ARROW : IDC_CROSS));
}
