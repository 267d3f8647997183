/*
 * CheckNewName filters the request and puts the question, while NameTaken walks from the shell
 * over the document manager to the document's name check; a link missing on that way counts as a
 * free name.
 */
#include "YNameCheck.h"

#include <afxwin.h>
#include <docmanager/IDocManager.h>
#include <docmanager/INameCheck.h>
#include <shell/IAtriumNotify.h>

#include "YRef.h"
#include "YViewAccess.h"
#include "controller_res.h"

namespace ctrl {

namespace {

bool NameTaken(const YTools& tools, IBaseView* view, const YNameUniqueCheck& check) {
  if (!tools.m_pShell) return false;
  YRef<IDocManagerExt> manager(tools.m_pShell->GetDocManager(), IID_IDocManagerExt);
  if (!manager) return false;
  YRef<IUnknown> object;
  if (FAILED(manager->GetDocumentObject(BaseDocOf(view), object.Out())) || !object) return false;
  YRef<INameCheck> names(object.Get(), IID_INameCheck);
  if (!names) return false;
  long type = 0;
  try {
    type = check.m_occ.TypeNum();
  } catch (...) {
    return false;  // no type to check against: the name is kept
  }
  // Only KEST_NAME_TAKEN counts as taken; an error code from the check leaves the name accepted.
  return names->CheckName(check.m_strName, type, check.m_language, 0) == KEST_NAME_TAKEN;
}

}  // namespace

void CheckNewName(const YTools& tools, IBaseView* view, YNameUniqueCheck& check) {
  if (check.m_strName.IsEmpty() || check.m_occ.ClassID() != kClsObjOcc) return;
  if (!NameTaken(tools, view, check)) return;
  CString question;
  AfxFormatString1(question, IDS_NAME_TAKEN, check.m_strName);
  // m_bRefused is written only on a refusal, so on the other paths the value the caller set stays.
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) check.m_bRefused = 1;
}

}  // namespace ctrl
