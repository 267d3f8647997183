/*
 * Extends the database key with an ordered list of object ids, which takes part in comparison
 * last, after value and names. The virtuals run the database key's rule first and fetch the other
 * key's list only when that rule has not already settled the result. Two interface parts work on
 * the same list: one handles it as a whole, the other reads its first id or replaces it with a
 * single one.
 */
#include "YMultiDocKey.h"

#include <algorithm>

#include "KeyLock.h"

IMPLEMENT_DYNCREATE(YMultiDocKey, YDBDocKey)

const GUID YMultiDocKey::guid = CLSID_MultiDocKey;
COleObjectFactory YMultiDocKey::factory(CLSID_MultiDocKey, RUNTIME_CLASS(YMultiDocKey), FALSE,
                                        KEST_MULTIDOCKEY_PROGID);

BEGIN_INTERFACE_MAP(YMultiDocKey, YDBDocKey)
  INTERFACE_PART(YMultiDocKey, IID_IMultiDocKey, MultiDocKey)
  INTERFACE_PART(YMultiDocKey, IID_ISingleDocKey, SingleDocKey)
END_INTERFACE_MAP()

namespace {
// The other key's list, fetched into a fresh list; false when it has none.
bool OidsOf(IBaseDocKey* other, ostk::list<B_OID>* oids, HRESULT* hr) {
  IMultiDocKey* multi = NULL;
  *hr = other->QueryInterface(IID_IMultiDocKey, reinterpret_cast<void**>(&multi));
  if (FAILED(*hr) || !multi) {
    // Turns success without a pointer into a failure code, because Assign returns this result to
    // its caller.
    if (SUCCEEDED(*hr)) *hr = E_NOINTERFACE;
    return false;
  }
  try {
    multi->GetOids(*oids);
  } catch (...) {
    // The queried reference must be given back on this path too before the exception goes on.
    multi->Release();
    throw;
  }
  multi->Release();
  return true;
}
}  // namespace

BOOL YMultiDocKey::IsEqual(IBaseDocKey* other, BOOL skipClassCheck) {
  if (!skipClassCheck && CompareKeyClass(other) != 0) return FALSE;
  if (!YDBDocKey::IsEqual(other, TRUE)) return FALSE;
  ostk::list<B_OID> theirs;
  HRESULT hr = S_OK;
  if (!OidsOf(other, &theirs, &hr)) return FALSE;
  // Length and order both count, so (1,1) differs from (1) and (1,2) from (2,1).
  return m_oids == theirs;
}

BOOL YMultiDocKey::IsLess(IBaseDocKey* other, BOOL skipClassCheck) {
  if (!skipClassCheck) {
    int c = CompareKeyClass(other);
    if (c != 0) return c < 0;
  }
  if (YDBDocKey::IsLess(other, TRUE)) return TRUE;
  if (!YDBDocKey::IsEqual(other, TRUE)) return FALSE;
  ostk::list<B_OID> theirs;
  HRESULT hr = S_OK;
  if (!OidsOf(other, &theirs, &hr)) return FALSE;
  // The first differing id decides; a prefix orders first.
  return std::lexicographical_compare(m_oids.begin(), m_oids.end(), theirs.begin(), theirs.end());
}

long YMultiDocKey::Assign(IBaseDocKey* other, BOOL skipClassCheck) {
  if (!skipClassCheck && CompareKeyClass(other) != 0) return kKeyFailed;
  long r = YDBDocKey::Assign(other, TRUE);
  if (r != 0) return r;
  ostk::list<B_OID> theirs;
  HRESULT hr = S_OK;
  if (!OidsOf(other, &theirs, &hr)) return static_cast<long>(hr);  // value and names stay copied
  // The new list is complete by now and swapping allocates nothing, so the old ids stay until the
  // new ones are ready. When a key is assigned to itself, theirs is a separate copy and the swap
  // changes nothing visible.
  m_oids.swap(theirs);
  return kKeyDone;
}

IMPLEMENT_SERVER_IUNKNOWN(YMultiDocKey, MultiDocKey)
IMPLEMENT_SERVER_IUNKNOWN(YMultiDocKey, SingleDocKey)

STDMETHODIMP_(long) YMultiDocKey::XMultiDocKey::GetOids(ostk::list<B_OID>& out) {
  KEY_OPERATION(YMultiDocKey, MultiDocKey)
  return AfxServerBoundary(kKeyResults, [&] {
    // A caller may pass the key's own list, which then needs no copying.
    if (&out != &pThis->m_oids) out = pThis->m_oids;
    return kKeyDone;
  });
}

STDMETHODIMP_(long) YMultiDocKey::XMultiDocKey::SetOids(const ostk::list<B_OID>& in) {
  KEY_OPERATION(YMultiDocKey, MultiDocKey)
  return AfxServerBoundary(kKeyResults, [&] {
    if (&in != &pThis->m_oids) pThis->m_oids = in;
    return kKeyDone;
  });
}

STDMETHODIMP_(long) YMultiDocKey::XMultiDocKey::AddOid(const B_OID& oid) {
  KEY_OPERATION(YMultiDocKey, MultiDocKey)
  return AfxServerBoundary(kKeyResults, [&] {
    // Appends without looking for the id, so order and duplicates are kept.
    pThis->m_oids.push_back(oid);
    return kKeyDone;
  });
}

STDMETHODIMP_(long) YMultiDocKey::XMultiDocKey::ClearOids() {
  KEY_OPERATION(YMultiDocKey, MultiDocKey)
  pThis->m_oids.clear();
  return kKeyDone;
}

// An empty list gives the null id rather than reading past the list.
STDMETHODIMP_(B_OID) YMultiDocKey::XSingleDocKey::GetOid() {
  KEY_OPERATION(YMultiDocKey, SingleDocKey)
  return pThis->m_oids.empty() ? B_OID() : pThis->m_oids.front();
}

STDMETHODIMP_(void) YMultiDocKey::XSingleDocKey::SetOid(const B_OID& oid) {
  KEY_OPERATION(YMultiDocKey, SingleDocKey)
  AfxServerBoundaryVoid([&] {
    // The one-element list is built before the swap; if its allocation fails, the old ids remain.
    // On success the whole list is replaced: (5,6,7) set to 42 becomes (42), not (42,6,7).
    ostk::list<B_OID> one(1, oid);
    pThis->m_oids.swap(one);
  });
}
