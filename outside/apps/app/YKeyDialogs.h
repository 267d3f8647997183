// The dialogs of the key dialogs and the database commands: log in, choose a
// model, define a new model, create a database. Each works through the
// plug-in's session; the templates are in the plug-in's resource file.
#pragma once

#include <afxwin.h>

#include <vector>

#include "YAppSession.h"

// Servers and databases of the connection service, user and password; OK logs
// in, and a refusal keeps the dialog open with a message.
class YLoginDlg : public CDialog {
 public:
  YLoginDlg(YAppSession& session, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  afx_msg void OnServerChanged();
  DECLARE_MESSAGE_MAP()

 private:
  YAppSession& m_session;
};

// The models of the logged-in database; the chosen one's id.
class YOpenModelDlg : public CDialog {
 public:
  YOpenModelDlg(std::vector<YModelRow> rows, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  B_OID m_chosen;

 protected:
  afx_msg void OnDoubleClick();
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<YModelRow> m_rows;
};

// Model type and group of a new model.
class YNewModelDlg : public CDialog {
 public:
  YNewModelDlg(std::vector<YNamedNumber> types, std::vector<YNamedNumber> groups, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  long m_nType = 0;
  long m_nGroup = 0;

 private:
  std::vector<YNamedNumber> m_types;
  std::vector<YNamedNumber> m_groups;
};

// Server, name and administrator password of a new database.
class YNewDatabaseDlg : public CDialog {
 public:
  YNewDatabaseDlg(YAppSession& session, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  YAppSession& m_session;
};
