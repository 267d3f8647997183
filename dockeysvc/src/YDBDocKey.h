// A document key of a database: the value, a server name and a database name.
#pragma once

#include <dockey/IDBDocKey.h>

#include "YBaseDocKey.h"

class YDBDocKey : public YBaseDocKey {
  DECLARE_DYNCREATE(YDBDocKey)
  DECLARE_OLECREATE(YDBDocKey)
 public:
  YDBDocKey() = default;

  BOOL IsEqual(IBaseDocKey* other, BOOL skipClassCheck) override;
  BOOL IsLess(IBaseDocKey* other, BOOL skipClassCheck) override;
  long Assign(IBaseDocKey* other, BOOL skipClassCheck) override;

  CString m_strServer;
  CString m_strDatabase;

  BEGIN_INTERFACE_PART(DBDocKey, IDBDocKey)
    STDMETHOD_(void, SetServer)(const CString& server);
    STDMETHOD_(CString, GetServer)();
    STDMETHOD_(void, SetDatabase)(const CString& database);
    STDMETHOD_(CString, GetDatabase)();
  END_INTERFACE_PART(DBDocKey)

 protected:
  DECLARE_INTERFACE_MAP()
};
