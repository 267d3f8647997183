/*
 * Presents explorer nodes to other components as COM objects: an item wraps one node, a selection
 * wraps several. Items answer from the node they share with the tree data, and NodeOf leads back
 * from an interface pointer to that node. Parent items and selected objects are created anew on
 * request, so the same node can be behind different pointers. The methods that return a status
 * give 0 for success and 1 when there is nothing to deliver.
 */
#include "YExplorerItem.h"


// {6B2E4A2F-91C3-4D7E-A5F1-3C8D0E7B2A01}: a private identity, answered only by this library's items.
DEFINE_GUID(IID_YExplorerItemSelf, 0x6B2E4A2F, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01);

// Servers, databases and lists have no database object and count as class 0.
long SelectClassOf(const YExplorerNode& node) { return node.HasObject() ? node.object.ClassID() : 0; }

YExplorerItem* YExplorerItem::Create(YNodePtr node) { return new YExplorerItem(std::move(node)); }


// Gives null for a null pointer and for objects of other origin, since those do not know the
// private identity.
YNodePtr YExplorerItem::NodeOf(IUnknown* unk) {
  void* self = nullptr;
  if (!unk || FAILED(unk->QueryInterface(IID_YExplorerItemSelf, &self))) return nullptr;
  return static_cast<YExplorerItem*>(self)->m_node;  // no reference taken for the private identity
}

STDMETHODIMP YExplorerItem::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // No AddRef here, and NodeOf does not release; both sides must change together. The pointer is
  // the item itself, which is what NodeOf casts back to.
  if (IsEqualGUID(iid, IID_YExplorerItemSelf)) {
    *out = this;
    return S_OK;
  }
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IExplorerItem)) *out = static_cast<IExplorerItem*>(this);
  else if (IsEqualGUID(iid, IID_ISelectObject)) *out = &m_xSelect;
  else if (IsEqualGUID(iid, IID_ISelectDbObject)) *out = &m_xDbObject;
  else return E_NOINTERFACE;
  // The inner interfaces are members of the item, so the one count of the item keeps them alive
  // too.
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) YExplorerItem::Release() {
  ULONG n = --m_refs;
  if (n == 0) delete this;
  return n;
}

STDMETHODIMP_(long) YExplorerItem::GetName(CString& out) {
  out = m_node->name.c_str();
  return 0;
}
STDMETHODIMP_(long) YExplorerItem::GetPath(CString& out) {
  out = m_node->Path().c_str();
  return 0;
}
STDMETHODIMP_(long) YExplorerItem::GetServerName(CString& out) {
  out = m_node->server.c_str();
  // The text is set even when the result is 1, so the caller gets an empty string and not an old
  // value.
  return m_node->server.empty() ? 1 : 0;
}
STDMETHODIMP_(long) YExplorerItem::GetDatabaseName(CString& out) {
  out = m_node->database.c_str();
  return m_node->database.empty() ? 1 : 0;
}
STDMETHODIMP_(long) YExplorerItem::GetRelatedItem(IExplorerItem** out) {
  if (!out) return 1;
  *out = m_node->parent ? Create(m_node->parent) : nullptr;
  return *out ? 0 : 1;
}
STDMETHODIMP_(long) YExplorerItem::GetDbObject(B_DbObject& out) {
  if (!m_node->HasObject()) return 1;
  out = m_node->object;
  return 0;
}
STDMETHODIMP_(long) YExplorerItem::XSelect::GetClassID() { return SelectClassOf(*Outer()->m_node); }

YSelection* YSelection::Create(std::vector<YNodePtr> nodes) { return new YSelection(std::move(nodes)); }

STDMETHODIMP YSelection::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IViewSelection)) return E_NOINTERFACE;
  *out = static_cast<IViewSelection*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) YSelection::Release() {
  ULONG n = --m_refs;
  if (n == 0) delete this;
  return n;
}

STDMETHODIMP_(long) YSelection::QuerySelectedTypes(ostk::set<long>& types) {
  // Old contents are cleared. Two models and a server give two entries: the model class and 0.
  types.clear();
  for (auto& n : m_nodes) types.insert(SelectClassOf(*n));
  return 0;
}

STDMETHODIMP_(long) YSelection::QuerySelectedObjects(long lo, long hi, ostk::list<ISelectObject*>& items) {
  long found = 0;
  for (auto& n : m_nodes) {
    long c = SelectClassOf(*n);
    // Both bounds belong to the range, so one that includes 0 also returns nodes without a
    // database object.
    if (c < lo || c > hi) continue;
    YExplorerItem* item = YExplorerItem::Create(n);
    ISelectObject* sel = nullptr;
    item->QueryInterface(IID_ISelectObject, reinterpret_cast<void**>(&sel));
    // The query added a second reference, so this drops the creating one and leaves the list entry
    // with the last. Whoever receives the list has to release each entry.
    item->Release();
    items.push_back(sel);
    ++found;
  }
  return found ? 0 : 1;
}
