// The MDI client window ("MDICLIENT") and the default frame and child procedures.
#include "wm.h"

#include <algorithm>
#include <map>

namespace kest::wm {
namespace {
// State of one client window, kept in g_clients from its WM_CREATE to its WM_NCDESTROY. The
// handles are plain values that can outlive what they name, so they are checked again before use.
struct Client {
  HWND active = nullptr;
  HMENU windowMenu = nullptr;
  // Command id of the first child; child i gets firstChild + i. Zero turns the window list off and
  // makes DefFrameProcA skip its lookup.
  UINT firstChild = 0;
  bool hscroll = false, vscroll = false;  // created with the scroll-bar styles
  // Set while UpdateScrollBars runs. Showing a bar can resize the client and bring WM_SIZE back to
  // that function, which then returns at once instead of recursing.
  bool updating = false;
  HMENU listedIn = nullptr;  // the menu that holds the window list, if any
  bool separator = false;    // and the separator put before it
};
// operator[] makes an empty record for an unknown handle, so the procedures that may see a foreign
// parent test count() or find() first. A reference to a record survives changes to other entries,
// but not the erase of its own.
std::map<HWND, Client> g_clients;

bool IsMdiChild(HWND h) {
  auto w = W(h);
  return w && (w->exStyle & WS_EX_MDICHILD);
}

// Returns a copy, so a caller can send messages that reorder or destroy children while it loops
// over the result.
std::vector<HWND> Children(HWND client) {
  std::vector<HWND> v;
  if (auto w = W(client))
    for (HWND c : w->children)
      if (IsMdiChild(c)) v.push_back(c);
  return v;
}

// The children in the window menu: a separator, then "&1 title" and so on in
// the order they were made, the active one checked, at most nine and then
// "&More Windows...". Their ids stay the list's, so a child that goes leaves
// no gap: the ones after it move up.
constexpr UINT kListed = 9;

// Works from listedIn rather than windowMenu, so the entries leave the menu they were really put
// in even when windowMenu has changed since.
void RemoveWindowList(Client& c) {
  if (c.listedIn && IsMenu(c.listedIn)) {
    // The bound is inclusive: with firstChild 100 this takes out 100 to 108 for the nine windows
    // and 109 for "&More Windows...". An id that is not found leaves the menu as it is.
    for (UINT i = 0; i <= kListed; ++i) RemoveMenu(c.listedIn, c.firstChild + i, MF_BYCOMMAND);
    // The separator was added without a usable id, so it is found by place: once the entries are
    // gone it is the last item. It goes only if this code added one and the last item is still a
    // separator.
    const int last = GetMenuItemCount(c.listedIn) - 1;
    if (c.separator && last >= 0 && (GetMenuState(c.listedIn, last, MF_BYPOSITION) & MF_SEPARATOR))
      RemoveMenu(c.listedIn, last, MF_BYPOSITION);
  }
  // Cleared even when the menu has been destroyed, so that the next refresh does not touch the
  // dead handle.
  c.listedIn = nullptr;
  c.separator = false;
}

// Rebuilds the list instead of patching it: the old entries go, the children are renumbered, and
// the entries are appended anew. A handle without a record is ignored.
void RefreshWindowList(HWND client) {
  auto it = g_clients.find(client);
  if (it == g_clients.end()) return;
  Client& c = it->second;
  // Must come before listedIn is overwritten below, or the entries in the former menu could no
  // longer be found.
  RemoveWindowList(c);
  // A child that is being destroyed is left out, so a refresh made during its destruction does not
  // list it again.
  std::vector<HWND> kids;
  for (HWND k : Children(client))
    if (W(k) && !W(k)->destroying) kids.push_back(k);
  // New children get the highest id, so sorting by id gives the order of creation whatever order
  // Children returns.
  std::stable_sort(kids.begin(), kids.end(), [](HWND a, HWND b) { return GetDlgCtrlID(a) < GetDlgCtrlID(b); });
  // Closes the gaps: with ids 100, 101 and 102, losing 101 turns 102 into 101. This stands before
  // the return below, so the ids are renumbered even when there is no menu to fill.
  for (size_t i = 0; i < kids.size(); ++i)
    SetWindowLongPtrA(kids[i], GWLP_ID, static_cast<LONG_PTR>(c.firstChild + i));
  if (!c.firstChild || !c.windowMenu || !IsMenu(c.windowMenu) || kids.empty()) return;
  c.listedIn = c.windowMenu;
  // An empty menu gets no separator, as the list would otherwise begin with a line.
  if (GetMenuItemCount(c.windowMenu) > 0) {
    AppendMenuA(c.windowMenu, MF_SEPARATOR, 0, nullptr);
    c.separator = true;
  }
  for (size_t i = 0; i < kids.size() && i < kListed; ++i) {
    char title[256] = {};
    // The buffer cuts a title at 255 bytes; the zeroed array leaves an empty string if nothing is
    // copied.
    GetWindowTextA(kids[i], title, sizeof title);
    const std::string text = "&" + std::to_string(i + 1) + " " + title;
    AppendMenuA(c.windowMenu, MF_STRING | (kids[i] == c.active ? MF_CHECKED : MF_UNCHECKED),
                c.firstChild + static_cast<UINT>(i), text.c_str());
  }
  // Takes the id after the ninth entry, the last one that RemoveWindowList clears.
  if (kids.size() > kListed) AppendMenuA(c.windowMenu, MF_STRING, c.firstChild + kListed, "&More Windows...");
}

// Makes child the active one, or none if child is null or gone. The old child is told first, then
// the record and the menu change, and last the new child is raised, told and given the focus.
void Activate(HWND client, HWND child) {
  Client& c = g_clients[client];
  HWND old = c.active;
  // Also ends the recursion: SetFocus below reaches WM_SETFOCUS in DefMDIChildProcA, which can
  // call back here for the same child.
  if (old == child) return;
  if (old && W(old)) {
    Send(old, WM_NCACTIVATE, FALSE, 0);
    Send(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  // Set before the new child gets any message, so that a nested call for it finds it active
  // already and returns.
  c.active = child && W(child) ? child : nullptr;
  // Needs the new c.active, since the check mark goes to that child.
  RefreshWindowList(client);
  if (!c.active) return;
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Send(child, WM_NCACTIVATE, TRUE, 0);
  // The old child is checked a second time, because the messages sent since then may have
  // destroyed it.
  Send(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old && W(old) ? old : nullptr), reinterpret_cast<LPARAM>(child));
  // If the focus is already on the child or on a control inside it, it stays there.
  if (W(child) && GetFocus() != child && !IsChild(child, GetFocus())) SetFocus(child);
}

// Handles tile, cascade and icon arrange. Hidden children are left out; minimised ones go in a row
// along the bottom, and the others share the space above it.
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
  // Tile and cascade come through here too when there are icons, so the row is in place before the
  // rest is measured.
  if (msg == WM_MDIICONARRANGE || !icons.empty()) {
    // The row starts at the left with one spacing cell for each icon: a spacing of 160 gives x =
    // 0, 160, 320. It does not wrap.
    int x = 0, cx = GetSystemMetrics(SM_CXMINSPACING), cy = GetSystemMetrics(SM_CYMINSPACING);
    for (HWND c : icons) {
      SetWindowPos(c, nullptr, x, area.bottom - cy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      x += cx;
    }
    // Takes the icon row out of the area, so the windows arranged below do not cover it.
    if (!icons.empty()) area.bottom -= cy;
    if (msg == WM_MDIICONARRANGE) return;
  }
  int n = static_cast<int>(normal.size());
  if (!n) return;
  // Restored before the sizes are set, so that no child keeps the maximised state in its new
  // place.
  for (HWND c : normal)
    if (IsZoomed(c)) ShowWindow(c, SW_RESTORE);
  if (msg == WM_MDICASCADE) {
    // A caption plus a frame edge, so each child leaves the caption of the one behind it in view.
    // A step of 23 puts them at 0, 23 and 46.
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int cx = (area.right - area.left) * 3 / 4, cy = (area.bottom - area.top) * 3 / 4;
    // back to front, so the active child ends on top
    for (int i = 0; i < n; ++i) {
      HWND c = normal[n - 1 - i];
      SetWindowPos(c, nullptr, area.left + i * step, area.top + i * step, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return;
  }
  // Horizontal tiling stacks full-width rows; otherwise the children become full-height columns
  // side by side.
  bool horizontal = how & MDITILE_HORIZONTAL;
  for (int i = 0; i < n; ++i) {
    RECT r = area;
    if (horizontal) {
      // The division drops the remainder, and the last child takes it: a height of 100 for three
      // gives 0-33, 33-66 and 66-100.
      int h = (area.bottom - area.top) / n;
      r.top = area.top + i * h, r.bottom = i == n - 1 ? area.bottom : r.top + h;
    } else {
      int w = (area.right - area.left) / n;
      r.left = area.left + i * w, r.right = i == n - 1 ? area.right : r.left + w;
    }
    SetWindowPos(normal[i], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The client's scroll bars (when its style asked for them) show only while a
// child reaches outside the client area; they range over what the children
// cover, the present view at position 0. A maximised child hides them.
void UpdateScrollBars(HWND client, HWND leaving = nullptr) {
  auto it = g_clients.find(client);
  auto w = W(client);
  // A client made without scroll-bar styles has nothing to show, so it stops here.
  if (it == g_clients.end() || !w || it->second.updating || (!it->second.hscroll && !it->second.vscroll)) return;
  it->second.updating = true;
  RECT area = ClientRectOf(*w);
  // the area without bars, so showing one does not count against itself
  if (w->style & WS_VSCROLL) area.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w->style & WS_HSCROLL) area.bottom += GetSystemMetrics(SM_CYHSCROLL);
  // Starting from the view itself means the union can never be smaller than what is on screen.
  RECT all = area;
  bool zoomed = false;
  for (HWND c : Children(client)) {
    auto cw = W(c);
    // The child named by leaving may still be in the list while it is being destroyed, so it is
    // skipped by handle.
    if (c == leaving || !cw || !(cw->style & WS_VISIBLE) || cw->destroying) continue;
    if (cw->style & WS_MAXIMIZE) zoomed = true;
    UnionRect(&all, &all, &cw->rc);
  }
  if (zoomed) all = area;
  bool wantH = it->second.hscroll && (all.left < area.left || all.right > area.right);
  bool wantV = it->second.vscroll && (all.top < area.top || all.bottom > area.bottom);
  // Without want the range stays empty, which hides the bar. With it, nMax is inclusive: a view of
  // 0-400 and a child from -50 to 500 give the range -50 to 499 with page 400, so the position can
  // reach 100.
  auto set = [&](int bar, bool want, LONG lo, LONG hi, LONG page) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    if (want) si.nMin = lo, si.nMax = hi - 1, si.nPage = static_cast<UINT>(page);
    SetScrollInfo(client, bar, &si, TRUE);
  };
  set(SB_HORZ, wantH, all.left, all.right, area.right - area.left - (wantV ? GetSystemMetrics(SM_CXVSCROLL) : 0));
  set(SB_VERT, wantV, all.top, all.bottom, area.bottom - area.top - (wantH ? GetSystemMetrics(SM_CYHSCROLL) : 0));
  // Looked up again, because messages sent by SetScrollInfo may have removed the client's record.
  if (auto i2 = g_clients.find(client); i2 != g_clients.end()) i2->second.updating = false;
}

// WM_HSCROLL/WM_VSCROLL of the client: the children move the other way.
void ScrollChildren(HWND client, int bar, WPARAM wp) {
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(client, bar, &si)) return;
  int line = GetSystemMetrics(bar == SB_HORZ ? SM_CXHSCROLL : SM_CYVSCROLL);
  int pos = si.nPos;
  switch (LOWORD(wp)) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
    case SB_THUMBTRACK:
    // nTrackPos is a full int, while the position in wp has just 16 bits.
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
  }
  // The last position is the one where a full page still fits: nMax 499 and page 400 give 100. The
  // inner max calls cope with a zero page and keep the upper bound from falling below nMin, which
  // std::clamp requires.
  pos = std::clamp(pos, si.nMin, std::max(si.nMin, si.nMax - static_cast<int>(std::max<UINT>(si.nPage, 1)) + 1));
  // Fixed before the loop, because each move can reach WM_WINDOWPOSCHANGED in DefMDIChildProcA and
  // change the bar's values midway.
  int d = pos - si.nPos;
  if (!d) return;
  for (HWND c : Children(client)) {
    auto cw = W(c);
    if (!cw) continue;
    RECT r = cw->rc;
    int dx = bar == SB_HORZ ? -d : 0, dy = bar == SB_VERT ? -d : 0;
    SetWindowPos(c, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The children have moved, so the range is measured again and the new view becomes position 0.
  UpdateScrollBars(client);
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
      if (auto w = W(h)) c.hscroll = (w->style & WS_HSCROLL) != 0, c.vscroll = (w->style & WS_VSCROLL) != 0;
      // Stored before UpdateScrollBars, which ignores a client without a record.
      g_clients[h] = c;
      UpdateScrollBars(h);
      return 0;
    }
    case WM_NCDESTROY:
      // The menu belongs to the application and can outlive this window, so the entries are taken
      // out before the record goes.
      RemoveWindowList(g_clients[h]);
      g_clients.erase(h);
      break;
    case WM_SIZE: UpdateScrollBars(h); break;
    case WM_HSCROLL: ScrollChildren(h, SB_HORZ, wp); return 0;
    case WM_VSCROLL: ScrollChildren(h, SB_VERT, wp); return 0;
    case WM_MDICREATE: {
      auto* mcs = reinterpret_cast<MDICREATESTRUCTA*>(lp);
      if (!mcs) return 0;
      DWORD style = mcs->style | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                    WS_MAXIMIZEBOX;
      Client& c = g_clients[h];
      // One past the children that exist: with base 100 and three children the new one gets 103.
      UINT id = c.firstChild + static_cast<UINT>(Children(h).size());
      // Created hidden, so that ShowWindow can show it directly in its normal or maximised state.
      // The menu argument carries the child id, and mcs reaches the child as its creation
      // parameter.
      HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style & ~WS_VISIBLE, mcs->x, mcs->y,
                                   mcs->cx, mcs->cy, h, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                   static_cast<HINSTANCE>(mcs->hOwner), mcs);
      if (!child) return 0;
      ShowWindow(child, (mcs->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
      // Returns at once if the WM_PARENTNOTIFY of the creation has already activated the child.
      Activate(h, child);
      return reinterpret_cast<LRESULT>(child);
    }
    case WM_PARENTNOTIFY:
      // Covers children created directly with WS_EX_MDICHILD as well as those from WM_MDICREATE.
      if (LOWORD(wp) == WM_CREATE && IsMdiChild(reinterpret_cast<HWND>(lp))) {
        Activate(h, reinterpret_cast<HWND>(lp));
      } else if (LOWORD(wp) == WM_DESTROY) {
        HWND gone = reinterpret_cast<HWND>(lp);
        UpdateScrollBars(h, gone);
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
          // Both children get the same pair of handles, the closing one in wParam and its
          // successor in lParam, which is null when none is left.
          Send(gone, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(gone), reinterpret_cast<LPARAM>(next));
          c.active = nullptr;
          if (next) {
            c.active = next;
            Send(next, WM_NCACTIVATE, TRUE, 0);
            Send(next, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(gone), reinterpret_cast<LPARAM>(next));
          }
        }
        // Done for an inactive child too, since its entry must go and the later ids move up.
        RefreshWindowList(h);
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
      // The list is taken before anything moves, so the neighbour is chosen from the order at the
      // start. Both directions wrap round, and an unknown start gives the last child backwards or
      // the first one forwards.
      auto kids = Children(h);
      if (kids.size() < 2) return 0;
      HWND from = wp ? reinterpret_cast<HWND>(wp) : g_clients[h].active;
      auto it = std::find(kids.begin(), kids.end(), from);
      HWND next = lp ? (it == kids.begin() || it == kids.end() ? kids.back() : *(it - 1))
                     : (it == kids.end() || it + 1 == kids.end() ? kids.front() : *(it + 1));
      // Going forward, the child left behind goes to the bottom. If the next were merely raised,
      // the old one would stay right behind it and repeated steps would swap the same two.
      if (!lp && from) SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      Activate(h, next);
      return 0;
    }
    case WM_MDIMAXIMIZE: ShowWindow(reinterpret_cast<HWND>(wp), SW_SHOWMAXIMIZED); return 0;
    case WM_MDIRESTORE: ShowWindow(reinterpret_cast<HWND>(wp), SW_RESTORE); return 0;
    case WM_MDITILE:
    case WM_MDICASCADE:
    case WM_MDIICONARRANGE: Arrange(h, msg, wp); return TRUE;
    // wp replaces the frame's menu bar and lp the window menu; a null one keeps what is there. The
    // result is the bar from before the call.
    case WM_MDISETMENU: {
      HWND frame = GetParent(h);
      HMENU old = GetMenu(frame);
      if (lp) {
        RemoveWindowList(g_clients[h]);
        g_clients[h].windowMenu = reinterpret_cast<HMENU>(lp);
      }
      RefreshWindowList(h);
      if (wp) SetMenu(frame, reinterpret_cast<HMENU>(wp));
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU: {
      HWND frame = GetParent(h);
      RefreshWindowList(h);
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
  // Win32 takes a system colour index plus one in place of a brush handle, because index 0 would
  // read as no brush.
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
        // Lower ids are the application's own commands and go straight on to DefWindowProcA.
        if (it != g_clients.end() && it->second.firstChild && id >= it->second.firstChild) {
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
      // The client fills the whole client area of the frame. A minimised frame has no useful size,
      // so the client keeps its old one.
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
      // Closing goes through the client, whose WM_MDIDESTROY handler destroys the window.
      if (client) SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(h), 0);
      return 0;
    case WM_SETTEXT: {
      // The default procedure runs first, as the list reads the title back and would otherwise
      // show the old one.
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      if (client && g_clients.count(client)) RefreshWindowList(client);
      return r;
    }
    case WM_WINDOWPOSCHANGED: {
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      if (client && g_clients.count(client)) UpdateScrollBars(client);
      return r;
    }
    case WM_SYSCOMMAND:
      // The low four bits of wParam are used by the system and must be masked off before the
      // compare.
      if ((wp & 0xFFF0) == SC_NEXTWINDOW) {
        SendMessageA(client, WM_MDINEXT, reinterpret_cast<WPARAM>(h), 0);
        return 0;
      }
      break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// Takes Ctrl+F4 and Ctrl+F6 for the active child. TRUE means the message is used up and the
// caller's loop should not dispatch it.
BOOL WINAPI TranslateMDISysAccel(HWND client, LPMSG msg) {
  if (!msg || !client || !g_clients.count(client)) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  // GetKeyState returns a negative value while the key is down.
  if (GetKeyState(VK_CONTROL) >= 0) return FALSE;
  HWND a = g_clients[client].active;
  if (!a) return FALSE;
  if (msg->wParam == VK_F4) {
    // Posted, so the child closes after this message has been dealt with and not inside the
    // caller's loop step.
    PostMessageA(a, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
  }
  if (msg->wParam == VK_F6) {
    // Shift makes lParam nonzero, which WM_MDINEXT takes as backwards.
    SendMessageA(client, WM_MDINEXT, 0, GetKeyState(VK_SHIFT) < 0);
    return TRUE;
  }
  return FALSE;
}
