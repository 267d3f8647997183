/*
 * Builds document types from plug-in modules and opens their documents by key. LoadDocTemplate
 * loads the view and document modules a record names, asks each for its runtime class and hands
 * classes and modules to the template, which frees the modules when it is destroyed. Key dialogs
 * and name editing go through borrowed YKestApp pointers that may be null. CreateDocumentByKey
 * follows the framework's sequence of document, frame, contents and first update, but with a key
 * in place of a path.
 */
#include "YKestDocTemplate.h"

#include <doccore/YKESTDocCore.h>
#include <dockey/IBaseDocKey.h>
#include <docmanager/IDocManager.h>

#include <cstring>

#include "YAtrium.h"
#include "YAtriumException.h"
#include "YChildFrame.h"
#include "YKestApp.h"

// The OLE container resources of every document type.
static constexpr UINT kContainerResource = 503;

IMPLEMENT_DYNAMIC(YKestDocTemplate, CMultiDocTemplate)

YKestDocTemplate::YKestDocTemplate(const DocTypeInfo& info, CRuntimeClass* docClass, CRuntimeClass* viewClass,
                                   HMODULE viewDll, HMODULE docDll)
    : CMultiDocTemplate(info.nResourceID, docClass, RUNTIME_CLASS(YChildFrame), viewClass),
      m_hViewMenu(::CreateMenu()),
      m_nTypeNumber(info.nTypeNumber),
      m_nSplitterStyle(info.nSplitterStyle),
      m_hViewDll(viewDll),
      m_hDocDll(docDll) {
  SetContainerInfo(kContainerResource);
}

// The runtime classes and the code of the documents and views live in these modules, so no
// document or view of this type may be left when the template goes.
YKestDocTemplate::~YKestDocTemplate() {
  if (m_hViewMenu != NULL) ::DestroyMenu(m_hViewMenu);
  if (m_hViewDll != NULL) AfxFreeLibrary(m_hViewDll);
  if (m_hDocDll != NULL) AfxFreeLibrary(m_hDocDll);
}

void YKestDocTemplate::MergeFrom(const YKestDocTemplate& other) {
  // The first provider wins: a service already set is kept, even when the other template offers it
  // too.
  if (m_pNewKeyApp == nullptr) m_pNewKeyApp = other.m_pNewKeyApp;
  if (m_pOpenKeyApp == nullptr) m_pOpenKeyApp = other.m_pOpenKeyApp;
  if (m_pNameEditApp == nullptr) m_pNameEditApp = other.m_pNameEditApp;
}

void YKestDocTemplate::GetViewMenu(HMENU* menu, UINT* resourceId) const {
  *menu = m_hViewMenu;
  *resourceId = m_nIDResource;
}

BOOL YKestDocTemplate::IsViewOf(const CObject* object) const {
  return object != nullptr && m_pViewClass != nullptr && object->IsKindOf(m_pViewClass);
}

void YKestDocTemplate::SetDefaultTitle(CDocument* document) {
  CMultiDocTemplate::SetDefaultTitle(document);
  // The framework builds the name from this count plus one but does not raise it here. With the
  // count at 0 the first document gets number 1, and the next one gets 2.
  ++m_nUntitledCount;
}

CDocument* YKestDocTemplate::FindDocumentByKey(IBaseDocKey* key) const {
  if (key == nullptr) return nullptr;
  POSITION pos = GetFirstDocPosition();
  while (pos != NULL) {
    CDocument* doc = GetNextDoc(pos);
    auto* core = dynamic_cast<YKESTDocCore*>(doc);
    if (core == nullptr) continue;
    IBaseDocKey* own = core->GetBaseDocKey();
    // A document that has no key yet cannot match and is passed over.
    if (own != nullptr && key->IsEqual(own)) return doc;
  }
  return nullptr;
}

void YKestDocTemplate::BuildAtriumInfo(AtriumInfo* info) const {
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  // The pointers are lent without a reference. Each stays null when its source is missing, for
  // example when no plug-in edits names for this type.
  info->pAppPlugin = m_pNameEditApp != nullptr ? m_pNameEditApp->GetApplication() : nullptr;
  info->pDocManager = shell != nullptr ? shell->GetKestDocManager().GetDocManager() : nullptr;
  info->pAtriumNotify = shell != nullptr ? shell->GetAtriumNotify() : nullptr;
}

CDocument* YKestDocTemplate::CreateDocumentByKey(IBaseDocKey* key, BOOL open, BOOL makeVisible) {
  CDocument* doc = CreateNewDocument();
  if (doc == nullptr) return nullptr;
  auto* core = dynamic_cast<YKESTDocCore*>(doc);
  if (core == nullptr) {
    // Only document cores can be opened by key.
    delete doc;
    return nullptr;
  }
  const BOOL autoDelete = doc->m_bAutoDelete;
  // While this is on, a document deletes itself when its last view goes. Destroying the frame on a
  // failure below would then free it before the explicit delete, so it is off until the document
  // is complete.
  doc->m_bAutoDelete = FALSE;
  CFrameWnd* frame = CreateNewFrame(doc, NULL);
  if (frame == nullptr) {
    delete doc;
    return nullptr;
  }
  AtriumInfo info;
  BuildAtriumInfo(&info);
  const BOOL ok = open ? core->OnOpenDocument(key, info) : core->OnNewDocument(key, info);
  if (!ok) {
    // The frame and its view go while the document still exists, so nothing
    // is left pointing at it once it is deleted.
    frame->DestroyWindow();
    delete doc;
    return nullptr;
  }
  // A new document has no name of its own yet; an opened one keeps the title it got while opening.
  if (!open) SetDefaultTitle(doc);
  // The views get their first update here, once the document has its contents and title.
  InitialUpdateFrame(frame, doc, makeVisible);
  doc->m_bAutoDelete = autoDelete;
  return doc;
}

int YKestDocTemplate::NewKeyDialog(IBaseDocKey** key) {
  *key = nullptr;
  if (m_pNewKeyApp == nullptr) return 1;
  return m_pNewKeyApp->NewDocKeyDialog(key, m_nTypeNumber);
}

int YKestDocTemplate::OpenKeyDialog(IBaseDocKey** key) {
  *key = nullptr;
  if (m_pOpenKeyApp == nullptr) return 1;
  return m_pOpenKeyApp->OpenDocKeyDialog(key, m_nTypeNumber);
}

BOOL YKestDocTemplate::QualifiesForNew(CString* name) const {
  return GetDocString(*name, fileNewName) && !name->IsEmpty() && m_pNewKeyApp != nullptr;
}

BOOL YKestDocTemplate::QualifiesForOpen(CString* name) const {
  // The same file-new name serves both lists; the plug-in for the key dialog is what tells the two
  // commands apart.
  return GetDocString(*name, fileNewName) && !name->IsEmpty() && m_pOpenKeyApp != nullptr;
}

namespace {
// A file name field must end within its 16 bytes: an outside record without
// its terminator would otherwise be read past its end.
bool TakeName(const char (&field)[16], CString* name) {
  // "A.DLL" and a zero give a length of 5. Sixteen characters without a zero are refused, so the
  // longest name is 15.
  const void* end = memchr(field, 0, sizeof field);
  if (end == nullptr) return false;
  *name = CString(field, static_cast<int>(static_cast<const char*>(end) - field));
  return true;
}

template <class F>
F Export(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace

// Each failure after the first load frees what was loaded before it throws, since no template
// exists yet to own the modules. A document module without its export has an error code of its
// own; the other failures share kNoPlugIn.
YKestDocTemplate* LoadDocTemplate(const DocTypeInfo& info) {
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  const CString dir = shell != nullptr ? shell->GetProgramDir() : CString();
  CString viewName, docName;
  if (!TakeName(info.szViewDll, &viewName))
    ThrowAtriumException(YAtriumException::kNoPlugIn, CString(info.szViewDll, sizeof info.szViewDll));
  if (!TakeName(info.szDocDll, &docName))
    ThrowAtriumException(YAtriumException::kNoPlugIn, CString(info.szDocDll, sizeof info.szDocDll));

  using ClassExport = CRuntimeClass* (*)();
  HMODULE viewDll = AfxLoadLibrary(dir + viewName);
  if (viewDll == NULL) ThrowAtriumException(YAtriumException::kNoPlugIn, viewName);
  auto getView = Export<ClassExport>(viewDll, "GetViewClass");
  if (getView == nullptr) {
    AfxFreeLibrary(viewDll);
    ThrowAtriumException(YAtriumException::kNoPlugIn, viewName);
  }
  CRuntimeClass* viewClass = getView();
  HMODULE docDll = AfxLoadLibrary(dir + docName);
  if (docDll == NULL) {
    AfxFreeLibrary(viewDll);
    ThrowAtriumException(YAtriumException::kNoPlugIn, docName);
  }
  auto getDoc = Export<ClassExport>(docDll, "GetDocClass");
  if (getDoc == nullptr) {
    AfxFreeLibrary(docDll);
    AfxFreeLibrary(viewDll);
    ThrowAtriumException(YAtriumException::kNoDocClass, docName);
  }
  CRuntimeClass* docClass = getDoc();
  // From here on the template owns both modules and frees them in its destructor.
  return new YKestDocTemplate(info, docClass, viewClass, viewDll, docDll);
}
