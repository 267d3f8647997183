/*
 * Implements what all items of the view share: two rectangles, a direction helper and the COM
 * interfaces. Changes to the rectangles end in BoundsChanged, which tells the list holding the
 * item, if there is one. The interface parts are nested objects that find their enclosing item and
 * forward to it, sharing its reference count. The Safe getters fill the three cached pointers
 * together on first use, and the destructor gives those references back.
 */
#include "YRepresentation.h"

#include <modeldb.h>

#include <cmath>

#include "YRepList.h"

IMPLEMENT_DYNAMIC(YRepresentation, CCmdTarget)

BEGIN_INTERFACE_MAP(YRepresentation, CCmdTarget)
  INTERFACE_PART(YRepresentation, IID_ISelectObject, SelectObject)
  INTERFACE_PART(YRepresentation, IID_ISelectDbObject, SelectDbObject)
  INTERFACE_PART(YRepresentation, IID_IRepresentationSelect, RepresentationSelect)
END_INTERFACE_MAP()

YRepresentation::YRepresentation(CView* view) : m_pView(view) {}

// Detach comes first, while the rectangles are still there to be read, and leaves no pointer to
// this item in the list or its index.
YRepresentation::~YRepresentation() {
  if (m_pRepList != nullptr) m_pRepList->Detach(this);
  // The three cached pointers each hold one reference on this very object.
  if (m_pSelectObject != nullptr) InternalRelease();
  // Each pointer has its own test, since an interface that was refused added no reference.
  if (m_pSelectDbObject != nullptr) InternalRelease();
  if (m_pRepSelect != nullptr) InternalRelease();
  m_pSelectObject = nullptr;
  m_pSelectDbObject = nullptr;
  m_pRepSelect = nullptr;
}

// A successful InternalQueryInterface adds a reference, which the cached pointer keeps until the
// destructor. Pointers already set are skipped, so a second call takes no second reference.
void YRepresentation::InitInterfacePtr() {
  void* p = nullptr;
  if (m_pSelectObject == nullptr && InternalQueryInterface(&IID_ISelectObject, &p) == S_OK)
    m_pSelectObject = static_cast<ISelectObject*>(p);
  p = nullptr;
  if (m_pSelectDbObject == nullptr && InternalQueryInterface(&IID_ISelectDbObject, &p) == S_OK)
    m_pSelectDbObject = static_cast<ISelectDbObject*>(p);
  p = nullptr;
  if (m_pRepSelect == nullptr && InternalQueryInterface(&IID_IRepresentationSelect, &p) == S_OK)
    m_pRepSelect = static_cast<IRepresentationSelect*>(p);
}

// The pointer returned is borrowed: no reference is added for the caller, and it is null if the
// interface was refused.
ISelectObject* YRepresentation::GetSafeSelectObject() {
  if (!m_bInterfacesCached) {
    InitInterfacePtr();
    // Set whatever the outcome, so a refused interface is not asked for again. The flag serves all
    // three getters.
    m_bInterfacesCached = TRUE;
  }
  return m_pSelectObject;
}

ISelectDbObject* YRepresentation::GetSafeSelectDbObject() {
  if (!m_bInterfacesCached) {
    InitInterfacePtr();
    m_bInterfacesCached = TRUE;
  }
  return m_pSelectDbObject;
}

IRepresentationSelect* YRepresentation::GetSafeRepresentationSelect() {
  if (!m_bInterfacesCached) {
    InitInterfacePtr();
    m_bInterfacesCached = TRUE;
  }
  return m_pRepSelect;
}

// Both rectangles move before the one report. Repeated moves between two queries cost a single
// index update, as the list marks a pending item once.
void YRepresentation::Move(CSize offset) {
  m_rcBounding.OffsetRect(offset);
  m_rcUpdate.OffsetRect(offset);
  BoundsChanged();
}

void YRepresentation::SetBoundingRect(CRect const& rect) {
  m_rcBounding = rect;
  BoundsChanged();
}

void YRepresentation::SetUpdateRect(CRect const& rect) {
  m_rcUpdate = rect;
  BoundsChanged();
}

void YRepresentation::BoundsChanged() {
  // An item in no list has no index entry to refresh; its rectangles are read when it is inserted.
  if (m_pRepList != nullptr) m_pRepList->Changed(this);
}

// The squares are summed in 64 bits: points some 32,800 units apart on both
// axes overflow 32 bits. The constant stays as written, since port sides are
// found by comparing results of this very computation with one another.
double YRepresentation::CompAngle(CPoint centre, CPoint p) {
  const int dx = p.x - centre.x;
  const int dy = p.y - centre.y;
  // Points on an axis get exact angles without rounding: straight below the centre is 90, as y
  // grows downwards. Coinciding points give 0, which also keeps d below from being zero.
  if (dx == 0 || dy == 0) {
    if (dx != 0) return dx > 0 ? 0 : 180;
    if (dy != 0) return dy > 0 ? 90 : 270;
    return 0;
  }
  const int64_t sum = static_cast<int64_t>(dy) * dy + static_cast<int64_t>(dx) * dx;
  const double d = std::sqrt(static_cast<double>(sum));
  // The arcsine of dx / d runs from -90 to 90 degrees and cannot tell above from below, so the
  // sign of dy decides. For (1, 1) a is 45 and the result 45; for (-1, 1) it is 135, for (-1, -1)
  // 225 and for (1, -1) 315.
  const double a = std::asin(dx / d) * 360 / 6.28318530718;
  if (dy < 0) return a + 270;
  return 90 - a;
}

// --- interface parts --------------------------------------------------------------------------

#define KEST_REP_IUNKNOWN(part)                                                        \
  STDMETHODIMP_(ULONG) YRepresentation::X##part::AddRef() {                            \
    METHOD_PROLOGUE(YRepresentation, part)                                             \
    return pThis->ExternalAddRef();                                                    \
  }                                                                                    \
  STDMETHODIMP_(ULONG) YRepresentation::X##part::Release() {                           \
    METHOD_PROLOGUE(YRepresentation, part)                                             \
    return pThis->ExternalRelease();                                                   \
  }                                                                                    \
  STDMETHODIMP YRepresentation::X##part::QueryInterface(REFIID iid, LPVOID* ppvObj) { \
    METHOD_PROLOGUE(YRepresentation, part)                                             \
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));         \
  }

// All three parts forward to the External calls, so they count as one COM object and any of them
// can be queried for the others.
KEST_REP_IUNKNOWN(SelectObject)
KEST_REP_IUNKNOWN(SelectDbObject)
KEST_REP_IUNKNOWN(RepresentationSelect)

STDMETHODIMP_(long) YRepresentation::XSelectObject::GetClassID() {
  // With no database object attached the answer is 0.
  METHOD_PROLOGUE(YRepresentation, SelectObject)
  return pThis->m_pDbObject != nullptr ? pThis->m_pDbObject->ClassID() : 0;
}

STDMETHODIMP_(long) YRepresentation::XSelectDbObject::GetDbObject(B_DbObject& out) {
  METHOD_PROLOGUE(YRepresentation, SelectDbObject)
  if (pThis->m_pDbObject == nullptr) return 1;
  // Reached only with an object attached; otherwise the result is 1 and out stays untouched.
  out = *pThis->m_pDbObject;
  return 0;
}

STDMETHODIMP_(long) YRepresentation::XRepresentationSelect::SetBaseState(BaseState state) {
  // Goes through the virtual setter, so a subclass that overrides it also sees changes made over
  // COM.
  METHOD_PROLOGUE(YRepresentation, RepresentationSelect)
  pThis->SetBaseState(state);
  return 0;
}

STDMETHODIMP_(BaseState) YRepresentation::XRepresentationSelect::GetBaseState() {
  METHOD_PROLOGUE(YRepresentation, RepresentationSelect)
  return pThis->m_eBaseState;
}

STDMETHODIMP_(YRepresentation*) YRepresentation::XRepresentationSelect::GetRepresentation() {
  // Hands out the plain object pointer without adding a reference.
  METHOD_PROLOGUE(YRepresentation, RepresentationSelect)
  return pThis;
}

STDMETHODIMP_(void*) YRepresentation::XRepresentationSelect::GetGraphElem(short& kind) {
  METHOD_PROLOGUE(YRepresentation, RepresentationSelect)
  return pThis->GetGraphElem(kind);
}
