// Moving the selected objects, OLE objects and free texts: XOR frames follow
// the pointer; on release the new places are written in one change under
// document locks 1 and 2, and the connections follow (translated when both
// ends moved, re-routed by the view when one did). A press that does not drag
// is a click on the pressed item.
#pragma once

#include <modeldb.h>

#include <list>
#include <vector>

#include "YGestureIA.h"

interface IModelDoc;
interface ISelectObject;

class YMoveIA : public YGestureIA {
 public:
  // The item pressed (may be null) and the press flags, for a press that does not drag.
  YMoveIA(YBaseIAStack* stack, YTools* tools, IModelView* view, POINT start, ISelectObject* pressed, UINT flags);
  int IAMouseMove(UINT flags, POINT& point) override;
  int IALButtonUp(UINT flags, POINT& point) override;
  int IALButtonDown(UINT, POINT&) override { return 1; }
  void Cancel() override;

 private:
  struct Node {
    B_DbObject occ;  // an object, OLE object or free-text occurrence
    long cls;
    CRect rect;      // model units; a free text is framed around its centre
  };
  void Collect();
  CSize OffsetTo(CPoint client);
  void DrawFrames();  // XOR: a second call removes them
  void Click();
  void PlaceMovedObjects();
  bool Store(IModelDoc* doc, std::list<B_DbObject>& written);
  bool StoreCxns(IModelDoc* doc, std::list<B_DbObject>& written);

  CPoint m_start;
  CPoint m_startModel;
  ISelectObject* m_pPressed;
  UINT m_nFlags;
  bool m_bDragging = false;
  bool m_bDrawn = false;
  CSize m_offset{0, 0};
  std::vector<Node> m_nodes;
};
