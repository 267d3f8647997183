// A data object over a store of global-memory blocks (the clipboard, another
// program's drag): only content in global memory, each block handed out a
// copy the caller owns. A store says which formats it has and gives a block.
#pragma once

#include <oleidl.h>

#include <atomic>
#include <vector>

namespace kest {

class BlockDataObject : public IDataObject {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_ref; }
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetData(FORMATETC* fe, STGMEDIUM* m) override;
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryGetData(FORMATETC* fe) override;
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP EnumFormatEtc(DWORD dir, IEnumFORMATETC** ppenum) override;
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 protected:
  virtual ~BlockDataObject() = default;
  // The formats held; a failure code when the store cannot be read.
  virtual HRESULT Formats(std::vector<CLIPFORMAT>* out) = 0;
  virtual HRESULT Has(CLIPFORMAT format) = 0;
  // A new block of the format the caller owns (TYMED_HGLOBAL).
  virtual HRESULT Block(CLIPFORMAT format, STGMEDIUM* out) = 0;

 private:
  std::atomic<ULONG> m_ref{1};
};

}  // namespace kest
