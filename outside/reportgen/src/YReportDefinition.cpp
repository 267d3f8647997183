#include "YReportDefinition.h"

#include <afxserver.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "ReportFile.h"

IMPLEMENT_DYNCREATE(YReportDefinition, CCmdTarget)

const GUID YReportDefinition::guid = CLSID_ReportDefinition;
COleObjectFactory YReportDefinition::factory(CLSID_ReportDefinition, RUNTIME_CLASS(YReportDefinition), FALSE,
                                             KEST_REPORTDEFINITION_PROGID);

BEGIN_INTERFACE_MAP(YReportDefinition, CCmdTarget)
  INTERFACE_PART(YReportDefinition, IID_IReportDefinition, ReportDefinition)
END_INTERFACE_MAP()

YReportDefinition::YReportDefinition() { AfxOleLockApp(); }

YReportDefinition::~YReportDefinition() {
  ClearAll();
  AfxOleUnlockApp();
}

YReportItemList* YReportDefinition::Section(long section) {
  return section >= kReportHeader && section <= kReportFooter ? &m_sections[section] : nullptr;
}

void YReportDefinition::ClearAll() {
  for (YReportItemList& list : m_sections) list.Truncate(0);
}

IMPLEMENT_SERVER_IUNKNOWN(YReportDefinition, ReportDefinition)

STDMETHODIMP_(void) YReportDefinition::XReportDefinition::Reserved3() {}
STDMETHODIMP_(void) YReportDefinition::XReportDefinition::SetContext(B_Database*, long, IUnknown*) {}
STDMETHODIMP_(void) YReportDefinition::XReportDefinition::SetStatementBudget(long) {}

STDMETHODIMP_(void) YReportDefinition::XReportDefinition::GetScript(CString* out) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  if (out) AfxServerBoundaryVoid([&] { *out = pThis->m_strScript; });
}

// The script engine is not attached yet: the text is stored and the old
// objects go, so none outlives the script that made it.
STDMETHODIMP_(void) YReportDefinition::XReportDefinition::SetScript(CString script) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  AfxServerBoundaryVoid([&] {
    pThis->m_strScript = script;
    pThis->ClearAll();
  });
}

STDMETHODIMP_(void) YReportDefinition::XReportDefinition::ClearObjects() {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  pThis->ClearAll();
}

STDMETHODIMP_(BOOL) YReportDefinition::XReportDefinition::Save(CString path) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  return AfxServerBoundary(AfxServerResults<BOOL>{FALSE, FALSE}, [&]() -> BOOL {
    // Written beside and renamed over, so a failed save leaves the old file.
    const std::string target = static_cast<LPCTSTR>(path);
    const std::string temp = target + ".saving";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << reportfile::Write(static_cast<LPCTSTR>(pThis->m_strScript));
      out.flush();
      if (!out.good()) {
        std::remove(temp.c_str());
        return FALSE;
      }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
      std::remove(temp.c_str());
      return FALSE;
    }
    return TRUE;
  });
}

STDMETHODIMP_(BOOL) YReportDefinition::XReportDefinition::Load(CString path) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  return AfxServerBoundary(AfxServerResults<BOOL>{FALSE, FALSE}, [&]() -> BOOL {
    std::ifstream in(static_cast<LPCTSTR>(path), std::ios::binary);
    if (!in) return FALSE;
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto script = reportfile::Read(file);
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
    auto* item = dynamic_cast<YReportItem*>(CCmdTarget::FromIDispatch(disp));
    disp->Release();
    if (!item) return E_NOINTERFACE;
    list->Append(item);
    item->SetOwner(&pThis->m_xReportDefinition);
    return S_OK;
  });
}

STDMETHODIMP_(void) YReportDefinition::XReportDefinition::RemoveObjectsFrom(long section, long first) {
  METHOD_PROLOGUE(YReportDefinition, ReportDefinition)
  YReportItemList* list = pThis->Section(section);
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

// Style sheets are not produced yet.
STDMETHODIMP_(IUnknown*) YReportDefinition::XReportDefinition::GetStyleSheet(CString) { return nullptr; }
