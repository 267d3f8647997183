// COleDataSource: a cache of media offered through its IDataObject part.
#include <afxoledata.h>
#include <winbase.h>

namespace {
// The source last put on the clipboard from here, held without a reference. The destructor clears
// it, so it can't outlive its object. It may still be out of date, because another program can
// replace the clipboard's content at any time, so GetClipboardOwner asks OLE before trusting it.
COleDataSource* g_pClipboardSource = NULL;

// lindex -1 stands for "all of the data" and matches any request for it.
bool Matches(const FORMATETC& have, const FORMATETC& want) {
  // tymed is not compared here: CacheData tests it for equality before it replaces an entry, while
  // Lookup accepts an overlap of bits.
  return have.cfFormat == want.cfFormat && have.dwAspect == want.dwAspect && have.lindex == want.lindex;
}
}  // namespace

IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

BEGIN_INTERFACE_MAP(COleDataSource, CCmdTarget)
  INTERFACE_PART(COleDataSource, IID_IDataObject, DataObject)
END_INTERFACE_MAP()

COleDataSource::COleDataSource() = default;

COleDataSource::~COleDataSource() {
  if (g_pClipboardSource == this) g_pClipboardSource = NULL;
  Empty();
}

void COleDataSource::Empty() {
  for (auto& e : m_cache) ReleaseStgMedium(&e.m_stgMedium);
  m_cache.clear();
}

// Takes over the medium: the struct is copied into the cache and its handle is released by Empty
// or by a later replacement, so the caller must not free it. A null medium is ignored.
void COleDataSource::CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
  if (!lpStgMedium) return;
  FORMATETC fe = {cfFormat, NULL, DVASPECT_CONTENT, -1, lpStgMedium->tymed};
  if (lpFormatEtc) {
    fe = *lpFormatEtc;
    // The arguments override what lpFormatEtc says about format and medium, so an entry can't
    // announce a medium it doesn't hold.
    fe.cfFormat = cfFormat;
    fe.ptd = NULL;  // target devices are not kept
    fe.tymed = lpStgMedium->tymed;
  }
  for (auto& e : m_cache) {
    // One format may be cached once per medium: CF_TEXT in TYMED_HGLOBAL and in TYMED_ISTREAM make
    // two entries, while a second CF_TEXT in TYMED_HGLOBAL replaces the first if aspect and lindex
    // agree.
    if (Matches(e.m_formatEtc, fe) && e.m_formatEtc.tymed == fe.tymed) {
      ReleaseStgMedium(&e.m_stgMedium);
      e.m_stgMedium = *lpStgMedium;
      return;
    }
  }
  m_cache.push_back({fe, *lpStgMedium});
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc) {
  if (!hGlobal) return;
  STGMEDIUM m = {};
  m.tymed = TYMED_HGLOBAL;
  m.hGlobal = hGlobal;
  m.pUnkForRelease = NULL;
  CacheData(cfFormat, &m, lpFormatEtc);
}

// Returns the first entry that fits, or NULL with the reason in why. Each near miss overwrites the
// reason, so the last one wins: if one entry fails on the aspect and a later one on the medium,
// the result is DV_E_TYMED. The returned pointer is into m_cache and is good only until the cache
// changes.
const COleDataSource::CacheEntry* COleDataSource::Lookup(const FORMATETC* want, HRESULT* why) const {
  *why = DV_E_FORMATETC;
  if (!want) {
    *why = E_INVALIDARG;
    return NULL;
  }
  for (const auto& e : m_cache) {
    if (e.m_formatEtc.cfFormat != want->cfFormat) continue;
    if (e.m_formatEtc.dwAspect != want->dwAspect) {
      *why = DV_E_DVASPECT;
      continue;
    }
    if (e.m_formatEtc.lindex != want->lindex) {
      *why = DV_E_LINDEX;
      continue;
    }
    // The request's tymed is a set of bits: TYMED_HGLOBAL | TYMED_ISTREAM is 1 | 4 = 5, which an
    // entry held as TYMED_ISTREAM (4) satisfies.
    if (!(e.m_formatEtc.tymed & want->tymed)) {
      *why = DV_E_TYMED;
      continue;
    }
    if (Matches(e.m_formatEtc, *want)) return &e;
  }
  return NULL;
}

void COleDataSource::SetClipboard() {
  LPDATAOBJECT p = reinterpret_cast<LPDATAOBJECT>(GetInterface(&IID_IDataObject));
  HRESULT hr = ::OleSetClipboard(p);
  if (FAILED(hr)) AfxThrowOleException(hr);
  // Recorded only once OLE has accepted the source, and before the release below gives up the
  // creator's hold on it.
  g_pClipboardSource = this;
  // The clipboard holds its own reference now; the creator's goes.
  InternalRelease();
}

void PASCAL COleDataSource::FlushClipboard() {
  // Flushing leaves the data on the clipboard without its source. The ownership test keeps this
  // from touching content that another program put there.
  if (GetClipboardOwner()) ::OleFlushClipboard();
}

COleDataSource* PASCAL COleDataSource::GetClipboardOwner() {
  COleDataSource* s = g_pClipboardSource;
  if (!s) return NULL;
  if (::OleIsCurrentClipboard(reinterpret_cast<LPDATAOBJECT>(s->GetInterface(&IID_IDataObject))) != S_OK) return NULL;
  return s;
}

// --- the IDataObject part ------------------------------------------------------------

STDMETHODIMP_(ULONG) COleDataSource::XDataObject::AddRef() {
  METHOD_PROLOGUE(COleDataSource, DataObject)
  return pThis->ExternalAddRef();
}
STDMETHODIMP_(ULONG) COleDataSource::XDataObject::Release() {
  METHOD_PROLOGUE(COleDataSource, DataObject)
  return pThis->ExternalRelease();
}
STDMETHODIMP COleDataSource::XDataObject::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(COleDataSource, DataObject)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}

STDMETHODIMP COleDataSource::XDataObject::GetData(FORMATETC* fe, STGMEDIUM* m) {
  METHOD_PROLOGUE(COleDataSource, DataObject)
  if (!m) return E_POINTER;
  HRESULT why = S_OK;
  const CacheEntry* e = pThis->Lookup(fe, &why);
  if (!e) return why;
  // A memory block is copied, so the receiver frees its own block and the cached one stays for
  // later requests.
  if (e->m_stgMedium.tymed == TYMED_HGLOBAL) return kest::CopyGlobalMedium(e->m_stgMedium, m);
  // Other media are lent: releasing them releases this source.
  *m = e->m_stgMedium;
  m->pUnkForRelease = static_cast<IUnknown*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP COleDataSource::XDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

STDMETHODIMP COleDataSource::XDataObject::QueryGetData(FORMATETC* fe) {
  METHOD_PROLOGUE(COleDataSource, DataObject)
  HRESULT why = S_OK;
  return pThis->Lookup(fe, &why) ? S_OK : why;
}

STDMETHODIMP COleDataSource::XDataObject::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
  if (!in || !out) return E_INVALIDARG;
  *out = *in;
  out->ptd = NULL;
  return DATA_S_SAMEFORMATETC;
}

STDMETHODIMP COleDataSource::XDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

STDMETHODIMP COleDataSource::XDataObject::EnumFormatEtc(DWORD dir, IEnumFORMATETC** ppenum) {
  METHOD_PROLOGUE(COleDataSource, DataObject)
  if (!ppenum) return E_POINTER;
  *ppenum = NULL;
  if (dir != DATADIR_GET) return E_NOTIMPL;
  std::vector<FORMATETC> formats;
  for (const auto& e : pThis->m_cache) formats.push_back(e.m_formatEtc);
  // formats is a local array, so its pointer is good only for the length of this call.
  return kest::CreateFormatEnumerator(static_cast<ULONG>(formats.size()), formats.data(), ppenum);
}

STDMETHODIMP COleDataSource::XDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
  return OLE_E_ADVISENOTSUPPORTED;
}
STDMETHODIMP COleDataSource::XDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
STDMETHODIMP COleDataSource::XDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }
