#include "YReportGenerator.h"

#include <afxserver.h>

#include "YReportTable.h"
#include "YReportText.h"

IMPLEMENT_DYNCREATE(YReportGenerator, CCmdTarget)

const GUID YReportGenerator::guid = CLSID_ReportGenerator;
COleObjectFactory YReportGenerator::factory(CLSID_ReportGenerator, RUNTIME_CLASS(YReportGenerator), FALSE,
                                            KEST_REPORTGENERATOR_PROGID);

BEGIN_INTERFACE_MAP(YReportGenerator, CCmdTarget)
  INTERFACE_PART(YReportGenerator, IID_IReportGenerator, ReportGenerator)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(YReportGenerator, CCmdTarget)
  DISP_FUNCTION(YReportGenerator, "Text", DispText, VT_BOOL, VTS_BSTR)
  DISP_FUNCTION(YReportGenerator, "TextLine", DispTextLine, VT_BOOL, VTS_BSTR)
  DISP_FUNCTION(YReportGenerator, "Table", DispTable, VT_BOOL, VTS_I4 VTS_I4)
  DISP_FUNCTION(YReportGenerator, "Row", DispRow, VT_BOOL, VTS_NONE)
  DISP_FUNCTION(YReportGenerator, "Cell", DispCell, VT_BOOL, VTS_I4)
  DISP_FUNCTION(YReportGenerator, "EndTable", DispEndTable, VT_EMPTY, VTS_NONE)
  DISP_PROPERTY_EX(YReportGenerator, "FontName", DispGetFontName, DispSetFontName, VT_BSTR)
  DISP_PROPERTY(YReportGenerator, "FontSize", m_lFontSize, VT_I4)
  DISP_PROPERTY(YReportGenerator, "Bold", m_bBold, VT_BOOL)
  DISP_PROPERTY(YReportGenerator, "Italic", m_bItalic, VT_BOOL)
  DISP_PROPERTY(YReportGenerator, "Underline", m_bUnderline, VT_BOOL)
  DISP_PROPERTY(YReportGenerator, "TextColor", m_lTextColor, VT_I4)
  DISP_PROPERTY(YReportGenerator, "Alignment", m_lAlignment, VT_I4)
END_DISPATCH_MAP()

YReportGenerator::YReportGenerator() {
  EnableAutomation();
  AfxOleLockApp();
}

YReportGenerator::~YReportGenerator() {
  Attach(nullptr);
  AfxOleUnlockApp();
}

void YReportGenerator::CloseTable() {
  if (m_pTable) m_pTable->InternalRelease();
  m_pTable = nullptr;
  m_pCell = nullptr;
}

BOOL YReportGenerator::Append(YReportItem* item) {
  if (m_pCell) {
    m_pCell->m_contents.Append(item);
    item->SetOwner(m_pCell->m_pOwner);
    return TRUE;
  }
  return SUCCEEDED(m_pDefinition->AppendObject(kReportBody, item->AsObject()));
}

// A table goes into the body; its rows and cells follow as the script opens
// them. Tables do not nest: a new one closes the open one.
BOOL YReportGenerator::DispTable(long widthPercent, long alignment) {
  if (!m_pDefinition) return FALSE;
  CloseTable();
  auto* table = new YReportTable;
  table->m_lNumber = ++m_lTables;
  table->m_lWidthPercent = widthPercent;
  table->m_lAlignment = alignment;
  BOOL ok = Append(table);
  if (ok)
    m_pTable = table;
  else
    table->InternalRelease();
  return ok;
}

BOOL YReportGenerator::DispRow() {
  if (!m_pTable) return FALSE;
  auto* row = new YReportTableRow;
  m_pTable->m_rows.Append(row);
  row->SetOwner(m_pTable->m_pOwner);
  row->InternalRelease();
  m_pCell = nullptr;
  return TRUE;
}

BOOL YReportGenerator::DispCell(long widthPercent) {
  if (!m_pTable || m_pTable->m_rows.size() == 0) return FALSE;
  auto* row = static_cast<YReportTableRow*>(m_pTable->m_rows.at(static_cast<long>(m_pTable->m_rows.size()) - 1));
  auto* cell = new YReportTableCell;
  cell->m_lWidthPercent = widthPercent;
  row->m_cells.Append(cell);
  cell->SetOwner(row->m_pOwner);
  cell->InternalRelease();
  m_pCell = cell;
  return TRUE;
}

void YReportGenerator::DispEndTable() { CloseTable(); }

void YReportGenerator::Attach(IReportDefinition* definition) {
  CloseTable();
  if (definition) definition->AddRef();
  if (m_pDefinition) m_pDefinition->Release();
  m_pDefinition = definition;
  MarkRunStart();
}

void YReportGenerator::MarkRunStart() {
  if (!m_pDefinition) return;
  ostk::vector<IReportObject*> header, footer;
  m_pDefinition->GetHeaderObjects(&header);
  m_pDefinition->GetFooterObjects(&footer);
  m_runStart[kReportHeader] = static_cast<long>(header.size());
  m_runStart[kReportBody] = m_pDefinition->GetObjectCount();
  m_runStart[kReportFooter] = static_cast<long>(footer.size());
}

BOOL YReportGenerator::OutputText(const CString& text, BOOL endsParagraph) {
  if (!m_pDefinition) return FALSE;
  auto* t = new YReportText;
  t->m_strText = text;
  t->m_strFontName = m_strFontName;
  t->m_lFontSize = m_lFontSize;
  t->m_bBold = m_bBold;
  t->m_bItalic = m_bItalic;
  t->m_bUnderline = m_bUnderline;
  t->m_textColor = static_cast<COLORREF>(m_lTextColor);
  t->m_lAlignment = m_lAlignment;
  t->m_bEndsParagraph = endsParagraph;
  BOOL ok = Append(t);
  t->InternalRelease();  // the list holds the one that stays
  return ok;
}

BOOL YReportGenerator::DispText(LPCTSTR text) { return OutputText(text ? text : "", FALSE); }
BOOL YReportGenerator::DispTextLine(LPCTSTR text) { return OutputText(text ? text : "", TRUE); }
BSTR YReportGenerator::DispGetFontName() { return m_strFontName.AllocSysString(); }
void YReportGenerator::DispSetFontName(LPCTSTR name) { m_strFontName = name ? name : ""; }

IMPLEMENT_SERVER_IUNKNOWN(YReportGenerator, ReportGenerator)

STDMETHODIMP_(void) YReportGenerator::XReportGenerator::SetDefinition(IReportDefinition* definition) {
  METHOD_PROLOGUE(YReportGenerator, ReportGenerator)
  AfxServerBoundaryVoid([&] { pThis->Attach(definition); });
}

STDMETHODIMP_(IReportDefinition*) YReportGenerator::XReportGenerator::GetDefinition() {
  METHOD_PROLOGUE(YReportGenerator, ReportGenerator)
  return pThis->m_pDefinition;
}

STDMETHODIMP_(void) YReportGenerator::XReportGenerator::BeginRun() {
  METHOD_PROLOGUE(YReportGenerator, ReportGenerator)
  AfxServerBoundaryVoid([&] { pThis->MarkRunStart(); });
}

STDMETHODIMP_(void) YReportGenerator::XReportGenerator::SetContext(B_Database*, long, IUnknown*) {}
STDMETHODIMP_(void) YReportGenerator::XReportGenerator::GetCallRecord(CString* out) {
  if (out) out->Empty();
}
STDMETHODIMP_(void) YReportGenerator::XReportGenerator::Reserved8() {}
STDMETHODIMP_(void) YReportGenerator::XReportGenerator::Reserved9() {}
STDMETHODIMP_(void) YReportGenerator::XReportGenerator::Reserved10() {}
STDMETHODIMP_(void) YReportGenerator::XReportGenerator::Reserved11() {}
STDMETHODIMP_(void) YReportGenerator::XReportGenerator::Reserved12() {}
STDMETHODIMP_(void) YReportGenerator::XReportGenerator::Reserved13() {}
STDMETHODIMP_(void) YReportGenerator::XReportGenerator::Reserved14() {}

STDMETHODIMP_(long) YReportGenerator::XReportGenerator::GetLastRunCode() {
  METHOD_PROLOGUE(YReportGenerator, ReportGenerator)
  return pThis->m_lLastRunCode;
}

// An error or a cancel drops what the run output; the next run starts here.
STDMETHODIMP_(void) YReportGenerator::XReportGenerator::EndRun(long code) {
  METHOD_PROLOGUE(YReportGenerator, ReportGenerator)
  AfxServerBoundaryVoid([&] {
    pThis->m_lLastRunCode = code;
    pThis->CloseTable();
    if (pThis->m_pDefinition && (code == kReportRunError || code == kReportRunCancelled))
      for (long s = kReportHeader; s <= kReportFooter; ++s) pThis->m_pDefinition->RemoveObjectsFrom(s, pThis->m_runStart[s]);
    pThis->MarkRunStart();
  });
}
