/*
 * Wraps database definitions as reference-counted items and hands out attribute objects that look
 * their value up on demand. Make takes only the classes KindOf knows and gives the new item its
 * own holder handle and language. GetAttrDef creates an attribute that keeps the item alive
 * through a reference and stores just a type number, so its GetDbObject goes back through the
 * item's FindValue on each call. Database errors thrown as ex_Db end in the getters as result 1.
 */
#include "YDocItem.h"

namespace {
constexpr long kAttrTypeName = 1;

// Result 0 means "no item": Make tests for it before it tries to turn the object into a holder.
long KindOf(long cls) {
  switch (cls) {
    case kClsModel: return kItemKindModel;
    case kClsCxnDef: return kItemKindCxnDef;
    case kClsObjDef: return kItemKindObjDef;
    default: return 0;
  }
}

// Items and attributes answer their own interface and both selection interfaces.
template <class Main, class Self>
HRESULT Answer(Self* self, REFIID mainIid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // IUnknown is answered through Main, so repeated requests for it give the same pointer, as COM
  // identity requires.
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, mainIid))
    *out = static_cast<Main*>(self);
  else if (IsEqualGUID(iid, IID_ISelectObject))
    *out = static_cast<ISelectObject*>(self);
  else if (IsEqualGUID(iid, IID_ISelectDbObject))
    *out = static_cast<ISelectDbObject*>(self);
  if (*out == nullptr) return E_NOINTERFACE;
  self->AddRef();
  return S_OK;
}
}  // namespace

// --- item ---------------------------------------------------------------------------

YDocItem* YDocItem::Make(const B_DbObject& object, const B_Language& language) {
  long kind = KindOf(object.ClassID());
  B_AttrDefObject holder;
  if (kind == 0 || !holder.transform(object)) return nullptr;
  long typeNum = holder.TypeNum();
  // The item starts with one reference, which belongs to the caller.
  return new YDocItem(holder, kind, typeNum, language);
}

YDocItem::YDocItem(const B_AttrDefObject& holder, long kind, long typeNum, const B_Language& language)
    : m_holder(holder), m_nKind(kind), m_nTypeNum(typeNum), m_language(language) {}

STDMETHODIMP YDocItem::QueryInterface(REFIID iid, void** out) {
  return Answer<IItem>(this, IID_IItem, iid, out);
}

STDMETHODIMP_(ULONG) YDocItem::Release() {
  ULONG n = --m_nRefs;
  if (n == 0) delete this;
  return n;
}

STDMETHODIMP_(long) YDocItem::GetAttrDef(long attrTypeNum, IUnknown** definition) {
  // The attribute is made even when the item has no value of that type; its absence shows later,
  // when GetDbObject returns 1. The caller owns the new reference.
  if (definition == nullptr) return 1;
  *definition = static_cast<IAttribute*>(new YDocAttribute(this, attrTypeNum));
  return 0;
}

STDMETHODIMP_(long) YDocItem::GetDbObject(B_DbObject& out) {
  try {
    if (!m_holder.IsValid()) return 1;
    out = m_holder;
    return 0;
  } catch (const ex_Db&) {
    return 1;
  }
}

STDMETHODIMP_(long) YDocItem::GetName(CString& out) {
  out.Empty();
  try {
    B_AttrDef name = FindValue(kAttrTypeName);
    std::string text = name.IsValid() ? name.ValueAsString() : std::string();
    // An empty name counts as no name, so callers get 1 and can choose a substitute.
    if (text.empty()) return 1;
    out = text.c_str();
    return 0;
  } catch (const ex_Db&) {
    return 1;
  }
}

B_AttrDef YDocItem::FindValue(long attrTypeNum) {
  if (!m_holder.IsValid()) return B_AttrDef();
  return m_holder.FindAttrDef(attrTypeNum, m_language);
}

// --- attribute ------------------------------------------------------------------------

YDocAttribute::YDocAttribute(YDocItem* item, long attrTypeNum) : m_pItem(item), m_nAttrTypeNum(attrTypeNum) {
  m_pItem->AddRef();
}

YDocAttribute::~YDocAttribute() { m_pItem->Release(); }

STDMETHODIMP YDocAttribute::QueryInterface(REFIID iid, void** out) {
  return Answer<IAttribute>(this, IID_IAttribute, iid, out);
}

STDMETHODIMP_(ULONG) YDocAttribute::Release() {
  ULONG n = --m_nRefs;
  if (n == 0) delete this;
  return n;
}

STDMETHODIMP_(long) YDocAttribute::GetItem(IItem** out) {
  if (out == nullptr) return 1;
  m_pItem->AddRef();
  *out = m_pItem;
  return 0;
}

STDMETHODIMP_(long) YDocAttribute::GetDbObject(B_DbObject& out) {
  try {
    B_AttrDef value = m_pItem->FindValue(m_nAttrTypeNum);
    if (!value.IsValid()) return 1;
    out = value;
    return 0;
  } catch (const ex_Db&) {
    return 1;
  }
}
