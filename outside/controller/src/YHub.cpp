/*
 * Reaches the connection service through the shell's document manager, and from it the change hub
 * and opened databases. A missing link leaves the result empty, which Announce and YOpenDb test
 * before use.
 */
#include "YHub.h"

#include <docmanager/IDocManager.h>
#include <shell/IAtriumNotify.h>

namespace ctrl {

void ConnectionOf(const YTools& tools, YRef<IDatabaseConnect>& out) {
  // Emptied first, so a caller's earlier connection does not survive a failed lookup.
  out.Reset();
  IDocManager* manager = tools.m_pShell ? tools.m_pShell->GetDocManager() : nullptr;
  if (manager && FAILED(manager->GetDatabaseConnect(out.Out()))) out.Reset();
}

void HubOf(const YTools& tools, YRef<IDatabaseWatch>& out) {
  YRef<IDatabaseConnect> connect;
  ConnectionOf(tools, connect);
  if (connect && FAILED(connect->QueryInterface(IID_IDatabaseWatch, reinterpret_cast<void**>(out.Out()))))
    out.Reset();
}

void Announce(const YTools& tools, const CString& server, const CString& database,
              ostk::list<DbChangeRecord>& changes) {
  if (changes.empty()) return;
  YRef<IDatabaseWatch> hub;
  HubOf(tools, hub);
  // Local copies, because the hub takes pointers to changeable strings.
  CString keyB = database, keyA = server;
  // No sender: the controller is no sink, every watcher hears it.
  if (hub) hub->NotifyChange(nullptr, &keyB, &keyA, &changes);
}

YOpenDb::YOpenDb(const YTools& tools, const CString& server, const CString& database) {
  ConnectionOf(tools, m_connect);
  if (m_connect && m_connect->OpenDatabase(&server, &database, &m_pDb) != 0) m_pDb = nullptr;
}

YOpenDb::~YOpenDb() {
  // Closes just what was opened; the connection member is released after this body, so it is still
  // there for the call.
  if (m_connect && m_pDb) m_connect->CloseDatabase(m_pDb);
}

}  // namespace ctrl
