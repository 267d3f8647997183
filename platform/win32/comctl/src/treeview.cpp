// The tree view: items in a handle table (a stale or foreign HTREEITEM is refused),
// expansion, the caret selection, the TVN_* notifications, mouse and keyboard
// navigation, and the classic drawing with lines, +/- buttons and the image list.
#include "comctl.h"

#include <kest/ctlproc.h>
#include <kest/ctltext.h>

#include <commctrl.h>
#include <kest/handletable.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kest::comctl {
namespace {
using kest::ctl::CompareNoCase;

// Stores the items of all tree windows in one handle table and links them by id, with a per-window
// record for the root list, the caret and the scroll position. The rows on screen are not stored:
// painting, hit testing and navigation flatten the expanded branches afresh when they need them.
// Messages go through a handler table to a few operations that select, expand, insert and delete.
// These notify the parent, whose code may delete items or the whole window in the middle of an
// operation, so after a notification the code checks that the window lives and looks its items up
// again.
struct Item {
  HWND owner = nullptr;
  uint32_t parent = 0;  // 0: a root item
  // Ids in display order; sorting and insertion work directly on this list.
  std::vector<uint32_t> children;
  std::string text;
  bool callbackText = false;
  int image = 0, selImage = 0;
  int cChildren = 0;
  // Set once the program has given cChildren, which then counts even while the child list is
  // empty. This lets an item show a button before its children are inserted.
  bool childrenSet = false;
  LPARAM lParam = 0;
  UINT state = 0;
};
// Shared by all trees, so a lookup alone can find another window's item; Get also compares the
// owner.
HandleTable<Item> g_items{HandleKind::TreeItem};

struct Tree {
  std::vector<uint32_t> roots;
  // Id of the selected item, or 0. TVIS_SELECTED in the item's state repeats this for drawing, so
  // Select changes both together.
  uint32_t caret = 0;
  uint32_t dropHilite = 0;
  int top = 0;  // first row shown
  int indent = 19;
  // Indexed directly by TVSIL_NORMAL (0) and TVSIL_STATE (2), hence three slots with the middle
  // one unused.
  HIMAGELIST images[3] = {};
  HFONT font = nullptr;
};
StateMap<Tree> g_trees;

uint32_t Id(HTREEITEM t) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(t)); }
HTREEITEM Handle(uint32_t id) { return HandleTable<Item>::ToHandle<HTREEITEM>(id); }
bool IsRootMark(HTREEITEM t) { return t == nullptr || t == TVI_ROOT; }

// The item of this tree behind a handle; null for stale, foreign and special values.
std::shared_ptr<Item> Get(HWND h, uint32_t id) {
  if (!id) return nullptr;
  auto it = g_items.Get(id);
  return it && it->owner == h ? it : nullptr;
}
std::shared_ptr<Item> Get(HWND h, HTREEITEM t) {
  // Id keeps the low 32 bits, so on 64-bit a wide value such as 0x100000005 would pass for item 5
  // without this test. It also turns away the sign-extended TVI_* marks there.
  if (reinterpret_cast<uintptr_t>(t) > 0xFFFFFFFFu) return nullptr;
  return Get(h, Id(t));
}

uint32_t ParentOf(HWND h, uint32_t id) {
  auto it = Get(h, id);
  return it ? it->parent : 0;
}

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }

// Returns the live list, not a copy: 0 gives the roots, and a parent that is gone gives a shared
// empty list that must not be added to. The reference lasts as long as the parent item, so fetch
// it again after a notification that may delete items.
std::vector<uint32_t>& Siblings(HWND h, Tree& t, uint32_t parent) {
  static std::vector<uint32_t> none;
  if (!parent) return t.roots;
  auto p = Get(h, parent);
  return p ? p->children : none;
}

bool HasChildren(const Item& it) { return !it.children.empty() || (it.childrenSet && it.cChildren != 0); }
bool Expanded(const Item& it) { return (it.state & TVIS_EXPANDED) != 0; }

// Rows shown when scrolled to the top: roots and the children of expanded items.
void Flatten(HWND h, const std::vector<uint32_t>& list, std::vector<uint32_t>& out) {
  // Parents come before their children, and a collapsed item hides its whole branch even if items
  // inside it are expanded. Roots 1 and 4 with 1 expanded over 2 and 3 give 1, 2, 3, 4.
  for (uint32_t id : list) {
    auto it = Get(h, id);
    if (!it) continue;
    out.push_back(id);
    if (Expanded(*it)) Flatten(h, it->children, out);
  }
}
// A snapshot: it goes stale as soon as an item is expanded, moved or deleted.
std::vector<uint32_t> Rows(HWND h, Tree& t) {
  std::vector<uint32_t> out;
  Flatten(h, t.roots, out);
  return out;
}
// -1 means that the item is not in the rows, for example because an ancestor is collapsed.
int RowOf(const std::vector<uint32_t>& rows, uint32_t id) {
  auto it = std::find(rows.begin(), rows.end(), id);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// Counts the steps up to a root, so a root gives 0 and its child 1.
int Depth(HWND h, uint32_t id) {
  int d = 0;
  for (auto it = Get(h, id); it && it->parent; it = Get(h, it->parent)) ++d;
  return d;
}

int RowHeight(HWND h, const Tree& t) {
  int cx = 0, cy = 0;
  if (t.images[TVSIL_NORMAL]) ImageList_GetIconSize(t.images[TVSIL_NORMAL], &cx, &cy);
  // The taller of text and image decides: a 16 pixel image needs at least 17. The result is at
  // least 1 because cy starts at 0, so PerPage and HitTest can divide by it.
  return std::max(FontHeight(h, t.font) + 2, cy + 1);
}
int ImageWidth(const Tree& t) {
  int cx = 0, cy = 0;
  if (t.images[TVSIL_NORMAL] && ImageList_GetIconSize(t.images[TVSIL_NORMAL], &cx, &cy)) return cx + 3;
  return 0;
}
int PerPage(HWND h, const Tree& t) {
  RECT rc;
  GetClientRect(h, &rc);
  // A partly visible last row is not counted: 100 pixels at 17 per row give 5. At least 1 is
  // returned so that scrolling still works in a tiny window.
  return std::max(1, static_cast<int>(rc.bottom / RowHeight(h, t)));
}

// The column the item's image starts in: roots sit in column 0 unless lines or
// buttons are drawn at the root.
int Column(HWND h, uint32_t id) {
  DWORD s = StyleOf(h);
  bool atRoot = (s & TVS_LINESATROOT) && (s & (TVS_HASLINES | TVS_HASBUTTONS));
  return Depth(h, id) + (atRoot ? 1 : 0);
}

struct Layout {
  RECT row{}, button{}, icon{}, label{};
  bool hasButton = false;
};
// Computes the parts of a row from left to right: button, icon, label. With an indent of 19,
// column 2 starts at x = 38, its button spans 19 to 38, and a 16 pixel image with its 3 pixel gap
// puts the label at 57. Row 5 with top row 3 and height 17 starts at y = 34.
Layout LayoutOf(HWND h, Tree& t, uint32_t id, int row) {
  Layout l;
  RECT rc;
  GetClientRect(h, &rc);
  int rh = RowHeight(h, t);
  int y = (row - t.top) * rh;
  l.row = RECT{0, y, rc.right, y + rh};
  int x = Column(h, id) * t.indent;
  auto it = Get(h, id);
  // An item in column 0 has no room to its left, so it gets no button.
  l.hasButton = it && (StyleOf(h) & TVS_HASBUTTONS) && HasChildren(*it) && x >= t.indent;
  l.button = RECT{x - t.indent, y, x, y + rh};
  int iw = ImageWidth(t);
  l.icon = RECT{x, y, x + iw, y + rh};
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(t.font));
  int tw = it ? TextWidth(dc, it->text) : 0;
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  l.label = RECT{x + iw, y, x + iw + tw + 4, y + rh};
  return l;
}

// An id of 0 or a deleted item leaves a zeroed structure with a null handle. The text is left out
// of the mask, so a notification does not trigger a text callback.
void Fill(HWND h, uint32_t id, TVITEMA& out) {
  out = TVITEMA{};
  auto it = Get(h, id);
  out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  out.hItem = it ? Handle(id) : nullptr;
  if (!it) return;
  out.state = it->state;
  out.stateMask = 0xFFFF;
  out.lParam = it->lParam;
  out.iImage = it->image;
  out.iSelectedImage = it->selImage;
  out.cChildren = it->childrenSet ? it->cChildren : (it->children.empty() ? 0 : 1);
}

// Sends copies of both items and returns the parent's answer, which the callers read as a refusal
// for the codes sent before a change. The parent's handler may destroy the window, so test Alive
// before going on.
LRESULT Tell(HWND h, UINT code, UINT action, uint32_t oldId, uint32_t newId, POINT pt = {}) {
  NMTREEVIEWA nm{};
  nm.action = action;
  Fill(h, oldId, nm.itemOld);
  Fill(h, newId, nm.itemNew);
  nm.ptDrag = pt;
  return NotifyParent(h, code, &nm.hdr);
}

bool Alive(HWND h) { return g_trees.Get(h) != nullptr; }

// Declared early because the calls form a loop: Select calls EnsureVisible, which calls Expand,
// which may call Select.
void EnsureVisible(HWND h, Tree& t, uint32_t id);

// Moves the caret with TVN_SELCHANGING (a nonzero answer keeps the old one) and
// TVN_SELCHANGED.
bool Select(HWND h, Tree& t, uint32_t id, UINT action) {
  // Selecting the current caret succeeds without notifications, and an id of 0 clears the
  // selection.
  if (id == t.caret) return true;
  uint32_t old = Get(h, t.caret) ? t.caret : 0;
  if (Tell(h, TVN_SELCHANGING, action, old, id)) return false;
  // The parent may have deleted the window or the new item while it was asked.
  if (!Alive(h) || (id && !Get(h, id))) return false;
  if (auto o = Get(h, old)) o->state &= ~TVIS_SELECTED;
  t.caret = id;
  if (auto n = Get(h, id)) n->state |= TVIS_SELECTED;
  // This may expand ancestors and so notify the parent again, which is why Alive is tested once
  // more. The selection has been made by then, so the answer stays true.
  if (id) EnsureVisible(h, t, id);
  if (!Alive(h)) return true;
  InvalidateRect(h, nullptr, TRUE);
  Tell(h, TVN_SELCHANGED, action, old, id);
  return true;
}

// Tests for a true descendant; an item is not under itself, so callers compare the two ids
// separately.
bool IsUnder(HWND h, uint32_t id, uint32_t ancestor) {
  for (auto it = Get(h, id); it && it->parent; it = Get(h, it->parent))
    if (it->parent == ancestor) return true;
  return false;
}

// Expands or collapses; TVM_EXPAND tells the parent only until the item has been
// expanded once, the user's clicks and keys always.
bool Expand(HWND h, Tree& t, uint32_t id, UINT code, bool always) {
  auto it = Get(h, id);
  if (!it) return false;
  // The low two bits hold the action and the rest are flags: TVE_COLLAPSE with TVE_COLLAPSERESET
  // is 0x8001, which gives 1.
  UINT what = code & 3;
  if (what == TVE_TOGGLE) what = Expanded(*it) ? TVE_COLLAPSE : TVE_EXPAND;
  if (what != TVE_EXPAND && what != TVE_COLLAPSE) return false;
  // An item whose children are added during TVN_ITEMEXPANDING must have announced them through
  // cChildren, or the call ends here before the parent is asked.
  if (what == TVE_EXPAND && !HasChildren(*it)) return false;
  // Nothing to change: expanding an open item counts as success, collapsing a closed one does not.
  // A reset goes on, since it may still have to clear TVIS_EXPANDEDONCE.
  if ((what == TVE_EXPAND) == Expanded(*it) && !(code & TVE_COLLAPSERESET)) return what == TVE_EXPAND;
  bool tell = always || !(it->state & TVIS_EXPANDEDONCE);
  if (tell) {
    if (Tell(h, TVN_ITEMEXPANDING, what, 0, id)) return false;
    if (!Alive(h) || !(it = Get(h, id))) return false;
  }
  if (what == TVE_EXPAND) {
    it->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    it->state &= ~TVIS_EXPANDED;
    // Without the mark, the next TVM_EXPAND notifies the parent again.
    if (code & TVE_COLLAPSERESET) it->state &= ~TVIS_EXPANDEDONCE;
    // The caret does not stay hidden in a collapsed branch.
    if (t.caret && IsUnder(h, t.caret, id)) Select(h, t, id, TVC_UNKNOWN);
    if (!Alive(h) || !(it = Get(h, id))) return false;
  }
  std::vector<uint32_t> rows = Rows(h, t);
  // A collapse shortens the list, so the top row is pulled back to the last one left; an empty
  // list gives 0.
  t.top = std::clamp(t.top, 0, std::max(0, static_cast<int>(rows.size()) - 1));
  InvalidateRect(h, nullptr, TRUE);
  if (tell) Tell(h, TVN_ITEMEXPANDED, what, 0, id);
  return true;
}

void EnsureVisible(HWND h, Tree& t, uint32_t id) {
  std::vector<uint32_t> chain;
  // The ancestors are gathered from the item upwards and then opened in reverse, outermost first.
  for (auto it = Get(h, id); it && it->parent; it = Get(h, it->parent)) chain.push_back(it->parent);
  for (auto p = chain.rbegin(); p != chain.rend(); ++p) {
    auto it = Get(h, *p);
    if (it && !Expanded(*it)) Expand(h, t, *p, TVE_EXPAND, false);
    if (!Alive(h)) return;
  }
  std::vector<uint32_t> rows = Rows(h, t);
  int r = RowOf(rows, id);
  // The parent can refuse an expansion, and then the item still has no row to scroll to.
  if (r < 0) return;
  int per = PerPage(h, t);
  // Scrolls no further than needed: with 5 rows per page and top 0, row 12 gives top 8, which
  // shows rows 8 to 12.
  if (r < t.top) t.top = r;
  else if (r >= t.top + per) t.top = r - per + 1;
  InvalidateRect(h, nullptr, TRUE);
}


std::string TextOf(HWND h, uint32_t id) {
  auto it = Get(h, id);
  if (!it) return {};
  if (!it->callbackText) return it->text;
  char buf[260] = {};
  NMTVDISPINFOA di{};
  di.item.mask = TVIF_TEXT;
  di.item.hItem = Handle(id);
  di.item.lParam = it->lParam;
  // The parent may write into this buffer or point pszText at its own string; both are copied into
  // the result. The last byte is cleared afterwards in case the buffer was filled to the end.
  di.item.pszText = buf;
  di.item.cchTextMax = sizeof buf;
  NotifyParent(h, TVN_GETDISPINFOA, &di.hdr);
  buf[sizeof buf - 1] = 0;
  if (di.item.pszText && di.item.pszText != buf) return std::string(di.item.pszText);
  return buf;
}

HTREEITEM Insert(HWND h, Tree& t, const TVINSERTSTRUCTA& in) {
  uint32_t parent = 0;
  if (!IsRootMark(in.hParent)) {
    if (!Get(h, in.hParent)) return nullptr;
    parent = Id(in.hParent);
  }
  HTREEITEM after = in.hInsertAfter;
  bool special = after == nullptr || after == TVI_FIRST || after == TVI_LAST || after == TVI_SORT || after == TVI_ROOT;
  // A handle that is neither a special value nor a live item of this tree fails the insertion. A
  // live item with a different parent is accepted, and the new item then goes last.
  if (!special && !Get(h, after)) return nullptr;
  auto it = std::make_shared<Item>();
  it->owner = h;
  it->parent = parent;
  const TVITEMA& src = in.item;
  if (src.mask & TVIF_TEXT) {
    it->callbackText = src.pszText == LPSTR_TEXTCALLBACKA;
    it->text = CopyText(src.pszText);
  }
  if (src.mask & TVIF_IMAGE) it->image = src.iImage;
  if (src.mask & TVIF_SELECTEDIMAGE) it->selImage = src.iSelectedImage;
  if (src.mask & TVIF_PARAM) it->lParam = src.lParam;
  if (src.mask & TVIF_CHILDREN) it->cChildren = src.cChildren, it->childrenSet = true;
  // These two bits are held back on insertion: the first would mark an item that is not the caret,
  // and the second would silence the first TVN_ITEMEXPANDING.
  if (src.mask & TVIF_STATE) it->state = src.state & src.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDEDONCE);
  // The item enters the table before it is linked, so a failure here leaves no list to repair.
  uint32_t id = g_items.Add(it);
  if (!id) return nullptr;
  std::vector<uint32_t>& sib = Siblings(h, t, parent);
  size_t at = sib.size();
  if (after == TVI_FIRST) {
    at = 0;
  } else if (after == TVI_SORT) {
    // Assumes that the siblings are already in order. The new item goes behind equal texts:
    // between "a" and "c", a "b" lands at index 1.
    at = 0;
    while (at < sib.size() && CompareNoCase(TextOf(h, sib[at]), it->text) <= 0) ++at;
  } else if (!special) {
    auto pos = std::find(sib.begin(), sib.end(), Id(after));
    if (pos != sib.end()) at = static_cast<size_t>(pos - sib.begin()) + 1;
  }
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(at), id);
  InvalidateRect(h, nullptr, TRUE);
  return Handle(id);
}

// Deletes the item and its branch, children first, each with TVN_DELETEITEM.
void DeleteBranch(HWND h, Tree& t, uint32_t id) {
  auto it = Get(h, id);
  if (!it) return;
  // The first child is read again on each pass because the notifications may change the list. The
  // id is then removed by value, and the local pointer keeps the item usable even if it left the
  // table meanwhile.
  while (!it->children.empty()) {
    uint32_t c = it->children.front();
    DeleteBranch(h, t, c);
    if (!Alive(h)) return;
    auto& ch = it->children;
    ch.erase(std::remove(ch.begin(), ch.end(), c), ch.end());
  }
  // Sent while the item is still in the table, so the parent can read its lParam and free what
  // belongs to it. Unlinking this id from its own parent's list is left to the caller.
  Tell(h, TVN_DELETEITEM, 0, id, 0);
  if (t.caret == id) t.caret = 0;
  if (t.dropHilite == id) t.dropHilite = 0;
  g_items.Remove(id);
}

bool Delete(HWND h, Tree& t, HTREEITEM target) {
  if (IsRootMark(target)) {
    t.caret = 0;  // emptying the tree moves no selection
    // Works on a copy, since a handler may change the root list during the loop.
    std::vector<uint32_t> roots = t.roots;
    for (uint32_t r : roots) {
      DeleteBranch(h, t, r);
      if (!Alive(h)) return true;
    }
    t.roots.clear();
    t.top = 0;
    InvalidateRect(h, nullptr, TRUE);
    return TRUE;
  }
  auto it = Get(h, target);
  if (!it) return false;
  uint32_t id = Id(target);
  // The caret leaves the branch first: to the next sibling, else the previous, else
  // the parent.
  if (t.caret && (t.caret == id || IsUnder(h, t.caret, id))) {
    std::vector<uint32_t>& sib = Siblings(h, t, it->parent);
    auto pos = std::find(sib.begin(), sib.end(), id);
    // Among siblings 4, 5 and 6, deleting 5 selects 6 and deleting 6 selects 5. A lone child
    // yields to its parent, and a lone root gives 0, which clears the selection.
    uint32_t to = it->parent;
    if (pos != sib.end() && pos + 1 != sib.end()) to = *(pos + 1);
    else if (pos != sib.end() && pos != sib.begin()) to = *(pos - 1);
    Select(h, t, to, TVC_UNKNOWN);
    // The selection notifications may already have removed the item or the window; a live window
    // then counts as success.
    if (!Alive(h) || !Get(h, id)) return Alive(h);
    // If the parent refused the move, the caret is cleared here, so it cannot point into the
    // branch about to go.
    if (t.caret == id || IsUnder(h, t.caret, id)) {
      if (auto c = Get(h, t.caret)) c->state &= ~TVIS_SELECTED;
      t.caret = 0;
    }
  }
  uint32_t parent = it->parent;
  DeleteBranch(h, t, id);
  if (!Alive(h)) return true;
  // The list is looked up again by the saved id, because the parent item may have been deleted
  // during the notifications.
  std::vector<uint32_t>& sib = Siblings(h, t, parent);
  sib.erase(std::remove(sib.begin(), sib.end(), id), sib.end());
  // An item that lost its last child is no longer marked expanded, unless the program states the
  // child count itself.
  if (auto p = Get(h, parent); p && p->children.empty() && !p->childrenSet) p->state &= ~TVIS_EXPANDED;
  int n = static_cast<int>(Rows(h, t).size());
  t.top = std::clamp(t.top, 0, std::max(0, n - 1));
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

// Works in two stages: codes that need no starting item are answered first, then the start is
// checked and the relative ones follow. A result of 0 means that there is no such item.
uint32_t NextItem(HWND h, Tree& t, UINT code, HTREEITEM from) {
  std::vector<uint32_t> rows;
  switch (code) {
    case TVGN_ROOT: return t.roots.empty() ? 0 : t.roots.front();
    case TVGN_CARET: return Get(h, t.caret) ? t.caret : 0;
    case TVGN_DROPHILITE: return Get(h, t.dropHilite) ? t.dropHilite : 0;
    case TVGN_FIRSTVISIBLE:
      rows = Rows(h, t);
      return t.top < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(t.top)] : 0;
    case TVGN_LASTVISIBLE:
      rows = Rows(h, t);
      // This is the last row of the whole flattened list, even when it lies below the window.
      return rows.empty() ? 0 : rows.back();
    case TVGN_CHILD:
      if (IsRootMark(from)) return t.roots.empty() ? 0 : t.roots.front();
      break;
  }
  auto it = Get(h, from);
  if (!it) return 0;
  uint32_t id = Id(from);
  switch (code) {
    case TVGN_PARENT: return it->parent;
    case TVGN_CHILD: return it->children.empty() ? 0 : it->children.front();
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      std::vector<uint32_t>& sib = Siblings(h, t, it->parent);
      auto pos = std::find(sib.begin(), sib.end(), id);
      if (pos == sib.end()) return 0;
      if (code == TVGN_NEXT) return pos + 1 == sib.end() ? 0 : *(pos + 1);
      return pos == sib.begin() ? 0 : *(pos - 1);
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      rows = Rows(h, t);
      // Moves through the rows, not the siblings, so the next item may be a child or belong to
      // another branch. A start hidden in a collapsed branch has no row and gives 0.
      int r = RowOf(rows, id);
      if (r < 0) return 0;
      r += code == TVGN_NEXTVISIBLE ? 1 : -1;
      return r >= 0 && r < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(r)] : 0;
    }
  }
  return 0;
}

void HitTest(HWND h, Tree& t, TVHITTESTINFO& ht) {
  RECT rc;
  GetClientRect(h, &rc);
  ht.hItem = nullptr;
  ht.flags = 0;
  POINT p = ht.pt;
  if (p.x < 0) ht.flags |= TVHT_TOLEFT;
  if (p.x >= rc.right) ht.flags |= TVHT_TORIGHT;
  if (p.y < 0) ht.flags |= TVHT_ABOVE;
  if (p.y >= rc.bottom) ht.flags |= TVHT_BELOW;
  // Outside the client area the direction flags are the whole answer and no item is reported.
  if (ht.flags) return;
  std::vector<uint32_t> rows = Rows(h, t);
  // With top row 3 and 17 pixel rows, y = 40 gives 3 + 40 / 17 = 5.
  int r = t.top + p.y / RowHeight(h, t);
  if (r < 0 || r >= static_cast<int>(rows.size())) {
    ht.flags = TVHT_NOWHERE;
    return;
  }
  uint32_t id = rows[static_cast<size_t>(r)];
  Layout l = LayoutOf(h, t, id, r);
  ht.hItem = Handle(id);
  // The button lies to the left of the icon, so it must be tested before the indent, which would
  // cover it.
  if (l.hasButton && p.x >= l.button.left && p.x < l.button.right) ht.flags = TVHT_ONITEMBUTTON;
  else if (p.x < l.icon.left) ht.flags = TVHT_ONITEMINDENT;
  else if (p.x < l.icon.right) ht.flags = TVHT_ONITEMICON;
  else if (p.x < l.label.right) ht.flags = TVHT_ONITEMLABEL;
  else ht.flags = TVHT_ONITEMRIGHT;
}

// Draws horizontal or vertical lines by setting alternate pixels, starting from the smaller
// coordinate, so the order of the end points does not matter.
void DottedLine(HDC dc, int x0, int y0, int x1, int y1) {
  COLORREF c = GetSysColor(COLOR_GRAYTEXT);
  if (x0 == x1)
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); y += 2) SetPixel(dc, x0, y, c);
  else
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); x += 2) SetPixel(dc, x, y0, c);
}

void Paint(HWND h, Tree& t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(t.font));
  SetBkMode(dc, TRANSPARENT);
  DWORD style = StyleOf(h);
  bool focus = GetFocus() == h;
  std::vector<uint32_t> rows = Rows(h, t);
  for (int r = t.top; r < static_cast<int>(rows.size()); ++r) {
    uint32_t id = rows[static_cast<size_t>(r)];
    auto it = Get(h, id);
    if (!it) continue;
    Layout l = LayoutOf(h, t, id, r);
    // Rows run downwards, so the first one below the window ends the drawing.
    if (l.row.top >= rc.bottom) break;
    int mid = (l.row.top + l.row.bottom) / 2;
    int col = Column(h, id);
    if ((style & TVS_HASLINES) && col > 0) {
      int cx = l.button.left + t.indent / 2;
      DottedLine(dc, cx, mid, l.icon.left - 1, mid);
      bool hasNext = NextItem(h, t, TVGN_NEXT, Handle(id)) != 0;
      // The very first root has nothing above it, so its line starts at the middle of the row. An
      // item without a later sibling ends its line there too.
      bool first = it->parent == 0 && t.roots.front() == id;
      DottedLine(dc, cx, first ? mid : l.row.top, cx, hasNext ? l.row.bottom : mid);
      // Lines of the ancestors that have later siblings pass through this row.
      int x = l.button.left;
      // Each step up moves one indent to the left, and the walk stops where no column is left.
      // With an indent of 19, an item in column 2 starts at x = 19 and draws its parent's line at
      // 0 + 9.
      for (uint32_t a = it->parent; a && x >= t.indent; a = ParentOf(h, a)) {
        x -= t.indent;
        if (NextItem(h, t, TVGN_NEXT, Handle(a))) DottedLine(dc, x + t.indent / 2, l.row.top, x + t.indent / 2, l.row.bottom);
      }
    }
    if (l.hasButton) {
      int cx = l.button.left + t.indent / 2;
      // A box of 9 by 9 pixels around the centre, filled first to cover the lines already drawn
      // there. The dash is 5 pixels wide, and a collapsed item gets an upright bar that turns it
      // into a plus.
      RECT b{cx - 4, mid - 4, cx + 5, mid + 5};
      FillRect(dc, &b, GetSysColorBrush(COLOR_WINDOW));
      FrameRect(dc, &b, GetSysColorBrush(COLOR_GRAYTEXT));
      RECT dash{cx - 2, mid, cx + 3, mid + 1};
      FillRect(dc, &dash, GetSysColorBrush(COLOR_WINDOWTEXT));
      if (!Expanded(*it)) {
        RECT bar{cx, mid - 2, cx + 1, mid + 3};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_WINDOWTEXT));
      }
    }
    bool selected = (it->state & TVIS_SELECTED) || t.dropHilite == id;
    if (t.images[TVSIL_NORMAL])
      ImageList_Draw(t.images[TVSIL_NORMAL], (it->state & TVIS_SELECTED) ? it->selImage : it->image, dc, l.icon.left,
                     l.row.top, ILD_TRANSPARENT);
    RECT tr = l.label;
    // Without the focus a selection is shown just with TVS_SHOWSELALWAYS, in the button colour. A
    // drop target is highlighted in either case.
    bool shown = selected && (focus || (style & TVS_SHOWSELALWAYS) || t.dropHilite == id);
    if (shown) {
      FillRect(dc, &tr, GetSysColorBrush(focus || t.dropHilite == id ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
      SetTextColor(dc, GetSysColor(focus || t.dropHilite == id ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    } else {
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    }
    std::string text = TextOf(h, id);
    // The text callback may have destroyed the window. Leaving the loop rather than the function
    // still restores the font and ends the paint.
    if (!Alive(h)) break;
    RECT inner = tr;
    inner.left += 2;
    DrawTextA(dc, text.c_str(), -1, &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (focus && id == t.caret) DrawFocusRect(dc, &tr);
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

void Mouse(HWND h, Tree& t, UINT m, LPARAM lp) {
  TVHITTESTINFO ht{};
  ht.pt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  HitTest(h, t, ht);
  uint32_t id = ht.hItem ? Id(ht.hItem) : 0;
  // The icon and label count as the item; with full row selection the rest of the row does too.
  bool onItem = (ht.flags & TVHT_ONITEM) || ((StyleOf(h) & TVS_FULLROWSELECT) && id);
  if (m == WM_LBUTTONDOWN) {
    if (ht.flags & TVHT_ONITEMBUTTON) Expand(h, t, id, TVE_TOGGLE, true);
    else if (onItem) Select(h, t, id, TVC_BYMOUSE);
    if (Alive(h)) NotifyParent(h, NM_CLICK);
  } else if (m == WM_LBUTTONDBLCLK) {
    // A nonzero answer to NM_DBLCLK tells that the parent handled it, and the item is not toggled.
    if (!NotifyParent(h, NM_DBLCLK) && Alive(h) && onItem) Expand(h, t, id, TVE_TOGGLE, true);
  } else if (m == WM_RBUTTONDOWN) {
    NotifyParent(h, NM_RCLICK);
  }
}

void Key(HWND h, Tree& t, WPARAM vk) {
  NMTVKEYDOWN kd{};
  kd.wVKey = static_cast<WORD>(vk);
  NotifyParent(h, TVN_KEYDOWN, &kd.hdr);
  if (!Alive(h)) return;
  // Read after TVN_KEYDOWN, whose handler may have moved or deleted the caret. With no caret, up
  // and down start at the first root.
  uint32_t cur = Get(h, t.caret) ? t.caret : 0;
  HTREEITEM c = Handle(cur);
  uint32_t to = 0;
  switch (vk) {
    case VK_UP: to = cur ? NextItem(h, t, TVGN_PREVIOUSVISIBLE, c) : NextItem(h, t, TVGN_ROOT, nullptr); break;
    case VK_DOWN: to = cur ? NextItem(h, t, TVGN_NEXTVISIBLE, c) : NextItem(h, t, TVGN_ROOT, nullptr); break;
    case VK_HOME: to = NextItem(h, t, TVGN_ROOT, nullptr); break;
    case VK_END: to = NextItem(h, t, TVGN_LASTVISIBLE, nullptr); break;
    case VK_LEFT:
      if (auto it = Get(h, cur)) {
        // Left closes an open branch first and goes to the parent on the next press; right
        // likewise opens a branch first and then enters it.
        if (Expanded(*it) && HasChildren(*it)) Expand(h, t, cur, TVE_COLLAPSE, true);
        else to = it->parent;
      }
      break;
    case VK_RIGHT:
      if (auto it = Get(h, cur)) {
        if (!Expanded(*it) && HasChildren(*it)) Expand(h, t, cur, TVE_EXPAND, true);
        else if (!it->children.empty()) to = it->children.front();
      }
      break;
    case VK_RETURN: NotifyParent(h, NM_RETURN); break;
  }
  if (to && Alive(h)) Select(h, t, to, TVC_BYKEYBOARD);
}

// ---- the window procedure: one handler per message -------------------------------------

using Msg = kest::ControlMsg<Tree>;
using Answer = kest::ControlAnswer;

Answer OnNcDestroy(const Msg& q) {
  // The items go with the window, without notifications (the parent may be gone).
  std::vector<uint32_t> ids;
  // The ids are collected first and removed afterwards, so the table is not changed while it is
  // being walked. WM_DESTROY has already deleted the tree with notifications; this takes what
  // still names the window as owner.
  g_items.ForEach([&](uint32_t id, const std::shared_ptr<Item>& it) {
    if (it->owner == q.h) ids.push_back(id);
  });
  for (uint32_t id : ids) g_items.Remove(id);
  g_trees.Drop(q.h);
  return std::nullopt;
}

Answer OnInsertItem(const Msg& q) {
  auto* in = reinterpret_cast<const TVINSERTSTRUCTA*>(q.lp);
  return in ? reinterpret_cast<LRESULT>(Insert(q.h, q.s, *in)) : 0;
}

Answer OnExpand(const Msg& q) {
  auto target = reinterpret_cast<HTREEITEM>(q.lp);
  return Get(q.h, target) ? Expand(q.h, q.s, Id(target), static_cast<UINT>(q.wp), false) : FALSE;
}

Answer OnSelectItem(const Msg& q) {
  Tree& t = q.s;
  auto target = reinterpret_cast<HTREEITEM>(q.lp);
  uint32_t id = 0;
  // A null item is valid here and clears the caret or the drop highlight.
  if (target) {
    if (!Get(q.h, target)) return FALSE;
    id = Id(target);
  }
  if (q.wp == TVGN_CARET) return Select(q.h, t, id, TVC_UNKNOWN);
  if (q.wp == TVGN_DROPHILITE) {
    t.dropHilite = id;
    InvalidateRect(q.h, nullptr, TRUE);
    return TRUE;
  }
  if (q.wp == TVGN_FIRSTVISIBLE && id) {
    // Opens the ancestors first so that the item has a row, which is then made the top one.
    EnsureVisible(q.h, t, id);
    if (!Alive(q.h)) return FALSE;
    std::vector<uint32_t> rows = Rows(q.h, t);
    int r = RowOf(rows, id);
    if (r >= 0) t.top = r;
    InvalidateRect(q.h, nullptr, TRUE);
    return TRUE;
  }
  return FALSE;
}

Answer OnGetItem(const Msg& q) {
  auto* in = reinterpret_cast<TVITEMA*>(q.lp);
  if (!in) return FALSE;
  auto it = Get(q.h, in->hItem);
  if (!it) return FALSE;
  if (in->mask & TVIF_TEXT) {
    std::string s = TextOf(q.h, Id(in->hItem));
    if (in->pszText && in->cchTextMax > 0) {
      // cchTextMax counts the terminator, so 10 allows 9 characters. The item pointer taken above
      // stays usable even if the text callback deleted the item.
      size_t n = std::min(s.size(), static_cast<size_t>(in->cchTextMax) - 1);
      memcpy(in->pszText, s.data(), n);
      in->pszText[n] = 0;
    }
  }
  if (in->mask & TVIF_IMAGE) in->iImage = it->image;
  if (in->mask & TVIF_SELECTEDIMAGE) in->iSelectedImage = it->selImage;
  if (in->mask & TVIF_PARAM) in->lParam = it->lParam;
  if (in->mask & TVIF_STATE) in->state = it->state & in->stateMask;
  if (in->mask & TVIF_CHILDREN) in->cChildren = it->childrenSet ? it->cChildren : (it->children.empty() ? 0 : 1);
  return TRUE;
}

Answer OnSetItem(const Msg& q) {
  auto* in = reinterpret_cast<TVITEMA*>(q.lp);
  if (!in) return FALSE;
  auto it = Get(q.h, in->hItem);
  if (!it) return FALSE;
  if (in->mask & TVIF_TEXT) {
    it->callbackText = in->pszText == LPSTR_TEXTCALLBACKA;
    it->text = CopyText(in->pszText);
  }
  if (in->mask & TVIF_IMAGE) it->image = in->iImage;
  if (in->mask & TVIF_SELECTEDIMAGE) it->selImage = in->iSelectedImage;
  if (in->mask & TVIF_PARAM) it->lParam = in->lParam;
  if (in->mask & TVIF_CHILDREN) it->cChildren = in->cChildren, it->childrenSet = true;
  // Bits outside stateMask keep their value: state 0x22 with mask 0x20 and new state 0 becomes
  // 0x02.
  if (in->mask & TVIF_STATE) it->state = (it->state & ~in->stateMask) | (in->state & in->stateMask);
  InvalidateRect(q.h, nullptr, TRUE);
  return TRUE;
}

Answer OnGetCount(const Msg& q) {
  LRESULT n = 0;
  // Counts by owner in the table, so items in collapsed branches are included.
  g_items.ForEach([&](uint32_t, const std::shared_ptr<Item>& it) { n += it->owner == q.h; });
  return n;
}

Answer OnSetImageList(const Msg& q) {
  // Keeps the index inside the images array; other list kinds are ignored.
  if (q.wp != TVSIL_NORMAL && q.wp != TVSIL_STATE) return 0;
  HIMAGELIST old = q.s.images[q.wp];
  q.s.images[q.wp] = reinterpret_cast<HIMAGELIST>(q.lp);
  InvalidateRect(q.h, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(old);
}

Answer OnEnsureVisible(const Msg& q) {
  auto target = reinterpret_cast<HTREEITEM>(q.lp);
  if (!Get(q.h, target)) return FALSE;
  EnsureVisible(q.h, q.s, Id(target));
  return TRUE;
}

Answer OnGetItemRect(const Msg& q) {
  // The rectangle's first bytes carry the item on the way in.
  auto* r = reinterpret_cast<RECT*>(q.lp);
  if (!r) return FALSE;
  HTREEITEM target;
  // The bytes are copied out rather than read through a cast pointer, and this must happen before
  // the rectangle is written over them.
  memcpy(&target, r, sizeof target);
  if (!Get(q.h, target)) return FALSE;
  std::vector<uint32_t> rows = Rows(q.h, q.s);
  int row = RowOf(rows, Id(target));
  if (row < 0) return FALSE;
  Layout l = LayoutOf(q.h, q.s, Id(target), row);
  *r = q.wp ? l.label : l.row;
  return TRUE;
}

Answer OnHitTest(const Msg& q) {
  auto* ht = reinterpret_cast<TVHITTESTINFO*>(q.lp);
  if (!ht) return 0;
  HitTest(q.h, q.s, *ht);
  return reinterpret_cast<LRESULT>(ht->hItem);
}

// TVM_SORTCHILDREN (by text, recursively when asked) and TVM_SORTCHILDRENCB.
Answer OnSortChildren(const Msg& q) {
  HTREEITEM parent = nullptr;
  PFNTVCOMPARE cmp = nullptr;
  LPARAM data = 0;
  if (q.m == TVM_SORTCHILDRENCB) {
    auto* cb = reinterpret_cast<const TVSORTCB*>(q.lp);
    if (!cb || !cb->lpfnCompare) return FALSE;
    parent = cb->hParent, cmp = cb->lpfnCompare, data = cb->lParam;
  } else {
    parent = reinterpret_cast<HTREEITEM>(q.lp);
  }
  HWND h = q.h;
  if (!IsRootMark(parent) && !Get(h, parent)) return FALSE;
  // A work list of parents whose children are still to be sorted, with 0 for the roots. Recursion
  // adds the children here instead of calling itself.
  std::vector<uint32_t> level{IsRootMark(parent) ? 0u : Id(parent)};
  bool recurse = q.m == TVM_SORTCHILDREN && q.wp;
  while (!level.empty()) {
    uint32_t p = level.back();
    level.pop_back();
    std::vector<uint32_t>& sib = Siblings(h, q.s, p);
    std::vector<std::pair<uint32_t, std::string>> keyed;
    // Texts are fetched once before sorting, so callback items are not asked during the
    // comparisons. With a compare function the texts are not needed and stay empty.
    for (uint32_t c : sib) keyed.emplace_back(c, cmp ? std::string() : TextOf(h, c));
    // The stable sort keeps items that compare equal in their former order.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
      if (cmp) return cmp(Get(h, a.first)->lParam, Get(h, b.first)->lParam, data) < 0;
      return CompareNoCase(a.second, b.second) < 0;
    });
    for (size_t k = 0; k < keyed.size(); ++k) sib[k] = keyed[k].first;
    if (recurse)
      for (uint32_t c : sib) level.push_back(c);
  }
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

Answer OnFocusChange(const Msg& q) {
  // The selection's colours depend on the focus, so the tree is redrawn on both changes.
  InvalidateRect(q.h, nullptr, TRUE);
  NotifyParent(q.h, q.m == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
  return 0;
}

// One table serves all tree windows; handlers take the window and its record from the message.
const kest::ControlHandlers<Tree>& Handlers() {
  static const kest::ControlHandlers<Tree> table = {
      {WM_NCDESTROY, OnNcDestroy},
      {WM_DESTROY, [](const Msg& q) -> Answer { Delete(q.h, q.s, TVI_ROOT); return std::nullopt; }},
      {WM_GETDLGCODE, [](const Msg&) -> Answer { return DLGC_WANTARROWS | DLGC_WANTCHARS; }},
      {TVM_INSERTITEMA, OnInsertItem},
      {TVM_DELETEITEM, [](const Msg& q) -> Answer { return Delete(q.h, q.s, reinterpret_cast<HTREEITEM>(q.lp)); }},
      {TVM_EXPAND, OnExpand},
      {TVM_GETNEXTITEM, [](const Msg& q) -> Answer {
         return reinterpret_cast<LRESULT>(
             Handle(NextItem(q.h, q.s, static_cast<UINT>(q.wp), reinterpret_cast<HTREEITEM>(q.lp))));
       }},
      {TVM_SELECTITEM, OnSelectItem},
      {TVM_GETITEMA, OnGetItem},
      {TVM_SETITEMA, OnSetItem},
      {TVM_GETCOUNT, OnGetCount},
      {TVM_GETVISIBLECOUNT, [](const Msg& q) -> Answer { return PerPage(q.h, q.s); }},
      {TVM_GETINDENT, [](const Msg& q) -> Answer { return q.s.indent; }},
      {TVM_SETINDENT, [](const Msg& q) -> Answer {
         // Values below 6, including 0, are raised so that columns keep some width.
         q.s.indent = std::max(6, static_cast<int>(q.wp));
         InvalidateRect(q.h, nullptr, TRUE);
         return 0;
       }},
      {TVM_SETIMAGELIST, OnSetImageList},
      {TVM_GETIMAGELIST, [](const Msg& q) -> Answer {
         return q.wp == TVSIL_NORMAL || q.wp == TVSIL_STATE ? reinterpret_cast<LRESULT>(q.s.images[q.wp]) : 0;
       }},
      {TVM_ENSUREVISIBLE, OnEnsureVisible},
      {TVM_GETITEMRECT, OnGetItemRect},
      {TVM_HITTEST, OnHitTest},
      {TVM_SORTCHILDREN, OnSortChildren},
      {TVM_SORTCHILDRENCB, OnSortChildren},
      {WM_LBUTTONDOWN, [](const Msg& q) -> Answer {
         if (GetFocus() != q.h) SetFocus(q.h);
         // SetFocus sends focus messages that notify the parent, and its handler may destroy the
         // tree before the click is handled.
         if (Alive(q.h)) Mouse(q.h, q.s, q.m, q.lp);
         return 0;
       }},
      {WM_LBUTTONDBLCLK, [](const Msg& q) -> Answer { Mouse(q.h, q.s, q.m, q.lp); return 0; }},
      {WM_RBUTTONDOWN, [](const Msg& q) -> Answer { Mouse(q.h, q.s, q.m, q.lp); return 0; }},
      {WM_KEYDOWN, [](const Msg& q) -> Answer { Key(q.h, q.s, q.wp); return 0; }},
      {WM_SETFOCUS, OnFocusChange},
      {WM_KILLFOCUS, OnFocusChange},
      {WM_SETFONT, [](const Msg& q) -> Answer { q.s.font = reinterpret_cast<HFONT>(q.wp); return 0; }},
      {WM_GETFONT, [](const Msg& q) -> Answer { return reinterpret_cast<LRESULT>(q.s.font); }},
      {WM_ERASEBKGND, [](const Msg&) -> Answer { return 1; }},
      {WM_PAINT, [](const Msg& q) -> Answer { Paint(q.h, q.s); return 0; }},
  };
  return table;
}

}  // namespace

LRESULT CALLBACK TreeViewProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCCREATE) {
    g_trees.Make(h);
    FixClassCursor(h);
  }
  auto tp = g_trees.Get(h);  // held while the handler runs
  if (!tp) return DefWindowProcA(h, m, wp, lp);
  return kest::DispatchControlMessage(Handlers(), Msg{h, *tp, m, wp, lp});
}

}  // namespace kest::comctl
