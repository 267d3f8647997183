/*
 * Presents the model as one selectable object through two interface parts that share its reference
 * count. InitInterfacePtr asks the object for its own parts and keeps the pointers, each costing
 * one reference that the destructor takes off again.
 */
#include "YModelSelect.h"

#include <modeldb.h>
#include <modelview/SelectionCodes.h>

#include "PartUnknown.h"

BEGIN_INTERFACE_MAP(YModelSelect, CCmdTarget)
  INTERFACE_PART(YModelSelect, IID_ISelectObject, SelectObject)
  INTERFACE_PART(YModelSelect, IID_ISelectDbObject, SelectDbObject)
END_INTERFACE_MAP()

YModelSelect::~YModelSelect() {
  // Released without going through the count to zero: the object is being deleted already.
  if (m_pSelectObject) --m_dwRef;
  if (m_pSelectDbObject) --m_dwRef;
  m_pSelectObject = nullptr;
  m_pSelectDbObject = nullptr;
}

void YModelSelect::InitInterfacePtr() {
  void* p = nullptr;
  // The query adds a reference, so a pointer already held is not fetched again; a second one would
  // never be taken off.
  if (m_pSelectObject == nullptr && InternalQueryInterface(&IID_ISelectObject, &p) == S_OK)
    m_pSelectObject = static_cast<ISelectObject*>(p);
  p = nullptr;
  if (m_pSelectDbObject == nullptr && InternalQueryInterface(&IID_ISelectDbObject, &p) == S_OK)
    m_pSelectDbObject = static_cast<ISelectDbObject*>(p);
  // Set even when a query failed, so GetSafeSelectObject does not ask again.
  m_bInterfacesCached = TRUE;
}

KEST_PART_IUNKNOWN(YModelSelect, SelectObject)
KEST_PART_IUNKNOWN(YModelSelect, SelectDbObject)

STDMETHODIMP_(long) YModelSelect::XSelectObject::GetClassID() {
  METHOD_PROLOGUE(YModelSelect, SelectObject)
  return pThis->m_pModel != nullptr ? kSelModel : kSelNone;
}

STDMETHODIMP_(long) YModelSelect::XSelectDbObject::GetDbObject(B_DbObject& out) {
  METHOD_PROLOGUE(YModelSelect, SelectDbObject)
  if (pThis->m_pModel == nullptr) return 1;
  // The caller gets a copy; without a model the result is 1 and `out` stays as it was.
  out = *pThis->m_pModel;
  return 0;
}
