/*
 * Ties a framework document to the YDocObject that does the real work on the model or file. Start
 * opens that object from a key, takes the references the core needs and registers the result with
 * the document manager; Finish gives all of it back. The accessors and the save calls go through
 * the pointers Start has set, and refuse or answer null while there are none. A core holds at most
 * one open object, so Finish has to run before it can be started again.
 */
#include <doccore/YKESTDocCore.h>

#include <afxdocview.h>
#include <doccore/IBaseDoc.h>
#include <dockey/IBaseDocKey.h>
#include <docmanager/IDocManager.h>
#include <shell/IAtriumNotify.h>

#include "YDocObject.h"

namespace {
// Stands in for the shell when the document was given none, so that the views
// never meet a null shell: it answers every request with a failure.
class YNoShell final : public IAtriumNotify {
 public:
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IAtriumNotify)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  // The count is fixed because the one instance is static: a Release must not delete it.
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  // Each out parameter that was passed is cleared, so a caller that overlooks the failure code
  // finds null instead of an old pointer.
  STDMETHOD_(long, OpenDocument)(long, IBaseDocKey*, BOOL, BOOL, IBaseDoc** doc, IBaseView** view,
                                 BOOL* created) override {
    if (doc) *doc = nullptr;
    if (view) *view = nullptr;
    if (created) *created = FALSE;
    return 1;
  }
  STDMETHOD_(IBaseDoc*, OpenBaseDoc)(long, IBaseDocKey*, BOOL, BOOL) override { return nullptr; }
  STDMETHOD_(BOOL, OpenNewView)(long, BOOL) override { return FALSE; }
  STDMETHOD_(IBaseDoc*, GetActiveBaseDoc)() override { return nullptr; }
  STDMETHOD_(IDocManager*, GetDocManager)() override { return nullptr; }
  STDMETHOD_(long, GetRegistryRoot)(BSTR* root) override {
    if (root) *root = nullptr;
    return 1;
  }
  STDMETHOD_(HKEY, GetSectionKey)(const char16_t*) override { return nullptr; }
  STDMETHOD_(IBaseView*, GetActiveBaseView)() override { return nullptr; }
  STDMETHOD_(CComboBox*, AddToolBarCombo)(CWnd*, int, UINT, int, int) override { return nullptr; }
  STDMETHOD_(BOOL, ShowPropertySheet)(CString, long, long) override { return FALSE; }
  STDMETHOD_(void, GetViewsOfDocType)(long, ostk::list<IBaseView*>*) override {}
  STDMETHOD_(void, PumpIdle)() override {}
  STDMETHOD_(void, HideToolBars)(BOOL) override {}
  STDMETHOD_(long, GetViewMenu)(CObject*, ViewMenuInfo*) override { return 1; }
  STDMETHOD_(IUnknown*, GetControler)() override { return nullptr; }
};
YNoShell theNoShell;

}  // namespace

YKESTDocCore::YKESTDocCore() : m_pBaseDoc(nullptr), m_bSavePermission(FALSE), m_pCoreDocument(nullptr), m_pObject(nullptr), m_pKey(nullptr) {}

void YKESTDocCore::Init(CDocument* document) { m_pCoreDocument = document; }

YKESTDocCore::~YKESTDocCore() { Finish(); }

// The members are filled only after Open has succeeded, so a refused start leaves the core empty
// and ready for another try. A null key or a second start without Finish between them is refused.
BOOL YKESTDocCore::Start(IBaseDocKey* key, const AtriumInfo& info, bool create) {
  if (key == nullptr || m_pObject != nullptr) return FALSE;
  YDocObject* object = new YDocObject();
  bool opened = false;
  try {
    opened = object->Open(key, info.pDocManager, create, m_bItemKeys);
  } catch (const ex_Db&) {
    opened = false;
  }
  if (!opened) {
    // Close comes before Release because dropping the reference alone would leave the clean-up of
    // a half-opened object to its last holder.
    object->Close();
    object->Release();
    return FALSE;
  }
  // The reference the object was born with passes to m_pObject; m_pBaseDoc is the same object and
  // holds no reference of its own.
  m_pObject = object;
  m_pBaseDoc = static_cast<IBaseDoc*>(object);
  // The right is read once here, and the save methods and CanCloseFrame rely on this copy.
  m_bSavePermission = object->MaySave() ? TRUE : FALSE;
  m_pKey = key;
  key->AddRef();
  m_info = info;
  if (m_info.pAtriumNotify == nullptr) m_info.pAtriumNotify = &theNoShell;
  // The document manager keeps the open documents with their keys.
  void* manager = nullptr;
  // The reference gained here is kept until Finish. A manager that does not know IDocManager is no
  // error: the document opens unregistered.
  if (info.pDocManager != nullptr && SUCCEEDED(info.pDocManager->QueryInterface(IID_IDocManager, &manager))) {
    m_pDocManager = static_cast<IDocManager*>(manager);
    m_pDocManager->RegisterDocument(m_pBaseDoc, key);
  }
  if (m_pCoreDocument != nullptr) {
    CString title;
    if (m_pBaseDoc->GetPathName(title) == 0 && object->Kind() != DocKind::File) m_pCoreDocument->SetTitle(title);
  }
  return TRUE;
}

void YKESTDocCore::Finish() {
  if (m_pDocManager != nullptr) {
    // The manager is told first, while m_pBaseDoc still names a living object.
    m_pDocManager->UnregisterDocument(m_pBaseDoc);
    m_pDocManager->Release();
    m_pDocManager = nullptr;
  }
  if (m_pObject != nullptr) {
    // Views may hold references of their own, so Release need not destroy the object; Close frees
    // the locks and the database regardless.
    m_pObject->Close();
    m_pObject->Release();
    m_pObject = nullptr;
  }
  m_pBaseDoc = nullptr;
  if (m_pKey != nullptr) m_pKey->Release();
  m_pKey = nullptr;
  m_info = AtriumInfo();
}

BOOL YKESTDocCore::OnNewDocument(IBaseDocKey* key, const AtriumInfo& info) { return Start(key, info, true); }

BOOL YKESTDocCore::OnOpenDocument(IBaseDocKey* key, const AtriumInfo& info) { return Start(key, info, false); }

BOOL YKESTDocCore::SaveDocument(const char* path) {
  if (m_pBaseDoc == nullptr) return FALSE;
  return m_pBaseDoc->SaveDocument(CString(path ? path : "")) == 0;
}

BOOL YKESTDocCore::CanCloseFrame(CFrameWnd* frame) {
  if (m_pCoreDocument == nullptr) return TRUE;
  // Changes of a document that may not be saved cannot be kept: nothing to offer.
  if (!m_bSavePermission || !m_pCoreDocument->IsModified()) return TRUE;
  // The framework's own answer: another frame keeps the document, else it
  // offers to save through the document's DoFileSave.
  return m_pCoreDocument->CDocument::CanCloseFrame(frame);
}

BOOL YKESTDocCore::DoFileSave() {
  if (!m_bSavePermission || m_pBaseDoc == nullptr) return FALSE;
  CString path;
  m_pBaseDoc->GetPathName(path);
  return DoSave(path, TRUE);
}

BOOL YKESTDocCore::DoSave(const char* path, BOOL replace) {
  (void)replace;
  if (!m_bSavePermission || m_pBaseDoc == nullptr) return FALSE;
  return SaveDocument(path);
}

void YKESTDocCore::OnCloseDocument() { Finish(); }

// No reference is added: a caller that keeps the pointer beyond Finish must take its own.
IBaseDoc* YKESTDocCore::GetBaseDoc() { return m_pBaseDoc; }

IBaseDocKey* YKESTDocCore::GetBaseDocKey() { return m_pKey; }

IAtriumNotify* YKESTDocCore::GetSafeAtriumNotify() {
  // The second check serves calls made before Start or after Finish, when m_info has no shell.
  return m_info.pAtriumNotify != nullptr ? m_info.pAtriumNotify : &theNoShell;
}
