/*
 * Keeps a report's script and four lists of report objects, and runs the script to fill them.
 * Setting a script clears the lists and runs it at once on a short-lived generator, whose output
 * calls come back through AppendObject, so the login, database context and statement budget must
 * be set beforehand. Definition and generator share one context object during that run. Saving and
 * loading carry the script text alone; after a load the lists stay empty until a script is set.
 */
#include "YReportDefinition.h"

#include <afxserver.h>
#include <kest/paths.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "ReportFile.h"
#include "YReportGenerator.h"
#include "YReportStyleSheet.h"

#include <basic/engine.h>

IMPLEMENT_DYNCREATE(YReportDefinition, CCmdTarget)

const GUID YReportDefinition::guid = CLSID_ReportDefinition;
COleObjectFactory YReportDefinition::factory(CLSID_ReportDefinition, RUNTIME_CLASS(YReportDefinition), FALSE,
                                             KEST_REPORTDEFINITION_PROGID);

BEGIN_INTERFACE_MAP(YReportDefinition, CCmdTarget)
  INTERFACE_PART(YReportDefinition, IID_IReportDefinition, ReportDefinition)
END_INTERFACE_MAP()

// Automation lets the generator recognise definitions of this server.
YReportDefinition::YReportDefinition() {
  EnableAutomation();
  // Counts this object as live, so the server is not unloaded under it; the destructor takes the
  // count back once the lists are emptied.
  AfxOleLockApp();
}

namespace {
constexpr long kDefaultBudget = 5000000;  // statements; an endless script stops well within a second
}  // namespace

void YReportDefinition::RunScript() {
  // A report without a script yet has nothing to show and no error to tell.
  CString text = m_strScript;
  // Trimming works on a copy, so the engine gets the script as written and its error lines match
  // the user's text.
  text.Trim();
  if (text.IsEmpty()) return;
  auto* gen = new YReportGenerator;
  gen->m_context = m_context;
  gen->Attach(&m_xReportDefinition);
  {
    kest::basic::Engine engine;
    // FALSE adds no reference to the generator's dispatch pointer, so the generator must outlive
    // the engine; the inner block ends the engine first.
    engine.AddObject("", gen->GetIDispatch(FALSE));
    long budget = m_lBudget > 0 ? m_lBudget : kDefaultBudget;
    if (!engine.Run(static_cast<LPCTSTR>(m_strScript), budget)) {
      const kest::basic::RunError& e = engine.LastError();
      CString text;
      if (e.number == 0)
        text = "The report script was stopped: it ran longer than its statement budget.";
      else
        text.Format("Error %d in line %d: %s", e.number, e.line, e.message.c_str());
      gen->OutputError(text);
    }
    engine.ClearObjects();
  }
  // Gives back the reference on this definition now, rather than leaving it to the generator's
  // destructor, which waits for the last reference to go.
  gen->Attach(nullptr);
  gen->InternalRelease();
}

YReportDefinition::~YReportDefinition() {
  ClearAll();
  AfxOleUnlockApp();
}

// Null for a number outside the four lists, so callers that pass on an interface argument must
// test the result.
YReportItemList* YReportDefinition::Section(long section) {
  return section >= kReportHeader && section <= kReportStyleSheets ? &m_sections[section] : nullptr;
}

void YReportDefinition::ClearAll() {
  for (YReportItemList& list : m_sections) list.Truncate(0);
}

IMPLEMENT_SERVER_IUNKNOWN(YReportDefinition, ReportDefinition)

STDMETHODIMP_(void) YReportDefinition::XReportDefinition::SetLogin(CString user) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  AfxServerBoundaryVoid([&] { pThis->m_context->m_strLogin = user; });
}
STDMETHODIMP_(void) YReportDefinition::XReportDefinition::SetContext(B_Database* database, long localeId,
                                                                      IUnknown* method) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  pThis->m_context->Set(database, localeId, method);
}

STDMETHODIMP_(void) YReportDefinition::XReportDefinition::SetStatementBudget(long statements) {
  // A value of 0 or less selects the default; a change counts from the next script run.
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  pThis->m_lBudget = statements;
}

STDMETHODIMP_(void) YReportDefinition::XReportDefinition::GetScript(CString* out) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  if (out) AfxServerBoundaryVoid([&] { *out = pThis->m_strScript; });
}

// The old objects go, so none outlives the script that made it, and the new
// script's run makes the new ones.
STDMETHODIMP_(void) YReportDefinition::XReportDefinition::SetScript(CString script) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  AfxServerBoundaryVoid([&] {
    // The text is stored first because RunScript reads it from the member, and the lists are
    // cleared before the run, or the new objects would go with the old.
    pThis->m_strScript = script;
    pThis->ClearAll();
    pThis->RunScript();
  });
}

STDMETHODIMP_(void) YReportDefinition::XReportDefinition::ClearObjects() {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  pThis->ClearAll();
}

STDMETHODIMP_(BOOL) YReportDefinition::XReportDefinition::Save(CString path) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  return AfxServerBoundary(AfxServerResults<BOOL>{FALSE, FALSE}, [&]() -> BOOL {
    // Replaced all at once, so a failed save leaves the old file.
    return kest::WriteFileAtomically(static_cast<LPCTSTR>(path), reportfile::Write(static_cast<LPCTSTR>(pThis->m_strScript)));
  });
}

STDMETHODIMP_(BOOL) YReportDefinition::XReportDefinition::Load(CString path) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  return AfxServerBoundary(AfxServerResults<BOOL>{FALSE, FALSE}, [&]() -> BOOL {
    std::ifstream in(static_cast<LPCTSTR>(path), std::ios::binary);
    if (!in) return FALSE;
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto script = reportfile::Read(file);
    // Nothing has changed up to here, so a file that cannot be opened or understood leaves the old
    // script and objects in place.
    if (!script) return FALSE;
    pThis->m_strScript = script->c_str();
    pThis->ClearAll();
    return TRUE;
  });
}

STDMETHODIMP_(IReportObject*) YReportDefinition::XReportDefinition::GetObject(long index) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  YReportItem* item = pThis->m_sections[kReportBody].at(index);
  return item ? item->AsObject() : nullptr;
}

STDMETHODIMP_(long) YReportDefinition::XReportDefinition::GetObjectCount() {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  return static_cast<long>(pThis->m_sections[kReportBody].size());
}

STDMETHODIMP YReportDefinition::XReportDefinition::AppendObject(long section, IUnknown* object) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  YReportItemList* list = pThis->Section(section);
  if (!list || !object) return E_INVALIDARG;
  return AfxServerCall([&]() -> HRESULT {
    // Only this server's objects: the lists hand out their interfaces.
    IDispatch* disp = nullptr;
    if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)))) return E_NOINTERFACE;
    // FromIDispatch answers null for a dispatch pointer that is not MFC's own, and the
    // dynamic_cast passes that null on.
    auto* item = dynamic_cast<YReportItem*>(CCmdTarget::FromIDispatch(disp));
    // The caller's reference on object keeps the item alive after this release.
    disp->Release();
    if (!item) return E_NOINTERFACE;
    // GetStyleSheet casts the entries of this list without a check, so nothing but style sheets
    // may enter it.
    if (section == kReportStyleSheets && !dynamic_cast<YReportStyleSheet*>(item)) return E_INVALIDARG;
    list->Append(item);
    item->SetOwner(&pThis->m_xReportDefinition);
    return S_OK;
  });
}

STDMETHODIMP_(void) YReportDefinition::XReportDefinition::RemoveObjectsFrom(long section, long first) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  YReportItemList* list = pThis->Section(section);
  // The objects before first stay: with five in the list and first 3, those at 0 to 2 remain.
  if (list && first >= 0) list->Truncate(static_cast<size_t>(first));
}

STDMETHODIMP_(void) YReportDefinition::XReportDefinition::GetHeaderObjects(ostk::vector<IReportObject*>* out) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  AfxServerBoundaryVoid([&] { pThis->m_sections[kReportHeader].Fill(out); });
}

STDMETHODIMP_(void) YReportDefinition::XReportDefinition::GetFooterObjects(ostk::vector<IReportObject*>* out) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  AfxServerBoundaryVoid([&] { pThis->m_sections[kReportFooter].Fill(out); });
}

// The last style sheet of that name, since a later definition replaces an earlier one.
STDMETHODIMP_(IUnknown*) YReportDefinition::XReportDefinition::GetStyleSheet(CString name) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  const YReportItemList& styles = pThis->m_sections[kReportStyleSheets];
  // Converting the size before subtracting makes an empty list start at -1 and skip the loop,
  // where the unsigned size would wrap round. With "Title" at 0 and "TITLE" at 2, a search for
  // "title" returns the one at 2.
  for (long i = static_cast<long>(styles.size()) - 1; i >= 0; --i) {
    auto* style = static_cast<YReportStyleSheet*>(styles.at(i));
    if (style->m_strName.CompareNoCase(name) == 0) return style->AsObject();
  }
  return nullptr;
}
