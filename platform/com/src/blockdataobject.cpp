/*
 * Answers data-object calls for content held as global-memory blocks. GetData and QueryGetData
 * first screen the request's medium and aspect, then pass its format to Block or Has.
 * EnumFormatEtc builds its list from Formats instead. Derived classes supply these hooks, as
 * OutsideData does for another program's drag.
 */
#include <kest/blockdataobject.h>

namespace kest {
namespace {

// Writes why only on refusal. The medium is a bit mask, so TYMED_HGLOBAL | TYMED_ISTREAM (5)
// passes; it is tested before the aspect, so a request wrong in both gets DV_E_TYMED.
bool Acceptable(const FORMATETC* fe, HRESULT* why) {
  if (!fe) {
    *why = E_INVALIDARG;
    return false;
  }
  if (!(fe->tymed & TYMED_HGLOBAL)) {
    *why = DV_E_TYMED;
    return false;
  }
  if (fe->dwAspect != DVASPECT_CONTENT) {
    *why = DV_E_DVASPECT;
    return false;
  }
  return true;
}

}  // namespace

STDMETHODIMP BlockDataObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDataObject) {
    *ppv = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) BlockDataObject::Release() {
  ULONG n = --m_ref;
  if (n == 0) delete this;
  return n;
}

STDMETHODIMP BlockDataObject::GetData(FORMATETC* fe, STGMEDIUM* m) {
  HRESULT why = S_OK;
  if (!m) return E_POINTER;
  if (!Acceptable(fe, &why)) return why;
  return Block(fe->cfFormat, m);
}

STDMETHODIMP BlockDataObject::QueryGetData(FORMATETC* fe) {
  HRESULT why = S_OK;
  if (!Acceptable(fe, &why)) return why;
  return Has(fe->cfFormat);
}

STDMETHODIMP BlockDataObject::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
  if (!in || !out) return E_INVALIDARG;
  *out = *in;
  out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

STDMETHODIMP BlockDataObject::EnumFormatEtc(DWORD dir, IEnumFORMATETC** ppenum) {
  if (!ppenum) return E_POINTER;
  *ppenum = nullptr;
  if (dir != DATADIR_GET) return E_NOTIMPL;
  std::vector<CLIPFORMAT> held;
  HRESULT hr = Formats(&held);
  if (FAILED(hr)) return hr;
  std::vector<FORMATETC> formats;
  for (CLIPFORMAT f : held) formats.push_back({f, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
  // The enumerator copies the descriptions, so the local vector may go.
  return CreateFormatEnumerator(static_cast<ULONG>(formats.size()), formats.data(), ppenum);
}

}  // namespace kest
