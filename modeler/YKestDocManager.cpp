/*
 * Opens documents by key for File New, File Open and callers of OpenDocument. The menu commands
 * choose a template and ask its plug-in for a key, while OpenDocument finds the template by
 * resource id. Both ways end in OpenOrActivate, which activates an open document with an equal
 * key, adds a frame of another view type to it, or has the template create it. The document
 * manager component is just held here, from Create to Release.
 */
#include "YKestDocManager.h"

#include <doccore/YKESTDocCore.h>
#include <YViewMixin.h>
#include <docmanager/IDocManager.h>
#include <dockey/IBaseDocKey.h>

#include "YAtriumException.h"
#include "YComCreate.h"
#include "YDocTypeDlg.h"
#include "YKestDocTemplate.h"
#include "YMainFrame.h"
#include "res/resource.h"

IBaseView* BaseViewOf(CView* view) {
  auto* mixin = dynamic_cast<YViewMixin*>(view);
  return mixin != nullptr ? mixin->GetBaseView() : nullptr;
}

IBaseDoc* BaseDocOf(CDocument* doc) {
  auto* core = dynamic_cast<YKESTDocCore*>(doc);
  return core != nullptr ? core->GetBaseDoc() : nullptr;
}

CView* FirstViewOf(CDocument* doc) {
  if (doc == nullptr) return nullptr;
  POSITION pos = doc->GetFirstViewPosition();
  return pos != NULL ? doc->GetNextView(pos) : nullptr;
}

YKestDocManager::YKestDocManager() : m_pWinApp(AfxGetApp()) {}

BOOL YKestDocManager::Create() {
  Release();
  IUnknown* unknown = nullptr;
  if (FAILED(CreateInProcByProgId(KEST_DOCMANAGER_PROGID, &unknown)))
    ThrowAtriumExceptionId(YAtriumException::kNoComponent, IDS_DOCMANAGER_NAME);
  void* manager = nullptr;
  HRESULT hr = unknown->QueryInterface(IID_IDocManager, &manager);
  unknown->Release();
  // The creating reference is already gone, so FALSE leaves no component behind.
  if (FAILED(hr) || manager == nullptr) return FALSE;
  m_pDocManager = static_cast<IDocManager*>(manager);
  return TRUE;
}

void YKestDocManager::Release() {
  if (m_pDocManager == nullptr) return;
  m_pDocManager->Release();
  m_pDocManager = nullptr;
}

YKestDocTemplate* YKestDocManager::FindTemplate(UINT docType) const {
  // The pointer taken in the constructor is null when no application object existed then, so it is
  // asked for again.
  CWinApp* app = m_pWinApp != nullptr ? m_pWinApp : AfxGetApp();
  POSITION pos = app->GetFirstDocTemplatePosition();
  while (pos != NULL) {
    auto* t = dynamic_cast<YKestDocTemplate*>(app->GetNextDocTemplate(pos));
    if (t != nullptr && t->GetResourceId() == docType) return t;
  }
  return nullptr;
}

// Counts the document types whether or not they qualify for the command; the dialog does the
// filtering when there are several. A single type is returned without a dialog, and if it has no
// plug-in for the key, its key dialog answers 1 and the command ends.
YKestDocTemplate* YKestDocManager::ChooseTemplate(BOOL open) {
  CWinApp* app = m_pWinApp != nullptr ? m_pWinApp : AfxGetApp();
  int count = 0;
  YKestDocTemplate* only = nullptr;
  POSITION pos = app->GetFirstDocTemplatePosition();
  while (pos != NULL) {
    auto* t = dynamic_cast<YKestDocTemplate*>(app->GetNextDocTemplate(pos));
    if (t == nullptr) continue;
    ++count;
    only = t;
  }
  if (count == 0) {
    AfxMessageBox(IDS_NO_DOC_TEMPLATES, MB_OK);
    return nullptr;
  }
  if (count == 1) return only;
  YDocTypeDlg dlg(open, app);
  return dlg.DoModal() == IDOK ? dlg.m_pChosen : nullptr;
}

void YKestDocManager::FileNew() { NewOrOpen(FALSE); }
void YKestDocManager::FileOpen() { NewOrOpen(TRUE); }

void YKestDocManager::NewOrOpen(BOOL open) {
  YKestDocTemplate* t = ChooseTemplate(open);
  if (t == nullptr) return;
  IBaseDocKey* key = nullptr;
  const int answer = open ? t->OpenKeyDialog(&key) : t->NewKeyDialog(&key);
  // A dialog that answers success without a key ends the command as a cancel.
  if (answer == 1 || key == nullptr) {
    // A cancelled dialog may still have handed over a key, whose reference belongs to this method.
    if (key != nullptr) key->Release();
    return;
  }
  IBaseDoc* doc = nullptr;
  IBaseView* view = nullptr;
  BOOL created = FALSE;
  if (OpenOrActivate(t, key, open, TRUE, &doc, &view, &created) == 1) AfxMessageBox(IDS_OPEN_REFUSED, MB_OK);
  // The dialog's reference is given back here on success and refusal alike.
  key->Release();
}

int YKestDocManager::OpenDocument(long docType, IBaseDocKey* key, BOOL open, BOOL makeVisible, IBaseDoc** doc,
                                  IBaseView** view, BOOL* created) {
  *doc = nullptr;
  *view = nullptr;
  *created = FALSE;
  if (key == nullptr) return 1;
  YKestDocTemplate* t = FindTemplate(static_cast<UINT>(docType));
  if (t == nullptr) return 1;
  return OpenOrActivate(t, key, open, makeVisible, doc, view, created);
}

// Searches the templates in order and stops at the first match. The template returned is the one
// that holds the document, which need not be the one the caller wants to show it with.
BOOL YKestDocManager::FindOpenDocument(IBaseDocKey* key, CDocument** doc, YKestDocTemplate** t) const {
  *doc = nullptr;
  *t = nullptr;
  CWinApp* app = m_pWinApp != nullptr ? m_pWinApp : AfxGetApp();
  POSITION pos = app->GetFirstDocTemplatePosition();
  while (pos != NULL) {
    auto* candidate = dynamic_cast<YKestDocTemplate*>(app->GetNextDocTemplate(pos));
    if (candidate == nullptr) continue;
    if (CDocument* found = candidate->FindDocumentByKey(key)) {
      *doc = found;
      *t = candidate;
      return TRUE;
    }
  }
  return FALSE;
}

// Three cases follow from where the key is found. If a document is open under type A, asking for A
// activates its first view, asking for B adds a frame of B to the same document, and a key not
// found anywhere creates a document through t. The key stays the caller's throughout: this method
// does not release it.
int YKestDocManager::OpenOrActivate(YKestDocTemplate* t, IBaseDocKey* key, BOOL open, BOOL makeVisible,
                                    IBaseDoc** doc, IBaseView** view, BOOL* created) {
  *doc = nullptr;
  *view = nullptr;
  *created = FALSE;
  if (key == nullptr) return 1;
  CWinApp* app = m_pWinApp != nullptr ? m_pWinApp : AfxGetApp();
  auto* mainFrame = dynamic_cast<CFrameWnd*>(app->m_pMainWnd);
  CDocument* found = nullptr;
  YKestDocTemplate* foundIn = nullptr;
  CView* taken = nullptr;
  FindOpenDocument(key, &found, &foundIn);
  if (found != nullptr && foundIn == t) {
    taken = FirstViewOf(found);
    if (taken != nullptr) {
      CFrameWnd* frame = taken->GetParentFrame();
      // The child frame comes first, then the main frame around it; the test skips a second call
      // when both are the same window.
      if (frame != nullptr) frame->ActivateFrame(-1);
      if (mainFrame != nullptr && mainFrame != frame) mainFrame->ActivateFrame(-1);
    }
  } else if (found != nullptr) {
    // A second view type on an open document.
    *created = TRUE;
    CFrameWnd* active = mainFrame != nullptr ? mainFrame->GetActiveFrame() : nullptr;
    CFrameWnd* frame = active != nullptr ? t->CreateNewFrame(found, active) : nullptr;
    // Without a main frame there is no active frame either, so the second view is refused. The
    // open document is still reported to the caller.
    if (frame == nullptr) {
      *created = FALSE;
      *doc = BaseDocOf(found);
      return 1;
    }
    t->InitialUpdateFrame(frame, found, makeVisible);
    taken = FirstViewOf(found);
  } else {
    *created = TRUE;
    found = t->CreateDocumentByKey(key, open, makeVisible);
    if (found == nullptr) {
      *created = FALSE;
      return 1;
    }
    taken = FirstViewOf(found);
  }
  *view = taken != nullptr ? BaseViewOf(taken) : nullptr;
  *doc = BaseDocOf(found);
  return 0;
}
