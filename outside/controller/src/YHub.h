// The process's change hub and model database as the controller reaches them:
// through the shell's document manager and its connection service.
#pragma once

#include <afx.h>
#include <dbconnect/IDatabaseConnect.h>
#include <dbconnect/IDatabaseWatch.h>
#include <modeldb.h>
#include <ostk/containers.h>

#include "YRef.h"
#include "YTools.h"

namespace ctrl {

// The kinds of change the controller announces.
enum : DWORD {
  kChangeValue = 1,    // a value written (a name, an attribute)
  kChangeDeleted = 4,  // the object is gone
};
// The explorer's refresh codes after a delete, through IBaseView::Update.
enum : long { kRefreshKind2 = -2, kRefreshKind3 = -3 };

// The connection service; empty without a shell or document manager.
void ConnectionOf(const YTools& tools, YRef<IDatabaseConnect>& out);
// The connection service's change hub; empty when it cannot be reached.
void HubOf(const YTools& tools, YRef<IDatabaseWatch>& out);
// Tells every sink of the database (keys as the document core uses them:
// the database, then the server) of the changes; nothing without a hub.
void Announce(const YTools& tools, const CString& server, const CString& database,
              ostk::list<DbChangeRecord>& changes);

// A database of the connection service, closed again when it goes.
class YOpenDb {
 public:
  YOpenDb(const YTools& tools, const CString& server, const CString& database);
  ~YOpenDb();
  YOpenDb(const YOpenDb&) = delete;
  YOpenDb& operator=(const YOpenDb&) = delete;
  B_Database* Get() const { return m_pDb; }

 private:
  YRef<IDatabaseConnect> m_connect;
  B_Database* m_pDb = nullptr;
};

}  // namespace ctrl
