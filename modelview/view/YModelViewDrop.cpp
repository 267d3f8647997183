#include "YModelViewDrop.h"

#include "YModelView.h"

DROPEFFECT YModelViewDropTarget::OnDragEnter(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) {
  return m_pView->OnDragEnter(data, keyState, point);
}

DROPEFFECT YModelViewDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) {
  return m_pView->OnDragOver(data, keyState, point);
}

void YModelViewDropTarget::OnDragLeave(CWnd*) { m_pView->OnDragLeave(); }

BOOL YModelViewDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) {
  return m_pView->OnDrop(data, effect, point);
}

DROPEFFECT YModelView::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
  m_bDragOver = 1;
  return DragEnter(data, keyState, point);
}

DROPEFFECT YModelView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
  return DragOver(data, keyState, point);
}

// The controller's answer goes back: a source that moves its data deletes it
// on a reported drop, so a refused drop must not be reported as done.
BOOL YModelView::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
  m_bDragOver = 0;
  return Drop(data, effect, point);
}

// A leave after a drop, or without an enter, is not passed on.
void YModelView::OnDragLeave() {
  if (!m_bDragOver) return;
  DragLeave();
  m_bDragOver = 0;
}
