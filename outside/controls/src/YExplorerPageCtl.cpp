// The explorer's page controls: one list of what the item handed to the page
// holds, in sortable columns. Pages 4 and 5 are also the model list and the
// object list that take their contents from the container (method 19).
#include <afxctl.h>
#include <commctrl.h>
#include <controls/ControlIds.h>
#include <YRegistry.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "YExplorerItem.h"
#include "YHostedCtl.h"
#include "YInplaceEdit.h"
#include "YKindImages.h"

namespace {
// Lists the rows of one kind of node in a report view and tells the container through events what
// the user does there. Init attaches the document and builds the columns; after that rows come
// from SetItem, which reads them for one node, or from SetObjects, which takes them from the
// container. Both fill m_rows and call Show, which stores each row's index in its list item, and
// Selected turns the selection back into such indexes. A change to the order or length of m_rows
// therefore has to be followed by Show. The classes at the end differ only in kind, caption and
// identifiers.
constexpr UINT kListId = 1;
// Column layouts are kept in the shell's profile, in this section.
constexpr const char* kLayoutSection = "Explorer";
}  // namespace

class YExplorerPageCtl : public YHostedCtl {
  DECLARE_DYNAMIC(YExplorerPageCtl)
 public:
  YExplorerPageCtl(long kind, const char* caption) : m_lKind(kind), m_strCaption(caption) {}
  ~YExplorerPageCtl() override;

  BSTR GetCaption() { return m_strCaption.AllocSysString(); }
  long GetIcon() { return 0; }
  BOOL Init(LPUNKNOWN document, LPUNKNOWN controller);
  void Refresh(long code, LONG_PTR data);
  BOOL SetItem(LPUNKNOWN item, BOOL, short);
  BOOL Selection(long, LPUNKNOWN* out);
  void Command(long command);
  long CommandState(long command);
  BSTR OpenedName() { return m_strOpened.AllocSysString(); }
  void Focus() { m_list.SetFocus(); }
  void SetSortable(BOOL on) { m_bSortable = on; }
  BOOL SetObjects(LONG_PTR list, BOOL replace, BOOL);

 protected:
  CWnd* Inner() override { return &m_list; }
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnOpen(NMHDR* nm, LRESULT* result);
  afx_msg void OnRightClick(NMHDR* nm, LRESULT* result);
  afx_msg void OnListFocus(NMHDR* nm, LRESULT* result);
  afx_msg void OnColumnClick(NMHDR* nm, LRESULT* result);
  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()

 private:
  void Columns();
  void Show();
  std::vector<int> Selected();
  void BeginRename();
  void SaveLayout(const char* name);
  void LoadLayout(const char* name);

  // Chooses the headers and rows asked of m_data, and whether SetObjects is accepted.
  long m_lKind;
  CString m_strCaption;
  // Name of the row opened last, set before the open event goes out so that the container can ask
  // for it from its handler.
  CString m_strOpened;
  CWnd m_list;
  YKindImages m_images;
  YInplaceEdit m_edit;
  // The node whose contents are listed; null after a SetItem that found nothing and after
  // kCmdWithdraw, and then Refresh reads no rows.
  YNodePtr m_item;
  // The rows in display order. The lParam of each list item is an index into this vector.
  std::vector<YPageRow> m_rows;
  BOOL m_bSortable = TRUE;
  int m_nSortColumn = -1;
  bool m_bFromContainer = false;  // the rows came through SetObjects, not from an item
};

IMPLEMENT_DYNAMIC(YExplorerPageCtl, YHostedCtl)

BEGIN_MESSAGE_MAP(YExplorerPageCtl, YHostedCtl)
  ON_WM_CREATE()
  ON_NOTIFY(NM_DBLCLK, kListId, OnOpen)
  ON_NOTIFY(NM_RETURN, kListId, OnOpen)
  ON_NOTIFY(NM_RCLICK, kListId, OnRightClick)
  ON_NOTIFY(NM_SETFOCUS, kListId, OnListFocus)
  ON_NOTIFY(LVN_COLUMNCLICK, kListId, OnColumnClick)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(YExplorerPageCtl, YHostedCtl)
  DISP_PROPERTY_EX_ID(YExplorerPageCtl, "Caption", dispidPageCaption, GetCaption, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(YExplorerPageCtl, "Icon", dispidPageIcon, GetIcon, SetNotSupported, VT_I4)
  DISP_FUNCTION_ID(YExplorerPageCtl, "Init", dispidPageInit, Init, VT_BOOL, VTS_UNKNOWN VTS_UNKNOWN)
  DISP_FUNCTION_ID(YExplorerPageCtl, "Refresh", dispidPageRefresh, Refresh, VT_EMPTY, VTS_I4 VTS_INT_PTR)
  DISP_FUNCTION_ID(YExplorerPageCtl, "SetItem", dispidPageSetItem, SetItem, VT_BOOL, VTS_UNKNOWN VTS_BOOL VTS_I2)
  DISP_FUNCTION_ID(YExplorerPageCtl, "Selection", dispidPageSelection, Selection, VT_BOOL, VTS_I4 VTS_PUNKNOWN)
  DISP_FUNCTION_ID(YExplorerPageCtl, "Command", dispidPageCommand, Command, VT_EMPTY, VTS_I4)
  DISP_FUNCTION_ID(YExplorerPageCtl, "CommandState", dispidPageCommandState, CommandState, VT_I4, VTS_I4)
  DISP_FUNCTION_ID(YExplorerPageCtl, "OpenedName", dispidPageOpenedName, OpenedName, VT_BSTR, VTS_NONE)
  DISP_FUNCTION_ID(YExplorerPageCtl, "Focus", dispidPageFocus, Focus, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(YExplorerPageCtl, "Sortable", dispidListSortable, SetSortable, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION_ID(YExplorerPageCtl, "SetObjects", dispidListSetObjects, SetObjects, VT_BOOL,
                   VTS_INT_PTR VTS_BOOL VTS_BOOL)
  DISP_STOCKPROP_BACKCOLOR()
  DISP_STOCKPROP_FONT()
  DISP_STOCKPROP_ENABLED()
END_DISPATCH_MAP()

YExplorerPageCtl::~YExplorerPageCtl() = default;

int YExplorerPageCtl::OnCreate(LPCREATESTRUCT cs) {
  if (COleControl::OnCreate(cs) == -1) return -1;
  CRect rc(0, 0, cs->cx, cs->cy);
  // LVS_SHAREIMAGELISTS keeps the list view from destroying the image list when its window goes,
  // since that list comes from m_images.
  if (!m_list.Create(WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS, rc, this, kListId))
    return -1;
  m_list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  m_list.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images.List()));
  OnFontChanged();
  return 0;
}

// Deleting column 0 until the call fails empties the header, so a second Init does not add the
// columns twice. Column 0 holds the node's name and the others hold the row's extra texts.
void YExplorerPageCtl::Columns() {
  while (m_list.SendMessage(LVM_DELETECOLUMN, 0, 0)) {
  }
  auto headers = m_data.Headers(m_lKind);
  for (size_t i = 0; i < headers.size(); ++i) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.cx = i == 0 ? 180 : 120;
    col.pszText = const_cast<char*>(headers[i].c_str());
    col.iSubItem = static_cast<int>(i);
    m_list.SendMessage(LVM_INSERTCOLUMN, i, reinterpret_cast<LPARAM>(&col));
  }
}

BOOL YExplorerPageCtl::Init(LPUNKNOWN document, LPUNKNOWN controller) {
  if (!AttachDocument(document, controller)) return FALSE;
  Columns();
  return TRUE;
}

// Rebuilds all the list items from m_rows, which also drops the user's selection. Redrawing is off
// meanwhile, so a long list does not flicker as it fills.
void YExplorerPageCtl::Show() {
  m_list.SetRedraw(FALSE);
  m_list.SendMessage(LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < m_rows.size(); ++i) {
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    it.iItem = static_cast<int>(i);
    it.iImage = YKindImages::IndexOf(m_rows[i].node->kind);
    it.pszText = const_cast<char*>(m_rows[i].node->name.c_str());
    // Selected and BeginRename find the row again through this index, so it must be the position
    // in m_rows as it is now, also after a sort.
    it.lParam = static_cast<LPARAM>(i);
    int at = static_cast<int>(m_list.SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
    // Subitem 0 is the name, so the extra texts start one further on: columns[0] goes to subitem 1
    // and columns[1] to subitem 2.
    for (size_t c = 0; c < m_rows[i].columns.size(); ++c) {
      LVITEMA sub{};
      sub.iSubItem = static_cast<int>(c + 1);
      sub.pszText = const_cast<char*>(m_rows[i].columns[c].c_str());
      m_list.SendMessage(LVM_SETITEMTEXT, at, reinterpret_cast<LPARAM>(&sub));
    }
  }
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
}

// Returns FALSE when no node is found, but the page has switched by then: the old rows are gone
// and the list is empty. A null item is thus a way to clear the page.
BOOL YExplorerPageCtl::SetItem(LPUNKNOWN item, BOOL, short) {
  YNodePtr node = YExplorerItem::NodeOf(item);
  if (!node && item) {
    // An item of another explorer control: found again by its path.
    IExplorerItem* other = nullptr;
    // The other control's item is used only for its path, and its reference is given back before
    // the search in this control's own data.
    if (SUCCEEDED(item->QueryInterface(IID_IExplorerItem, reinterpret_cast<void**>(&other)))) {
      CString path;
      other->GetPath(path);
      other->Release();
      node = m_data.Find(static_cast<const char*>(path));
    }
  }
  m_item = node;
  m_bFromContainer = false;
  m_rows = node ? m_data.Rows(m_lKind, node) : std::vector<YPageRow>{};
  Show();
  return node ? TRUE : FALSE;
}

// For the two layout codes, data is a pointer to the layout's name. They are handled before the
// checks below, so a layout can be saved or loaded while the page has no item. Any other code
// except 0 reads the rows again, in the order m_data gives them.
void YExplorerPageCtl::Refresh(long code, LONG_PTR data) {
  if (code == kListLoadLayout || code == kListSaveLayout) {
    const char* name = reinterpret_cast<const char*>(data);
    if (!name || !*name) return;
    if (code == kListLoadLayout) LoadLayout(name);
    else SaveLayout(name);
    return;
  }
  // Rows from SetObjects stay as they are, because reading m_item again would replace the
  // container's list with something else.
  if (code == 0 || !m_item || m_bFromContainer) return;
  // Looking the path up again gives the node as m_data has it now. If the path is no longer found,
  // the old node is kept.
  m_item = m_data.Find(m_item->Path()) ? m_data.Find(m_item->Path()) : m_item;
  m_rows = m_data.Rows(m_lKind, m_item);
  Show();
}

// The pointer must lead to a std::list of B_Model on the database kind and of B_ObjDef on the
// object kind, since the casts below cannot check it. Without replace the new rows are added at
// the end: three rows shown and a list of two give five. A null list adds nothing, so with replace
// it empties the page.
BOOL YExplorerPageCtl::SetObjects(LONG_PTR list, BOOL replace, BOOL) {
  // Only the two lists know what the pointer points to.
  if (m_lKind != kExplDatabase && m_lKind != kExplObjDef) return FALSE;
  if (replace) m_rows.clear();
  m_bFromContainer = true;
  if (!list) {
    Show();
    return TRUE;
  }
  std::vector<B_DbObject> objects;
  if (m_lKind == kExplDatabase) {
    for (auto& m : *reinterpret_cast<const std::list<B_Model>*>(list)) objects.push_back(m);
  } else {
    for (auto& d : *reinterpret_cast<const std::list<B_ObjDef>*>(list)) objects.push_back(d);
  }
  auto rows = m_data.RowsOf(objects);
  m_rows.insert(m_rows.end(), rows.begin(), rows.end());
  Show();
  return TRUE;
}

// Gives indexes into m_rows, not list positions, from the top of the list down. The search starts
// at -1, which means before the first item, and each hit is the start for the next until the list
// view answers -1.
std::vector<int> YExplorerPageCtl::Selected() {
  std::vector<int> out;
  int i = -1;
  while ((i = static_cast<int>(m_list.SendMessage(LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0) {
    LVITEMA it{};
    it.mask = LVIF_PARAM;
    it.iItem = i;
    m_list.SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    if (it.lParam >= 0 && static_cast<size_t>(it.lParam) < m_rows.size()) out.push_back(static_cast<int>(it.lParam));
  }
  return out;
}

// The caller owns the one reference returned. With nothing selected it is still an object, holding
// no nodes.
BOOL YExplorerPageCtl::Selection(long, LPUNKNOWN* out) {
  std::vector<YNodePtr> nodes;
  for (int r : Selected()) nodes.push_back(m_rows[r].node);
  *out = YSelection::Create(std::move(nodes));
  return TRUE;
}

// With several rows selected, the topmost one counts as opened. With none, no event is sent.
void YExplorerPageCtl::OnOpen(NMHDR*, LRESULT* result) {
  auto sel = Selected();
  if (sel.empty()) return;
  m_strOpened = m_rows[sel.front()].node->name.c_str();
  FireEvent(eventPageExplorer, EVENT_PARAM(VTS_I4 VTS_I4), static_cast<long>(kExplEvOpen), 0L);
  *result = 1;
}

// The event carries screen coordinates and the menu for the topmost selected row, or the menu for
// kind 0 when nothing is selected.
void YExplorerPageCtl::OnRightClick(NMHDR*, LRESULT* result) {
  CPoint pt;
  ::GetCursorPos(&pt);
  auto sel = Selected();
  FireEvent(eventPageContextMenu, EVENT_PARAM(VTS_I4 VTS_I4 VTS_BSTR), static_cast<long>(pt.x),
            static_cast<long>(pt.y), MenuFor(sel.empty() ? 0 : m_rows[sel.front()].node->kind));
  *result = 1;
}

void YExplorerPageCtl::OnListFocus(NMHDR*, LRESULT*) {
  FireEvent(eventPageExplorer, EVENT_PARAM(VTS_I4 VTS_I4), static_cast<long>(kExplEvFocus), 0L);
}

void YExplorerPageCtl::OnColumnClick(NMHDR* nm, LRESULT*) {
  if (!m_bSortable) return;
  int col = reinterpret_cast<NMLISTVIEW*>(nm)->iSubItem;
  m_nSortColumn = col;
  // Equal rows keep their order, so a click on column 2 and then on column 1 leaves ties in column
  // 1 sorted by column 2. The texts are compared byte by byte: "10" comes before "9", and "B"
  // before "a".
  std::stable_sort(m_rows.begin(), m_rows.end(), [col](const YPageRow& a, const YPageRow& b) {
    auto text = [col](const YPageRow& r) -> const std::string& {
      // The lambda returns a reference, so the text standing in for a missing column must outlive
      // the call. Such rows sort first.
      static const std::string empty;
      if (col == 0) return r.node->name;
      return static_cast<size_t>(col - 1) < r.columns.size() ? r.columns[col - 1] : empty;
    };
    return text(a) < text(b);
  });
  Show();
}

// Needs exactly one selected row. Selected gives its index in m_rows, while the list view wants an
// item position, so the loop looks for the item that carries the index.
void YExplorerPageCtl::BeginRename() {
  auto sel = Selected();
  if (sel.size() != 1) return;
  int row = sel.front();
  int at = -1;
  for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
    LVITEMA it{};
    it.mask = LVIF_PARAM;
    it.iItem = i;
    m_list.SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    if (it.lParam == row) at = i;
  }
  RECT rc{};
  // LVM_GETITEMRECT reads the wanted part of the item from left before it writes the rectangle
  // there.
  rc.left = LVIR_LABEL;
  if (at < 0 || !m_list.SendMessage(LVM_GETITEMRECT, at, reinterpret_cast<LPARAM>(&rc))) return;
  CRect edit(rc);
  edit.right = edit.left + 180;
  YNodePtr node = m_rows[row].node;
  m_edit.Open(this, edit, node->name.c_str(), [this, row, at, node](bool commit, const CString& text) {
    // Leaving the edit with an empty or unchanged name writes nothing to the database.
    if (!commit || text.IsEmpty() || node->name == static_cast<const char*>(text)) return true;
    try {
      m_data.Rename(node->object, static_cast<const char*>(text));
    } catch (const ex_Db& e) {
      AfxMessageBox(e.what(), MB_ICONEXCLAMATION | MB_OK);
      return true;
    }
    // Only reached once the database has taken the name. The node is copied, not changed, because
    // items and selections handed out earlier share it and keep the name they were made with.
    auto renamed = std::make_shared<YExplorerNode>(*node);
    renamed->name = static_cast<const char*>(text);
    m_rows[row].node = renamed;
    LVITEMA sub{};
    sub.iSubItem = 0;
    sub.pszText = const_cast<char*>(renamed->name.c_str());
    m_list.SendMessage(LVM_SETITEMTEXT, at, reinterpret_cast<LPARAM>(&sub));
    FireEvent(eventPageExplorer, EVENT_PARAM(VTS_I4 VTS_I4), static_cast<long>(kExplEvRename), 0L);
    return true;
  });
}

// Withdraw and select all are handled before the CommandState check. CommandState answers 0 for
// withdraw, so below the check it would never run.
void YExplorerPageCtl::Command(long command) {
  switch (command) {
    case kCmdWithdraw:
      // Only the node is let go. The rows stay on screen, and Refresh does not read them again
      // until SetItem brings a new node.
      m_item.reset();
      return;
    case kCmdSelectAll: {
      LVITEMA it{};
      it.stateMask = LVIS_SELECTED;
      it.state = LVIS_SELECTED;
      // Item -1 addresses all the items in one message.
      m_list.SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
      return;
    }
    default:
      break;
  }
  if (!CommandState(command)) return;
  if (command == kCmdCopy || command == kCmdCut) {
    std::vector<YNodePtr> nodes;
    for (int r : Selected()) nodes.push_back(m_rows[r].node);
    PutOnClipboard(nodes, command == kCmdCut);
  } else if (command == kCmdDelete)
    FireEvent(eventPageExplorer, EVENT_PARAM(VTS_I4 VTS_I4), static_cast<long>(kExplEvDelete), 0L);
  else if (command == kCmdRename)
    BeginRename();
}

long YExplorerPageCtl::CommandState(long command) {
  auto sel = Selected();
  switch (command) {
    case kCmdSelectAll:
      return m_rows.empty() ? 0 : 1;
    case kCmdCopy:
    case kCmdCut:
    case kCmdDelete:
      // One row with an object among the selected is enough to allow the command.
      for (int r : sel)
        if (m_rows[r].node->HasObject()) return 1;
      return 0;
    case kCmdRename:
      return sel.size() == 1 &&
                     (m_rows[sel.front()].node->kind == kExplModel || m_rows[sel.front()].node->kind == kExplObjDef)
                 ? 1
                 : 0;
    default:
      return 0;
  }
}

// Writes the widths as one line with commas between them: three columns at their first widths give
// "180,120,120".
void YExplorerPageCtl::SaveLayout(const char* name) {
  CString widths;
  int n = static_cast<int>(m_data.Headers(m_lKind).size());
  for (int i = 0; i < n; ++i) {
    CString w;
    w.Format("%s%ld", i ? "," : "", static_cast<long>(m_list.SendMessage(LVM_GETCOLUMNWIDTH, i, 0)));
    widths += w;
  }
  CString app;
  YRegistry::GetAppName(app);
  YRegistry::WriteProfileString(app, kLayoutSection, name, widths);
}

// Reads what SaveLayout wrote. A name never stored gives an empty text, and the columns keep their
// widths.
void YExplorerPageCtl::LoadLayout(const char* name) {
  CString app;
  YRegistry::GetAppName(app);
  CString stored = YRegistry::GetProfileString(app, kLayoutSection, name, "");
  const char* buf = stored;
  int col = 0;
  for (const char* p = buf; *p && col < 32; ++col) {
    char* end = nullptr;
    long w = std::strtol(p, &end, 10);
    // No number at this place ends the reading, which also keeps the loop from standing still:
    // "180,x,90" sets column 0 only.
    if (end == p) break;
    // A width out of range is passed over but still counts as a column: "180,0,90" sets columns 0
    // and 2 and leaves column 1.
    if (w > 0 && w < 4096) m_list.SendMessage(LVM_SETCOLUMNWIDTH, col, w);
    p = *end == ',' ? end + 1 : end;
  }
}

// One creatable class per page, each with its own class identifier.
#define KEST_EXPLORER_PAGE(cls, kind, caption, progid, l, w1, w2)                                             \
  class cls : public YExplorerPageCtl {                                                                      \
    DECLARE_DYNCREATE(cls)                                                                                   \
    DECLARE_OLECREATE(cls)                                                                                   \
   public:                                                                                                   \
    cls() : YExplorerPageCtl(kind, caption) {}                                                               \
  };                                                                                                         \
  IMPLEMENT_DYNCREATE(cls, YExplorerPageCtl)                                                                 \
  IMPLEMENT_OLECREATE(cls, progid, l, w1, w2, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B, 0x2A, 0x01)

// The class identifiers of the pages differ only in their first number, so a new page needs one
// that is not taken. Containers create the pages by these identifiers, so a used one must not
// change.
KEST_EXPLORER_PAGE(YGroupPage, kExplGroup, "Contents", PROGID_ExplorerPage1, 0x6B2E4A11, 0x91C3, 0x4D7E)
KEST_EXPLORER_PAGE(YServersPage, kExplWorkspace, "Servers", PROGID_ExplorerPage2, 0x6B2E4A12, 0x91C3, 0x4D7E)
KEST_EXPLORER_PAGE(YDatabasesPage, kExplServer, "Databases", PROGID_ExplorerPage3, 0x6B2E4A13, 0x91C3, 0x4D7E)
KEST_EXPLORER_PAGE(YModelListPage, kExplDatabase, "Models", PROGID_ModelList, 0x6B2E4A14, 0x91C3, 0x4D7E)
KEST_EXPLORER_PAGE(YObjectListPage, kExplObjDef, "Objects", PROGID_ObjectList, 0x6B2E4A15, 0x91C3, 0x4D7E)
KEST_EXPLORER_PAGE(YModelPage, kExplModel, "Model contents", PROGID_ExplorerPage6, 0x6B2E4A16, 0x91C3, 0x4D7E)
KEST_EXPLORER_PAGE(YLanguagesPage, kExplLanguages, "Languages", PROGID_ExplorerPage7, 0x6B2E4A17, 0x91C3, 0x4D7E)
KEST_EXPLORER_PAGE(YUsersPage, kExplUsers, "Users", PROGID_ExplorerPage8, 0x6B2E4A18, 0x91C3, 0x4D7E)
KEST_EXPLORER_PAGE(YFiltersPage, kExplFilters, "Filters", PROGID_ExplorerPage9, 0x6B2E4A19, 0x91C3, 0x4D7E)
KEST_EXPLORER_PAGE(YModelTypesPage, kExplModelTypes, "Model types", PROGID_ExplorerPage10, 0x6B2E4A1A, 0x91C3,
                   0x4D7E)
