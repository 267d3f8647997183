// The MDI client window ("MDICLIENT") and the default frame and child procedures.
#include "wm.h"

#include <algorithm>
#include <map>

namespace kest::wm {
namespace {
struct Client {
  HWND active = nullptr;
  HMENU windowMenu = nullptr;
  UINT firstChild = 0;
};
std::map<HWND, Client> g_clients;

bool IsMdiChild(HWND h) {
  auto w = W(h);
  return w && (w->exStyle & WS_EX_MDICHILD);
}

std::vector<HWND> Children(HWND client) {
  std::vector<HWND> v;
  if (auto w = W(client))
    for (HWND c : w->children)
      if (IsMdiChild(c)) v.push_back(c);
  return v;
}

void Activate(HWND client, HWND child) {
  Client& c = g_clients[client];
  HWND old = c.active;
  if (old == child) return;
  if (old && W(old)) {
    Send(old, WM_NCACTIVATE, FALSE, 0);
    Send(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  c.active = child && W(child) ? child : nullptr;
  if (!c.active) return;
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Send(child, WM_NCACTIVATE, TRUE, 0);
  Send(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old && W(old) ? old : nullptr), reinterpret_cast<LPARAM>(child));
  if (W(child) && GetFocus() != child && !IsChild(child, GetFocus())) SetFocus(child);
}

void Arrange(HWND client, UINT msg, WPARAM how) {
  RECT area;
  GetClientRect(client, &area);
  std::vector<HWND> kids;
  for (HWND c : Children(client)) {
    auto w = W(c);
    if (w && (w->style & WS_VISIBLE) && !((how & MDITILE_SKIPDISABLED) && (w->style & WS_DISABLED))) kids.push_back(c);
  }
  std::vector<HWND> normal, icons;
  for (HWND c : kids) (IsIconic(c) ? icons : normal).push_back(c);
  if (msg == WM_MDIICONARRANGE || !icons.empty()) {
    int x = 0, cx = GetSystemMetrics(SM_CXMINSPACING), cy = GetSystemMetrics(SM_CYMINSPACING);
    for (HWND c : icons) {
      SetWindowPos(c, nullptr, x, area.bottom - cy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      x += cx;
    }
    if (!icons.empty()) area.bottom -= cy;
    if (msg == WM_MDIICONARRANGE) return;
  }
  int n = static_cast<int>(normal.size());
  if (!n) return;
  for (HWND c : normal)
    if (IsZoomed(c)) ShowWindow(c, SW_RESTORE);
  if (msg == WM_MDICASCADE) {
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int cx = (area.right - area.left) * 3 / 4, cy = (area.bottom - area.top) * 3 / 4;
    // back to front, so the active child ends on top
    for (int i = 0; i < n; ++i) {
      HWND c = normal[n - 1 - i];
      SetWindowPos(c, nullptr, area.left + i * step, area.top + i * step, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return;
  }
  bool horizontal = how & MDITILE_HORIZONTAL;
  for (int i = 0; i < n; ++i) {
    RECT r = area;
    if (horizontal) {
      int h = (area.bottom - area.top) / n;
      r.top = area.top + i * h, r.bottom = i == n - 1 ? area.bottom : r.top + h;
    } else {
      int w = (area.right - area.left) / n;
      r.left = area.left + i * w, r.right = i == n - 1 ? area.right : r.left + w;
    }
    SetWindowPos(normal[i], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT CALLBACK MdiClientProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      Client c;
      if (cs && cs->lpCreateParams) {
        auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        c.windowMenu = static_cast<HMENU>(ccs->hWindowMenu);
        c.firstChild = ccs->idFirstChild;
      }
      g_clients[h] = c;
      return 0;
    }
    case WM_NCDESTROY: g_clients.erase(h); break;
    case WM_MDICREATE: {
      auto* mcs = reinterpret_cast<MDICREATESTRUCTA*>(lp);
      if (!mcs) return 0;
      DWORD style = mcs->style | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                    WS_MAXIMIZEBOX;
      Client& c = g_clients[h];
      UINT id = c.firstChild + static_cast<UINT>(Children(h).size());
      HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style & ~WS_VISIBLE, mcs->x, mcs->y,
                                   mcs->cx, mcs->cy, h, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                   static_cast<HINSTANCE>(mcs->hOwner), mcs);
      if (!child) return 0;
      ShowWindow(child, (mcs->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
      Activate(h, child);
      return reinterpret_cast<LRESULT>(child);
    }
    case WM_PARENTNOTIFY:
      if (LOWORD(wp) == WM_CREATE && IsMdiChild(reinterpret_cast<HWND>(lp))) {
        Activate(h, reinterpret_cast<HWND>(lp));
      } else if (LOWORD(wp) == WM_DESTROY) {
        HWND gone = reinterpret_cast<HWND>(lp);
        Client& c = g_clients[h];
        if (c.active == gone) {
          HWND next = nullptr;
          for (HWND k : Children(h))
            if (k != gone && W(k) && !W(k)->destroying) {
              next = k;
              break;
            }
          // The closing child still learns that it is deactivated.
          Send(gone, WM_NCACTIVATE, FALSE, 0);
          Send(gone, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(gone), reinterpret_cast<LPARAM>(next));
          c.active = nullptr;
          if (next) {
            c.active = next;
            Send(next, WM_NCACTIVATE, TRUE, 0);
            Send(next, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(gone), reinterpret_cast<LPARAM>(next));
          }
        }
      }
      return 0;
    case WM_MDIACTIVATE:
      if (IsMdiChild(reinterpret_cast<HWND>(wp))) Activate(h, reinterpret_cast<HWND>(wp));
      return 0;
    case WM_MDIGETACTIVE: {
      HWND a = g_clients[h].active;
      if (lp) *reinterpret_cast<BOOL*>(lp) = a && IsZoomed(a);
      return reinterpret_cast<LRESULT>(W(a) ? a : nullptr);
    }
    case WM_MDIDESTROY:
      if (IsMdiChild(reinterpret_cast<HWND>(wp))) DestroyWindow(reinterpret_cast<HWND>(wp));
      return 0;
    case WM_MDINEXT: {
      auto kids = Children(h);
      if (kids.size() < 2) return 0;
      HWND from = wp ? reinterpret_cast<HWND>(wp) : g_clients[h].active;
      auto it = std::find(kids.begin(), kids.end(), from);
      HWND next = lp ? (it == kids.begin() || it == kids.end() ? kids.back() : *(it - 1))
                     : (it == kids.end() || it + 1 == kids.end() ? kids.front() : *(it + 1));
      if (!lp && from) SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      Activate(h, next);
      return 0;
    }
    case WM_MDIMAXIMIZE: ShowWindow(reinterpret_cast<HWND>(wp), SW_SHOWMAXIMIZED); return 0;
    case WM_MDIRESTORE: ShowWindow(reinterpret_cast<HWND>(wp), SW_RESTORE); return 0;
    case WM_MDITILE:
    case WM_MDICASCADE:
    case WM_MDIICONARRANGE: Arrange(h, msg, wp); return TRUE;
    case WM_MDISETMENU: {
      HWND frame = GetParent(h);
      HMENU old = GetMenu(frame);
      if (wp) SetMenu(frame, reinterpret_cast<HMENU>(wp));
      if (lp) g_clients[h].windowMenu = reinterpret_cast<HMENU>(lp);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU: {
      HWND frame = GetParent(h);
      DrawMenuBar(frame);
      return reinterpret_cast<LRESULT>(GetMenu(frame));
    }
    case WM_SETFOCUS: {
      HWND a = g_clients[h].active;
      if (a && W(a) && !IsIconic(a)) SetFocus(a);
      return 0;
    }
  }
  return DefWindowProcA(h, msg, wp, lp);
}
}  // namespace

void RegisterMdiClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = MdiClientProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = "MDICLIENT";
  RegisterClassExA(&wc);
}

}  // namespace kest::wm

using namespace kest::wm;

LRESULT WINAPI DefFrameProcA(HWND h, HWND client, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (client && W(client)) {
        auto it = g_clients.find(client);
        UINT id = LOWORD(wp);
        if (it != g_clients.end() && it->second.firstChild && id >= it->second.firstChild && id < 0xF000) {
          for (HWND c : Children(client))
            if (static_cast<UINT>(GetDlgCtrlID(c)) == id) {
              Activate(client, c);
              if (IsIconic(c)) ShowWindow(c, SW_RESTORE);
              return 0;
            }
        }
      }
      break;
    case WM_SIZE:
      if (client && W(client) && wp != SIZE_MINIMIZED) MoveWindow(client, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (client && W(client)) SetFocus(client);
      return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

LRESULT WINAPI DefMDIChildProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  HWND client = GetParent(h);
  switch (msg) {
    case WM_MOUSEACTIVATE:
    case WM_CHILDACTIVATE:
      if (client && g_clients.count(client)) Activate(client, h);
      return msg == WM_MOUSEACTIVATE ? MA_ACTIVATE : 0;
    case WM_SETFOCUS:
      if (client && g_clients.count(client) && g_clients[client].active != h) Activate(client, h);
      break;
    case WM_CLOSE:
      if (client) SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(h), 0);
      return 0;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_NEXTWINDOW) {
        SendMessageA(client, WM_MDINEXT, reinterpret_cast<WPARAM>(h), 0);
        return 0;
      }
      break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

BOOL WINAPI TranslateMDISysAccel(HWND client, LPMSG msg) {
  if (!msg || !client || !g_clients.count(client)) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  if (GetKeyState(VK_CONTROL) >= 0) return FALSE;
  HWND a = g_clients[client].active;
  if (!a) return FALSE;
  if (msg->wParam == VK_F4) {
    PostMessageA(a, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
  }
  if (msg->wParam == VK_F6) {
    SendMessageA(client, WM_MDINEXT, 0, GetKeyState(VK_SHIFT) < 0);
    return TRUE;
  }
  return FALSE;
}
