// Menus: handles and items, templates from resources, the menu bar in the
// non-client area, popup windows and menu mode, TrackPopupMenu.
//
// Menu mode does not block: opening the menu bar returns at once and the input
// that follows is routed to the open menu until it closes. TrackPopupMenu runs
// the same mode inside a modal loop, or asks the popup-menu hook.
#include "wm.h"

#include <kest/utf.h>

#include <kest/wmhooks.h>
#include <kest/wmtest.h>

#include <algorithm>
#include <cstring>

namespace kest::wm {
namespace {
// A set sub makes the item a popup, and the search by command then skips its id. For bitmap and
// owner-draw items, data holds the value passed in place of the text.
struct Item {
  UINT flags = 0;  // MF_* type and state bits
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;
  ULONG_PTR data = 0;
};
// parents works as a reference count: Release destroys the menu when the last item that holds it
// lets go.
struct Menu {
  std::vector<Item> items;
  bool popup = false;
  int parents = 0;  // items of other menus that hold it
};
// A local static is built on first use, so menus can be created while other globals are still
// being initialised.
HandleTable<Menu>& Menus() {
  static HandleTable<Menu> t{HandleKind::Menu};
  return t;
}
std::shared_ptr<Menu> M(HMENU h) { return h ? Menus().Get(h) : nullptr; }
// Like M, but records the error for the caller. The shared_ptr from either keeps the Menu object
// alive even if its handle is destroyed in the meantime.
std::shared_ptr<Menu> MErr(HMENU h) {
  auto m = M(h);
  if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return m;
}
HMENU NewMenu(bool popup) {
  auto m = std::make_shared<Menu>();
  m->popup = popup;
  return HandleTable<Menu>::ToHandle<HMENU>(Menus().Add(m));
}

void Release(HMENU sub);
// The handle leaves the table before the submenus are released. A menu that contains itself is
// then not found the second time, and the recursion ends.
void DestroyTree(HMENU h) {
  auto m = M(h);
  if (!m) return;
  Menus().Remove(h);
  for (auto& it : m->items)
    if (it.sub) Release(it.sub);
}
void Release(HMENU sub) {
  auto s = M(sub);
  if (!s) return;  // already destroyed
  // A submenu held by two menus survives the first release and goes with the second.
  if (--s->parents <= 0) DestroyTree(sub);
}

// The item by command (searching submenus) or by position.
bool Find(HMENU h, UINT pos, UINT flags, std::shared_ptr<Menu>* owner, size_t* index, int depth = 0) {
  auto m = M(h);
  // The depth limit ends the search in menus that contain each other.
  if (!m || depth > 16) return false;
  // A position counts in h alone; submenus are never searched for it.
  if (flags & MF_BYPOSITION) {
    if (pos >= m->items.size()) return false;
    *owner = m, *index = pos;
    return true;
  }
  // Searches depth first in item order, and the first match wins. The owner handed back may be a
  // submenu of h, so callers must change the item through owner and index.
  for (size_t i = 0; i < m->items.size(); ++i) {
    auto& it = m->items[i];
    if (!it.sub && it.id == pos && !(it.flags & MF_SEPARATOR)) {
      *owner = m, *index = i;
      return true;
    }
    if (it.sub && Find(it.sub, pos, flags, owner, index, depth + 1)) return true;
  }
  // A popup may be named by its handle.
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].sub && reinterpret_cast<UINT_PTR>(m->items[i].sub) == pos) {
      *owner = m, *index = i;
      return true;
    }
  return false;
}

// Builds an item without inserting it. For a popup the submenu's count has already gone up on
// return, so the caller must store the item.
bool MakeItem(UINT flags, UINT_PTR id, LPCSTR text, Item* out) {
  Item it;
  // Keeps just the bits that describe the item; call flags such as MF_BYPOSITION are not stored.
  it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK |
                      MF_HELP | MF_DEFAULT | MF_BITMAP | MF_OWNERDRAW | MFT_RADIOCHECK);
  if (flags & MF_POPUP) {
    // With MF_POPUP the id argument is a menu handle.
    it.sub = reinterpret_cast<HMENU>(id);
    auto s = M(it.sub);
    if (!s) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return false;
    }
    s->parents++;
    // A menu made by CreateMenu becomes a popup once it is attached to another.
    s->popup = true;
  } else {
    it.id = static_cast<UINT>(id);
  }
  // For these types text is a value of the caller's and not a string, so it is kept without being
  // read.
  if (flags & (MF_BITMAP | MF_OWNERDRAW))
    it.data = reinterpret_cast<ULONG_PTR>(text);
  else if (text && !(flags & MF_SEPARATOR))
    it.text = text;
  *out = it;
  return true;
}

// Reads a menu template; every read is checked against the size.
struct Reader {
  const BYTE* p;
  size_t n, at = 0;
  bool ok = true;
  // Reads a little-endian number: the bytes 34 12 give 0x1234. Past the end it returns 0 and
  // clears ok, which nothing sets again, so a caller can read several fields and test ok once.
  uint32_t U(int bytes) {
    if (at + bytes > n) {
      ok = false;
      return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[at + i]) << (8 * i);
    at += bytes;
    return v;
  }
  // A 0-terminated UTF-16 text (a missing terminator fails the template).
  std::string Str() {
    // units leaves out the terminator, while at ends up behind it, ready for the next field.
    size_t start = at, units = 0;
    for (;;) {
      uint32_t c = U(2);
      if (!ok || !c) break;
      ++units;
    }
    return kest::Utf16LeToUtf8(p + start, units);
  }
  // Rounds up to a multiple of four, counted from the start of the template: 5 becomes 8, and 8
  // stays 8.
  void Align4() { at = (at + 3) & ~size_t(3); }
};

// Reads items into a menu until one is marked as the last. The items of a popup follow it directly
// in the data, so each popup is read by a nested call that continues with the same reader.
bool ParseItems(Reader& r, HMENU into, bool ex, int depth) {
  if (depth > 16) return false;
  for (;;) {
    Item it;
    bool last, popup;
    // The extended form has 32-bit fields on 4-byte boundaries; the older one packs 16-bit fields
    // without padding.
    if (ex) {
      r.Align4();
      uint32_t type = r.U(4), state = r.U(4), id = r.U(4), res = r.U(2);
      it.text = r.Str();
      r.Align4();
      last = res & 0x80, popup = res & 0x01;
      it.flags = (type & (MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MFT_RADIOCHECK)) |
                 (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT));
      it.id = id;
      if (popup) r.U(4);  // help id
    } else {
      uint32_t f = r.U(2);
      last = f & MF_END, popup = f & MF_POPUP;
      // In the older form a popup has no id field, and reading one would shift everything after
      // it.
      if (!popup) it.id = r.U(2);
      it.text = r.Str();
      it.flags = f & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP);
      // The older form writes a separator as an item with id 0 and no text.
      if (!popup && it.id == 0 && it.text.empty()) it.flags |= MF_SEPARATOR;
    }
    // One test covers all reads of the item, and it comes before anything is added to the menu.
    if (!r.ok) return false;
    if (popup) {
      HMENU sub = NewMenu(true);
      if (!ParseItems(r, sub, ex, depth + 1)) {
        // This submenu is not attached yet, so nobody else would free it. What is already in the
        // parent goes when ParseTemplate destroys the root.
        DestroyTree(sub);
        return false;
      }
      it.flags |= MF_POPUP;
      it.sub = sub;
      // The item is built here without MakeItem, so the count for its single holder is set by
      // hand.
      M(sub)->parents = 1;
    }
    M(into)->items.push_back(it);
    if (last) return true;
  }
}

// Reads version 0 or 1 of the format and returns null for others. On failure the partly built tree
// is destroyed.
HMENU ParseTemplate(const BYTE* p, size_t n) {
  Reader r{p, n};
  uint32_t version = r.U(2), offset = r.U(2);
  if (!r.ok || version > 1) return nullptr;
  bool ex = version == 1;
  // The offset counts from the end of the four header bytes: an offset of 4 puts the first item at
  // byte 8.
  r.at += offset;
  HMENU h = NewMenu(false);
  if (r.at >= n || !ParseItems(r, h, ex, 0)) {
    DestroyTree(h);
    return nullptr;
  }
  return h;
}

// ---- layout ------------------------------------------------------------------------------
constexpr int kBarPad = 6, kPopupItemH = 18, kPopupSepH = 9, kPopupLeft = 18, kPopupRight = 20;

// The text as drawn, for measuring: "&File" gives "File", "A && B" gives "A & B", and a lone & at
// the very end stays.
std::string VisibleText(const std::string& t) {
  std::string r;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '&' && i + 1 < t.size()) {
      if (t[i + 1] == '&') r += '&';
      ++i;
      if (t[i] != '&') r += t[i];
      continue;
    }
    r += t[i];
  }
  return r;
}

// Measures in a memory DC, so no window is needed, with the same font that the bar and the popups
// draw with.
int TextWidth(const std::string& s) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ of = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE sz{0, 0};
  std::string v = VisibleText(s);
  GetTextExtentPoint32A(dc, v.c_str(), static_cast<int>(v.size()), &sz);
  // The old font goes back before the DC is deleted, since a DC should not be deleted with a
  // foreign object selected.
  SelectObject(dc, of);
  DeleteDC(dc);
  return sz.cx;
}

// Item rectangles relative to the bar's top-left, for a bar of the given width.
std::vector<RECT> BarLayout(HMENU menu, int width) {
  std::vector<RECT> out;
  auto m = M(menu);
  if (!m) return out;
  int x = 0, y = 0, h = GetSystemMetrics(SM_CYMENU);
  for (auto& it : m->items) {
    int w = TextWidth(it.text) + 2 * kBarPad;
    // Starts a new row when the item does not fit or asks for a break. In a width of 100, items of
    // 60 and 50 land on two rows. The x > 0 test keeps an item wider than the bar from leaving an
    // empty row above it.
    if ((x > 0 && x + w > width) || (it.flags & (MF_MENUBARBREAK | MF_MENUBREAK) && x > 0)) x = 0, y += h;
    out.push_back({x, y, x + w, y + h});
    x += w;
  }
  return out;
}

// One open popup: its menu, its window and the highlighted item, with -1 for none.
struct Level {
  HMENU menu;
  HWND wnd;
  int sel = -1;
};
// The single state of menu mode; just one menu can be active at a time. levels runs from the
// outermost popup to the deepest, and bar is null for a tracked popup. result is what
// TrackPopupMenuEx returns.
struct Mode {
  bool active = false;
  HWND owner = nullptr;
  HMENU bar = nullptr;
  int barItem = -1;
  bool barOpen = false;  // the bar item's popup is showing
  std::vector<Level> levels;
  bool tracking = false;  // TrackPopupMenu
  UINT tpmFlags = 0;
  int result = 0;
} g_mode;

HWND PopupWindowFor(HMENU menu, POINT at);

// The owner is checked for each message, because its handler for an earlier one may have destroyed
// it.
void Notify(UINT m, WPARAM wp, LPARAM lp) {
  if (g_mode.owner && W(g_mode.owner)) Send(g_mode.owner, m, wp, lp);
}

void RedrawBar() {
  if (g_mode.bar && W(g_mode.owner)) DrawNonClient(g_mode.owner);
}

// Closes the deepest popup first and leaves k levels open; 0 closes them all.
void CloseLevelsFrom(size_t k) {
  while (g_mode.levels.size() > k) {
    HWND w = g_mode.levels.back().wnd;
    // Removed from the list before the window is destroyed, so that messages sent during the
    // destruction no longer find this level.
    g_mode.levels.pop_back();
    if (W(w)) DestroyWindow(w);
  }
  if (k == 0) g_mode.barOpen = false;
}

// Ends the mode; a second call does nothing. The popups close first, then the owner gets the
// closing WM_MENUSELECT and WM_EXITMENULOOP.
void Exit() {
  if (!g_mode.active) return;
  CloseLevelsFrom(0);
  // Cleared before the notifications, so a handler that calls EndMenu returns at once.
  g_mode.active = false;
  Notify(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  Notify(WM_EXITMENULOOP, g_mode.tracking ? TRUE : FALSE, 0);
  HWND owner = g_mode.owner;
  // Reset before the bar is drawn, so no item is left highlighted.
  g_mode.barItem = -1;
  if (g_mode.bar && W(owner)) DrawNonClient(owner);
}

// Ends the mode and then delivers the command, so the owner sees WM_EXITMENULOOP before
// WM_COMMAND.
void Choose(UINT cmd) {
  // Copied before Exit, whose notifications run owner code that may start another menu and
  // overwrite g_mode.
  HWND owner = g_mode.owner;
  bool tracking = g_mode.tracking;
  UINT flags = g_mode.tpmFlags;
  Exit();
  if (tracking && (flags & TPM_RETURNCMD)) {
    g_mode.result = static_cast<int>(cmd);
    return;
  }
  g_mode.result = 1;
  if (tracking && (flags & TPM_NONOTIFY)) return;
  // Ids from 0xF000 up are system commands: SC_CLOSE goes out as WM_SYSCOMMAND, an id of 100 as
  // WM_COMMAND. Posting lets the handler run after the menu code has returned.
  if (W(owner)) PostMessageA(owner, cmd >= 0xF000 ? WM_SYSCOMMAND : WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
}

// Moves the highlight in one popup; -1 clears it without a WM_MENUSELECT.
void Select(size_t level, int item) {
  Level& l = g_mode.levels[level];
  // Mouse moves inside one item end here, so the owner is not told of the same item again and
  // again.
  if (l.sel == item) return;
  l.sel = item;
  auto m = M(l.menu);
  if (m && item >= 0 && item < static_cast<int>(m->items.size())) {
    auto& it = m->items[item];
    UINT f = (it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR)) | MF_HILITE | MF_MOUSESELECT;
    // A popup item is reported by its position, a command by its id.
    Notify(WM_MENUSELECT, MAKEWPARAM(it.sub ? static_cast<UINT>(item) : it.id, f), reinterpret_cast<LPARAM>(l.menu));
  }
  if (W(l.wnd)) InvalidateRect(l.wnd, nullptr, TRUE);
}

void OpenLevel(HMENU menu, POINT at, int indexInParent) {
  // Sent before the window is made, so the owner can still add, remove or enable items and the
  // popup is sized for the result.
  Notify(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(indexInParent, FALSE));
  // The handler may have ended the mode or destroyed the menu.
  if (!g_mode.active || !M(menu)) return;
  HWND w = PopupWindowFor(menu, at);
  g_mode.levels.push_back({menu, w, -1});
}

// Opens the popup of a bar item below it.
void OpenBarItem(int item) {
  auto bm = M(g_mode.bar);
  // Closes the former popup and also clears barOpen, so an item that opens nothing leaves the bar
  // marked as closed.
  CloseLevelsFrom(0);
  g_mode.barItem = item;
  if (!bm || item < 0 || item >= static_cast<int>(bm->items.size())) return;
  auto& it = bm->items[item];
  UINT f = (it.flags & (MF_GRAYED | MF_DISABLED | MF_POPUP)) | MF_HILITE;
  Notify(WM_MENUSELECT, MAKEWPARAM(it.sub ? static_cast<UINT>(item) : it.id, f), reinterpret_cast<LPARAM>(g_mode.bar));
  // A command or a grayed item is highlighted, but no popup opens.
  if (it.sub && !(it.flags & (MF_GRAYED | MF_DISABLED))) {
    auto ow = W(g_mode.owner);
    RECT bar = MenuBarRect(*ow);
    auto rects = BarLayout(g_mode.bar, bar.right - bar.left);
    POINT o = WindowOrigin(g_mode.owner);
    // The item rectangles are relative to the bar and the bar to the window, so both offsets and
    // the window's origin are added to get screen coordinates.
    POINT at{o.x + bar.left + rects[item].left, o.y + bar.top + rects[item].bottom};
    g_mode.barOpen = true;
    OpenLevel(it.sub, at, item);
  }
  RedrawBar();
}

// Acts on an item of a level: a command is chosen, a popup opens.
void Activate(size_t level, int item) {
  auto m = M(g_mode.levels[level].menu);
  if (!m || item < 0 || item >= static_cast<int>(m->items.size())) return;
  auto& it = m->items[item];
  if (it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) return;
  if (it.sub) {
    // Removes deeper popups first, so that the new one becomes level + 1.
    CloseLevelsFrom(level + 1);
    RECT r;
    GetWindowRect(g_mode.levels[level].wnd, &r);
    int y = r.top + 2;
    // The rows have two heights, so the offset of the item has to be summed from those above it.
    for (int i = 0; i < item; ++i) y += (m->items[i].flags & MF_SEPARATOR) ? kPopupSepH : kPopupItemH;
    // Three pixels less than the right edge make the submenu overlap its parent slightly.
    OpenLevel(it.sub, POINT{r.right - 3, y}, item);
    return;
  }
  Choose(it.id);
}

// Finds the row by height alone; x is not looked at. A separator gives -1, as does a point below
// the last item.
int PopupItemAt(HMENU menu, POINT client) {
  auto m = M(menu);
  if (!m) return -1;
  int y = 2;
  for (size_t i = 0; i < m->items.size(); ++i) {
    int h = (m->items[i].flags & MF_SEPARATOR) ? kPopupSepH : kPopupItemH;
    if (client.y >= y && client.y < y + h) return (m->items[i].flags & MF_SEPARATOR) ? -1 : static_cast<int>(i);
    y += h;
  }
  return -1;
}

// Draws one popup and its border. The menu comes from the window's user data and the highlight
// from the matching entry in g_mode.levels.
LRESULT CALLBACK PopupProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT cr;
    GetClientRect(h, &cr);
    FillRect(dc, &cr, GetSysColorBrush(COLOR_MENU));
    HMENU menu = reinterpret_cast<HMENU>(GetWindowLongPtrA(h, GWLP_USERDATA));
    // Stays -1 while the window is not in levels, as when it is painted before OpenLevel has added
    // it.
    int sel = -1;
    for (auto& l : g_mode.levels)
      if (l.wnd == h) sel = l.sel;
    auto m = M(menu);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ of = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int y = 0;
    for (size_t i = 0; m && i < m->items.size(); ++i) {
      auto& it = m->items[i];
      if (it.flags & MF_SEPARATOR) {
        RECT s{2, y + kPopupSepH / 2 - 1, cr.right - 2, y + kPopupSepH / 2 + 1};
        DrawEdge(dc, &s, EDGE_ETCHED, BF_TOP);
        y += kPopupSepH;
        continue;
      }
      RECT r{0, y, cr.right, y + kPopupItemH};
      bool hot = static_cast<int>(i) == sel;
      bool gray = it.flags & (MF_GRAYED | MF_DISABLED);
      if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(gray ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      if (it.flags & MF_CHECKED) {
        RECT c{2, y + 2, 2 + kPopupItemH - 4, y + kPopupItemH - 2};
        DrawFrameControl(dc, &c, DFC_MENU, (it.flags & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK);
      }
      std::string text = it.text, accel;
      // A tab splits the text: "&Close\tAlt+F4" draws "Close" at the left and "Alt+F4" at the
      // right.
      if (auto tab = text.find('\t'); tab != std::string::npos) accel = text.substr(tab + 1), text.resize(tab);
      RECT t{kPopupLeft, y, cr.right - kPopupRight, y + kPopupItemH};
      DrawTextA(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
      if (!accel.empty()) DrawTextA(dc, accel.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
      if (it.sub) {
        RECT a{cr.right - kPopupRight + 4, y + 2, cr.right - 2, y + kPopupItemH - 2};
        DrawFrameControl(dc, &a, DFC_MENU, DFCS_MENUARROW);
      }
      y += kPopupItemH;
    }
    SelectObject(dc, of);
    EndPaint(h, &ps);
    return 0;
  }
  // A click in the popup must not take the activation away from the owner.
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  if (msg == WM_NCCALCSIZE) {
    auto* r = reinterpret_cast<RECT*>(lp);
    // Leaves two pixels on each side for the edge drawn in WM_NCPAINT; PopupWindowFor adds the
    // same four to its size.
    InflateRect(r, -2, -2);
    return 0;
  }
  if (msg == WM_NCPAINT) {
    HDC dc = GetWindowDC(h);
    RECT r;
    GetWindowRect(h, &r);
    // A window DC has its origin at the window's corner, so the screen rectangle is moved to 0, 0.
    OffsetRect(&r, -r.left, -r.top);
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    ReleaseDC(h, dc);
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

HWND PopupWindowFor(HMENU menu, POINT at) {
  auto m = M(menu);
  // The smallest width, and a height that begins with the two-pixel border above and below. Three
  // items and a separator make 4 + 3 * 18 + 9 = 67.
  int w = 60, h = 4;
  for (auto& it : m->items) {
    if (it.flags & MF_SEPARATOR) {
      h += kPopupSepH;
      continue;
    }
    std::string text = it.text, accel;
    if (auto tab = text.find('\t'); tab != std::string::npos) accel = text.substr(tab + 1), text.resize(tab);
    // The label and the shortcut are measured apart, with 16 pixels between them when there is a
    // shortcut.
    w = std::max(w, kPopupLeft + TextWidth(text) + (accel.empty() ? 0 : 16 + TextWidth(accel)) + kPopupRight + 4);
    h += kPopupItemH;
  }
  int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
  // A popup that would leave the screen is pushed back inside; if it is larger than the screen, it
  // starts at 0.
  if (at.x + w > sx) at.x = std::max(0, sx - w);
  if (at.y + h > sy) at.y = std::max(0, sy - h);
  HWND p = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "#32768", "", WS_POPUP, at.x, at.y, w,
                           h, nullptr, nullptr, nullptr, nullptr);
  // PopupProc finds the menu to draw here, so it is set before the window is shown.
  SetWindowLongPtrA(p, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(menu));
  ShowWindow(p, SW_SHOWNA);
  return p;
}

// Returns the first item whose letter after & matches. Virtual key codes of letters are the
// capital ASCII codes, hence the upper case: "Mi&nimize" answers to N.
int Mnemonic(HMENU menu, UINT vk) {
  auto m = M(menu);
  if (!m) return -1;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const std::string& t = m->items[i].text;
    auto a = t.find('&');
    if (a == std::string::npos || a + 1 >= t.size()) continue;
    char c = t[a + 1];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (static_cast<UINT>(static_cast<unsigned char>(c)) == vk) return static_cast<int>(i);
  }
  return -1;
}

// Steps past separators and wraps round; grayed items are not skipped. From -1 with step 1 it
// begins at item 0. After n tries it gives up, so a menu of separators returns -1.
int NextItem(HMENU menu, int from, int step) {
  auto m = M(menu);
  if (!m || m->items.empty()) return -1;
  int n = static_cast<int>(m->items.size());
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = (i + step + n) % n;
    if (i < 0) i = 0;
    if (!(m->items[i].flags & MF_SEPARATOR)) return i;
  }
  return -1;
}

// Starts the mode from a fresh state. The messages at the end run owner code that may end the mode
// again, so later steps test g_mode.active.
void Enter(HWND owner, HMENU bar, bool tracking, UINT flags) {
  g_mode = Mode{};
  g_mode.active = true;
  g_mode.owner = owner;
  g_mode.bar = bar;
  g_mode.tracking = tracking;
  g_mode.tpmFlags = flags;
  // A window that has captured the mouse must let go before the menu takes over the input.
  if (GetCapture()) ReleaseCapture();
  Notify(WM_ENTERMENULOOP, tracking ? TRUE : FALSE, 0);
  Notify(WM_INITMENU, reinterpret_cast<WPARAM>(bar ? bar : nullptr), 0);
}
}  // namespace

bool MenuModeActive() { return g_mode.active; }
// The deepest open popup, or null.
HWND OpenMenuWindow() { return g_mode.levels.empty() ? nullptr : g_mode.levels.back().wnd; }
void CancelMenuMode() { Exit(); }
// Ends the mode with its owner, so no popup is left without a window to report to.
void OnMenuOwnerDestroyed(HWND h) {
  if (g_mode.active && g_mode.owner == h) Exit();
}

int MenuBarHeight(HWND top, int width) {
  auto w = W(top);
  if (!w || !w->menu) return 0;
  auto rects = BarLayout(w->menu, width);
  // A bar without items still takes one row.
  int h = GetSystemMetrics(SM_CYMENU);
  for (auto& r : rects) h = std::max<int>(h, r.bottom);
  // One more for the line that DrawMenuBarInto draws at the bottom: two rows of 19 give 39.
  return h + 1;
}

// wp is relative to the window's top-left corner, not to the screen. The layout is computed anew
// for the present width, so it matches what is drawn.
int MenuBarItemAt(HWND top, POINT wp) {
  auto w = W(top);
  if (!w || !HasMenuBar(*w)) return -1;
  RECT bar = MenuBarRect(*w);
  auto rects = BarLayout(w->menu, bar.right - bar.left);
  for (size_t i = 0; i < rects.size(); ++i) {
    RECT r = rects[i];
    OffsetRect(&r, bar.left, bar.top);
    if (PtInRect(&r, wp)) return static_cast<int>(i);
  }
  return -1;
}

void DrawMenuBarInto(HWND top, HDC dc, const RECT& rc) {
  auto w = W(top);
  if (!w) return;
  RECT bg = rc;
  FillRect(dc, &bg, GetSysColorBrush(COLOR_MENU));
  RECT line{rc.left, rc.bottom - 1, rc.right, rc.bottom};
  FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
  auto m = M(w->menu);
  if (!m) return;
  auto rects = BarLayout(w->menu, rc.right - rc.left);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ of = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  for (size_t i = 0; i < rects.size(); ++i) {
    RECT r = rects[i];
    OffsetRect(&r, rc.left, rc.top);
    // Just the window that owns the current mode shows a highlighted item.
    bool hot = g_mode.active && g_mode.owner == top && g_mode.barItem == static_cast<int>(i);
    // Sunken while the popup is open, raised when the item is merely selected.
    if (hot) DrawEdge(dc, &r, g_mode.barOpen ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    // BarLayout returns one rectangle for each item, so the same index serves both.
    auto& it = m->items[i];
    SetTextColor(dc, GetSysColor((it.flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    DrawTextA(dc, it.text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  SelectObject(dc, of);
}

void StartMenuBar(HWND top, int item, bool keyboard) {
  auto w = W(top);
  if (!w || !HasMenuBar(*w)) return;
  // Calling this while a menu is active closes it, so the same key or click works as a toggle.
  if (g_mode.active) {
    Exit();
    return;
  }
  // A press beside the items does nothing, while the keyboard without an item selects the first
  // and opens no popup.
  if (item < 0 && !keyboard) return;
  Enter(top, w->menu, false, 0);
  // The owner's handlers called by Enter may have ended the mode already.
  if (!g_mode.active) return;
  if (keyboard) {
    g_mode.barItem = item < 0 ? 0 : item;
    if (item >= 0) {
      // A popup opened from the keyboard shows its first item highlighted,
      // so Down goes to the second and Enter chooses the first.
      OpenBarItem(item);
      if (!g_mode.levels.empty()) Select(0, NextItem(g_mode.levels[0].menu, -1, 1));
    } else {
      RedrawBar();
    }
  } else {
    OpenBarItem(item);
  }
}

// Returns true when the menu has used the message and the window under the pointer should not get
// it.
bool MenuRouteMouse(POINT sp, UINT msg) {
  if (!g_mode.active) return false;
  // the deepest popup under the point
  for (size_t k = g_mode.levels.size(); k-- > 0;) {
    HWND pw = g_mode.levels[k].wnd;
    RECT r;
    if (!W(pw) || !GetWindowRect(pw, &r) || !PtInRect(&r, sp)) continue;
    POINT c = sp;
    ScreenToClient(pw, &c);
    int item = PopupItemAt(g_mode.levels[k].menu, c);
    if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
      // Moving back to an outer popup closes the ones opened from it.
      CloseLevelsFrom(k + 1);
      Select(k, item);
      if (msg == WM_MOUSEMOVE && item >= 0) {
        auto m = M(g_mode.levels[k].menu);
        // Resting on an item with a submenu opens it without a click; commands wait for the button
        // to be released.
        if (m->items[item].sub) Activate(k, item);
      }
    } else if (msg == WM_LBUTTONUP || (msg == WM_RBUTTONUP && (g_mode.tpmFlags & TPM_RIGHTBUTTON))) {
      if (item >= 0) Activate(k, item);
    }
    // Used up even on the border or a separator, since the point is inside the popup.
    return true;
  }
  if (g_mode.bar && W(g_mode.owner)) {
    POINT o = WindowOrigin(g_mode.owner);
    int item = MenuBarItemAt(g_mode.owner, POINT{sp.x - o.x, sp.y - o.y});
    if (item >= 0) {
      // Once one popup is open, sliding along the bar switches to the next.
      if (msg == WM_MOUSEMOVE && item != g_mode.barItem && g_mode.barOpen) OpenBarItem(item);
      if (msg == WM_LBUTTONDOWN) {
        // A second press on the item whose popup is open closes the menu.
        if (item == g_mode.barItem && g_mode.barOpen) Exit();
        else OpenBarItem(item);
      }
      // A bar item without a submenu is a command of its own, chosen on release over the item that
      // was pressed.
      if (msg == WM_LBUTTONUP && item == g_mode.barItem) {
        auto bm = M(g_mode.bar);
        auto& it = bm->items[item];
        if (!it.sub && !(it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR))) Choose(it.id);
      }
      return true;
    }
  }
  // A press elsewhere closes the menu and goes no further, so it does not also click what lies
  // below.
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) {
    Exit();
    return true;
  }
  // Moves outside the menu still reach the windows; other mouse messages are held back.
  return msg != WM_MOUSEMOVE;
}

// While the mode is active each key is reported as used, releases and unknown keys included, so
// the focus window gets none of them.
bool MenuRouteKey(UINT vk, bool down) {
  if (!g_mode.active) return false;
  if (!down) return true;
  size_t depth = g_mode.levels.size();
  switch (vk) {
    case VK_ESCAPE:
      // Escape goes back one step. From the first popup of a bar it returns to the bar with the
      // item still selected; a tracked menu has no bar to return to and ends.
      if (depth > 1 || (depth == 1 && g_mode.bar)) {
        CloseLevelsFrom(depth - 1);
        RedrawBar();
      } else {
        Exit();
      }
      return true;
    case VK_MENU:
    case VK_F10: Exit(); return true;
    case VK_UP:
    case VK_DOWN:
      // The bar is selected but closed: either arrow opens the popup and highlights its first
      // item.
      if (depth == 0) {
        if (g_mode.bar) OpenBarItem(g_mode.barItem);
        if (!g_mode.levels.empty()) Select(0, NextItem(g_mode.levels[0].menu, -1, 1));
        return true;
      }
      Select(depth - 1, NextItem(g_mode.levels[depth - 1].menu, g_mode.levels[depth - 1].sel, vk == VK_DOWN ? 1 : -1));
      return true;
    case VK_RIGHT:
    case VK_LEFT: {
      // Right opens the submenu of the selected item. If there is none, it falls through to the
      // next item of the bar.
      if (depth > 0 && vk == VK_RIGHT) {
        Level& l = g_mode.levels[depth - 1];
        auto m = M(l.menu);
        if (m && l.sel >= 0 && m->items[l.sel].sub) {
          Activate(depth - 1, l.sel);
          // The submenu may not have opened, as with a grayed item, so the size is tested before
          // the new level is used.
          if (g_mode.levels.size() > depth) Select(depth, NextItem(g_mode.levels[depth].menu, -1, 1));
          return true;
        }
      }
      if (depth > 1 && vk == VK_LEFT) {
        CloseLevelsFrom(depth - 1);
        return true;
      }
      if (g_mode.bar) {
        int n = GetMenuItemCount(g_mode.bar);
        if (n <= 0) return true;
        // Adding n keeps the value from going negative: Left from item 0 of 5 gives (0 - 1 + 5) %
        // 5 = 4.
        int next = (g_mode.barItem + (vk == VK_RIGHT ? 1 : -1) + n) % n;
        // Keeps the state of the bar: an open popup is replaced by the next one, while a closed
        // bar moves just the highlight.
        bool wasOpen = g_mode.barOpen;
        if (wasOpen) {
          OpenBarItem(next);
          if (!g_mode.levels.empty()) Select(0, NextItem(g_mode.levels[0].menu, -1, 1));
        } else {
          g_mode.barItem = next;
          RedrawBar();
        }
      }
      return true;
    }
    case VK_RETURN:
      if (depth > 0) {
        Activate(depth - 1, g_mode.levels[depth - 1].sel);
      } else if (g_mode.bar) {
        auto bm = M(g_mode.bar);
        // barItem is checked against the present count, since the owner can change the menu while
        // the mode is on.
        if (bm && g_mode.barItem >= 0 && g_mode.barItem < static_cast<int>(bm->items.size())) {
          auto& it = bm->items[g_mode.barItem];
          if (it.sub) {
            OpenBarItem(g_mode.barItem);
            if (!g_mode.levels.empty()) Select(0, NextItem(g_mode.levels[0].menu, -1, 1));
          } else if (!(it.flags & (MF_GRAYED | MF_DISABLED))) {
            Choose(it.id);
          }
        }
      }
      return true;
  }
  // Virtual key codes of letters and digits equal their ASCII codes, so they can be compared with
  // the item texts directly.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
    if (depth > 0) {
      int i = Mnemonic(g_mode.levels[depth - 1].menu, vk);
      if (i >= 0) {
        // Highlighted first, so the owner gets WM_MENUSELECT for the item before its command.
        Select(depth - 1, i);
        Activate(depth - 1, i);
      }
    } else if (g_mode.bar) {
      int i = Mnemonic(g_mode.bar, vk);
      if (i >= 0) {
        OpenBarItem(i);
        if (!g_mode.levels.empty()) Select(0, NextItem(g_mode.levels[0].menu, -1, 1));
      }
    }
  }
  return true;
}

// Registers the class that PopupWindowFor creates its windows from, so it must run before the
// first menu opens.
void RegisterMenuClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = PopupProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_MENU + 1));
  wc.lpszClassName = "#32768";
  RegisterClassExA(&wc);
}

}  // namespace kest::wm

using namespace kest::wm;

namespace kest {
namespace {
// When set, TrackPopupMenuEx asks it first: a positive answer is the chosen command, 0 means
// dismissed, and a negative one shows the real menu.
PopupMenuHook g_popupHook;
}
// Hands back the former hook, so a caller can restore it later.
PopupMenuHook SetPopupMenuHook(PopupMenuHook hook) {
  PopupMenuHook old = std::move(g_popupHook);
  g_popupHook = std::move(hook);
  return old;
}
}  // namespace kest

HMENU WINAPI CreateMenu() { return NewMenu(false); }
HMENU WINAPI CreatePopupMenu() { return NewMenu(true); }

BOOL WINAPI DestroyMenu(HMENU h) {
  if (!MErr(h)) return FALSE;
  // Windows whose menu bar it was forget it.
  S().windows.ForEach([&](uint32_t, const std::shared_ptr<Wnd>& w) {
    if (w->menu == h) w->menu = nullptr;
  });
  // Submenus go too unless another menu still holds them. An item elsewhere that names h keeps the
  // dead handle, which M turns into null.
  DestroyTree(h);
  return TRUE;
}

BOOL WINAPI IsMenu(HMENU h) { return M(h) != nullptr; }

BOOL WINAPI InsertMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
  auto m = MErr(h);
  if (!m) return FALSE;
  Item it;
  if (!MakeItem(flags, id, text, &it)) return FALSE;
  // The default target is the end of h; the search below may change both owner and index.
  std::shared_ptr<Menu> owner = m;
  size_t index = m->items.size();
  if (pos != 0xFFFFFFFFu) {
    if (flags & MF_BYPOSITION) {
      // A position past the end appends.
      index = std::min<size_t>(pos, m->items.size());
    } else if (!Find(h, pos, flags, &owner, &index)) {
      owner = m, index = m->items.size();
    }
  }
  owner->items.insert(owner->items.begin() + static_cast<long>(index), it);
  return TRUE;
}

BOOL WINAPI AppendMenuA(HMENU h, UINT flags, UINT_PTR id, LPCSTR text) {
  // All ones as the position means the end of the menu in InsertMenuA.
  return InsertMenuA(h, 0xFFFFFFFFu, (flags & ~MF_BYPOSITION) | MF_BYPOSITION, id, text);
}

BOOL WINAPI ModifyMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
  std::shared_ptr<Menu> owner;
  size_t index;
  if (!MErr(h) || !Find(h, pos, flags, &owner, &index)) return FALSE;
  Item it;
  // Made before the old item is touched, so a bad submenu handle leaves the menu unchanged.
  if (!MakeItem(flags, id, text, &it)) return FALSE;
  HMENU oldSub = owner->items[index].sub;
  owner->items[index] = it;
  // Released after the new item has counted its submenu. When an item is replaced with the same
  // popup the count goes 1, 2, 1 and never reaches 0, which would destroy it.
  if (oldSub) Release(oldSub);
  return TRUE;
}

// Unlike DeleteMenu, this leaves the submenu alive even when nothing holds it any more, so the
// caller can attach it elsewhere or must destroy it.
BOOL WINAPI RemoveMenu(HMENU h, UINT pos, UINT flags) {
  std::shared_ptr<Menu> owner;
  size_t index;
  if (!MErr(h) || !Find(h, pos, flags, &owner, &index)) return FALSE;
  HMENU sub = owner->items[index].sub;
  owner->items.erase(owner->items.begin() + static_cast<long>(index));
  if (auto s = M(sub)) s->parents = std::max(0, s->parents - 1);
  return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU h, UINT pos, UINT flags) {
  std::shared_ptr<Menu> owner;
  size_t index;
  if (!MErr(h) || !Find(h, pos, flags, &owner, &index)) return FALSE;
  HMENU sub = owner->items[index].sub;
  owner->items.erase(owner->items.begin() + static_cast<long>(index));
  // Destroys the submenu if this item was its last holder.
  if (sub) Release(sub);
  return TRUE;
}

HMENU WINAPI GetSubMenu(HMENU h, int pos) {
  auto m = MErr(h);
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return nullptr;
  HMENU sub = m->items[pos].sub;
  // A submenu that has been destroyed on its own is reported as null.
  return M(sub) ? sub : nullptr;
}

int WINAPI GetMenuItemCount(HMENU h) {
  auto m = MErr(h);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU h, int pos) {
  auto m = MErr(h);
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return 0xFFFFFFFFu;
  auto& it = m->items[pos];
  // A popup has no command id, so it gives the same value as a bad position.
  return it.sub ? 0xFFFFFFFFu : it.id;
}

int WINAPI GetMenuStringA(HMENU h, UINT id, LPSTR buf, int max, UINT flags) {
  std::shared_ptr<Menu> owner;
  size_t index;
  // The buffer is emptied first, so the caller finds a valid string even when the item is missing.
  if (buf && max > 0) buf[0] = 0;
  if (!MErr(h) || !Find(h, id, flags, &owner, &index)) return 0;
  const std::string& t = owner->items[index].text;
  // Without a buffer the full length is returned, not counting the terminator.
  if (!buf || max <= 0) return static_cast<int>(t.size());
  // One byte is kept for the terminator: "&Restore" with max 5 gives "&Res" and returns 4.
  int n = std::min<int>(max - 1, static_cast<int>(t.size()));
  memcpy(buf, t.data(), n);
  buf[n] = 0;
  return n;
}

UINT WINAPI GetMenuState(HMENU h, UINT id, UINT flags) {
  std::shared_ptr<Menu> owner;
  size_t index;
  if (!MErr(h) || !Find(h, id, flags, &owner, &index)) return 0xFFFFFFFFu;
  auto& it = owner->items[index];
  UINT st = it.flags & ~MF_POPUP;
  if (it.sub) {
    auto s = M(it.sub);
    // For a popup the second byte holds the number of its items: three items add 0x300. The item's
    // own flags are cut to the low byte to make room.
    st = (it.flags & 0xFF) | MF_POPUP | (s ? (static_cast<UINT>(s->items.size()) << 8) : 0);
  }
  return st;
}

BOOL WINAPI GetMenuItemInfoA(HMENU h, UINT item, BOOL byPos, LPMENUITEMINFOA mi) {
  std::shared_ptr<Menu> owner;
  size_t index;
  if (!mi || !MErr(h) || !Find(h, item, byPos ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index)) return FALSE;
  auto& it = owner->items[index];
  if (mi->fMask & (MIIM_TYPE | MIIM_FTYPE)) mi->fType = it.flags & (MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MF_BITMAP | MF_OWNERDRAW | MFT_RADIOCHECK);
  if (mi->fMask & MIIM_STATE) mi->fState = it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE);
  if (mi->fMask & MIIM_ID) mi->wID = it.id;
  if (mi->fMask & MIIM_SUBMENU) mi->hSubMenu = it.sub;
  if (mi->fMask & MIIM_DATA) mi->dwItemData = it.data;
  if (mi->fMask & (MIIM_TYPE | MIIM_STRING)) {
    // cch is the buffer size on entry and the copied length on return. Without a buffer it returns
    // the length needed, to which the caller adds one for the terminator.
    if (mi->dwTypeData && mi->cch > 0) {
      UINT n = std::min<UINT>(mi->cch - 1, static_cast<UINT>(it.text.size()));
      memcpy(mi->dwTypeData, it.text.data(), n);
      mi->dwTypeData[n] = 0;
      mi->cch = n;
    } else {
      mi->cch = static_cast<UINT>(it.text.size());
    }
  }
  return TRUE;
}

BOOL WINAPI SetMenuItemInfoA(HMENU h, UINT item, BOOL byPos, LPCMENUITEMINFOA mi) {
  std::shared_ptr<Menu> owner;
  size_t index;
  if (!mi || !MErr(h) || !Find(h, item, byPos ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index)) return FALSE;
  auto& it = owner->items[index];
  // Just the bits a mask covers are replaced, so a change of state leaves the type bits alone and
  // the other way round.
  if (mi->fMask & MIIM_STATE)
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT)) |
               (mi->fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT));
  if (mi->fMask & (MIIM_TYPE | MIIM_FTYPE))
    it.flags = (it.flags & ~(MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MFT_RADIOCHECK)) |
               (mi->fType & (MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MFT_RADIOCHECK));
  if (mi->fMask & MIIM_ID) it.id = mi->wID;
  if (mi->fMask & MIIM_DATA) it.data = mi->dwItemData;
  if ((mi->fMask & (MIIM_TYPE | MIIM_STRING)) && mi->dwTypeData) it.text = mi->dwTypeData;
  if (mi->fMask & MIIM_SUBMENU) {
    if (mi->hSubMenu && !M(mi->hSubMenu)) return FALSE;
    HMENU old = it.sub;
    it.sub = mi->hSubMenu;
    // The new submenu is counted before the old one is released, so setting the same submenu again
    // does not destroy it.
    if (auto s = M(it.sub)) s->parents++, it.flags |= MF_POPUP;
    else it.flags &= ~MF_POPUP;
    if (old) Release(old);
  }
  return TRUE;
}

BOOL WINAPI InsertMenuItemA(HMENU h, UINT item, BOOL byPos, LPCMENUITEMINFOA mi) {
  if (!mi) return FALSE;
  UINT flags = byPos ? MF_BYPOSITION : MF_BYCOMMAND;
  if (mi->fMask & (MIIM_TYPE | MIIM_FTYPE)) flags |= mi->fType & (MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP);
  if (mi->fMask & MIIM_STATE) flags |= mi->fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  UINT_PTR id = (mi->fMask & MIIM_ID) ? mi->wID : 0;
  // The submenu handle takes the place of the id, as InsertMenuA expects with MF_POPUP.
  if ((mi->fMask & MIIM_SUBMENU) && mi->hSubMenu) flags |= MF_POPUP, id = reinterpret_cast<UINT_PTR>(mi->hSubMenu);
  const char* text = (mi->fMask & (MIIM_TYPE | MIIM_STRING)) ? mi->dwTypeData : "";
  if (!InsertMenuA(h, item, flags, id, text)) return FALSE;
  return TRUE;
}

// enable carries both the new state and the choice between id and position. The result is the
// former state, or -1 if there is no such item.
BOOL WINAPI EnableMenuItem(HMENU h, UINT id, UINT enable) {
  std::shared_ptr<Menu> owner;
  size_t index;
  if (!MErr(h) || !Find(h, id, enable, &owner, &index)) return static_cast<BOOL>(-1);
  auto& it = owner->items[index];
  UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

DWORD WINAPI CheckMenuItem(HMENU h, UINT id, UINT check) {
  std::shared_ptr<Menu> owner;
  size_t index;
  if (!MErr(h) || !Find(h, id, check, &owner, &index)) return 0xFFFFFFFFu;
  auto& it = owner->items[index];
  DWORD old = it.flags & MF_CHECKED;
  // MF_UNCHECKED is zero, so a call without MF_CHECKED clears the mark.
  it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

// Checks one item of a range and clears the others. Missing ids in the range are passed over, and
// the result is TRUE if the item to check was found.
BOOL WINAPI CheckMenuRadioItem(HMENU h, UINT first, UINT last, UINT check, UINT flags) {
  if (!MErr(h)) return FALSE;
  bool found = false;
  for (UINT i = first; i <= last; ++i) {
    std::shared_ptr<Menu> owner;
    size_t index;
    if (!Find(h, i, flags, &owner, &index)) continue;
    auto& it = owner->items[index];
    if (i == check) it.flags |= MF_CHECKED | MFT_RADIOCHECK, found = true;
    else it.flags &= ~MF_CHECKED;
  }
  return found;
}

BOOL WINAPI HiliteMenuItem(HWND, HMENU h, UINT id, UINT hilite) {
  std::shared_ptr<Menu> owner;
  size_t index;
  if (!MErr(h) || !Find(h, id, hilite, &owner, &index)) return FALSE;
  auto& it = owner->items[index];
  it.flags = (it.flags & ~MF_HILITE) | (hilite & MF_HILITE);
  return TRUE;
}

BOOL WINAPI SetMenuDefaultItem(HMENU h, UINT item, UINT byPos) {
  auto m = MErr(h);
  if (!m) return FALSE;
  // The items of h lose the mark first. With all ones as the item the function stops there, which
  // leaves h without a default.
  for (auto& it : m->items) it.flags &= ~MF_DEFAULT;
  if (item == 0xFFFFFFFFu) return TRUE;
  std::shared_ptr<Menu> owner;
  size_t index;
  if (!Find(h, item, byPos ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index)) return FALSE;
  owner->items[index].flags |= MF_DEFAULT;
  return TRUE;
}

BOOL WINAPI SetMenuItemBitmaps(HMENU h, UINT, UINT, HBITMAP, HBITMAP) { return MErr(h) != nullptr; }
LONG WINAPI GetMenuCheckMarkDimensions() { return MAKELONG(13, 13); }

HMENU WINAPI LoadMenuIndirectA(const void* tmpl) {
  if (!tmpl) return nullptr;
  // The caller vouches for the template; a generous bound still stops runaway reads.
  return ParseTemplate(static_cast<const BYTE*>(tmpl), 1 << 20);
}

HMENU WINAPI LoadMenuA(HINSTANCE inst, LPCSTR name) {
  DWORD size = 0;
  const BYTE* p = ResourceBytes(inst, name, RT_MENU, &size);
  if (!p) return nullptr;
  HMENU h = ParseTemplate(p, size);
  // The resource was found but did not parse.
  if (!h) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return h;
}

BOOL WINAPI SetMenu(HWND h, HMENU menu) {
  auto w = WErr(h);
  // A child window has no menu bar, so it is refused.
  if (!w || (w->style & WS_CHILD)) return FALSE;
  if (menu && !MErr(menu)) return FALSE;
  // The former menu is not destroyed; it stays with the caller, who may set it again.
  w->menu = menu;
  // SWP_FRAMECHANGED has the frame computed again, because a bar that comes or goes changes the
  // client area.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU WINAPI GetMenu(HWND h) {
  auto w = WErr(h);
  if (!w || (w->style & WS_CHILD)) return nullptr;
  // A menu destroyed since it was set is reported as none.
  return M(w->menu) ? w->menu : nullptr;
}

BOOL WINAPI DrawMenuBar(HWND h) {
  auto w = WErr(h);
  if (!w) return FALSE;
  // A bar that needs another row, or none any more, moves the client area:
  // the frame is computed again. Otherwise only the bar is drawn again, so
  // a menu switched at each document's activation repaints no frame.
  if (w->client.top != NcInsets(*w).top) {
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    DrawNonClient(h);
    return TRUE;
  }
  const RECT bar = MenuBarRect(*w);
  // A window without a bar or not visible has nothing to draw, and that still counts as success.
  if (bar.bottom <= bar.top || !VisibleChain(h)) return TRUE;
  if (HDC dc = GetWindowDC(h)) {
    DrawMenuBarInto(h, dc, bar);
    ReleaseDC(h, dc);
  }
  return TRUE;
}

HMENU WINAPI GetSystemMenu(HWND h, BOOL) {
  // Built on the first call and shared by all windows, so a change made through one window shows
  // in the others.
  static HMENU sys = [] {
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenuA(m, MF_STRING, SC_MOVE, "&Move");
    AppendMenuA(m, MF_STRING, SC_SIZE, "&Size");
    AppendMenuA(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenuA(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    return m;
  }();
  return WErr(h) ? sys : nullptr;
}

// Gives screen coordinates for an item of the window's bar or of a popup that is open now. A menu
// that is not showing has no rectangles, and the result is FALSE.
BOOL WINAPI GetMenuItemRect(HWND h, HMENU menu, UINT item, LPRECT rc) {
  if (!rc) return FALSE;
  auto w = W(h);
  if (w && w->menu == menu && HasMenuBar(*w)) {
    RECT bar = MenuBarRect(*w);
    auto rects = BarLayout(menu, bar.right - bar.left);
    if (item >= rects.size()) return FALSE;
    *rc = rects[item];
    POINT o = WindowOrigin(h);
    OffsetRect(rc, o.x + bar.left, o.y + bar.top);
    return TRUE;
  }
  for (auto& l : g_mode.levels) {
    if (l.menu != menu) continue;
    auto m = M(menu);
    if (!m || item >= m->items.size()) return FALSE;
    RECT wr;
    GetWindowRect(l.wnd, &wr);
    // Begins inside the two-pixel border and adds the rows above the item, as Activate does for
    // submenus.
    int y = wr.top + 2;
    for (UINT i = 0; i < item; ++i) y += (m->items[i].flags & MF_SEPARATOR) ? kPopupSepH : kPopupItemH;
    int hgt = (m->items[item].flags & MF_SEPARATOR) ? kPopupSepH : kPopupItemH;
    *rc = {wr.left + 2, y, wr.right - 2, y + hgt};
    return TRUE;
  }
  return FALSE;
}

int WINAPI MenuItemFromPoint(HWND h, HMENU menu, POINT pt) {
  // A bad handle gives -1, so the loop does not run and the result is -1 as well.
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    RECT r;
    if (GetMenuItemRect(h, menu, i, &r) && PtInRect(&r, pt)) return i;
  }
  return -1;
}

BOOL WINAPI EndMenu() {
  Exit();
  return TRUE;
}

// Shows a popup and waits for it. The result is the command with TPM_RETURNCMD, otherwise nonzero
// for a choice, and 0 when the menu is dismissed or cannot start.
BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
  if (!MErr(menu) || !WErr(owner)) return FALSE;
  // The state is global, so a second menu cannot run inside the first.
  if (g_mode.active) return FALSE;
  if (kest::g_popupHook) {
    int r = kest::g_popupHook(menu, flags, POINT{x, y}, owner);
    if (r >= 0) {
      // The hook's answer is wrapped in the messages a menu on screen would send, so an owner that
      // prepares items or follows the selection does its work without any popup being shown.
      SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
      SendMessageA(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
      SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
      if (r > 0) SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(r, MF_HILITE), reinterpret_cast<LPARAM>(menu));
      SendMessageA(owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(owner));
      SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
      SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
      if (r == 0) return 0;
      if (flags & TPM_RETURNCMD) return r;
      if (!(flags & TPM_NONOTIFY))
        PostMessageA(owner, r >= 0xF000 ? WM_SYSCOMMAND : WM_COMMAND, MAKEWPARAM(r, 0), 0);
      return TRUE;
    }
  }
  Enter(owner, nullptr, true, flags);
  POINT at{x, y};
  OpenLevel(menu, at, 0);
  // The size is known only once the popup exists, so it opens at the given point and is then moved
  // to its alignment: x = 500 and a width of 120 give 440 when centred.
  if (!g_mode.levels.empty()) {
    RECT r;
    GetWindowRect(g_mode.levels[0].wnd, &r);
    int cx = r.right - r.left, cy = r.bottom - r.top;
    int nx = (flags & TPM_RIGHTALIGN) ? x - cx : (flags & TPM_CENTERALIGN) ? x - cx / 2 : x;
    int ny = (flags & TPM_BOTTOMALIGN) ? y - cy : (flags & TPM_VCENTERALIGN) ? y - cy / 2 : y;
    SetWindowPos(g_mode.levels[0].wnd, nullptr, nx, ny, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Stays 0 unless Choose sets it, so closing the menu without a choice returns 0.
  g_mode.result = 0;
  // The loop runs until something calls Exit. If it returns false, Exit closes what may still be
  // open, and does nothing if the mode has already ended.
  if (!RunModalLoop(owner, MSGF_MENU, [] { return !g_mode.active; })) Exit();
  return g_mode.result;
}

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
