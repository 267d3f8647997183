// OLE drag and drop within the program: windows register a drop target, and
// DoDragDrop runs the modal loop that follows the mouse over them, asking the
// source whether to go on and what to show, and the target what it would do.
#include <oleidl.h>
#include <windows.h>

#include <map>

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
  bool escape = false;
  HRESULT result = S_OK;
  auto leave = [&] {
    if (over) {
      over->DragLeave();
      over->Release();
    }
    over = nullptr, overWnd = nullptr;
  };
  auto step = [&] {
    DWORD keys = KeyState();
    HRESULT go = pDropSource->QueryContinueDrag(escape ? TRUE : FALSE, keys);
    if (go != S_OK) return go;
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
  if (go == DRAGDROP_S_DROP && over && (effect & ~DROPEFFECT_SCROLL) != DROPEFFECT_NONE) {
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
    result = go == DRAGDROP_S_DROP ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
    if (FAILED(go)) result = go;
  }
  return result;
}
