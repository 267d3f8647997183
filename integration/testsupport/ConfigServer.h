// A temporary database server with its configuration database, as the
// configuration service finds one on a real installation.
#pragma once

#include <cfgstore.h>

namespace kest::testing {

inline void NewConfigServer(const char* server, const char* adminPassword) {
  B_Database::CreateSrv(server, adminPassword);
  B_Database db;
  db.CreateDb(server, kCfgStoreDb);
  db.InitializeDatabase(0, 0);
}

}  // namespace kest::testing
