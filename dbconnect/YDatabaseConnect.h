// The database connection service "Kest.DbConnect.4": IDatabaseConnect over
// YDbConnectCore and the change-notification hub IDatabaseWatch, one object
// with one identity and one reference count.
#pragma once

#include <afxdisp.h>
#include <dbconnect/IDatabaseConnect.h>
#include <dbconnect/IDatabaseWatch.h>

#include "YDbChangeHub.h"
#include "YDbConnectCore.h"

// Each interface below becomes a nested object inside this one whose methods recover the outer
// object to reach m_core and m_hub. A client holding either interface therefore keeps the whole
// service alive.
class YDatabaseConnect : public CCmdTarget {
  // Runtime creation goes through the default constructor, so the class must keep one without
  // parameters.
  DECLARE_DYNCREATE(YDatabaseConnect)
  DECLARE_OLECREATE(YDatabaseConnect)
 public:
  // m_hub and m_core are built before the body runs, so the server list and language ID have
  // already been read by then.
  YDatabaseConnect();
  // Reached through the last Release, not through a delete by a client.
  ~YDatabaseConnect() override;

  // The core takes references where most of these methods take pointers, so a null argument cannot
  // simply be dereferenced and passed on.
  BEGIN_INTERFACE_PART(DatabaseConnect, IDatabaseConnect)
    STDMETHOD(SetMethodProvider)(IUnknown* provider);
    STDMETHOD(GetServerList)(ostk::list<ServerEntry>* out);
    STDMETHOD(AddServer)(const ServerEntry* entry);
    STDMETHOD(RemoveServer)(const CString* name);
    STDMETHOD(ChangeServer)(const CString* name, const CString* text);
    STDMETHOD(ExistServer)(const CString* server, BOOL* exists);
    STDMETHOD(GetDatabaseList)(const CString* server, ostk::list<CString>* out);
    STDMETHOD(CreateDatabase)(const CString* server, const CString* database, const CString* adminPassword);
    STDMETHOD(DeleteDatabase)(const CString* server, const CString* database, const CString* adminPassword);
    STDMETHOD(Reserved)(void* a, void* b, void* c, void* d);
    // The handle must come back through CloseDatabase. Deleting it directly would leave its
    // address in the core's set of handed-out databases and the open count one too high.
    STDMETHOD(OpenDatabase)(const CString* server, const CString* database, B_Database** out);
    STDMETHOD(CloseDatabase)(B_Database* database);
    STDMETHOD_(long, GetOpenCount)(const CString* server, const CString* database);
    STDMETHOD_(BOOL, IsLoggedIn)(const CString* server, const CString* database);
    STDMETHOD(Login)(const CString* server, const CString* database, const CString* user, const CString* password,
                     BOOL forget);
    STDMETHOD(Logout)(const CString* server, const CString* database);
    STDMETHOD(GetLoginUser)(const CString* server, const CString* database, CString* user);
    // Concerns the one remembered login of the service, whereas GetLoginUser answers for a given
    // server and database.
    STDMETHOD(GetCurrentLogin)(CString* user, CString* password, CString* filter);
    STDMETHOD(SetLanguageID)(DWORD lcid);
    STDMETHOD_(DWORD, GetLanguageID)();
    STDMETHOD(SetLoginFilter)(const CString* server, const CString* database, const CString* filter);
    STDMETHOD_(CString, GetLoginFilter)(const CString* server, const CString* database);
    STDMETHOD(GetMethod)(const CString* server, const CString* database, IUnknown** out);
    STDMETHOD(GetLastErrorText)(CString* out);
    STDMETHOD(GetLastErrorCode)(long* out);
  END_INTERFACE_PART(DatabaseConnect)

  BEGIN_INTERFACE_PART(DatabaseWatch, IDatabaseWatch)
    STDMETHOD(AdviseObjects)(IUnknown* sink, const CString* keyB, const CString* keyA, DWORD mask,
                             ostk::list<B_OID>* objects);
    STDMETHOD(AdviseObject)(IUnknown* sink, const CString* keyB, const CString* keyA, DWORD mask,
                            const B_OID* object);
    STDMETHOD(AdviseDatabase)(IUnknown* sink, const CString* keyB, const CString* keyA, DWORD mask);
    STDMETHOD(UnadviseObjects)(IUnknown* sink, const CString* keyB, const CString* keyA,
                               ostk::list<B_OID>* objects);
    STDMETHOD(UnadviseObject)(IUnknown* sink, const CString* keyB, const CString* keyA,
                              const B_OID* object);
    STDMETHOD(UnadviseAll)(IUnknown* sink);
    // Also drops the sink's registrations for single objects under the same keys.
    STDMETHOD(UnadviseDatabase)(IUnknown* sink, const CString* keyB, const CString* keyA);
    STDMETHOD(NotifyChange)(IUnknown* sender, CString* keyB, CString* keyA,
                            ostk::list<DbChangeRecord>* changes);
  END_INTERFACE_PART(DatabaseWatch)
  DECLARE_INTERFACE_MAP()

 private:
  // R varies because the interface methods return long, BOOL, DWORD and CString as well as
  // HRESULT; the caller supplies the failure value in its own type.
  template <class R, class F>
  R Guarded(R failure, F&& f);

  bool m_bDbInit;
  // Destroyed after the body of the destructor has shut the database library
  // down: the hub then releases the sinks it still holds.
  YDbChangeHub m_hub;
  // Declared after the hub and so destroyed before it: the core is already gone when the hub
  // releases its last sinks.
  YDbConnectCore m_core;
};
