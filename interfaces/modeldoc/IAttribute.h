// One attribute of an item, as the attribute view passes it to its control.
#pragma once

#include <doccore/DocCoreIds.h>

interface IItem;

interface IAttribute : public IUnknown {
  STDMETHOD_(long, GetAttrTypeNum)() PURE;  // 3
  // The owning item, one reference for the caller; 0.
  STDMETHOD_(long, GetItem)(IItem** out) PURE;  // 4
};
