// What the explorer controls show: the nodes of the workspace (servers,
// databases, groups, models, object definitions and a database's lists)
// read from the model database of the document the control was handed.
#pragma once

#include <afx.h>
#include <modeldb.h>
#include <unknwn.h>

#include <memory>
#include <string>
#include <vector>


struct YExplorerNode {
  long kind = 0;          // ExplorerItemKind
  std::string name;       // what the user sees
  std::string server;     // empty for the workspace
  std::string database;   // empty above a database
  B_DbObject object;      // the database object, invalid for servers, databases and lists
  long typeNum = 0;       // model type or object type; the number of a list row
  std::shared_ptr<const YExplorerNode> parent;

  std::string Path() const;
  bool HasObject() const { return object.GetOID().Value() != 0; }
};
using YNodePtr = std::shared_ptr<const YExplorerNode>;

// One row of a page: the node and the texts of its columns after the name.
struct YPageRow {
  YNodePtr node;
  std::vector<std::string> columns;
};

// The document's database and data language, and everything read through them.
class YExplorerData {
 public:
  // False when the document gives no context with an open database.
  bool Attach(IUnknown* document);
  bool IsAttached() const { return m_db != nullptr; }
  B_Database* Database() const { return m_db; }
  const B_Language& Language() const { return m_language; }
  IUnknown* Method() const { return m_method; }
  const std::string& Server() const { return m_server; }
  const std::string& DbName() const { return m_dbName; }

  YNodePtr Workspace() const;
  YNodePtr DatabaseNode() const;  // the document's own database
  // The children shown in the tree; lists are left as leaves.
  std::vector<YNodePtr> Children(const YNodePtr& node) const;
  bool MayHaveChildren(const YNodePtr& node) const;
  // The node at a backslash-joined path, or null.
  YNodePtr Find(const std::string& path) const;

  // The name (attribute type 1) in the data language; empty without one.
  std::string NameOf(const B_DbObject& object) const;
  // Writes the name under an object lock; throws ex_Db when refused.
  void Rename(const B_DbObject& object, const std::string& name) const;

  // Page contents: the headers (first the name's) and one row per entry.
  std::vector<std::string> Headers(long pageKind) const;
  std::vector<YPageRow> Rows(long pageKind, const YNodePtr& item) const;
  // Rows of given models or object definitions (the lists' method 19).
  std::vector<YPageRow> RowsOf(const std::vector<B_DbObject>& objects) const;

  std::string ModelTypeName(long type) const;
  std::string ObjTypeName(long type) const;

 private:
  YNodePtr Make(const YNodePtr& parent, long kind, std::string name, const B_DbObject& obj = {},
                long typeNum = 0) const;
  YNodePtr MakeObjectNode(const YNodePtr& parent, const B_DbObject& obj) const;
  std::vector<YNodePtr> GroupChildren(const YNodePtr& node, const B_Group& group, bool withModels) const;
  bool IsOwnDatabase(const YExplorerNode& n) const { return n.server == m_server && n.database == m_dbName; }

  B_Database* m_db = nullptr;
  B_Language m_language;
  IUnknown* m_method = nullptr;  // no reference: the document keeps it
  std::string m_server, m_dbName;
};
