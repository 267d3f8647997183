// What a view has selected, by type code. Every item appended to a caller's list
// carries one reference for the caller; lists and sets are appended to, not
// emptied first (QuerySelectedTypes empties its set).
#pragma once

#include <modelview/ModelViewIds.h>
#include <ostk/containers.h>

interface ISelectObject;

interface IViewSelection : public IUnknown {
  STDMETHOD_(long, QuerySelectedTypes)(ostk::set<long>& types) PURE;                                   // 3: 0
  // Items with loType <= code <= hiType, in selection order; an empty selection
  // gives the model item whatever is asked. 1 only when that item is missing.
  STDMETHOD_(long, QuerySelectedObjects)(long loType, long hiType, ostk::list<ISelectObject*>& items) PURE;  // 4
  STDMETHOD_(long, QuerySelectedObjectsOfType)(long type, ostk::list<ISelectObject*>& items) PURE;     // 5
};
