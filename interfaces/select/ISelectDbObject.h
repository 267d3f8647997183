// The database object behind a drawn item.
#pragma once

#include <select/SelectIds.h>

class B_DbObject;

interface ISelectDbObject : public IUnknown {
  // Assigns the held object to out and answers 0; 1 and out unchanged when there is none.
  STDMETHOD_(long, GetDbObject)(B_DbObject& out) PURE;  // 3
};
