// The document's context: server and database names, the open database, the
// user, the data language and the method of the login.
#pragma once

#include <afx.h>
#include <doccore/DocCoreIds.h>
#include <modeldb.h>

interface IDocContext : public IUnknown {
  STDMETHOD_(long, GetServerName)(CString& out) PURE;        // 3
  STDMETHOD_(long, GetDatabaseName)(CString& out) PURE;      // 4
  // The document's own open database (still the document's); 1 when none.
  STDMETHOD_(long, GetDatabase)(B_Database** out) PURE;      // 5
  STDMETHOD_(long, GetUser)(B_User& out) PURE;               // 6
  STDMETHOD_(long, Reserved7)() PURE;                        // 7
  STDMETHOD_(long, GetLanguage)(B_Language& out) PURE;       // 8: 0 when filled
  STDMETHOD_(long, Reserved9)() PURE;                        // 9
  STDMETHOD_(long, Reserved10)() PURE;                       // 10
  // No reference added; null when the login has no method.
  STDMETHOD_(IUnknown*, GetMethodUnknown)() PURE;            // 11
};
