// The configuration service "KEST.CONFIGAPI.4": IConfAPI over YConfStore.
#pragma once

#include <afxdisp.h>
#include <confapi/IConfAPI.h>

#include "YConfStore.h"

// One object behind both interfaces. Open databases, administrator confirmations and the last
// error belong to the object, so a second object starts without them.
class YConfAPI : public CCmdTarget {
  DECLARE_DYNCREATE(YConfAPI)
  DECLARE_OLECREATE(YConfAPI)
 public:
  YConfAPI();
  ~YConfAPI() override;

  BEGIN_INTERFACE_PART(ConfAPI, IConfAPI)
    STDMETHOD_(int, GetFilterList)(const CString& server, long localeId,
                                   ostk::list<FilterListEntry>& entries);
    STDMETHOD_(int, GetLanguages)(const CString& server, ostk::set<CString>& filterKeys,
                                  ostk::map<long, CString>& languages, ostk::set<FilterKeyAttr>& texts);
    STDMETHOD_(int, Reserved)(void* a, void* b);
    STDMETHOD_(int, ReadFilter)(const CString& server, const CString& key, FilterRecord& record);
    // Gives 1 unless IsAdminUserOk succeeded before on this object for the same server;
    // DeleteFilter and ImportFilter have the same condition.
    STDMETHOD_(int, StoreFilter)(const CString& server, const CString& key, FilterRecord& record);
    STDMETHOD_(int, DeleteFilter)(const CString& server, const CString& key);
    STDMETHOD_(int, ExportFilter)(const CString& server, const CString& key, const CString& path);
    STDMETHOD_(int, ImportFilter)(const CString& server, const CString& path);
    STDMETHOD_(int, IsAdminUserOk)(const CString& server, const CString& password);
  END_INTERFACE_PART(ConfAPI)

  BEGIN_INTERFACE_PART(ConfAPIError, IConfAPIError)
    STDMETHOD_(int, GetLastErrorText)(CString& text);
  END_INTERFACE_PART(ConfAPIError)
  DECLARE_INTERFACE_MAP()

 private:
  // Defined in the .cpp file, which is enough as long as only the methods there use it.
  template <class Body>
  int Call(Body&& body);

  static CString InterfaceLanguage();
  // Built from the result of InterfaceLanguage, so the database library is initialized before the
  // constructor's body runs.
  YConfStore m_store;
};
