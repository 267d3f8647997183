/*
 * Implements a key made of one GUID value that can be compared, ordered and copied, and serves it
 * through a COM interface part. The part's comparisons and assignment take the key's lock, turn
 * away a null argument and call the virtual of the same name, so a derived key brings in its own
 * rule there. The virtuals see the other key only through its interface, which lets them work with
 * a key of another implementation.
 */
#include "YBaseDocKey.h"

#include <cstring>

#include "KeyLock.h"

IMPLEMENT_DYNCREATE(YBaseDocKey, CCmdTarget)

const GUID YBaseDocKey::guid = CLSID_BaseDocKey;
COleObjectFactory YBaseDocKey::factory(CLSID_BaseDocKey, RUNTIME_CLASS(YBaseDocKey), FALSE, KEST_BASEDOCKEY_PROGID);

BEGIN_INTERFACE_MAP(YBaseDocKey, CCmdTarget)
  INTERFACE_PART(YBaseDocKey, IID_IBaseDocKey, BaseDocKey)
END_INTERFACE_MAP()

YBaseDocKey::YBaseDocKey() : m_value(GUID_NULL) {
  InitializeCriticalSection(&m_lock);
  // Counts this key as a reason to keep the server loaded; the destructor takes the count back.
  AfxOleLockApp();
}

YBaseDocKey::~YBaseDocKey() {
  DeleteCriticalSection(&m_lock);
  AfxOleUnlockApp();
}

// On a little-endian machine this is not numeric order: Data1 256 is stored as 00 01 00 00 and
// comes before 2, stored as 02 00 00 00.
int YBaseDocKey::CompareGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)); }

int YBaseDocKey::CompareKeyClass(IBaseDocKey* other) { return CompareGuid(KeyClass(), other->GetKeyClass()); }

BOOL YBaseDocKey::IsEqual(IBaseDocKey* other, BOOL skipClassCheck) {
  if (!skipClassCheck && CompareKeyClass(other) != 0) return FALSE;
  return CompareGuid(m_value, other->GetValue()) == 0;
}

BOOL YBaseDocKey::IsLess(IBaseDocKey* other, BOOL skipClassCheck) {
  if (!skipClassCheck) {
    int c = CompareKeyClass(other);
    // Different classes are ordered by class alone; the values are not looked at.
    if (c != 0) return c < 0;
  }
  return CompareGuid(m_value, other->GetValue()) < 0;
}

long YBaseDocKey::Assign(IBaseDocKey* other, BOOL skipClassCheck) {
  if (!skipClassCheck && CompareKeyClass(other) != 0) return kKeyFailed;
  m_value = other->GetValue();
  return kKeyDone;
}

IMPLEMENT_SERVER_IUNKNOWN(YBaseDocKey, BaseDocKey)

// A key compared with nothing, or whose comparison failed, is neither equal
// nor less; an assignment that failed reports 1.
STDMETHODIMP_(BOOL) YBaseDocKey::XBaseDocKey::IsEqual(IBaseDocKey* other) {
  KEY_OPERATION(YBaseDocKey, BaseDocKey)
  if (!other) return FALSE;
  return AfxServerBoundary(AfxServerResults<BOOL>{FALSE, FALSE}, [&] { return pThis->IsEqual(other, FALSE); });
}

STDMETHODIMP_(BOOL) YBaseDocKey::XBaseDocKey::IsLess(IBaseDocKey* other) {
  KEY_OPERATION(YBaseDocKey, BaseDocKey)
  if (!other) return FALSE;
  return AfxServerBoundary(AfxServerResults<BOOL>{FALSE, FALSE}, [&] { return pThis->IsLess(other, FALSE); });
}

STDMETHODIMP_(long) YBaseDocKey::XBaseDocKey::Assign(IBaseDocKey* other) {
  KEY_OPERATION(YBaseDocKey, BaseDocKey)
  if (!other) return kKeyFailed;
  return AfxServerBoundary(kKeyResults, [&] { return pThis->Assign(other, FALSE); });
}

STDMETHODIMP_(GUID) YBaseDocKey::XBaseDocKey::GetKeyClass() {
  // The class id is the same for every key and never changes, so no lock is needed.
  METHOD_PROLOGUE(YBaseDocKey, BaseDocKey)
  return KeyClass();
}

STDMETHODIMP_(void) YBaseDocKey::XBaseDocKey::SetValue(const GUID& value) {
  KEY_OPERATION(YBaseDocKey, BaseDocKey)
  pThis->m_value = value;
}

STDMETHODIMP_(GUID) YBaseDocKey::XBaseDocKey::GetValue() {
  KEY_OPERATION(YBaseDocKey, BaseDocKey)
  return pThis->m_value;
}
