// The configuration service: filters of a server's configuration database,
// their texts and languages, filter exchange files and the administrator
// check. Every operation returns 0 for success and 1 for failure.
#pragma once

#include <confapi/ConfApiIds.h>
#include <confapi/FilterRecord.h>

// The results of every operation.
constexpr int kConfDone = 0;
constexpr int kConfFailed = 1;

interface IConfAPI : public IUnknown {
  // Appends one entry per filter, named in the language of localeId.
  STDMETHOD_(int, GetFilterList)(const CString& server, long localeId,
                                 ostk::list<FilterListEntry>& entries) PURE;  // 3
  // Inserts every filter key, every language with its display text and every
  // filter text; the containers are not cleared first.
  STDMETHOD_(int, GetLanguages)(const CString& server, ostk::set<CString>& filterKeys,
                                ostk::map<long, CString>& languages,
                                ostk::set<FilterKeyAttr>& texts) PURE;  // 4
  STDMETHOD_(int, Reserved)(void* a, void* b) PURE;  // 5: does nothing, 0
  STDMETHOD_(int, ReadFilter)(const CString& server, const CString& key, FilterRecord& record) PURE;  // 6
  // Writing slots (7, 8, 10) need an administrator confirmed by IsAdminUserOk
  // on the same object for that server.
  STDMETHOD_(int, StoreFilter)(const CString& server, const CString& key,
                               FilterRecord& record) PURE;  // 7
  STDMETHOD_(int, DeleteFilter)(const CString& server, const CString& key) PURE;  // 8
  STDMETHOD_(int, ExportFilter)(const CString& server, const CString& key, const CString& path) PURE;  // 9
  STDMETHOD_(int, ImportFilter)(const CString& server, const CString& path) PURE;  // 10
  STDMETHOD_(int, IsAdminUserOk)(const CString& server, const CString& password) PURE;  // 11
};

// Why the last operation of the same object failed, for the caller's dialog
// (a write refused for want of an administrator, a database error's text).
interface IConfAPIError : public IUnknown {
  // Copies the text of the last failure, empty after a success; 0.
  STDMETHOD_(int, GetLastErrorText)(CString& text) PURE;  // 3
};

// The text of a write refused because no administrator was confirmed.
#define KEST_CONFAPI_ADMIN_REQUIRED "administrator login required for this server"
