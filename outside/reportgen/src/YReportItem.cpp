/*
 * Gives report objects their common COM side and keeps lists of them by reference count. An object
 * locks the module from construction to destruction, and a list holds one reference per entry.
 * Pointers handed out by Fill and at carry no reference of their own.
 */
#include "YReportItem.h"

#include <afxserver.h>

BEGIN_INTERFACE_MAP(YReportItem, CCmdTarget)
  INTERFACE_PART(YReportItem, IID_IReportObject, ReportObject)
END_INTERFACE_MAP()

// Automation also lets a list recognise the objects of this server.
YReportItem::YReportItem() {
  EnableAutomation();
  AfxOleLockApp();
}

YReportItem::~YReportItem() { AfxOleUnlockApp(); }

IMPLEMENT_SERVER_IUNKNOWN(YReportItem, ReportObject)

STDMETHODIMP_(void) YReportItem::XReportObject::Reserved3() {}

STDMETHODIMP_(IReportDefinition*) YReportItem::XReportObject::GetOwner() {
  METHOD_PROLOGUE(YReportItem, ReportObject)
  return pThis->m_pOwner;
}

STDMETHODIMP_(CString) YReportItem::XReportObject::GetClassName() {
  METHOD_PROLOGUE(YReportItem, ReportObject)
  return pThis->ClassName();
}

void YReportItemList::Append(YReportItem* item) {
  // Room is made before the reference is taken: if this throws, the count is unchanged, and
  // push_back then has nothing to allocate.
  m_items.reserve(m_items.size() + 1);
  item->InternalAddRef();
  m_items.push_back(item);
}

void YReportItemList::Truncate(size_t count) {
  if (count >= m_items.size()) return;
  for (size_t i = count; i < m_items.size(); ++i) {
    // The owner is cleared before the release, which may destroy the object.
    m_items[i]->SetOwner(nullptr);
    m_items[i]->InternalRelease();
  }
  m_items.resize(count);
}

void YReportItemList::SetOwner(IReportDefinition* owner) {
  for (YReportItem* item : m_items) item->SetOwner(owner);
}

void YReportItemList::Fill(ostk::vector<IReportObject*>* out) const {
  if (!out) return;
  for (YReportItem* item : m_items) out->push_back(item->AsObject());
}

YReportItem* YReportItemList::at(long index) const {
  return index >= 0 && static_cast<size_t>(index) < m_items.size() ? m_items[index] : nullptr;
}
