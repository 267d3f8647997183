// Servers (named directories under the data root), names, password hashes.
#include <crypt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "conn.h"
#include "server.h"

#include <windows.h>

namespace fs = std::filesystem;

namespace mdb {

namespace {
// Wipes a secret copy before its memory is given back.
void Wipe(std::string& s) {
  // explicit_bzero is used since a plain memset on memory about to be released may be optimised
  // away. It has to come before clear(), after which the size is zero and nothing would be wiped.
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

// Gives an empty string when the key or value is missing, the value is not REG_SZ, or it exceeds
// 4,095 bytes; DataRoot then tries its next source.
std::string RegistryRoot() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDataRootKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char buf[4096];
  DWORD type = 0, size = sizeof buf - 1;
  LONG rc = RegQueryValueExA(key, kDataRootValue, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return {};
  // Registry strings may be stored without a terminator. The query was offered one byte less than
  // the buffer, so even a full 4,095-byte value leaves buf[4095] for the zero.
  buf[size < sizeof buf ? size : sizeof buf - 1] = 0;
  return buf;
}
}  // namespace

// The first source that is set wins: KEST_DATA_DIR, the registry, XDG_DATA_HOME, then HOME. An
// empty variable counts as unset. The registry path is used as it stands, while the others get
// "servers" appended.
std::string DataRoot() {
  if (const char* e = std::getenv("KEST_DATA_DIR"); e && *e) return (fs::path(e) / "servers").string();
  std::string reg = RegistryRoot();
  if (!reg.empty()) return reg;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    return (fs::path(x) / "kest-atrium" / "servers").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home ? home : ".") / ".local" / "share" / "kest-atrium" / "servers").string();
}

// ServerDir and DbPath use the name as one path component, so separators are refused, and the ban
// on a leading dot also covers "..". The limit counts bytes, not letters: 100 pass, 101 throw.
void CheckName(const char* name, const char* what) {
  if (!name || !*name) throw ex_Db(ex_Db::BadArgument, std::string("empty ") + what + " name");
  size_t n = std::strlen(name);
  if (n > 100) throw ex_Db(ex_Db::BadArgument, std::string(what) + " name too long");
  if (name[0] == '.' || name[0] == ' ')
    throw ex_Db(ex_Db::BadArgument, std::string(what) + " name may not start with '.' or a space");
  for (size_t i = 0; i < n; ++i) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the control
    // character test below.
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == 0x7F)
      throw ex_Db(ex_Db::BadArgument, std::string(what) + " name holds a character a file name may not");
  }
}

std::string ServerDir(const char* server) {
  CheckName(server, "server");
  return (fs::path(DataRoot()) / server).string();
}

std::string ServerConf(const char* server) { return (fs::path(ServerDir(server)) / kServerConf).string(); }

// The error_code overload turns a missing folder into false; a bad server name still throws from
// CheckName.
bool ServerExists(const char* server) {
  std::error_code ec;
  return fs::is_regular_file(ServerConf(server), ec);
}

std::string DbPath(const char* server, const char* database) {
  CheckName(database, "database");
  return (fs::path(ServerDir(server)) / (std::string(database) + kDbSuffix)).string();
}

std::string ReadAdminHash(const char* server) {
  std::ifstream f(ServerConf(server));
  std::string line;
  // The first matching line wins, and 11 is the length of its prefix. A file that cannot be opened
  // yields no lines, hence an empty hash, which VerifyPassword rejects.
  while (std::getline(f, line))
    if (line.rfind("admin_hash=", 0) == 0) return line.substr(11);
  return {};
}

void WriteAdminHash(const char* server, const std::string& hash) {
  std::string conf = ServerConf(server);
  std::string tmp = conf + ".tmp";
  {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) throw ex_Db(ex_Db::StorageFailure, "cannot write the server settings");
    std::string text = "# model database server\nadmin_hash=" + hash + "\n";
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) throw ex_Db(ex_Db::StorageFailure, "cannot write the server settings");
  }
  std::error_code ec;
  // The text is already synced under a temporary name in the same folder, so this rename swaps it
  // in whole and readers find either the old or the new settings.
  fs::rename(tmp, conf, ec);
  if (ec) throw ex_Db(ex_Db::StorageFailure, "cannot write the server settings");
}

std::string HashPassword(const char* password) {
  if (!password || !*password) throw ex_Db(ex_Db::BadArgument, "empty password");
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // Passing no random bytes makes the library draw its own, so hashing one password twice gives
  // different strings.
  if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt))
    throw ex_Db(ex_Db::StorageFailure, "no salt");
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  const char* h = crypt_rn(password, salt, data.get(), sizeof(crypt_data));
  if (!h || h[0] == '*') {
    explicit_bzero(data.get(), sizeof(crypt_data));
    throw ex_Db(ex_Db::StorageFailure, "password hashing failed");
  }
  // h points into data, so the result must be copied out before the wipe.
  std::string out = h;
  explicit_bzero(data.get(), sizeof(crypt_data));
  return out;
}

bool VerifyPassword(const char* password, const std::string& hash) {
  if (!password || hash.size() < 3 || hash[0] != '$') return false;
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  // The stored hash doubles as the setting: it carries its own salt and cost, so the right
  // password reproduces the same string.
  const char* h = crypt_rn(password, hash.c_str(), data.get(), sizeof(crypt_data));
  bool ok = false;
  if (h && h[0] != '*' && std::strlen(h) == hash.size()) {
    unsigned char diff = 0;  // compare in constant time
    for (size_t i = 0; i < hash.size(); ++i) diff |= static_cast<unsigned char>(h[i] ^ hash[i]);
    ok = diff == 0;
  }
  explicit_bzero(data.get(), sizeof(crypt_data));
  return ok;
}

void WipeSecret(std::string& s) { Wipe(s); }

}  // namespace mdb
