// CDocument: the view list, titles and paths, and the file operations through
// CFile and CArchive.
#include <afxwin.h>

#include <afxdocview.h>
#include <afxstdres.h>

#include "framepriv.h"

// Keeps a document's views, title, path and modified flag in step, and loads and saves it through
// an archive over a file. Views and document point at each other, and an auto-delete document
// lives as long as it has views: losing the last one leads through OnChangedViewList to
// OnCloseDocument, which deletes it. Saving runs from the commands or SaveModified through
// DoFileSave and DoSave to OnSaveDocument, with a FALSE result passed back so that a close can be
// stopped.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() : m_pDocTemplate(NULL), m_bModified(FALSE), m_bAutoDelete(TRUE), m_bEmbedded(FALSE) {}

CDocument::~CDocument() {
  // A document deleted while views still point at it (a refused open) must
  // leave none of them dangling.
  while (!m_viewList.IsEmpty()) {
    // The list is emptied by hand because RemoveView would call OnChangedViewList, which could
    // start closing a document that is already being destroyed.
    CView* pView = static_cast<CView*>(m_viewList.RemoveHead());
    pView->m_pDocument = NULL;
  }
  if (m_pDocTemplate != NULL) m_pDocTemplate->RemoveDocument(this);
}

CView* CDocument::GetNextView(POSITION& rPosition) const { return static_cast<CView*>(m_viewList.GetNext(rPosition)); }

void CDocument::AddView(CView* pView) {
  if (pView == NULL || m_viewList.Find(pView) != NULL) return;
  // A view belongs to one document at a time. Taking the last view from an auto-delete document
  // closes and deletes that document.
  if (pView->m_pDocument != NULL && pView->m_pDocument != this) pView->m_pDocument->RemoveView(pView);
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  POSITION pos = m_viewList.Find(pView);
  if (pos == NULL) return;
  m_viewList.RemoveAt(pos);
  // Cleared before the notification, which may delete this document. Nothing after that call may
  // touch a member.
  pView->m_pDocument = NULL;
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  // The last view gone closes an auto-delete document.
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    OnCloseDocument();
    // The document may have deleted itself by now, so the frame counts must not be updated.
    return;
  }
  kest::afx::UpdateFrameCounts(this);
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  POSITION pos = GetFirstViewPosition();
  while (pos != NULL) {
    CView* pView = GetNextView(pos);
    // The sender is skipped because it already shows its own change; a NULL sender updates all
    // views.
    if (pView != pSender) pView->OnUpdate(pSender, lHint, pHint);
  }
}

void CDocument::SendInitialUpdate() {
  POSITION pos = GetFirstViewPosition();
  while (pos != NULL) GetNextView(pos)->OnInitialUpdate();
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle;
  kest::afx::UpdateFrameCounts(this);
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  (void)bAddToMRU;  // no recent-file list
  m_strPathName = kest::afx::FullPath(lpszPathName);
  SetTitle(kest::afx::FileTitle(m_strPathName));
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  // Cleared after DeleteContents, so that an override which marks the document modified does not
  // leave a new document dirty.
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Picks the most specific text available: the file exception's own message, then the default
// message with the path filled in, then the bare path.
void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  (void)bSaving;
  if (e != NULL && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;  // already reported
  CString prompt;
  if (e != NULL && e->IsKindOf(RUNTIME_CLASS(CFileException))) {
    TCHAR buf[512] = "";
    if (e->GetErrorMessage(buf, sizeof buf, NULL) && buf[0]) prompt = buf;
  }
  if (prompt.IsEmpty()) AfxFormatString1(prompt, nIDPDefault, lpszPathName ? lpszPathName : "");
  if (prompt.IsEmpty()) prompt = lpszPathName ? lpszPathName : "";
  AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDPDefault);
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  CFileException fe;
  CFile file;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  // The old contents go after the file has opened, so a file that cannot be opened leaves the
  // present document untouched.
  DeleteContents();
  SetModifiedFlag(TRUE);  // dirty while loading
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    // An empty file counts as an empty document; reading from it would raise an end-of-file
    // exception.
    if (file.GetLength() != 0) Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    // Abort closes the file without throwing, which Close might do inside this handler.
    file.Abort();
    DeleteContents();
    ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  file.Close();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  CFileException fe;
  CFile file;
  if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe)) {
    ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    Serialize(ar);
    // Closing the archive writes out what is still buffered, so a full disk may first show up
    // here. It has to stay inside the try block.
    ar.Close();
  } catch (CException* e) {
    file.Abort();
    ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  file.Close();
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // Destroying the frames removes the views; the document must not delete
  // itself on the way.
  BOOL bAutoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;
  while (!m_viewList.IsEmpty()) {
    // The head is read afresh on each pass, since destroying one frame can remove several views at
    // once.
    CView* pView = static_cast<CView*>(m_viewList.GetHead());
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame != NULL) {
      PreCloseFrame(pFrame);
      pFrame->DestroyWindow();
    } else if (pView->GetSafeHwnd() != NULL) {
      pView->DestroyWindow();
    }
    // A view without a window, or one that outlived its frame, is let go.
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView) RemoveView(pView);
  }
  m_bAutoDelete = bAutoDelete;
  DeleteContents();
  // After this the object is gone, so callers must not use the document once OnCloseDocument
  // returns.
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg) {
  // Another frame still shows the document: closing this one loses nothing.
  POSITION pos = GetFirstViewPosition();
  while (pos != NULL) {
    CView* pView = GetNextView(pos);
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame != NULL && pFrame != pFrameArg) return TRUE;
  }
  return SaveModified();
}

// TRUE means the caller may go on. "No" gives TRUE without saving, while "Yes" gives the result of
// the save, so a failed save stops the close just as Cancel does.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : kest::afx::FileTitle(m_strPathName);
  if (name.IsEmpty() && !name.LoadString(AFX_IDS_UNTITLED)) name = "Untitled";
  CString prompt;
  AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
  if (prompt.IsEmpty()) prompt = "Save changes to " + name + "?";
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
  }
}

BOOL CDocument::DoFileSave() {
  DWORD attr = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(m_strPathName);
  // INVALID_FILE_ATTRIBUTES has all its bits set and would pass for read-only, so it is ruled out
  // first. A file that no longer exists is written again under its own path, while a read-only one
  // prompts for a new name.
  if (m_strPathName.IsEmpty() || (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY)))
    return DoSave(NULL);
  return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName ? lpszPathName : "";
  if (newName.IsEmpty()) {
    newName = m_strPathName;
    if (bReplace && newName.IsEmpty()) {
      // An untitled document is offered its title plus the template's extension: "Doc3" and ".txt"
      // give "Doc3.txt".
      newName = m_strTitle;
      CString ext;
      if (m_pDocTemplate != NULL && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty())
        newName += ext;
    }
    if (!kest::afx::PromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY, FALSE,
                                   m_pDocTemplate))
      return FALSE;
  }
  if (!OnSaveDocument(newName)) {
    // A file made under a new name is not left half written.
    if (lpszPathName == NULL) DeleteFileA(newName);
    return FALSE;
  }
  // Without bReplace the file is a copy, and the document keeps its own path and title.
  if (bReplace) SetPathName(newName);
  return TRUE;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Then the template, which handles commands of the document type.
  return m_pDocTemplate != NULL && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  // Must stay the last statement, as the document may have deleted itself.
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(NULL); }
