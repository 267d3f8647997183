// The attribute control: a grid with one row per item and one column per
// attribute type the method allocates to the tab's item kind and type. Cells
// show the values as the value checker writes them and are edited in place;
// each edit is offered to the container (events 8 and 9), then checked and
// stored, and a refused text keeps the editor open with the reason shown.
#include <afxctl.h>
#include <controls/ControlIds.h>
#include <modeldoc/IAttribute.h>
#include <modeldoc/IItem.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <compare>  // before the method headers, which need it
#include <method/Method.h>

#include "YAttrStore.h"
#include "YInplaceEdit.h"

namespace {
// Pixel sizes used by both CellRect and Hit, so what is drawn and what a click finds stay in step
// when one of them changes.
constexpr int kHeaderH = 22;
constexpr int kRowH = 20;
constexpr int kRowHeaderW = 160;
constexpr int kColW = 130;
}  // namespace

// Cell texts are cached: painting works from m_titles and m_rows alone, and the store is asked for
// cell values only in Read. The columns come from SetItemType, which needs the method, so the
// working order is SetMethod, SetItemType, then AddItem. Clicks and keys move the current cell
// through SetCurrent and open the editor through BeginEdit, whose callback stores the text and
// reads the row again.
class YAttrCtl : public COleControl {
  DECLARE_DYNCREATE(YAttrCtl)
  DECLARE_OLECREATE(YAttrCtl)
 public:
  ~YAttrCtl() override;

  // Named members.
  LPUNKNOWN GetMethod() { return nullptr; }
  // Hands the method to the store only. Columns, titles and cell texts stay as they are until
  // SetItemType builds them again.
  void SetMethod(LPUNKNOWN method) { m_store.SetMethod(method); }
  BOOL GetSelectionState(long* attrDef, long* rows);
  BOOL LockRedraw(BOOL lock);
  void Redraw();
  void SetItemType(long kind, long typeNum);
  BOOL RemoveItem(LPUNKNOWN item);
  BOOL UpdateItem(LPUNKNOWN item);
  long GetItemCount() { return static_cast<long>(m_rows.size()); }
  BOOL ShowItem(LPUNKNOWN item);
  long GetSelectedRows(BSTR* rows, BOOL, BOOL);
  void NextPane(BOOL) {}
  BOOL Split() { return FALSE; }
  BOOL IsSplitDisabled() { return TRUE; }
  SCODE GetItem(long row, LPUNKNOWN* item);
  SCODE GetSelectedAttrDef(long* attrType, LPUNKNOWN* item);
  BOOL UpdateAttribute(LPUNKNOWN attribute, LPUNKNOWN item);
  void Activate(BOOL active) { m_bActive = active; }
  BOOL Save();
  BOOL AddItem(LPUNKNOWN item, BOOL flag);
  // The current cell alone does not count as a selection; a row or an attribute column must be
  // selected.
  BOOL HasSelection() { return !m_selected.empty() || m_nSelCol >= 0; }
  BOOL ShowAttribute(LPUNKNOWN attribute, LPUNKNOWN item);
  BOOL GetEditing() { return m_edit.IsOpen(); }

  // Members with no meaning of their own here: they answer 0, FALSE or "".
  BSTR EmptyText() { return CString().AllocSysString(); }
  long ZeroLong() { return 0; }
  void IgnoreLong(long) {}
  void IgnoreText(LPCTSTR) {}
  BOOL No() { return FALSE; }
  BOOL NoLongLong(long, long) { return FALSE; }
  long ZeroTextFlags(BSTR*, BOOL, BOOL) { return 0; }
  long ZeroTextFlag(BSTR*, BOOL) { return 0; }
  long ZeroOfLong(long) { return 0; }
  void Nothing() {}

  // The grid, for tests and drawing: the cell's text.
  CString CellText(int row, int col) const { return m_rows[row].texts[col]; }

 protected:
  void OnDraw(CDC* pDC, const CRect& rcBounds, const CRect& rcInvalid) override;
  afx_msg void OnLButtonDown(UINT flags, CPoint pt);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint pt);
  afx_msg void OnRButtonDown(UINT flags, CPoint pt);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSetFocus(CWnd* old);
  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()

 private:
  // One grid line. The texts run parallel to m_columns, one entry per column in the same order,
  // and drawing and editing index them by column number without a check.
  struct Row {
    IItem* item = nullptr;  // one reference
    CString name;
    std::vector<CString> texts;
  };
  int Find(LPUNKNOWN item) const;
  void Read(Row& row);
  void SetCurrent(int row, int col);
  void BeginEdit();
  // -1 for the headers; false outside the cells' area.
  bool Hit(CPoint pt, int& row, int& col) const;
  CRect CellRect(int row, int col) const;

  YAttrStore m_store;
  YInplaceEdit m_edit;
  // A kind of 0 means no item type has been set, and AddItem then takes items of every kind.
  long m_lKind = 0, m_lType = 0;
  // The index is the grid column, the entry the attribute type number; events and the store get
  // the entry, never the index.
  std::vector<long> m_columns;  // attribute types
  std::vector<CString> m_titles;
  std::vector<Row> m_rows;
  // Row indexes from 0. The set keeps them ascending, which gives GetSelectedRows its order, and
  // RemoveItem has to renumber them.
  std::set<int> m_selected;  // rows
  // -1 means none. The two can be unset separately: RemoveItem clears the row and keeps the
  // column.
  int m_nRow = -1, m_nCol = -1;  // current cell
  // Excludes m_selected: a click on a column header clears the rows, and selecting a row by mouse
  // or arrow key sets this back to -1.
  int m_nSelCol = -1;            // selected attribute column
  BOOL m_bActive = TRUE;
  int m_nLocks = 0;
};

IMPLEMENT_DYNCREATE(YAttrCtl, COleControl)
IMPLEMENT_OLECREATE(YAttrCtl, PROGID_AttrControl, 0x6B2E4A1C, 0x91C3, 0x4D7E, 0xA5, 0xF1, 0x3C, 0x8D, 0x0E, 0x7B,
                    0x2A, 0x01)

BEGIN_MESSAGE_MAP(YAttrCtl, COleControl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_GETDLGCODE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(YAttrCtl, COleControl)
  DISP_PROPERTY_EX_ID(YAttrCtl, "Text", dispidAttrText, EmptyText, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(YAttrCtl, "Value2", dispidAttrLong2, ZeroLong, IgnoreLong, VT_I4)
  DISP_PROPERTY_EX_ID(YAttrCtl, "Editing", dispidAttrEditing, GetEditing, SetNotSupported, VT_BOOL)
  DISP_PROPERTY_EX_ID(YAttrCtl, "Value4", dispidAttrLong4, ZeroLong, IgnoreLong, VT_I4)
  DISP_PROPERTY_EX_ID(YAttrCtl, "Method", dispidAttrMethod, GetMethod, SetMethod, VT_UNKNOWN)
  DISP_FUNCTION_ID(YAttrCtl, "M7", 7, No, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "M8", 8, No, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "GetSelectionState", dispidAttrGetSelectionState, GetSelectionState, VT_BOOL,
                   VTS_PI4 VTS_PI4)
  DISP_FUNCTION_ID(YAttrCtl, "LockRedraw", dispidAttrLockRedraw, LockRedraw, VT_BOOL, VTS_BOOL)
  DISP_FUNCTION_ID(YAttrCtl, "Redraw", dispidAttrRedraw, Redraw, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "M13", 13, NoLongLong, VT_BOOL, VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(YAttrCtl, "M14", 14, NoLongLong, VT_BOOL, VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(YAttrCtl, "SetItemType", dispidAttrSetItemType, SetItemType, VT_EMPTY, VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(YAttrCtl, "RemoveItem", dispidAttrRemoveItem, RemoveItem, VT_BOOL, VTS_UNKNOWN)
  DISP_FUNCTION_ID(YAttrCtl, "UpdateItem", dispidAttrUpdateItem, UpdateItem, VT_BOOL, VTS_UNKNOWN)
  DISP_FUNCTION_ID(YAttrCtl, "GetItemCount", dispidAttrGetItemCount, GetItemCount, VT_I4, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "ShowItem", dispidAttrShowItem, ShowItem, VT_BOOL, VTS_UNKNOWN)
  DISP_FUNCTION_ID(YAttrCtl, "GetSelectedRows", dispidAttrGetSelectedRows, GetSelectedRows, VT_I4,
                   VTS_PBSTR VTS_BOOL VTS_BOOL)
  DISP_FUNCTION_ID(YAttrCtl, "M22", 22, ZeroTextFlags, VT_I4, VTS_PBSTR VTS_BOOL VTS_BOOL)
  DISP_FUNCTION_ID(YAttrCtl, "NextPane", dispidAttrNextPane, NextPane, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION_ID(YAttrCtl, "Split", dispidAttrSplit, Split, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "IsSplitDisabled", dispidAttrIsSplitDisabled, IsSplitDisabled, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "M26", 26, ZeroOfLong, VT_I4, VTS_I4)
  DISP_FUNCTION_ID(YAttrCtl, "GetItem", dispidAttrGetItem, GetItem, VT_ERROR, VTS_I4 VTS_PUNKNOWN)
  DISP_FUNCTION_ID(YAttrCtl, "GetSelectedAttrDef", dispidAttrGetSelectedAttrDef, GetSelectedAttrDef, VT_ERROR,
                   VTS_PI4 VTS_PUNKNOWN)
  DISP_FUNCTION_ID(YAttrCtl, "M29", 29, Nothing, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "UpdateAttribute", dispidAttrUpdateAttribute, UpdateAttribute, VT_BOOL,
                   VTS_UNKNOWN VTS_UNKNOWN)
  DISP_FUNCTION_ID(YAttrCtl, "M31", 31, ZeroTextFlag, VT_I4, VTS_PBSTR VTS_BOOL)
  DISP_FUNCTION_ID(YAttrCtl, "M32", 32, Nothing, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "M33", 33, Nothing, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "Activate", dispidAttrActivate, Activate, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION_ID(YAttrCtl, "Save", dispidAttrSave, Save, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "M37", 37, IgnoreText, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION_ID(YAttrCtl, "M38", 38, IgnoreLong, VT_EMPTY, VTS_I4)
  DISP_FUNCTION_ID(YAttrCtl, "M39", 39, No, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "M40", 40, No, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "M41", 41, No, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "M42", 42, No, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "M43", 43, ZeroLong, VT_I4, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "AddItem", dispidAttrAddItem, AddItem, VT_BOOL, VTS_UNKNOWN VTS_BOOL)
  DISP_FUNCTION_ID(YAttrCtl, "HelpOnGrid", dispidAttrHelpOnGrid, No, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "HasSelection", dispidAttrHasSelection, HasSelection, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "M47", 47, Nothing, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(YAttrCtl, "ShowAttribute", dispidAttrShowAttribute, ShowAttribute, VT_BOOL,
                   VTS_UNKNOWN VTS_UNKNOWN)
  DISP_STOCKPROP_BACKCOLOR()
  DISP_STOCKPROP_BORDERSTYLE()
  DISP_STOCKPROP_ENABLED()
  DISP_STOCKPROP_FONT()
  DISP_STOCKFUNC_ABOUTBOX()
END_DISPATCH_MAP()

YAttrCtl::~YAttrCtl() {
  // Each row owns the reference that QueryInterface gave it in AddItem.
  for (auto& r : m_rows)
    if (r.item) r.item->Release();
}

// Both results are flags, not counts: with three rows selected, rows is still 1. Since rows and a
// column exclude each other, at most one of the two is 1.
BOOL YAttrCtl::GetSelectionState(long* attrDef, long* rows) {
  *attrDef = m_nSelCol >= 0 ? 1 : 0;
  *rows = m_selected.empty() ? 0 : 1;
  return TRUE;
}

// Calls do not nest: after two locks a single unlock turns drawing on again.
BOOL YAttrCtl::LockRedraw(BOOL lock) {
  m_nLocks = lock ? 1 : 0;
  SetRedraw(!lock);
  return TRUE;
}

// UpdateWindow paints before the call returns; the other members only invalidate and leave
// painting to the next paint message.
void YAttrCtl::Redraw() {
  Invalidate();
  UpdateWindow();
}

// Builds the columns from the method's allocations for this kind and type. Without a method, or
// when it answers anything but S_OK, the grid has no columns. Rows already present stay and are
// read again.
void YAttrCtl::SetItemType(long kind, long typeNum) {
  m_lKind = kind;
  m_lType = typeNum;
  m_columns.clear();
  m_titles.clear();
  IAttr* attr = nullptr;
  if (m_store.Method() && SUCCEEDED(m_store.Method()->QueryInterface(IID_IAttr, reinterpret_cast<void**>(&attr)))) {
    ostk::list<long> types;
    if (attr->GetAttrAllocs(kind, typeNum, &types) == S_OK) m_columns.assign(types.begin(), types.end());
    attr->Release();
  }
  for (long t : m_columns) {
    CString title = m_store.TypeName(t);
    // A type without a name is headed by its number, so type 17 shows as "17"; m_titles must get
    // an entry for each column either way.
    if (title.IsEmpty()) title.Format("%ld", t);
    m_titles.push_back(title);
  }
  // The old texts match the old columns. They must be rebuilt before the next paint, which reads
  // one text per new column.
  for (auto& r : m_rows) Read(r);
  InvalidateControl();
}

// Finds a row by comparing IItem pointers, so the caller may pass another interface of the item.
// The result is -1 for null, for an object without IItem and for an item not in the grid.
int YAttrCtl::Find(LPUNKNOWN unk) const {
  IItem* item = nullptr;
  if (!unk || FAILED(unk->QueryInterface(IID_IItem, reinterpret_cast<void**>(&item)))) return -1;
  int found = -1;
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].item == item) found = static_cast<int>(i);
  // The pointer served only for comparison; the row holds its own reference.
  item->Release();
  return found;
}

// Refills the name and the cells from the store in column order. The row's item must be set, and
// the caller has to invalidate the control.
void YAttrCtl::Read(Row& row) {
  row.name.Empty();
  row.item->GetName(row.name);
  row.texts.clear();
  for (long t : m_columns) row.texts.push_back(m_store.Text(row.item, t));
}

// The reference from QueryInterface passes to the new row; each path that adds no row releases it.
// An item of another kind or type is refused once a type has been set.
BOOL YAttrCtl::AddItem(LPUNKNOWN unk, BOOL) {
  IItem* item = nullptr;
  if (!unk || FAILED(unk->QueryInterface(IID_IItem, reinterpret_cast<void**>(&item)))) return FALSE;
  if (m_lKind && (item->GetItemKind() != m_lKind || item->GetTypeNum() != m_lType)) {
    item->Release();
    return FALSE;
  }
  // An item already shown counts as success but gets no second row, and its texts are not read
  // again; UpdateItem does that.
  if (Find(unk) >= 0) {
    item->Release();
    return TRUE;
  }
  Row row;
  row.item = item;
  Read(row);
  m_rows.push_back(std::move(row));
  InvalidateControl();
  return TRUE;
}

BOOL YAttrCtl::RemoveItem(LPUNKNOWN unk) {
  int i = Find(unk);
  if (i < 0) return FALSE;
  // The editor's callback holds this row's item without a reference of its own, so the edit is
  // cancelled, unsaved, before the item is released.
  if (m_edit.IsOpen() && m_nRow == i) m_edit.Cancel();
  m_rows[static_cast<size_t>(i)].item->Release();
  m_rows.erase(m_rows.begin() + i);
  // Rows behind the removed one move up by one. With rows 1, 3 and 5 selected, removing row 3
  // leaves 1 and 4.
  std::set<int> kept;
  for (int r : m_selected)
    if (r != i) kept.insert(r > i ? r - 1 : r);
  m_selected = kept;
  // The current row follows its item: when row 2 goes, a current row 5 becomes 4, 1 stays, and 2
  // becomes none.
  if (m_nRow == i) m_nRow = -1;
  else if (m_nRow > i) --m_nRow;
  InvalidateControl();
  return TRUE;
}

BOOL YAttrCtl::UpdateItem(LPUNKNOWN unk) {
  int i = Find(unk);
  if (i < 0) return FALSE;
  Read(m_rows[static_cast<size_t>(i)]);
  InvalidateControl();
  return TRUE;
}

// The attribute is not looked at; the item's whole row is read again.
BOOL YAttrCtl::UpdateAttribute(LPUNKNOWN, LPUNKNOWN item) { return UpdateItem(item); }

BOOL YAttrCtl::ShowItem(LPUNKNOWN unk) {
  int i = Find(unk);
  if (i < 0) return FALSE;
  // Keeps the current column, or takes the first when none is set. With no columns at all it stays
  // -1, and SetCurrent then fires no event.
  SetCurrent(i, m_nCol < 0 && !m_columns.empty() ? 0 : m_nCol);
  return TRUE;
}

// Only the attribute's type number is used, to find the column; the item decides the row. The
// answer is FALSE when either is not in the grid, and the current cell then stays.
BOOL YAttrCtl::ShowAttribute(LPUNKNOWN attribute, LPUNKNOWN item) {
  int i = Find(item);
  IAttribute* a = nullptr;
  if (i < 0 || !attribute || FAILED(attribute->QueryInterface(IID_IAttribute, reinterpret_cast<void**>(&a))))
    return FALSE;
  long type = a->GetAttrTypeNum();
  a->Release();
  auto it = std::find(m_columns.begin(), m_columns.end(), type);
  if (it == m_columns.end()) return FALSE;
  SetCurrent(i, static_cast<int>(it - m_columns.begin()));
  return TRUE;
}

// Returns the row numbers as 32-bit integers packed in a BSTR, which the caller must free. With
// rows 0 and 3 selected it holds 12 bytes, the entries 0, 1 and 4, and the result is 2.
long YAttrCtl::GetSelectedRows(BSTR* rows, BOOL, BOOL) {
  const long n = static_cast<long>(m_selected.size());
  // Entry 0 is left 0; entries 1 to n are the row numbers from 1.
  BSTR buf = SysAllocStringByteLen(nullptr, static_cast<UINT>((n + 1) * 4));
  auto* entries = reinterpret_cast<int32_t*>(buf);
  entries[0] = 0;
  long k = 1;
  for (int r : m_selected) entries[k++] = r + 1;
  // The argument is passed by reference, so a string the caller left in it is replaced and must be
  // freed here. It has to be null or a valid BSTR on entry.
  if (*rows) SysFreeString(*rows);
  *rows = buf;
  return n;
}

// Rows count from 1 here, as in the numbers GetSelectedRows gives. The item comes back with a
// reference for the caller to release, or as null when the row is out of range.
SCODE YAttrCtl::GetItem(long row, LPUNKNOWN* item) {
  if (row < 1 || row > static_cast<long>(m_rows.size())) {
    *item = nullptr;
    return E_INVALIDARG;
  }
  *item = m_rows[static_cast<size_t>(row - 1)].item;
  (*item)->AddRef();
  return S_OK;
}

// With no column selected this still succeeds, with type 0 and a null item. An item that is
// returned carries a reference for the caller.
SCODE YAttrCtl::GetSelectedAttrDef(long* attrType, LPUNKNOWN* item) {
  *item = nullptr;
  *attrType = 0;
  if (m_nSelCol < 0) return S_OK;
  *attrType = m_columns[static_cast<size_t>(m_nSelCol)];
  // A column selection names no row, so the current row's item stands in, or the first row's when
  // there is no current one.
  int row = m_nRow >= 0 ? m_nRow : (m_rows.empty() ? -1 : 0);
  if (row >= 0) {
    *item = m_rows[static_cast<size_t>(row)].item;
    (*item)->AddRef();
  }
  return S_OK;
}

// Each accepted edit is stored at once, so only an open editor can hold unsaved text. FALSE means
// that its commit failed.
BOOL YAttrCtl::Save() {
  if (m_edit.IsOpen()) return m_edit.Commit() ? TRUE : FALSE;
  return TRUE;
}

// Index -1 stands for the header row or header column. Row 2, column 1 starts at x = 160 + 130 =
// 290 and y = 22 + 2 * 20 = 62, and ends at 420 and 82.
CRect YAttrCtl::CellRect(int row, int col) const {
  int x = col < 0 ? 0 : kRowHeaderW + col * kColW;
  int y = row < 0 ? 0 : kHeaderH + row * kRowH;
  return CRect(x, y, x + (col < 0 ? kRowHeaderW : kColW), y + (row < 0 ? kHeaderH : kRowH));
}

// The reverse of CellRect: the point (300, 70) gives row (70 - 22) / 20 = 2 and column (300 - 160)
// / 130 = 1.
bool YAttrCtl::Hit(CPoint pt, int& row, int& col) const {
  row = pt.y < kHeaderH ? -1 : (pt.y - kHeaderH) / kRowH;
  col = pt.x < kRowHeaderW ? -1 : (pt.x - kRowHeaderW) / kColW;
  // The sizes are cast to int because -1 compared with an unsigned size would turn into a huge
  // number, and the headers would never be hit.
  return row < static_cast<int>(m_rows.size()) && col < static_cast<int>(m_columns.size());
}

// The event fires only when the cell really changes and both indexes are set. The members are
// updated first, so a handler that calls back into the control sees the new cell.
void YAttrCtl::SetCurrent(int row, int col) {
  bool changed = row != m_nRow || col != m_nCol;
  m_nRow = row;
  m_nCol = col;
  InvalidateControl();
  if (changed && row >= 0 && col >= 0) {
    BOOL result = FALSE;
    FireEvent(eventAttrCellChange, EVENT_PARAM(VTS_I4 VTS_UNKNOWN VTS_PBOOL), m_columns[static_cast<size_t>(col)],
              static_cast<IUnknown*>(m_rows[static_cast<size_t>(row)].item), &result);
  }
}

void YAttrCtl::OnLButtonDown(UINT flags, CPoint pt) {
  SetFocus();
  // An open edit is finished before anything moves. If its text is refused, the click has no
  // further effect and the selection stays.
  if (m_edit.IsOpen() && !m_edit.Commit()) return;
  int row, col;
  // The corner where both headers meet belongs to neither a row nor a column, so a click there
  // selects nothing.
  if (!Hit(pt, row, col) || (row < 0 && col < 0)) return;
  if (row < 0) {
    m_nSelCol = col;
    m_selected.clear();
  } else {
    m_nSelCol = -1;
    // With Ctrl the row joins the selection; a row already in it stays selected.
    if (!(flags & MK_CONTROL)) m_selected.clear();
    m_selected.insert(row);
    // A click on a row header selects the row but leaves the current cell where it was.
    if (col >= 0) SetCurrent(row, col);
  }
  InvalidateControl();
  FireEvent(eventAttrSelChange, EVENT_PARAM(VTS_NONE));
}

void YAttrCtl::OnLButtonDblClk(UINT flags, CPoint pt) {
  // Windows sends the second press as a double click instead of a button-down, so the normal click
  // handling is run here first. If its commit is refused, the editor is still open and BeginEdit
  // returns at once.
  OnLButtonDown(flags, pt);
  int row, col;
  if (Hit(pt, row, col) && row >= 0 && col >= 0) BeginEdit();
}

// Leaves selection, current cell and open editor alone and only reports the place. On a row header
// the type number is -1; on a column header the item is null.
void YAttrCtl::OnRButtonDown(UINT, CPoint pt) {
  int row, col;
  if (!Hit(pt, row, col)) return;
  CPoint screen = pt;
  // The event carries screen coordinates, the kind that popup menus take.
  ClientToScreen(&screen);
  BOOL header = row < 0 ? TRUE : FALSE;
  long number = col < 0 ? -1 : m_columns[static_cast<size_t>(col)];
  IUnknown* item = row >= 0 ? static_cast<IUnknown*>(m_rows[static_cast<size_t>(row)].item) : nullptr;
  BOOL result = FALSE;
  FireEvent(eventAttrContextMenu, EVENT_PARAM(VTS_BOOL VTS_I4 VTS_UNKNOWN VTS_I4 VTS_I4 VTS_I4 VTS_PBOOL), header,
            number, item, 0L, static_cast<long>(screen.x), static_cast<long>(screen.y), &result);
}

// Inside a dialog the arrow keys would otherwise move the focus to another control and never reach
// OnKeyDown.
UINT YAttrCtl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

// While a cell is edited the keys are the editor's, also when the focus
// comes back to the grid (after the box that refused a value, or a switch
// between windows).
void YAttrCtl::OnSetFocus(CWnd* old) {
  COleControl::OnSetFocus(old);
  if (m_edit.IsOpen()) m_edit.SetFocus();
}

void YAttrCtl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  int rows = static_cast<int>(m_rows.size()), cols = static_cast<int>(m_columns.size());
  // With no rows or no columns the limits below would become -1, so the base class gets the key.
  if (!rows || !cols) return COleControl::OnKeyDown(nChar, nRepCnt, nFlags);
  int r = std::max(m_nRow, 0), c = std::max(m_nCol, 0);
  switch (nChar) {
    case VK_UP: r = std::max(r - 1, 0); break;
    case VK_DOWN: r = std::min(r + 1, rows - 1); break;
    case VK_LEFT: c = std::max(c - 1, 0); break;
    case VK_RIGHT: c = std::min(c + 1, cols - 1); break;
    case VK_F2:
    case VK_RETURN:
      // BeginEdit needs a current cell, so a missing row or column is first set to 0.
      if (m_nRow < 0 || m_nCol < 0) SetCurrent(r, c);
      BeginEdit();
      return;
    default:
      return COleControl::OnKeyDown(nChar, nRepCnt, nFlags);
  }
  // An arrow key replaces the whole selection with the one row. At the grid's edge the cell stays
  // the same and SetCurrent fires nothing, but the selection event below is still sent.
  m_selected = {r};
  m_nSelCol = -1;
  SetCurrent(r, c);
  FireEvent(eventAttrSelChange, EVENT_PARAM(VTS_NONE));
}

void YAttrCtl::BeginEdit() {
  if (m_nRow < 0 || m_nCol < 0 || m_edit.IsOpen()) return;
  const int row = m_nRow, col = m_nCol;
  const long type = m_columns[static_cast<size_t>(col)];
  IItem* item = m_rows[static_cast<size_t>(row)].item;
  // Starts as TRUE, so a container that does not handle the event allows the edit.
  BOOL allow = TRUE;
  FireEvent(eventAttrBeginEdit, EVENT_PARAM(VTS_I4 VTS_UNKNOWN VTS_PBOOL), type, static_cast<IUnknown*>(item), &allow);
  // The window is tested after the event because a handler may have closed the control, and the
  // editor needs a parent window.
  if (!allow || !m_hWnd) return;
  CRect rc = CellRect(row, col);
  m_edit.Open(this, rc, m_rows[static_cast<size_t>(row)].texts[static_cast<size_t>(col)],
              [this, row, type, item](bool commit, const CString& typed) {
                // A cancelled edit stores nothing; returning true lets the editor close.
                if (!commit) return true;
                // The text goes out by reference, so the container can replace it. What is stored
                // is the string found here after the event, and that string is the one to free.
                BSTR text = typed.AllocSysString();
                BOOL accepted = TRUE;
                FireEvent(eventAttrEndEdit, EVENT_PARAM(VTS_I4 VTS_UNKNOWN VTS_PBSTR VTS_PBOOL), type,
                          static_cast<IUnknown*>(item), &text, &accepted);
                CString final = kest::afx::BstrToCString(text);
                SysFreeString(text);
                if (!accepted) return false;  // the container refused: the editor stays
                CString message;
                if (!m_store.Store(item, type, final, message)) {
                  AfxMessageBox(message, MB_ICONEXCLAMATION | MB_OK);
                  return false;
                }
                // The row number dates from the opening of the editor. Rows may have been removed
                // since, so it is used only if it still leads to the same item.
                if (static_cast<size_t>(row) < m_rows.size() && m_rows[static_cast<size_t>(row)].item == item)
                  Read(m_rows[static_cast<size_t>(row)]);
                InvalidateControl();
                return true;
              });
}

void YAttrCtl::OnDraw(CDC* pDC, const CRect& rcBounds, const CRect& rcInvalid) {
  COleControl::OnDraw(pDC, rcBounds, rcInvalid);
  CFont* old = SelectStockFont(pDC);
  pDC->SetBkMode(TRANSPARENT);
  CBrush face(::GetSysColor(COLOR_BTNFACE)), select(::GetSysColor(COLOR_HIGHLIGHT));
  CPen grid(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  CPen* oldPen = pDC->SelectObject(&grid);
  const int cols = static_cast<int>(m_columns.size()), rows = static_cast<int>(m_rows.size());
  // Paints one cell. Only header and selected cells are filled, and the selection colour wins over
  // the header's.
  auto cell = [&](const CRect& rc, const CString& text, bool header, bool selected) {
    if (header || selected) pDC->FillRect(rc, selected ? &select : &face);
    pDC->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CRect inner = rc;
    inner.DeflateRect(4, 2);
    pDC->DrawText(text, &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // Draws just the bottom and right edges, since the neighbours supply the others. LineTo leaves
    // out its end point, hence rc.top - 1 to reach the top pixel.
    pDC->MoveTo(rc.left, rc.bottom - 1);
    pDC->LineTo(rc.right - 1, rc.bottom - 1);
    pDC->LineTo(rc.right - 1, rc.top - 1);
  };
  cell(CellRect(-1, -1), "", true, false);
  for (int c = 0; c < cols; ++c) cell(CellRect(-1, c), m_titles[static_cast<size_t>(c)], true, c == m_nSelCol);
  for (int r = 0; r < rows; ++r) {
    const bool sel = m_selected.count(r) != 0;
    cell(CellRect(r, -1), m_rows[static_cast<size_t>(r)].name, true, sel);
    for (int c = 0; c < cols; ++c)
      cell(CellRect(r, c), m_rows[static_cast<size_t>(r)].texts[static_cast<size_t>(c)], false,
           sel || c == m_nSelCol);
  }
  // Drawn last, because the fill of a selected cell would cover the focus frame.
  if (m_nRow >= 0 && m_nCol >= 0) {
    CRect focus = CellRect(m_nRow, m_nCol);
    focus.DeflateRect(1, 1);
    pDC->DrawFocusRect(&focus);
  }
  // The local pen must be out of the device context before its destructor deletes it.
  pDC->SelectObject(oldPen);
  pDC->SelectObject(old);
}
