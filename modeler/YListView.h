// The few report-list operations the shell's windows use, on a list-view
// control reached through its messages.
#pragma once

#include <afxwin.h>
#include <commctrl.h>

namespace ylist {

// A left-aligned column with the text of a string resource.
inline void InsertColumn(CWnd& list, int position, UINT textId, int width, int subItem) {
  CString text;
  text.LoadString(textId);
  LVCOLUMNA column = {};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = width;
  column.pszText = const_cast<char*>(static_cast<LPCTSTR>(text));
  column.iSubItem = subItem;
  list.SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&column));
}

inline void SetText(CWnd& list, int row, int subItem, const CString& text) {
  LVITEMA item = {};
  item.iSubItem = subItem;
  item.pszText = const_cast<char*>(static_cast<LPCTSTR>(text));
  list.SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

inline int RowCount(const CWnd& list) {
  return static_cast<int>(const_cast<CWnd&>(list).SendMessage(LVM_GETITEMCOUNT));
}

// A row at the end with its text and data; the row's index.
inline int AppendRow(CWnd& list, const CString& text, LPARAM data, int image = -1) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM | (image >= 0 ? LVIF_IMAGE : 0);
  item.iItem = RowCount(list);
  item.iImage = image;
  item.lParam = data;
  item.pszText = const_cast<char*>(static_cast<LPCTSTR>(text));
  return static_cast<int>(list.SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

}  // namespace ylist
