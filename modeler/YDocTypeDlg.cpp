/*
 * Fills a list box with the templates that qualify for the command and leaves the picked one in
 * m_pChosen. Each row carries its template pointer as item data, so the choice does not depend on
 * the order in which the list box keeps the names. With no or one qualifying template the dialog
 * ends itself during initialisation, and the caller just sees the result of DoModal.
 */
#include "YDocTypeDlg.h"

#include "YKestDocTemplate.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(YDocTypeDlg, CDialog)
  ON_LBN_DBLCLK(IDC_DOCTYPE_LIST, OnDblclkList)
END_MESSAGE_MAP()

YDocTypeDlg::YDocTypeDlg(BOOL open, CWinApp* app, CWnd* parent)
    : CDialog(IDD_DOCTYPE, parent), m_bOpen(open), m_pApp(app) {}

void YDocTypeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DOCTYPE_LIST, m_list);
}

BOOL YDocTypeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_bOpen) {
    CString title;
    title.LoadString(IDS_OPEN_DOCTYPE);
    SetWindowText(title);
    SetDlgItemText(IDC_DOCTYPE_LABEL, title + ":");
    SetHelpID(IDH_DOCTYPE_OPEN);
  }
  m_list.ResetContent();
  POSITION pos = m_pApp->GetFirstDocTemplatePosition();
  while (pos != NULL) {
    auto* t = dynamic_cast<YKestDocTemplate*>(m_pApp->GetNextDocTemplate(pos));
    if (t == nullptr) continue;
    CString name;
    if (!(m_bOpen ? t->QualifiesForOpen(&name) : t->QualifiesForNew(&name))) continue;
    const int item = m_list.AddString(name);
    if (item < 0 || m_list.SetItemDataPtr(item, t) == LB_ERR) {
      // A row without its template could not be chosen, so the dialog ends as cancelled.
      EndDialog(IDCANCEL);
      return TRUE;
    }
  }
  const int count = m_list.GetCount();
  if (count == 0) {
    EndDialog(IDCANCEL);
  } else if (count == 1) {
    m_pChosen = static_cast<YKestDocTemplate*>(m_list.GetItemDataPtr(0));
    EndDialog(IDOK);
  } else {
    m_list.SetCurSel(0);
  }
  return TRUE;
}

void YDocTypeDlg::OnOK() {
  const int sel = m_list.GetCurSel();
  // Without a selection the answer is IDOK with a null choice, which ends the command like a
  // cancel.
  m_pChosen = sel >= 0 ? static_cast<YKestDocTemplate*>(m_list.GetItemDataPtr(sel)) : nullptr;
  EndDialog(IDOK);
}

void YDocTypeDlg::OnDblclkList() { OnOK(); }
