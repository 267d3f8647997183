// What the files of the connection share: the process-wide registry of
// connections, the journalled tables and the sessions that prove a lock
// holder alive.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "conn.h"
#include "journal.h"

namespace mdb {

extern std::recursive_mutex g_mutex;
// Open connections of this process, by connection id.
std::set<int64_t>& LiveConns();
// Connections with queued creations, with the process that queued them (a
// forked child must not write its parent's queue).
std::vector<std::pair<Conn*, int64_t>>& QueuedConns();
// Its size, for cached reads that only ask whether any are queued; changed
// under g_mutex with the list.
extern std::atomic<size_t> g_queuedCount;
void Unqueue(Conn* c);
extern thread_local bool t_undoing;
constexpr size_t kQueueLimit = 4096;
constexpr int64_t kOidBlockMax = 4096;

extern const char* const kSchema;
// The table's own name when brackets journal it, else null.
const char* KnownTable(const std::string& t);
// Tables whose rows are named by object ids (the others have their own).
bool IsObjectTable(const char* t);
// Statement texts per table, kept for the life of the process so their
// addresses can key the statement cache.
struct TableSql {
  std::string select, del;
};
const TableSql& SqlFor(const char* table);

// This process's session on a database: a random id and an advisory lock
// the kernel holds on the file beside the database for as long as the
// process lives (also across PID namespaces, where process ids mean nothing).
int64_t HoldSession(const std::string& dbPath);
// The same, first making sure the file beside the database is the one
// held (a database deleted and made again has a new one).
void HoldSessionChecked(const std::string& dbPath);
// Whether the session is held by a living process.
bool SessionAlive(const std::string& dbPath, int64_t session);
// The file beside a database that carries the sessions' locks.
std::string SessionFile(const std::string& dbPath);

}  // namespace mdb
