// Drawing a new connection from an object: rubber lines follow the pointer
// from the start port, a release on empty canvas adds a bend, a release on
// another object ends it there when the method allows a connection between
// the two (the ends are swapped when only the reverse direction is allowed;
// several allowed types are offered in a popup). The connection is created
// in one change under document locks 1 and 2; a refusal creates nothing.
#pragma once

#include <modeldb.h>

#include <list>

#include "YGestureIA.h"

interface IModelDoc;
interface ISelectObject;

class YNewCxnIA : public YGestureIA {
 public:
  YNewCxnIA(YBaseIAStack* stack, YTools* tools, IModelView* view, ISelectObject* source, POINT start);
  int IAMouseMove(UINT flags, POINT& point) override;
  int IALButtonDown(UINT, POINT&) override { return 1; }
  int IALButtonUp(UINT flags, POINT& point) override;
  int IANotify(YAbsNotifyIA* notify) override;
  void Cancel() override;

 private:
  void Finish(ISelectObject* target, CPoint client);
  long ChooseType(const std::list<long>& types, HWND owner);
  void Create(ISelectObject* from, ISelectObject* to, long type, IModelView::PointList& route);
  ISelectObject* ShownConnection(const B_CxnOcc& occ, const IModelView::PointList& route);

  ISelectObject* m_pSource;
  IModelView::PointList m_route;     // the start port and the bends so far
  std::list<long> m_validSymbols;
  ISelectObject* m_pLastTarget = nullptr;
  HICON m_hOldCursor = nullptr;
};
