// Moving and sizing a window by its caption and frame: the modal loop that
// WM_SYSCOMMAND(SC_MOVE/SC_SIZE) runs. The window follows the mouse as it goes
// (full drag); WM_GETMINMAXINFO bounds the size and WM_MOVING/WM_SIZING may
// change the rectangle before it is applied.
#include "wm.h"

#include <algorithm>

namespace kest::wm {
namespace {

constexpr int kKeyStep = 8;  // pixels an arrow key moves the pointer

bool HasLeft(int e) { return e == WMSZ_LEFT || e == WMSZ_TOPLEFT || e == WMSZ_BOTTOMLEFT; }
bool HasRight(int e) { return e == WMSZ_RIGHT || e == WMSZ_TOPRIGHT || e == WMSZ_BOTTOMRIGHT; }
bool HasTop(int e) { return e == WMSZ_TOP || e == WMSZ_TOPLEFT || e == WMSZ_TOPRIGHT; }
bool HasBottom(int e) { return e == WMSZ_BOTTOM || e == WMSZ_BOTTOMLEFT || e == WMSZ_BOTTOMRIGHT; }

// The rectangle for a pointer offset: the dragged edges move, the size stays in
// the track sizes by stopping the moving edge (the opposite one never moves).
RECT SizedRect(const RECT& orig, int edge, int dx, int dy, const MINMAXINFO& mmi) {
  RECT r = orig;
  auto fit = [](LONG fixed, LONG moving, int sign, LONG lo, LONG hi) {
    LONG len = std::clamp<LONG>(sign * (moving - fixed), lo, std::max(lo, hi));
    return fixed + sign * len;
  };
  if (HasLeft(edge)) r.left = fit(orig.right, orig.left + dx, -1, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
  if (HasRight(edge)) r.right = fit(orig.left, orig.right + dx, 1, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
  if (HasTop(edge)) r.top = fit(orig.bottom, orig.top + dy, -1, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
  if (HasBottom(edge)) r.bottom = fit(orig.top, orig.bottom + dy, 1, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
  return r;
}

void Apply(HWND h, const RECT& screen, bool move) {
  auto w = W(h);
  if (!w) return;
  RECT r = screen;
  if (!IsTopLevel(*w)) {
    POINT o = ClientOrigin(w->parent);
    OffsetRect(&r, -o.x, -o.y);
  }
  SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | (move ? SWP_NOSIZE : 0));
}

// The edge an arrow key picks when sizing from the keyboard.
int EdgeOfKey(UINT vk) {
  switch (vk) {
    case VK_LEFT: return WMSZ_LEFT;
    case VK_RIGHT: return WMSZ_RIGHT;
    case VK_UP: return WMSZ_TOP;
    case VK_DOWN: return WMSZ_BOTTOM;
  }
  return 0;
}

}  // namespace

void SizeMoveLoop(HWND h, WPARAM cmd, POINT pt) {
  auto w = W(h);
  if (!w || (w->style & WS_MAXIMIZE) || !VisibleChain(h)) return;
  bool move = (cmd & 0xFFF0) == SC_MOVE;
  bool keyboard = (cmd & 0x000F) == 0;
  int edge = move ? 0 : static_cast<int>(cmd & 0x000F);
  if (!move && (edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT)) edge = 0;
  if (!move && !keyboard && !edge) return;
  RECT orig;
  GetWindowRect(h, &orig);
  if (keyboard) pt = {(orig.left + orig.right) / 2, orig.top + std::max(1, CaptionHeight(*w)) / 2};
  // A child window is dragged within its parent's client area.
  RECT bounds{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
  if (!IsTopLevel(*w)) {
    GetClientRect(w->parent, &bounds);
    POINT o = ClientOrigin(w->parent);
    OffsetRect(&bounds, o.x, o.y);
  }
  MINMAXINFO mmi = AskMinMaxInfo(h);
  if (!TracksSize(*w)) mmi.ptMinTrackSize = {0, 0}, mmi.ptMaxTrackSize = {INT32_MAX / 2, INT32_MAX / 2};
  POINT start = pt, cur = pt;
  SetCapture(h);
  Send(h, WM_ENTERSIZEMOVE, 0, 0);
  bool cancel = false, done = false;
  auto track = [&](POINT p) {
    p.x = std::clamp<LONG>(p.x, bounds.left, std::max(bounds.left, bounds.right - 1));
    p.y = std::clamp<LONG>(p.y, bounds.top, std::max(bounds.top, bounds.bottom - 1));
    if (p.x == cur.x && p.y == cur.y) return;
    cur = p;
    if (!move && !edge) return;  // keyboard sizing waits for an arrow to pick the edge
    int dx = p.x - start.x, dy = p.y - start.y;
    RECT r;
    if (move) {
      r = orig;
      OffsetRect(&r, dx, dy);
      Send(h, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    } else {
      r = SizedRect(orig, edge, dx, dy, mmi);
      Send(h, WM_SIZING, static_cast<WPARAM>(edge), reinterpret_cast<LPARAM>(&r));
    }
    Apply(h, r, move);
  };
  MSG msg;
  while (!done && W(h)) {
    if (GetCapture() != h) break;  // taken away: the window stays where it got to
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
        track(msg.pt);
        break;
      case WM_LBUTTONUP:
      case WM_NCLBUTTONUP:
        track(msg.pt);
        done = true;
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
        if (keyboard) done = true;
        break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (msg.wParam == VK_ESCAPE) {
          cancel = done = true;
        } else if (msg.wParam == VK_RETURN) {
          done = true;
        } else if (int e = EdgeOfKey(static_cast<UINT>(msg.wParam))) {
          if (!move && !edge) {
            // The first arrow picks the edge; the pointer goes to its middle.
            edge = e;
            start = cur = {HasLeft(e) ? orig.left : HasRight(e) ? orig.right - 1 : (orig.left + orig.right) / 2,
                           HasTop(e) ? orig.top : HasBottom(e) ? orig.bottom - 1 : (orig.top + orig.bottom) / 2};
            break;
          }
          POINT p = cur;
          if (msg.wParam == VK_LEFT) p.x -= kKeyStep;
          if (msg.wParam == VK_RIGHT) p.x += kKeyStep;
          if (msg.wParam == VK_UP) p.y -= kKeyStep;
          if (msg.wParam == VK_DOWN) p.y += kKeyStep;
          track(p);
        }
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP:
      case WM_CHAR:
      case WM_SYSCHAR:
      case WM_RBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONDBLCLK:
      case WM_NCRBUTTONDOWN:
      case WM_NCRBUTTONUP:
        break;
      default:
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
  }
  if (cancel && W(h)) Apply(h, orig, false);
  if (GetCapture() == h) ReleaseCapture();
  if (W(h)) Send(h, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace kest::wm
