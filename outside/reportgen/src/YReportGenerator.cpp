/*
 * Turns the calls a script makes through automation into report objects and appends them to the
 * attached definition. Each output call makes an object, gives texts the current character and
 * paragraph state, and hands it to Append, which chooses between the open table's current cell and
 * the current section. A definition must be attached first; without one the output calls answer
 * FALSE. BeginRun and EndRun bracket a run: the list sizes noted at its start let a failed or
 * cancelled run be taken back.
 */
#include "YReportGenerator.h"

#include <afxserver.h>

#include "ReportPicture.h"
#include "YReportDefinition.h"
#include "YReportGraphic.h"
#include "YReportStyleSheet.h"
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
  DISP_PROPERTY(YReportGenerator, "Indent", m_lIndent, VT_I4)
  DISP_FUNCTION(YReportGenerator, "Header", DispHeader, VT_BOOL, VTS_NONE)
  DISP_FUNCTION(YReportGenerator, "Body", DispBody, VT_BOOL, VTS_NONE)
  DISP_FUNCTION(YReportGenerator, "Footer", DispFooter, VT_BOOL, VTS_NONE)
  DISP_FUNCTION(YReportGenerator, "DefineStyle", DispDefineStyle, VT_BOOL, VTS_BSTR VTS_I4 VTS_I4)
  DISP_FUNCTION(YReportGenerator, "UseStyle", DispUseStyle, VT_BOOL, VTS_BSTR)
  DISP_FUNCTION(YReportGenerator, "ModelPicture", DispModelPicture, VT_BOOL, VTS_DISPATCH)
  DISP_PROPERTY_EX(YReportGenerator, "Database", DispDatabase, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportGenerator, "Models", DispModels, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportGenerator, "Groups", DispGroups, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportGenerator, "Servers", DispServers, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX(YReportGenerator, "Login", DispLogin, SetNotSupported, VT_BSTR)
END_DISPATCH_MAP()

YReportGenerator::YReportGenerator() {
  EnableAutomation();
  AfxOleLockApp();
}

YReportGenerator::~YReportGenerator() {
  // Closes an open table and releases the definition, both of which the generator holds by
  // reference.
  Attach(nullptr);
  AfxOleUnlockApp();
}

void YReportGenerator::CloseTable() {
  // This drops the generator's own reference; the table stays in the list it was appended to. The
  // cell pointer is borrowed from the table, so it must be cleared along with it. Calling this
  // with no open table does nothing.
  if (m_pTable) m_pTable->InternalRelease();
  m_pTable = nullptr;
  m_pCell = nullptr;
}

BOOL YReportGenerator::Append(YReportItem* item) {
  // Callers must have made sure that there is a cell or a definition. The list takes its own
  // reference, so callers still release theirs. Directly after Table or Row there is no current
  // cell, and output goes to the section instead.
  if (m_pCell) {
    m_pCell->m_contents.Append(item);
    // The owner is handed down: AppendObject sets it on the table, DispRow copies it to the row,
    // DispCell to the cell, and this line to the content.
    item->SetOwner(m_pCell->m_pOwner);
    return TRUE;
  }
  return SUCCEEDED(m_pDefinition->AppendObject(m_lSection, item->AsObject()));
}

void YReportGenerator::Record(const char* call) {
  // Callers record before they check anything, so refused calls show up too. Table, Row, Cell and
  // TextLine leave four lines in that order.
  m_strCalls += call;
  m_strCalls += "\n";
}

// Header, body and footer each take what is output after the call; an open
// table ends there.
BOOL YReportGenerator::Section(long section, const char* call) {
  Record(call);
  if (!m_pDefinition) return FALSE;
  CloseTable();
  // The choice holds until another section call, an error text, BeginRun or EndRun changes it.
  m_lSection = section;
  return TRUE;
}

BOOL YReportGenerator::DispHeader() { return Section(kReportHeader, "Header"); }
BOOL YReportGenerator::DispBody() { return Section(kReportBody, "Body"); }
BOOL YReportGenerator::DispFooter() { return Section(kReportFooter, "Footer"); }

// A style sheet takes the current character and paragraph state under its
// name; a later one of the same name replaces it for the texts that follow.
BOOL YReportGenerator::DispDefineStyle(LPCTSTR name, long firstIndent, long secondIndent) {
  Record("DefineStyle");
  if (!m_pDefinition || !name || !*name) return FALSE;
  auto* style = new YReportStyleSheet;
  style->m_strName = name;
  style->m_strText = name;
  StateTo(style);
  // Must come after StateTo, which has just filled the indent from the generator's current state.
  style->m_lIndent = firstIndent;
  style->m_lFirstIndent = firstIndent;
  style->m_lSecondIndent = secondIndent;
  // Goes straight to the style sheet list and not through Append, which would put the style sheet
  // into an open cell as if it were content.
  BOOL ok = SUCCEEDED(m_pDefinition->AppendObject(kReportStyleSheets, style->AsObject()));
  // The list holds its own reference by now; if appending failed, this release frees the object.
  style->InternalRelease();
  return ok;
}

// Texts that follow name the style sheet and start with its format; an
// empty name ends its use. FALSE for a name no style sheet has.
BOOL YReportGenerator::DispUseStyle(LPCTSTR name) {
  Record("UseStyle");
  if (!m_pDefinition) return FALSE;
  if (!name || !*name) {
    // Just the name is dropped; font, colour and indent stay as the style sheet set them.
    m_strStyle.Empty();
    return TRUE;
  }
  IUnknown* found = m_pDefinition->GetStyleSheet(name);
  IDispatch* disp = nullptr;
  if (!found || FAILED(found->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)))) return FALSE;
  // The format fields are not part of the interface GetStyleSheet returns, so the C++ object
  // behind it is needed.
  auto* style = dynamic_cast<YReportStyleSheet*>(CCmdTarget::FromIDispatch(disp));
  disp->Release();
  if (!style) return FALSE;
  // Takes the spelling of the definition, not of the call: "heading" finds "Heading" and texts
  // then name "Heading". The format is copied into the state, so a script can still change Bold or
  // the font afterwards without touching the style sheet.
  m_strStyle = style->m_strName;
  m_strFontName = style->m_strFontName;
  m_lFontSize = style->m_lFontSize;
  m_bBold = style->m_bBold;
  m_bItalic = style->m_bItalic;
  m_bUnderline = style->m_bUnderline;
  m_lTextColor = static_cast<long>(style->m_textColor);
  m_lAlignment = style->m_lAlignment;
  // After DefineStyle with indents 5 and 10, texts start with indent 5; the 10 stays with the
  // style sheet.
  m_lIndent = style->m_lFirstIndent;
  return TRUE;
}

// A picture of a model of this database; FALSE for anything else.
BOOL YReportGenerator::DispModelPicture(LPDISPATCH model) {
  Record("ModelPicture");
  if (!m_pDefinition || !model) return FALSE;
  auto* item = dynamic_cast<YReportDbItem*>(CCmdTarget::FromIDispatch(model));
  B_Model m;
  if (!item || !m.transform(item->Object())) return FALSE;
  long w = 0, h = 0;
  HMETAFILE picture = nullptr;
  try {
    picture = DrawModelPicture(*m_context, m, &w, &h);
  } catch (const std::exception& e) {
    ThrowReportDbError(e);
  }
  if (!picture) return FALSE;
  auto* graphic = new YReportGraphic(picture, w, h);
  BOOL ok = Append(graphic);
  graphic->InternalRelease();
  return ok;
}

LPDISPATCH YReportGenerator::DispDatabase() {
  Record("Database");
  // Answers a null object when no database is open, so a script can test for it, while Models and
  // Groups raise an error in that case.
  if (!m_context->m_pDb || !m_context->m_pDb->IsOpen()) return nullptr;
  return YReportDbItem::MakeDatabase(m_context);
}

namespace {
// A member of the database object, for the bare names scripts use.
LPDISPATCH DatabaseMember(const YReportContextPtr& context, const char* member) {
  if (!context->m_pDb || !context->m_pDb->IsOpen()) AfxThrowOleDispatchException(1000, "No database is open");
  // TRUE makes the driver release the temporary database object on leaving, also when GetProperty
  // throws.
  COleDispatchDriver db(YReportDbItem::MakeDatabase(context), TRUE);
  LPDISPATCH result = nullptr;
  // The database item's property methods are protected, so the member is looked up by name and
  // read through automation, as a script would do it.
  DISPID id = 0;
  // Widens char by char, which is right for plain ASCII names. The string must live until
  // GetIDsOfNames returns, as names points into it.
  std::u16string w(member, member + strlen(member));
  LPOLESTR names[1] = {const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(w.c_str()))};
  if (FAILED(db.m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) return nullptr;
  // The reference that comes with the result is passed on to the script, which releases it.
  db.GetProperty(id, VT_DISPATCH, &result);
  return result;
}
}  // namespace

LPDISPATCH YReportGenerator::DispModels() {
  Record("Models");
  return DatabaseMember(m_context, "Models");
}

LPDISPATCH YReportGenerator::DispGroups() {
  Record("Groups");
  return DatabaseMember(m_context, "Groups");
}

LPDISPATCH YReportGenerator::DispServers() {
  Record("Servers");
  std::vector<YReportDbEntry> names;
  try {
    std::list<std::string> servers;
    B_Database::GetSrvList(servers);
    // The empty database object marks the entry as plain text. No open database is asked for here,
    // unlike in Models and Groups.
    for (const std::string& s : servers) names.push_back({B_DbObject(), s.c_str()});
  } catch (const std::exception& e) {
    ThrowReportDbError(e);
  }
  return YReportDbItem::MakeCollection(m_context, std::move(names));
}

BSTR YReportGenerator::DispLogin() {
  Record("Login");
  return m_context->m_strLogin.AllocSysString();
}

// A table goes into the body; its rows and cells follow as the script opens
// them. Tables do not nest: a new one closes the open one.
BOOL YReportGenerator::DispTable(long widthPercent, long alignment) {
  Record("Table");
  if (!m_pDefinition) return FALSE;
  // Must come before Append, or the new table would land in the old table's current cell. With the
  // cell cleared, it goes into the current section.
  CloseTable();
  auto* table = new YReportTable;
  table->m_lNumber = ++m_lTables;
  table->m_lWidthPercent = widthPercent;
  table->m_lAlignment = alignment;
  BOOL ok = Append(table);
  // On success the reference from new is kept in m_pTable until CloseTable; on failure it is
  // released here.
  if (ok)
    m_pTable = table;
  else
    table->InternalRelease();
  return ok;
}

BOOL YReportGenerator::DispRow() {
  Record("Row");
  if (!m_pTable) return FALSE;
  auto* row = new YReportTableRow;
  m_pTable->m_rows.Append(row);
  row->SetOwner(m_pTable->m_pOwner);
  row->InternalRelease();
  // Without this, output before the next Cell call would still go into the last cell of the row
  // above.
  m_pCell = nullptr;
  return TRUE;
}

BOOL YReportGenerator::DispCell(long widthPercent) {
  Record("Cell");
  if (!m_pTable || m_pTable->m_rows.size() == 0) return FALSE;
  // Cells go into the newest row. The cast holds because DispRow fills this list with rows.
  auto* row = static_cast<YReportTableRow*>(m_pTable->m_rows.at(static_cast<long>(m_pTable->m_rows.size()) - 1));
  auto* cell = new YReportTableCell;
  cell->m_lWidthPercent = widthPercent;
  row->m_cells.Append(cell);
  cell->SetOwner(row->m_pOwner);
  cell->InternalRelease();
  // Still valid after the release above, because the row's list holds the cell for as long as the
  // table lives.
  m_pCell = cell;
  return TRUE;
}

void YReportGenerator::DispEndTable() {
  Record("EndTable");
  CloseTable();
}

void YReportGenerator::Attach(IReportDefinition* definition) {
  CloseTable();
  // The new reference is taken before the old one is released, so attaching the same definition
  // again cannot destroy it in between.
  if (definition) definition->AddRef();
  if (m_pDefinition) m_pDefinition->Release();
  m_pDefinition = definition;
  MarkRunStart();
}

namespace {
// The style sheets of one of this server's definitions; 0 for any other.
long CountStyleSheets(IReportDefinition* def) {
  // The interface has no call that counts style sheets, so the count is read from the list of the
  // C++ object.
  IDispatch* disp = nullptr;
  if (FAILED(def->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)))) return 0;
  auto* own = dynamic_cast<YReportDefinition*>(CCmdTarget::FromIDispatch(disp));
  disp->Release();
  return own ? static_cast<long>(own->m_sections[kReportStyleSheets].size()) : 0;
}
}  // namespace

void YReportGenerator::MarkRunStart() {
  if (!m_pDefinition) return;
  ostk::vector<IReportObject*> header, footer;
  m_pDefinition->GetHeaderObjects(&header);
  m_pDefinition->GetFooterObjects(&footer);
  // With 12 objects in the body now and 3 added by the run, a failed run is cut back to the first
  // 12.
  m_runStart[kReportHeader] = static_cast<long>(header.size());
  m_runStart[kReportBody] = m_pDefinition->GetObjectCount();
  m_runStart[kReportFooter] = static_cast<long>(footer.size());
  m_runStart[kReportStyleSheets] = CountStyleSheets(m_pDefinition);
}

BOOL YReportGenerator::OutputText(const CString& text, BOOL endsParagraph) {
  if (!m_pDefinition) return FALSE;
  auto* t = new YReportText;
  t->m_strText = text;
  StateTo(t);
  t->m_bEndsParagraph = endsParagraph;
  BOOL ok = Append(t);
  t->InternalRelease();  // the list holds the one that stays
  return ok;
}

void YReportGenerator::OutputError(const CString& message) {
  if (!m_pDefinition) return;
  // An open table would otherwise take the error text into its current cell. Font name and size
  // stay as the script left them.
  CloseTable();
  m_lSection = kReportBody;
  m_strStyle.Empty();
  m_bBold = TRUE;
  m_bItalic = m_bUnderline = FALSE;
  m_lTextColor = RGB(192, 0, 0);
  OutputText(message, TRUE);
}

// The character and paragraph state of the output calls, given to a text.
void YReportGenerator::StateTo(YReportText* t) const {
  // Values are copied, so a later change of state leaves texts already output as they are.
  t->m_strFontName = m_strFontName;
  t->m_lFontSize = m_lFontSize;
  t->m_bBold = m_bBold;
  t->m_bItalic = m_bItalic;
  t->m_bUnderline = m_bUnderline;
  t->m_textColor = static_cast<COLORREF>(m_lTextColor);
  t->m_lAlignment = m_lAlignment;
  t->m_lIndent = m_lIndent;
  t->m_strStyleSheet = m_strStyle;
}

BOOL YReportGenerator::DispText(LPCTSTR text) {
  Record("Text");
  // A null text becomes an empty one and still makes an object. Text "a", Text "b" and TextLine
  // "c" give three objects, and the third ends the paragraph.
  return OutputText(text ? text : "", FALSE);
}
BOOL YReportGenerator::DispTextLine(LPCTSTR text) {
  Record("TextLine");
  return OutputText(text ? text : "", TRUE);
}
BSTR YReportGenerator::DispGetFontName() { return m_strFontName.AllocSysString(); }
void YReportGenerator::DispSetFontName(LPCTSTR name) { m_strFontName = name ? name : ""; }

IMPLEMENT_SERVER_IUNKNOWN(YReportGenerator, ReportGenerator)

STDMETHODIMP_(void) YReportGenerator::XReportGenerator::SetDefinition(IReportDefinition* definition) {
  METHOD_PROLOGUE(YReportGenerator, ReportGenerator)
  AfxServerBoundaryVoid([&] { pThis->Attach(definition); });
}

STDMETHODIMP_(IReportDefinition*) YReportGenerator::XReportGenerator::GetDefinition() {
  // No reference is added: the pointer is good while the generator stays attached or the caller
  // holds its own.
  METHOD_PROLOGUE(YReportGenerator, ReportGenerator)
  return pThis->m_pDefinition;
}

STDMETHODIMP_(void) YReportGenerator::XReportGenerator::BeginRun() {
  METHOD_PROLOGUE(YReportGenerator, ReportGenerator)
  AfxServerBoundaryVoid([&] {
    // Font, colour, alignment and indent are not reset, so they carry over from an earlier run on
    // the same generator.
    pThis->CloseTable();
    pThis->m_lSection = kReportBody;
    pThis->m_strStyle.Empty();
    pThis->m_strCalls.Empty();
    pThis->m_lTables = 0;  // numbered per run, as the layout control numbers the tables it is given
    pThis->MarkRunStart();
  });
}

STDMETHODIMP_(void) YReportGenerator::XReportGenerator::SetContext(B_Database* database, long localeId,
                                                                    IUnknown* method) {
  // During RunScript the definition shares this context object, so a change made here reaches it
  // too.
  METHOD_PROLOGUE(YReportGenerator, ReportGenerator)
  pThis->m_context->Set(database, localeId, method);
}

STDMETHODIMP_(void) YReportGenerator::XReportGenerator::GetCallRecord(CString* out) {
  METHOD_PROLOGUE(YReportGenerator, ReportGenerator)
  if (out) AfxServerBoundaryVoid([&] { *out = pThis->m_strCalls; });
}

STDMETHODIMP_(void) YReportGenerator::XReportGenerator::SetLogin(CString user) {
  METHOD_PROLOGUE(YReportGenerator, ReportGenerator)
  AfxServerBoundaryVoid([&] { pThis->m_context->m_strLogin = user; });
}
// These empty methods hold their places in the interface's method table, so that GetLastRunCode
// and EndRun keep theirs.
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
    // Done before objects are removed, so that the generator holds no table or cell that has left
    // the definition.
    pThis->CloseTable();
    // Other codes keep the output. Style sheets the run defined are taken back along with header,
    // body and footer objects.
    if (pThis->m_pDefinition && (code == kReportRunError || code == kReportRunCancelled))
      for (long s = kReportHeader; s <= kReportStyleSheets; ++s)
        pThis->m_pDefinition->RemoveObjectsFrom(s, pThis->m_runStart[s]);
    pThis->m_lSection = kReportBody;
    pThis->m_strStyle.Empty();
    // Sets the new starting point even if no BeginRun follows. The call record is left alone and
    // can be read after the run.
    pThis->MarkRunStart();
  });
}
