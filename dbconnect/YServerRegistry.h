// The server list and the data language in the registry, through the registry
// service: application "Database", section "Server", one REG_SZ value per
// server (name = server name, data = its text); "KEST-Atrium" "International"
// "LanguageID".
#pragma once

#include <afx.h>
#include <dbconnect/ServerEntry.h>

#include <vector>

class YServerRegistry {
 public:
  YServerRegistry() = delete;

  // The servers in the registry's order. A value that does not fit the usual
  // buffers is read again with buffers of its size; one that still cannot be
  // read is skipped, and the values after it are still loaded.
  static std::vector<ServerEntry> Load();
  static BOOL Write(const ServerEntry& entry);
  static BOOL Delete(const CString& name);

  static DWORD ReadLanguageID();
  static BOOL WriteLanguageID(DWORD lcid);
};
