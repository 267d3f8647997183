// Focus, activation, capture, the key state, injected input, cursors and the caret.
#include "wm.h"

#include <kest/hooks.h>
#include <kest/wmtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kest::wm {
namespace {
// Turns injected mouse, key and character events into queued messages, and keeps the focus,
// activation, capture, cursor and caret state around them. InjectMouse and InjectKey update
// asyncKeys at once, offer the event to menu mode (the mouse to scroll-bar tracking too), then
// pick a target and hand a QMsg to PostInput. GetKeyState reads the separate syncKeys table
// instead. SetFocus and ActivateTop can call each other, so the order in which they change the
// shared state matters. Send can run handlers that destroy windows, which is why handles are
// looked up again with W after it.
struct Caret {
  HWND hwnd = nullptr;
  int cx = 0, cy = 0;
  POINT pos{};
  int hide = 1;
} g_caret;
UINT g_caretBlink = 530;

// Builds the MK_ flags from the immediate key table. InjectMouse updates that table first, so a
// button-down message carries its own button's flag and the matching button-up does not.
WPARAM MouseKeys() {
  State& s = S();
  WPARAM k = 0;
  if (s.asyncKeys[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
  if (s.asyncKeys[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
  if (s.asyncKeys[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
  if (s.asyncKeys[VK_SHIFT] & 0x80) k |= MK_SHIFT;
  if (s.asyncKeys[VK_CONTROL] & 0x80) k |= MK_CONTROL;
  return k;
}

// Gives -1 for moves and the wheel, which tells InjectMouse to leave the key table alone.
int ButtonVk(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: return VK_LBUTTON;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: return VK_RBUTTON;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: return VK_MBUTTON;
  }
  return -1;
}
bool IsDown(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }
}  // namespace

// Moves activation to a top-level window, or to none when top is null. The old window is told
// first, while s.active still names it; then the state and z-order change, and the new window is
// told last. WM_ACTIVATEAPP is sent just when activation goes to or comes from no window at all. A
// window that is being destroyed is refused, and the already active one gets no messages.
void ActivateTop(HWND top, int how) {
  State& s = S();
  if (top) {
    auto t = W(top);
    if (!t || t->destroying) return;
  }
  if (top == s.active) return;
  HWND old = s.active;
  if (old && W(old)) {
    auto ow = W(old);
    Send(old, WM_NCACTIVATE, FALSE, 0);
    if (W(old)) Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (ow->style & WS_MINIMIZE) ? 1 : 0),
                     reinterpret_cast<LPARAM>(top));
  }
  // Set before the new window hears anything, so a SetFocus call in its WM_ACTIVATE handler finds
  // its top-level window already active and does not activate again.
  s.active = top;
  if (!top) {
    if (old && W(old)) Send(old, WM_ACTIVATEAPP, FALSE, 0);
    if (s.focus) SetFocus(nullptr);
    return;
  }
  auto t = W(top);
  auto d = W(s.desktop);
  auto& v = d->children;
  // Removed before it is put at the front, so the window stays in the list once. The front of the
  // list is searched first when OnWindowDestroying looks for a successor.
  v.erase(std::remove(v.begin(), v.end(), top), v.end());
  v.insert(v.begin(), top);
  if (!old) Send(top, WM_ACTIVATEAPP, TRUE, 0);
  if (!W(top)) return;
  Send(top, WM_NCACTIVATE, TRUE, 0);
  if (!W(top)) return;
  Send(top, WM_ACTIVATE, MAKEWPARAM(how, (t->style & WS_MINIMIZE) ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

// Takes a dying window out of the shared input state. Capture and focus are also dropped when a
// descendant holds them, while activation, caret and click memory are compared with the window
// itself.
void OnWindowDestroying(HWND h) {
  State& s = S();
  auto inside = [&](HWND x) { return x && (x == h || IsChild(h, x)); };
  if (inside(s.capture)) ReleaseCapture();
  if (inside(s.focus)) {
    auto w = W(h);
    // A child passes the focus to its parent, unless the parent is being destroyed too. In the
    // other cases the focus is cleared with no WM_KILLFOCUS.
    HWND to = (w && (w->style & WS_CHILD)) ? w->parent : nullptr;
    auto tw = W(to);
    if (tw && tw->destroying) to = nullptr;
    if (to) {
      SetFocus(to);
    } else {
      s.focus = nullptr;
    }
  }
  if (s.active == h) {
    // The owner, else the next visible top-level window, becomes active.
    auto w = W(h);
    HWND next = nullptr;
    if (w && w->owner && W(w->owner) && !W(w->owner)->destroying) next = w->owner;
    if (!next) {
      for (HWND t : W(s.desktop)->children) {
        auto tw = W(t);
        if (t != h && tw && !tw->destroying && (tw->style & WS_VISIBLE) && !(tw->exStyle & WS_EX_NOACTIVATE)) {
          next = t;
          break;
        }
      }
    }
    ActivateTop(next, WA_ACTIVE);
    // Whatever the activation handlers did, s.active must not go on naming a window that is about
    // to disappear.
    if (s.active == h) s.active = nullptr;
  }
  if (g_caret.hwnd == h) g_caret = Caret{};
  if (s.lastClickWnd == h) s.lastClickWnd = nullptr;
}

// ---- injection ---------------------------------------------------------------------------
void InjectMouse(POINT pt, UINT msg, int wheel) {
  Backend();
  State& s = S();
  s.cursorPos = pt;
  int vk = ButtonVk(msg);
  if (vk >= 0) {
    // The key table changes before menus and scroll bars see the event, so a click they take still
    // leaves the button state right.
    if (IsDown(msg)) s.asyncKeys[vk] |= 0x80;
    else s.asyncKeys[vk] &= ~0x80;
  }
  // Clicks taken by a menu or a scroll-bar drag never pair into double clicks.
  if (ScrollTrackMouse(pt, msg) || (MenuModeActive() && MenuRouteMouse(pt, msg))) {
    s.lastClickWnd = nullptr;
    return;
  }
  QMsg q;
  q.vk = vk, q.down = IsDown(msg);
  q.msg.time = static_cast<DWORD>(ClockMs());
  q.msg.pt = pt;
  if (msg == WM_MOUSEWHEEL) {
    // The wheel follows the focus, then the active window; the window under the pointer is the
    // last choice.
    HWND target = s.focus ? s.focus : s.active;
    if (!target) target = WindowFromPoint(pt);
    if (!target) return;
    q.msg.hwnd = target;
    q.msg.message = WM_MOUSEWHEEL;
    // The delta is signed and sits in the high word, so -120 is stored as 0xFF88.
    q.msg.wParam = MAKEWPARAM(MouseKeys(), static_cast<WORD>(static_cast<short>(wheel)));
    q.msg.lParam = MAKELPARAM(pt.x, pt.y);
    PostInput(q);
    return;
  }
  HWND target;
  LRESULT ht = HTCLIENT;
  if (s.capture && W(s.capture)) {
    // Capture skips hit testing, WM_SETCURSOR and activation. The hit code stays HTCLIENT, so the
    // window gets client coordinates even outside its own area, where they can be negative.
    target = s.capture;
  } else {
    target = WindowFromPoint(pt);
    if (!target) return;
    ht = Send(target, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    if (!W(target)) return;
    // A disabled window swallows the event, and just a press asks for the beep.
    if (auto tw = W(target); tw->style & WS_DISABLED) {
      if (IsDown(msg)) MessageBeep(0);
      return;
    }
    Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<WORD>(ht), msg));
    if (!W(target)) return;
    if (IsDown(msg)) {
      HWND top = TopLevelOf(target);
      auto tw = W(top);
      if (top && top != s.active && tw && !(tw->exStyle & WS_EX_NOACTIVATE)) {
        // The reply settles two things apart: whether the window is activated, and whether the
        // click is eaten. MA_NOACTIVATE falls through both tests, so the click is still queued
        // without activation.
        LRESULT ma = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(static_cast<WORD>(ht), msg));
        if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) ActivateTop(top, WA_CLICKACTIVE);
        if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
        if (!W(target)) return;
      }
    }
  }
  bool client = ht == HTCLIENT;
  UINT m = msg;
  if (IsDown(msg)) {
    auto tw = W(target);
    // In the client area the class must ask for double clicks with CS_DBLCLKS; presses on the
    // frame can pair for any class.
    bool dblOk = !client || (tw->cls && (tw->cls->style & CS_DBLCLKS));
    uint64_t now = ClockMs();
    int dx = std::abs(pt.x - s.lastClickPt.x), dy = std::abs(pt.y - s.lastClickPt.y);
    // A second press pairs when window, button and area match and it is near enough in time and
    // place. With a limit of 500 ms, presses at 1000 and 1500 pair, while one at 1501 starts
    // afresh.
    if (dblOk && s.lastClickWnd == target && s.lastClickMsg == msg && s.lastClickNc == !client &&
        now - s.lastClickTime <= s.dblClickTime && dx <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
        dy <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
      m = msg + 2;  // ...BUTTONDBLCLK
      // Forgetting the pair makes a third quick press a plain one, not another double click.
      s.lastClickWnd = nullptr;
    } else {
      s.lastClickWnd = target, s.lastClickMsg = msg, s.lastClickTime = now, s.lastClickPt = pt;
      s.lastClickNc = !client;
    }
  }
  q.msg.hwnd = target;
  if (client) {
    POINT o = ClientOrigin(target);
    q.msg.message = m;
    q.msg.wParam = MouseKeys();
    q.msg.lParam = MAKELPARAM(pt.x - o.x, pt.y - o.y);
  } else {
    // The non-client messages run in the same order as the client ones: WM_LBUTTONDOWN, 0x201,
    // becomes 0x201 - 0x200 + 0xA0 = 0xA1, WM_NCLBUTTONDOWN.
    q.msg.message = m - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    q.msg.wParam = static_cast<WPARAM>(ht);
    q.msg.lParam = MAKELPARAM(pt.x, pt.y);
  }
  PostInput(q);
}

void InjectKey(UINT vk, bool down) {
  Backend();
  State& s = S();
  vk &= 0xFF;
  bool wasDown = (s.asyncKeys[vk] & 0x80) != 0;
  if (down) {
    // Bit 0 is the toggle state. It flips on the first press and not on auto-repeat, where the key
    // was already down.
    if (!wasDown) s.asyncKeys[vk] ^= 1;
    s.asyncKeys[vk] |= 0x80;
  } else {
    s.asyncKeys[vk] &= ~0x80;
  }
  // The generic modifier keys follow their left and right keys.
  if (MenuModeActive() && MenuRouteKey(vk, down)) {
    // A key the menu takes is never posted, so its state is applied here directly.
    ApplyKeyState(static_cast<int>(vk), down);
    return;
  }
  HWND target = s.focus ? s.focus : s.active;
  if (!target) return;
  bool alt = (s.asyncKeys[VK_MENU] & 0x80) != 0;
  // Releasing Alt has already cleared its bit above, so the key is tested by name as well to make
  // its key-up a system message.
  bool sys = alt || vk == VK_MENU || vk == VK_F10;
  // Ctrl with Alt acts as AltGr, so other keys pressed with both are sent as ordinary keys.
  if (alt && vk != VK_MENU && (s.asyncKeys[VK_CONTROL] & 0x80)) sys = false;
  QMsg q;
  q.vk = static_cast<int>(vk), q.down = down;
  q.toFocus = true;
  q.msg.hwnd = target;
  q.msg.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  q.msg.wParam = vk;
  UINT scan = MapVirtualKeyA(vk, 0);
  // Bits 0-15 hold the repeat count, 16-23 the scan code, 29 Alt, 30 the earlier state and 31 the
  // release. A fresh 'A', scan code 30, gives 0x001E0001 and its release 0xC01E0001.
  LPARAM lp = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16);
  if (alt) lp |= 1L << 29;
  if (wasDown) lp |= 1L << 30;
  if (!down) lp |= (1L << 30) | (1L << 31);
  // Going through DWORD keeps bit 31 from being sign-extended where LPARAM is 64 bits wide.
  q.msg.lParam = static_cast<LPARAM>(static_cast<DWORD>(lp));
  q.msg.time = static_cast<DWORD>(ClockMs());
  q.msg.pt = s.cursorPos;
  PostInput(q);
}

// Queues WM_CHAR directly, with no key-down or key-up and no change to the key tables. The
// character is dropped when no window has focus or activation.
void InjectChar(UINT ch) {
  Backend();
  State& s = S();
  HWND target = s.focus ? s.focus : s.active;
  if (!target) return;
  QMsg q;
  q.toFocus = true;
  q.msg = MSG{target, WM_CHAR, ch, 1, static_cast<DWORD>(ClockMs()), s.cursorPos};
  PostInput(q);
}

POINT ClientToScreenPt(HWND h, POINT p) {
  POINT o = ClientOrigin(h);
  return {p.x + o.x, p.y + o.y};
}
void MouseMove(HWND h, POINT p) { InjectMouse(ClientToScreenPt(h, p), WM_MOUSEMOVE); }
// Moves to the point before pressing, as a real pointer would. Each button's up message is its
// down message plus 1, and a button value other than MK_RBUTTON or MK_MBUTTON means the left one.
void ClickScreen(POINT sp, UINT button) {
  UINT down = button == MK_RBUTTON ? WM_RBUTTONDOWN : button == MK_MBUTTON ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  InjectMouse(sp, WM_MOUSEMOVE);
  InjectMouse(sp, down);
  InjectMouse(sp, down + 1);
}
void Click(HWND h, POINT p, UINT button) { ClickScreen(ClientToScreenPt(h, p), button); }
// Sends two plain clicks and leaves the pairing to InjectMouse, so a client area whose class lacks
// CS_DBLCLKS sees two ordinary presses.
void DoubleClick(HWND h, POINT p) {
  POINT sp = ClientToScreenPt(h, p);
  InjectMouse(sp, WM_LBUTTONDOWN);
  InjectMouse(sp, WM_LBUTTONUP);
  InjectMouse(sp, WM_LBUTTONDOWN);
  InjectMouse(sp, WM_LBUTTONUP);
}
void Wheel(HWND h, POINT p, int delta) { InjectMouse(ClientToScreenPt(h, p), WM_MOUSEWHEEL, delta); }
void PressKey(UINT vk) {
  InjectKey(vk, true);
  InjectKey(vk, false);
}
// Decodes UTF-8 and sends one character message per code point. The bytes C3 A9 give 3, then (3 <<
// 6) | 0x29 = 0xE9. A sequence cut off by the end of the string is sent with the bits read so far.
void TypeText(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    UINT cp = c;
    int n = 1;
    if (c >= 0xF0) cp = c & 7, n = 4;
    else if (c >= 0xE0) cp = c & 15, n = 3;
    else if (c >= 0xC0) cp = c & 31, n = 2;
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    InjectChar(cp);
  }
}

void ResetForTest() {
  CancelMenuMode();
  State& s = S();
  // A copy, because destroying windows changes the desktop's own list. One destruction may take
  // others with it, hence the W check on each.
  std::vector<HWND> tops = W(s.desktop)->children;
  for (HWND t : tops)
    if (W(t)) DestroyWindow(t);
  // The queues are emptied after the windows are gone, so messages caused by their destruction go
  // as well.
  s.posted.clear();
  s.input.clear();
  s.quitPending = false;
  s.timers.clear();
  memset(s.asyncKeys, 0, sizeof s.asyncKeys);
  memset(s.syncKeys, 0, sizeof s.syncKeys);
  s.capture = s.focus = s.active = nullptr;
  s.lastClickWnd = nullptr;
  s.dblClickTime = 500;
  SetIdleHook(nullptr);
}

}  // namespace kest::wm

using namespace kest::wm;

// Activates the window's top-level parent first if needed, then sends WM_KILLFOCUS, changes
// s.focus and sends WM_SETFOCUS. A null handle skips activation, which lets ActivateTop clear the
// focus without calling itself again.
HWND WINAPI SetFocus(HWND h) {
  State& s = S();
  HWND old = s.focus;
  if (h) {
    auto w = WErr(h);
    if (!w) return nullptr;
    if (w->destroying) return nullptr;
    HWND top = TopLevelOf(h);
    if (top != s.active) {
      ActivateTop(top, WA_ACTIVE);
      // Activation handlers may have moved the focus already. If it reached h there is nothing
      // left to send; otherwise old is read again so that WM_KILLFOCUS goes to the window that has
      // the focus now.
      if (s.focus == h) return old;
      old = s.focus;
    }
  }
  if (h == old) return old;
  if (old && W(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  s.focus = h;
  if (h && W(h)) Send(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old && W(old) ? old : nullptr), 0);
  return old;
}
HWND WINAPI GetFocus() { return W(S().focus) ? S().focus : nullptr; }

HWND WINAPI SetActiveWindow(HWND h) {
  HWND old = S().active;
  if (h && !WErr(h)) return nullptr;
  ActivateTop(h ? TopLevelOf(h) : nullptr, WA_ACTIVE);
  return old;
}
HWND WINAPI GetActiveWindow() { return W(S().active) ? S().active : nullptr; }
BOOL WINAPI SetForegroundWindow(HWND h) {
  if (!WErr(h)) return FALSE;
  ActivateTop(TopLevelOf(h), WA_ACTIVE);
  return TRUE;
}
HWND WINAPI GetForegroundWindow() { return GetActiveWindow(); }

HWND WINAPI SetCapture(HWND h) {
  State& s = S();
  HWND old = s.capture;
  if (h && !WErr(h)) return nullptr;
  // Changed before WM_CAPTURECHANGED is sent, so the losing window's handler already sees the new
  // owner through GetCapture.
  s.capture = h;
  if (old && old != h && W(old)) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
  Backend().CaptureChanged(h);
  return W(old) ? old : nullptr;
}
BOOL WINAPI ReleaseCapture() {
  State& s = S();
  HWND old = s.capture;
  // Cleared first, so a handler that calls ReleaseCapture again finds no owner and the message is
  // not sent twice.
  s.capture = nullptr;
  if (old && W(old)) Send(old, WM_CAPTURECHANGED, 0, 0);
  Backend().CaptureChanged(nullptr);
  return TRUE;
}
HWND WINAPI GetCapture() { return W(S().capture) ? S().capture : nullptr; }

// Reads the table of synchronous key states. A key that is down gives 0xFF80, a negative SHORT,
// and bit 0 adds the toggle, so down and toggled is 0xFF81. The generic modifiers borrow just the
// down bit from their left and right keys.
SHORT WINAPI GetKeyState(int vk) {
  State& s = S();
  auto st = [&](int k) { return s.syncKeys[k & 0xFF]; };
  BYTE b = st(vk);
  if (vk == VK_SHIFT) b |= (st(VK_LSHIFT) | st(VK_RSHIFT)) & 0x80;
  if (vk == VK_CONTROL) b |= (st(VK_LCONTROL) | st(VK_RCONTROL)) & 0x80;
  if (vk == VK_MENU) b |= (st(VK_LMENU) | st(VK_RMENU)) & 0x80;
  return static_cast<SHORT>(((b & 0x80) ? 0xFF80 : 0) | (b & 1));
}
// Reads the immediate table that injection writes, so a key can show as down here before its
// message has been handled. The toggle bit is not reported.
SHORT WINAPI GetAsyncKeyState(int vk) {
  State& s = S();
  auto st = [&](int k) { return s.asyncKeys[k & 0xFF]; };
  BYTE b = st(vk);
  if (vk == VK_SHIFT) b |= (st(VK_LSHIFT) | st(VK_RSHIFT)) & 0x80;
  if (vk == VK_CONTROL) b |= (st(VK_LCONTROL) | st(VK_RCONTROL)) & 0x80;
  if (vk == VK_MENU) b |= (st(VK_LMENU) | st(VK_RMENU)) & 0x80;
  return static_cast<SHORT>((b & 0x80) ? 0x8000 : 0);
}
// Copies the raw 256-byte table, without the left and right merging that GetKeyState does.
BOOL WINAPI GetKeyboardState(PBYTE keys) {
  if (!keys) return FALSE;
  memcpy(keys, S().syncKeys, 256);
  return TRUE;
}
BOOL WINAPI SetKeyboardState(LPBYTE keys) {
  if (!keys) return FALSE;
  memcpy(S().syncKeys, keys, 256);
  return TRUE;
}
// Type 0 maps a virtual key to a scan code, type 1 maps it back, and type 2 gives a character. 'A'
// gives 30 and 30 gives 'A'; a code with no match gives 0.
UINT WINAPI MapVirtualKeyA(UINT code, UINT type) {
  // A fixed PC layout: enough for the scan codes in key messages.
  static const struct {
    UINT vk, scan;
  } map[] = {{VK_ESCAPE, 1},  {'1', 2},      {'2', 3},      {'3', 4},        {'4', 5},      {'5', 6},
             {'6', 7},        {'7', 8},      {'8', 9},      {'9', 10},       {'0', 11},     {VK_BACK, 14},
             {VK_TAB, 15},    {'Q', 16},     {'W', 17},     {'E', 18},       {'R', 19},     {'T', 20},
             {'Y', 21},       {'U', 22},     {'I', 23},     {'O', 24},       {'P', 25},     {VK_RETURN, 28},
             {VK_CONTROL, 29}, {'A', 30},    {'S', 31},     {'D', 32},       {'F', 33},     {'G', 34},
             {'H', 35},       {'J', 36},     {'K', 37},     {'L', 38},       {VK_SHIFT, 42}, {'Z', 44},
             {'X', 45},       {'C', 46},     {'V', 47},     {'B', 48},       {'N', 49},     {'M', 50},
             {VK_MENU, 56},   {VK_SPACE, 57}, {VK_F1, 59},  {VK_F2, 60},     {VK_F3, 61},   {VK_F4, 62},
             {VK_F5, 63},     {VK_F6, 64},   {VK_F7, 65},   {VK_F8, 66},     {VK_F9, 67},   {VK_F10, 68},
             {VK_HOME, 71},   {VK_UP, 72},   {VK_PRIOR, 73}, {VK_LEFT, 75},  {VK_RIGHT, 77}, {VK_END, 79},
             {VK_DOWN, 80},   {VK_NEXT, 81}, {VK_INSERT, 82}, {VK_DELETE, 83}, {VK_F11, 87},  {VK_F12, 88}};
  for (auto& m : map) {
    if (type == 0 && m.vk == code) return m.scan;
    if (type == 1 && m.scan == code) return m.vk;
  }
  if (type == 2) {
    if (code >= 'A' && code <= 'Z') return code;
    if (code >= '0' && code <= '9') return code;
    if (code == VK_SPACE) return ' ';
  }
  return 0;
}
// The high byte carries the shift state: 'a' gives 0x41 and 'A' gives 0x141. Characters other than
// letters, digits and the space give -1.
SHORT WINAPI VkKeyScanA(CHAR ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<SHORT>(ch - 'a' + 'A');
  if (ch >= 'A' && ch <= 'Z') return static_cast<SHORT>(0x100 | ch);
  if ((ch >= '0' && ch <= '9') || ch == ' ') return ch;
  return -1;
}
void WINAPI keybd_event(BYTE vk, BYTE, DWORD flags, ULONG_PTR) { InjectKey(vk, !(flags & KEYEVENTF_KEYUP)); }

BOOL WINAPI GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  *p = S().cursorPos;
  return TRUE;
}
// Changes the stored position without queuing a mouse move.
BOOL WINAPI SetCursorPos(int x, int y) {
  S().cursorPos = {x, y};
  return TRUE;
}
BOOL WINAPI ClipCursor(const RECT*) { return TRUE; }
BOOL WINAPI GetClipCursor(LPRECT r) {
  if (!r) return FALSE;
  *r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}
BOOL WINAPI DragDetect(HWND, POINT) { return FALSE; }
BOOL WINAPI SwapMouseButton(BOOL) { return FALSE; }
BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT t) { return t != nullptr; }
BOOL WINAPI MessageBeep(UINT) { return TRUE; }

HCURSOR WINAPI SetCursor(HCURSOR c) {
  State& s = S();
  HCURSOR old = s.cursor;
  // The backend hears about real changes alone, so setting the same cursor on each WM_SETCURSOR
  // costs it nothing.
  if (c != old) {
    s.cursor = c;
    Backend().CursorChanged(CursorIdOf(c));
  }
  return old;
}
HCURSOR WINAPI GetCursor() { return S().cursor; }
int WINAPI ShowCursor(BOOL show) { return show ? ++S().cursorShow : --S().cursorShow; }

// ---- caret (a position only; edit controls draw their own) ----------------------------------
BOOL WINAPI CreateCaret(HWND h, HBITMAP, int cx, int cy) {
  if (!WErr(h)) return FALSE;
  // Replaces any earlier caret. The hide count starts at 1, so a new caret needs one ShowCaret
  // before it counts as shown.
  g_caret = Caret{h, cx, cy, {0, 0}, 1};
  return TRUE;
}
BOOL WINAPI DestroyCaret() {
  if (!g_caret.hwnd) return FALSE;
  g_caret = Caret{};
  return TRUE;
}
BOOL WINAPI ShowCaret(HWND h) {
  // A null handle stands for whichever window owns the caret; another window's handle is refused.
  if (!g_caret.hwnd || (h && h != g_caret.hwnd)) return FALSE;
  // Hides add up but shows do not go below 0: after two HideCaret calls on a new caret the count
  // is 3, and it takes three ShowCaret calls to reach 0.
  if (g_caret.hide > 0) --g_caret.hide;
  return TRUE;
}
BOOL WINAPI HideCaret(HWND h) {
  if (!g_caret.hwnd || (h && h != g_caret.hwnd)) return FALSE;
  ++g_caret.hide;
  return TRUE;
}
BOOL WINAPI SetCaretPos(int x, int y) {
  if (!g_caret.hwnd) return FALSE;
  g_caret.pos = {x, y};
  return TRUE;
}
BOOL WINAPI GetCaretPos(LPPOINT p) {
  if (!p) return FALSE;
  *p = g_caret.pos;
  return TRUE;
}
UINT WINAPI GetCaretBlinkTime() { return g_caretBlink; }
BOOL WINAPI SetCaretBlinkTime(UINT ms) {
  g_caretBlink = ms;
  return TRUE;
}
