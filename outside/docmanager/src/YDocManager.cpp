/*
 * Keeps the list of open documents with their keys, and hands out one shared connection service,
 * the process's method manager and one document object per server and database. The service is
 * created on first need by Connect, which first makes sure that the method manager exists, since
 * the service is given a provider for it. Both COM parts forward their reference counting to the
 * one manager object. The manager holds a reference on what it lists, and gives these up when it
 * is destroyed or, for a document and its key, when the document is unregistered.
 */
#include "YDocManager.h"

#include <afxserver.h>
#include <dbconnect/IMethodProvider.h>
#include <dockey/IBaseDocKey.h>
#include <doccore/IBaseDoc.h>
#include <modeldoc/IDocContext.h>
#include <objbase.h>

#include <algorithm>

#include "YDocumentObject.h"

IMPLEMENT_DYNCREATE(YDocManager, CCmdTarget)
// {6B3F9D10-4A27-4C1E-8E52-19B06D3C7741}, as CLSID_YDocManager.
IMPLEMENT_OLECREATE(YDocManager, KEST_DOCMANAGER_PROGID, 0x6B3F9D10, 0x4A27, 0x4C1E, 0x8E, 0x52, 0x19, 0xB0, 0x6D,
                    0x3C, 0x77, 0x41)

BEGIN_INTERFACE_MAP(YDocManager, CCmdTarget)
  INTERFACE_PART(YDocManager, IID_IDocManager, DocManager)
  INTERFACE_PART(YDocManager, IID_IDocManagerExt, DocManagerExt)
END_INTERFACE_MAP()

namespace {

// Creates an in-process object from its program id. The caller owns the one reference that comes
// back; null covers both an unknown id and a failed creation.
template <class I>
I* Create(const char16_t* progId, REFIID iid) {
  CLSID clsid;
  void* out = nullptr;
  if (FAILED(CLSIDFromProgID(progId, &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, &out)))
    return nullptr;
  return static_cast<I*>(out);
}

// Accepts a null source. A pointer that comes back carries its own reference, which the caller
// must release.
template <class I>
I* Query(IUnknown* from, REFIID iid) {
  void* out = nullptr;
  if (!from || FAILED(from->QueryInterface(iid, &out))) return nullptr;
  return static_cast<I*>(out);
}

// The method manager of the process. The connection service keeps it without
// a reference, and a service may outlive the manager that created it (a
// document still holds it), so the manager is created once and kept for the
// process's life, as is the provider that hands it over.
class YMethodProvider final : public IMethodProvider {
 public:
  // Created on the first call. A failure leaves the member null, so a later call tries again.
  IMethodManager* Manager() {
    if (!m_pManager) m_pManager = Create<IMethodManager>(u"Kest.MethodManager.4", IID_IMethodManager);
    return m_pManager;
  }
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // No AddRef is needed before the pointer goes out, because this object does not count
    // references.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMethodProvider)) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts: the object lives as long as the process, and Release never reports 0 to its
  // caller.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  // Hands over the pointer without a reference and does not create the manager. Connect therefore
  // calls Manager() before it passes the provider on.
  STDMETHOD_(IMethodManager*, GetMethodManager)() override { return m_pManager; }

 private:
  IMethodManager* m_pManager = nullptr;
};

YMethodProvider& Provider() {
  static YMethodProvider* provider = new YMethodProvider;  // never destroyed: see above
  return *provider;
}

}  // namespace

// The lock, undone in the destructor, keeps the module from being unloaded while a manager exists.
YDocManager::YDocManager() { AfxOleLockApp(); }

// Gives up the manager's own references only; whatever others still hold lives on. The connection
// goes last because the document objects were built on it.
YDocManager::~YDocManager() {
  for (YDocumentObject* object : m_objects) object->ExternalRelease();
  for (const OpenDocument& d : m_documents) {
    d.key->Release();
    d.document->Release();
  }
  if (m_pConnect) m_pConnect->Release();
  AfxOleUnlockApp();
}

// Returns the shared service without adding a reference, so callers that hand it out must add one.
// The member is set only after every step has succeeded, so a failed attempt leaves nothing half
// set up and the next call starts afresh.
IDatabaseConnect* YDocManager::Connect() {
  if (m_pConnect) return m_pConnect;
  IMethodManager* manager = Provider().Manager();
  if (!manager) return nullptr;
  IDatabaseConnect* connect = Create<IDatabaseConnect>(u"Kest.DbConnect.4", IID_IDatabaseConnect);
  if (!connect) return nullptr;
  // A service that refuses the provider is dropped here, where this function still holds its only
  // use of it.
  if (connect->SetMethodProvider(&Provider()) != S_OK) {
    connect->Release();
    return nullptr;
  }
  m_pConnect = connect;
  return m_pConnect;
}

// The connection interface is not in the interface map. Asking for it returns the service's own
// pointer, so later AddRef and Release calls on that pointer count on the service and not on this
// manager.
HRESULT YDocManager::QueryAny(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IDatabaseConnect)) {
    *out = nullptr;
    // Both fallback results are null, so a failure inside the boundary ends as E_NOINTERFACE, just
    // like a service that could not be created.
    IDatabaseConnect* connect = AfxServerBoundary(AfxServerResults<IDatabaseConnect*>{nullptr, nullptr},
                                                  [&] { return Connect(); });
    return connect ? connect->QueryInterface(iid, out) : E_NOINTERFACE;
  }
  return static_cast<HRESULT>(ExternalQueryInterface(&iid, out));
}

// The document object of the document's database; documents of one server
// and database share it.
HRESULT YDocManager::DocumentObject(IBaseDoc* document, IUnknown** object) {
  *object = nullptr;
  // The connection is borrowed, but the context comes with a reference. That is why only the
  // context is released when one of the two is absent.
  IDatabaseConnect* connect = Connect();
  IDocContext* context = Query<IDocContext>(document, IID_IDocContext);
  if (!connect || !context) {
    if (context) context->Release();
    return KEST_DBC_FAILED;
  }
  CString server, database;
  // Both names must be read with result 0. The context is released before the outcome is tested,
  // so the early return below has nothing left to give back.
  bool named = context->GetServerName(server) == 0 && context->GetDatabaseName(database) == 0;
  context->Release();
  if (!named || server.IsEmpty() || database.IsEmpty()) return KEST_DBC_FAILED;
  // Server and database must both match. Two documents on one server with different databases get
  // two objects, while a second document on the same pair finds the first one's object.
  auto it = std::find_if(m_objects.begin(), m_objects.end(), [&](YDocumentObject* o) {
    return o->Server() == server && o->DatabaseName() == database;
  });
  // The first reference of a new object stays with m_objects until the manager is destroyed.
  // GetInterface adds none, so the caller's reference comes from the ExternalAddRef that follows.
  if (it == m_objects.end()) it = m_objects.insert(m_objects.end(), new YDocumentObject(connect, server, database));
  *object = (*it)->GetInterface(&IID_IUnknown);
  (*it)->ExternalAddRef();
  return S_OK;
}

// --- IUnknown of both parts: IDatabaseConnect is answered by the service ---------

#define DOCMANAGER_IUNKNOWN(localClass)                                                          \
  STDMETHODIMP_(ULONG) YDocManager::X##localClass::AddRef() {                                    \
    METHOD_PROLOGUE(YDocManager, localClass)                                                     \
    return pThis->ExternalAddRef();                                                              \
  }                                                                                              \
  STDMETHODIMP_(ULONG) YDocManager::X##localClass::Release() {                                   \
    METHOD_PROLOGUE(YDocManager, localClass)                                                     \
    return pThis->ExternalRelease();                                                             \
  }                                                                                              \
  STDMETHODIMP YDocManager::X##localClass::QueryInterface(REFIID iid, LPVOID* ppvObj) {          \
    METHOD_PROLOGUE(YDocManager, localClass)                                                     \
    return pThis->QueryAny(iid, ppvObj);                                                         \
  }
// Both parts share the manager's count, so a reference taken through either interface keeps the
// whole manager alive.
DOCMANAGER_IUNKNOWN(DocManager)
DOCMANAGER_IUNKNOWN(DocManagerExt)

// --- IDocManager ----------------------------------------------------------------------

STDMETHODIMP YDocManager::XDocManager::GetDatabaseConnect(IDatabaseConnect** out) {
  // Recovers the manager, as pThis, from the address of the nested part the call came in on.
  METHOD_PROLOGUE(YDocManager, DocManager)
  if (!out) return KEST_DBC_FAILED;
  *out = nullptr;
  return AfxServerBoundary(AfxServerResults<HRESULT>{E_OUTOFMEMORY, KEST_DBC_FAILED}, [&]() -> HRESULT {
    IDatabaseConnect* connect = pThis->Connect();
    if (!connect) return KEST_DBC_FAILED;
    // Connect only lends its pointer, so the caller's reference is added here.
    connect->AddRef();
    *out = connect;
    return S_OK;
  });
}

STDMETHODIMP YDocManager::XDocManager::RegisterDocument(IBaseDoc* document, IBaseDocKey* key) {
  METHOD_PROLOGUE(YDocManager, DocManager)
  if (!document || !key) return KEST_DBC_FAILED;
  return AfxServerBoundary(AfxServerResults<HRESULT>{E_OUTOFMEMORY, KEST_DBC_FAILED}, [&]() -> HRESULT {
    auto& docs = pThis->m_documents;
    // A document has at most one entry. Registering it again replaces its key and takes no second
    // reference on the document.
    auto it = std::find_if(docs.begin(), docs.end(), [&](const OpenDocument& d) { return d.document == document; });
    // Taken before the old key is released: if the same key is registered again, its count cannot
    // touch zero in between.
    key->AddRef();
    if (it != docs.end()) {
      it->key->Release();
      it->key = key;
      return S_OK;
    }
    // Growing the list can throw, and then the key's reference must be given back. The document's
    // reference is taken only after the entry exists, so there is nothing to undo for it.
    try {
      docs.push_back({document, key});
    } catch (...) {
      key->Release();
      throw;
    }
    document->AddRef();
    return S_OK;
  });
}

STDMETHODIMP YDocManager::XDocManager::UnregisterDocument(IBaseDoc* document) {
  METHOD_PROLOGUE(YDocManager, DocManager)
  auto& docs = pThis->m_documents;
  auto it = std::find_if(docs.begin(), docs.end(), [&](const OpenDocument& d) { return d.document == document; });
  // A document that is not listed is an error, so unregistering twice after one registration fails
  // the second time.
  if (it == docs.end()) return KEST_DBC_FAILED;
  // The copy takes over the entry's two references, because the iterator is no longer valid after
  // the erase.
  OpenDocument gone = *it;
  docs.erase(it);
  // Released after the list is consistent: the last release may close the document.
  gone.key->Release();
  gone.document->Release();
  return S_OK;
}

STDMETHODIMP YDocManager::XDocManager::GetMethodManager(IUnknown** out) {
  METHOD_PROLOGUE(YDocManager, DocManager)
  if (!out) return KEST_DBC_FAILED;
  *out = nullptr;
  return AfxServerBoundary(AfxServerResults<HRESULT>{E_OUTOFMEMORY, KEST_DBC_FAILED}, [&]() -> HRESULT {
    // A connection exists only if the method manager was created first, so the pointer fetched
    // next cannot be null.
    if (!pThis->Connect()) return KEST_DBC_FAILED;
    IMethodManager* manager = Provider().Manager();
    manager->AddRef();
    *out = manager;
    return S_OK;
  });
}

// Counts registered documents, not the shared document objects.
STDMETHODIMP_(long) YDocManager::XDocManager::GetDocumentCount() {
  METHOD_PROLOGUE(YDocManager, DocManager)
  return static_cast<long>(pThis->m_documents.size());
}

STDMETHODIMP YDocManager::XDocManager::FindDocument(IBaseDocKey* key, IBaseDoc** out) {
  METHOD_PROLOGUE(YDocManager, DocManager)
  if (!out) return KEST_DBC_FAILED;
  *out = nullptr;
  if (!key) return KEST_DBC_FAILED;
  return AfxServerBoundary(AfxServerResults<HRESULT>{E_OUTOFMEMORY, KEST_DBC_FAILED}, [&]() -> HRESULT {
    for (const OpenDocument& d : pThis->m_documents) {
      // The key passed in decides what equal means, and the first match in registration order
      // wins. The caller gets its own reference on the document.
      if (key->IsEqual(d.key)) {
        d.document->AddRef();
        *out = d.document;
        return S_OK;
      }
    }
    // Reached when no key matches; the output stays null.
    return KEST_DBC_FAILED;
  });
}

// --- IDocManagerExt -----------------------------------------------------------------

STDMETHODIMP YDocManager::XDocManagerExt::GetDocumentObject(IBaseDoc* document, IUnknown** object) {
  METHOD_PROLOGUE(YDocManager, DocManagerExt)
  if (!object) return KEST_DBC_FAILED;
  *object = nullptr;
  if (!document) return KEST_DBC_FAILED;
  // The caller owns the reference on the object it receives. On a failed lookup the output remains
  // null, because DocumentObject sets it only at the end.
  return AfxServerBoundary(AfxServerResults<HRESULT>{E_OUTOFMEMORY, KEST_DBC_FAILED},
                           [&] { return pThis->DocumentObject(document, object); });
}
