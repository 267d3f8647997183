// The work of the configuration service over the configuration databases of
// the servers, one critical section around every operation. Database errors
// are shown in a message box with the library's text and give 1.
#pragma once

#include <confapi/FilterRecord.h>

#include <cfgstore.h>
#include <ostk/os_mutex.h>

#include <functional>
#include <memory>

class YConfStore {
 public:
  // Prepares the configuration database library for this client; a failure is
  // shown and the object works on (its operations then fail).
  explicit YConfStore(const char* language);
  virtual ~YConfStore();
  YConfStore(const YConfStore&) = delete;
  YConfStore& operator=(const YConfStore&) = delete;

  int GetFilterList(const CString& server, long localeId, ostk::list<FilterListEntry>& entries);
  int GetLanguages(const CString& server, ostk::set<CString>& filterKeys, ostk::map<long, CString>& languages,
                   ostk::set<FilterKeyAttr>& texts);
  int ReadFilter(const CString& server, const CString& key, FilterRecord& record);
  // Replaces the filter of the key (stored in upper case) as one change: a
  // store that does not complete leaves the old filter as it was.
  int StoreFilter(const CString& server, const CString& key, const FilterRecord& record);
  int DeleteFilter(const CString& server, const CString& key);
  int ExportFilter(const CString& server, const CString& key, const CString& path);
  int ImportFilter(const CString& server, const CString& path);
  // 0 when the library accepts the administrator password; that confirms the
  // administrator of the server for the writing operations of this object.
  int IsAdminUserOk(const CString& server, const CString& password);

  // Why the last operation failed; empty after one that succeeded.
  CString LastErrorText() const;
  void SetLastErrorText(const char* text);

  size_t OpenDatabaseCount() const { return m_mapDatabases.size(); }

 protected:
  // A new, unopened database handle.
  virtual std::unique_ptr<B_Database> NewDatabase();
  // Closes one database at destruction (tests replace it).
  std::function<void(B_Database&)> m_closeDb = [](B_Database& db) { db.CloseDb(); };

 private:
  B_Database& GetConfDatabase(const CString& server);
  // False, with the refusal as the last error, without a confirmed administrator.
  bool AdminConfirmed(const CString& server);
  void ReadWork(const CString& server, const CString& key, FilterRecord& record);
  void StoreWork(const CString& server, const CString& key, const FilterRecord& record);
  // Runs one operation inside the critical section, turning database errors
  // into the message box and 1.
  int Guarded(const std::function<void()>& work);

  os_critical_section m_critSection{0};
  ostk::map<CString, std::unique_ptr<B_Database>> m_mapDatabases;
  ostk::set<CString> m_adminConfirmed;
  CString m_strLastError;
};
