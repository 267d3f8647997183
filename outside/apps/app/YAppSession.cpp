/*
 * Works on one login at a time through a connection service that is fetched on first use and kept
 * until the destructor. Login remembers the server and database names, and HasLogin asks the
 * service about them before anything is listed. Models and Groups open a database for the call and
 * close it before they return, whereas m_pLoginDb stays open across LoginContext calls until the
 * next successful Login, Logout or the destructor. MakeKey and MakeFileKey build keys through COM
 * without asking the service.
 */
#include "YAppSession.h"

#include <docmanager/IDocManager.h>
#include <dockey/IBaseDocKey.h>
#include <dockey/IDBDocKey.h>
#include <dockey/IMultiDocKey.h>
#include <method/IModel.h>
#include <method/MethodIds.h>
#include <objbase.h>
#include <shell/IAtriumNotify.h>

#include <algorithm>

#include "../res/atriumres.h"

namespace {

constexpr long kNameAttr = 1;

template <class I>
I* Query(IUnknown* from, REFIID iid) {
  void* out = nullptr;
  if (!from || FAILED(from->QueryInterface(iid, &out))) return nullptr;
  return static_cast<I*>(out);
}

IBaseDocKey* NewKey(bool withIds, const CString& server, const CString& database) {
  CLSID clsid;
  void* out = nullptr;
  if (FAILED(CLSIDFromProgID(withIds ? u"Kest.MultiDocKey.4" : u"Kest.DBDocKey.4", &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseDocKey, &out)))
    return nullptr;
  auto* key = static_cast<IBaseDocKey*>(out);
  // Only the extra reference from Query is released here; the one from CoCreateInstance passes to
  // the caller.
  if (IDBDocKey* db = Query<IDBDocKey>(key, IID_IDBDocKey)) {
    db->SetServer(server);
    db->SetDatabase(database);
    db->Release();
  }
  return key;
}

}  // namespace

YAppSession::~YAppSession() {
  // Close calls through m_pConnect, so the database has to go before the service is released.
  Close(m_pLoginDb);
  if (m_pConnect) m_pConnect->Release();
}

IDatabaseConnect* YAppSession::Connect() {
  // A failed fetch leaves the pointer null, so the next call tries again. Callers get the kept
  // pointer without a reference of their own.
  if (m_pConnect || !m_pNotify) return m_pConnect;
  IDocManager* manager = m_pNotify->GetDocManager();
  if (manager && manager->GetDatabaseConnect(&m_pConnect) != S_OK) m_pConnect = nullptr;
  return m_pConnect;
}

bool YAppSession::HasLogin() {
  IDatabaseConnect* c = Connect();
  // True implies that m_pConnect is set, which Open and ModelTypes rely on when they use it
  // directly.
  return c && !m_strServer.IsEmpty() && c->IsLoggedIn(&m_strServer, &m_strDatabase);
}

// The password goes to the service and nowhere else; the caller's copy is
// overwritten before it is released.
HRESULT YAppSession::Login(const CString& server, const CString& database, const CString& user,
                           CString& password) {
  IDatabaseConnect* c = Connect();
  HRESULT hr = c ? c->Login(&server, &database, &user, &password, FALSE) : KEST_DBC_FAILED;
  // Wiped after a refused login too, so a second attempt needs the password entered again. The
  // earlier names and open database stay in place then.
  WipeSecret(password);
  if (hr == S_OK) {
    // The database opened for the last login's reports goes with it.
    Close(m_pLoginDb);
    m_pLoginDb = nullptr;
    m_strServer = server;
    m_strDatabase = database;
  }
  return hr;
}

bool YAppSession::LoginContext(B_Database** db, IUnknown** method, long* locale) {
  *db = nullptr;
  *method = nullptr;
  *locale = 0;
  // A database that is already open is handed out without asking HasLogin again.
  if (m_pLoginDb == nullptr) m_pLoginDb = Open();
  if (m_pLoginDb == nullptr) return false;
  *db = m_pLoginDb;
  if (m_pConnect->GetMethod(&m_strServer, &m_strDatabase, method) != S_OK) *method = nullptr;
  *locale = static_cast<long>(m_pConnect->GetLanguageID());
  return true;
}

void YAppSession::WipeSecret(CString& secret) {
  if (int n = secret.GetLength()) {
    // Volatile keeps the optimizer from dropping writes to characters that are not read
    // afterwards.
    volatile char* v = secret.GetBuffer(n);
    for (int i = 0; i < n; ++i) v[i] = 0;
    secret.ReleaseBuffer(0);
  }
}

void YAppSession::Logout() {
  Close(m_pLoginDb);
  m_pLoginDb = nullptr;
  // The service needs both names to log out, so they are emptied only after this call.
  if (IDatabaseConnect* c = Connect(); c && !m_strServer.IsEmpty()) c->Logout(&m_strServer, &m_strDatabase);
  m_strServer.Empty();
  m_strDatabase.Empty();
}

B_Database* YAppSession::Open() {
  B_Database* db = nullptr;
  if (!HasLogin() || m_pConnect->OpenDatabase(&m_strServer, &m_strDatabase, &db) != S_OK) return nullptr;
  return db;
}

void YAppSession::Close(B_Database* db) {
  if (db) m_pConnect->CloseDatabase(db);
}

namespace {

// The name of an object in the login's language, or its id.
CString NameOf(const B_AttrDefObject& object, const B_Language& language) {
  B_AttrDef value = object.FindAttrDef(kNameAttr, language);
  if (value.IsValid()) {
    CString text = value.ValueAsString().c_str();
    if (!text.IsEmpty()) return text;
  }
  // An object with id 42 and no name in this language is listed as "#42".
  CString id;
  id.Format("#%u", object.GetOID().Value());
  return id;
}

}  // namespace

std::vector<YModelRow> YAppSession::Models() {
  std::vector<YModelRow> rows;
  B_Database* db = Open();
  if (!db) return rows;
  try {
    B_Language language = B_KestRoot::GetKestRoot(*db, 0).GetLanguage(static_cast<long>(m_pConnect->GetLanguageID()), 0);
    std::list<B_Model> models;
    db->GetModels(models);
    for (const B_Model& m : models) {
      B_Group group = m.Group(0);
      CString text = CString(group.Name().c_str()) + " / " + NameOf(m, language);
      rows.push_back({text, m.GetOID()});
    }
  } catch (const ex_Db&) {
    // An error part way drops the rows gathered so far, and control still reaches Close below.
    rows.clear();
  }
  Close(db);
  std::stable_sort(rows.begin(), rows.end(), [](const YModelRow& a, const YModelRow& b) {
    return a.text.CompareNoCase(b.text) < 0;
  });
  return rows;
}

std::vector<YNamedNumber> YAppSession::Groups() {
  std::vector<YNamedNumber> groups;
  B_Database* db = Open();
  if (!db) return groups;
  try {
    B_Group root = B_KestRoot::GetKestRoot(*db, 0).RootGroup(0);
    std::list<B_Group> all;
    db->GetGroups(all);
    CString rootName;
    rootName.LoadString(IDS_ROOT_GROUP);
    groups.push_back({rootName.IsEmpty() ? CString(root.Name().c_str()) : rootName,
                      static_cast<long>(root.GetOID().Value())});
    // The root was added first under its own label, so it is skipped here to avoid listing it
    // twice.
    for (const B_Group& g : all)
      if (g.GetOID() != root.GetOID()) groups.push_back({g.Name().c_str(), static_cast<long>(g.GetOID().Value())});
  } catch (const ex_Db&) {
    groups.clear();
  }
  Close(db);
  return groups;
}

std::vector<YNamedNumber> YAppSession::ModelTypes() {
  std::vector<YNamedNumber> types;
  IUnknown* method = nullptr;
  if (!HasLogin() || m_pConnect->GetMethod(&m_strServer, &m_strDatabase, &method) != S_OK || !method) return types;
  if (IModel* model = Query<IModel>(method, IID_IModel)) {
    ostk::list<long> numbers;
    if (model->GetModelTypes(&numbers) == S_OK) {
      for (long n : numbers) {
        ModelTypeRecord record{};
        CString text;
        if (model->GetModelType(n, &record) == S_OK && record.name.Text()) text = record.name.Text();
        // A type 7 whose record or name can't be had still appears, as "7".
        if (text.IsEmpty()) text.Format("%ld", n);
        types.push_back({text, n});
      }
    }
    model->Release();
  }
  method->Release();
  return types;
}

IBaseDocKey* YAppSession::MakeKey(const std::vector<B_OID>& ids, const GUID& value) const {
  IBaseDocKey* key = NewKey(!ids.empty(), m_strServer, m_strDatabase);
  if (!key) return nullptr;
  key->SetValue(value);
  if (ids.empty()) return key;
  if (IMultiDocKey* list = Query<IMultiDocKey>(key, IID_IMultiDocKey)) {
    // Ids keep the caller's order: a new model's key passes the model type first and the group
    // second.
    for (const B_OID& id : ids) list->AddOid(id);
    list->Release();
  }
  return key;
}

IBaseDocKey* YAppSession::MakeFileKey(const CString& path) { return NewKey(false, "", path); }
