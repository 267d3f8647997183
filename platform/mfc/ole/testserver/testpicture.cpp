/*
 * Implements a small in-process COM object, a captioned picture, and the class factory that makes
 * it, for tests of an OLE container. A client registers the factory, creates a picture through
 * COM, then fills it with InitNew or Load. DoVerb or Run sets it running, which SetCaption
 * requires; a changed caption marks it dirty and tells the advise sinks. Close has the client site
 * save a dirty object, then stops it and notifies the sinks. A shared count of living pictures
 * lets tests find leaked references.
 */
#include "testpicture.h"

#include <objbase.h>

#include <cstring>
#include <vector>

namespace kest::oletest {
namespace {

// Raised in the constructor and lowered in the destructor, so a reference that is never released
// shows as a count above 0.
long g_live = 0;

class Picture final : public IOleObject, public IRunnableObject, public IPersistMemory, public ITestPicture,
                      public IViewObject {
 public:
  Picture() { ++g_live; }
  ~Picture() {
    if (m_site) m_site->Release();
    // Slots emptied by Unadvise are null and skipped.
    for (IAdviseSink* s : m_sinks)
      if (s) s->Release();
    --g_live;
  }

  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override {
    *ppv = nullptr;
    // IUnknown is answered through IOleObject each time, because COM compares IUnknown pointers to
    // tell whether two interfaces belong to one object. The casts matter: each base has its own
    // address within the object.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IOleObject))
      *ppv = static_cast<IOleObject*>(this);
    else if (IsEqualGUID(iid, IID_IRunnableObject))
      *ppv = static_cast<IRunnableObject*>(this);
    else if (IsEqualGUID(iid, IID_IPersistMemory))
      *ppv = static_cast<IPersistMemory*>(this);
    else if (IsEqualGUID(iid, IID_IViewObject))
      *ppv = static_cast<IViewObject*>(this);
    else if (IsEqualGUID(iid, IID_ITestPicture))
      *ppv = static_cast<ITestPicture*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }

  // IOleObject
  STDMETHOD(SetClientSite)(IOleClientSite* site) override {
    // The new site is referenced before the old one is released, so setting the same site again
    // can't drop its last reference in between. Null simply detaches.
    if (site) site->AddRef();
    if (m_site) m_site->Release();
    m_site = site;
    return S_OK;
  }
  STDMETHOD(GetClientSite)(IOleClientSite** out) override {
    *out = m_site;
    if (m_site) m_site->AddRef();
    return S_OK;
  }
  STDMETHOD(SetHostNames)(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHOD(Close)(DWORD option) override {
    // Closing an object that is not running does nothing, so sinks hear OnClose once per run.
    if (!m_running) return S_OK;
    // Saved while the object still counts as running, and ahead of OnClose, after which a sink may
    // let go of it.
    if (option == OLECLOSE_SAVEIFDIRTY && m_dirty && m_site) m_site->SaveObject();
    // Cleared before the sinks are told, so a sink that calls Close again returns at once.
    m_running = false;
    Each([](IAdviseSink* s) { s->OnClose(); });
    return S_OK;
  }
  STDMETHOD(SetMoniker)(DWORD, IUnknown*) override { return E_NOTIMPL; }
  STDMETHOD(GetMoniker)(DWORD, DWORD, IUnknown** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(InitFromData)(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHOD(GetClipboardData)(DWORD, IDataObject** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(DoVerb)(LONG verb, MSG*, IOleClientSite* site, LONG, HWND, const RECT*) override {
    // Hide is -3 and open is -2, so hide must be tested before the range check rejects all below
    // -2. Open, show (-1), the primary verb (0) and all positive numbers start the object.
    if (verb == OLEIVERB_HIDE) return S_OK;
    if (verb < OLEIVERB_OPEN) return OLEOBJ_S_INVALIDVERB;
    m_running = true;
    // The site passed with the call wins over the stored one; with neither, the object runs but
    // nobody is told.
    IOleClientSite* s = site ? site : m_site;
    if (s) s->OnShowWindow(TRUE);
    return S_OK;
  }
  STDMETHOD(EnumVerbs)(IUnknown** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(Update)() override { return S_OK; }
  STDMETHOD(IsUpToDate)() override { return S_OK; }
  STDMETHOD(GetUserClassID)(CLSID* out) override {
    *out = CLSID_TestPicture;
    return S_OK;
  }
  STDMETHOD(GetUserType)(DWORD, LPOLESTR* out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(SetExtent)(DWORD aspect, SIZEL* size) override {
    if (aspect != DVASPECT_CONTENT || !size) return E_INVALIDARG;
    m_extent = *size;
    return S_OK;
  }
  STDMETHOD(GetExtent)(DWORD aspect, SIZEL* size) override {
    if (aspect != DVASPECT_CONTENT || !size) return E_INVALIDARG;
    *size = m_extent;
    return S_OK;
  }
  STDMETHOD(Advise)(IAdviseSink* sink, DWORD* cookie) override {
    if (!sink || !cookie) return E_INVALIDARG;
    sink->AddRef();
    // The cookie is the slot's index plus one, so 0 is never valid and the first sink gets 1.
    m_sinks.push_back(sink);
    *cookie = static_cast<DWORD>(m_sinks.size());
    return S_OK;
  }
  STDMETHOD(Unadvise)(DWORD cookie) override {
    if (cookie == 0 || cookie > m_sinks.size() || !m_sinks[cookie - 1]) return E_INVALIDARG;
    m_sinks[cookie - 1]->Release();
    // The slot is emptied, not erased, because erasing would shift later sinks away from their
    // cookies. After Unadvise(1), cookie 2 still finds slot 1.
    m_sinks[cookie - 1] = nullptr;
    return S_OK;
  }
  STDMETHOD(EnumAdvise)(IUnknown** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(GetMiscStatus)(DWORD, DWORD* status) override {
    *status = 0;
    return S_OK;
  }
  STDMETHOD(SetColorScheme)(void*) override { return E_NOTIMPL; }

  // IRunnableObject
  STDMETHOD(GetRunningClass)(CLSID* out) override {
    *out = CLSID_TestPicture;
    return S_OK;
  }
  STDMETHOD(Run)(void*) override {
    m_running = true;
    return S_OK;
  }
  STDMETHOD_(BOOL, IsRunning)() override { return m_running; }
  STDMETHOD(LockRunning)(BOOL, BOOL) override { return S_OK; }
  STDMETHOD(SetContainedObject)(BOOL) override { return S_OK; }

  // IPersistMemory
  STDMETHOD(GetClassID)(CLSID* out) override {
    *out = CLSID_TestPicture;
    return S_OK;
  }
  STDMETHOD(IsDirty)() override { return m_dirty ? S_OK : S_FALSE; }
  // Reads "PICT", a 4-byte caption length, the caption, then frame colour, width and height of 4
  // bytes each. All checks come before the first assignment, so a rejected block leaves the
  // picture as it was.
  STDMETHOD(Load)(LPVOID mem, ULONG size) override {
    const BYTE* p = static_cast<const BYTE*>(mem);
    uint32_t len = 0;
    if (size < 8 || std::memcmp(p, "PICT", 4) != 0) return E_FAIL;
    std::memcpy(&len, p + 4, 4);
    // The length is compared first so that the unsigned subtraction after it can't wrap. Exactly
    // 12 bytes must follow the caption: "Picture" has 7 characters, and a block of 27 gives 27 - 8
    // - 7 = 12.
    if (len > size - 8 || size - 8 - len != 12) return E_FAIL;
    m_caption.assign(reinterpret_cast<const char*>(p + 8), len);
    // Copied bytewise since the caption's length decides the offset, which need not be aligned.
    std::memcpy(&m_frame, p + 8 + len, 4);
    std::memcpy(&m_extent.cx, p + 12 + len, 4);
    std::memcpy(&m_extent.cy, p + 16 + len, 4);
    m_dirty = false;
    return S_OK;
  }
  // Writes the layout Load reads. A larger buffer is accepted but its tail is left alone, and Load
  // wants the exact size, so the caller has to keep the size from GetSizeMax.
  STDMETHOD(Save)(LPVOID mem, BOOL clearDirty, ULONG size) override {
    ULONG need = 0;
    GetSizeMax(&need);
    if (size < need) return E_INVALIDARG;
    BYTE* p = static_cast<BYTE*>(mem);
    const uint32_t len = static_cast<uint32_t>(m_caption.size());
    std::memcpy(p, "PICT", 4);
    std::memcpy(p + 4, &len, 4);
    std::memcpy(p + 8, m_caption.data(), len);
    std::memcpy(p + 8 + len, &m_frame, 4);
    std::memcpy(p + 12 + len, &m_extent.cx, 4);
    std::memcpy(p + 16 + len, &m_extent.cy, 4);
    if (clearDirty) m_dirty = false;
    return S_OK;
  }
  STDMETHOD(GetSizeMax)(ULONG* size) override {
    *size = static_cast<ULONG>(20 + m_caption.size());
    return S_OK;
  }
  STDMETHOD(InitNew)() override {
    m_caption = "Picture";
    m_dirty = false;
    return S_OK;
  }

  // IViewObject: the frame in its colour, a light inside and the caption centred.
  STDMETHOD(Draw)(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, const RECTL* bounds, const RECTL*,
                  BOOL (*)(ULONG_PTR), ULONG_PTR) override {
    if (!dc || !bounds) return E_INVALIDARG;
    RECT r{bounds->left, bounds->top, bounds->right, bounds->bottom};
    HBRUSH inside = CreateSolidBrush(RGB(255, 255, 224));
    HPEN frame = CreatePen(PS_SOLID, 0, static_cast<COLORREF>(m_frame));
    // The old objects are kept so they can be put back before the pen and brush are deleted; GDI
    // objects must not be deleted while selected into a device context.
    HGDIOBJ oldBrush = SelectObject(dc, inside), oldPen = SelectObject(dc, frame);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, m_caption.c_str(), static_cast<int>(m_caption.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetBkMode(dc, mode);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(frame);
    DeleteObject(inside);
    return S_OK;
  }
  STDMETHOD(GetColorSet)(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, void**) override { return E_NOTIMPL; }
  STDMETHOD(Freeze)(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHOD(Unfreeze)(DWORD) override { return E_NOTIMPL; }
  STDMETHOD(SetAdvise)(DWORD, DWORD, IAdviseSink*) override { return E_NOTIMPL; }
  STDMETHOD(GetAdvise)(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }

  // ITestPicture
  STDMETHOD(SetCaption)(const char* caption) override {
    // A caption can be changed only while the object runs, so a client has to call DoVerb or Run
    // first.
    if (!m_running) return OLE_E_NOTRUNNING;
    m_caption = caption ? caption : "";
    m_dirty = true;
    Each([](IAdviseSink* s) { s->OnViewChange(DVASPECT_CONTENT, -1); });
    return S_OK;
  }
  STDMETHOD_(BOOL, GetCaption)(std::string* out) override {
    *out = m_caption;
    return TRUE;
  }
  STDMETHOD(UserClose)() override { return Close(OLECLOSE_SAVEIFDIRTY); }

 private:
  // Calls f for each connected sink. It works on a copy of the list, since a callback may Advise
  // or Unadvise, and references all sinks before the first call, so one that is disconnected
  // midway stays alive until its turn is over.
  template <class F>
  void Each(F f) {
    AddRef();  // a sink may release the object
    std::vector<IAdviseSink*> sinks = m_sinks;
    for (IAdviseSink* s : sinks)
      if (s) s->AddRef();
    for (IAdviseSink* s : sinks)
      if (s) f(s), s->Release();
    Release();
  }

  // Starts at 1 for the creator, who must release it.
  ULONG m_refs = 1;
  IOleClientSite* m_site = nullptr;
  std::vector<IAdviseSink*> m_sinks;
  std::string m_caption = "Picture";
  uint32_t m_frame = 0x000080;
  SIZEL m_extent = {5000, 3000};  // 5 cm x 3 cm
  bool m_running = false;
  bool m_dirty = false;
};

class Factory final : public IClassFactory {
 public:
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override {
    *ppv = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IClassFactory)) return E_NOINTERFACE;
    *ppv = this;
    return S_OK;
  }
  // The factory is a static object that is never deleted, so the counts are fixed and
  // QueryInterface needs no AddRef.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** ppv) override {
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Picture* p = new Picture;
    // On success QueryInterface adds the client's reference and the Release below drops the
    // creator's, leaving one. For an unknown interface that Release destroys the new picture.
    HRESULT hr = p->QueryInterface(iid, ppv);
    p->Release();
    return hr;
  }
  STDMETHOD(LockServer)(BOOL) override { return S_OK; }
};
Factory g_factory;

}  // namespace

// Registers the factory within the process, so creating the class needs no server file. The caller
// keeps the cookie and passes it to CoRevokeClassObject when done.
DWORD RegisterTestPicture() {
  DWORD cookie = 0;
  CoRegisterClassObject(CLSID_TestPicture, &g_factory, CLSCTX_INPROC_SERVER, 0, &cookie);
  return cookie;
}

// Meant to be read once the items holding pictures are gone; 0 then means that all references were
// released.
long LiveTestPictures() { return g_live; }

}  // namespace kest::oletest
