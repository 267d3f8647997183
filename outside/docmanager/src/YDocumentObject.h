// The document object of one database: what the documents of that database
// share, today the name check. It reads through a database of its own, opened
// from the connection service while the database is logged in.
#pragma once

#include <afxdisp.h>
#include <dbconnect/IDatabaseConnect.h>
#include <docmanager/INameCheck.h>

class YDocumentObject : public CCmdTarget {
 public:
  // Holds the connection service until it is destroyed.
  YDocumentObject(IDatabaseConnect* connect, const CString& server, const CString& database);
  ~YDocumentObject() override;

  const CString& Server() const { return m_strServer; }
  const CString& DatabaseName() const { return m_strDatabase; }
  long CheckName(const CString& name, long objType, const B_Language& language);

  BEGIN_INTERFACE_PART(NameCheck, INameCheck)
    STDMETHOD_(long, CheckName)(const CString& name, long objType, const B_Language& language, long reserved);
  END_INTERFACE_PART(NameCheck)
  DECLARE_INTERFACE_MAP()

 private:
  B_Database* OpenedDatabase();
  void CloseDatabase();

  IDatabaseConnect* m_pConnect;
  CString m_strServer;
  CString m_strDatabase;
  B_Database* m_pDatabase = nullptr;  // handed out by m_pConnect, given back to it
};
