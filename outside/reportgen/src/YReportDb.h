// The database objects report scripts read: the database and its login,
// servers, groups, models, object and connection definitions and their
// occurrences with attribute values, all read only. Each is a small
// automation object over a database handle; collections answer Count, Item
// (the default member, counted from 1) and _NewEnum, so For Each walks them.
#pragma once

#include <afxdisp.h>
#include <modeldb.h>

#include <memory>
#include <vector>

// What the database calls of a run read: the database (borrowed), the data
// language and the method (for type names), and the login's user name.
struct YReportContext {
  B_Database* m_pDb = nullptr;
  long m_lLocale = 1033;
  IUnknown* m_pMethod = nullptr;  // with a reference
  CString m_strLogin;

  YReportContext() = default;
  YReportContext(const YReportContext&) = delete;
  YReportContext& operator=(const YReportContext&) = delete;
  ~YReportContext();
  void SetMethod(IUnknown* method);
  void Set(B_Database* database, long localeId, IUnknown* method);
  B_Language Language() const;
  CString ObjTypeName(long type) const;
  CString ModelTypeName(long type) const;
};
using YReportContextPtr = std::shared_ptr<YReportContext>;

// Any database error inside a script call becomes the call's automation
// error, with the database's message.
[[noreturn]] void ThrowReportDbError(const std::exception& e);

// One entry of a collection: a database object, or a plain text (servers).
struct YReportDbEntry {
  B_DbObject m_obj;
  CString m_strText;
};

class YReportDbCollection : public CCmdTarget {
 public:
  YReportDbCollection(YReportContextPtr context, std::vector<YReportDbEntry> entries);
  ~YReportDbCollection() override;

  // The entry as a script value: a new database object, or the text.
  VARIANT EntryValue(size_t index) const;
  size_t Size() const { return m_entries.size(); }

 protected:
  long DispCount();
  VARIANT DispItem(const VARIANT& index);
  LPUNKNOWN DispNewEnum();

  YReportContextPtr m_context;
  std::vector<YReportDbEntry> m_entries;

  DECLARE_DISPATCH_MAP()
};

// A database object of a script: what it answers depends on its class.
class YReportDbItem : public CCmdTarget {
 public:
  YReportDbItem(YReportContextPtr context, const B_DbObject& obj);
  ~YReportDbItem() override;

  const B_DbObject& Object() const { return m_obj; }
  // A new item for a script, with its reference; 0 for an invalid handle.
  static LPDISPATCH Make(const YReportContextPtr& context, const B_DbObject& obj);
  // The database of the context (its name, server, login, groups, models).
  static LPDISPATCH MakeDatabase(const YReportContextPtr& context);
  static LPDISPATCH MakeCollection(const YReportContextPtr& context, std::vector<YReportDbEntry> entries);

 protected:
  BSTR DispName();
  BSTR DispKind();
  BSTR DispId();
  long DispTypeNum();
  BSTR DispTypeName();
  BSTR DispAttribute(long attrType);
  LPDISPATCH DispGroup();
  LPDISPATCH DispParent();
  LPDISPATCH DispModels();
  LPDISPATCH DispGroups();
  LPDISPATCH DispObjects();
  LPDISPATCH DispConnections();
  LPDISPATCH DispOccurrences();
  LPDISPATCH DispDefinition();
  LPDISPATCH DispModel();
  LPDISPATCH DispSource();
  LPDISPATCH DispTarget();
  long DispX();
  long DispY();
  long DispWidth();
  long DispHeight();
  long DispSymbol();
  BSTR DispServer();
  BSTR DispLogin();
  LPDISPATCH DispRootGroup();
  bool IsDatabase() const;
  B_Database& Db() const;

  // Throws the automation error for a member this kind of object lacks.
  [[noreturn]] void NotHere(const char* member) const;
  CString NameOf(const B_DbObject& obj) const;

  YReportContextPtr m_context;
  B_DbObject m_obj;

  DECLARE_DISPATCH_MAP()
};

// The name of an object in the data language (attribute type 1); an
// occurrence answers its definition's.
CString ReportDbName(const YReportContext& context, const B_DbObject& obj);
// Attribute values as the database writes them, in the data language.
CString ReportDbAttribute(const YReportContext& context, const B_DbObject& obj, long attrType);
