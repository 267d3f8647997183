// Objects dragged from a model view dropped onto this one. Over the view a
// drag is offered a copy when it carries objects of the running drag; the
// drop gives each dragged object's definition an occurrence in this view's
// model with the same symbol, size and look, the first centred on the drop
// point and the others at their distances from it, with the texts the dragged
// occurrence shows. All of it is written in one change under document locks
// 1 and 2 and announced to every view of the document; a definition of
// another database, a symbol the model's type does not admit, a user without
// the change right or a refused step writes nothing and answers no drop.
#pragma once

#include <YNonBlockIA.h>
#include <modelview/IModelView.h>

#include "YTools.h"

class YDropIA : public YNonBlockIA {
 public:
  YDropIA(YBaseIAStack* stack, YTools* tools, IModelView* view);
  YAbsIA* CopyIntoStack(YBaseIAStack* stack) override;
  int IADragEnter(COleDataObject* data, DWORD keyState, POINT& point, DWORD& effect) override;
  int IADragOver(COleDataObject* data, DWORD keyState, POINT& point, DWORD& effect) override;
  int IADrop(COleDataObject* data, DWORD dropEffect, POINT& point, int& result) override;

 private:
  YDropIA(YDropIA& source, YBaseIAStack* stack);
  DWORD Offered(COleDataObject* data);
  bool Drop(COleDataObject* data, CPoint client);

  YTools* m_pTools;
  IModelView* m_pView;  // borrowed: lives as long as the view's stack
};
