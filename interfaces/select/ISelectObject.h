// The identity of a drawn item in selection lists, notifications and hit results.
#pragma once

#include <select/SelectIds.h>

interface ISelectObject : public IUnknown {
  // The type code of the item's database object; 0 when it holds none.
  STDMETHOD_(long, GetClassID)() PURE;  // 3
};
