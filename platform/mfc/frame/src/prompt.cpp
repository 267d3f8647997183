// The file-name prompt of Save As and Open: the file dialog with the document
// type's filter and extension.
#include <afxwin.h>

#include <afxdocview.h>
#include <afxsheet.h>

#include "framepriv.h"

namespace kest::afx {

BOOL PromptFileName(CString& fileName, UINT nIDSTitle, BOOL bOpenFileDialog, CDocTemplate* pTemplate) {
  CString title;
  if (!title.LoadString(nIDSTitle)) title = bOpenFileDialog ? "Open" : "Save As";
  CString filter, ext;
  if (pTemplate != NULL) {
    CString name;
    if (pTemplate->GetDocString(name, CDocTemplate::filterName) && !name.IsEmpty() &&
        pTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty())
      filter = name + "|*" + ext + "|";
  }
  filter += "All Files (*.*)|*.*||";
  CFileDialog dlg(bOpenFileDialog, ext.IsEmpty() ? NULL : static_cast<LPCTSTR>(ext), fileName,
                  OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | (bOpenFileDialog ? OFN_FILEMUSTEXIST : 0), filter);
  dlg.m_ofn.lpstrTitle = title;
  if (dlg.DoModal() != IDOK) return FALSE;
  fileName = dlg.GetPathName();
  return TRUE;
}

}  // namespace kest::afx
