/*
 * Runs the dialogs that log in, choose a model, pick a new model's type and group, and create a
 * database. OnInitDialog fills the lists and OnOK reads the selection back, either as text or as
 * an index into the vector the rows came from, so the controls must keep the rows in insertion
 * order. The base OnOK, which closes the dialog, is reached after the selection or the service
 * call has succeeded; otherwise the dialog stays open for another try. The model dialogs leave
 * their result in public members, while the other two act through the session.
 */
#include "YKeyDialogs.h"

#include <cfgstore.h>

#include "../res/atriumres.h"

namespace {

// The controls are reached by message: the dialog's child windows have no
// control objects of their own.
void FillCombo(CWnd* dlg, int id, const std::vector<CString>& texts) {
  // The database list is refilled whenever the server changes, so the old rows go first. With no
  // texts the combo ends up empty and without a selection.
  dlg->SendDlgItemMessage(id, CB_RESETCONTENT, 0, 0);
  for (const CString& t : texts)
    dlg->SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(t)));
  // CB_SETCURSEL sent by the program raises no CBN_SELCHANGE, so a caller that depends on the new
  // selection has to react to it itself.
  if (!texts.empty()) dlg->SendDlgItemMessage(id, CB_SETCURSEL, 0, 0);
}

// Gives the zero-based row, or -1 (CB_ERR or LB_ERR) when nothing is selected.
int Selected(CWnd* dlg, int id, bool list = false) {
  return static_cast<int>(dlg->SendDlgItemMessage(id, list ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
}

CString SelectedText(CWnd* dlg, int id) {
  CString text;
  int sel = Selected(dlg, id);
  if (sel < 0) return text;
  // The length excludes the terminator, for which GetBuffer(n) adds room. The test below covers
  // both CB_ERR and an empty row.
  int n = static_cast<int>(dlg->SendDlgItemMessage(id, CB_GETLBTEXTLEN, sel, 0));
  if (n <= 0) return text;
  dlg->SendDlgItemMessage(id, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text.GetBuffer(n)));
  text.ReleaseBuffer();
  return text;
}

// Overwrites an edit control's text once it has been read, so the password
// does not stay in the window.
void ClearSecretEdit(CWnd* dlg, int id) { dlg->SetDlgItemText(id, ""); }

// A failure of the connection service, with its last error.
void ReportFailure(IDatabaseConnect* connect, UINT message) {
  CString detail, text;
  // Without a service the message still appears, with an empty detail.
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
  FillCombo(this, IDC_SERVER, servers);
  // FillCombo's selection sends no notification, so the databases of the first server are loaded
  // by hand.
  OnServerChanged();
  return TRUE;
}

void YLoginDlg::OnServerChanged() {
  CString server = SelectedText(this, IDC_SERVER);
  std::vector<CString> databases;
  ostk::list<CString> list;
  if (IDatabaseConnect* c = m_session.Connect(); c && !server.IsEmpty() && c->GetDatabaseList(&server, &list) == S_OK)
    for (const CString& d : list) databases.push_back(d);
  FillCombo(this, IDC_DATABASE, databases);
  // The configuration database holds no models: the last one logged in to on
  // this server is offered, else the first model database.
  int chosen = -1;
  // A match with the session overrides an earlier choice; the second test takes effect while
  // nothing is chosen. With rows configuration, A, B and B the last database, chosen goes -1, 1,
  // 2; without a last one it stays 1. If the configuration database is alone, chosen stays -1 and
  // FillCombo's row 0 remains selected.
  for (int i = 0; i < static_cast<int>(databases.size()); ++i) {
    if (server == m_session.Server() && databases[i] == m_session.Database()) chosen = i;
    if (chosen < 0 && databases[i].CompareNoCase(kCfgStoreDb) != 0) chosen = i;
  }
  if (chosen >= 0) SendDlgItemMessage(IDC_DATABASE, CB_SETCURSEL, chosen, 0);
}

void YLoginDlg::OnOK() {
  CString server = SelectedText(this, IDC_SERVER);
  CString database = SelectedText(this, IDC_DATABASE);
  CString user, password;
  GetDlgItemText(IDC_USER, user);
  GetDlgItemText(IDC_PASSWORD, password);
  ClearSecretEdit(this, IDC_PASSWORD);
  HRESULT hr = m_session.Login(server, database, user, password);
  if (hr == S_OK) {
    CDialog::OnOK();
    return;
  }
  // A refusal is recognised by its flag, and the bits left after masking it off are shown as a
  // decimal code. Other failures show the service's last error text.
  if (hr & KEST_LOGIN_REFUSED) {
    CString code, text;
    code.Format("%ld", static_cast<long>(hr & ~KEST_LOGIN_REFUSED));
    AfxFormatString1(text, IDS_LOGIN_REFUSED, code);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  } else {
    ReportFailure(m_session.Connect(), IDS_LOGIN_FAILED);
  }
  // The password field was emptied above, so the user has to type it again.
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
  for (const YModelRow& r : m_rows)
    SendDlgItemMessage(IDC_MODELS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(r.text)));
  if (!m_rows.empty()) SendDlgItemMessage(IDC_MODELS, LB_SETCURSEL, 0, 0);
  return TRUE;
}

// The first click has already selected the row, so OnOK finds it.
void YOpenModelDlg::OnDoubleClick() { OnOK(); }

// The list is not sorted by the control, so a row's index is its place in m_rows.
void YOpenModelDlg::OnOK() {
  int sel = Selected(this, IDC_MODELS, true);
  // With no selection, as in an empty list, OK does nothing and the dialog stays open.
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
  FillCombo(this, IDC_MODELTYPE, texts);
  // Without this the group combo would start with the type names: after three types, group 0 would
  // be row 3 and the index lookup in OnOK would be wrong.
  texts.clear();
  for (const YNamedNumber& g : m_groups) texts.push_back(g.text);
  FillCombo(this, IDC_GROUP, texts);
  return TRUE;
}

void YNewModelDlg::OnOK() {
  int type = Selected(this, IDC_MODELTYPE);
  int group = Selected(this, IDC_GROUP);
  // Both choices are needed; if either list is empty, OK leaves the dialog open.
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
  FillCombo(this, IDC_SERVER, servers);
  return TRUE;
}

void YNewDatabaseDlg::OnOK() {
  CString server = SelectedText(this, IDC_SERVER);
  CString name, admin;
  GetDlgItemText(IDC_NAME, name);
  GetDlgItemText(IDC_ADMINPASSWORD, admin);
  ClearSecretEdit(this, IDC_ADMINPASSWORD);
  IDatabaseConnect* c = m_session.Connect();
  // A missing service or an empty name counts as a failure without calling CreateDatabase.
  HRESULT hr = c && !name.IsEmpty() ? c->CreateDatabase(&server, &name, &admin) : KEST_DBC_FAILED;
  // Wiped before the result is tested, so the success and failure paths both cover it.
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
