/*
 * Keeps a tree of servers, their databases and a login record for each database, and performs the
 * database work through B_Database. The servers come from YServerRegistry at construction;
 * database records are added when a list is fetched or a database is created. Login marks a record
 * as logged in, and opening a database, setting a filter or getting a method depends on that mark.
 * Opened handles are tracked in a separate set until they are closed. An ex_Db exception is turned
 * into a failure result, with its text and code kept for the last-error getters.
 */
#include "YDbConnectCore.h"

#include <dbconnect/IDatabaseConnect.h>

#include <memory>
#include <string>

#include "YServerRegistry.h"

YDbConnectCore::YDbConnectCore() {
  LoadServerList();
  m_dwLanguageID = YServerRegistry::ReadLanguageID();
}

// Successful calls do not reset these values, and many failures return without setting them, so
// they may describe an earlier call.
void YDbConnectCore::CaptureError(const ex_Db& e) {
  m_strLastError = e.GetErrorText();
  m_lLastError = e.GetErrorCode();
}

// Never creates a record. The pointer leads into the tree, so it must not be used after its server
// or database has been removed.
YDbConnectCore::LoginRecord* YDbConnectCore::FindRecord(const CString& server, const CString& database) {
  auto s = FindServer(server);
  if (s == m_servers.end()) return nullptr;
  auto d = s->second.find(database);
  return d == s->second.end() ? nullptr : &d->second;
}

const YDbConnectCore::LoginRecord* YDbConnectCore::FindRecord(const CString& server,
                                                             const CString& database) const {
  return const_cast<YDbConnectCore*>(this)->FindRecord(server, database);
}

// --- servers -----------------------------------------------------------------------

void YDbConnectCore::LoadServerList() {
  // Rebuilding the tree discards all login records with their open counts, so this suits
  // construction and not a refresh during use.
  m_servers.clear();
  for (ServerEntry& e : YServerRegistry::Load()) m_servers.emplace(std::move(e), DatabaseMap());
}

HRESULT YDbConnectCore::GetServerList(ostk::list<ServerEntry>& out) const {
  // With no servers the call fails before the clear, leaving the caller's list as it was.
  if (m_servers.empty()) return KEST_DBC_FAILED;
  out.clear();
  for (auto& [entry, dbs] : m_servers) out.push_back(entry);
  return S_OK;
}

HRESULT YDbConnectCore::AddServer(const ServerEntry& entry) {
  if (m_servers.count(entry)) return KEST_DBC_FAILED;
  // The registry is written first: if that fails, the tree still agrees with what is stored.
  if (!YServerRegistry::Write(entry)) return KEST_DBC_FAILED;
  m_servers.emplace(entry, DatabaseMap());
  return S_OK;
}

HRESULT YDbConnectCore::RemoveServer(const CString& name) {
  auto s = FindServer(name);
  if (s == m_servers.end()) return KEST_DBC_FAILED;
  if (!YServerRegistry::Delete(name)) return KEST_DBC_FAILED;
  // The login records below the server go with it. Handles already given out stay in m_handedOut
  // and can still be closed.
  m_servers.erase(s);
  return S_OK;
}

HRESULT YDbConnectCore::ChangeServer(const CString& name, const CString& text) {
  if (FindServer(name) == m_servers.end()) return KEST_DBC_FAILED;
  // The listed text stays: objects made later read the new one.
  return YServerRegistry::Write(ServerEntry(name, text)) ? 0 : 1;
}

HRESULT YDbConnectCore::ExistServer(const CString& server, BOOL& exists) {
  // A server that cannot be confirmed is an answer, not a failure: the result is S_OK with exists
  // set to FALSE, and the reason is kept as the last error.
  try {
    B_Database::ExistSrv(server);
    exists = TRUE;
  } catch (const ex_Db& e) {
    CaptureError(e);
    exists = FALSE;
  }
  return S_OK;
}

// --- databases -------------------------------------------------------------------

HRESULT YDbConnectCore::GetDatabaseList(const CString& server, ostk::list<CString>& out) {
  out.clear();
  auto s = FindServer(server);
  if (s == m_servers.end()) return KEST_DBC_FAILED;
  try {
    B_Database::ExistSrv(server);
    std::list<std::string> names;
    B_Database::GetDbList(server, names);
    for (const std::string& n : names) {
      CString name(n.c_str());
      out.push_back(name);
      // emplace leaves an existing record alone, so fetching the list again does not log anyone
      // out or reset an open count. Records are only added here, not removed.
      s->second.emplace(name, LoginRecord());
    }
  } catch (const ex_Db& e) {
    CaptureError(e);
    // An exception may come halfway through, and the caller must not see a partial list.
    out.clear();
    return KEST_DBC_FAILED;
  }
  return S_OK;
}

HRESULT YDbConnectCore::CreateDatabase(const CString& server, const CString& database,
                                       const CString& adminPassword) {
  auto s = FindServer(server);
  if (s == m_servers.end()) return KEST_DBC_FAILED;
  try {
    // Zero means the password was accepted. A refusal returns without touching the last error.
    if (B_Database::isAdminUserOk(server, adminPassword) != 0) return KEST_DBC_FAILED;
    auto db = std::make_unique<B_Database>();
    db->CreateDb(server, database);
    db->InitializeDatabase(0, 0);
    // The new database is closed and its handle destroyed before the record is added; using it
    // later takes a login and OpenDatabase.
    db->CloseDb();
    db.reset();
    s->second.emplace(database, LoginRecord());
  } catch (const ex_Db& e) {
    CaptureError(e);
    return KEST_DBC_FAILED;
  }
  return S_OK;
}

HRESULT YDbConnectCore::DeleteDatabase(const CString& server, const CString& database,
                                       const CString& adminPassword) {
  auto s = FindServer(server);
  if (s == m_servers.end()) return KEST_DBC_FAILED;
  try {
    if (B_Database::isAdminUserOk(server, adminPassword) != 0) return KEST_DBC_FAILED;
    auto db = std::make_unique<B_Database>();
    db->OpenDb(server, database);
    db->DeleteDb();
    db.reset();
    // Done last, so that a failed open or delete keeps the record with its login state.
    s->second.erase(database);
  } catch (const ex_Db& e) {
    CaptureError(e);
    return KEST_DBC_FAILED;
  }
  return S_OK;
}

HRESULT YDbConnectCore::OpenDatabase(const CString& server, const CString& database, B_Database*& out) {
  out = nullptr;
  // Besides enforcing the login, this proves that a record exists, which is why the FindRecord
  // result below is used without a null check.
  if (!IsLoggedIn(server, database)) return KEST_DBC_FAILED;
  auto db = std::make_unique<B_Database>();
  try {
    db->OpenDb(server, database);
  } catch (const ex_Db& e) {
    CaptureError(e);
    return KEST_DBC_FAILED;
  }
  // Inserted while the unique_ptr still owns the handle, so a failing insert does not leak it.
  m_handedOut.insert(db.get());
  out = db.release();
  FindRecord(server, database)->OpenCount++;
  return S_OK;
}

// Only a database this service handed out is closed: any other pointer is
// refused untouched, so a stray or repeated close cannot free foreign memory.
HRESULT YDbConnectCore::CloseDatabase(B_Database* database) {
  // Closing null is treated as nothing to do.
  if (!database) return S_OK;
  // Compares the address only; an unknown pointer is not dereferenced.
  auto it = m_handedOut.find(database);
  if (it == m_handedOut.end()) {
    m_strLastError = "not a database opened by this service";
    m_lLastError = 0;
    return KEST_DBC_FAILED;
  }
  // Forgotten before the delete, so a second close with the same pointer is refused.
  m_handedOut.erase(it);
  try {
    // Both names are copied because they come from the object about to be deleted.
    CString server(database->SrvName()), name(database->DbName());
    delete database;
    // The record may have gone through RemoveServer or DeleteDatabase since the open; then there
    // is no count to lower.
    if (LoginRecord* r = FindRecord(server, name)) r->OpenCount--;
  } catch (const ex_Db& e) {
    CaptureError(e);
    return KEST_DBC_FAILED;
  }
  return S_OK;
}

// Returns 0 for an unknown database as well as for one with no open handles.
long YDbConnectCore::GetOpenCount(const CString& server, const CString& database) const {
  const LoginRecord* r = FindRecord(server, database);
  return r ? r->OpenCount : 0;
}

BOOL YDbConnectCore::IsLoggedIn(const CString& server, const CString& database) const {
  const LoginRecord* r = FindRecord(server, database);
  return r ? r->LoggedIn : FALSE;
}

// --- logins ------------------------------------------------------------------------

HRESULT YDbConnectCore::Login(const CString& server, const CString& database, const CString& user,
                              const CString& password, BOOL forget) {
  long refusal = 0;
  try {
    // The handle serves only for the check; the password goes no further.
    B_Database db;
    db.OpenDb(server, database);
    refusal = db.isUserOk(user, password);
  } catch (const ex_Db& e) {
    CaptureError(e);
    return KEST_DBC_FAILED;
  }
  // Setting the top bit turns the refusal code into a failing HRESULT while keeping its lower
  // bits: 5 becomes 0x80000005. Nothing has been stored at this point, so earlier logins stay as
  // they were.
  if (refusal != 0) return static_cast<HRESULT>(static_cast<uint32_t>(refusal) | 0x80000000u);

  // Affects only the login that GetCurrentLogin reports, and also wipes one remembered earlier.
  // The database is marked as logged in either way.
  if (forget) {
    m_strLoginUser.Empty();
    m_loginPassword.Clear();
  } else {
    m_strLoginUser = user;
    m_loginPassword.Set(password);
  }
  auto s = FindServer(server);
  if (s == m_servers.end()) s = m_servers.emplace(ServerEntry(server), DatabaseMap()).first;  // memory only
  // Fetched only for a server without any records. The result is not checked because the lookup
  // below decides whether there is a record to hold the login.
  if (s->second.empty()) {
    ostk::list<CString> names;
    GetDatabaseList(server, names);
  }
  LoginRecord* r = FindRecord(server, database);
  if (!r) return KEST_DBC_FAILED;
  r->User = user;
  r->LoggedIn = TRUE;
  return S_OK;
}

HRESULT YDbConnectCore::Logout(const CString& server, const CString& database) {
  // Only the flag changes: the user, filter and open count stay in the record, and open handles
  // remain usable. An unknown database also gives S_OK.
  if (LoginRecord* r = FindRecord(server, database)) r->LoggedIn = FALSE;
  return S_OK;
}

HRESULT YDbConnectCore::GetLoginUser(const CString& server, const CString& database, CString& user) const {
  const LoginRecord* r = FindRecord(server, database);
  if (!r || !r->LoggedIn) return KEST_DBC_FAILED;
  user = r->User;
  return S_OK;
}

HRESULT YDbConnectCore::GetCurrentLogin(CString& user, CString& password, CString& filter) const {
  // An empty user name marks that no login is remembered, as after Login with forget set.
  if (m_strLoginUser.IsEmpty()) return KEST_DBC_FAILED;
  user = m_strLoginUser;
  password = m_loginPassword.c_str();
  filter = m_strLoginFilter;
  return S_OK;
}

HRESULT YDbConnectCore::SetLoginFilter(const CString& server, const CString& database, const CString& filter) {
  LoginRecord* r = FindRecord(server, database);
  if (!r || !r->LoggedIn) return KEST_DBC_FAILED;
  // Stored twice: the record's copy steers GetMethod for this database, the member is what
  // GetCurrentLogin returns, whichever database set it last.
  r->Filter = filter;
  m_strLoginFilter = filter;
  return S_OK;
}

CString YDbConnectCore::GetLoginFilter(const CString& server, const CString& database) const {
  const LoginRecord* r = FindRecord(server, database);
  // An empty result can mean no filter, no login or an unknown database.
  return r && r->LoggedIn ? r->Filter : CString();
}

HRESULT YDbConnectCore::GetMethod(const CString& server, const CString& database, IUnknown** out) {
  const LoginRecord* r = FindRecord(server, database);
  if (!r || !r->LoggedIn || !m_pMethodManager || !out) return KEST_DBC_FAILED;
  IAttr* method = nullptr;
  // An empty filter selects the full method, any other text a filtered one for this server.
  HRESULT hr = r->Filter.IsEmpty() ? m_pMethodManager->CreateFullMethod(&method)
                                   : m_pMethodManager->GetFilteredMethod(&method, CString(server), CString(r->Filter));
  // The caller's pointer is written only when a method came back. No AddRef happens here, so the
  // reference obtained from the manager passes to the caller.
  if (method) *out = method;
  return hr;
}

// --- language and last error ------------------------------------------------------

HRESULT YDbConnectCore::SetLanguageID(DWORD lcid) {
  // Takes effect at once and is also stored, so the constructor reads it back next time.
  m_dwLanguageID = lcid;
  YServerRegistry::WriteLanguageID(lcid);
  return S_OK;
}

HRESULT YDbConnectCore::GetLastErrorText(CString& out) const {
  if (m_strLastError.IsEmpty()) return KEST_DBC_FAILED;
  out = m_strLastError;
  return S_OK;
}

HRESULT YDbConnectCore::GetLastErrorCode(long& out) const {
  // Zero stands for no code. After CloseDatabase refuses a pointer, the text is available but this
  // call fails, because that refusal stores 0.
  if (m_lLastError == 0) return KEST_DBC_FAILED;
  out = m_lLastError;
  return S_OK;
}
