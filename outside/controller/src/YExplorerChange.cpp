/*
 * Reports renames made in an explorer view and carries out the deletes it asks for. Both paths use
 * Locate to turn selected items into ids and sort them by server and database, so that a database
 * is announced to once with all its records. A delete also opens each database once, tries its
 * objects one by one and collects refusals for a single message at the end.
 */
#include "YExplorerChange.h"

#include <afxwin.h>
#include <controls/IExplorerItem.h>
#include <dockey/IBaseDocKey.h>
#include <docmanager/IDocManager.h>
#include <doccore/IBaseDoc.h>
#include <shell/IAtriumNotify.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "YExplorerOpen.h"
#include "YHub.h"
#include "YViewAccess.h"
#include "controller_res.h"

namespace ctrl {

namespace {

struct Target {
  B_OID oid;
  long cls = 0;
};
// Server and database, compared by their text.
struct DbKey {
  CString first, second;
  // Orders the maps by server first, then database: ("s1","b") comes before ("s2","a"). The
  // comparison is case-sensitive, so names differing in case form separate groups.
  friend bool operator<(const DbKey& a, const DbKey& b) {
    const int server = std::strcmp(a.first, b.first);
    return server != 0 ? server < 0 : std::strcmp(a.second, b.second) < 0;
  }
};

// The item's object and the database it lives in: the explorer item's own
// server and database, else the sender document's.
bool Locate(IBaseView* sender, ISelectObject* item, DbKey& where, Target& target) {
  B_DbObject obj;
  if (!DbObjectOf(item, obj)) return false;
  target.oid = obj.GetOID();
  target.cls = ClassOf(item);
  // Both names must come from the item. If either call fails, the sender's document supplies the
  // pair, so the two sources are not mixed.
  YRef<IExplorerItem> explorer(item, IID_IExplorerItem);
  if (explorer && explorer->GetServerName(where.first) == 0 && explorer->GetDatabaseName(where.second) == 0)
    return true;
  return DatabaseOf(sender, where.first, where.second);
}

DbChangeRecord Record(DWORD bits, const Target& t) {
  return DbChangeRecord{bits, DbObjectRef{t.oid, static_cast<int32_t>(t.cls)},
                        DbObjectRef{t.oid, static_cast<int32_t>(t.cls)}};
}

// Occurrences would vanish from the models that show them.
bool HasOccurrences(B_Database& db, const B_OID& def) {
  std::list<B_Model> models;
  db.GetModels(models);
  for (const B_Model& model : models) {
    std::list<B_DbObject> occs;
    model.GetOccs(occs, 0);
    for (const B_DbObject& o : occs) {
      B_Occ occ;
      if (occ.transform(o) && occ.Definition(0).GetOID() == def) return true;
    }
  }
  return false;
}

bool DocumentOpen(const YTools& tools, const DbKey& where, const B_OID& model) {
  IDocManager* manager = tools.m_pShell ? tools.m_pShell->GetDocManager() : nullptr;
  YRef<IBaseDocKey> key;
  if (!manager || !MakeKey(where.first, where.second, model, key)) return false;
  IBaseDoc* doc = nullptr;
  if (manager->FindDocument(key.Get(), &doc) != S_OK || !doc) return false;
  // FindDocument hands out a reference; just its existence matters here, so it is given back at
  // once.
  doc->Release();
  return true;
}

// Deletes one model or unused object definition under its object lock, in its
// own bracket; false when it is refused (open, in use, locked, or the database
// failed) and nothing of it changed.
bool DeleteOne(const YTools& tools, B_Database& db, const DbKey& where, const Target& t) {
  if (t.cls == kSelModel && DocumentOpen(tools, where, t.oid)) return false;
  try {
    B_DbObject obj = db.GetObject(t.oid);
    if (!obj.IsValid()) return false;
    if (t.cls == kSelObjDef && HasOccurrences(db, t.oid)) return false;
    // The lock is taken before the inner try, so a failed lock skips the unlock. After that the
    // order on failure is fixed: the bracket is cancelled first, then the lock released, then a
    // database error becomes false. EndBracket sits inside the try, so a failing end is cancelled
    // too. Other exceptions clean up the same way and travel on.
    obj.Lock(1);
    try {
      db.BeginBracket();
      try {
        db.DeleteObject(obj);
        db.EndBracket();
      } catch (...) {
        db.CancelBracket();
        throw;
      }
    } catch (...) {
      obj.Unlock(1);
      throw;
    }
    obj.Unlock(1);
    return true;
  } catch (const ex_Db&) {
    return false;
  }
}

}  // namespace

void AnnounceRename(const YTools& tools, IBaseView* sender) {
  if (!sender) return;
  long kind = 0;
  ostk::list<ISelectObject*> items;
  if (sender->QuerySelection(&kind, &items) != 0) items.clear();
  std::map<DbKey, ostk::list<DbChangeRecord>> changes;
  for (ISelectObject* item : items) {
    DbKey where;
    Target t;
    if (Locate(sender, item, where, t)) changes[where].push_back(Record(kChangeValue, t));
  }
  // The queried items are released once their ids are in the records; nothing below touches the
  // pointers.
  for (ISelectObject* item : items) item->Release();
  for (auto& [where, records] : changes) Announce(tools, where.first, where.second, records);
}

void DeleteExplorerItems(const YTools& tools, IBaseView* sender, const YExplorerDelete& request) {
  std::map<DbKey, std::vector<Target>> targets;
  for (ISelectObject* item : request.m_items) {
    DbKey where;
    Target t;
    const long cls = ClassOf(item);
    // Items of other classes are passed over silently and do not count as refused.
    if ((cls == kSelModel || cls == kSelObjDef) && Locate(sender, item, where, t)) targets[where].push_back(t);
  }
  if (targets.empty()) return;
  if (AfxMessageBox(IDS_DELETE_CONFIRM, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  bool refused = false, deleted = false;
  for (auto& [where, list] : targets) {
    YOpenDb db(tools, where.first, where.second);
    // A database that cannot be opened refuses all its targets, while the remaining databases are
    // still worked through.
    if (!db.Get()) {
      refused = true;
      continue;
    }
    ostk::list<DbChangeRecord> records;
    for (const Target& t : list) {
      // Since objects succeed or fail separately, three targets with one in use give two records
      // to announce and one refusal message.
      if (DeleteOne(tools, *db.Get(), where, t))
        records.push_back(Record(kChangeDeleted, t));
      else
        refused = true;
    }
    deleted = deleted || !records.empty();
    Announce(tools, where.first, where.second, records);
  }
  if (deleted && sender) {
    // The tree and every page re-read what is left (the explorer's refresh codes -2 and -3).
    sender->Update(nullptr, kRefreshKind2, nullptr);
    sender->Update(nullptr, kRefreshKind3, nullptr);
  }
  if (refused) AfxMessageBox(IDS_DELETE_REFUSED, MB_OK | MB_ICONINFORMATION);
}

}  // namespace ctrl
