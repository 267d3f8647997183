// The items of an attribute document and the attributes they hand out. An
// item keeps its own handle of the object, so it stays answerable (with
// failures) when the document has closed while a view still holds it.
#pragma once

#include <modeldoc/IAttribute.h>
#include <modeldoc/IItem.h>
#include <modeldb.h>
#include <select/ISelectDbObject.h>
#include <select/ISelectObject.h>

class YDocItem final : public IItem, public ISelectObject, public ISelectDbObject {
 public:
  // An item for a model, object or connection definition; null for anything else.
  static YDocItem* Make(const B_DbObject& object, const B_Language& language);

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_nRefs; }
  STDMETHOD_(ULONG, Release)() override;

  // IItem
  STDMETHOD_(long, GetItemKind)() override { return m_nKind; }
  STDMETHOD_(long, GetTypeNum)() override { return m_nTypeNum; }
  STDMETHOD_(long, GetAttrDef)(long attrTypeNum, IUnknown** definition) override;
  // Also ISelectDbObject's.
  STDMETHOD_(long, GetDbObject)(B_DbObject& out) override;
  STDMETHOD_(long, GetName)(CString& out) override;

  // ISelectObject
  STDMETHOD_(long, GetClassID)() override { return m_nKind; }

  // The value of that type in the item's language; invalid when there is none.
  B_AttrDef FindValue(long attrTypeNum);

 private:
  YDocItem(const B_AttrDefObject& holder, long kind, long typeNum, const B_Language& language);
  ~YDocItem() = default;

  ULONG m_nRefs = 1;
  B_AttrDefObject m_holder;
  long m_nKind;
  long m_nTypeNum;
  B_Language m_language;
};

class YDocAttribute final : public IAttribute, public ISelectObject, public ISelectDbObject {
 public:
  // Holds one reference on the item.
  YDocAttribute(YDocItem* item, long attrTypeNum);

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_nRefs; }
  STDMETHOD_(ULONG, Release)() override;

  // IAttribute
  STDMETHOD_(long, GetAttrTypeNum)() override { return m_nAttrTypeNum; }
  STDMETHOD_(long, GetItem)(IItem** out) override;

  // ISelectObject
  STDMETHOD_(long, GetClassID)() override { return kSelectAttrDef; }
  // ISelectDbObject: the value, 1 while the attribute has none.
  STDMETHOD_(long, GetDbObject)(B_DbObject& out) override;

 private:
  ~YDocAttribute();

  ULONG m_nRefs = 1;
  YDocItem* m_pItem;
  long m_nAttrTypeNum;
};
