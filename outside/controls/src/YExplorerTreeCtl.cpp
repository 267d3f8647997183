// The explorer tree: servers, databases, groups, models and their objects,
// each branch read when it is first opened. Its selection goes to the
// container at once (event 4), also while one of its own methods runs.
#include <afxctl.h>
#include <commctrl.h>
#include <controls/ControlIds.h>

#include <string>
#include <vector>

#include "YChangeWatch.h"
#include "YExplorerItem.h"
#include "YHostedCtl.h"
#include "YInplaceEdit.h"
#include "YKindImages.h"

namespace {
// Shows the nodes of m_data in a tree view and reports selection, opening, menus and renaming to
// the container through events. Each tree item carries a number that leads to its node in m_nodes,
// and m_filled tells whether its children were read; Insert extends both and Rebuild clears both
// together with the items. Init must succeed before there is anything to show. Locate walks a path
// and reads branches on the way, and it serves SetPath as well as Refresh, which rebuilds the tree
// and then restores the open branches and the selection by path.
constexpr UINT kTreeId = 1;
}

class YExplorerTreeCtl : public YHostedCtl {
  DECLARE_DYNCREATE(YExplorerTreeCtl)
  DECLARE_OLECREATE(YExplorerTreeCtl)
 public:
  ~YExplorerTreeCtl() override;

  BSTR GetPath();
  void SetPath(LPCTSTR path);
  BOOL CurrentItem(LPUNKNOWN* out);
  BOOL Init(LPUNKNOWN document, LPUNKNOWN controller);
  void Focus();
  BOOL Selection(LPUNKNOWN* out);
  void Command(long command);
  long CommandState(long command);
  void Refresh(long code, LONG_PTR data);
  BOOL Routing(BOOL on);

 protected:
  CWnd* Inner() override { return &m_tree; }
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnItemExpanding(NMHDR* nm, LRESULT* result);
  afx_msg void OnSelChanged(NMHDR* nm, LRESULT* result);
  afx_msg void OnOpen(NMHDR* nm, LRESULT* result);
  afx_msg void OnRightClick(NMHDR* nm, LRESULT* result);
  afx_msg void OnTreeFocus(NMHDR* nm, LRESULT* result);
  afx_msg void OnTreeKey(NMHDR* nm, LRESULT* result);
  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()

 private:
  HTREEITEM Insert(HTREEITEM parent, const YNodePtr& node);
  YNodePtr NodeAt(HTREEITEM h);
  // The selected item, or null when there is none. The tree view has a single selection, so the
  // commands all work on this item.
  HTREEITEM Caret() { return reinterpret_cast<HTREEITEM>(m_tree.SendMessage(TVM_GETNEXTITEM, TVGN_CARET, 0)); }
  void Fill(HTREEITEM h);
  void Rebuild();
  HTREEITEM Locate(const std::string& path, bool unfoldLast);
  bool GoTo(const std::string& path);
  void BeginRename();

  CWnd m_tree;
  // Its callback holds this control's address, so it is stopped first in the destructor.
  YChangeWatch m_watch;
  YKindImages m_images;
  YInplaceEdit m_edit;
  std::vector<YNodePtr> m_nodes;        // lParam - 1 of each tree item
  // Runs parallel to m_nodes: true once Fill has taken on the item's children.
  std::vector<bool> m_filled;
  IUnknown* m_pPending = nullptr;       // the item of the last selection event, kept until the next
  BOOL m_bRouting = FALSE;
};

IMPLEMENT_DYNCREATE(YExplorerTreeCtl, YHostedCtl)
IMPLEMENT_OLECREATE(YExplorerTreeCtl, PROGID_ExplorerTree, 0x6B2E4A10, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E,
                    0x7B, 0x2A, 0x01)

BEGIN_MESSAGE_MAP(YExplorerTreeCtl, YHostedCtl)
  ON_WM_CREATE()
  ON_NOTIFY(TVN_ITEMEXPANDING, kTreeId, OnItemExpanding)
  ON_NOTIFY(TVN_SELCHANGED, kTreeId, OnSelChanged)
  ON_NOTIFY(NM_DBLCLK, kTreeId, OnOpen)
  ON_NOTIFY(NM_RETURN, kTreeId, OnOpen)
  ON_NOTIFY(NM_RCLICK, kTreeId, OnRightClick)
  ON_NOTIFY(NM_SETFOCUS, kTreeId, OnTreeFocus)
  ON_NOTIFY(TVN_KEYDOWN, kTreeId, OnTreeKey)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(YExplorerTreeCtl, YHostedCtl)
  DISP_PROPERTY_EX_ID(YExplorerTreeCtl, "Path", dispidTreePath, GetPath, SetPath, VT_BSTR)
  DISP_FUNCTION_ID(YExplorerTreeCtl, "CurrentItem", dispidTreeCurrentItem, CurrentItem, VT_BOOL, VTS_PUNKNOWN)
  DISP_FUNCTION_ID(YExplorerTreeCtl, "Init", dispidTreeInit, Init, VT_BOOL, VTS_UNKNOWN VTS_UNKNOWN)
  DISP_FUNCTION_ID(YExplorerTreeCtl, "Focus", dispidTreeFocus, Focus, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(YExplorerTreeCtl, "Selection", dispidTreeSelection, Selection, VT_BOOL, VTS_PUNKNOWN)
  DISP_FUNCTION_ID(YExplorerTreeCtl, "Command", dispidTreeCommand, Command, VT_EMPTY, VTS_I4)
  DISP_FUNCTION_ID(YExplorerTreeCtl, "CommandState", dispidTreeCommandState, CommandState, VT_I4, VTS_I4)
  DISP_FUNCTION_ID(YExplorerTreeCtl, "Refresh", dispidTreeRefresh, Refresh, VT_EMPTY, VTS_I4 VTS_INT_PTR)
  DISP_FUNCTION_ID(YExplorerTreeCtl, "Routing", dispidTreeRouting, Routing, VT_BOOL, VTS_BOOL)
  DISP_STOCKPROP_BACKCOLOR()
  DISP_STOCKPROP_FONT()
  DISP_STOCKPROP_ENABLED()
END_DISPATCH_MAP()

YExplorerTreeCtl::~YExplorerTreeCtl() {
  m_watch.Stop();
  if (m_pPending) m_pPending->Release();
}

int YExplorerTreeCtl::OnCreate(LPCREATESTRUCT cs) {
  if (COleControl::OnCreate(cs) == -1) return -1;
  CRect rc(0, 0, cs->cx, cs->cy);
  if (!m_tree.Create(WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                     TVS_SHOWSELALWAYS, rc, this, kTreeId))
    return -1;
  m_tree.SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images.List()));
  OnFontChanged();
  return 0;
}

// Gives null for a null handle, for an item the tree view does not know and for a number out of
// range, so callers can pass Caret() unchecked.
YNodePtr YExplorerTreeCtl::NodeAt(HTREEITEM h) {
  if (!h) return nullptr;
  TVITEMA item{};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = h;
  if (!m_tree.SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  size_t i = static_cast<size_t>(item.lParam);
  return i >= 1 && i <= m_nodes.size() ? m_nodes[i - 1] : nullptr;
}

// The number stored is the size after the push, so the first node gets 1 and sits at m_nodes[0].
// This leaves 0 to mean no node.
HTREEITEM YExplorerTreeCtl::Insert(HTREEITEM parent, const YNodePtr& node) {
  m_nodes.push_back(node);
  m_filled.push_back(false);
  TVINSERTSTRUCTA ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  ins.item.iImage = ins.item.iSelectedImage = YKindImages::IndexOf(node->kind);
  ins.item.pszText = const_cast<char*>(node->name.c_str());
  ins.item.lParam = static_cast<LPARAM>(m_nodes.size());
  // Gives the item its button before its children are read; Fill takes the button away if there
  // turn out to be none.
  ins.item.cChildren = m_data.MayHaveChildren(node) ? 1 : 0;
  return reinterpret_cast<HTREEITEM>(m_tree.SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
}

// Reads the children of an item once; later calls for it return early. Both OnItemExpanding and
// Locate call it, often for the same item.
void YExplorerTreeCtl::Fill(HTREEITEM h) {
  TVITEMA item{};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = h;
  if (!m_tree.SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) return;
  size_t i = static_cast<size_t>(item.lParam);
  if (i < 1 || i > m_nodes.size() || m_filled[i - 1]) return;
  // Marked before the children are inserted, so that a further call for this item cannot add them
  // twice.
  m_filled[i - 1] = true;
  YNodePtr node = m_nodes[i - 1];
  auto children = m_data.Children(node);
  for (auto& c : children) Insert(h, c);
  // A branch that proved empty loses its button, since there is nothing to unfold.
  if (children.empty()) {
    item.mask = TVIF_CHILDREN | TVIF_HANDLE;
    item.cChildren = 0;
    m_tree.SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
  }
}

// Runs before the branch unfolds, so its children are in place when it opens. Folding a branch
// reads nothing.
void YExplorerTreeCtl::OnItemExpanding(NMHDR* nm, LRESULT* result) {
  auto* tv = reinterpret_cast<NMTREEVIEWA*>(nm);
  if (tv->action & TVE_EXPAND) Fill(tv->itemNew.hItem);
  *result = 0;
}

// Also runs for selections made by code, as in GoTo or the step up one level. With no item
// selected the event carries kind 0 and a null item. The title event follows, once m_pPending is
// already the new item.
void YExplorerTreeCtl::OnSelChanged(NMHDR* nm, LRESULT*) {
  auto* tv = reinterpret_cast<NMTREEVIEWA*>(nm);
  YNodePtr node = NodeAt(tv->itemNew.hItem);
  if (m_pPending) m_pPending->Release();
  m_pPending = node ? YExplorerItem::Create(node) : nullptr;
  FireEvent(eventTreeSelChange, EVENT_PARAM(VTS_I4 VTS_UNKNOWN), node ? node->kind : 0L, m_pPending);
  FireEvent(eventTreeExplorer, EVENT_PARAM(VTS_I4 VTS_I4), static_cast<long>(kExplEvTitle), 0L);
}

// The container answers through opened. The item is released as soon as the event returns, so a
// container that wants to keep it has to add a reference. The nonzero result stops the tree view's
// own reaction to a double click, which would otherwise toggle the branch a second time.
void YExplorerTreeCtl::OnOpen(NMHDR*, LRESULT* result) {
  YNodePtr node = NodeAt(Caret());
  if (!node) return;
  IUnknown* item = YExplorerItem::Create(node);
  BOOL opened = FALSE;
  FireEvent(eventTreeOpen, EVENT_PARAM(VTS_UNKNOWN VTS_PBOOL), item, &opened);
  item->Release();
  // Opening an item the container did not take unfolds it, as a plain tree does.
  if (!opened) m_tree.SendMessage(TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(Caret()));
  *result = 1;
}

void YExplorerTreeCtl::OnRightClick(NMHDR*, LRESULT* result) {
  CPoint pt;
  ::GetCursorPos(&pt);
  // The hit test wants the tree's client coordinates, while the event further down carries screen
  // coordinates.
  TVHITTESTINFO hit{};
  hit.pt = pt;
  m_tree.ScreenToClient(&hit.pt);
  auto h = reinterpret_cast<HTREEITEM>(m_tree.SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // Selecting the item under the pointer first makes the menu fit it, and the container hears of
  // the selection before the menu. A click beside the items leaves the selection alone, and the
  // menu is then for the item already selected.
  if (h && (hit.flags & TVHT_ONITEM)) m_tree.SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(h));
  YNodePtr node = NodeAt(Caret());
  FireEvent(eventTreeContextMenu, EVENT_PARAM(VTS_I4 VTS_I4 VTS_BSTR), static_cast<long>(pt.x),
            static_cast<long>(pt.y), MenuFor(node ? node->kind : 0));
  *result = 1;
}

void YExplorerTreeCtl::OnTreeFocus(NMHDR*, LRESULT*) {
  FireEvent(eventTreeExplorer, EVENT_PARAM(VTS_I4 VTS_I4), static_cast<long>(kExplEvFocus), 0L);
}

// The keys go through Command, so they are subject to the same CommandState check as the
// container's commands.
void YExplorerTreeCtl::OnTreeKey(NMHDR* nm, LRESULT* result) {
  auto* key = reinterpret_cast<NMTVKEYDOWN*>(nm);
  *result = 0;
  if (key->wVKey == VK_F2) Command(kCmdRename);
  else if (key->wVKey == VK_DELETE) Command(kCmdDelete);
  else if (key->wVKey == VK_BACK) Command(kCmdUpOneLevel);
}

// The tree is filled and the database selected before the watch starts, so a change reported by
// the watch finds a tree it can refresh.
BOOL YExplorerTreeCtl::Init(LPUNKNOWN document, LPUNKNOWN controller) {
  if (!AttachDocument(document, controller)) return FALSE;
  Rebuild();
  GoTo(m_data.DatabaseNode()->Path());
  // Another document's change of this database is read again at once.
  m_watch.Start(document, controller, m_data.Server(), m_data.DbName(), [this] {
    if (m_tree.m_hWnd) Refresh(1, 0);
  });
  return TRUE;
}

void YExplorerTreeCtl::Rebuild() {
  // The items go before the vectors are cleared, so a notification sent during the deletion can
  // still find its node.
  m_tree.SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  m_nodes.clear();
  m_filled.clear();
  HTREEITEM root = Insert(TVI_ROOT, m_data.Workspace());
  // The first unfolding of a new item sends TVN_ITEMEXPANDING, and OnItemExpanding then reads the
  // root's children.
  m_tree.SendMessage(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
}

// The item at the path, each branch on the way read and unfolded; null when
// a part is not there.
HTREEITEM YExplorerTreeCtl::Locate(const std::string& path, bool unfoldLast) {
  HTREEITEM h = reinterpret_cast<HTREEITEM>(m_tree.SendMessage(TVM_GETNEXTITEM, TVGN_ROOT, 0));
  size_t start = 0;
  while (h) {
    // The path is cut at backslashes, one part for each level from the root down. For "A\B", A is
    // looked for among the root items and unfolded, then B among A's children. If two siblings
    // have the same name, the first is taken.
    size_t end = path.find('\\', start);
    std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (h) {
      YNodePtr n = NodeAt(h);
      if (n && n->name == part) break;
      h = reinterpret_cast<HTREEITEM>(m_tree.SendMessage(TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(h)));
    }
    if (!h) return nullptr;
    // Without unfoldLast the last item is only found, and its own children are not read. GoTo uses
    // it this way, Refresh the other.
    if (end == std::string::npos && !unfoldLast) return h;
    // Reading the children directly does not depend on a notification, which the tree view sends
    // only the first time an item is unfolded by message.
    Fill(h);
    m_tree.SendMessage(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(h));
    if (end == std::string::npos) return h;
    h = reinterpret_cast<HTREEITEM>(m_tree.SendMessage(TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(h)));
    start = end + 1;
  }
  return nullptr;
}

// Returns false and leaves the selection as it was when a part of the path is missing, though the
// branches found up to there stay unfolded.
bool YExplorerTreeCtl::GoTo(const std::string& path) {
  HTREEITEM h = Locate(path, false);
  if (!h) return false;
  m_tree.SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(h));
  m_tree.SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(h));
  return true;
}

// The string belongs to the caller. It is empty when nothing is selected.
BSTR YExplorerTreeCtl::GetPath() {
  YNodePtr node = NodeAt(Caret());
  return CString(node ? node->Path().c_str() : "").AllocSysString();
}

void YExplorerTreeCtl::SetPath(LPCTSTR path) { GoTo(path ? path : ""); }

// On TRUE the caller owns one reference; with nothing selected it gets null and FALSE.
BOOL YExplorerTreeCtl::CurrentItem(LPUNKNOWN* out) {
  YNodePtr node = NodeAt(Caret());
  *out = node ? YExplorerItem::Create(node) : nullptr;
  return *out ? TRUE : FALSE;
}

void YExplorerTreeCtl::Focus() { m_tree.SetFocus(); }

// Unlike CurrentItem, this gives an object also when nothing is selected, with no nodes in it.
BOOL YExplorerTreeCtl::Selection(LPUNKNOWN* out) {
  YNodePtr node = NodeAt(Caret());
  std::vector<YNodePtr> nodes;
  if (node) nodes.push_back(node);
  *out = YSelection::Create(std::move(nodes));
  return TRUE;
}

void YExplorerTreeCtl::BeginRename() {
  HTREEITEM h = Caret();
  YNodePtr node = NodeAt(h);
  if (!node || !node->HasObject()) return;
  // TVM_GETITEMRECT reads the item's handle from the start of the rectangle before writing the
  // result there. TRUE asks for the label only, not the whole line.
  RECT rc{};
  *reinterpret_cast<HTREEITEM*>(&rc) = h;
  if (!m_tree.SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc))) return;
  CRect edit(rc);
  // Leaves room to type a longer name: a label 50 wide gets an edit of 120, one 200 wide gets 240.
  edit.right = edit.left + std::max(120, static_cast<int>(edit.Width()) + 40);
  // The rectangle is in the tree's client coordinates, and the edit is opened on this control, so
  // it is converted by way of the screen.
  m_tree.ClientToScreen(&edit);
  ScreenToClient(&edit);
  m_edit.Open(this, edit, node->name.c_str(), [this, h, node](bool commit, const CString& text) {
    // A cancelled, empty or unchanged edit ends here without touching the database.
    if (!commit || text.IsEmpty() || node->name == static_cast<const char*>(text)) return true;
    try {
      m_data.Rename(node->object, static_cast<const char*>(text));
    } catch (const ex_Db& e) {
      AfxMessageBox(e.what(), MB_ICONEXCLAMATION | MB_OK);
      return true;
    }
    // The tree shows the name it wrote; its node keeps the object.
    auto renamed = std::make_shared<YExplorerNode>(*node);
    renamed->name = static_cast<const char*>(text);
    // The node is looked for by pointer, so if the tree was rebuilt while the edit was open, no
    // other node is replaced.
    for (auto& n : m_nodes)
      if (n == node) n = renamed;
    TVITEMA item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = h;
    item.pszText = const_cast<char*>(renamed->name.c_str());
    m_tree.SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
    FireEvent(eventTreeExplorer, EVENT_PARAM(VTS_I4 VTS_I4), static_cast<long>(kExplEvRename), 0L);
    FireEvent(eventTreeExplorer, EVENT_PARAM(VTS_I4 VTS_I4), static_cast<long>(kExplEvTitle), 0L);
    return true;
  });
}

void YExplorerTreeCtl::Command(long command) {
  // Past this check there is a selected node, and for the clipboard commands it has an object.
  if (!CommandState(command)) return;
  switch (command) {
    case kCmdCopy:
    case kCmdCut:
      PutOnClipboard({NodeAt(Caret())}, command == kCmdCut);
      break;
    case kCmdDelete:
      // Nothing is deleted here: the container is told, and the item stays in the tree until a
      // refresh.
      FireEvent(eventTreeExplorer, EVENT_PARAM(VTS_I4 VTS_I4), static_cast<long>(kExplEvDelete), 0L);
      break;
    case kCmdRename:
      BeginRename();
      break;
    case kCmdUpOneLevel: {
      HTREEITEM parent = reinterpret_cast<HTREEITEM>(
          m_tree.SendMessage(TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(Caret())));
      if (parent) m_tree.SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(parent));
      break;
    }
    default:
      break;
  }
}

long YExplorerTreeCtl::CommandState(long command) {
  HTREEITEM h = Caret();
  YNodePtr node = NodeAt(h);
  if (!node) return 0;
  switch (command) {
    case kCmdCopy:
    case kCmdCut:
    case kCmdDelete:
      return node->HasObject() ? 1 : 0;
    case kCmdRename:
      return node->kind == kExplModel || node->kind == kExplObjDef ? 1 : 0;
    // The root has no parent, so the command is off there.
    case kCmdUpOneLevel:
      return m_tree.SendMessage(TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(h)) ? 1 : 0;
    default:
      return 0;
  }
}

// Code 0 does nothing. With -1 and an item in data, the tree goes to that item after reading;
// otherwise it returns to the selected one, or to the database when nothing is selected. An object
// that is not an explorer item counts as none.
void YExplorerTreeCtl::Refresh(long code, LONG_PTR data) {
  if (code == 0 || !m_data.IsAttached()) return;
  std::string path;
  if (code == -1 && data) {
    // Go to the item handed over: one of an explorer control of this process.
    IExplorerItem* item = nullptr;
    auto* unk = reinterpret_cast<IUnknown*>(data);
    if (SUCCEEDED(unk->QueryInterface(IID_IExplorerItem, reinterpret_cast<void**>(&item)))) {
      CString p;
      item->GetPath(p);
      path = static_cast<const char*>(p);
      item->Release();
    }
  }
  if (path.empty()) {
    YNodePtr node = NodeAt(Caret());
    path = node ? node->Path() : m_data.DatabaseNode()->Path();
  }
  // Re-read what is open: the branches the user opened are opened again.
  std::vector<std::string> open;
  // The paths are copied out because Rebuild clears the nodes. A parent was inserted before its
  // children, so the list has each branch after the one that holds it. A branch that is gone is
  // simply not found by Locate.
  for (size_t i = 0; i < m_nodes.size(); ++i)
    if (m_filled[i]) open.push_back(m_nodes[i]->Path());
  Rebuild();
  for (auto& p : open) Locate(p, true);
  // If the wanted item has vanished, the database is selected, as after Init.
  if (!GoTo(path)) GoTo(m_data.DatabaseNode()->Path());
}

BOOL YExplorerTreeCtl::Routing(BOOL on) {
  BOOL old = m_bRouting;
  m_bRouting = on;
  return old;
}
