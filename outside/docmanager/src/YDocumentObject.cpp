/*
 * Answers whether an object name is taken in one database. Each check first asks the connection
 * service whether the database is logged in; the first check after a login opens the database, and
 * later checks use the same handle. That handle belongs to the connection service, so it goes back
 * there when a check finds the login gone, or when the object is destroyed.
 */
#include "YDocumentObject.h"

#include <afxserver.h>
#include <modeldb.h>

#include "YNameLookup.h"

BEGIN_INTERFACE_MAP(YDocumentObject, CCmdTarget)
  INTERFACE_PART(YDocumentObject, IID_INameCheck, NameCheck)
END_INTERFACE_MAP()

YDocumentObject::YDocumentObject(IDatabaseConnect* connect, const CString& server, const CString& database)
    : m_pConnect(connect), m_strServer(server), m_strDatabase(database) {
  m_pConnect->AddRef();
  AfxOleLockApp();
}

YDocumentObject::~YDocumentObject() {
  // Has to come before the Release below, because the database is handed back through m_pConnect.
  CloseDatabase();
  m_pConnect->Release();
  AfxOleUnlockApp();
}

void YDocumentObject::CloseDatabase() {
  if (m_pDatabase) m_pConnect->CloseDatabase(m_pDatabase);
  m_pDatabase = nullptr;
}

// A logout ends what this object may read: the database it held is given back
// and the next login opens it again.
B_Database* YDocumentObject::OpenedDatabase() {
  if (!m_pConnect->IsLoggedIn(&m_strServer, &m_strDatabase)) {
    CloseDatabase();
    return nullptr;
  }
  // A failed open leaves the pointer null, so the next check tries again.
  if (!m_pDatabase && m_pConnect->OpenDatabase(&m_strServer, &m_strDatabase, &m_pDatabase) != S_OK)
    m_pDatabase = nullptr;
  return m_pDatabase;
}

long YDocumentObject::CheckName(const CString& name, long objType, const B_Language& language) {
  B_Database* db = OpenedDatabase();
  if (!db) return KEST_NAME_UNCHECKED;
  return IsObjectNameTaken(*db, name, objType, language) ? KEST_NAME_TAKEN : KEST_NAME_FREE;
}

IMPLEMENT_SERVER_IUNKNOWN(YDocumentObject, NameCheck)

STDMETHODIMP_(long) YDocumentObject::XNameCheck::CheckName(const CString& name, long objType,
                                                         const B_Language& language, long) {
  METHOD_PROLOGUE(YDocumentObject, NameCheck)
  return AfxServerBoundary(AfxServerResults<long>{KEST_NAME_UNCHECKED, KEST_NAME_UNCHECKED},
                           [&] { return pThis->CheckName(name, objType, language); });
}
