// The change-notification hub of the database connection service, and the
// interface its sinks implement. A database is named by two key strings
// (passed keyB before keyA) that the hub only compares.
#pragma once

#include <afx.h>
#include <dbconnect/DbChangeRecord.h>
#include <dbconnect/DbConnectIds.h>
#include <ostk/containers.h>

interface IDatabaseWatchSink : public IUnknown {
  STDMETHOD(OnDatabaseChange)(CString* keyB, CString* keyA, ostk::list<DbChangeRecord>* changes) PURE;  // 3
};

// Each registration holds one reference on its sink. A sink may be registered
// through any of its interfaces; the hub reaches it through IDatabaseWatchSink.
interface IDatabaseWatch : public IUnknown {
  STDMETHOD(AdviseObjects)(IUnknown* sink, const CString* keyB, const CString* keyA, DWORD mask,
                           ostk::list<B_OID>* objects) PURE;                                 // 3
  STDMETHOD(AdviseObject)(IUnknown* sink, const CString* keyB, const CString* keyA, DWORD mask,
                          const B_OID* object) PURE;                                        // 4
  STDMETHOD(AdviseDatabase)(IUnknown* sink, const CString* keyB, const CString* keyA, DWORD mask) PURE;  // 5
  STDMETHOD(UnadviseObjects)(IUnknown* sink, const CString* keyB, const CString* keyA,
                             ostk::list<B_OID>* objects) PURE;                               // 6
  STDMETHOD(UnadviseObject)(IUnknown* sink, const CString* keyB, const CString* keyA,
                            const B_OID* object) PURE;                                      // 7
  STDMETHOD(UnadviseAll)(IUnknown* sink) PURE;                                               // 8
  STDMETHOD(UnadviseDatabase)(IUnknown* sink, const CString* keyB, const CString* keyA) PURE;  // 9
  // Every sink with matching records gets them in one call, except the sender.
  STDMETHOD(NotifyChange)(IUnknown* sender, CString* keyB, CString* keyA,
                          ostk::list<DbChangeRecord>* changes) PURE;                         // 10
};
