// The database part of a document key: server and database names.
#pragma once

#include <afx.h>
#include <dockey/DocKeyIds.h>

interface IDBDocKey : public IUnknown {
  STDMETHOD_(void, SetServer)(const CString& server) PURE;      // 3
  STDMETHOD_(CString, GetServer)() PURE;                        // 4
  STDMETHOD_(void, SetDatabase)(const CString& database) PURE;  // 5
  STDMETHOD_(CString, GetDatabase)() PURE;                      // 6
};
