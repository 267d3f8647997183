/*
 * Extends the base key with a server and a database name, ordered by value, then server, then
 * database. Each virtual checks the key class at most once, passes TRUE to the base version to
 * skip a second check, and then asks the other key for its IDBDocKey part. A key without that part
 * is neither equal nor ordered by name, and assigning from it reports the failed query. The
 * interface part reads and writes the two names under the key's lock.
 */
#include "YDBDocKey.h"

#include <cstring>

#include "KeyLock.h"

IMPLEMENT_DYNCREATE(YDBDocKey, YBaseDocKey)

const GUID YDBDocKey::guid = CLSID_DBDocKey;
COleObjectFactory YDBDocKey::factory(CLSID_DBDocKey, RUNTIME_CLASS(YDBDocKey), FALSE, KEST_DBDOCKEY_PROGID);

BEGIN_INTERFACE_MAP(YDBDocKey, YBaseDocKey)
  INTERFACE_PART(YDBDocKey, IID_IDBDocKey, DBDocKey)
END_INTERFACE_MAP()

namespace {
// Names compare byte by byte, case-sensitive.
int CompareNames(const CString& a, const CString& b) {
  // Upper case sorts before lower case in ASCII: "Srv" comes before "srv" because 0x53 is less
  // than 0x73.
  return std::strcmp(static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(b));
}

// The other key's database part; released by the holder.
class DbPart {
 public:
  explicit DbPart(IBaseDocKey* other) {
    m_hr = other->QueryInterface(IID_IDBDocKey, reinterpret_cast<void**>(&m_p));
    if (FAILED(m_hr)) m_p = NULL;
  }
  ~DbPart() {
    if (m_p) m_p->Release();
  }
  // The holder owns one reference; a copy would release it twice.
  DbPart(const DbPart&) = delete;
  DbPart& operator=(const DbPart&) = delete;
  IDBDocKey* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != NULL; }
  // A query that succeeds but yields no pointer is reported as E_NOINTERFACE, so Assign cannot
  // mistake a missing part for success.
  HRESULT Result() const { return m_p ? S_OK : (FAILED(m_hr) ? m_hr : E_NOINTERFACE); }

 private:
  IDBDocKey* m_p = NULL;
  HRESULT m_hr = E_NOINTERFACE;
};
}  // namespace

BOOL YDBDocKey::IsEqual(IBaseDocKey* other, BOOL skipClassCheck) {
  if (!skipClassCheck && CompareKeyClass(other) != 0) return FALSE;
  if (!YBaseDocKey::IsEqual(other, TRUE)) return FALSE;
  DbPart db(other);
  if (!db) return FALSE;
  return CompareNames(m_strServer, db->GetServer()) == 0 && CompareNames(m_strDatabase, db->GetDatabase()) == 0;
}

BOOL YDBDocKey::IsLess(IBaseDocKey* other, BOOL skipClassCheck) {
  if (!skipClassCheck) {
    int c = CompareKeyClass(other);
    if (c != 0) return c < 0;
  }
  if (YBaseDocKey::IsLess(other, TRUE)) return TRUE;
  // Neither less nor equal means the value is greater, which settles the order. Names count only
  // between equal values: 4 with Z/Z still comes before 5 with A/A.
  if (!YBaseDocKey::IsEqual(other, TRUE)) return FALSE;
  DbPart db(other);
  if (!db) return FALSE;
  int s = CompareNames(m_strServer, db->GetServer());
  if (s != 0) return s < 0;
  return CompareNames(m_strDatabase, db->GetDatabase()) < 0;
}

long YDBDocKey::Assign(IBaseDocKey* other, BOOL skipClassCheck) {
  if (!skipClassCheck && CompareKeyClass(other) != 0) return kKeyFailed;
  long r = YBaseDocKey::Assign(other, TRUE);
  if (r != 0) return r;
  DbPart db(other);
  if (!db) return static_cast<long>(db.Result());  // the value stays copied
  // Both names are fetched before either member changes, so an exception during the fetch leaves
  // the old pair together.
  CString server = db->GetServer();
  CString database = db->GetDatabase();
  m_strServer = server;
  m_strDatabase = database;
  return kKeyDone;
}

IMPLEMENT_SERVER_IUNKNOWN(YDBDocKey, DBDocKey)

STDMETHODIMP_(void) YDBDocKey::XDBDocKey::SetServer(const CString& server) {
  KEY_OPERATION(YDBDocKey, DBDocKey)
  AfxServerBoundaryVoid([&] { pThis->m_strServer = server; });
}

STDMETHODIMP_(CString) YDBDocKey::XDBDocKey::GetServer() {
  KEY_OPERATION(YDBDocKey, DBDocKey)
  return AfxServerBoundary(AfxServerResults<CString>{CString(), CString()}, [&] { return pThis->m_strServer; });
}

STDMETHODIMP_(void) YDBDocKey::XDBDocKey::SetDatabase(const CString& database) {
  KEY_OPERATION(YDBDocKey, DBDocKey)
  AfxServerBoundaryVoid([&] { pThis->m_strDatabase = database; });
}

STDMETHODIMP_(CString) YDBDocKey::XDBDocKey::GetDatabase() {
  KEY_OPERATION(YDBDocKey, DBDocKey)
  return AfxServerBoundary(AfxServerResults<CString>{CString(), CString()}, [&] { return pThis->m_strDatabase; });
}
