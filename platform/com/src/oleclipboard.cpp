// The OLE clipboard: a data object's global-memory formats announced on the
// process clipboard and rendered from the object when someone asks, and a
// data object over whatever the clipboard holds.
#include <kest/blockdataobject.h>
#include <kest/clipboard.h>
#include <oleidl.h>
#include <winbase.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

// Renders the announced formats from the data object that was set.
class OleClipboard final : public kest::clip::Renderer {
 public:
  IDataObject* current = nullptr;

  HANDLE Render(UINT format) override {
    if (!current) return nullptr;
    FORMATETC fe = {static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m = {};
    if (FAILED(current->GetData(&fe, &m))) return nullptr;
    HGLOBAL out = nullptr;
    if (m.tymed == TYMED_HGLOBAL && !m.pUnkForRelease) {
      out = m.hGlobal;  // ours now
    } else {
      STGMEDIUM copy = {};
      if (SUCCEEDED(kest::CopyGlobalMedium(m, &copy))) out = copy.hGlobal;
      ReleaseStgMedium(&m);
    }
    return out;
  }

  void Detached() override {
    IDataObject* d = current;
    current = nullptr;
    if (d) d->Release();
  }
};

OleClipboard& Ole() {
  static auto* o = new OleClipboard;
  return *o;
}

// A data object that reads the clipboard at each call; every block it hands
// out is a copy the caller owns.
class ClipboardDataObject final : public kest::BlockDataObject {
 protected:
  HRESULT Formats(std::vector<CLIPFORMAT>* out) override {
    if (!OpenClipboard(nullptr)) return CLIPBRD_E_CANT_OPEN;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) out->push_back(static_cast<CLIPFORMAT>(f));
    CloseClipboard();
    return S_OK;
  }
  HRESULT Has(CLIPFORMAT format) override { return IsClipboardFormatAvailable(format) ? S_OK : DV_E_FORMATETC; }
  HRESULT Block(CLIPFORMAT format, STGMEDIUM* m) override {
    if (!OpenClipboard(nullptr)) return CLIPBRD_E_CANT_OPEN;
    HRESULT hr = DV_E_FORMATETC;
    if (HANDLE h = GetClipboardData(format)) {
      STGMEDIUM from = {};
      from.tymed = TYMED_HGLOBAL;
      from.hGlobal = h;
      hr = kest::CopyGlobalMedium(from, m);
    }
    CloseClipboard();
    return hr;
  }
};

}  // namespace

STDAPI OleSetClipboard(LPDATAOBJECT data) {
  OleClipboard& ole = Ole();
  if (!data && !ole.current) return S_OK;
  std::vector<CLIPFORMAT> formats;
  if (data) {
    IEnumFORMATETC* e = nullptr;
    HRESULT hr = data->EnumFormatEtc(DATADIR_GET, &e);
    if (FAILED(hr) || !e) return FAILED(hr) ? hr : E_FAIL;
    FORMATETC fe;
    ULONG got = 0;
    while (e->Next(1, &fe, &got) == S_OK && got == 1)
      if ((fe.tymed & TYMED_HGLOBAL) && fe.dwAspect == DVASPECT_CONTENT) formats.push_back(fe.cfFormat);
    e->Release();
  }
  if (!OpenClipboard(nullptr)) return CLIPBRD_E_CANT_OPEN;
  // Held before emptying, which lets the previous object go: it may be this one.
  if (data) data->AddRef();
  if (!EmptyClipboard()) {
    CloseClipboard();
    if (data) data->Release();
    return CLIPBRD_E_CANT_EMPTY;
  }
  if (data) {
    for (CLIPFORMAT f : formats) SetClipboardData(f, nullptr);
    ole.current = data;
    kest::clip::SetRenderer(&ole);
  }
  if (!CloseClipboard()) return CLIPBRD_E_CANT_CLOSE;
  return S_OK;
}

STDAPI OleGetClipboard(LPDATAOBJECT* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // The clipboard must be available now, as the framework's attach reports.
  if (!OpenClipboard(nullptr)) return CLIPBRD_E_CANT_OPEN;
  CloseClipboard();
  *out = new ClipboardDataObject;
  return S_OK;
}

STDAPI OleFlushClipboard() {
  OleClipboard& ole = Ole();
  if (!ole.current) return S_OK;
  if (!OpenClipboard(nullptr)) return CLIPBRD_E_CANT_OPEN;
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) GetClipboardData(f);
  kest::clip::SetRenderer(nullptr);  // detaches, releasing the object
  if (!CloseClipboard()) return CLIPBRD_E_CANT_CLOSE;
  return S_OK;
}

STDAPI OleIsCurrentClipboard(LPDATAOBJECT data) {
  return data && data == Ole().current ? S_OK : S_FALSE;
}
