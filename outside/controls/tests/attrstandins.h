// Stand-ins of the attribute view's world for the attribute control: a method
// that allocates three attribute types to one object type, and items and
// attributes over object definitions of the seeded database.
#pragma once

#include <FakeMethod.h>
#include <modeldoc/IAttribute.h>
#include <modeldoc/IItem.h>
#include <select/ISelectDbObject.h>

#include "ctlfixture.h"

namespace ctltest {

using kest::testing::FakeMethod;

// The object type that Method allocates attributes to and that Item reports.
constexpr long kObjType = 5;

class Method : public FakeMethod {
 public:
  STDMETHOD(GetAttrAllocs)(long kind, long type, ostk::list<long>* out) override {
    // Another kind or type is answered with 1 and leaves the list as it was.
    if (kind != kExplObjDef || type != kObjType) return 1;
    *out = {kest::testing::kText, kest::testing::kCount, kest::testing::kPercent};
    return S_OK;
  }
};

// An item of an attribute document over one object definition.
class Item final : public IItem {
 public:
  Item(const B_DbObject& obj, B_Language language) : m_language(language) { m_obj.transform(obj); }
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IItem)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  // Only counts and never deletes, because the tests own their items through unique_ptr.
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD_(long, GetItemKind)() override { return kExplObjDef; }
  // The same for each item, also for the invoice, which is seeded with type 6, so that both fit
  // the item type set on the control.
  STDMETHOD_(long, GetTypeNum)() override { return kObjType; }
  // Defined after Attribute, since it creates one.
  STDMETHOD_(long, GetAttrDef)(long type, IUnknown** out) override;
  STDMETHOD_(long, GetDbObject)(B_DbObject& out) override {
    out = m_obj;
    return 0;
  }
  STDMETHOD_(long, GetName)(CString& out) override {
    out = m_obj.FindAttrDef(1, m_language).ValueAsString().c_str();
    return 0;
  }
  ULONG refs = 1;
  B_AttrDefObject m_obj;
  B_Language m_language;
};

class Attribute final : public IAttribute, public ISelectDbObject {
 public:
  Attribute(Item* item, long type) : m_item(item), m_type(type) {}
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    // IUnknown is reached through both bases; going through IAttribute each time gives the object
    // one identity.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IAttribute)) *out = static_cast<IAttribute*>(this);
    else if (IsEqualGUID(iid, IID_ISelectDbObject)) *out = static_cast<ISelectDbObject*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG n = --refs;
    // Unlike an Item, an attribute lives on the heap with a first count of 1 and goes with its
    // last reference.
    if (!n) delete this;
    return n;
  }
  STDMETHOD_(long, GetAttrTypeNum)() override { return m_type; }
  STDMETHOD_(long, GetItem)(IItem** out) override {
    *out = m_item;
    m_item->AddRef();
    return 0;
  }
  STDMETHOD_(long, GetDbObject)(B_DbObject& out) override {
    B_AttrDef def = m_item->m_obj.FindAttrDef(m_type, m_item->m_language);
    // Without a stored value there is no object to give, as with the customer's percentage before
    // an edit.
    if (!def.IsValid()) return 1;
    out = def;
    return 0;
  }
  ULONG refs = 1;
  // Held without a reference, so the item must outlive its attributes.
  Item* m_item;
  long m_type;
};

// The caller receives the first reference and has to release it.
inline long Item::GetAttrDef(long type, IUnknown** out) {
  *out = static_cast<IAttribute*>(new Attribute(this, type));
  return 0;
}

}  // namespace ctltest
