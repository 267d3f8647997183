#include "YKeyDialogs.h"

#include "../res/atriumres.h"

namespace {

void FillCombo(CComboBox* box, const std::vector<CString>& texts) {
  box->ResetContent();
  for (const CString& t : texts) box->AddString(t);
  if (!texts.empty()) box->SetCurSel(0);
}

CString SelectedText(CComboBox* box) {
  CString text;
  int sel = box->GetCurSel();
  if (sel >= 0) box->GetLBText(sel, text);
  return text;
}

// Overwrites an edit control's text once it has been read, so the password
// does not stay in the window.
void ClearSecretEdit(CWnd* dlg, int id) { dlg->SetDlgItemText(id, ""); }

// A failure of the connection service, with its last error.
void ReportFailure(IDatabaseConnect* connect, UINT message) {
  CString detail, text;
  if (connect) connect->GetLastErrorText(&detail);
  AfxFormatString1(text, message, detail);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// --- log in ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(YLoginDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_SERVER, OnServerChanged)
END_MESSAGE_MAP()

YLoginDlg::YLoginDlg(YAppSession& session, CWnd* parent) : CDialog(IDD_LOGIN, parent), m_session(session) {}

BOOL YLoginDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  std::vector<CString> servers;
  ostk::list<ServerEntry> list;
  if (IDatabaseConnect* c = m_session.Connect(); c && c->GetServerList(&list) == S_OK)
    for (const ServerEntry& s : list) servers.push_back(s.Name);
  FillCombo(static_cast<CComboBox*>(GetDlgItem(IDC_SERVER)), servers);
  OnServerChanged();
  return TRUE;
}

void YLoginDlg::OnServerChanged() {
  CString server = SelectedText(static_cast<CComboBox*>(GetDlgItem(IDC_SERVER)));
  std::vector<CString> databases;
  ostk::list<CString> list;
  if (IDatabaseConnect* c = m_session.Connect(); c && !server.IsEmpty() && c->GetDatabaseList(&server, &list) == S_OK)
    for (const CString& d : list) databases.push_back(d);
  FillCombo(static_cast<CComboBox*>(GetDlgItem(IDC_DATABASE)), databases);
}

void YLoginDlg::OnOK() {
  CString server = SelectedText(static_cast<CComboBox*>(GetDlgItem(IDC_SERVER)));
  CString database = SelectedText(static_cast<CComboBox*>(GetDlgItem(IDC_DATABASE)));
  CString user, password;
  GetDlgItemText(IDC_USER, user);
  GetDlgItemText(IDC_PASSWORD, password);
  ClearSecretEdit(this, IDC_PASSWORD);
  HRESULT hr = m_session.Login(server, database, user, password);
  if (hr == S_OK) {
    CDialog::OnOK();
    return;
  }
  if (hr & KEST_LOGIN_REFUSED) {
    CString code, text;
    code.Format("%ld", static_cast<long>(hr & ~KEST_LOGIN_REFUSED));
    AfxFormatString1(text, IDS_LOGIN_REFUSED, code);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  } else {
    ReportFailure(m_session.Connect(), IDS_LOGIN_FAILED);
  }
  GetDlgItem(IDC_PASSWORD)->SetFocus();
}

// --- open a model ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(YOpenModelDlg, CDialog)
  ON_LBN_DBLCLK(IDC_MODELS, OnDoubleClick)
END_MESSAGE_MAP()

YOpenModelDlg::YOpenModelDlg(std::vector<YModelRow> rows, CWnd* parent)
    : CDialog(IDD_OPENMODEL, parent), m_rows(std::move(rows)) {}

BOOL YOpenModelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_MODELS));
  for (const YModelRow& r : m_rows) list->AddString(r.text);
  if (!m_rows.empty()) list->SetCurSel(0);
  return TRUE;
}

void YOpenModelDlg::OnDoubleClick() { OnOK(); }

// The list is not sorted by the control, so a row's index is its place in m_rows.
void YOpenModelDlg::OnOK() {
  int sel = static_cast<CListBox*>(GetDlgItem(IDC_MODELS))->GetCurSel();
  if (sel < 0 || sel >= static_cast<int>(m_rows.size())) return;
  m_chosen = m_rows[sel].oid;
  CDialog::OnOK();
}

// --- a new model ---------------------------------------------------------------------------

YNewModelDlg::YNewModelDlg(std::vector<YNamedNumber> types, std::vector<YNamedNumber> groups, CWnd* parent)
    : CDialog(IDD_NEWMODEL, parent), m_types(std::move(types)), m_groups(std::move(groups)) {}

BOOL YNewModelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  std::vector<CString> texts;
  for (const YNamedNumber& t : m_types) texts.push_back(t.text);
  FillCombo(static_cast<CComboBox*>(GetDlgItem(IDC_MODELTYPE)), texts);
  texts.clear();
  for (const YNamedNumber& g : m_groups) texts.push_back(g.text);
  FillCombo(static_cast<CComboBox*>(GetDlgItem(IDC_GROUP)), texts);
  return TRUE;
}

void YNewModelDlg::OnOK() {
  int type = static_cast<CComboBox*>(GetDlgItem(IDC_MODELTYPE))->GetCurSel();
  int group = static_cast<CComboBox*>(GetDlgItem(IDC_GROUP))->GetCurSel();
  if (type < 0 || type >= static_cast<int>(m_types.size()) || group < 0 ||
      group >= static_cast<int>(m_groups.size()))
    return;
  m_nType = m_types[type].number;
  m_nGroup = m_groups[group].number;
  CDialog::OnOK();
}

// --- a new database ------------------------------------------------------------------------

YNewDatabaseDlg::YNewDatabaseDlg(YAppSession& session, CWnd* parent)
    : CDialog(IDD_NEWDATABASE, parent), m_session(session) {}

BOOL YNewDatabaseDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  std::vector<CString> servers;
  ostk::list<ServerEntry> list;
  if (IDatabaseConnect* c = m_session.Connect(); c && c->GetServerList(&list) == S_OK)
    for (const ServerEntry& s : list) servers.push_back(s.Name);
  FillCombo(static_cast<CComboBox*>(GetDlgItem(IDC_SERVER)), servers);
  return TRUE;
}

void YNewDatabaseDlg::OnOK() {
  CString server = SelectedText(static_cast<CComboBox*>(GetDlgItem(IDC_SERVER)));
  CString name, admin;
  GetDlgItemText(IDC_NAME, name);
  GetDlgItemText(IDC_ADMINPASSWORD, admin);
  ClearSecretEdit(this, IDC_ADMINPASSWORD);
  IDatabaseConnect* c = m_session.Connect();
  HRESULT hr = c && !name.IsEmpty() ? c->CreateDatabase(&server, &name, &admin) : KEST_DBC_FAILED;
  YAppSession::WipeSecret(admin);
  if (hr != S_OK) {
    ReportFailure(c, IDS_NEWDB_FAILED);
    return;
  }
  CString text;
  AfxFormatString1(text, IDS_NEWDB_DONE, name);
  AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
  CDialog::OnOK();
}
