// Change brackets: before-images of touched rows, nesting, end and cancel.
#include <atomic>

#include "conn_internal.h"

namespace mdb {

namespace {
// Shared by the connections of the process, so a higher id means a later Begin; TargetStack
// compares ids on that basis. Ids start at 1, which keeps them clear of the 0 that CheckWritable
// reports as the bracket of a plain object lock.
std::atomic<int64_t> g_nextBracket{1};
}

void Conn::Begin(long owner) {
  m_brackets[owner].push_back(g_nextBracket++);
  ++m_openBrackets;
  m_current = owner;
  m_hasCurrent = true;
}

// The owner need not have an open bracket: TargetStack then falls back to the bracket begun last.
void Conn::Select(long owner) {
  m_current = owner;
  m_hasCurrent = true;
}

int Conn::Depth(long owner) const {
  auto it = m_brackets.find(owner);
  return it == m_brackets.end() ? 0 : static_cast<int>(it->second.size());
}

// Ends the owner's innermost bracket; without an open one it does nothing. The stacks in memory
// change only after Write has returned, so when it throws, the bracket stays open and can be ended
// or cancelled again.
void Conn::End(long owner) {
  auto it = m_brackets.find(owner);
  if (it == m_brackets.end() || it->second.empty()) return;
  int64_t id = it->second.back();
  ::mdb::Owner me = Self();
  // A nested end commits nothing for good: its images and claims pass to the parent. With the
  // stack {3, 8}, ending 8 relabels its rows as 3, so a later cancel of 3 takes back the changes
  // of both.
  if (it->second.size() > 1) {
    int64_t parent = it->second[it->second.size() - 2];
    Write([&] {
      Q("UPDATE journal SET bracket=? WHERE start=? AND conn=? AND bracket=?")
          .Bind(1, parent).Bind(2, me.session).Bind(3, me.conn).Bind(4, id).Run();
      Q("UPDATE claims SET bracket=? WHERE start=? AND conn=? AND bracket=?")
          .Bind(1, parent).Bind(2, me.session).Bind(3, me.conn).Bind(4, id).Run();
    });
    // The parent also takes over which rows have an image; otherwise its next Touch of such a row
    // would journal the already changed state.
    auto& mine = m_seen[id];
    m_seen[parent].insert(mine.begin(), mine.end());
    if (auto c = m_created.find(id); c != m_created.end()) {
      m_created[parent].insert(c->second.begin(), c->second.end());
      m_created.erase(id);
    }
  } else {
    // The outermost end is the durable commit of the whole bracket.
    m_forceFull = true;
    try {
      Write([&] {
        Q("DELETE FROM journal WHERE start=? AND conn=? AND bracket=?")
            .Bind(1, me.session).Bind(2, me.conn).Bind(3, id).Run();
        Q("DELETE FROM claims WHERE start=? AND conn=? AND bracket=?")
            .Bind(1, me.session).Bind(2, me.conn).Bind(3, id).Run();
      });
    } catch (...) {
      // The flag must not outlive this write, even a failed one, or later writes would run with it
      // too.
      m_forceFull = false;
      throw;
    }
    m_forceFull = false;
  }
  m_seen.erase(id);
  m_created.erase(id);
  it->second.pop_back();
  --m_openBrackets;
}

// Undoes the owner's innermost bracket only; brackets around it stay open with their own images.
// As in End, a throwing undo leaves the stack as it was.
void Conn::Cancel(long owner) {
  auto it = m_brackets.find(owner);
  if (it == m_brackets.end() || it->second.empty()) return;
  int64_t id = it->second.back();
  UndoBracket(id, Self());
  m_seen.erase(id);
  m_created.erase(id);
  it->second.pop_back();
  --m_openBrackets;
}

void Conn::UndoBracket(int64_t bracket, const ::mdb::Owner& o) {
  // Holds m_forceFull for the length of the function; the destructor clears it also when Write
  // throws.
  struct Full {
    bool& f;
    explicit Full(bool& x) : f(x) { f = true; }
    ~Full() { f = false; }
  } full(m_forceFull);
  // Restoring the rows and dropping their claims happen in one Write, so no other connection can
  // claim a row between the two.
  Write([&] {
    UndoRows("start=? AND conn=? AND bracket=?", [&](Stmt& s) {
      s.Bind(1, o.session).Bind(2, o.conn).Bind(3, bracket);
    });
    // Nobody else wrote the bracket's rows, so its images were the last word.
    Q("DELETE FROM claims WHERE start=? AND conn=? AND bracket=?")
        .Bind(1, o.session).Bind(2, o.conn).Bind(3, bracket).Run();
  });
}

// Null when no bracket is open at all. The result points into m_brackets and serves only until the
// brackets next change.
const std::vector<int64_t>* Conn::TargetStack() const {
  // The selected owner's innermost bracket, else the one begun last.
  if (m_openBrackets == 0) return nullptr;
  if (m_hasCurrent) {
    auto it = m_brackets.find(m_current);
    if (it != m_brackets.end() && !it->second.empty()) return &it->second;
  }
  const std::vector<int64_t>* stack = nullptr;
  int64_t best = -1;
  // Ids grow within a stack, so its last is its highest. With the stacks {3, 8} and {5}, the
  // highest last id is 8 and the first stack is chosen, though 5 was begun after 3.
  for (auto& [owner, st] : m_brackets)
    if (!st.empty() && st.back() > best) {
      best = st.back();
      stack = &st;
    }
  return stack;
}

// To be called before a row is inserted, changed or deleted, since it journals the row as it
// stands now. The check for other holders runs even with no bracket open; only the journalling
// needs one.
void Conn::Touch(const char* table, int64_t id) {
  if (t_undoing) return;
  CheckWritable(table, id);
  const std::vector<int64_t>* stack = TargetStack();
  if (!stack) return;
  int64_t bracket = stack->back();
  // An object this same bracket created has no earlier state to keep. One created in an outer
  // bracket does need an image, because cancelling the inner bracket must bring it back as it was.
  if (IsObjectTable(table) && !m_created.empty()) {
    auto c = m_created.find(bracket);
    if (c != m_created.end() && c->second.count(id)) return;
  }
  // Only the first image of a row in a bracket counts.
  if (!m_seen[bracket].insert({table, id}).second) return;
  Claim(table, id, bracket);
  ::mdb::Owner me = Self();
  const TableSql& ts = SqlFor(table);
  Stmt& sel = Q(ts.select.c_str());
  sel.Bind(1, id);
  bool existed = sel.Step();
  std::string image = existed ? EncodeRow(sel) : std::string();
  Stmt& ins = Q(
      "INSERT INTO journal(pid, start, conn, bracket, tbl, rid, existed, image) "
      "VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  ins.Bind(1, me.pid).Bind(2, me.session).Bind(3, me.conn).Bind(4, bracket).Bind(5, table);
  // A row not there yet is journalled as absent with a null image, which tells an insertion from a
  // change of an existing row.
  ins.Bind(6, id).Bind(7, existed ? kJournalImage : kJournalAbsent);
  if (existed)
    ins.BindBlob(8, image.data(), image.size());
  else
    ins.BindNull(8);
  ins.Run();
}

// Deletes row by row instead of with one DELETE, so that each row passes through Touch and gets
// its check and image first.
void Conn::DeleteWhere(const char* table, const char* column, int64_t v) {
  std::string sql = std::string("SELECT id FROM ") + table + " WHERE " + column + "=?";
  std::vector<int64_t> ids;
  {
    // The text is built here and has no lasting address to key the statement cache, hence a
    // statement of its own. The block ends it before the first deletion, so no cursor is open on
    // the rows being removed.
    Stmt s(m_db, sql.c_str());
    s.Bind(1, v);
    while (s.Step()) ids.push_back(s.Int(0));
  }
  const TableSql& ts = SqlFor(table);
  for (int64_t id : ids) {
    Touch(table, id);
    Q(ts.del.c_str()).Bind(1, id).Run();
  }
}

}  // namespace mdb
