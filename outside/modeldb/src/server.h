// Where servers and databases live on disk.
#pragma once

#include <fcntl.h>

#include <string>

namespace mdb {

// Registry value that moves the data root (HKEY_CURRENT_USER).
inline constexpr const char* kDataRootKey = "Software\\KEST-Atrium\\modeldb";
inline constexpr const char* kDataRootValue = "DataRoot";
inline constexpr const char* kServerConf = "server.conf";
inline constexpr const char* kDbSuffix = ".kdb";

std::string DataRoot();
std::string ServerDir(const char* server);
std::string ServerConf(const char* server);
bool ServerExists(const char* server);
std::string DbPath(const char* server, const char* database);
std::string ReadAdminHash(const char* server);
void WriteAdminHash(const char* server, const std::string& hash);
void WipeSecret(std::string& s);

}  // namespace mdb
