// The item list of an attribute document, answered by its base document.
#pragma once

#include <doccore/DocCoreIds.h>
#include <ostk/containers.h>

interface IItem;

interface IItemContainer : public IUnknown {
  // Appends the document's items in the order of its key, each with one
  // reference for the caller; 0.
  STDMETHOD_(long, GetItems)(ostk::list<IItem*>& out) PURE;  // 3
};
