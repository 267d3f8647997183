// OLE drag and drop: windows register a drop target, and DoDragDrop runs the
// modal loop that follows the mouse over them, asking the source whether to
// go on and what to show, and the target what it would do. Over another
// program's window the display's drag bridge carries the drag there; another
// program's drag reaches the registered targets through the drop receiver.
#include <kest/blockdataobject.h>
#include <kest/dragbridge.h>
#include <oleidl.h>
#include <windows.h>

#include <cstring>
#include <map>
#include <string>

namespace {

constexpr DWORD kMkAlt = 0x20;  // MK_ALT in the key state of drag and drop

std::map<HWND, IDropTarget*>& Targets() {
  static auto* t = new std::map<HWND, IDropTarget*>;
  return *t;
}

// The registered target of the window at a screen point, or of its nearest
// ancestor that has one.
HWND TargetWindowAt(POINT pt, IDropTarget** target) {
  *target = nullptr;
  for (HWND h = WindowFromPoint(pt); h; h = GetAncestor(h, GA_PARENT)) {
    auto it = Targets().find(h);
    if (it != Targets().end()) {
      if (!IsWindow(h)) return nullptr;
      *target = it->second;
      return h;
    }
    if (!(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

DWORD KeyState() {
  DWORD k = 0;
  if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) k |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
  if (GetKeyState(VK_MENU) < 0) k |= kMkAlt;
  return k;
}

// What we drag, as another program asks for it: the data object's
// global-memory formats and their bytes.
class SourceData final : public kest::display::DragSourceData {
 public:
  explicit SourceData(IDataObject* data) : data_(data) {}
  std::vector<UINT> Formats() override {
    std::vector<UINT> out;
    IEnumFORMATETC* e = nullptr;
    if (FAILED(data_->EnumFormatEtc(DATADIR_GET, &e)) || !e) return out;
    FORMATETC fe;
    ULONG got = 0;
    while (e->Next(1, &fe, &got) == S_OK && got == 1)
      if (fe.tymed & TYMED_HGLOBAL) out.push_back(fe.cfFormat);
    e->Release();
    return out;
  }
  bool Bytes(UINT format, std::string* out) override {
    FORMATETC fe{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    if (FAILED(data_->GetData(&fe, &m))) return false;
    bool ok = false;
    if (m.tymed == TYMED_HGLOBAL && m.hGlobal) {
      SIZE_T n = GlobalSize(m.hGlobal);
      if (const char* p = static_cast<const char*>(GlobalLock(m.hGlobal))) {
        out->assign(p, format == CF_TEXT ? strnlen(p, n) : n);
        GlobalUnlock(m.hGlobal);
        ok = true;
      }
    }
    ReleaseStgMedium(&m);
    return ok;
  }

 private:
  IDataObject* data_;
};

// Another program's drag as a data object: its formats, each fetched when asked.
class OutsideData final : public kest::BlockDataObject {
 public:
  explicit OutsideData(std::vector<UINT> formats) : formats_(std::move(formats)) {}

 protected:
  HRESULT Formats(std::vector<CLIPFORMAT>* out) override {
    for (UINT f : formats_) out->push_back(static_cast<CLIPFORMAT>(f));
    return S_OK;
  }
  HRESULT Has(CLIPFORMAT format) override {
    for (UINT f : formats_)
      if (f == format) return S_OK;
    return DV_E_FORMATETC;
  }
  HRESULT Block(CLIPFORMAT format, STGMEDIUM* m) override {
    if (Has(format) != S_OK) return DV_E_FORMATETC;
    auto* bridge = kest::display::GetDragBridge();
    std::string bytes;
    if (!bridge || !bridge->TargetFetch(format, &bytes)) return DV_E_FORMATETC;
    if (format == CF_TEXT) bytes.push_back(0);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!h) return E_OUTOFMEMORY;
    if (void* p = GlobalLock(h)) {
      if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
      GlobalUnlock(h);
    }
    *m = STGMEDIUM{};
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = h;
    return S_OK;
  }

 private:
  std::vector<UINT> formats_;
};

// Another program's drag over this one, handed to the registered targets as
// a drag of our own would be.
class Receiver final : public kest::display::DropReceiver {
 public:
  // This library may be unloaded with a plug-in that brought it.
  ~Receiver() override {
    if (kest::display::GetDropReceiver() == this) kest::display::SetDropReceiver(nullptr);
  }
  DWORD Over(POINT pt, DWORD keys, DWORD ok, const std::vector<UINT>& formats) override {
    IDropTarget* target = nullptr;
    HWND h = TargetWindowAt(pt, &target);
    POINTL p{pt.x, pt.y};
    DWORD effect = ok;
    if (h != overWnd_ || target != over_) {
      Leave();
      if (!target) return DROPEFFECT_NONE;
      if (!data_) data_ = new OutsideData(formats);
      target->AddRef();
      over_ = target, overWnd_ = h;
      if (FAILED(target->DragEnter(data_, keys, p, &effect))) effect = DROPEFFECT_NONE;
    } else if (over_) {
      if (FAILED(over_->DragOver(keys, p, &effect))) effect = DROPEFFECT_NONE;
    }
    last_ = effect & ok;
    return last_;
  }
  void Leave() override {
    if (over_) {
      over_->DragLeave();
      over_->Release();
    }
    over_ = nullptr, overWnd_ = nullptr;
    if (data_) data_->Release();
    data_ = nullptr;
  }
  DWORD Drop(POINT pt, DWORD keys, DWORD ok) override {
    if (!over_ || !data_) {
      Leave();
      return DROPEFFECT_NONE;
    }
    IDropTarget* target = over_;
    OutsideData* data = data_;
    over_ = nullptr, overWnd_ = nullptr, data_ = nullptr;
    // As a drag of our own: the effect last chosen goes in.
    DWORD effect = last_ & ok;
    POINTL p{pt.x, pt.y};
    if (FAILED(target->Drop(data, keys, p, &effect))) effect = DROPEFFECT_NONE;
    target->Release();
    data->Release();
    return effect & ok;
  }

 private:
  IDropTarget* over_ = nullptr;
  HWND overWnd_ = nullptr;
  OutsideData* data_ = nullptr;
  DWORD last_ = DROPEFFECT_NONE;
};

Receiver& TheReceiver() {
  static Receiver r;
  return r;
}

}  // namespace

STDAPI RegisterDragDrop(HWND hwnd, LPDROPTARGET pDropTarget) {
  if (pDropTarget == nullptr) return E_INVALIDARG;
  if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  auto& t = Targets();
  auto it = t.find(hwnd);
  if (it != t.end()) {
    if (IsWindow(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
    it->second->Release();  // a window gone without revoking: the handle is new
    t.erase(it);
  }
  pDropTarget->AddRef();
  t[hwnd] = pDropTarget;
  kest::display::SetDropReceiver(&TheReceiver());
  return S_OK;
}

STDAPI RevokeDragDrop(HWND hwnd) {
  auto& t = Targets();
  auto it = t.find(hwnd);
  if (it == t.end()) return IsWindow(hwnd) ? DRAGDROP_E_NOTREGISTERED : DRAGDROP_E_INVALIDHWND;
  IDropTarget* target = it->second;
  t.erase(it);
  target->Release();
  return S_OK;
}

STDAPI DoDragDrop(LPDATAOBJECT pDataObj, LPDROPSOURCE pDropSource, DWORD dwOKEffects, LPDWORD pdwEffect) {
  if (pDataObj == nullptr || pDropSource == nullptr || pdwEffect == nullptr) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_NONE;
  HWND overWnd = nullptr;
  IDropTarget* over = nullptr;  // referenced while the pointer is over it
  DWORD effect = DROPEFFECT_NONE;
  // From where the message that started the drag was (the press), not where
  // the pointer has got to since.
  DWORD at = GetMessagePos();
  POINT pt{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  // The pointer's messages come here wherever it goes, other programs'
  // windows included.
  HWND captured = nullptr;
  if (!GetCapture()) {
    captured = WindowFromPoint(pt);
    if (captured) SetCapture(captured);
  }
  auto* bridge = kest::display::GetDragBridge();
  SourceData outsideData(pDataObj);
  bool outside = false;  // over another program's window that takes drops
  bool escape = false;
  HRESULT result = S_OK;
  auto leave = [&] {
    if (over) {
      over->DragLeave();
      over->Release();
    }
    over = nullptr, overWnd = nullptr;
  };
  auto leaveOutside = [&] {
    if (outside && bridge) bridge->SourceLeave();
    outside = false;
  };
  auto step = [&] {
    DWORD keys = KeyState();
    HRESULT go = pDropSource->QueryContinueDrag(escape ? TRUE : FALSE, keys);
    if (go != S_OK) return go;
    DWORD there = DROPEFFECT_NONE;
    auto where = bridge ? bridge->SourceOver(pt, keys, dwOKEffects, &outsideData, &there)
                        : kest::display::OutsideOver::OwnWindow;
    if (where != kest::display::OutsideOver::OwnWindow) {
      leave();
      outside = where == kest::display::OutsideOver::Target;
      effect = there;
    } else {
      outside = false;
      IDropTarget* target = nullptr;
      HWND h = TargetWindowAt(pt, &target);
      POINTL p{pt.x, pt.y};
      if (h != overWnd || target != over) {
        leave();
        effect = DROPEFFECT_NONE;
        if (target) {
          target->AddRef();
          over = target, overWnd = h;
          effect = dwOKEffects;
          if (FAILED(target->DragEnter(pDataObj, keys, p, &effect))) effect = DROPEFFECT_NONE;
        }
      } else if (over) {
        effect = dwOKEffects;
        if (FAILED(over->DragOver(keys, p, &effect))) effect = DROPEFFECT_NONE;
      }
    }
    effect &= dwOKEffects | DROPEFFECT_SCROLL;
    if (pDropSource->GiveFeedback(effect & ~DROPEFFECT_SCROLL) == DRAGDROP_S_USEDEFAULTCURSORS)
      SetCursor(LoadCursorA(nullptr, (effect & ~DROPEFFECT_SCROLL) ? IDC_ARROW : IDC_NO));
    return S_OK;
  };
  HRESULT go = step();
  MSG msg;
  while (go == S_OK) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
      go = DRAGDROP_S_CANCEL;  // nothing more can come
      break;
    }
    bool mouse = (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK) ||
                 (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK);
    bool key = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
               msg.message == WM_SYSKEYUP;
    if (mouse) {
      pt = msg.pt;
      go = step();
    } else if (key) {
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) escape = true;
      go = step();
    } else if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  if (go == DRAGDROP_S_DROP && outside && (effect & ~DROPEFFECT_SCROLL) != DROPEFFECT_NONE) {
    outside = false;
    *pdwEffect = bridge->SourceDrop() & dwOKEffects;
    result = DRAGDROP_S_DROP;
  } else if (go == DRAGDROP_S_DROP && over && (effect & ~DROPEFFECT_SCROLL) != DROPEFFECT_NONE) {
    DWORD dropped = effect & ~DROPEFFECT_SCROLL;
    POINTL p{pt.x, pt.y};
    IDropTarget* target = over;
    over = nullptr, overWnd = nullptr;
    if (FAILED(target->Drop(pDataObj, KeyState(), p, &dropped))) dropped = DROPEFFECT_NONE;
    target->Release();
    *pdwEffect = dropped & dwOKEffects;
    result = DRAGDROP_S_DROP;
  } else {
    leave();
    leaveOutside();
    result = go == DRAGDROP_S_DROP ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
    if (FAILED(go)) result = go;
  }
  if (captured && GetCapture() == captured) ReleaseCapture();
  return result;
}
