// The work of the database connection service without its COM frame: the
// server list with a database map per server, the login records, the current
// login, the data language, the method manager and the last database error.
// Everything that touches a database goes to the model database library.
#pragma once

#include <set>

#include <afx.h>
#include <dbconnect/ServerEntry.h>
#include <methodmgr/IMethodManager.h>
#include <modeldb.h>
#include <ostk/containers.h>

#include <cstring>
#include <map>

#include "YSecret.h"

class YDbConnectCore {
 public:
  // Reads the server list and the data language from the registry.
  YDbConnectCore();
  ~YDbConnectCore() = default;
  YDbConnectCore(const YDbConnectCore&) = delete;
  YDbConnectCore& operator=(const YDbConnectCore&) = delete;

  struct LoginRecord {
    BOOL LoggedIn = FALSE;
    CString User;
    CString Filter;
    int32_t OpenCount = 0;
  };

  // Servers.
  void LoadServerList();
  HRESULT GetServerList(ostk::list<ServerEntry>& out) const;
  HRESULT AddServer(const ServerEntry& entry);
  HRESULT RemoveServer(const CString& name);
  HRESULT ChangeServer(const CString& name, const CString& text);
  HRESULT ExistServer(const CString& server, BOOL& exists);

  // Databases and logins.
  HRESULT GetDatabaseList(const CString& server, ostk::list<CString>& out);
  HRESULT CreateDatabase(const CString& server, const CString& database, const CString& adminPassword);
  HRESULT DeleteDatabase(const CString& server, const CString& database, const CString& adminPassword);
  HRESULT OpenDatabase(const CString& server, const CString& database, B_Database*& out);
  HRESULT CloseDatabase(B_Database* database);
  long GetOpenCount(const CString& server, const CString& database) const;
  BOOL IsLoggedIn(const CString& server, const CString& database) const;
  HRESULT Login(const CString& server, const CString& database, const CString& user, const CString& password,
                BOOL forget);
  HRESULT Logout(const CString& server, const CString& database);
  HRESULT GetLoginUser(const CString& server, const CString& database, CString& user) const;
  HRESULT GetCurrentLogin(CString& user, CString& password, CString& filter) const;
  HRESULT SetLoginFilter(const CString& server, const CString& database, const CString& filter);
  CString GetLoginFilter(const CString& server, const CString& database) const;

  // The method.
  void SetMethodManager(IMethodManager* manager) { m_pMethodManager = manager; }
  HRESULT GetMethod(const CString& server, const CString& database, IUnknown** out);

  // Language and last error.
  HRESULT SetLanguageID(DWORD lcid);
  DWORD GetLanguageID() const { return m_dwLanguageID; }
  HRESULT GetLastErrorText(CString& out) const;
  HRESULT GetLastErrorCode(long& out) const;
  void CaptureError(const ex_Db& e);

 private:
  struct NameLess {
    bool operator()(const CString& a, const CString& b) const { return std::strcmp(a, b) < 0; }
  };
  using DatabaseMap = std::map<CString, LoginRecord, NameLess>;
  using ServerMap = std::map<ServerEntry, DatabaseMap>;

  ServerMap::iterator FindServer(const CString& name) { return m_servers.find(ServerEntry(name)); }
  LoginRecord* FindRecord(const CString& server, const CString& database);
  const LoginRecord* FindRecord(const CString& server, const CString& database) const;

  ServerMap m_servers;
  // The databases OpenDatabase handed out and CloseDatabase has not taken back.
  std::set<B_Database*> m_handedOut;
  // Not reference-counted: the provider keeps the manager alive.
  IMethodManager* m_pMethodManager = nullptr;
  DWORD m_dwLanguageID = 1033;
  CString m_strLoginUser;
  YSecret m_loginPassword;  // zeroed when replaced and at the end
  CString m_strLoginFilter;
  CString m_strLastError;
  long m_lLastError = 0;
};
