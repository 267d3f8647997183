/*
 * Reads the selected rows out of the control's binary buffer and runs the two steps of a save in
 * order.
 */
#include "YAttrSave.h"

#include <oleauto.h>

#include <cstring>

std::vector<long> SelectedRowNumbers(BSTR rows, long count) {
  std::vector<long> out;
  if (rows == nullptr || count <= 0) return out;
  // Entry 0 takes one slot: 16 bytes hold 4 entries, so room is 3 and a count of 5 is cut to 3. An
  // empty buffer gives -1 and the loop does not run.
  long room = static_cast<long>(::SysStringByteLen(rows) / 4) - 1;
  long n = count < room ? count : room;
  const auto* bytes = reinterpret_cast<const unsigned char*>(rows);
  for (long i = 1; i <= n; ++i) {
    int32_t row = 0;
    std::memcpy(&row, bytes + 4 * i, sizeof row);
    out.push_back(row);
  }
  return out;
}

std::vector<long> ReadSelectedRows(CZNCAttr& control) {
  BSTR rows = nullptr;
  long count = control.GetSelectedRows(&rows, TRUE, TRUE);
  std::vector<long> out = SelectedRowNumbers(rows, count);
  ::SysFreeString(rows);
  return out;
}

BOOL SaveActiveControl(CZNCAttr& control, IBaseDoc* document) {
  if (!control.Save()) return FALSE;
  if (document == nullptr) return FALSE;
  document->SaveDocument(CString());
  return TRUE;
}
