// The exception with its texts, the counted start-up and the id's text form.
#include <cctype>
#include <istream>
#include <mutex>
#include <ostream>

#include "conn.h"

namespace {
std::recursive_mutex g_initMutex;
long g_kestUses = 0;
long g_layerUses = 0;
std::string g_language;  // user-interface language of the texts

bool German() {
  std::lock_guard<std::recursive_mutex> g(g_initMutex);
  const std::string& l = g_language;
  return l.size() >= 2 && (l[0] == 'd' || l[0] == 'D') && (l[1] == 'e' || l[1] == 'E');
}

const char* Text(long code) {
  bool de = German();
  switch (code) {
    case ex_Db::UnknownServer: return de ? "Unbekannter Server" : "unknown server";
    case ex_Db::UnknownDatabase: return de ? "Unbekannte Datenbank" : "unknown database";
    case ex_Db::LoginRefused: return de ? "Anmeldung abgelehnt" : "login refused";
    case ex_Db::Locked: return de ? "Von einem anderen Benutzer gesperrt" : "locked by another user";
    case ex_Db::ObjectDeleted: return de ? "Objekt ist gelöscht" : "object deleted";
    case ex_Db::InvalidHandle: return de ? "Ungültiger Verweis" : "invalid handle";
    case ex_Db::MissingFilter: return de ? "Filter nicht vorhanden" : "missing filter";
    case ex_Db::StorageFailure: return de ? "Speicherfehler" : "storage failure";
    case ex_Db::NewerSchema:
      return de ? "Die Datenbank stammt von einer neueren Version"
                : "the database was written by a newer version";
    case ex_Db::BadArgument: return de ? "Ungültiger Wert" : "invalid value";
    case ex_Db::AlreadyExists: return de ? "Existiert bereits" : "already exists";
    case ex_Db::WrongClass: return de ? "Falsche Objektklasse" : "wrong object class";
  }
  return de ? "Datenbankfehler" : "database error";
}
}  // namespace

ex_Db::ex_Db(long code, const std::string& detail) : m_code(code), m_text(Text(code)) {
  if (!detail.empty()) m_text += ": " + detail;
}
ex_Db::~ex_Db() = default;
const char* ex_Db::GetErrorText() const { return m_text.c_str(); }

void InitKestDb(const char* product, const char* language, long codePage) {
  (void)product;
  (void)codePage;  // texts are UTF-8 whatever the code page
  mdb::Hook("InitKestDb");
  std::lock_guard<std::recursive_mutex> g(g_initMutex);
  ++g_kestUses;
  if (language) g_language = language;
}

void DeinitKestDb() {
  std::lock_guard<std::recursive_mutex> g(g_initMutex);
  // A use begun by InitDbLayer is ended first, so a configuration service that
  // pairs InitDbLayer with DeinitKestDb never ends a connection's use.
  if (g_layerUses > 0)
    --g_layerUses;
  else if (g_kestUses > 0)
    --g_kestUses;
}

void B_Database::InitDbLayer(const char* client, const char* language) {
  (void)client;
  {
    // Counted even when it fails: its caller ends the use with DeinitKestDb
    // in any case, and that must not end a use of a connection.
    std::lock_guard<std::recursive_mutex> g(g_initMutex);
    ++g_layerUses;
    if (language) g_language = language;
  }
  mdb::Hook("InitDbLayer");
}

namespace B_TestHooks {
long KestInitCount() {
  std::lock_guard<std::recursive_mutex> g(g_initMutex);
  return g_kestUses;
}
long LayerInitCount() {
  std::lock_guard<std::recursive_mutex> g(g_initMutex);
  return g_layerUses;
}
}  // namespace B_TestHooks

std::ostream& operator<<(std::ostream& os, const B_OID& oid) { return os << '#' << oid.Value(); }

std::istream& operator>>(std::istream& is, B_OID& oid) {
  char c = 0;
  if (!(is >> c) || c != '#') {
    is.setstate(std::ios::failbit);
    return is;
  }
  unsigned long long v = 0;
  int digits = 0;
  while (digits < 11 && std::isdigit(is.peek())) {
    v = v * 10 + static_cast<unsigned>(is.get() - '0');
    ++digits;
  }
  if (digits == 0 || digits > 10 || v > 0xFFFFFFFFull) {
    is.setstate(std::ios::failbit);
    return is;
  }
  oid = B_OID(static_cast<uint32_t>(v));
  return is;
}
