/*
 * Keeps the embedded objects of a document: the document owns a list of items, and an item holds
 * at most one in-process COM object, follows its state and stores it in an archive. CreateNewItem
 * makes a new object and FinishCreate joins it to the item's site; from then on the object reports
 * back through that site, whose methods adjust the state or pass through Notify to the virtual
 * OnChange. Release undoes this in a fixed order and serves creation, loading and destruction
 * alike. Separately, a locked table of makers builds items by class name.
 */
#include <afxolecont.h>
#include <objbase.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(COleDocument, CDocument)
IMPLEMENT_DYNAMIC(COleClientItem, CCmdTarget)

// --- the document ------------------------------------------------------------------------

COleDocument::COleDocument() : m_bCompoundFile(FALSE), m_dwNextItemNumber(1) {}

// The loop ends because each item's destructor calls RemoveItem, which takes the head off the
// list. An override of RemoveItem in a derived class is not reached here, as that part of the
// object is already gone.
COleDocument::~COleDocument() {
  while (!m_docItemList.IsEmpty()) delete static_cast<COleClientItem*>(m_docItemList.GetHead());
}

void COleDocument::AddItem(COleClientItem* pItem) {
  m_docItemList.AddTail(pItem);
  pItem->m_pDocument = this;
  // Zero means not yet numbered: the first item of a new document gets 1, the next 2. An item that
  // already carries a number keeps it when added.
  if (pItem->m_nItemNumber == 0) pItem->m_nItemNumber = m_dwNextItemNumber++;
}

void COleDocument::RemoveItem(COleClientItem* pItem) {
  POSITION pos = m_docItemList.Find(pItem);
  if (pos != NULL) m_docItemList.RemoveAt(pos);
  pItem->m_pDocument = NULL;
}

COleClientItem* COleDocument::GetNextClientItem(POSITION& pos) const {
  return pos == NULL ? NULL : static_cast<COleClientItem*>(m_docItemList.GetNext(pos));
}

void COleDocument::DeleteContents() {
  while (!m_docItemList.IsEmpty()) delete static_cast<COleClientItem*>(m_docItemList.GetHead());
}

// --- the item ------------------------------------------------------------------------------

COleClientItem::COleClientItem(COleDocument* pContainerDoc)
    : m_lpObject(NULL), m_nItemNumber(0), m_nDrawAspect(DVASPECT_CONTENT), m_nItemState(emptyState),
      m_pDocument(NULL), m_dwConnection(0), m_bBlank(FALSE) {
  m_xOleClientSite.m_pItem = this;
  if (pContainerDoc != NULL) pContainerDoc->AddItem(this);
}

COleClientItem::~COleClientItem() {
  Release();
  if (m_pDocument != NULL) m_pDocument->RemoveItem(this);
}

BOOL COleClientItem::CreateNewItem(REFCLSID clsid) {
  Release();
  void* object = nullptr;
  HRESULT hr = CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IOleObject, &object);
  if (SUCCEEDED(hr)) {
    m_lpObject = static_cast<IOleObject*>(object);
    IPersistMemory* persist = nullptr;
    if (SUCCEEDED(m_lpObject->QueryInterface(IID_IPersistMemory, reinterpret_cast<void**>(&persist)))) {
      // An object without IPersistMemory is accepted as it is; with it, a failed InitNew turns hr
      // into a failure and FinishCreate lets the object go.
      hr = persist->InitNew();
      persist->Release();
    }
  }
  return FinishCreate(hr);
}

BOOL COleClientItem::FinishCreate(SCODE sc) {
  if (FAILED(sc) || m_lpObject == NULL) {
    Release();
    return FALSE;
  }
  m_lpObject->SetClientSite(&m_xOleClientSite);
  // An object that refuses the advise is still kept; connection 0 tells Release that there is
  // nothing to unadvise.
  if (FAILED(m_lpObject->Advise(static_cast<IAdviseSink*>(&m_xOleClientSite), &m_dwConnection))) m_dwConnection = 0;
  m_nItemState = loadedState;
  m_bBlank = FALSE;
  return TRUE;
}

BOOL COleClientItem::DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg) {
  (void)pView;
  if (m_lpObject == NULL) return FALSE;
  HRESULT hr = m_lpObject->DoVerb(nVerb, lpMsg, &m_xOleClientSite, -1, NULL, NULL);
  if (FAILED(hr)) return FALSE;
  if (nVerb != OLEIVERB_HIDE) m_nItemState = openState;
  return TRUE;
}

void COleClientItem::Close(DWORD dwCloseOption) {
  if (m_lpObject == NULL) return;
  // The server reports the close through the advise sink (OnChange OLE_CLOSED).
  m_lpObject->Close(dwCloseOption);
  if (m_nItemState > loadedState) m_nItemState = loadedState;
}

void COleClientItem::Release(DWORD dwCloseOption) {
  if (m_lpObject == NULL) return;
  IOleObject* object = m_lpObject;
  m_lpObject = NULL;  // a close reported on the way finds no object any more
  // The sink is unhooked before the close, so that letting go is not reported as a change. The
  // object must be alive for all of these calls, hence its own Release comes last.
  if (m_dwConnection != 0) object->Unadvise(m_dwConnection);
  m_dwConnection = 0;
  object->Close(dwCloseOption);
  object->SetClientSite(NULL);
  object->Release();
  m_nItemState = emptyState;
}

BOOL COleClientItem::GetCachedExtent(LPSIZE lpSize, DWORD nDrawAspect) {
  if (m_lpObject == NULL || lpSize == NULL) return FALSE;
  DWORD aspect = nDrawAspect == static_cast<DWORD>(-1) ? m_nDrawAspect : nDrawAspect;
  SIZEL size = {0, 0};
  // An extent of zero or less counts as no answer, for example 0 by 500, and the caller's size is
  // then left untouched.
  if (FAILED(m_lpObject->GetExtent(aspect, &size)) || size.cx <= 0 || size.cy <= 0) return FALSE;
  *lpSize = size;
  return TRUE;
}

BOOL COleClientItem::Draw(CDC* pDC, LPCRECT lpBounds, DWORD nDrawAspect) {
  if (m_lpObject == NULL || pDC == NULL || lpBounds == NULL || m_bBlank) return FALSE;
  IViewObject* view = NULL;
  if (FAILED(m_lpObject->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view))) || view == NULL)
    return FALSE;
  DWORD aspect = nDrawAspect == static_cast<DWORD>(-1) ? m_nDrawAspect : nDrawAspect;
  RECTL bounds{lpBounds->left, lpBounds->top, lpBounds->right, lpBounds->bottom};
  HRESULT hr = view->Draw(aspect, -1, NULL, NULL, NULL, pDC->GetSafeHdc(), &bounds, NULL, NULL, 0);
  view->Release();
  return SUCCEEDED(hr);
}

// --- makers of item classes that live in plug-ins -----------------------------------------

namespace {
std::mutex g_makersLock;
// An object of this library, not a leaked one: a plug-in that brought this
// library along may unload both, and its makers go first.
std::map<std::string, AFX_CLIENTITEM_MAKER>& Makers() {
  static std::map<std::string, AFX_CLIENTITEM_MAKER> m;
  return m;
}
}  // namespace

void AFXAPI AfxRegisterClientItemMaker(LPCSTR lpszClassName, AFX_CLIENTITEM_MAKER pfnMaker) {
  if (lpszClassName == NULL) return;
  std::lock_guard<std::mutex> g(g_makersLock);
  if (pfnMaker)
    Makers()[lpszClassName] = pfnMaker;
  else
    Makers().erase(lpszClassName);
}

COleClientItem* AFXAPI AfxMakeClientItem(LPCSTR lpszClassName, COleDocument* pDoc, CView* pView, void* pOwner) {
  if (lpszClassName == NULL) return NULL;
  AFX_CLIENTITEM_MAKER maker = NULL;
  {
    // The lock covers only the lookup: the maker runs after it is released, so it may itself
    // register or make items without locking the same mutex twice.
    std::lock_guard<std::mutex> g(g_makersLock);
    auto it = Makers().find(lpszClassName);
    if (it != Makers().end()) maker = it->second;
  }
  return maker ? maker(pDoc, pView, pOwner) : NULL;
}

void COleClientItem::OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) {
  (void)dwParam;
  if ((nCode == OLE_CHANGED || nCode == OLE_SAVED || nCode == OLE_CLOSED) && m_pDocument != NULL)
    m_pDocument->SetModifiedFlag(TRUE);
}

void COleClientItem::OnGetItemPosition(CRect& rPosition) { rPosition.SetRectEmpty(); }

BOOL COleClientItem::OnChangeItemPosition(const CRect& rectPos) {
  (void)rectPos;
  return m_lpObject != NULL;
}

void COleClientItem::OnGetClipRect(CRect& rClipRect) { rClipRect.SetRectEmpty(); }

void COleClientItem::Notify(OLE_NOTIFICATION code, DWORD param) {
  // Reached from the server: nothing may leave towards it.
  try {
    OnChange(code, param);
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
}

// --- serialisation -------------------------------------------------------------------------

namespace {
constexpr DWORD kItemVersion = 0x0100;
// 64 MiB, or 67,108,864 bytes: the largest object written or accepted, checked before a buffer is
// sized from a length in the archive.
constexpr DWORD kMaxObjectBytes = 64u << 20;

template <class T>
T ReadExact(CArchive& ar) {
  T v{};
  if (ar.Read(&v, sizeof v) != sizeof v) AfxThrowArchiveException(CArchiveException::endOfFile);
  return v;
}
}  // namespace

void COleClientItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The header takes 18 bytes: 4 for the version, 4 for the item number, 4 and 2 for values
    // stored as zero, 4 for the aspect. The casts fix these widths, and the reads below must
    // follow the same order and sizes.
    ar << kItemVersion << static_cast<uint32_t>(m_nItemNumber) << static_cast<uint32_t>(0) << static_cast<WORD>(0)
       << static_cast<uint32_t>(m_nDrawAspect);
    WriteItem(ar);
    return;
  }
  if (ReadExact<uint32_t>(ar) != kItemVersion) AfxThrowArchiveException(CArchiveException::generic);
  m_nItemNumber = ReadExact<uint32_t>(ar);
  (void)ReadExact<uint32_t>(ar);
  (void)ReadExact<uint16_t>(ar);
  m_nDrawAspect = ReadExact<uint32_t>(ar);
  ReadItem(ar);
}

void COleClientItem::WriteItem(CArchive& ar) {
  CLSID clsid = GUID_NULL;
  std::vector<BYTE> bytes;
  IPersistMemory* persist = nullptr;
  if (m_lpObject != NULL &&
      SUCCEEDED(m_lpObject->QueryInterface(IID_IPersistMemory, reinterpret_cast<void**>(&persist)))) {
    ULONG size = 0;
    if (SUCCEEDED(persist->GetClassID(&clsid)) && SUCCEEDED(persist->GetSizeMax(&size)) && size <= kMaxObjectBytes) {
      bytes.resize(size);
      // A failed save writes a null class id and length 0, so the record stays well formed and
      // holds no half-saved data.
      if (FAILED(persist->Save(bytes.data(), FALSE, size))) bytes.clear(), clsid = GUID_NULL;
    }
    persist->Release();
  }
  ar.Write(&clsid, sizeof clsid);
  ar << static_cast<uint32_t>(bytes.size());
  if (!bytes.empty()) ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

void COleClientItem::ReadItem(CArchive& ar) {
  Release();
  const CLSID clsid = ReadExact<CLSID>(ar);
  const uint32_t size = ReadExact<uint32_t>(ar);
  if (size > kMaxObjectBytes) AfxThrowArchiveException(CArchiveException::badIndex);
  // The whole record is read before the object is made, so a class that cannot be created still
  // leaves the archive at the next record.
  std::vector<BYTE> bytes(size);
  if (size > 0 && ar.Read(bytes.data(), size) != size) AfxThrowArchiveException(CArchiveException::endOfFile);
  void* object = nullptr;
  HRESULT hr = CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IOleObject, &object);
  if (SUCCEEDED(hr)) {
    m_lpObject = static_cast<IOleObject*>(object);
    IPersistMemory* persist = nullptr;
    // Unlike in CreateNewItem, IPersistMemory is required here, since the stored bytes have
    // nowhere else to go.
    hr = m_lpObject->QueryInterface(IID_IPersistMemory, reinterpret_cast<void**>(&persist));
    if (SUCCEEDED(hr)) {
      hr = persist->Load(bytes.data(), size);
      persist->Release();
    }
    if (FAILED(hr)) Release();
  }
  // A failed creation or load is no archive error: the item stays, marked blank, and the rest of
  // the archive can still be read.
  m_bBlank = FAILED(hr);
}

// --- the site and advise sink ----------------------------------------------------------------

STDMETHODIMP COleClientItem::XOleClientSite::QueryInterface(REFIID iid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  // The two bases have separate vtable pointers, so the cast must pick the one asked for. IUnknown
  // is answered with the client site base each time, which keeps the COM identity the same.
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IOleClientSite))
    *ppv = static_cast<IOleClientSite*>(this);
  else if (IsEqualGUID(iid, IID_IAdviseSink))
    *ppv = static_cast<IAdviseSink*>(this);
  else
    return E_NOINTERFACE;
  return S_OK;
}
// The site lives as long as its item.
STDMETHODIMP_(ULONG) COleClientItem::XOleClientSite::AddRef() { return 2; }
// The fixed counts do not reach 0, so a server's references neither keep the site alive nor delete
// it; it is a member of its item.
STDMETHODIMP_(ULONG) COleClientItem::XOleClientSite::Release() { return 1; }

STDMETHODIMP COleClientItem::XOleClientSite::SaveObject() {
  m_pItem->Notify(OLE_SAVED, 0);
  return S_OK;
}

STDMETHODIMP COleClientItem::XOleClientSite::GetMoniker(DWORD, DWORD, IUnknown** ppmk) {
  if (ppmk) *ppmk = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP COleClientItem::XOleClientSite::GetContainer(IUnknown** ppContainer) {
  if (ppContainer) *ppContainer = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP COleClientItem::XOleClientSite::OnShowWindow(BOOL fShow) {
  // Showing only raises the state: an active item stays active, and hiding the window changes
  // nothing here.
  if (fShow && m_pItem->m_nItemState < openState) m_pItem->m_nItemState = openState;
  return S_OK;
}

STDMETHODIMP_(void) COleClientItem::XOleClientSite::OnDataChange(FORMATETC*, STGMEDIUM*) {
  m_pItem->Notify(OLE_CHANGED, DVASPECT_CONTENT);
}

STDMETHODIMP_(void) COleClientItem::XOleClientSite::OnViewChange(DWORD dwAspect, LONG) {
  m_pItem->Notify(OLE_CHANGED, dwAspect);
}

STDMETHODIMP_(void) COleClientItem::XOleClientSite::OnSave() { m_pItem->Notify(OLE_SAVED, 0); }

STDMETHODIMP_(void) COleClientItem::XOleClientSite::OnClose() {
  // The state falls before the notice, so an OnChange override already sees loadedState. An empty
  // item is not raised to it.
  if (m_pItem->m_nItemState > loadedState) m_pItem->m_nItemState = loadedState;
  m_pItem->Notify(OLE_CLOSED, 0);
}
