/*
 * Serves tables, rows and cells as COM objects that callers walk from the top: GetRow by index,
 * GetCell by index, then GetContents for the objects in a cell. The interface pointers returned on
 * the way are borrowed, kept alive by the lists and by the table's hold on its trailing cell. An
 * owner set on the table passes down through rows and cells to the contents, and so does the null
 * that a list gives when it drops the table.
 */
#include "YReportTable.h"

#include <afxserver.h>

BEGIN_INTERFACE_MAP(YReportTableCell, YReportText)
  INTERFACE_PART(YReportTableCell, IID_IReportTableCell, ReportTableCell)
END_INTERFACE_MAP()

BEGIN_INTERFACE_MAP(YReportTableRow, YReportItem)
  INTERFACE_PART(YReportTableRow, IID_IReportTableRow, ReportTableRow)
END_INTERFACE_MAP()

BEGIN_INTERFACE_MAP(YReportTable, YReportItem)
  INTERFACE_PART(YReportTable, IID_IReportTable, ReportTable)
END_INTERFACE_MAP()

namespace {
// GetInterface adds no reference, so callers must not release the result without an AddRef of
// their own. A null item, as at gives for a bad index, stays null.
template <class I>
I* Part(YReportItem* item, REFIID iid) {
  return item ? static_cast<I*>(static_cast<void*>(item->GetInterface(&iid))) : nullptr;
}
}  // namespace

void YReportTableCell::SetOwner(IReportDefinition* owner) {
  YReportText::SetOwner(owner);
  // SetOwner is virtual, so contents that hold objects of their own pass the owner on too. An
  // object left out would keep pointing at a definition that has dropped it.
  m_contents.SetOwner(owner);
}

void YReportTableRow::SetOwner(IReportDefinition* owner) {
  YReportItem::SetOwner(owner);
  m_cells.SetOwner(owner);
}

// A new CCmdTarget starts with a count of one; that reference is the table's own and is given back
// in the destructor.
YReportTable::YReportTable() : m_pTrailing(new YReportTableCell) {}
YReportTable::~YReportTable() { m_pTrailing->InternalRelease(); }

void YReportTable::SetOwner(IReportDefinition* owner) {
  YReportItem::SetOwner(owner);
  // The trailing cell is in no row, so the call on m_rows would miss it.
  m_pTrailing->SetOwner(owner);
  m_rows.SetOwner(owner);
}

IMPLEMENT_SERVER_IUNKNOWN(YReportTableCell, ReportTableCell)
IMPLEMENT_SERVER_IUNKNOWN(YReportTableRow, ReportTableRow)
IMPLEMENT_SERVER_IUNKNOWN(YReportTable, ReportTable)

STDMETHODIMP_(void) YReportTableCell::XReportTableCell::Reserved3() {}
STDMETHODIMP_(void) YReportTableCell::XReportTableCell::Reserved4() {}
STDMETHODIMP_(void) YReportTableCell::XReportTableCell::Reserved5() {}
STDMETHODIMP_(void) YReportTableCell::XReportTableCell::Reserved6() {}
STDMETHODIMP_(void) YReportTableCell::XReportTableCell::Reserved7() {}
STDMETHODIMP_(void) YReportTableCell::XReportTableCell::Reserved9() {}
STDMETHODIMP_(void) YReportTableCell::XReportTableCell::Reserved11() {}

// Adds to the vector without clearing it, and the pointers carry no reference.
STDMETHODIMP_(void) YReportTableCell::XReportTableCell::GetContents(ostk::vector<IReportObject*>* out) {
  METHOD_PROLOGUE(YReportTableCell, ReportTableCell)
  AfxServerBoundaryVoid([&] { pThis->m_contents.Fill(out); });
}

STDMETHODIMP_(long) YReportTableCell::XReportTableCell::GetCellAttribute() {
  METHOD_PROLOGUE(YReportTableCell, ReportTableCell)
  return pThis->m_lAttribute;
}

STDMETHODIMP_(long) YReportTableCell::XReportTableCell::GetWidthPercent() {
  METHOD_PROLOGUE(YReportTableCell, ReportTableCell)
  return pThis->m_lWidthPercent;
}

STDMETHODIMP_(void) YReportTableRow::XReportTableRow::Reserved3() {}

// With two cells, indexes 0 and 1 give a cell while 2 and -1 give null.
STDMETHODIMP_(IReportTableCell*) YReportTableRow::XReportTableRow::GetCell(long index) {
  METHOD_PROLOGUE(YReportTableRow, ReportTableRow)
  return Part<IReportTableCell>(pThis->m_cells.at(index), IID_IReportTableCell);
}

STDMETHODIMP_(long) YReportTableRow::XReportTableRow::GetCellCount() {
  METHOD_PROLOGUE(YReportTableRow, ReportTableRow)
  return static_cast<long>(pThis->m_cells.size());
}

STDMETHODIMP_(void) YReportTable::XReportTable::Reserved3() {}
STDMETHODIMP_(void) YReportTable::XReportTable::Reserved4() {}
STDMETHODIMP_(void) YReportTable::XReportTable::Reserved5() {}
STDMETHODIMP_(void) YReportTable::XReportTable::Reserved6() {}
STDMETHODIMP_(void) YReportTable::XReportTable::Reserved7() {}
STDMETHODIMP_(void) YReportTable::XReportTable::Reserved8() {}
STDMETHODIMP_(void) YReportTable::XReportTable::Reserved9() {}
STDMETHODIMP_(void) YReportTable::XReportTable::Reserved11() {}
STDMETHODIMP_(void) YReportTable::XReportTable::Reserved17() {}
STDMETHODIMP_(void) YReportTable::XReportTable::Reserved18() {}

STDMETHODIMP_(long) YReportTable::XReportTable::GetTableNumber() {
  METHOD_PROLOGUE(YReportTable, ReportTable)
  return pThis->m_lNumber;
}

STDMETHODIMP_(long) YReportTable::XReportTable::GetRowCount() {
  METHOD_PROLOGUE(YReportTable, ReportTable)
  return static_cast<long>(pThis->m_rows.size());
}

STDMETHODIMP_(IReportTableRow*) YReportTable::XReportTable::GetRow(long index) {
  METHOD_PROLOGUE(YReportTable, ReportTable)
  return Part<IReportTableRow>(pThis->m_rows.at(index), IID_IReportTableRow);
}

STDMETHODIMP_(long) YReportTable::XReportTable::GetWidthPercent() {
  METHOD_PROLOGUE(YReportTable, ReportTable)
  return pThis->m_lWidthPercent;
}

STDMETHODIMP_(long) YReportTable::XReportTable::GetAlignment() {
  METHOD_PROLOGUE(YReportTable, ReportTable)
  return pThis->m_lAlignment;
}

STDMETHODIMP_(COLORREF) YReportTable::XReportTable::GetBorderColor() {
  METHOD_PROLOGUE(YReportTable, ReportTable)
  return pThis->m_borderColor;
}

STDMETHODIMP_(IReportTableCell*) YReportTable::XReportTable::GetTrailingCell() {
  METHOD_PROLOGUE(YReportTable, ReportTable)
  return Part<IReportTableCell>(pThis->m_pTrailing, IID_IReportTableCell);
}
