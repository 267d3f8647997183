// The database connection service "Kest.DbConnect.4": IDatabaseConnect over
// YDbConnectCore and the change-notification hub IDatabaseWatch, one object
// with one identity and one reference count.
#pragma once

#include <afxdisp.h>
#include <dbconnect/IDatabaseConnect.h>
#include <dbconnect/IDatabaseWatch.h>

#include "YDbChangeHub.h"
#include "YDbConnectCore.h"

class YDatabaseConnect : public CCmdTarget {
  DECLARE_DYNCREATE(YDatabaseConnect)
  DECLARE_OLECREATE(YDatabaseConnect)
 public:
  YDatabaseConnect();
  ~YDatabaseConnect() override;

  BEGIN_INTERFACE_PART(DatabaseConnect, IDatabaseConnect)
    STDMETHOD(SetMethodProvider)(IUnknown* provider) override;
    STDMETHOD(GetServerList)(ostk::list<ServerEntry>* out) override;
    STDMETHOD(AddServer)(const ServerEntry* entry) override;
    STDMETHOD(RemoveServer)(const CString* name) override;
    STDMETHOD(ChangeServer)(const CString* name, const CString* text) override;
    STDMETHOD(ExistServer)(const CString* server, BOOL* exists) override;
    STDMETHOD(GetDatabaseList)(const CString* server, ostk::list<CString>* out) override;
    STDMETHOD(CreateDatabase)(const CString* server, const CString* database, const CString* adminPassword) override;
    STDMETHOD(DeleteDatabase)(const CString* server, const CString* database, const CString* adminPassword) override;
    STDMETHOD(Reserved)(void* a, void* b, void* c, void* d) override;
    STDMETHOD(OpenDatabase)(const CString* server, const CString* database, B_Database** out) override;
    STDMETHOD(CloseDatabase)(B_Database* database) override;
    STDMETHOD_(long, GetOpenCount)(const CString* server, const CString* database) override;
    STDMETHOD_(BOOL, IsLoggedIn)(const CString* server, const CString* database) override;
    STDMETHOD(Login)(const CString* server, const CString* database, const CString* user, const CString* password,
                     BOOL forget) override;
    STDMETHOD(Logout)(const CString* server, const CString* database) override;
    STDMETHOD(GetLoginUser)(const CString* server, const CString* database, CString* user) override;
    STDMETHOD(GetCurrentLogin)(CString* user, CString* password, CString* filter) override;
    STDMETHOD(SetLanguageID)(DWORD lcid) override;
    STDMETHOD_(DWORD, GetLanguageID)() override;
    STDMETHOD(SetLoginFilter)(const CString* server, const CString* database, const CString* filter) override;
    STDMETHOD_(CString, GetLoginFilter)(const CString* server, const CString* database) override;
    STDMETHOD(GetMethod)(const CString* server, const CString* database, IUnknown** out) override;
    STDMETHOD(GetLastErrorText)(CString* out) override;
    STDMETHOD(GetLastErrorCode)(long* out) override;
  END_INTERFACE_PART(DatabaseConnect)

  BEGIN_INTERFACE_PART(DatabaseWatch, IDatabaseWatch)
    STDMETHOD(AdviseObjects)(IUnknown* sink, const CString* keyB, const CString* keyA, DWORD mask,
                             ostk::list<B_OID>* objects) override;
    STDMETHOD(AdviseObject)(IUnknown* sink, const CString* keyB, const CString* keyA, DWORD mask,
                            const B_OID* object) override;
    STDMETHOD(AdviseDatabase)(IUnknown* sink, const CString* keyB, const CString* keyA, DWORD mask) override;
    STDMETHOD(UnadviseObjects)(IUnknown* sink, const CString* keyB, const CString* keyA,
                               ostk::list<B_OID>* objects) override;
    STDMETHOD(UnadviseObject)(IUnknown* sink, const CString* keyB, const CString* keyA,
                              const B_OID* object) override;
    STDMETHOD(UnadviseAll)(IUnknown* sink) override;
    STDMETHOD(UnadviseDatabase)(IUnknown* sink, const CString* keyB, const CString* keyA) override;
    STDMETHOD(NotifyChange)(IUnknown* sender, CString* keyB, CString* keyA,
                            ostk::list<DbChangeRecord>* changes) override;
  END_INTERFACE_PART(DatabaseWatch)
  DECLARE_INTERFACE_MAP()

 private:
  template <class R, class F>
  R Guarded(R failure, F&& f);

  bool m_bDbInit;
  // Destroyed after the body of the destructor has shut the database library
  // down: the hub then releases the sinks it still holds.
  YDbChangeHub m_hub;
  YDbConnectCore m_core;
};
