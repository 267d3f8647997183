/*
 * Carries out the filter operations on the configuration databases, one at a time per object. An
 * operation runs its database work as a lambda in Guarded, which holds the critical section and
 * sets both the result and the last error. Operations that change filters first need a successful
 * IsAdminUserOk for the same server. A database is opened at the first use of its server and stays
 * open until the store is destroyed. Export and import combine the same ReadWork and StoreWork
 * with the exchange file.
 */
#include "YConfStore.h"

#include "FilterFile.h"

#include <confapi/IConfAPI.h>

#include <afxwin.h>
#include <kest/msgboxhook.h>

#include <string>

namespace {

// The store matches keys without regard to ASCII case; upper-casing other
// letters here would store keys that a later lookup cannot find.
CString UpperAscii(const char* s) {
  // Null becomes an empty key. Only the bytes a to z change: "fil_1a" gives "FIL_1A".
  std::string k = s ? s : "";
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return CString(k.c_str());
}

void ShowDbError(const ex_Db& e) { AfxMessageBox(e.GetErrorText(), MB_OK); }

std::list<long> Types(std::initializer_list<long> t) { return std::list<long>(t); }

}  // namespace

YConfStore::YConfStore(const char* language) {
  // The error ends here, so the object is still created and a client can reach it.
  try {
    B_Database::InitDbLayer("ConfAPI", language);
  } catch (const ex_Db& e) {
    ShowDbError(e);
  }
}

YConfStore::~YConfStore() {
  for (auto& [server, db] : m_mapDatabases) {
    try {
      m_closeDb(*db);
    } catch (const ex_Db&) {
      // The next databases are closed all the same.
    }
    // Frees the handle whether or not closing it threw, and before the library is shut down below.
    db.reset();
  }
  m_mapDatabases.clear();
  DeinitKestDb();
}

std::unique_ptr<B_Database> YConfStore::NewDatabase() { return std::make_unique<B_Database>(); }

B_Database& YConfStore::GetConfDatabase(const CString& server) {
  auto it = m_mapDatabases.find(server);
  if (it != m_mapDatabases.end()) return *it->second;
  std::unique_ptr<B_Database> db = NewDatabase();
  // Opened before it enters the map, so a server that could not be opened leaves no entry and the
  // next call tries again.
  db->OpenDb(server, kCfgStoreDb);  // a throw frees the handle
  // Taken before the move, which hands on only the pointer; the database itself stays at its
  // address, also when the map grows later.
  B_Database& ref = *db;
  m_mapDatabases.emplace(server, std::move(db));
  return ref;
}

// The caller holds the critical section. The refusal is set outside Guarded, which would otherwise
// empty it on success, and it shows no message box.
bool YConfStore::AdminConfirmed(const CString& server) {
  if (m_adminConfirmed.count(server) != 0) return true;
  m_strLastError = KEST_CONFAPI_ADMIN_REQUIRED;
  return false;
}

void YConfStore::SetLastErrorText(const char* text) {
  os_scoped_lock<os_critical_section> hold(m_critSection);
  m_strLastError = text;
}

CString YConfStore::LastErrorText() const {
  // Locking changes the section, hence the cast in this const method.
  os_scoped_lock<os_critical_section> hold(const_cast<os_critical_section&>(m_critSection));
  return m_strLastError;
}

// Several callers already hold the section when they come here, so it must allow the same thread
// to enter again. Exceptions other than ex_Db pass through with the last error unchanged.
int YConfStore::Guarded(const std::function<void()>& work) {
  os_scoped_lock<os_critical_section> hold(m_critSection);
  try {
    work();
    m_strLastError.Empty();
    return kConfDone;
  } catch (const ex_Db& e) {
    m_strLastError = e.GetErrorText();
    ShowDbError(e);
  }
  return kConfFailed;
}

int YConfStore::GetFilterList(const CString& server, long localeId, ostk::list<FilterListEntry>& entries) {
  return Guarded([&] {
    B_KestRoot root = B_KestRoot::GetKestRoot(GetConfDatabase(server), 0);
    B_Language language = root.GetLanguage(localeId, 0);
    bool named = language.IsValid() != 0;
    std::list<B_Language> languages;
    if (named) languages.push_back(language);
    std::list<B_Filter> filters;
    root.GetFilters(filters, 0);
    for (const B_Filter& f : filters) {
      FilterListEntry e;
      e.key = f.Key().c_str();
      e.name = "???";
      if (named) {
        std::list<B_AttrDef> texts;
        f.GetAttrDefs(texts, Types({1, 2}), languages, 0);
        for (const B_AttrDef& t : texts) {
          if (t.AttrTypeNum() == 1) e.name = t.ValueAsString().c_str();
          if (t.AttrTypeNum() == 2) e.description = t.ValueAsString().c_str();
        }
      }
      entries.push_back(e);
    }
  });
}

int YConfStore::GetLanguages(const CString& server, ostk::set<CString>& filterKeys,
                             ostk::map<long, CString>& languages, ostk::set<FilterKeyAttr>& texts) {
  return Guarded([&] {
    B_KestRoot root = B_KestRoot::GetKestRoot(GetConfDatabase(server), 0);
    std::list<B_Language> all;
    root.GetLanguages(all, 0);
    for (const B_Language& l : all) {
      std::list<B_AttrDef> names;
      l.GetAttrDefs(names, Types({1}), all, 0);
      // The names are asked for in all languages and the first one returned is taken, so it need
      // not be in the language it names.
      CString display = names.empty() ? CString("not implemented") : CString(names.front().ValueAsString().c_str());
      languages.insert({l.LocaleId(), display});
    }
    std::list<B_Filter> filters;
    root.GetFilters(filters, 0);
    for (const B_Filter& f : filters) {
      CString key = f.Key().c_str();
      filterKeys.insert(key);
      std::list<B_AttrDef> defs;
      f.GetAttrDefs(defs, Types({1, 2}), all, 0);
      for (const B_AttrDef& d : defs) {
        FilterKeyAttr t;
        t.filterKey = key;
        t.attrType = d.AttrTypeNum();
        t.localeId = d.Language(0).LocaleId();
        t.value = d.ValueAsString().c_str();
        texts.insert(t);
      }
    }
  });
}

// Expects an empty record: most fields are overwritten, but the texts are added to those already
// in keyAttrs.
void YConfStore::ReadWork(const CString& server, const CString& key, FilterRecord& rec) {
  B_KestRoot root = B_KestRoot::GetKestRoot(GetConfDatabase(server), 0);
  std::list<B_Language> all;
  root.GetLanguages(all, 0);
  B_Filter f = root.GetFilter(key, 0);
  B_ConfDBData data;
  f.ReadConf(data);
  rec.key = key;
  rec.fullMethod = data.fullMethod;
  rec.modelTypes = data.modelTypes;
  rec.objTypes = data.objTypes;
  rec.assigns = data.assigns;
  rec.symbols = data.symbols;
  rec.cxns = data.cxns;
  rec.attrs = data.attrs;
  std::list<B_AttrDef> defs;
  f.GetAttrDefs(defs, Types({1, 2}), all, 0);
  for (const B_AttrDef& d : defs) {
    FilterKeyAttr t;
    // Uses the caller's spelling, as rec.key does. WriteFilterFile compares the two exactly and
    // would drop texts whose key differed in case.
    t.filterKey = key;
    t.attrType = d.AttrTypeNum();
    t.localeId = d.Language(0).LocaleId();
    t.value = d.ValueAsString().c_str();
    rec.keyAttrs.insert(t);
  }
}

// Replaces a filter by deleting the old one and creating a new one under the upper-case key. Locks
// on the root and the old filter are taken before the bracket opens, so a refused lock ends the
// work with nothing changed.
void YConfStore::StoreWork(const CString& server, const CString& key, const FilterRecord& rec) {
  B_Database& db = GetConfDatabase(server);
  B_KestRoot root = B_KestRoot::GetKestRoot(db, 0);
  root.Lock(1);
  // Only a missing filter is no obstacle: a refused lock (another administrator
  // is editing it) must not lead to a second filter of the key.
  B_Filter old;
  bool hasOld = true;
  try {
    old = root.GetFilter(key, 0);
  } catch (const ex_Db& e) {
    if (e.GetErrorCode() != ex_Db::MissingFilter) throw;
    hasOld = false;
  }
  if (hasOld) old.Lock(1);

  const CString upper = UpperAscii(key);
  // Deletion and the new filter are one change: cancelled together, the old
  // filter stays as it was.
  db.BeginBracket();
  try {
    if (hasOld) old.Delete();
    B_Filter nf = root.CreateFilter(upper);
    nf.Lock(1);
    nf.Lock(2);
    for (const FilterKeyAttr& t : rec.keyAttrs) {
      // Skips texts of other keys, since a record may hold them; "abc" and "ABC" count as the same
      // key.
      if (UpperAscii(t.filterKey) != upper) continue;
      B_Language language = root.GetLanguage(t.localeId, 0);
      nf.CreateAttrTextDef(t.attrType, language, static_cast<const char*>(t.value));
    }
    B_ConfDBData data;
    data.key = static_cast<const char*>(rec.key);
    data.fullMethod = rec.fullMethod;
    data.modelTypes = rec.modelTypes;
    data.objTypes = rec.objTypes;
    data.assigns = rec.assigns;
    data.symbols = rec.symbols;
    data.cxns = rec.cxns;
    data.attrs = rec.attrs;
    nf.WriteConf(data);
    nf.Store();
    // Ends the bracket before the new filter's locks are released, so it is not unlocked while the
    // change is still open.
    db.EndBracket();
    nf.Unlock(2);
    nf.Unlock(1);
  } catch (...) {
    try {
      // A failing cancel is swallowed so that the rethrow below reports the error that caused it.
      db.CancelBracket();
    } catch (const ex_Db&) {
    }
    throw;
  }
  root.Unlock(1);
}

int YConfStore::ReadFilter(const CString& server, const CString& key, FilterRecord& record) {
  return Guarded([&] { ReadWork(server, key, record); });
}

int YConfStore::StoreFilter(const CString& server, const CString& key, const FilterRecord& record) {
  os_scoped_lock<os_critical_section> hold(m_critSection);
  // Checked under the same lock as the work, so no other thread can withdraw the confirmation in
  // between.
  if (!AdminConfirmed(server)) return kConfFailed;
  return Guarded([&] { StoreWork(server, key, record); });
}

int YConfStore::DeleteFilter(const CString& server, const CString& key) {
  os_scoped_lock<os_critical_section> hold(m_critSection);
  if (!AdminConfirmed(server)) return kConfFailed;
  return Guarded([&] {
    B_KestRoot root = B_KestRoot::GetKestRoot(GetConfDatabase(server), 0);
    // A missing filter is an error here, whereas StoreWork goes on without one.
    B_Filter f = root.GetFilter(key, 0);
    f.Lock(1);
    f.Delete();
  });
}

int YConfStore::ExportFilter(const CString& server, const CString& key, const CString& path) {
  os_scoped_lock<os_critical_section> hold(m_critSection);
  FilterRecord record;
  // Needs no administrator, as it only reads the database. The file is written after the read has
  // succeeded, so a failed read leaves an existing file alone.
  if (Guarded([&] { ReadWork(server, key, record); }) != kConfDone) return kConfFailed;
  if (confsvc::WriteFilterFile(record, path) == kConfDone) return kConfDone;
  // Set after Guarded, which emptied the last error when the read succeeded.
  m_strLastError = "the filter exchange file could not be written";
  return kConfFailed;
}

int YConfStore::ImportFilter(const CString& server, const CString& path) {
  os_scoped_lock<os_critical_section> hold(m_critSection);
  if (!AdminConfirmed(server)) return kConfFailed;
  FilterRecord record;
  // The whole file is read before the database is touched, so a damaged one changes nothing there.
  if (!confsvc::ReadFilterFile(path, record)) {
    m_strLastError = "the filter exchange file is missing or damaged";
    return kConfFailed;
  }
  // The key comes from the file, and StoreWork replaces a filter that already has it.
  return Guarded([&] { StoreWork(server, record.key, record); });
}

int YConfStore::IsAdminUserOk(const CString& server, const CString& password) {
  os_scoped_lock<os_critical_section> hold(m_critSection);
  // Starts as a refusal; only an answer of 0 from the library, without a database error, confirms
  // the administrator.
  long answer = 1;
  int r = Guarded([&] { answer = B_Database::isAdminUserOk(server, password); });
  if (r == 0 && answer == 0) {
    m_adminConfirmed.insert(server);
    return kConfDone;
  }
  // A refused check withdraws an earlier confirmation.
  m_adminConfirmed.erase(server);
  return kConfFailed;
}
