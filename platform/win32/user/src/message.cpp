// The message queue: sending, posting, retrieval order, timers and modal loops.
#include "wm.h"

#include <kest/hooks.h>
#include <kest/wmhooks.h>
#include <kest/wmtest.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <thread>
#include <chrono>

namespace kest::wm {
namespace {
// Keeps one message queue for the windows here and emulates the Win32 calls that fill and drain
// it. Posted messages and input sit in separate lists in the shared state from S(), while quit,
// paint and timer messages are made on demand from flags, windows and due times. Take picks the
// next message; GetMessageA, PeekMessageA, WaitMessage, ModalPump and PumpMessages are built on
// it, and Idle blocks or moves the clock when it finds none. A taken message then passes through
// TranslateMessage, which may queue a character, and DispatchMessageA, which reaches the window
// procedure through Send.
std::function<bool()> g_idleHook;
std::map<std::string, UINT> g_registered;
UINT g_nextRegistered = 0xC000;
int g_inSend = 0;

// A range of 0 to 0 means no filter; otherwise both ends are included.
bool InRange(UINT m, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

// A null filter accepts everything, and -1 accepts just the messages that carry no window.
bool MatchWnd(HWND msgWnd, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return msgWnd == nullptr;
  return msgWnd == filter;
}

DWORD Now() { return static_cast<DWORD>(ClockMs()); }

// Called when input leaves the queue, not when it arrives, so key state matches the messages the
// program has already taken. Codes outside 0 to 255 are ignored, which also guards the table
// index.
void ApplyKeyState(const QMsg& q) {
  if (q.vk < 0 || q.vk > 255) return;
  State& s = S();
  if (q.down) {
    // The toggle bit flips only if the key was up, so auto-repeat leaves it alone. From 0x00, a
    // press gives 0x81, repeats keep 0x81, release gives 0x01, and the next press gives 0x80.
    if (!(s.syncKeys[q.vk] & 0x80)) s.syncKeys[q.vk] ^= 1;  // toggle on each press
    s.syncKeys[q.vk] |= 0x80;
  } else {
    s.syncKeys[q.vk] &= ~0x80;
  }
}

// Mouse input goes to the window that has the capture when it is taken, as
// client input: a press that sets the capture keeps the moves queued behind it.
void ToCapture(MSG& m) {
  State& s = S();
  if (!s.capture || m.hwnd == s.capture || !W(s.capture)) return;
  bool client = m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK;
  bool nc = m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK;
  if (!client && !nc) return;
  if (nc) {
    // The nonclient and client mouse messages run in the same order, so a constant offset converts
    // them: WM_NCLBUTTONDOWN becomes WM_LBUTTONDOWN. The tests below rely on the converted value.
    m.message = m.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    WPARAM k = 0;
    // The key state does not yet include the message being taken. A button's own press must
    // therefore be counted here, and its own release excluded below although the state still shows
    // it down.
    auto held = [&](int vk, UINT down) { return (s.syncKeys[vk] & 0x80) || m.message == down; };
    if (held(VK_LBUTTON, WM_LBUTTONDOWN) && m.message != WM_LBUTTONUP) k |= MK_LBUTTON;
    if (held(VK_RBUTTON, WM_RBUTTONDOWN) && m.message != WM_RBUTTONUP) k |= MK_RBUTTON;
    if (held(VK_MBUTTON, WM_MBUTTONDOWN) && m.message != WM_MBUTTONUP) k |= MK_MBUTTON;
    if (s.syncKeys[VK_SHIFT] & 0x80) k |= MK_SHIFT;
    if (s.syncKeys[VK_CONTROL] & 0x80) k |= MK_CONTROL;
    m.wParam = k;
  }
  // The position is worked out again from the screen point, since the old lParam was relative to
  // another window or to the screen. With the capture's client origin at (100, 50), a point at
  // (130, 80) becomes (30, 30).
  POINT o = ClientOrigin(s.capture);
  m.hwnd = s.capture;
  m.lParam = MAKELPARAM(m.pt.x - o.x, m.pt.y - o.y);
}

// A key goes to the window that has the focus when the key is taken from the
// queue, not when it was pressed: keys typed ahead reach the box or dialog
// that took the focus meanwhile.
void ToFocus(QMsg& q) {
  State& s = S();
  if (!q.toFocus) return;
  // With no live focus window the active window gets the key; if that is gone too, the key keeps
  // the window it was queued with.
  HWND now = s.focus && W(s.focus) ? s.focus : s.active;
  if (now && W(now)) q.msg.hwnd = now;
}

// Looks for a message; fills msg. Returns true when found.
bool Take(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  State& s = S();
  Backend().Poll();
  // posted messages; messages for windows that are gone are dropped
  for (auto it = s.posted.begin(); it != s.posted.end();) {
    if (it->msg.hwnd && !W(it->msg.hwnd)) {
      it = s.posted.erase(it);
      continue;
    }
    if (MatchWnd(it->msg.hwnd, hwnd) && InRange(it->msg.message, lo, hi)) {
      *out = it->msg;
      if (remove) s.posted.erase(it);
      return true;
    }
    ++it;
  }
  // Quit is a flag rather than a queue entry, so matching posted messages are delivered before it.
  // A filter on a particular window never sees it.
  if (s.quitPending && InRange(WM_QUIT, lo, hi) && (!hwnd || hwnd == reinterpret_cast<HWND>(-1))) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, Now(), s.cursorPos};
    if (remove) s.quitPending = false;
    return true;
  }
  for (auto it = s.input.begin(); it != s.input.end();) {
    if (it->toFocus && it->vk >= 0 && MenuModeActive()) {
      // Keys typed ahead of a menu that opened meanwhile are the menu's, as
      // the keys that arrive while it is open. Taking one may run a command
      // that reads the queue again, so the scan starts over.
      const QMsg key = *it;
      // The entry is copied and erased before the menu gets it, because a command run from there
      // can change this list and leave the iterator invalid.
      s.input.erase(it);
      MenuRouteKey(static_cast<UINT>(key.vk), key.down);
      ApplyKeyState(key);
      it = s.input.begin();
      continue;
    }
    // Focus is resolved before the check for dead windows, so a key queued for a window since
    // destroyed can still reach the one that now has the focus.
    ToFocus(*it);
    if (it->msg.hwnd && !W(it->msg.hwnd)) {
      it = s.input.erase(it);
      continue;
    }
    ToCapture(it->msg);
    if (MatchWnd(it->msg.hwnd, hwnd) && InRange(it->msg.message, lo, hi)) {
      *out = it->msg;
      if (remove) {
        // Key state changes only on removal; a peek followed by a take would otherwise apply the
        // same press twice.
        ApplyKeyState(*it);
        s.input.erase(it);
      }
      return true;
    }
    ++it;
  }
  // Nothing is removed for a paint: it is found again on each call for as long as FindPaintWindow
  // reports a window.
  if (InRange(WM_PAINT, lo, hi)) {
    if (HWND p = FindPaintWindow(hwnd == reinterpret_cast<HWND>(-1) ? nullptr : hwnd)) {
      *out = MSG{p, WM_PAINT, 0, 0, Now(), s.cursorPos};
      return true;
    }
  }
  if (InRange(WM_TIMER, lo, hi)) {
    uint64_t now = ClockMs();
    Timer* best = nullptr;
    for (auto& t : s.timers) {
      if (t.due > now || !MatchWnd(t.hwnd, hwnd)) continue;
      // The timer longest overdue wins, and equal due times go to the lower sequence number, so
      // one timer can't starve the others.
      if (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq)) best = &t;
    }
    if (best) {
      *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), Now(), s.cursorPos};
      // The next tick counts from now, not from the old due time, so missed ticks merge into one.
      // A 100 ms timer due at 100 but taken at 350 is next due at 450.
      if (remove) best->due = now + std::max<UINT>(best->elapse, 1);
      return true;
    }
  }
  return false;
}

// Returns UINT64_MAX when there are no timers; callers test for that value before doing arithmetic
// with it.
uint64_t NextTimerDue() {
  uint64_t best = UINT64_MAX;
  for (auto& t : S().timers) best = std::min(best, t.due);
  return best;
}

// Waits for something to arrive. Returns false when nothing ever can.
bool Idle() {
  State& s = S();
  auto& be = Backend();
  uint64_t due = NextTimerDue();
  if (be.CanWait()) {
    int timeout = -1;
    if (due != UINT64_MAX) {
      uint64_t now = ClockMs();
      // An overdue timer gives a timeout of 0, and the cap keeps a distant due time within int. -1
      // is kept for having no timer at all.
      timeout = due > now ? static_cast<int>(std::min<uint64_t>(due - now, 1 << 30)) : 0;
    }
    be.Wait(timeout);
    return true;
  }
  // Reached only when the backend can't wait. A hook that returns true is taken to have produced
  // something, so the caller looks at the queue again.
  if (g_idleHook && g_idleHook()) return true;
  if (!s.posted.empty() || !s.input.empty() || s.quitPending) return true;
  if (due == UINT64_MAX) return false;
  uint64_t now = ClockMs();
  if (due > now) {
    // A virtual clock jumps straight to the due time, so timers fire without real waiting.
    if (IsVirtualClock())
      AdvanceClock(due - now);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(due - now));
  }
  return true;
}
}  // namespace

// Keys taken on arrival (by a menu) never pass the queue, so their state is
// set here for the readers of the queue's key state.
void ApplyKeyState(int vk, bool down) {
  QMsg q;
  q.vk = vk;
  q.down = down;
  ApplyKeyState(q);
}

// Runs the window procedure directly on the caller's stack, bypassing the queue. A missing window
// or procedure yields 0.
LRESULT Send(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto w = W(h);
  if (!w || !w->proc) return 0;
  auto keep = w;  // the window may be destroyed by its own handler
  ++g_inSend;
  LRESULT r = w->proc(h, m, wp, lp);
  --g_inSend;
  return r;
}

void PostInput(const QMsg& q) { S().input.push_back(q); }

// Ticks are never stored in the queue, so erasing the timers is enough; a tick already taken is
// caught by the check in DispatchMessageA.
void KillWindowTimers(HWND h) {
  auto& v = S().timers;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Timer& t) { return t.hwnd == h; }), v.end());
}

// WM_ENTERIDLE names the dialog (MSGF_DIALOGBOX) or the menu's owner (MSGF_MENU) in
// lParam. A dialog not named by the caller is the active window its owner owns.
HWND IdleSource(HWND owner, int msgf, HWND source) {
  if (source && W(source)) return source;
  if (msgf == MSGF_DIALOGBOX) {
    HWND a = GetActiveWindow();
    if (a && a != owner && GetWindow(a, GW_OWNER) == owner) return a;
  }
  return owner;
}

// Returns true once done() holds, and false on quit or when nothing more can arrive. done() is
// tested before each message, so a handler that ends the loop leaves later messages for the outer
// one.
bool ModalPump(HWND owner, int msgf, const std::function<bool()>& done, HWND source) {
  MSG msg;
  bool idleSent = false;
  while (!done()) {
    if (!Take(&msg, nullptr, 0, 0, true)) {
      if (owner && !idleSent && W(owner)) {
        // Sent once per empty spell. The loop then looks at the queue again before waiting, as the
        // owner's handler may have posted something.
        idleSent = true;
        SendMessageA(owner, WM_ENTERIDLE, msgf, reinterpret_cast<LPARAM>(IdleSource(owner, msgf, source)));
        continue;
      }
      if (!Idle()) return false;
      idleSent = false;
      continue;
    }
    idleSent = false;
    if (msg.message == WM_QUIT) {
      // Taking the quit message cleared the flag, so it is raised again with the same code for the
      // enclosing loop to end as well.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    S().msgTime = msg.time, S().msgPos = msg.pt;
    if (CallMsgFilterA(&msg, msgf)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

bool RunModalLoop(HWND owner, int msgf, const std::function<bool()>& done) { return ModalPump(owner, msgf, done); }
bool RunModalLoop(HWND owner, int msgf, HWND source, const std::function<bool()>& done) {
  return ModalPump(owner, msgf, done, source);
}

// An empty function turns the hook off, as Idle tests it before calling.
void SetIdleHook(std::function<bool()> hook) { g_idleHook = std::move(hook); }

int PumpMessages(int limit) {
  int n = 0;
  MSG msg;
  // Peeks first so that a quit message stops the pump but stays pending for whoever calls
  // GetMessageA next. It never waits.
  while (n < limit && Take(&msg, nullptr, 0, 0, false)) {
    if (msg.message == WM_QUIT) break;
    Take(&msg, nullptr, 0, 0, true);
    S().msgTime = msg.time, S().msgPos = msg.pt;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ++n;
  }
  return n;
}

// Steps the clock from one due time to the next rather than in one jump, so each tick is handled
// at its own time. Starting at 0 with a 100 ms timer, advancing 250 ticks at 100 and 200, then
// moves the clock to 250.
int AdvanceAndPump(uint64_t ms) {
  int n = PumpMessages();
  uint64_t end = ClockMs() + ms;
  for (;;) {
    uint64_t due = NextTimerDue();
    uint64_t now = ClockMs();
    if (due > end || due == UINT64_MAX) break;
    if (due > now) AdvanceClock(due - now);
    int k = PumpMessages();
    n += k;
    // Without this the loop would never end when a pending quit stops PumpMessages before it
    // reaches the due timer.
    if (k == 0 && NextTimerDue() <= ClockMs()) break;  // a timer nobody takes
  }
  uint64_t now = ClockMs();
  if (end > now) AdvanceClock(end - now);
  return n + PumpMessages();
}

}  // namespace kest::wm

using namespace kest::wm;
using kest::ClockMs;

LRESULT WINAPI SendMessageA(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (h == HWND_BROADCAST) {
    // The list is copied because handlers may create or destroy top-level windows while it is
    // walked; Send skips those that are gone.
    std::vector<HWND> tops = W(S().desktop)->children;
    for (HWND t : tops) Send(t, m, wp, lp);
    return 0;
  }
  if (!WErr(h)) return 0;
  return Send(h, m, wp, lp);
}

BOOL WINAPI SendNotifyMessageA(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (!WErr(h)) return FALSE;
  Send(h, m, wp, lp);
  return TRUE;
}

// The flags and timeout are ignored: the handler runs to its end. The return value tells only that
// the window was valid, and the handler's own result goes to res.
LRESULT WINAPI SendMessageTimeoutA(HWND h, UINT m, WPARAM wp, LPARAM lp, UINT, UINT, PDWORD_PTR res) {
  if (!WErr(h)) return 0;
  LRESULT r = Send(h, m, wp, lp);
  if (res) *res = static_cast<DWORD_PTR>(r);
  return 1;
}

BOOL WINAPI PostMessageA(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (h == HWND_BROADCAST) {
    for (HWND t : W(S().desktop)->children) PostMessageA(t, m, wp, lp);
    return TRUE;
  }
  // A null window is allowed and queues a message for the thread, which DispatchMessageA will not
  // hand to any window.
  if (h && !WErr(h)) return FALSE;
  QMsg q;
  q.msg = MSG{h, m, wp, lp, static_cast<DWORD>(ClockMs()), S().cursorPos};
  S().posted.push_back(q);
  return TRUE;
}

// There is one queue, so the thread id is ignored.
BOOL WINAPI PostThreadMessageA(DWORD, UINT m, WPARAM wp, LPARAM lp) { return PostMessageA(nullptr, m, wp, lp); }

void WINAPI PostQuitMessage(int code) {
  S().quitPending = true;
  S().quitCode = code;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND h, UINT lo, UINT hi, UINT flags) {
  Backend();
  MSG m;
  if (!Take(&m, h, lo, hi, (flags & PM_REMOVE) != 0)) return FALSE;
  // Time and position follow removed messages only; a mere peek must not change what
  // GetMessageTime and GetMessagePos report.
  if (flags & PM_REMOVE) S().msgTime = m.time, S().msgPos = m.pt;
  if (msg) *msg = m;
  return TRUE;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND h, UINT lo, UINT hi) {
  Backend();
  MSG m;
  for (;;) {
    if (Take(&m, h, lo, hi, true)) break;
    if (!Idle()) {
      // Nothing can ever arrive (headless, no input, no timer): end the loop
      // as WM_QUIT would rather than hang.
      m = MSG{nullptr, WM_QUIT, 0, 0, static_cast<DWORD>(ClockMs()), S().cursorPos};
      break;
    }
  }
  S().msgTime = m.time, S().msgPos = m.pt;
  if (msg) *msg = m;
  // Zero for WM_QUIT is what ends the usual while (GetMessage) loop.
  return m.message != WM_QUIT;
}

BOOL WINAPI WaitMessage() {
  Backend();
  MSG m;
  // Looks without removing, so the message is still there for the caller's next retrieval.
  while (!Take(&m, nullptr, 0, 0, false))
    if (!Idle()) return FALSE;
  return TRUE;
}

DWORD WINAPI GetQueueStatus(UINT flags) {
  State& s = S();
  DWORD st = 0;
  if (!s.posted.empty()) st |= QS_POSTMESSAGE;
  for (auto& q : s.input) {
    UINT m = q.msg.message;
    if (m >= WM_KEYFIRST && m <= WM_KEYLAST) st |= QS_KEY;
    else if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) st |= QS_MOUSEMOVE;
    else st |= QS_MOUSEBUTTON;
  }
  if (FindPaintWindow(nullptr)) st |= QS_PAINT;
  uint64_t now = ClockMs();
  for (auto& t : s.timers)
    if (t.due <= now) st |= QS_TIMER;
  st &= flags;
  // The same set fills both halves: a due timer alone gives 0x00100010.
  return (st << 16) | st;
}

BOOL WINAPI GetInputState() { return !S().input.empty(); }

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  UINT vk = static_cast<UINT>(msg->wParam);
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  int ch = -1;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl turns letters into control codes 1 to 26, so Ctrl+C gives 67 - 65 + 1 = 3. Otherwise
    // Shift and Caps Lock cancel each other out, and both together give lower case.
    if (ctrl) ch = static_cast<int>(vk - 'A' + 1);
    else ch = (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
  } else if (vk >= '0' && vk <= '9') {
    static const char shifted[] = ")!@#$%^&*(";
    // Indexed by digit, so Shift+2 picks '@'.
    ch = shift ? shifted[vk - '0'] : static_cast<int>(vk);
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    ch = static_cast<int>('0' + vk - VK_NUMPAD0);
  } else {
    switch (vk) {
      case VK_SPACE: ch = ' '; break;
      case VK_RETURN: ch = 13; break;
      case VK_TAB: ch = 9; break;
      case VK_ESCAPE: ch = 27; break;
      case VK_BACK: ch = 8; break;
      case VK_OEM_MINUS: ch = shift ? '_' : '-'; break;
      case VK_OEM_PLUS: ch = shift ? '+' : '='; break;
      case VK_OEM_COMMA: ch = shift ? '<' : ','; break;
      case VK_OEM_PERIOD: ch = shift ? '>' : '.'; break;
      case VK_OEM_1: ch = shift ? ':' : ';'; break;
      case VK_OEM_2: ch = shift ? '?' : '/'; break;
      case VK_OEM_3: ch = shift ? '~' : '`'; break;
      case VK_MULTIPLY: ch = '*'; break;
      case VK_ADD: ch = '+'; break;
      case VK_SUBTRACT: ch = '-'; break;
      case VK_DECIMAL: ch = '.'; break;
      case VK_DIVIDE: ch = '/'; break;
    }
  }
  // Keys without a character, such as arrows and function keys, end here and queue nothing.
  if (ch < 0) return FALSE;
  QMsg q;
  q.msg = MSG{msg->hwnd, msg->message == WM_SYSKEYDOWN ? static_cast<UINT>(WM_SYSCHAR) : static_cast<UINT>(WM_CHAR),
              static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt};
  // Goes to the front so the character is retrieved right after its key, ahead of messages already
  // posted and of the next key.
  S().posted.push_front(q);
  return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a callback bypasses the window procedure, which also lets timers without a window
  // work.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // The timer must still exist: a killed timer's tick is not delivered.
    bool live = false;
    for (auto& t : S().timers) live |= t.hwnd == msg->hwnd && t.id == msg->wParam;
    if (live) proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(ClockMs()));
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (!W(msg->hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (msg->message == WM_TIMER) {
    bool live = false;
    // The timer may have been killed between taking the tick and dispatching it, so it is looked
    // up again.
    for (auto& t : S().timers) live |= t.hwnd == msg->hwnd && t.id == msg->wParam;
    if (!live) return 0;
  }
  LRESULT r = Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT) {
    // A window that neither painted nor validated would be asked again forever.
    if (auto w = W(msg->hwnd)) w->internalPaint = false;
  }
  return r;
}

LONG WINAPI GetMessageTime() { return static_cast<LONG>(S().msgTime); }
DWORD WINAPI GetMessagePos() {
  POINT p = S().msgPos;
  return static_cast<DWORD>(MAKELONG(p.x, p.y));
}
LPARAM WINAPI GetMessageExtraInfo() { return 0; }
BOOL WINAPI InSendMessage() { return FALSE; }

UINT WINAPI RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string key(name);
  // Names are compared without regard to ASCII case, so "MyMsg" and "MYMSG" share one id.
  for (auto& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  auto it = g_registered.find(key);
  if (it != g_registered.end()) return it->second;
  // Ids run from 0xC000 to 0xFFFF, 16384 names in all; after that new names get 0 while known ones
  // still resolve.
  if (g_nextRegistered > 0xFFFF) return 0;
  return g_registered[key] = g_nextRegistered++;
}

// ---- timers ---------------------------------------------------------------------------
UINT_PTR WINAPI SetTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  Backend();
  // Lets a failure be forced, before any timer has been touched.
  if (kest::ShouldFail("SetTimer")) {
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return 0;
  }
  if (h && !WErr(h)) return 0;
  State& s = S();
  if (!h) {
    // Thread timers get fresh ids unless an existing one is given again.
    bool known = false;
    for (auto& t : s.timers) known |= (!t.hwnd && t.id == id);
    if (!known) id = ++s.nextSysTimerId;
  }
  if (elapse < 10) elapse = 10;  // the system minimum
  uint64_t due = ClockMs() + elapse;
  for (auto& t : s.timers) {
    if (t.hwnd == h && t.id == id) {
      // Setting an existing timer again restarts its period but keeps its sequence number, and so
      // its place among timers due together.
      t.elapse = elapse, t.due = due, t.proc = proc;
      // Zero would read as failure, so a window timer with id 0 reports 1. It is still stored
      // under 0, and its messages carry 0.
      return h ? (id ? id : 1) : id;
    }
  }
  s.timers.push_back(Timer{h, id, elapse, due, proc, ++s.timerSeq});
  return h ? (id ? id : 1) : id;
}

// The window and id must both match; a thread timer is found with a null window and the id
// SetTimer returned.
BOOL WINAPI KillTimer(HWND h, UINT_PTR id) {
  auto& v = S().timers;
  auto it = std::find_if(v.begin(), v.end(), [&](const Timer& t) { return t.hwnd == h && t.id == id; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}

UINT WINAPI GetDoubleClickTime() { return S().dblClickTime; }
BOOL WINAPI SetDoubleClickTime(UINT ms) {
  // Zero restores the default of 500 ms.
  S().dblClickTime = ms ? ms : 500;
  return TRUE;
}
