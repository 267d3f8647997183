/*
 * Routes the events that end a gesture to the derived class's Cancel.
 */
#include "YGestureIA.h"

#include <YAbsNotifyIA.h>
#include <view/NotifyCodes.h>

int YGestureIA::IAKeyDown(UINT nChar, UINT, UINT) {
  if (nChar != VK_ESCAPE) return 1;
  Cancel();
  return -2;
}

int YGestureIA::IARButtonDown(UINT, POINT&) {
  Cancel();
  return -2;
}

int YGestureIA::IANotify(YAbsNotifyIA* notify) {
  const int code = notify ? notify->GetNotifyType() : 0;
  if (code == kNotifyFocusLost || code == kNotifySelection) {
    Cancel();
    return -1;  // older interactions hear it too
  }
  return 0;
}

void YGestureIA::ShowRubberLines(const IModelView::PointList& points) {
  // Drawing the old lines again erases them, so this must precede the assignment. Fewer than two
  // points make no line; an empty list just clears.
  if (m_shown.size() > 1) m_pView->DrawRubberLines(m_shown, 1);
  m_shown = points;
  if (m_shown.size() > 1) m_pView->DrawRubberLines(m_shown, 1);
}
