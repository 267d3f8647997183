// An item of an attribute document: a model, object definition or connection
// definition whose attribute values the attribute view shows. The object also
// answers ISelectObject (its item kind) and ISelectDbObject (its object), so
// that a selected row can be handed on as any other selected item.
#pragma once

#include <afx.h>
#include <doccore/DocCoreIds.h>

class B_DbObject;

// Item kinds, the database classes of the items.
constexpr long kItemKindModel = 10005;
constexpr long kItemKindCxnDef = 10008;
constexpr long kItemKindObjDef = 10009;
// The type code an attribute definition answers through ISelectObject.
constexpr long kSelectAttrDef = -20001;

interface IItem : public IUnknown {
  STDMETHOD_(long, GetItemKind)() PURE;  // 3
  // The model type, object type or connection type.
  STDMETHOD_(long, GetTypeNum)() PURE;   // 4
  // The item's attribute of that type, whether or not it has a value yet: an
  // IAttribute that also answers ISelectObject (kSelectAttrDef) and, when the
  // value exists, ISelectDbObject with it. One reference for the caller; 0.
  STDMETHOD_(long, GetAttrDef)(long attrTypeNum, IUnknown** definition) PURE;  // 5
  // out becomes the item's database object; 0, or 1 once it is gone.
  STDMETHOD_(long, GetDbObject)(B_DbObject& out) PURE;  // 6
  // The name (attribute type 1) in the document's data language; 0 when it
  // has one, otherwise 1 and out empty.
  STDMETHOD_(long, GetName)(CString& out) PURE;  // 7
};
