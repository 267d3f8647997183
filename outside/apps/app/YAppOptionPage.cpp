/*
 * Moves three settings between the profile and the page's controls: OnInitDialog reads them,
 * falling back to a default for a value not stored, and OnOK writes them back.
 */
#include "YAppOptionPage.h"

#include <YRegistry.h>

#include "../res/atriumres.h"

YAppOptionPage::YAppOptionPage() : CPropertyPage(IDD_APPOPTIONS) {}

BOOL YAppOptionPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CheckDlgButton(IDC_WITHOVERVIEW,
                 YRegistry::GetProfileInt(kProfile, "ModelApp", "WithOverview", kDefaultOverview) ? 1 : 0);
  SetDlgItemInt(IDC_EDGETIMER, YRegistry::GetProfileInt(kProfile, "ModelApp", "EdgeCreateTimer", kDefaultEdgeTimer),
                FALSE);
  SetDlgItemText(IDC_SCRIPTDIR, YRegistry::GetProfileString(kProfile, "Report", "Script Directory", ""));
  return TRUE;
}

void YAppOptionPage::OnOK() {
  YRegistry::WriteProfileInt(kProfile, "ModelApp", "WithOverview", IsDlgButtonChecked(IDC_WITHOVERVIEW) ? 1 : 0);
  BOOL valid = FALSE;
  UINT timer = GetDlgItemInt(IDC_EDGETIMER, &valid, FALSE);
  // Text that is no unsigned number, an empty field included, leaves the stored delay as it was,
  // while the other two values are still written.
  if (valid) YRegistry::WriteProfileInt(kProfile, "ModelApp", "EdgeCreateTimer", static_cast<int>(timer));
  CString dir;
  GetDlgItemText(IDC_SCRIPTDIR, dir);
  YRegistry::WriteProfileString(kProfile, "Report", "Script Directory", dir);
  CPropertyPage::OnOK();
}
