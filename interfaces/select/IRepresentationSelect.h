// The drawn representation behind a selected item.
#pragma once

#include <select/BaseState.h>
#include <select/SelectIds.h>

class YRepresentation;

interface IRepresentationSelect : public IUnknown {
  STDMETHOD_(long, SetBaseState)(BaseState state) PURE;           // 3: the representation's own SetBaseState; 0
  STDMETHOD_(BaseState, GetBaseState)() PURE;                     // 4
  STDMETHOD_(YRepresentation*, GetRepresentation)() PURE;         // 5: test its run-time class before use
  STDMETHOD_(void*, GetGraphElem)(short& kind) PURE;              // 6: kind 0 node, 1 edge, 2 placed item
};
