// COleDataObject: the framework's reader of an IDataObject.
#include <afxoledata.h>
#include <winbase.h>

namespace {
// Any medium: the data object says which it has.
constexpr DWORD kAnyMedium =
    TYMED_HGLOBAL | TYMED_FILE | TYMED_ISTREAM | TYMED_ISTORAGE | TYMED_GDI | TYMED_MFPICT | TYMED_ENHMF;

FORMATETC Describe(CLIPFORMAT cf, LPFORMATETC given, DWORD tymed) {
  FORMATETC fe = {cf, NULL, DVASPECT_CONTENT, -1, tymed};
  if (given) {
    // A given description replaces all the defaults, its tymed included; only its format is
    // overridden by cf.
    fe = *given;
    fe.cfFormat = cf;
  }
  return fe;
}
}  // namespace

COleDataObject::COleDataObject() : m_lpDataObject(NULL), m_lpEnumerator(NULL), m_bAutoRelease(TRUE) {}

COleDataObject::~COleDataObject() { Release(); }

void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease) {
  // Whatever was held before goes first, under its own release flag, before the new flag is
  // stored.
  Release();
  m_lpDataObject = lpDataObject;
  m_bAutoRelease = bAutoRelease;
}

// The enumerator belongs to the wrapper and is dropped, while the reference to the data object
// passes to the caller. The release flag stays as it was.
LPDATAOBJECT COleDataObject::Detach() {
  if (m_lpEnumerator) {
    m_lpEnumerator->Release();
    m_lpEnumerator = NULL;
  }
  LPDATAOBJECT p = m_lpDataObject;
  m_lpDataObject = NULL;
  return p;
}

void COleDataObject::Release() {
  BOOL release = m_bAutoRelease;
  LPDATAOBJECT p = Detach();
  if (p && release) p->Release();
  m_bAutoRelease = TRUE;
}

BOOL COleDataObject::AttachClipboard() {
  Release();
  LPDATAOBJECT p = NULL;
  if (FAILED(::OleGetClipboard(&p)) || !p) return FALSE;
  Attach(p, TRUE);
  return TRUE;
}

void COleDataObject::BeginEnumFormats() {
  // Calling this again starts over with a fresh enumerator; an object that refuses leaves none,
  // and GetNextFormat then returns FALSE.
  if (m_lpEnumerator) {
    m_lpEnumerator->Release();
    m_lpEnumerator = NULL;
  }
  if (m_lpDataObject && FAILED(m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator))) m_lpEnumerator = NULL;
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc) {
  if (!m_lpEnumerator || !lpFormatEtc) return FALSE;
  ULONG got = 0;
  return m_lpEnumerator->Next(1, lpFormatEtc, &got) == S_OK && got == 1;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  if (!m_lpDataObject) return FALSE;
  FORMATETC fe = Describe(cfFormat, lpFormatEtc, kAnyMedium);
  return m_lpDataObject->QueryGetData(&fe) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
  if (!m_lpDataObject || !lpStgMedium) return FALSE;
  FORMATETC fe = Describe(cfFormat, lpFormatEtc, kAnyMedium);
  // A local medium is filled first, so the caller's one is untouched on failure; on success the
  // caller has to release it.
  STGMEDIUM m = {};
  if (m_lpDataObject->GetData(&fe, &m) != S_OK) return FALSE;
  *lpStgMedium = m;
  return TRUE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
  if (!m_lpDataObject) return NULL;
  FORMATETC fe = Describe(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
  STGMEDIUM m = {};
  if (m_lpDataObject->GetData(&fe, &m) != S_OK) return NULL;
  // A caller's description can ask for other media, so the result is checked; a medium that is no
  // global block is freed rather than leaked.
  if (m.tymed != TYMED_HGLOBAL) {
    ReleaseStgMedium(&m);
    return NULL;
  }
  // With no pUnkForRelease the receiver of a medium owns it, so the block goes out as it is.
  if (!m.pUnkForRelease) return m.hGlobal;
  // The block belongs to the data object: hand out a copy.
  STGMEDIUM copy = {};
  HGLOBAL h = SUCCEEDED(kest::CopyGlobalMedium(m, &copy)) ? copy.hGlobal : NULL;
  ReleaseStgMedium(&m);
  return h;
}
