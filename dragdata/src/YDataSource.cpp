/*
 * Carries object lists and raw bytes between callers and OLE data objects or the clipboard.
 * Outgoing data is flattened by the writers in blocks.h, then Offer copies it into global memory
 * and caches it on the caller's COleDataSource. Incoming data goes through ReadOffered, which
 * locks the data object's block and hands it to a reader from blocks.h; the caller's outputs are
 * assigned only after that reader has accepted the block. Object lists name their clipboard format
 * by a code that FormatOf translates, while raw data names the format directly. The methods keep
 * no state between calls.
 */
#include "YDataSource.h"

#include <afxserver.h>

#include <winbase.h>

#include <cstdlib>
#include <cstring>

#include "blocks.h"

IMPLEMENT_DYNCREATE(YDataSource, CCmdTarget)

const GUID YDataSource::guid = CLSID_DataSource;
// FALSE for the multiple-instance flag lets one loaded server create objects for several clients.
COleObjectFactory YDataSource::factory(CLSID_DataSource, RUNTIME_CLASS(YDataSource), FALSE, KEST_DATASOURCE_PROGID);

BEGIN_INTERFACE_MAP(YDataSource, CCmdTarget)
  INTERFACE_PART(YDataSource, IID_IDataSource, DataSource)
END_INTERFACE_MAP()

YDataSource::YDataSource() { AfxOleLockApp(); }
// Balances the lock taken in the constructor, so the server cannot be unloaded while an object of
// this class lives.
YDataSource::~YDataSource() { AfxOleUnlockApp(); }

UINT YDataSource::FormatOf(long code) {
  const char* name = nullptr;
  switch (code) {
    case KEST_FORMAT_CUT: name = KEST_CF_CUT; break;
    case KEST_FORMAT_ATTROCC: name = KEST_CF_ATTROCC; break;
    case KEST_FORMAT_ATTRDEF: name = KEST_CF_ATTRDEF; break;
    case KEST_FORMAT_HASDEFINITION: name = KEST_CF_HASDEFINITION; break;
    case KEST_FORMAT_ATTRDEFOBJECT: name = KEST_CF_ATTRDEFOBJECT; break;
    // The methods test for 0 before they touch a data object, so an unknown code ends as "nothing
    // done" or "not available".
    default: return 0;
  }
  // Registering a name again gives the same number for the whole session, so nothing is cached
  // here, and two programs using the same name agree on the format.
  return RegisterClipboardFormatA(name);
}

namespace {

// A shared block holding the bytes, cached on the source, which owns it then.
void Offer(COleDataSource* source, UINT format, const std::vector<uint8_t>& bytes) {
  // Both writers produce at least the four size bytes, so this never asks for a block of zero
  // bytes.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
  if (!h) return;
  void* p = GlobalLock(h);
  if (!p) {
    GlobalFree(h);
    return;
  }
  std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(h);
  // The NULL FORMATETC selects the defaults for global memory. From here on the handle must not be
  // freed in this function.
  source->CacheGlobalData(static_cast<CLIPFORMAT>(format), h, NULL);
}

// The data object's block for the format, parsed by `read` while locked. The
// copy the data object hands out is ours and is freed here.
template <typename Read>
bool ReadOffered(COleDataObject* data, UINT format, Read read) {
  if (!data->IsDataAvailable(static_cast<CLIPFORMAT>(format))) return false;
  HGLOBAL h = data->GetGlobalData(static_cast<CLIPFORMAT>(format));
  if (!h) return false;
  bool ok = false;
  if (const void* p = GlobalLock(h)) {
    // GlobalSize may exceed the size asked for at allocation, so `read` gets an upper bound and
    // must find the real end from the total inside the block. It must also copy what it keeps,
    // because the memory is freed below.
    ok = read(static_cast<const uint8_t*>(p), static_cast<size_t>(GlobalSize(h)));
    GlobalUnlock(h);
  }
  GlobalFree(h);
  return ok;
}

// A clipboard that cannot be attached counts as not offering the format.
BOOL OnClipboard(UINT format) {
  COleDataObject clip;
  if (!clip.AttachClipboard()) return FALSE;
  BOOL offered = clip.IsDataAvailable(static_cast<CLIPFORMAT>(format));
  clip.Release();
  return offered;
}

}  // namespace

IMPLEMENT_SERVER_IUNKNOWN(YDataSource, DataSource)

// A block that cannot be offered or read leaves everything as it was and is
// no error of the caller's; only exhausted memory is reported.
constexpr AfxServerResults<HRESULT> kDataResults{E_OUTOFMEMORY, S_OK};
// Both results are FALSE, so a failed query looks the same as an absent format.
constexpr AfxServerResults<BOOL> kAvailableResults{FALSE, FALSE};

STDMETHODIMP YDataSource::XDataSource::PutObjects(COleDataSource* source, long formatCode,
                                                  ostk::list<DbObjectRef> objects, CString text1, CString text2) {
  METHOD_PROLOGUE(YDataSource, DataSource)
  return AfxServerBoundary(kDataResults, [&]() -> HRESULT {
    UINT format = FormatOf(formatCode);
    if (!format || !source) return S_OK;
    dragdata::ObjectBlock block;
    // Passing the length keeps characters after an embedded 0.
    block.text1.assign(static_cast<LPCTSTR>(text1), static_cast<size_t>(text1.GetLength()));
    block.text2.assign(static_cast<LPCTSTR>(text2), static_cast<size_t>(text2.GetLength()));
    block.objects = std::move(objects);
    Offer(source, format, dragdata::WriteObjectBlock(block));
    return S_OK;
  });
}

// Each output pointer may be null on its own; that part is parsed all the same and then dropped.
STDMETHODIMP YDataSource::XDataSource::GetObjects(COleDataObject* data, long formatCode,
                                                  ostk::list<DbObjectRef>* objects, CString* text1, CString* text2) {
  METHOD_PROLOGUE(YDataSource, DataSource)
  return AfxServerBoundary(kDataResults, [&]() -> HRESULT {
    UINT format = FormatOf(formatCode);
    if (!format || !data) return S_OK;
    dragdata::ObjectBlock block;
    bool ok = ReadOffered(data, format, [&](const uint8_t* p, size_t n) {
      return dragdata::ReadObjectBlock(p, n, &block);
    });
    if (!ok) return S_OK;
    // Built in full before anything of the caller's changes.
    CString t1(block.text1.data(), static_cast<int>(block.text1.size()));
    CString t2(block.text2.data(), static_cast<int>(block.text2.size()));
    // The caller's former elements move into `block` and go away with it, so the list is replaced,
    // not extended.
    if (objects) objects->swap(block.objects);
    if (text1) *text1 = t1;
    if (text2) *text2 = t2;
    return S_OK;
  });
}

STDMETHODIMP_(BOOL) YDataSource::XDataSource::IsObjectFormatAvailable(COleDataObject* data, long formatCode) {
  METHOD_PROLOGUE(YDataSource, DataSource)
  return AfxServerBoundary(kAvailableResults, [&]() -> BOOL {
    UINT format = FormatOf(formatCode);
    return format && data && data->IsDataAvailable(static_cast<CLIPFORMAT>(format));
  });
}

STDMETHODIMP_(BOOL) YDataSource::XDataSource::IsObjectFormatOnClipboard(long formatCode) {
  METHOD_PROLOGUE(YDataSource, DataSource)
  return AfxServerBoundary(kAvailableResults, [&]() -> BOOL {
    UINT format = FormatOf(formatCode);
    return format ? OnClipboard(format) : FALSE;
  });
}

STDMETHODIMP YDataSource::XDataSource::PutRawData(COleDataSource* source, CLIPFORMAT format, BYTE* data,
                                                  long length) {
  METHOD_PROLOGUE(YDataSource, DataSource)
  return AfxServerBoundary(kDataResults, [&]() -> HRESULT {
    if (!source || !data || length < 0) return S_OK;
    // The format is used as given, without FormatOf. A length of 0 is accepted and still offers a
    // block holding at least its size field.
    Offer(source, format, dragdata::WriteRawBlock(format, data, static_cast<size_t>(length)));
    return S_OK;
  });
}

// All three pointers are required, unlike in GetObjects. S_OK also covers "nothing read", in which
// case *payload and *length keep their old values, so a caller has to preset them to tell the
// cases apart.
STDMETHODIMP YDataSource::XDataSource::GetRawData(COleDataObject* data, CLIPFORMAT format, BYTE** payload,
                                                  long* length) {
  METHOD_PROLOGUE(YDataSource, DataSource)
  return AfxServerBoundary(kDataResults, [&]() -> HRESULT {
    if (!data || !payload || !length) return S_OK;
    std::vector<uint8_t> bytes;
    if (!ReadOffered(data, format, [&](const uint8_t* p, size_t n) { return dragdata::ReadRawBlock(p, n, &bytes); }))
      return S_OK;
    // Never a null buffer, even for an empty payload: the caller frees it.
    BYTE* buf = static_cast<BYTE*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!buf) return S_OK;
    if (!bytes.empty()) std::memcpy(buf, bytes.data(), bytes.size());
    *payload = buf;
    *length = static_cast<long>(bytes.size());
    return S_OK;
  });
}

STDMETHODIMP_(BOOL) YDataSource::XDataSource::IsRawFormatOnClipboard(CLIPFORMAT format) {
  METHOD_PROLOGUE(YDataSource, DataSource)
  return AfxServerBoundary(kAvailableResults, [&]() -> BOOL { return OnClipboard(format); });
}
