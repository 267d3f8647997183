// The model view's drop target: the drag's calls go to the view, which hands
// them to the controller through the view mix-in.
#pragma once

#include <afxoledata.h>

class YModelView;

class YModelViewDropTarget : public COleDropTarget {
 public:
  explicit YModelViewDropTarget(YModelView* view) : m_pView(view) {}

  DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
  void OnDragLeave(CWnd* wnd) override;
  BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

 private:
  YModelView* m_pView;
};
