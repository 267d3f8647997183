// The x11 back end: every top-level window of the window manager is an X window
// showing the window's surface; X input goes back through the sink as the same
// input tests inject. Without a server, or after losing it, the window manager
// runs on as if headless.
#include <kest/backend.h>
#include <kest/x11backend.h>
#include <winuser.h>

#include "clipboard.h"
#include "cursors.h"
#include "dnd.h"
#include "keys.h"
#include "selection.h"

#include <cairo-xlib.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <poll.h>

// An X event type of the same name as a call of the sink; the event is not used.
#undef ConfigureRequest

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kest::display::x11 {
namespace {

class X11Backend;
X11Backend* g_live = nullptr;

// Protocol errors (a window destroyed under us) are not fatal here.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Xlib's own handler for a broken connection ends the process. For the back
// end's connection it must return, so its exit handler can fall back; other
// connections keep what they had.
XIOErrorHandler g_priorIoHandler = nullptr;
Display* g_ourDisplay = nullptr;
int OnConnectionBroken(Display* dpy) {
  if (dpy != g_ourDisplay && g_priorIoHandler) return g_priorIoHandler(dpy);
  std::fprintf(stderr, "X connection to %s broken: windows are no longer shown\n", DisplayString(dpy));
  return 0;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct XWin {
  HWND hwnd = nullptr;
  ::Window xid = 0;
  cairo_surface_t* target = nullptr;
  RECT rc{};
  bool managed = true;  // false: override-redirect (menus, drop-downs)
  bool mapped = false;
  bool exposing = false;
  RECT exposed{};
  std::vector<RECT> asked;  // geometry we asked for and have not seen confirmed
  bool maximized = false;   // as last asked for or reported by the window manager
};

// A window manager is running when the root's substructure redirection is
// taken: asking for it then fails with BadAccess.
bool g_redirectRefused = false;
int NoteRedirectRefused(Display*, XErrorEvent* e) {
  if (e->error_code == BadAccess) g_redirectRefused = true;
  return 0;
}
bool WindowManagerRunning(Display* dpy, ::Window root) {
  g_redirectRefused = false;
  XSync(dpy, False);
  XErrorHandler prior = XSetErrorHandler(NoteRedirectRefused);
  XSelectInput(dpy, root, SubstructureRedirectMask);
  XSync(dpy, False);
  XSelectInput(dpy, root, NoEventMask);
  XSync(dpy, False);
  XSetErrorHandler(prior);
  return g_redirectRefused;
}

class X11Backend : public Backend {
 public:
  X11Backend(Display* dpy, BackendSink* sink) : dpy_(dpy), sink_(sink) {
    screen_ = DefaultScreen(dpy_);
    root_ = RootWindow(dpy_, screen_);
    visual_ = DefaultVisual(dpy_, screen_);
    XSetErrorHandler(IgnoreXError);
    g_ourDisplay = dpy_;
    XIOErrorHandler prior = XSetIOErrorHandler(OnConnectionBroken);
    if (prior != OnConnectionBroken) g_priorIoHandler = prior;
    XSetIOErrorExitHandler(dpy_, &X11Backend::ConnectionLost, this);
    Bool supported = False;
    XkbSetDetectableAutoRepeat(dpy_, True, &supported);  // repeats without releases
    const char* names[] = {"WM_PROTOCOLS",           "WM_DELETE_WINDOW", "_NET_WM_NAME",
                           "UTF8_STRING",            "_NET_WM_STATE",    "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_SUPPORTED"};
    Atom atoms[8];
    XInternAtoms(dpy_, const_cast<char**>(names), 8, False, atoms);
    wmProtocols_ = atoms[0], wmDelete_ = atoms[1], netWmName_ = atoms[2], utf8_ = atoms[3];
    netWmState_ = atoms[4], maxVert_ = atoms[5], maxHorz_ = atoms[6], netSupported_ = atoms[7];
    framed_ = WindowManagerRunning(dpy_, root_);
    clip_ = MakeClipboard(dpy_, &lost_);
    dnd_ = MakeDragDrop(dpy_, &lost_, [this](::Window w) { return byXid_.count(w) > 0; });
    g_live = this;
  }

  ~X11Backend() override {
    if (g_live == this) g_live = nullptr;
    for (auto& [hw, pic] : pictures_) cairo_surface_destroy(pic);
    if (lost_) {  // nothing can be said to a server that is gone
      if (clip_) clip_->ServerGone();
      if (dnd_) dnd_->ServerGone();
      clip_.reset();
      dnd_.reset();
      return;
    }
    clip_.reset();
    dnd_.reset();
    for (auto& [h, w] : wins_) {
      if (w.target) cairo_surface_destroy(w.target);
      XDestroyWindow(dpy_, w.xid);
    }
    for (auto& [id, c] : cursors_) XFreeCursor(dpy_, c);
    XCloseDisplay(dpy_);
  }

  const char* Name() const override { return "x11"; }
  bool FramesTopLevel() const override { return framed_ && !lost_; }

  void SizeLimits(HWND h, SIZE minTrack, SIZE maxTrack) override {
    XWin* w = Find(h);
    if (!w || !w->managed) return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    XGetWMNormalHints(dpy_, w->xid, hints, &supplied);
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = std::max<LONG>(1, minTrack.cx), hints->min_height = std::max<LONG>(1, minTrack.cy);
    hints->max_width = std::max<LONG>(1, maxTrack.cx), hints->max_height = std::max<LONG>(1, maxTrack.cy);
    XSetWMNormalHints(dpy_, w->xid, hints);
    XFree(hints);
    XFlush(dpy_);
  }

  bool SetMaximized(HWND h, bool maximized) override {
    XWin* w = Find(h);
    if (!w || !w->managed || !framed_ || !Supports(maxVert_) || !Supports(maxHorz_)) return false;
    if (w->maximized == maximized) return true;
    w->maximized = maximized;
    if (!w->mapped) {
      // Before mapping the state is a property the window manager reads.
      Atom state[2] = {maxVert_, maxHorz_};
      XChangeProperty(dpy_, w->xid, netWmState_, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(state), maximized ? 2 : 0);
    } else {
      XEvent ev{};
      ev.xclient.type = ClientMessage;
      ev.xclient.window = w->xid;
      ev.xclient.message_type = netWmState_;
      ev.xclient.format = 32;
      ev.xclient.data.l[0] = maximized ? 1 : 0;  // add or remove
      ev.xclient.data.l[1] = static_cast<long>(maxVert_);
      ev.xclient.data.l[2] = static_cast<long>(maxHorz_);
      ev.xclient.data.l[3] = 1;  // from an application
      XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    }
    XFlush(dpy_);
    return true;
  }
  bool Live() const { return !lost_; }

  ::Window XidOf(HWND h) const {
    auto it = wins_.find(h);
    return (lost_ || it == wins_.end()) ? 0 : it->second.xid;
  }

  void WindowCreated(HWND h, const RECT& rc, DWORD style, DWORD, const std::string& title) override {
    if (lost_ || wins_.count(h)) return;
    XWin w;
    w.hwnd = h;
    w.rc = rc;
    w.managed = !((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION);
    XSetWindowAttributes a{};
    a.background_pixmap = None;  // the surface paints everything; no flash of a background
    a.bit_gravity = NorthWestGravity;
    a.override_redirect = w.managed ? False : True;
    a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
    w.xid = XCreateWindow(dpy_, root_, rc.left, rc.top, Width(rc), Height(rc), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWEventMask, &a);
    if (lost_ || !w.xid) return;
    if (w.managed) {
      XSetWMProtocols(dpy_, w.xid, &wmDelete_, 1);
      if (XSizeHints* hints = XAllocSizeHints()) {
        hints->flags = USPosition | USSize;  // where the window manager put it
        hints->x = rc.left, hints->y = rc.top;
        hints->width = Width(rc), hints->height = Height(rc);
        XSetWMNormalHints(dpy_, w.xid, hints);
        XFree(hints);
      }
    }
    if (cursorId_ >= 0) XDefineCursor(dpy_, w.xid, CursorFor(cursorId_));
    if (dnd_) dnd_->MakeAware(w.xid);
    byXid_[w.xid] = h;
    XWin& kept = wins_[h] = std::move(w);
    SetTitle(kept, title);
    if (style & WS_VISIBLE) Show(kept, true);
    XFlush(dpy_);
  }

  // The back end keeps the newest picture of every window, so an exposed part
  // is shown again from it at once, whatever loop the program is in.
  cairo_surface_t* CreateSurface(HWND h, int width, int height) override {
    cairo_surface_t* s = Backend::CreateSurface(h, width, height);
    cairo_surface_t*& kept = pictures_[h];
    if (kept) cairo_surface_destroy(kept);
    kept = cairo_surface_reference(s);
    return s;
  }

  void WindowDestroyed(HWND h) override {
    auto pic = pictures_.find(h);
    if (pic != pictures_.end()) {
      cairo_surface_destroy(pic->second);
      pictures_.erase(pic);
    }
    auto it = wins_.find(h);
    if (it == wins_.end()) return;
    XWin& w = it->second;
    if (!lost_) {
      if (w.target) cairo_surface_destroy(w.target);
      XDestroyWindow(dpy_, w.xid);
      XFlush(dpy_);
    }
    byXid_.erase(w.xid);
    wins_.erase(it);
  }

  void WindowShown(HWND h, bool visible) override {
    if (XWin* w = Find(h)) {
      Show(*w, visible);
      XFlush(dpy_);
    }
  }

  void WindowMoved(HWND h, const RECT& rc) override {
    XWin* w = Find(h);
    if (!w || SameRect(w->rc, rc)) return;
    w->rc = rc;
    // The window manager taking over a geometry the X side reported needs no echo.
    if (configuring_ == h && SameRect(configured_, rc)) return;
    if (w->asked.size() >= 16) w->asked.erase(w->asked.begin());
    w->asked.push_back(rc);
    XMoveResizeWindow(dpy_, w->xid, rc.left, rc.top, Width(rc), Height(rc));
    XFlush(dpy_);
  }

  void TitleChanged(HWND h, const std::string& title) override {
    if (XWin* w = Find(h)) {
      SetTitle(*w, title);
      XFlush(dpy_);
    }
  }

  void SurfaceChanged(HWND h, cairo_surface_t* surface, const RECT& dirty) override {
    XWin* w = Find(h);
    if (w) Copy(*w, surface, dirty);
  }

  void Copy(XWin& win, cairo_surface_t* surface, const RECT& dirty) {
    XWin* w = &win;
    if (!w->mapped || !surface) return;
    int cx = cairo_image_surface_get_width(surface), cy = cairo_image_surface_get_height(surface);
    if (!w->target)
      w->target = cairo_xlib_surface_create(dpy_, w->xid, visual_, cx, cy);
    else
      cairo_xlib_surface_set_size(w->target, cx, cy);
    int l = std::max<LONG>(0, dirty.left), t = std::max<LONG>(0, dirty.top);
    int r = std::min<LONG>(cx, dirty.right), b = std::min<LONG>(cy, dirty.bottom);
    if (r <= l || b <= t) return;
    cairo_t* cr = cairo_create(w->target);
    cairo_rectangle(cr, l, t, r - l, b - t);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(w->target);
    if (!lost_) XFlush(dpy_);
  }

  void CursorChanged(int id) override {
    if (lost_ || id == cursorId_) return;
    cursorId_ = id;
    Cursor c = CursorFor(id);
    for (auto& [h, w] : wins_) XDefineCursor(dpy_, w.xid, c);
    XFlush(dpy_);
  }

  void Poll() override {
    if (lost_ || polling_) return;
    polling_ = true;
    while (!lost_ && XPending(dpy_) > 0) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      Handle(ev);
    }
    polling_ = false;
  }

  bool CanWait() const override { return !lost_; }

  bool Wait(int timeoutMs) override {
    if (lost_ || polling_) return false;
    int before = delivered_;
    XFlush(dpy_);
    if (!lost_ && XEventsQueued(dpy_, QueuedAlready) == 0) {
      pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
      int r;
      do r = poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
      while (r < 0 && errno == EINTR);
      if (r <= 0) return false;
    }
    Poll();
    return delivered_ != before || lost_;
  }

  void Sync() {
    if (lost_) return;
    XSync(dpy_, False);
    Poll();
  }

 private:
  static void ConnectionLost(Display*, void* self) {
    auto* b = static_cast<X11Backend*>(self);
    b->lost_ = true;  // returning keeps Xlib from ending the process
  }

  static int Width(const RECT& rc) { return std::max<LONG>(1, rc.right - rc.left); }
  static int Height(const RECT& rc) { return std::max<LONG>(1, rc.bottom - rc.top); }

  XWin* Find(HWND h) {
    if (lost_) return nullptr;
    auto it = wins_.find(h);
    return it == wins_.end() ? nullptr : &it->second;
  }

  void Show(XWin& w, bool visible) {
    if (visible == w.mapped) return;
    w.mapped = visible;
    if (visible) {
      XMapRaised(dpy_, w.xid);
    } else if (w.managed) {
      XWithdrawWindow(dpy_, w.xid, screen_);
    } else {
      XUnmapWindow(dpy_, w.xid);
    }
  }

  void SetTitle(XWin& w, const std::string& title) {
    auto bytes = reinterpret_cast<const unsigned char*>(title.c_str());
    int n = static_cast<int>(title.size());
    bool ascii = std::all_of(title.begin(), title.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    XChangeProperty(dpy_, w.xid, XA_WM_NAME, ascii ? XA_STRING : utf8_, 8, PropModeReplace, bytes, n);
    XChangeProperty(dpy_, w.xid, netWmName_, utf8_, 8, PropModeReplace, bytes, n);
  }

  Cursor CursorFor(int id) {
    auto it = cursors_.find(id);
    if (it != cursors_.end()) return it->second;
    Cursor c;
    if (id == 0) {  // no cursor: an empty picture
      char none = 0;
      Pixmap p = XCreateBitmapFromData(dpy_, root_, &none, 1, 1);
      XColor black{};
      c = XCreatePixmapCursor(dpy_, p, p, &black, &black, 0, 0);
      XFreePixmap(dpy_, p);
    } else {
      c = XCreateFontCursor(dpy_, FontCursorShape(id));
    }
    cursors_[id] = c;
    return c;
  }

  HWND HwndOf(::Window xid) const {
    auto it = byXid_.find(xid);
    return it == byXid_.end() ? nullptr : it->second;
  }

  void Handle(XEvent& ev) {
    if (ev.type == MappingNotify) {  // another keyboard layout: forget the cached one
      XRefreshKeyboardMapping(&ev.xmapping);
      return;
    }
    if (clip_ && clip_->Handle(ev)) return;
    if (dnd_ && dnd_->Handle(ev)) return;
    HWND h = HwndOf(ev.xany.window);
    if (!h) return;
    switch (ev.type) {
      case Expose: OnExpose(h, ev.xexpose); break;
      case ConfigureNotify: OnConfigure(h, ev.xconfigure); break;
      case ButtonPress:
      case ButtonRelease: OnButton(ev.xbutton); break;
      case MotionNotify: OnMotion(ev); break;
      case KeyPress: OnKey(ev.xkey, true); break;
      case KeyRelease: OnKey(ev.xkey, false); break;
      case FocusIn:
      case FocusOut: OnFocus(h, ev.xfocus); break;
      case PropertyNotify:
        if (ev.xproperty.atom == netWmState_) OnState(h);
        break;
      case ClientMessage:
        if (ev.xclient.message_type == wmProtocols_ && ev.xclient.format == 32 &&
            static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete_) {
          ++delivered_;
          sink_->CloseRequest(h);
        }
        break;
      default: break;
    }
  }

  void OnExpose(HWND h, const XExposeEvent& e) {
    XWin* w = Find(h);
    if (!w) return;
    RECT r{e.x, e.y, e.x + e.width, e.y + e.height};
    if (w->exposing)
      w->exposed = {std::min(w->exposed.left, r.left), std::min(w->exposed.top, r.top),
                    std::max(w->exposed.right, r.right), std::max(w->exposed.bottom, r.bottom)};
    else
      w->exposed = r, w->exposing = true;
    if (e.count > 0) return;  // more of the same exposure follows
    w->exposing = false;
    RECT all = w->exposed;
    auto pic = pictures_.find(h);
    if (pic != pictures_.end()) {
      cairo_surface_flush(pic->second);
      Copy(*w, pic->second, all);
    }
  }

  void OnConfigure(HWND h, const XConfigureEvent& e) {
    XWin* w = Find(h);
    if (!w) return;
    int x = e.x, y = e.y;
    if (!e.send_event) {
      // A real event is relative to the parent, which a window manager's frame may be.
      ::Window child;
      XTranslateCoordinates(dpy_, w->xid, root_, 0, 0, &x, &y, &child);
      if (lost_) return;
    }
    // A window manager that maximises or restores says so in a property that
    // may come after the new geometry: the state goes first.
    if (framed_ && w->managed) {
      OnState(h);
      w = Find(h);
      if (!w) return;
    }
    RECT rc{x, y, x + e.width, y + e.height};
    auto it = std::find_if(w->asked.begin(), w->asked.end(), [&](const RECT& a) { return SameRect(a, rc); });
    if (it != w->asked.end()) {
      w->asked.erase(w->asked.begin(), it + 1);  // our own request coming back
      return;
    }
    w->asked.clear();
    if (SameRect(rc, w->rc)) return;
    w->rc = rc;
    configuring_ = h, configured_ = rc;
    ++delivered_;
    sink_->ConfigureRequest(h, rc);
    configuring_ = nullptr;
  }

  void OnButton(const XButtonEvent& e) {
    POINT pt{e.x_root, e.y_root};
    bool down = e.type == ButtonPress;
    UINT msg = 0;
    switch (e.button) {
      case Button1: msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
      case Button2: msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
      case Button3: msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
      case Button4:
      case Button5:
        if (down) {
          ++delivered_;
          sink_->MouseInput(pt, WM_MOUSEWHEEL, e.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA);
        }
        return;
      default: return;
    }
    ++delivered_;
    sink_->MouseInput(pt, msg, 0);
  }

  void OnMotion(XEvent& ev) {
    // Only the last of a run of motions matters.
    while (XEventsQueued(dpy_, QueuedAlready) > 0) {
      XEvent next;
      XPeekEvent(dpy_, &next);
      if (next.type != MotionNotify || next.xmotion.window != ev.xmotion.window) break;
      XNextEvent(dpy_, &ev);
    }
    ++delivered_;
    sink_->MouseInput(POINT{ev.xmotion.x_root, ev.xmotion.y_root}, WM_MOUSEMOVE, 0);
  }

  void OnKey(XKeyEvent& e, bool down) {
    if (!down) {
      auto it = keysDown_.find(e.keycode);
      UINT vk = it != keysDown_.end() ? it->second : VirtualKeyOf(XLookupKeysym(&e, 0), XLookupKeysym(&e, 0));
      if (it != keysDown_.end()) keysDown_.erase(it);
      if (vk) {
        ++delivered_;
        sink_->KeyInput(vk, false);
      }
      return;
    }
    char buf[16];
    KeySym ks = NoSymbol;
    int n = XLookupString(&e, buf, sizeof buf, &ks, nullptr);
    KeySym base = XLookupKeysym(&e, 0);
    UINT vk = VirtualKeyOf(base, ks);
    UINT ch = 0;
    if (n == 1 && static_cast<unsigned char>(buf[0]) < 0x20)
      ch = static_cast<unsigned char>(buf[0]);  // control characters
    else if (ks != XK_Delete && ks != XK_KP_Delete)
      ch = CodePointOf(ks);
    // TranslateMessage makes the character of many keys itself; a key it would
    // translate differently (another layout) goes as a character of its own.
    int made = vk ? TranslatedChar(vk, e.state & ShiftMask, e.state & ControlMask, e.state & LockMask) : -1;
    bool own = ch != 0 && made != static_cast<int>(ch);
    if (own && made >= 0) vk = kVkPacket;
    if (!vk && ch) vk = kVkPacket;
    if (!vk) return;
    keysDown_[e.keycode] = vk;
    ++delivered_;
    sink_->KeyInput(vk, true);
    if (own) sink_->CharInput(ch);
  }

  // The window manager's record of the window's state (extended hints).
  std::vector<Atom> AtomList(::Window xid, Atom property) { return x11::AtomList(dpy_, xid, property); }

  bool Supports(Atom a) {
    if (!supportedRead_) {
      supported_ = AtomList(root_, netSupported_);
      supportedRead_ = !lost_;
    }
    return std::find(supported_.begin(), supported_.end(), a) != supported_.end();
  }

  void OnState(HWND h) {
    XWin* w = Find(h);
    if (!w || !w->managed) return;
    std::vector<Atom> state = AtomList(w->xid, netWmState_);
    auto has = [&](Atom a) { return std::find(state.begin(), state.end(), a) != state.end(); };
    bool maximized = has(maxVert_) && has(maxHorz_);
    if (maximized == w->maximized) return;  // what we asked for, or no change
    w->maximized = maximized;
    ++delivered_;
    sink_->StateRequest(h, maximized ? SC_MAXIMIZE : SC_RESTORE);
  }

  void OnFocus(HWND h, const XFocusChangeEvent& e) {
    XWin* w = Find(h);
    if (!w || !w->managed || e.mode == NotifyGrab || e.mode == NotifyUngrab) return;
    if (e.detail == NotifyPointer || e.detail == NotifyPointerRoot || e.detail == NotifyDetailNone) return;
    ++delivered_;
    sink_->ActivateRequest(h, e.type == FocusIn);
  }

  std::unique_ptr<XClipboard> clip_;
  std::unique_ptr<XDragDrop> dnd_;
  Display* dpy_;
  BackendSink* sink_;
  int screen_ = 0;
  ::Window root_ = 0;
  Visual* visual_ = nullptr;
  Atom wmProtocols_ = 0, wmDelete_ = 0, netWmName_ = 0, utf8_ = 0;
  Atom netWmState_ = 0, maxVert_ = 0, maxHorz_ = 0, netSupported_ = 0;
  bool framed_ = false;  // an outside window manager frames the managed windows
  bool supportedRead_ = false;
  std::vector<Atom> supported_;
  std::map<HWND, XWin> wins_;
  std::map<::Window, HWND> byXid_;
  std::map<HWND, cairo_surface_t*> pictures_;  // a reference to each window's newest picture
  std::map<int, Cursor> cursors_;
  std::map<unsigned, UINT> keysDown_;
  int cursorId_ = -1;
  bool lost_ = false;
  bool polling_ = false;
  int delivered_ = 0;
  HWND configuring_ = nullptr;
  RECT configured_{};
};

std::unique_ptr<Backend> Create(BackendSink* sink) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return nullptr;
  return std::make_unique<X11Backend>(dpy, sink);
}

// Loading the library is enough for OpenBackend to find the back end.
[[maybe_unused]] const bool g_registered = [] {
  RegisterBackend("x11", &Create);
  return true;
}();

}  // namespace

bool Connected() { return g_live && g_live->Live(); }
unsigned long XWindowOf(HWND hwnd) { return g_live ? g_live->XidOf(hwnd) : 0; }
void Sync() {
  if (g_live) g_live->Sync();
}

}  // namespace kest::display::x11
