// Reading the workspace for the explorer controls. Every read catches the
// database's errors: a node that cannot be read is shown without children.
#include "YExplorerData.h"

#include <cfgstore.h>
#include <controls/ControlIds.h>
#include <modeldoc/IDocContext.h>
#include <windows.h>

#include <compare>  // before the method headers, which need it
#include <method/Method.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr long kNameAttr = 1;

// A result that is not null carries a reference which the caller must release. A null source
// counts as a refusal.
template <class I>
I* Query(IUnknown* from, REFIID iid) {
  void* out = nullptr;
  if (!from || FAILED(from->QueryInterface(iid, &out))) return nullptr;
  return static_cast<I*>(out);
}

// Orders by kind number first, then by name, so nodes of one kind stay together.
bool ByName(const YNodePtr& a, const YNodePtr& b) {
  if (a->kind != b->kind) return a->kind < b->kind;
  return a->name < b->name;
}

// A locale the system cannot name is shown by its number: 9999 would become "Language 9999".
std::string LanguageName(long lcid) {
  char buf[128] = {};
  if (GetLocaleInfoA(static_cast<LCID>(lcid), LOCALE_SLANGUAGE, buf, sizeof buf) > 0 && buf[0]) return buf;
  return "Language " + std::to_string(lcid);
}

}  // namespace

// Joins the names from the root down, as in "Servers\S1\Db1". Find takes such a path apart again,
// so both must keep the same separator and the same root name.
std::string YExplorerNode::Path() const {
  if (!parent) return name;
  return parent->Path() + "\\" + name;
}

// The members are set only once an open database is found; a failed call leaves the earlier state
// in place. The database is kept as a plain pointer with no reference of its own. The context is
// released on success and failure alike.
bool YExplorerData::Attach(IUnknown* document) {
  IDocContext* ctx = Query<IDocContext>(document, IID_IDocContext);
  if (!ctx) return false;
  B_Database* db = nullptr;
  CString server, name;
  bool ok = ctx->GetDatabase(&db) == 0 && db && db->IsOpen();
  if (ok) {
    ctx->GetServerName(server);
    ctx->GetDatabaseName(name);
    m_db = db;
    m_server = static_cast<const char*>(server);
    m_dbName = static_cast<const char*>(name);
    // Names the context leaves empty come from the database itself. They must be filled, because
    // IsOwnDatabase compares nodes against them.
    if (m_server.empty()) m_server = db->SrvName();
    if (m_dbName.empty()) m_dbName = db->DbName();
    // A result other than 0 means the context gave no language, so the first one listed in the
    // database is used. An error while reading the list does not make the attach fail.
    if (ctx->GetLanguage(m_language) != 0) {
      try {
        std::list<B_Language> languages;
        B_KestRoot::GetKestRoot(*db, 0).GetLanguages(languages, 0);
        if (!languages.empty()) m_language = languages.front();
      } catch (const ex_Db&) {
      }
    }
    m_method = ctx->GetMethodUnknown();
  }
  ctx->Release();
  return ok;
}

// Server and database names are inherited from the parent. A node that itself stands for a server
// or a database gets its own name set by the caller afterwards.
YNodePtr YExplorerData::Make(const YNodePtr& parent, long kind, std::string name, const B_DbObject& obj,
                             long typeNum) const {
  auto n = std::make_shared<YExplorerNode>();
  n->kind = kind;
  n->name = std::move(name);
  n->object = obj;
  n->typeNum = typeNum;
  n->parent = parent;
  if (parent) {
    n->server = parent->server;
    n->database = parent->database;
  }
  return n;
}

YNodePtr YExplorerData::Workspace() const { return Make(nullptr, kExplWorkspace, "Servers"); }

YNodePtr YExplorerData::DatabaseNode() const {
  auto server = Make(Workspace(), kExplServer, m_server);
  // The cast is allowed because Make created the node as a non-const object, and nobody else holds
  // it yet. The server must be set before the database node is made below, since that one copies
  // it from its parent.
  std::const_pointer_cast<YExplorerNode>(server)->server = m_server;
  auto db = Make(server, kExplDatabase, m_dbName);
  std::const_pointer_cast<YExplorerNode>(db)->database = m_dbName;
  return db;
}

// An object that cannot bear attributes, one without a name in the data language and a failed read
// all give an empty string; MakeObjectNode then falls back to the object's number.
std::string YExplorerData::NameOf(const B_DbObject& object) const {
  try {
    B_AttrDefObject owner;
    if (!owner.transform(object)) return {};
    B_AttrDef def = owner.FindAttrDef(kNameAttr, m_language);
    if (!def.IsValid()) return {};
    return def.ValueAsString();
  } catch (const ex_Db&) {
    return {};
  }
}

void YExplorerData::Rename(const B_DbObject& object, const std::string& name) const {
  B_AttrDefObject owner;
  // Thrown before the lock is taken, so there is nothing to unlock on this way out.
  if (!owner.transform(object)) throw ex_Db(1, "no named object");
  owner.Lock(1);
  try {
    B_AttrDef def = owner.FindAttrDef(kNameAttr, m_language);
    // An invalid definition means the object has no name in this language yet, so one is created
    // instead of changed.
    if (!def.IsValid()) {
      owner.CreateAttrTextDef(kNameAttr, m_language, name);
    } else {
      // A value's new text is kept in the handle until it is stored.
      B_AttrTextDef text(def);
      text.String(name.c_str());
      text.Store();
    }
  } catch (...) {
    // The lock is given back on every kind of exception, and the original one goes on to the
    // caller.
    owner.Unlock(1);
    throw;
  }
  owner.Unlock(1);
}

// Builds a node from any database object. If its type cannot be read, the type stays 0 and the
// node is still made.
YNodePtr YExplorerData::MakeObjectNode(const YNodePtr& parent, const B_DbObject& obj) const {
  long kind = obj.ClassID();
  long type = 0;
  try {
    if (kind == kClsModel) {
      B_Model m;
      m.transform(obj);
      type = m.TypeNum();
    } else if (kind == kClsObjDef || kind == kClsCxnDef) {
      B_AttrDefObject d;
      d.transform(obj);
      type = d.TypeNum();
    }
  } catch (const ex_Db&) {
  }
  // A group carries its name itself; the other classes have theirs as an attribute in the data
  // language.
  std::string name = kind == kClsGroup ? [&] {
    B_Group g;
    g.transform(obj);
    return g.Name();
  }()
                                       : NameOf(obj);
  // A nameless object is shown by its number, so object 42 becomes "#42" and can still be told
  // apart and found by path.
  if (name.empty()) name = obj.GetOID().Value() ? "#" + std::to_string(obj.GetOID().Value()) : "";
  // Groups get the explorer's own kind; other objects use their class number as the node kind.
  return Make(parent, kind == kClsGroup ? kExplGroup : kind, name, obj, type);
}

// Reads all groups, and on request all models, of the database and keeps those directly below the
// given group. Each call therefore costs a full read, however few children there are.
std::vector<YNodePtr> YExplorerData::GroupChildren(const YNodePtr& node, const B_Group& group, bool withModels) const {
  std::vector<YNodePtr> out;
  std::list<B_Group> groups;
  m_db->GetGroups(groups);
  for (auto& g : groups) {
    B_Group p = g.Parent(0);
    // A group without a valid parent, such as a root, is nobody's child and is passed over.
    if (p.IsValid() && p.GetOID() == group.GetOID()) out.push_back(MakeObjectNode(node, g));
  }
  if (withModels) {
    std::list<B_Model> models;
    m_db->GetModels(models);
    for (auto& m : models)
      if (m.Group(0).GetOID() == group.GetOID()) out.push_back(MakeObjectNode(node, m));
  }
  std::stable_sort(out.begin(), out.end(), ByName);
  return out;
}

// Answers from the kind alone without reading the database, so a node reported here may still turn
// out to have no children.
bool YExplorerData::MayHaveChildren(const YNodePtr& node) const {
  switch (node->kind) {
    case kExplWorkspace:
    case kExplServer:
    case kExplGroup:
    case kExplModel:
      return true;
    case kExplDatabase:
      return IsOwnDatabase(*node);
    default:
      return false;
  }
}

// Reads one level only. If an error breaks off the read, the children gathered up to then are
// returned.
std::vector<YNodePtr> YExplorerData::Children(const YNodePtr& node) const {
  std::vector<YNodePtr> out;
  if (!m_db) return out;
  try {
    switch (node->kind) {
      case kExplWorkspace: {
        std::list<std::string> servers;
        B_Database::GetSrvList(servers);
        // The document's own server is added when the system's list lacks it; otherwise the open
        // database could not be reached from the root.
        if (std::find(servers.begin(), servers.end(), m_server) == servers.end()) servers.push_back(m_server);
        servers.sort();
        for (auto& s : servers) {
          auto n = Make(node, kExplServer, s);
          std::const_pointer_cast<YExplorerNode>(n)->server = s;
          out.push_back(n);
        }
        break;
      }
      case kExplServer: {
        std::list<std::string> dbs;
        B_Database::GetDbList(node->server.c_str(), dbs);
        dbs.sort();
        for (auto& d : dbs) {
          auto n = Make(node, kExplDatabase, d);
          std::const_pointer_cast<YExplorerNode>(n)->database = d;
          out.push_back(n);
        }
        break;
      }
      case kExplDatabase: {
        // Only the document's database is open, so other databases are listed but stay empty.
        if (!IsOwnDatabase(*node)) break;
        B_Group root = B_KestRoot::GetKestRoot(*m_db, 0).RootGroup(0);
        // The root group gets no node of its own: its subgroups and models hang directly below the
        // database. The four lists are added after the sorting and so stay at the end.
        out = GroupChildren(node, root, true);
        out.push_back(Make(node, kExplUsers, "Users"));
        out.push_back(Make(node, kExplLanguages, "Languages"));
        out.push_back(Make(node, kExplFilters, "Filters"));
        out.push_back(Make(node, kExplModelTypes, "Model types"));
        break;
      }
      case kExplGroup: {
        B_Group g;
        g.transform(node->object);
        out = GroupChildren(node, g, true);
        break;
      }
      case kExplModel: {
        B_Model m;
        m.transform(node->object);
        std::list<B_DbObject> occs;
        m.GetOccs(occs, 0);
        std::unordered_set<uint32_t> seen;  // a definition shown several times is one child
        for (auto& o : occs) {
          // Only object occurrences count for the tree; connections appear on the model's page in
          // Rows.
          if (o.ClassID() != kClsObjOcc) continue;
          B_ObjOcc occ;
          occ.transform(o);
          B_Definition def = occ.Definition(0);
          if (!seen.insert(def.GetOID().Value()).second) continue;
          out.push_back(MakeObjectNode(node, def));
        }
        std::stable_sort(out.begin(), out.end(), ByName);
        break;
      }
      default:
        break;
    }
  } catch (const ex_Db&) {
  }
  return out;
}

// Walks down from the root and reads the children of each level on the way. Empty parts are
// dropped, so "Servers\S1\" gives the two parts "Servers" and "S1".
YNodePtr YExplorerData::Find(const std::string& path) const {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  YNodePtr node = Workspace();
  if (parts.empty() || parts[0] != node->name) return nullptr;
  for (size_t i = 1; i < parts.size(); ++i) {
    YNodePtr next;
    // Among children of the same name the first in the order of Children wins.
    for (auto& c : Children(node))
      if (c->name == parts[i]) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    node = next;
  }
  return node;
}

// Falls back to the number when there is no method, it has no such interface or the type has no
// name; type 7 then reads "Model type 7".
std::string YExplorerData::ModelTypeName(long type) const {
  std::string out;
  if (IModel* m = Query<IModel>(m_method, IID_IModel)) {
    ModelTypeRecord rec{};
    if (m->GetModelType(type, &rec) == S_OK && rec.name.Text()) out = rec.name.Text();
    m->Release();
  }
  return out.empty() ? "Model type " + std::to_string(type) : out;
}

std::string YExplorerData::ObjTypeName(long type) const {
  std::string out;
  if (IObj* o = Query<IObj>(m_method, IID_IObj)) {
    ObjTypeRecord rec{};
    if (o->GetObjTypeName(type, &rec) == S_OK && rec.name.Text()) out = rec.name.Text();
    o->Release();
  }
  return out.empty() ? "Object type " + std::to_string(type) : out;
}

// Must stay in step with Rows: the first header stands for the node's name, the others for the
// row's columns in order. A model row on a group page has the columns "Model" and its type, under
// "Kind" and "Type".
std::vector<std::string> YExplorerData::Headers(long pageKind) const {
  switch (pageKind) {
    case kExplGroup: return {"Name", "Kind", "Type"};
    case kExplWorkspace: return {"Server"};
    case kExplServer: return {"Database", "State"};
    case kExplModel: return {"Name", "Type"};
    case kExplObjDef: return {"Name", "Type", "Group"};
    case kExplDatabase: return {"Name", "Type", "Group"};
    case kExplUsers: return {"User", "Kind"};
    case kExplLanguages: return {"Language", "Locale"};
    case kExplFilters: return {"Filter"};
    case kExplModelTypes: return {"Model type", "Number"};
  }
  return {"Name"};
}

// The rows hang below the document's database node, not below their groups, so a node's path here
// does not name the group; that is why the group gets a column.
std::vector<YPageRow> YExplorerData::RowsOf(const std::vector<B_DbObject>& objects) const {
  std::vector<YPageRow> rows;
  rows.reserve(objects.size());
  YNodePtr db = DatabaseNode();
  std::unordered_map<uint32_t, std::string> groupNames;  // a few groups hold many objects
  // The returned reference stays valid while more groups are added, since an unordered_map does
  // not move its elements when it grows.
  auto nameOf = [&groupNames](const B_Group& g) -> const std::string& {
    auto it = groupNames.find(g.GetOID().Value());
    if (it == groupNames.end()) it = groupNames.emplace(g.GetOID().Value(), g.Name()).first;
    return it->second;
  };
  for (auto& o : objects) {
    // Caught for each object, so one that cannot be read loses its own row and the others still
    // appear.
    try {
      YNodePtr n = MakeObjectNode(db, o);
      std::string group;
      if (o.ClassID() == kClsModel) {
        B_Model m;
        m.transform(o);
        group = nameOf(m.Group(0));
      } else {
        B_Definition d;
        // If the object is no definition, the group column stays empty.
        if (d.transform(o)) group = nameOf(d.Group(0));
      }
      rows.push_back({n, {o.ClassID() == kClsModel ? ModelTypeName(n->typeNum) : ObjTypeName(n->typeNum), group}});
    } catch (const ex_Db&) {
    }
  }
  return rows;
}

// The page kind decides what is read, and the item supplies the parent or the object for it. As in
// Children, an error ends the read and the rows already made are kept.
std::vector<YPageRow> YExplorerData::Rows(long pageKind, const YNodePtr& item) const {
  std::vector<YPageRow> rows;
  if (!m_db || !item) return rows;
  try {
    switch (pageKind) {
      case kExplGroup:
      case kExplWorkspace:
      case kExplServer:
        for (auto& c : Children(item)) {
          YPageRow r{c, {}};
          if (pageKind == kExplGroup) {
            // A group page shows subgroups and models; children of other kinds are skipped before
            // a row is added.
            if (c->kind == kExplGroup) r.columns = {"Group", ""};
            else if (c->kind == kExplModel) r.columns = {"Model", ModelTypeName(c->typeNum)};
            else continue;
          } else if (pageKind == kExplServer) {
            r.columns = {IsOwnDatabase(*c) ? "Logged in" : ""};
          }
          rows.push_back(std::move(r));
        }
        break;
      case kExplDatabase:
      // Both pages cover the whole database: one lists its models, the other its object
      // definitions.
      case kExplObjDef: {
        std::vector<B_DbObject> objects;
        if (pageKind == kExplDatabase) {
          std::list<B_Model> models;
          m_db->GetModels(models);
          objects.assign(models.begin(), models.end());
        } else {
          std::list<B_DbObject> defs;
          m_db->GetDefinitions(defs, kClsObjDef);
          objects.assign(defs.begin(), defs.end());
        }
        rows = RowsOf(objects);
        // Sorted by name alone, unlike the tree, which puts the kind first. Equal names keep the
        // order in which they were read.
        std::stable_sort(rows.begin(), rows.end(), [](const YPageRow& a, const YPageRow& b) {
          return a.node->name < b.node->name;
        });
        break;
      }
      case kExplModel: {
        B_Model m;
        if (!m.transform(item->object)) break;
        std::list<B_DbObject> occs;
        m.GetOccs(occs, 0);
        for (auto& o : occs) {
          // One row for each occurrence, connections included. A definition placed three times in
          // the model gives three rows here but one child in the tree.
          if (o.ClassID() != kClsObjOcc && o.ClassID() != kClsCxnOcc) continue;
          B_Occ occ;
          occ.transform(o);
          B_Definition def = occ.Definition(0);
          YNodePtr n = MakeObjectNode(item, def);
          std::string type = o.ClassID() == kClsObjOcc ? ObjTypeName(n->typeNum)
                                                       : "Connection type " + std::to_string(n->typeNum);
          rows.push_back({n, {type}});
        }
        break;
      }
      case kExplUsers: {
        std::list<B_User> users;
        m_db->GetUsers(users);
        for (auto& u : users) rows.push_back({Make(item, kExplUser, u.Name(), u), {u.isSystem() ? "System" : "User"}});
        break;
      }
      case kExplLanguages: {
        std::list<B_Language> languages;
        B_KestRoot::GetKestRoot(*m_db, 0).GetLanguages(languages, 0);
        for (auto& l : languages)
          rows.push_back({Make(item, kExplLanguage, LanguageName(l.LocaleId()), l), {std::to_string(l.LocaleId())}});
        break;
      }
      case kExplFilters: {
        // Filters are not kept in the document's database but in a separate one on the same
        // server, opened just for this read. The filter's key serves as its name.
        B_Database cfg;
        cfg.OpenDb(item->server.c_str(), "CFGSTORE");
        std::list<B_Filter> filters;
        B_KestRoot::GetKestRoot(cfg, 0).GetFilters(filters, 0);
        for (auto& f : filters) rows.push_back({Make(item, kExplFilter, f.Key()), {}});
        break;
      }
      case kExplModelTypes: {
        IModel* m = Query<IModel>(m_method, IID_IModel);
        if (!m) break;
        ostk::list<long> types;
        m->GetModelTypes(&types);
        // The list is filled by now, so the interface can go; ModelTypeName asks the method for it
        // again for each type.
        m->Release();
        for (long t : types)
          rows.push_back({Make(item, kExplModelType, ModelTypeName(t), {}, t), {std::to_string(t)}});
        break;
      }
      default:
        break;
    }
  } catch (const ex_Db&) {
  }
  return rows;
}
