// Document templates and the document manager.
#include <afxwin.h>

#include <afxdocview.h>
#include <afxstdres.h>


#include "framepriv.h"

// Ties documents, frames and views together: a template holds the runtime classes and resource id
// of one document type, and a manager keeps the templates and fans application commands out to
// them. Opening runs from CWinApp through CDocManager to a template's OpenDocumentFile, which
// creates the document, then its frame, then loads or initialises the contents, and updates the
// views last. The base class walks its documents through GetFirstDocPosition and GetNextDoc, so
// the multiple and single variants differ mainly in how they store them. A template must be loaded
// before its strings and menus are used, which adding it to the manager takes care of.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CDocManager, CObject)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_nIDServerResource(0),
      m_nIDEmbeddingResource(0),
      m_nIDContainerResource(0),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass),
      m_pOleFrameClass(NULL),
      m_pOleViewClass(NULL),
      m_bAutoDelete(TRUE),
      m_hMenuInPlace(NULL),
      m_hAccelInPlace(NULL),
      m_hMenuEmbedding(NULL),
      m_hAccelEmbedding(NULL),
      m_hMenuInPlaceServer(NULL),
      m_hAccelInPlaceServer(NULL) {}

CDocTemplate::~CDocTemplate() {
  // A handle stays NULL until something loads it, so a template that was never loaded has nothing
  // to release here.
  if (m_hMenuInPlace) DestroyMenu(m_hMenuInPlace);
  if (m_hAccelInPlace) DestroyAcceleratorTable(m_hAccelInPlace);
  if (m_hMenuEmbedding) DestroyMenu(m_hMenuEmbedding);
  if (m_hAccelEmbedding) DestroyAcceleratorTable(m_hAccelEmbedding);
  if (m_hMenuInPlaceServer) DestroyMenu(m_hMenuInPlaceServer);
  if (m_hAccelInPlaceServer) DestroyAcceleratorTable(m_hAccelInPlaceServer);
}

// The index picks one substring of m_strDocStrings, which LoadTemplate fills, so the names are
// missing until the template has been loaded.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
  return AfxExtractSubString(rString, m_strDocStrings, static_cast<int>(index));
}

void CDocTemplate::LoadTemplate() {
  // Both steps are guarded by what is already loaded, so a second call does not replace a live
  // menu handle and leak the first.
  if (m_strDocStrings.IsEmpty()) kest::afx::LoadChainString(m_nIDResource, m_strDocStrings);
  if (m_nIDContainerResource != 0 && m_hMenuInPlace == NULL) {
    HINSTANCE hInst = kest::afx::FindResource(m_nIDContainerResource, RT_MENU);
    m_hMenuInPlace = LoadMenuA(hInst, MAKEINTRESOURCE(m_nIDContainerResource));
    // The module is looked up again for the accelerators, since they need not sit in the same
    // module as the menu.
    hInst = kest::afx::FindResource(m_nIDContainerResource, RT_ACCELERATOR);
    m_hAccelInPlace = LoadAcceleratorsA(hInst, MAKEINTRESOURCE(m_nIDContainerResource));
  }
}

// Just records the id. LoadTemplate turns it into a menu and accelerators, so set it before the
// template is added to the manager, which loads the template at that moment.
void CDocTemplate::SetContainerInfo(UINT nIDOleInPlaceContainer) { m_nIDContainerResource = nIDOleInPlaceContainer; }

void CDocTemplate::SetServerInfo(UINT nIDOleEmbedding, UINT nIDOleInPlaceServer, CRuntimeClass* pOleFrameClass,
                                 CRuntimeClass* pOleViewClass) {
  m_nIDEmbeddingResource = nIDOleEmbedding;
  m_nIDServerResource = nIDOleInPlaceServer;
  m_pOleFrameClass = pOleFrameClass;
  m_pOleViewClass = pOleViewClass;
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = NULL; }

CDocument* CDocTemplate::CreateNewDocument() {
  if (m_pDocClass == NULL) return NULL;
  CObject* pObject = m_pDocClass->CreateObject();
  // A runtime class that does not make a CDocument is caught here, and the stray object is
  // deleted. If CreateObject returned NULL, the delete does nothing.
  CDocument* pDoc = dynamic_cast<CDocument*>(pObject);
  if (pDoc == NULL) {
    delete pObject;
    return NULL;
  }
  // Registers through the derived template's override, so the document is already in that
  // template's list or slot before a frame exists for it.
  AddDocument(pDoc);
  return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  // The context tells the frame which document and view class to build its view from. It lives on
  // the stack, so it is valid just for the duration of the LoadFrame call.
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  if (m_pFrameClass == NULL) return NULL;
  CObject* pObject = m_pFrameClass->CreateObject();
  CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(pObject);
  if (pFrame == NULL) {
    delete pObject;
    return NULL;
  }
  // A frame whose window fails is left to its caller.
  if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context)) {
    delete pFrame;
    return NULL;
  }
  return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document whose SaveModified refuses, either because the user cancelled or
// because a save failed. Documents already handled by then stay saved.
BOOL CDocTemplate::SaveAllModified() {
  POSITION pos = GetFirstDocPosition();
  while (pos != NULL)
    if (!GetNextDoc(pos)->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL bEndSession) {
  (void)bEndSession;
  POSITION pos = GetFirstDocPosition();
  while (pos != NULL) {
    // GetNextDoc moves pos on before the document closes. Closing may delete the document and take
    // it out of the list, so pos must no longer refer to it.
    CDocument* pDoc = GetNextDoc(pos);
    pDoc->OnCloseDocument();
  }
}

void CDocTemplate::OnIdle() {
  POSITION pos = GetFirstDocPosition();
  while (pos != NULL) GetNextDoc(pos)->OnIdle();
}

BOOL CDocTemplate::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// --- multiple documents --------------------------------------------------------------------

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass),
      m_hMenuShared(NULL),
      m_hAccelTable(NULL),
      m_nUntitledCount(0) {}

// The back pointers are cleared directly, so a document destroyed later finds NULL and does not
// call RemoveDocument on a template that is gone.
CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents that outlive their template must not point at it.
  while (!m_docList.IsEmpty()) static_cast<CDocument*>(m_docList.RemoveHead())->m_pDocTemplate = NULL;
  if (m_hMenuShared) DestroyMenu(m_hMenuShared);
  if (m_hAccelTable) DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate() {
  CDocTemplate::LoadTemplate();
  // A resource id of zero means there is no shared menu, and a menu already loaded is kept when
  // this runs again.
  if (m_nIDResource != 0 && m_hMenuShared == NULL) {
    HINSTANCE hInst = kest::afx::FindResource(m_nIDResource, RT_MENU);
    m_hMenuShared = LoadMenuA(hInst, MAKEINTRESOURCE(m_nIDResource));
    hInst = kest::afx::FindResource(m_nIDResource, RT_ACCELERATOR);
    m_hAccelTable = LoadAcceleratorsA(hInst, MAKEINTRESOURCE(m_nIDResource));
  }
}

// The list does not own the documents. An entry leaves it through RemoveDocument, which the
// document's destructor calls.
void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  POSITION pos = m_docList.Find(pDoc);
  // A document that is not in the list is tolerated, since Find then gives NULL and nothing is
  // removed.
  if (pos != NULL) m_docList.RemoveAt(pos);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString strDocName;
  if (GetDocString(strDocName, CDocTemplate::docName) && !strDocName.IsEmpty()) {
    CString num;
    // The number is one more than the count of new documents made so far: with the name "Doc" and
    // a count of 2 the title becomes "Doc3". The count itself is raised in OpenDocumentFile, not
    // here.
    num.Format("%u", m_nUntitledCount + 1);
    strDocName += num;
  } else if (!strDocName.LoadString(AFX_IDS_UNTITLED)) {
    strDocName = "Untitled";
  }
  pDocument->SetTitle(strDocName);
}

// A NULL path makes a new untitled document, any other path loads that file. Returns NULL on
// failure, by which time the user has normally been told.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* pDocument = CreateNewDocument();
  if (pDocument == NULL) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return NULL;
  }
  // If frame creation fails after a view was attached, losing that view would make an auto-delete
  // document delete itself. With the flag off it survives, and the delete below is the one that
  // frees it.
  BOOL bAutoDelete = pDocument->m_bAutoDelete;
  pDocument->m_bAutoDelete = FALSE;  // a failing frame must not delete it
  CFrameWnd* pFrame = CreateNewFrame(pDocument, NULL);
  pDocument->m_bAutoDelete = bAutoDelete;
  if (pFrame == NULL) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    // The destructor also takes the document out of this template's list.
    delete pDocument;
    return NULL;
  }
  if (lpszPathName == NULL) {
    SetDefaultTitle(pDocument);
    // A document opened without showing its frame is marked as embedded before OnNewDocument runs,
    // so an override can see the flag.
    if (!bMakeVisible) pDocument->m_bEmbedded = TRUE;
    if (!pDocument->OnNewDocument()) {
      // No delete is needed: destroying the frame removes its view, and an auto-delete document
      // closes and deletes itself once the last view is gone.
      pFrame->DestroyWindow();
      return NULL;
    }
    // Counted after OnNewDocument has succeeded, so a refused document does not use up a number.
    m_nUntitledCount++;
  } else {
    if (!pDocument->OnOpenDocument(lpszPathName)) {
      pFrame->DestroyWindow();
      return NULL;
    }
    // The path is set after loading succeeded, and it also replaces the title with one made from
    // the file name.
    pDocument->SetPathName(lpszPathName);
  }
  // Done last, so that the views first draw from a document that already has its contents and
  // title.
  InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
  return pDocument;
}

// --- a single document --------------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pOnlyDoc(NULL) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  // Clears the back pointer so that a document outliving the template does not call into it from
  // its destructor.
  if (m_pOnlyDoc != NULL) m_pOnlyDoc->m_pDocTemplate = NULL;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
  // The value 1 is a mere token for "there is a document" and must not be dereferenced. GetNextDoc
  // sets the position to NULL, so a loop over the documents runs once, or not at all when the slot
  // is empty.
  return m_pOnlyDoc == NULL ? NULL : reinterpret_cast<POSITION>(static_cast<intptr_t>(1));
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* pDoc = rPos != NULL ? m_pOnlyDoc : NULL;
  rPos = NULL;
  return pDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  // The slot takes one document. A further one is ignored and gets no pointer to this template.
  if (m_pOnlyDoc != NULL) return;
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  // A document other than the held one must not empty the slot.
  if (m_pOnlyDoc != pDoc) return;
  CDocTemplate::RemoveDocument(pDoc);
  m_pOnlyDoc = NULL;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString strDocName;
  // Unlike the multiple-document template, the name is used without a number, as there is never
  // more than one document to tell apart.
  if (!GetDocString(strDocName, CDocTemplate::docName) || strDocName.IsEmpty()) {
    if (!strDocName.LoadString(AFX_IDS_UNTITLED)) strDocName = "Untitled";
  }
  pDocument->SetTitle(strDocName);
}

// Reuses the held document and its frame if there is one, and otherwise creates both. bCreated
// records which case applies, because a failure may tear down a new frame but must leave an
// existing one standing.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* pDocument = m_pOnlyDoc;
  CFrameWnd* pFrame = NULL;
  BOOL bCreated = FALSE;
  if (pDocument != NULL) {
    // The one document is reused once its changes are saved or dropped.
    if (!pDocument->SaveModified()) return NULL;
    POSITION pos = pDocument->GetFirstViewPosition();
    // The frame is found through the first view. A held document without views leaves pFrame NULL,
    // and the update at the end is then skipped.
    if (pos != NULL) pFrame = pDocument->GetNextView(pos)->GetParentFrame();
  } else {
    pDocument = CreateNewDocument();
    if (pDocument == NULL) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      return NULL;
    }
    bCreated = TRUE;
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    // As in the multiple-document template, the document must survive a failed frame so that it is
    // deleted exactly once, below.
    pDocument->m_bAutoDelete = FALSE;
    pFrame = CreateNewFrame(pDocument, NULL);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == NULL) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      delete pDocument;
      return NULL;
    }
  }
  if (lpszPathName == NULL) {
    SetDefaultTitle(pDocument);
    if (!bMakeVisible) pDocument->m_bEmbedded = TRUE;
    if (!pDocument->OnNewDocument()) {
      // Destroying a newly made frame also closes its auto-delete document. A reused frame stays
      // open.
      if (bCreated) pFrame->DestroyWindow();
      return NULL;
    }
  } else {
    if (!pDocument->OnOpenDocument(lpszPathName)) {
      if (bCreated) pFrame->DestroyWindow();
      return NULL;
    }
    pDocument->SetPathName(lpszPathName);
  }
  // A new frame gets its initial update, while views that already exist are merely told to
  // refresh.
  if (pFrame != NULL && bCreated) InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
  else if (pFrame != NULL) pDocument->UpdateAllViews(NULL);
  return pDocument;
}

// --- the document manager -------------------------------------------------------------------

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() {
  while (!m_templateList.IsEmpty()) {
    CDocTemplate* pTemplate = static_cast<CDocTemplate*>(m_templateList.RemoveHead());
    // Templates are deleted unless m_bAutoDelete was cleared, and it starts as TRUE. A template
    // handed to the manager must therefore come from new, or have the flag cleared.
    if (pTemplate->m_bAutoDelete) delete pTemplate;
  }
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  // Adding a template twice has no effect, which also keeps the destructor from deleting it twice.
  if (pTemplate == NULL || m_templateList.Find(pTemplate) != NULL) return;
  pTemplate->LoadTemplate();
  // Order matters: the first template added serves File New and files that are not open yet.
  m_templateList.AddTail(pTemplate);
}

BOOL CDocManager::SaveAllModified() {
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos != NULL)
    if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession) {
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos != NULL) GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

int CDocManager::GetOpenDocumentCount() {
  int n = 0;
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos != NULL) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    POSITION p2 = pTemplate->GetFirstDocPosition();
    while (p2 != NULL) {
      // Called for its effect on p2; the document it returns is not needed.
      pTemplate->GetNextDoc(p2);
      ++n;
    }
  }
  return n;
}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName) {
  // An open document of that path is activated instead of opened again.
  CString full = kest::afx::FullPath(lpszFileName);
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos != NULL) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    POSITION p2 = pTemplate->GetFirstDocPosition();
    while (p2 != NULL) {
      CDocument* pDoc = pTemplate->GetNextDoc(p2);
      // Works because SetPathName stores its path through the same FullPath call, so both sides
      // have the same form.
      if (pDoc->GetPathName() == full) {
        POSITION vp = pDoc->GetFirstViewPosition();
        if (vp != NULL) {
          CFrameWnd* pFrame = pDoc->GetNextView(vp)->GetParentFrame();
          if (pFrame != NULL) pFrame->ActivateFrame();
        }
        return pDoc;
      }
    }
  }
  pos = GetFirstDocTemplatePosition();
  if (pos == NULL) return NULL;
  // The first template opens the file whatever its extension; the other templates are not
  // consulted.
  return GetNextDocTemplate(pos)->OpenDocumentFile(full);
}

void CDocManager::OnFileNew() {
  POSITION pos = GetFirstDocTemplatePosition();
  if (pos == NULL) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return;
  }
  GetNextDocTemplate(pos)->OpenDocumentFile(NULL);
}

void CDocManager::OnIdle() {
  POSITION pos = GetFirstDocTemplatePosition();
  while (pos != NULL) GetNextDocTemplate(pos)->OnIdle();
}

// --- the application's documents ------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // The manager is created with the first template, so an application without templates has none,
  // and the functions below allow for a NULL manager.
  if (m_pDocManager == NULL) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager == NULL ? NULL : m_pDocManager->GetFirstDocTemplatePosition();
}

// Does not check the manager: call it with a non-NULL position from GetFirstDocTemplatePosition,
// which implies that one exists.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const { return m_pDocManager->GetNextDocTemplate(pos); }

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  return m_pDocManager == NULL ? NULL : m_pDocManager->OpenDocumentFile(lpszFileName);
}

// Without a manager there is nothing to save, so the answer is TRUE and the caller may go on.
BOOL CWinApp::SaveAllModified() { return m_pDocManager == NULL || m_pDocManager->SaveAllModified(); }

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  if (m_pDocManager != NULL) m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() { return m_pDocManager == NULL ? 0 : m_pDocManager->GetOpenDocumentCount(); }

void CWinApp::OnFileNew() {
  if (m_pDocManager != NULL) m_pDocManager->OnFileNew();
}

// Builds the dialog's filter from the first template's strings. The name "Text Files" with the
// extension ".txt" gives "Text Files|*.txt||", where the double bar ends the list. If either
// string is missing, the dialog runs without a filter.
void CWinApp::OnFileOpen() {
  CString filter, ext;
  POSITION pos = GetFirstDocTemplatePosition();
  if (pos != NULL) {
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    CString name;
    if (pTemplate->GetDocString(name, CDocTemplate::filterName) && !name.IsEmpty() &&
        pTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty())
      filter = name + "|*" + ext + "||";
  }
  // The dialog wants its default extension without the dot, so ".txt" becomes "txt". This must
  // follow the filter, which needs the dot.
  if (!ext.IsEmpty() && ext[0] == '.') ext = ext.Mid(1);
  CFileDialog dlg(TRUE, ext.IsEmpty() ? NULL : static_cast<LPCTSTR>(ext), NULL,
                  OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.IsEmpty() ? NULL : static_cast<LPCTSTR>(filter),
                  m_pMainWnd);
  if (dlg.DoModal() != IDOK) return;
  OpenDocumentFile(dlg.GetPathName());
}
