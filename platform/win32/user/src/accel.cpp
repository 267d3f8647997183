// Accelerator tables: made from entries or an RT_ACCELERATOR resource, copied,
// destroyed, and TranslateAccelerator turning matching keys and characters into
// the commands of their window.
#include "wm.h"

#include <kest/handletable.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {
// Turns lists of ACCEL entries into HACCEL handles and key messages into window commands.
// CreateAcceleratorTableA and LoadAcceleratorsA both end in NewAccel, which stores the list in one
// handle table shared by the module; the other calls look it up there by handle.
// TranslateAcceleratorA walks a list in stored order, so the first matching entry decides.
struct AccelTable {
  std::vector<ACCEL> entries;
};
kest::HandleTable<AccelTable>& Accels() {
  static kest::HandleTable<AccelTable> t{kest::HandleKind::Accelerator};
  return t;
}
HACCEL NewAccel(std::vector<ACCEL> e) {
  auto t = std::make_shared<AccelTable>();
  t->entries = std::move(e);
  return kest::HandleTable<AccelTable>::ToHandle<HACCEL>(Accels().Add(t));
}
}  // namespace

HACCEL WINAPI CreateAcceleratorTableA(LPACCEL a, int n) {
  if (!a || n <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<ACCEL> e(a, a + n);
  // The top bit is the end mark of the resource form read by LoadAcceleratorsA, so it is cleared
  // here.
  for (auto& x : e) x.fVirt &= 0x7F;
  return NewAccel(std::move(e));
}

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE inst, LPCSTR name) {
  DWORD size = 0;
  const BYTE* p = kest::wm::ResourceBytes(inst, name, RT_ACCELERATOR, &size);
  if (!p) return nullptr;
  std::vector<ACCEL> e;
  // An entry takes 8 bytes: flags, key and command as little-endian words, and two bytes that are
  // skipped. With size 20, entries are read at 0 and 8; the last 4 bytes are ignored.
  for (DWORD at = 0; at + 8 <= size; at += 8) {
    WORD f = static_cast<WORD>(p[at] | (p[at + 1] << 8));
    ACCEL a;
    a.fVirt = static_cast<BYTE>(f & 0x7F);
    a.key = static_cast<WORD>(p[at + 2] | (p[at + 3] << 8));
    a.cmd = static_cast<WORD>(p[at + 4] | (p[at + 5] << 8));
    e.push_back(a);
    if (f & 0x80) break;
  }
  if (e.empty()) return nullptr;
  return NewAccel(std::move(e));
}

int WINAPI CopyAcceleratorTableA(HACCEL h, LPACCEL dst, int n) {
  auto t = Accels().Get(h);
  if (!t) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return 0;
  }
  int count = static_cast<int>(t->entries.size());
  if (!dst) return count;
  int k = std::min(n, count);
  for (int i = 0; i < k; ++i) dst[i] = t->entries[i];
  return k;
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL h) { return Accels().Remove(h) ? TRUE : FALSE; }

int WINAPI TranslateAcceleratorA(HWND h, HACCEL acc, LPMSG msg) {
  auto t = Accels().Get(acc);
  if (!t || !msg || !kest::wm::W(h)) return 0;
  UINT m = msg->message;
  bool keyMsg = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  bool charMsg = m == WM_CHAR || m == WM_SYSCHAR;
  if (!keyMsg && !charMsg) return 0;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  for (auto& a : t->entries) {
    bool match = false;
    if (a.fVirt & FVIRTKEY) {
      // Modifiers must match exactly: a Ctrl+S entry does not fire while Shift is also down.
      match = keyMsg && a.key == msg->wParam && ((a.fVirt & FSHIFT) != 0) == shift && ((a.fVirt & FCONTROL) != 0) == ctrl &&
              ((a.fVirt & FALT) != 0) == alt;
    } else {
      match = charMsg && a.key == msg->wParam && ((a.fVirt & FALT) != 0) == (m == WM_SYSCHAR);
    }
    if (!match) continue;
    // Returning 1 swallows the key without sending a command.
    if (!IsWindowEnabled(h)) return 1;
    // A command of the menu bar is updated first and not sent while disabled.
    HMENU bar = GetMenu(h);
    if (bar && GetMenuState(bar, a.cmd, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
      SendMessageA(h, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
      // Read again because the WM_INITMENU handler may have greyed or removed the item.
      UINT state = GetMenuState(bar, a.cmd, MF_BYCOMMAND);
      if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED))) return 1;
    }
    // The 1 in the high word marks a command that came from an accelerator.
    SendMessageA(h, a.cmd >= 0xF000 ? WM_SYSCOMMAND : WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
