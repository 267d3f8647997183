// The plug-in's view of the database services: the process's connection
// service (through the shell's document manager), the database the user
// logged in to last, and what the key dialogs list and build.
#pragma once

#include <afx.h>
#include <dbconnect/IDatabaseConnect.h>
#include <modeldb.h>

#include <vector>

interface IAtriumNotify;
interface IBaseDocKey;

struct YModelRow {
  CString text;  // "group / model"
  B_OID oid;
};

struct YNamedNumber {
  CString text;
  long number;
};

class YAppSession {
 public:
  YAppSession() = default;
  ~YAppSession();
  YAppSession(const YAppSession&) = delete;
  YAppSession& operator=(const YAppSession&) = delete;

  void SetShell(IAtriumNotify* notify) { m_pNotify = notify; }
  IAtriumNotify* Shell() const { return m_pNotify; }
  // The connection service, null without a shell or a document manager.
  IDatabaseConnect* Connect();

  // The database of the last login while it is still logged in.
  bool HasLogin();
  const CString& Server() const { return m_strServer; }
  const CString& Database() const { return m_strDatabase; }
  // 0 logged in (and remembered), else the service's answer.
  HRESULT Login(const CString& server, const CString& database, const CString& user, CString& password);
  void Logout();
  // The context of the login for report runs of documents without a
  // database (report files): its database, opened once per login and closed
  // at the logout or when the session goes (callers borrow it), the method
  // (one reference for the caller) and the data language. False without a login.
  bool LoginContext(B_Database** db, IUnknown** method, long* locale);
  // Overwrites a password's characters, then empties it.
  static void WipeSecret(CString& secret);

  // Rows of the logged-in database, sorted by their text.
  std::vector<YModelRow> Models();
  std::vector<YNamedNumber> Groups();  // number: the group's id; the root group first
  std::vector<YNamedNumber> ModelTypes();

  // A key of the logged-in database; with ids a "Kest.MultiDocKey.4". The
  // value tells documents of one database apart that the names and ids alone
  // would make equal. One reference for the caller; null when no key could
  // be made.
  IBaseDocKey* MakeKey(const std::vector<B_OID>& ids, const GUID& value = GUID_NULL) const;
  // The key of a file document: no server, the file's path as the database.
  static IBaseDocKey* MakeFileKey(const CString& path);

 private:
  B_Database* Open();
  void Close(B_Database* db);

  IAtriumNotify* m_pNotify = nullptr;  // borrowed
  IDatabaseConnect* m_pConnect = nullptr;
  B_Database* m_pLoginDb = nullptr;  // opened for LoginContext
  CString m_strServer;
  CString m_strDatabase;
};
