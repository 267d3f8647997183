// The animation control. It decodes nothing: it keeps what it was asked to open and
// play, tells its parent ACN_START/ACN_STOP, and shows an empty frame.
#include "comctl.h"

#include <commctrl.h>
#include <kest/comctl.h>

namespace kest::comctl {
namespace {
// One record per control window: made at WM_NCCREATE, changed by the ACM_* messages, dropped at
// WM_NCDESTROY. GetAnimationState reads the same map.
StateMap<AnimationState> g_anims;

// Sent as WM_COMMAND with the control id in the low word and the code in the high word; a control
// without a parent tells nobody.
void Tell(HWND h, WORD code) {
  if (HWND p = GetParent(h))
    SendMessageA(p, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), code), reinterpret_cast<LPARAM>(h));
}
}  // namespace

LRESULT CALLBACK AnimateProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    g_anims.Make(h);
    FixClassCursor(h);
  }
  auto ap = g_anims.Get(h);
  if (!ap) return DefWindowProcA(h, m, wp, lp);
  AnimationState& a = *ap;
  switch (m) {
    case WM_NCDESTROY: g_anims.Drop(h); break;
    case ACM_OPENA: {
      const char* name = reinterpret_cast<const char*>(lp);
      // The flag is cleared before the parent is told, so a parent that asks for the state while
      // handling ACN_STOP already sees it stopped.
      if (a.playing) {
        a.playing = false;
        Tell(h, ACN_STOP);
      }
      if (!name) {
        a.open = false;
        a.file.clear();
        a.calls.push_back("close");
        return TRUE;
      }
      a.open = true;
      // A pointer value that fits in 16 bits is a resource id and must not be read as text: id 101
      // is recorded as "#101".
      a.file = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : std::string(name);
      a.calls.push_back("open " + a.file);
      // Frames 0 to 0xFFFF with repeat -1 reach ACM_PLAY as from 0, to -1, so the recorded call is
      // "play 0 -1 -1".
      if (GetWindowLongA(h, GWL_STYLE) & ACS_AUTOPLAY) SendMessageA(h, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF));
      return TRUE;
    }
    case ACM_PLAY: {
      if (!a.open) return FALSE;
      a.repeat = static_cast<int>(static_cast<INT_PTR>(wp));
      a.from = static_cast<short>(LOWORD(lp));
      // Going through short keeps the sign: 0xFFFF becomes -1, not 65535.
      a.to = static_cast<short>(HIWORD(lp));
      a.calls.push_back("play " + std::to_string(a.from) + " " + std::to_string(a.to) + " " + std::to_string(a.repeat));
      // Playing no frames (a repeat of 0, or from == to) only shows that frame.
      bool play = a.repeat != 0 && a.from != a.to;
      // ACN_START marks the change from stopped to playing; a second play only updates the range
      // and repeat.
      if (play && !a.playing) {
        a.playing = true;
        Tell(h, ACN_START);
      } else if (!play && a.playing) {
        a.playing = false;
        Tell(h, ACN_STOP);
      }
      return TRUE;
    }
    case ACM_STOP:
      // The call is recorded even when nothing plays, but ACN_STOP needs a playing clip.
      a.calls.push_back("stop");
      if (a.playing) {
        a.playing = false;
        Tell(h, ACN_STOP);
      }
      return TRUE;
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(h, &rc);
      HBRUSH br = nullptr;
      if (HWND p = GetParent(h))
        br = reinterpret_cast<HBRUSH>(SendMessageA(p, WM_CTLCOLORSTATIC, wp, reinterpret_cast<LPARAM>(h)));
      FillRect(reinterpret_cast<HDC>(wp), &rc, br ? br : GetSysColorBrush(COLOR_BTNFACE));
      return TRUE;
    }
  }
  return DefWindowProcA(h, m, wp, lp);
}

}  // namespace kest::comctl

namespace kest {
bool GetAnimationState(HWND h, AnimationState* out) {
  auto a = comctl::g_anims.Get(h);
  if (!a || !out) return false;
  *out = *a;
  return true;
}
}  // namespace kest
