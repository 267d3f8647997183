// The database connection service: configured servers, databases and logins,
// the method of a logged-in database and the last database error. Unless noted
// an operation returns 0 for success and 1 for failure. Strings and lists are
// the framework's and the kit's objects, so the interface is in-process only.
#pragma once

#include <afx.h>
#include <dbconnect/DbConnectIds.h>
#include <dbconnect/ServerEntry.h>
#include <ostk/containers.h>

class B_Database;

// The result of an operation that failed.
constexpr HRESULT KEST_DBC_FAILED = 1;

// Set in the result of Login when the database refused the user; the low bits
// carry the database's refusal code.
constexpr HRESULT KEST_LOGIN_REFUSED = static_cast<HRESULT>(0x80000000u);

interface IDatabaseConnect : public IUnknown {
  // provider: an IMethodProvider (its slot 3 gives the method manager).
  STDMETHOD(SetMethodProvider)(IUnknown* provider) PURE;                                     // 3
  STDMETHOD(GetServerList)(ostk::list<ServerEntry>* out) PURE;                              // 4: 1 when none
  STDMETHOD(AddServer)(const ServerEntry* entry) PURE;                                       // 5
  STDMETHOD(RemoveServer)(const CString* name) PURE;                                         // 6
  // Writes the new text; this object keeps listing the old one.
  STDMETHOD(ChangeServer)(const CString* name, const CString* text) PURE;                   // 7
  STDMETHOD(ExistServer)(const CString* server, BOOL* exists) PURE;                         // 8: always 0
  STDMETHOD(GetDatabaseList)(const CString* server, ostk::list<CString>* out) PURE;         // 9
  STDMETHOD(CreateDatabase)(const CString* server, const CString* database,
                            const CString* adminPassword) PURE;                             // 10
  STDMETHOD(DeleteDatabase)(const CString* server, const CString* database,
                            const CString* adminPassword) PURE;                             // 11
  STDMETHOD(Reserved)(void* a, void* b, void* c, void* d) PURE;                             // 12: always 1
  // The caller owns *out until it hands it back through CloseDatabase.
  STDMETHOD(OpenDatabase)(const CString* server, const CString* database, B_Database** out) PURE;  // 13
  STDMETHOD(CloseDatabase)(B_Database* database) PURE;                                       // 14
  STDMETHOD_(long, GetOpenCount)(const CString* server, const CString* database) PURE;     // 15
  STDMETHOD_(BOOL, IsLoggedIn)(const CString* server, const CString* database) PURE;       // 16
  // 0, 1, or KEST_LOGIN_REFUSED | the database's refusal code.
  STDMETHOD(Login)(const CString* server, const CString* database, const CString* user,
                   const CString* password, BOOL forget) PURE;                              // 17
  STDMETHOD(Logout)(const CString* server, const CString* database) PURE;                   // 18: always 0
  STDMETHOD(GetLoginUser)(const CString* server, const CString* database, CString* user) PURE;  // 19
  STDMETHOD(GetCurrentLogin)(CString* user, CString* password, CString* filter) PURE;        // 20
  STDMETHOD(SetLanguageID)(DWORD lcid) PURE;                                                 // 21: 0
  STDMETHOD_(DWORD, GetLanguageID)() PURE;                                                   // 22
  STDMETHOD(SetLoginFilter)(const CString* server, const CString* database, const CString* filter) PURE;  // 23
  STDMETHOD_(CString, GetLoginFilter)(const CString* server, const CString* database) PURE;  // 24
  // The method manager's result, or 1.
  STDMETHOD(GetMethod)(const CString* server, const CString* database, IUnknown** out) PURE;  // 25
  STDMETHOD(GetLastErrorText)(CString* out) PURE;                                            // 26
  STDMETHOD(GetLastErrorCode)(long* out) PURE;                                               // 27
};
