// Window classes, the window tree, creation and destruction.
#include "wm.h"

#include <kest/wmhooks.h>
#include <kest/wmtest.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace kest::wm {

namespace {
// Folds ASCII letters only, whatever the locale, and turns null into an empty string. Class and
// property names are looked up by this form, so every lookup must go through it.
std::string Lower(const char* s) {
  std::string r(s ? s : "");
  for (auto& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// Hooks of all kinds share one list in the order they were installed, so the newest of a kind is
// the last with its id.
struct Hook {
  int id;
  HOOKPROC proc;
  HHOOK h;
};
std::vector<Hook>& Hooks() {
  static std::vector<Hook> v;
  return v;
}
uintptr_t g_nextHook = 1;

// Calls only the newest hook of the kind. Older ones run only if that hook passes the call on
// through CallNextHookEx. Without a hook the result is 0, which callers take as no objection.
LRESULT CallHooks(int id, int code, WPARAM wp, LPARAM lp) {
  auto hooks = Hooks();  // a hook may unhook itself
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    if (it->id == id) return it->proc(code, wp, lp);
  return 0;
}

// Turns the display backend's events into window manager calls. A close request is posted, so it
// is handled later from the message queue, while a state request is sent and finished before the
// call returns.
class Sink : public display::BackendSink {
 public:
  void MouseInput(POINT pt, UINT msg, int wheel) override { InjectMouse(pt, msg, wheel); }
  void KeyInput(UINT vk, bool down) override { InjectKey(vk, down); }
  void CharInput(UINT ch) override { InjectChar(ch); }
  void CloseRequest(HWND h) override { PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); }
  void ExposeRequest(HWND h, const RECT& rc) override {
    // The window may have been destroyed before its expose event arrives.
    if (W(h)) PresentWindow(h, rc);
  }
  void ConfigureRequest(HWND h, const RECT& r) override {
    SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void ActivateRequest(HWND h, bool active) override {
    if (active) SetActiveWindow(h);
  }
  // Sent at once, so the state is set before the geometry that comes with it.
  void StateRequest(HWND h, UINT sysCommand) override { SendMessageA(h, WM_SYSCOMMAND, sysCommand, 0); }
};
}  // namespace

// Built on first use and never freed. It starts with the desktop window, which has no parent, so
// walks up the window tree end there.
State& S() {
  static State* s = [] {
    auto* st = new State;
    auto d = std::make_shared<Wnd>();
    d->style = WS_VISIBLE | WS_CLIPCHILDREN;
    int cx = GetDeviceCaps(nullptr, HORZRES), cy = GetDeviceCaps(nullptr, VERTRES);
    // A display that reports no size gets a 1280 by 1024 desktop.
    if (cx <= 0) cx = 1280;
    if (cy <= 0) cy = 1024;
    d->rc = {0, 0, cx, cy};
    d->client = d->rc;
    d->created = true;
    d->text = "Desktop";
    st->desktop = HandleTable<Wnd>::ToHandle<HWND>(st->windows.Add(d));
    d->h = st->desktop;
    return st;
  }();
  return *s;
}

// Opens the display on first use. The backend is stored before the system classes are registered,
// so a nested call finds it instead of opening a second one.
display::Backend& Backend() {
  State& s = S();
  if (!s.backend) {
    s.sink = std::make_unique<Sink>();
    s.backend = display::OpenBackend(s.sink.get());
    RegisterSystemClasses();
  }
  return *s.backend;
}

// The returned pointer keeps the Wnd object alive even after its handle is removed from the table.
// Code that sends a message must therefore call W(h) again to see whether the window survived; the
// old pointer alone does not tell.
std::shared_ptr<Wnd> W(HWND h) { return h ? S().windows.Get(h) : nullptr; }
std::shared_ptr<Wnd> WErr(HWND h) {
  auto w = W(h);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

bool IsTopLevel(const Wnd& w) { return w.parent == S().desktop; }

// Climbs until the parent is the desktop. Given the desktop itself, it returns the desktop.
HWND TopLevelOf(HWND h) {
  auto w = W(h);
  while (w && w->parent && w->parent != S().desktop) w = W(w->parent);
  return w ? w->h : nullptr;
}

// Works with ClientOrigin, each calling the other up to the desktop. rc is relative to the
// parent's client area, and client to the window's own corner. A top-level window at x 100 with
// its client area at 4 puts a child at 10 on screen x 114.
POINT WindowOrigin(HWND h) {
  auto w = W(h);
  if (!w || h == S().desktop) return {0, 0};
  POINT p = ClientOrigin(w->parent);
  return {p.x + w->rc.left, p.y + w->rc.top};
}

POINT ClientOrigin(HWND h) {
  auto w = W(h);
  if (!w || h == S().desktop) return {0, 0};
  POINT p = WindowOrigin(h);
  return {p.x + w->client.left, p.y + w->client.top};
}

RECT ClientRectOf(const Wnd& w) {
  return {0, 0, std::max<LONG>(0, w.client.right - w.client.left), std::max<LONG>(0, w.client.bottom - w.client.top)};
}

// A window counts as visible only if it and all its ancestors have WS_VISIBLE and the chain
// reaches the desktop.
bool VisibleChain(HWND h) {
  for (auto w = W(h); w; w = W(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (w->h == S().desktop) return true;
  }
  return false;
}

// Accepts either a class atom carried in the pointer value or a name string. An atom is first
// mapped to the lower-case key, so both forms end in the same lookup.
std::shared_ptr<WndClass> FindClass(const char* name) {
  State& s = S();
  std::string key;
  if (IS_INTRESOURCE(name)) {
    auto atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    auto it = s.classAtoms.find(atom);
    if (it != s.classAtoms.end()) key = it->second;
    else if (atom == 0x8002) key = "#32770";  // the dialog class answers to its system atom
    else return nullptr;
  } else {
    key = Lower(name);
  }
  auto it = s.classes.find(key);
  return it == s.classes.end() ? nullptr : it->second;
}

}  // namespace kest::wm

using namespace kest::wm;

// ---- hooks ---------------------------------------------------------------------------
namespace kest {
namespace {
MessageFilterHook g_filter;
}
// Returns the hook it replaces, so a caller can put that one back afterwards.
MessageFilterHook SetMessageFilterHook(MessageFilterHook hook) {
  MessageFilterHook old = std::move(g_filter);
  g_filter = std::move(hook);
  return old;
}
}  // namespace kest

HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD) {
  // Only these four kinds are accepted. The module and thread arguments are ignored, so a hook
  // applies whichever thread is named.
  if (!lpfn || (idHook != WH_CBT && idHook != WH_MSGFILTER && idHook != WH_GETMESSAGE && idHook != WH_CALLWNDPROC)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The handle is just a counter value used for lookup and is never dereferenced. Counting from 1
  // keeps it distinct from null.
  HHOOK h = reinterpret_cast<HHOOK>(g_nextHook++);
  Hooks().push_back({idHook, lpfn, h});
  return h;
}
BOOL WINAPI UnhookWindowsHookEx(HHOOK hhk) {
  auto& v = Hooks();
  auto it = std::find_if(v.begin(), v.end(), [&](const Hook& k) { return k.h == hhk; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}
// Finds the calling hook, then searches towards older entries for the same kind. With CBT hook A,
// filter hook B and CBT hook C installed in that order, C passes on to A, and A gets 0. A hook
// that has already removed itself also gets 0.
LRESULT WINAPI CallNextHookEx(HHOOK hhk, int code, WPARAM wp, LPARAM lp) {
  auto hooks = Hooks();
  for (size_t i = hooks.size(); i-- > 0;) {
    if (hooks[i].h != hhk) continue;
    for (size_t j = i; j-- > 0;)
      if (hooks[j].id == hooks[i].id) return hooks[j].proc(code, wp, lp);
    return 0;
  }
  return 0;
}
BOOL WINAPI CallMsgFilterA(LPMSG msg, int code) {
  if (!msg) return FALSE;
  // The program's own filter goes first. If it takes the message, the WH_MSGFILTER hooks do not
  // see it.
  if (kest::g_filter && kest::g_filter(msg, code)) return TRUE;
  return CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}

// ---- classes -------------------------------------------------------------------------
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
  // A class must be registered under a real, non-empty string; an atom is not accepted as its
  // name.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  State& s = S();
  // Names differing only in case are the same class, so registering "Edit" after "EDIT" fails. The
  // spelling given is kept in name for GetClassNameA.
  std::string key = Lower(wc->lpszClassName);
  if (s.classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WndClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc ? wc->lpfnWndProc : DefWindowProcA;
  // Negative sizes become 0, because they are used as byte counts for the class and window extra
  // memory.
  c->cbClsExtra = std::max(0, wc->cbClsExtra);
  c->cbWndExtra = std::max(0, wc->cbWndExtra);
  c->extra.assign(c->cbClsExtra, 0);
  c->inst = wc->hInstance;
  c->icon = wc->hIcon;
  c->iconSm = wc->hIconSm;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  if (wc->lpszMenuName) {
    if (IS_INTRESOURCE(wc->lpszMenuName))
      c->menuId = reinterpret_cast<ULONG_PTR>(wc->lpszMenuName);
    else
      c->menuName = wc->lpszMenuName;
  }
  c->atom = s.nextAtom++;
  // The two maps must stay in step: an atom leads to a key, and the key to the class.
  // UnregisterClassA removes both entries.
  s.classes[key] = c;
  s.classAtoms[c->atom] = key;
  return c->atom;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                 wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE) {
  auto c = FindClass(name);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  bool used = false;
  // Every window in the table is checked, not only top-level ones, and a class in use by any of
  // them stays registered.
  S().windows.ForEach([&](uint32_t, const std::shared_ptr<Wnd>& w) { used |= w->cls == c; });
  if (used) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  S().classAtoms.erase(c->atom);
  S().classes.erase(Lower(c->name.c_str()));
  return TRUE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE, LPCSTR name, LPWNDCLASSEXA out) {
  // Opening the backend registers the system classes, so they can be found even before the first
  // window is created.
  Backend();
  auto c = FindClass(name);
  if (!c || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = c->cbClsExtra;
  out->cbWndExtra = c->cbWndExtra;
  out->hInstance = c->inst;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  // A menu id takes precedence over a menu name, and null means no menu. The strings handed out
  // belong to the class object, so a caller must not free them or use them after the class is
  // gone.
  out->lpszMenuName = c->menuId ? reinterpret_cast<LPCSTR>(c->menuId) : (c->menuName.empty() ? nullptr : c->menuName.c_str());
  out->lpszClassName = c->name.c_str();
  out->hIconSm = c->iconSm;
  return TRUE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE inst, LPCSTR name, LPWNDCLASSA out) {
  WNDCLASSEXA ex{};
  if (!out || !GetClassInfoExA(inst, name, &ex)) return FALSE;
  *out = {ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance, ex.hIcon, ex.hCursor,
          ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

int WINAPI GetClassNameA(HWND h, LPSTR buf, int n) {
  auto w = WErr(h);
  if (!w || !buf || n <= 0 || !w->cls) return 0;
  // One byte is reserved for the terminator: "Button" read into 4 bytes gives "But" and returns 3.
  int len = std::min<int>(n - 1, static_cast<int>(w->cls->name.size()));
  memcpy(buf, w->cls->name.data(), len);
  buf[len] = 0;
  return len;
}

ULONG_PTR WINAPI GetClassLongPtrA(HWND h, int i) {
  auto w = WErr(h);
  if (!w || !w->cls) return 0;
  WndClass& c = *w->cls;
  switch (i) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.iconSm);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.inst);
    case GCL_CBWNDEXTRA: return c.cbWndExtra;
    case GCL_CBCLSEXTRA: return c.cbClsExtra;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE: return c.style;
    case GCL_MENUNAME: return c.menuId;
    default:
      // Indexes from 0 up address the class's extra bytes, and the whole value must fit. With
      // 8-byte values and 16 extra bytes, offsets 0 to 8 are valid. memcpy allows offsets that are
      // not aligned.
      if (i >= 0 && i + static_cast<int>(sizeof(ULONG_PTR)) <= c.cbClsExtra) {
        ULONG_PTR v;
        memcpy(&v, c.extra.data() + i, sizeof v);
        return v;
      }
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

ULONG_PTR WINAPI SetClassLongPtrA(HWND h, int i, LONG_PTR v) {
  auto w = WErr(h);
  if (!w || !w->cls) return 0;
  ULONG_PTR old = GetClassLongPtrA(h, i);
  WndClass& c = *w->cls;
  switch (i) {
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(v); break;
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(v); break;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(v); break;
    case GCLP_HICONSM: c.iconSm = reinterpret_cast<HICON>(v); break;
    // Affects only windows created later, since each window copies the procedure when it is
    // created.
    case GCLP_WNDPROC: c.proc = reinterpret_cast<WNDPROC>(v); break;
    case GCL_STYLE: c.style = static_cast<UINT>(v); break;
    default:
      if (i >= 0 && i + static_cast<int>(sizeof(ULONG_PTR)) <= c.cbClsExtra) {
        memcpy(c.extra.data() + i, &v, sizeof v);
        break;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
  return old;
}

// ---- creation ------------------------------------------------------------------------
namespace {
int g_defaultPos = 0;

// The front of the child list is the top of the stacking order; GetWindow and the enumeration
// functions rely on this.
void LinkChild(Wnd& parent, HWND child, bool top) {
  if (top)
    parent.children.insert(parent.children.begin(), child);
  else
    parent.children.push_back(child);
}
// Finds the list through the child's stored parent, so it must run before that parent is changed
// and while the handle is still valid.
void Unlink(HWND child) {
  auto w = W(child);
  if (!w) return;
  auto p = W(w->parent);
  if (!p) return;
  auto& v = p->children;
  v.erase(std::remove(v.begin(), v.end(), child), v.end());
}
}  // namespace

// The window enters the tree before it receives messages, then goes through the CBT hook, size
// limits, WM_NCCREATE, client area calculation, WM_CREATE, WM_SIZE and WM_MOVE, the parent's
// notice and finally showing. A handler may destroy the window at several of these points, hence
// the repeated W(h) tests, each of which ends creation with null.
HWND WINAPI CreateWindowExA(DWORD ex, LPCSTR clsName, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                            HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  Backend();
  State& s = S();
  auto cls = FindClass(clsName);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // A message-only parent is treated as no parent, so such a window hangs under the desktop, and
  // WS_CHILD with it fails below.
  if (parent == HWND_MESSAGE) parent = nullptr;
  auto pw = parent ? WErr(parent) : nullptr;
  if (parent && !pw) return nullptr;
  if ((style & WS_CHILD) && !pw) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  auto w = std::make_shared<Wnd>();
  w->cls = cls;
  // A copy per window, so that replacing one window's procedure leaves the others of its class
  // alone.
  w->proc = cls->proc;
  w->style = style;
  w->exStyle = ex;
  w->inst = inst;
  w->text = (title && !IS_INTRESOURCE(title)) ? title : "";
  w->extra.assign(cls->cbWndExtra, 0);
  if (style & WS_CHILD) {
    w->parent = parent;
    // For a child the menu argument carries its control id, which GetDlgItem searches for.
    w->id = reinterpret_cast<UINT_PTR>(menu);
  } else {
    w->parent = s.desktop;
    // A top-level window is owned by the top-level window of the given parent.
    w->owner = pw ? TopLevelOf(parent) : nullptr;
    if (!(style & WS_POPUP)) w->style |= WS_CLIPSIBLINGS;
    if (!(style & WS_POPUP) && !(style & WS_CHILD)) w->style |= WS_CAPTION;
    w->menu = menu;
    // The class menu is loaded only when the caller passes none.
    if (!menu && (cls->menuId || !cls->menuName.empty()))
      w->menu = LoadMenuA(cls->inst, cls->menuId ? reinterpret_cast<LPCSTR>(cls->menuId) : cls->menuName.c_str());
  }
  if (x == CW_USEDEFAULT) {
    if (style & WS_CHILD) {
      x = y = 0;
    } else {
      // Default positions step diagonally by 26 pixels and start over after ten windows: 40, 66
      // and so on up to 274, then 40 again. The y argument is ignored in this case.
      x = y = 40 + 26 * (g_defaultPos++ % 10);
    }
  }
  if (cx == CW_USEDEFAULT) {
    if (style & WS_CHILD) {
      cx = cy = 0;
    } else {
      cx = 800, cy = 600;
    }
  }
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;
  w->rc = {x, y, x + cx, y + cy};
  w->normalRc = w->rc;
  // The window stays hidden while its creation messages run. ShowWindow makes it visible at the
  // end if the caller asked for that.
  w->style &= ~WS_VISIBLE;
  uint32_t hv = s.windows.Add(w);
  if (!hv) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HWND h = kest::HandleTable<Wnd>::ToHandle<HWND>(hv);
  w->h = h;
  // Children go below their siblings (the dialog tab order), top-level windows on top.
  auto p = W(w->parent);
  LinkChild(*p, h, !(style & WS_CHILD));

  CREATESTRUCTA cs{param, inst, menu, parent, cy, cx, y, x, static_cast<LONG>(style), title, clsName, ex};
  CBT_CREATEWNDA cbt{&cs, HWND_TOP};
  // Used once WM_NCCREATE has been sent. The handler that refused may already have destroyed the
  // window, so that is tested first.
  auto failCreate = [&]() -> HWND {
    if (W(h)) DestroyWindow(h);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  };
  // A non-zero answer vetoes the window. It has received no WM_NCCREATE yet, so it is taken out
  // directly, without destruction messages.
  if (CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&cbt))) {
    Unlink(h);
    s.windows.Remove(h);
    return nullptr;
  }
  if (!W(h)) return nullptr;
  bool tracks = TracksSize(*w);
  MINMAXINFO mmi{};
  if (tracks) {
    // Asked before WM_NCCREATE: the window starts within its track sizes.
    mmi = AskMinMaxInfo(h);
    if (!W(h)) return nullptr;
    ClampToTrackSize(mmi, &cx, &cy);
    w->rc.right = w->rc.left + cx, w->rc.bottom = w->rc.top + cy;
    w->normalRc = w->rc;
    // The create structure follows the clamped size, so WM_NCCREATE and WM_CREATE report what the
    // window really has.
    cs.cx = cx, cs.cy = cy;
  }
  // Only windows directly under the desktop get a surface and a window in the display backend.
  if (IsTopLevel(*w)) {
    EnsureSurface(*w);
    Backend().WindowCreated(h, w->rc, w->style, w->exStyle, w->text);
    if (tracks) Backend().SizeLimits(h, SIZE{mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y},
                                     SIZE{mmi.ptMaxTrackSize.x, mmi.ptMaxTrackSize.y});
  }
  // A zero result from WM_NCCREATE cancels creation, while WM_CREATE cancels with -1. The client
  // area is calculated between them, so a WM_CREATE handler can already lay out children.
  if (!Send(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) return failCreate();
  if (!W(h)) return nullptr;
  RecalcClient(*w, true);
  if (Send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) return failCreate();
  if (!W(h)) return nullptr;
  w->created = true;
  RECT cr = ClientRectOf(*w);
  UINT sizeType = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  Send(h, WM_SIZE, sizeType, MAKELPARAM(cr.right, cr.bottom));
  // WM_MOVE reports the corner of the client area, not of the frame, in the parent's client
  // coordinates.
  Send(h, WM_MOVE, 0, MAKELPARAM(w->rc.left + w->client.left, w->rc.top + w->client.top));
  if (!W(h)) return nullptr;
  if ((style & WS_CHILD) && !(ex & WS_EX_NOPARENTNOTIFY) && parent)
    Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->id), reinterpret_cast<LPARAM>(h));
  if (!W(h)) return nullptr;
  if (style & WS_VISIBLE) {
    int cmd = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
    // The state bits are cleared first so that ShowWindow starts from a restored window when it
    // maximizes or minimizes.
    w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    ShowWindow(h, cmd);
  }
  return W(h) ? h : nullptr;
}

// ---- destruction -----------------------------------------------------------------------
namespace {
// Sends WM_DESTROY from the parent down, so a parent's handler can still use its children. The
// child list is copied because handlers may change it.
void SendDestroy(HWND h) {
  auto w = W(h);
  if (!w) return;
  Send(h, WM_DESTROY, 0, 0);
  if (!W(h)) return;
  auto kids = w->children;
  for (HWND c : kids) {
    if (auto cw = W(c)) {
      // Marks the child so that a handler calling DestroyWindow on it gets FALSE instead of
      // starting a second destruction.
      cw->destroying = true;
      SendDestroy(c);
    }
  }
}
// The second pass works from the bottom up: children are gone before their parent gets
// WM_NCDESTROY, its last message. The object stays usable here through w even after the handle is
// removed.
void SendNcDestroy(HWND h) {
  auto w = W(h);
  if (!w) return;
  auto kids = w->children;
  for (HWND c : kids) SendNcDestroy(c);
  KillWindowTimers(h);
  OnMenuOwnerDestroyed(h);
  DropWindowDCs(h);
  Send(h, WM_NCDESTROY, 0, 0);
  if (IsTopLevel(*w)) {
    Backend().WindowDestroyed(h);
    ReleaseSurface(*w);
  }
  if (w->menu && IsTopLevel(*w) && !(w->style & WS_CHILD)) DestroyMenu(w->menu);
  // Unlink looks the window up by its handle, so it has to come before the removal from the table.
  Unlink(h);
  S().windows.Remove(h);
}
}  // namespace

BOOL WINAPI DestroyWindow(HWND h) {
  auto w = WErr(h);
  if (!w || h == S().desktop) return FALSE;
  // Stops re-entry, for example when a WM_DESTROY handler calls DestroyWindow for the same window.
  if (w->destroying) return FALSE;
  w->destroying = true;
  CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(h), 0);
  if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
    Send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), reinterpret_cast<LPARAM>(h));
  if (w->style & WS_VISIBLE) {
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Owned top-level windows go first.
  if (IsTopLevel(*w)) {
    // Collected first and destroyed afterwards, because each destruction changes the table being
    // walked. Owned windows are not children, so the two passes below would not reach them.
    std::vector<HWND> owned;
    S().windows.ForEach([&](uint32_t, const std::shared_ptr<Wnd>& o) {
      if (o->owner == h && !o->destroying) owned.push_back(o->h);
    });
    for (HWND o : owned) DestroyWindow(o);
  }
  OnWindowDestroying(h);
  SendDestroy(h);
  SendNcDestroy(h);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND h) { return W(h) != nullptr; }

BOOL WINAPI IsWindowVisible(HWND h) { return W(h) && VisibleChain(h); }

BOOL WINAPI IsWindowEnabled(HWND h) {
  auto w = W(h);
  return w && !(w->style & WS_DISABLED);
}

// Returns whether the window was disabled before the call, not whether the call worked.
BOOL WINAPI EnableWindow(HWND h, BOOL enable) {
  auto w = WErr(h);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    Send(h, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so it can end a drag or other mode. Focus, also when
    // it is in a child, and capture are then taken away, since a disabled window must not keep
    // receiving input.
    Send(h, WM_CANCELMODE, 0, 0);
    w->style |= WS_DISABLED;
    if (S().focus == h || IsChild(h, S().focus)) SetFocus(nullptr);
    if (S().capture == h) ReleaseCapture();
    Send(h, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL WINAPI IsChild(HWND parent, HWND h) {
  auto w = W(h);
  // The climb stops at the first window without WS_CHILD, so an owned popup is not a child of its
  // owner. A window is not its own child either.
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = W(w->parent);
  }
  return FALSE;
}

BOOL WINAPI IsIconic(HWND h) {
  auto w = W(h);
  return w && (w->style & WS_MINIMIZE);
}
BOOL WINAPI IsZoomed(HWND h) {
  auto w = W(h);
  return w && (w->style & WS_MAXIMIZE);
}

HWND WINAPI GetDesktopWindow() { return S().desktop; }

HWND WINAPI GetParent(HWND h) {
  auto w = WErr(h);
  if (!w) return nullptr;
  // The style decides what parent means: the container for a child, the owner for a popup, and
  // null for other windows even if they have an owner.
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND WINAPI GetAncestor(HWND h, UINT flags) {
  auto w = WErr(h);
  if (!w || h == S().desktop) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: return TopLevelOf(h);
    case GA_ROOTOWNER: {
      HWND r = TopLevelOf(h);
      // Follows the owner links from the top-level window: for a dialog owned by a main window the
      // result is the main window.
      for (auto o = W(r); o && o->owner; o = W(o->owner)) r = o->owner;
      return r;
    }
  }
  return nullptr;
}

HWND WINAPI SetParent(HWND h, HWND np) {
  auto w = WErr(h);
  if (!w) return nullptr;
  if (!np) np = S().desktop;
  auto pw = WErr(np);
  // Moving a window under itself or one of its own children would make a loop in the tree, and the
  // walks up to the desktop would never end.
  if (!pw || np == h || IsChild(h, np)) return nullptr;
  HWND old = w->parent;
  bool vis = (w->style & WS_VISIBLE) != 0;
  if (vis) ShowWindow(h, SW_HIDE);
  // Read before the parent changes. Crossing to or from the desktop level has to create or release
  // the surface and the backend window.
  bool wasTop = IsTopLevel(*w);
  Unlink(h);
  w->parent = np;
  LinkChild(*pw, h, true);
  if (np == S().desktop && !wasTop) {
    EnsureSurface(*w);
    Backend().WindowCreated(h, w->rc, w->style, w->exStyle, w->text);
  } else if (wasTop && np != S().desktop) {
    Backend().WindowDestroyed(h);
    ReleaseSurface(*w);
  }
  if (vis) ShowWindow(h, SW_SHOWNA);
  return old == S().desktop ? S().desktop : old;
}

HWND WINAPI GetWindow(HWND h, UINT cmd) {
  auto w = WErr(h);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  if (cmd == GW_ENABLEDPOPUP) return nullptr;
  auto p = W(w->parent);
  if (!p) return nullptr;
  auto& v = p->children;
  auto it = std::find(v.begin(), v.end(), h);
  if (it == v.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return v.front();
    case GW_HWNDLAST: return v.back();
    // Next means further down the stacking order and previous means further up; both give null at
    // the ends.
    case GW_HWNDNEXT: return (it + 1) == v.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == v.begin() ? nullptr : *(it - 1);
  }
  return nullptr;
}

HWND WINAPI GetTopWindow(HWND h) { return GetWindow(h ? h : S().desktop, GW_CHILD); }

HWND WINAPI GetLastActivePopup(HWND h) { return h; }

namespace {
// Visits depth first, each window before its descendants. A false result from the callback ends
// the whole walk, not just one branch. Working on a copy and testing W(c) lets the callback
// destroy windows.
bool EnumRec(HWND parent, WNDENUMPROC f, LPARAM lp) {
  auto w = W(parent);
  if (!w) return true;
  auto kids = w->children;
  for (HWND c : kids) {
    if (!W(c)) continue;
    if (!f(c, lp)) return false;
    if (!EnumRec(c, f, lp)) return false;
  }
  return true;
}
}  // namespace

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC f, LPARAM lp) {
  if (!f) return FALSE;
  EnumRec(parent ? parent : S().desktop, f, lp);
  return TRUE;
}

BOOL WINAPI EnumWindows(WNDENUMPROC f, LPARAM lp) {
  if (!f) return FALSE;
  auto kids = W(S().desktop)->children;
  for (HWND c : kids)
    if (W(c) && !f(c, lp)) break;
  return TRUE;
}

BOOL WINAPI EnumThreadWindows(DWORD, WNDENUMPROC f, LPARAM lp) { return EnumWindows(f, lp); }

HWND WINAPI FindWindowA(LPCSTR cls, LPCSTR title) {
  auto c = cls ? FindClass(cls) : nullptr;
  // An unknown class finds nothing, unlike a null class, which matches all. Only top-level windows
  // are searched, topmost first, and the title must match exactly, including case.
  if (cls && !c) return nullptr;
  for (HWND h : W(S().desktop)->children) {
    auto w = W(h);
    if (!w) continue;
    if (c && w->cls != c) continue;
    if (title && w->text != title) continue;
    return h;
  }
  return nullptr;
}

DWORD WINAPI GetWindowThreadProcessId(HWND h, LPDWORD pid) {
  if (!W(h)) return 0;
  if (pid) *pid = GetCurrentProcessId();
  return GetCurrentThreadId();
}

// ---- window longs, props, text -----------------------------------------------------------
LONG_PTR WINAPI GetWindowLongPtrA(HWND h, int i) {
  auto w = WErr(h);
  if (!w) return 0;
  switch (i) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->inst);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    // Converting through LONG extends the sign, so a style with WS_POPUP, the highest bit, comes
    // back negative.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
  }
  if (i >= 0 && i + static_cast<int>(sizeof(LONG_PTR)) <= static_cast<int>(w->extra.size())) {
    LONG_PTR v;
    memcpy(&v, w->extra.data() + i, sizeof v);
    return v;
  }
  // Serves 4-byte fields at the end of the extra memory. Where LONG_PTR is 8 bytes, offset 8 of 12
  // extra bytes cannot hold a pointer but can hold a LONG, which is returned sign-extended.
  if (i >= 0 && i + 4 <= static_cast<int>(w->extra.size())) {
    LONG v;
    memcpy(&v, w->extra.data() + i, 4);
    return v;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND h, int i, LONG_PTR v) {
  auto w = WErr(h);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtrA(h, i);
  switch (i) {
    case GWLP_WNDPROC:
      if (!v) return 0;
      w->proc = reinterpret_cast<WNDPROC>(v);
      return old;
    case GWLP_HINSTANCE: w->inst = reinterpret_cast<HINSTANCE>(v); return old;
    case GWLP_HWNDPARENT:
      // For a child this really moves it in the tree; for other windows it only replaces the owner
      // link.
      if (w->style & WS_CHILD) SetParent(h, reinterpret_cast<HWND>(v));
      else w->owner = reinterpret_cast<HWND>(v);
      return old;
    case GWLP_ID: w->id = static_cast<UINT_PTR>(v); return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(v)};
      // The handler may edit the new style in ss, so the value stored below is taken from there
      // and not from v.
      Send(h, WM_STYLECHANGING, i, reinterpret_cast<LPARAM>(&ss));
      if (!W(h)) return old;
      if (i == GWL_STYLE) {
        // Visibility changes only through ShowWindow and SetWindowPos.
        DWORD keep = w->style & WS_VISIBLE;
        w->style = (ss.styleNew & ~WS_VISIBLE) | keep;
      } else {
        w->exStyle = ss.styleNew;
      }
      Send(h, WM_STYLECHANGED, i, reinterpret_cast<LPARAM>(&ss));
      return old;
    }
    case GWLP_USERDATA: w->userData = v; return old;
  }
  // The same order of width tests as in GetWindowLongPtrA, so a value is read back with the width
  // it was written.
  if (i >= 0 && i + static_cast<int>(sizeof(LONG_PTR)) <= static_cast<int>(w->extra.size())) {
    memcpy(w->extra.data() + i, &v, sizeof v);
    return old;
  }
  if (i >= 0 && i + 4 <= static_cast<int>(w->extra.size())) {
    LONG v32 = static_cast<LONG>(v);
    memcpy(w->extra.data() + i, &v32, 4);
    return old;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

WORD WINAPI GetWindowWord(HWND h, int i) {
  auto w = WErr(h);
  // Only the window's extra bytes can be reached here; negative indexes and fields that do not fit
  // give 0.
  if (!w || i < 0 || i + 2 > static_cast<int>(w->extra.size())) return 0;
  WORD v;
  memcpy(&v, w->extra.data() + i, 2);
  return v;
}
WORD WINAPI SetWindowWord(HWND h, int i, WORD v) {
  auto w = WErr(h);
  if (!w || i < 0 || i + 2 > static_cast<int>(w->extra.size())) return 0;
  WORD old;
  memcpy(&old, w->extra.data() + i, 2);
  memcpy(w->extra.data() + i, &v, 2);
  return old;
}

namespace {
// An atom becomes "#" and its number, so atom 5 is stored as "#5". Other names ignore case.
std::string PropKey(LPCSTR s) {
  if (IS_INTRESOURCE(s)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(s));
  return Lower(s);
}
}  // namespace
BOOL WINAPI SetPropA(HWND h, LPCSTR s, HANDLE d) {
  auto w = WErr(h);
  if (!w || !s) return FALSE;
  w->props[PropKey(s)] = d;
  return TRUE;
}
HANDLE WINAPI GetPropA(HWND h, LPCSTR s) {
  auto w = W(h);
  if (!w || !s) return nullptr;
  auto it = w->props.find(PropKey(s));
  return it == w->props.end() ? nullptr : it->second;
}
// Removes the entry and hands the value back. Nothing here frees it, so releasing it is up to the
// caller.
HANDLE WINAPI RemovePropA(HWND h, LPCSTR s) {
  auto w = W(h);
  if (!w || !s) return nullptr;
  auto it = w->props.find(PropKey(s));
  if (it == w->props.end()) return nullptr;
  HANDLE d = it->second;
  w->props.erase(it);
  return d;
}

BOOL WINAPI SetWindowTextA(HWND h, LPCSTR s) {
  if (!WErr(h)) return FALSE;
  // The text goes through WM_SETTEXT so that the window's own procedure decides how to store and
  // show it.
  return static_cast<BOOL>(SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s ? s : "")));
}
int WINAPI GetWindowTextA(HWND h, LPSTR buf, int n) {
  if (!buf || n <= 0) return 0;
  // Emptied first, so the caller gets a terminated string even when the window does not exist.
  buf[0] = 0;
  if (!WErr(h)) return 0;
  return static_cast<int>(SendMessageA(h, WM_GETTEXT, n, reinterpret_cast<LPARAM>(buf)));
}
int WINAPI GetWindowTextLengthA(HWND h) {
  if (!WErr(h)) return 0;
  return static_cast<int>(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI IsWindowUnicode(HWND) { return FALSE; }
BOOL WINAPI FlashWindow(HWND h, BOOL) { return W(h) != nullptr; }

// ---- dialog item helpers -------------------------------------------------------------------
HWND WINAPI GetDlgItem(HWND dlg, int id) {
  auto w = WErr(dlg);
  if (!w) return nullptr;
  // Searches direct children only. If several share an id, the one highest in the stacking order
  // is returned.
  for (HWND c : w->children) {
    auto cw = W(c);
    if (cw && static_cast<int>(cw->id) == id) return c;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}
int WINAPI GetDlgCtrlID(HWND h) {
  auto w = WErr(h);
  return (w && (w->style & WS_CHILD)) ? static_cast<int>(w->id) : 0;
}
LRESULT WINAPI SendDlgItemMessageA(HWND dlg, int id, UINT m, WPARAM wp, LPARAM lp) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SendMessageA(c, m, wp, lp) : 0;
}
BOOL WINAPI SetDlgItemTextA(HWND dlg, int id, LPCSTR s) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SetWindowTextA(c, s) : FALSE;
}
UINT WINAPI GetDlgItemTextA(HWND dlg, int id, LPSTR s, int n) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) {
    if (s && n > 0) s[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(c, s, n));
}
BOOL WINAPI SetDlgItemInt(HWND dlg, int id, UINT v, BOOL sign) {
  // The same bits are written either way: 0xFFFFFFFF becomes "-1" with sign set and "4294967295"
  // without.
  std::string t = sign ? std::to_string(static_cast<int>(v)) : std::to_string(v);
  return SetDlgItemTextA(dlg, id, t.c_str());
}
UINT WINAPI GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL sign) {
  char buf[64];
  // Stays FALSE on every failing path, which is how a caller tells a typed 0 from an error.
  if (ok) *ok = FALSE;
  if (!GetDlgItemTextA(dlg, id, buf, sizeof buf)) return 0;
  const char* p = buf;
  while (*p == ' ') ++p;
  bool neg = false;
  if (sign && *p == '-') neg = true, ++p;
  if (*p < '0' || *p > '9') return 0;
  uint64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<unsigned>(*p++ - '0');
    // Tested after each digit, so v cannot overflow however many digits follow. The signed limit
    // is one above the largest int because -2147483648 is valid; without the minus sign that
    // number is refused below.
    if (v > (sign ? 0x80000000ull : 0xFFFFFFFFull)) return 0;
  }
  while (*p == ' ') ++p;
  // Only blanks may follow the digits: "12 " is accepted and "12a" fails.
  if (*p) return 0;
  if (sign && !neg && v > 0x7FFFFFFF) return 0;
  if (ok) *ok = TRUE;
  return neg ? static_cast<UINT>(-static_cast<int64_t>(v)) : static_cast<UINT>(v);
}
BOOL WINAPI CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) return FALSE;
  SendMessageA(c, BM_SETCHECK, check, 0);
  return TRUE;
}
UINT WINAPI IsDlgButtonChecked(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  // A missing control gives 0, the same as an unchecked button.
  return c ? static_cast<UINT>(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}
