/*
 * Drives a report script run as a small state machine that reaches the script engine and the
 * view's window through m_owner. Start leaves StartPending, the start tick turns that into Running
 * and the poll tick turns Running into Closed; End goes back to Idle, or through Closing to Closed
 * while the engine is still busy. OnTimer has to receive the view's timer ticks, or no run begins
 * or is found over. The free functions connect a view to its report and generator.
 */
#include "YReportRunProtocol.h"

#include <basic/basicedit.h>
#include <YRegistry.h>
#include <reportview/ReportViewIds.h>
#include <objbase.h>
#include <doccore/IBaseDoc.h>
#include <modeldoc/IReportDocument.h>
#include <shell/IOutputWnd.h>

#include <algorithm>

// Only a leading '/' counts as absolute. "/srv/rep" becomes "/srv/rep\Basic\zns_glob.bas", while
// "/srv/rep/" keeps its own separator and gets no second one.
CString YReportRunProtocol::GlobalScriptPath(const CString& directory) {
  if (directory.IsEmpty() || directory[0] != '/') return CString();
  CString path = directory;
  char last = path[path.GetLength() - 1];
  if (last != '\\' && last != '/') path += "\\";
  return path + "Basic\\zns_glob.bas";
}

long YReportRunProtocol::Start() {
  if (m_state == State::Running || m_state == State::Closing || m_state == State::Closed) return 1;
  // Without a generator a run cannot happen; nothing is armed, so nobody is
  // told of a report that never ran.
  if (!m_owner.HasGenerator()) return 1;
  // Calling Start again while a start is pending sets the same timer id, which restarts the delay
  // instead of arming a second run.
  m_owner.RunWindow()->SetTimer(TIMER_RUN_START, kRunStartDelay, nullptr);
  m_state = State::StartPending;
  return 0;
}

long YReportRunProtocol::Stop() {
  m_owner.EngineMessage(BEM_COMMAND, BEC_STOP, 1);
  return 0;
}

long YReportRunProtocol::IsRunning() { return long(m_owner.EngineMessage(BEM_ISRUNNING, 0, 0)); }

long YReportRunProtocol::End() {
  if (m_state == State::Closing || m_state == State::Closed) return 1;
  CWnd* window = m_owner.RunWindow();
  if (m_owner.HasGenerator()) {
    window->KillTimer(TIMER_RUN_POLL);
    // A start still pending would run the report after its end was announced.
    window->KillTimer(TIMER_RUN_START);
    // An lParam of 0 ends the run that BeginRun starts with 1. The busy question has to come after
    // it: an engine still winding down puts off the closing until the close tick.
    m_owner.EngineMessage(BEM_RUN, 0, 0);
    if (m_owner.EngineMessage(BEM_ISBUSY, 0, 0) != 0) {
      window->SetTimer(TIMER_RUN_CLOSE, kRunCloseDelay, nullptr);
      m_state = State::Closing;
      return 1;
    }
  }
  // Idle is set before the announcement, since a sent message runs its handler at once and that
  // handler may call Start.
  m_state = State::Idle;
  Announce(m_bPostAtEnd);
  return 0;
}

void YReportRunProtocol::Announce(bool post) {
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr || main->m_hWnd == nullptr) return;
  if (post)
    main->PostMessage(WM_COMMAND, ID_REPORT_RUN_ENDED, 0);
  else
    main->SendMessage(WM_COMMAND, ID_REPORT_RUN_ENDED, 0);
}

void YReportRunProtocol::BeginRun() {
  CString directory = YRegistry::GetProfileString("KEST-Atrium", "Report", "Script Directory", "");
  CString path = GlobalScriptPath(directory);
  // Neither problem stops the run: it is reported and the report's own script still starts.
  if (path.IsEmpty()) {
    m_owner.ReportRunProblem("No global report script was loaded: the report script directory \"" + directory +
                             "\" is not an absolute path.");
  } else if (m_owner.EngineMessage(BEM_LOADFILE, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(path))) != 0) {
    m_owner.ReportRunProblem("The global report script " + path + " could not be loaded.");
  }
  m_owner.OnRunStarting();
  m_owner.EngineMessage(BEM_RUN, 0, 1);
  m_owner.RunWindow()->SetTimer(TIMER_RUN_POLL, kRunPollPeriod, nullptr);
  m_state = State::Running;
}

bool YReportRunProtocol::OnTimer(UINT_PTR id) {
  CWnd* window = m_owner.RunWindow();
  switch (id) {
    case TIMER_RUN_START:
      window->KillTimer(TIMER_RUN_START);
      // KillTimer does not remove a tick already queued, so the state decides: after End a
      // leftover tick starts nothing.
      if (m_state == State::StartPending) BeginRun();
      return false;
    case TIMER_RUN_POLL:
      // EngineMessage also answers 0 once the editor has no window, so the poll then counts the
      // run as over.
      if (m_state != State::Running || m_owner.EngineMessage(BEM_ISRUNNING, 0, 0) != 0) return false;
      window->KillTimer(TIMER_RUN_POLL);
      m_state = State::Closed;
      if (m_bAnnouncePollEnd) Announce(false);
      return true;
    case TIMER_RUN_CLOSE:
      window->KillTimer(TIMER_RUN_CLOSE);
      if (m_state != State::Closing) return false;
      m_state = State::Closed;
      return true;
    default:
      return false;
  }
}

void AddReportOutputLine(IUnknown* shell, const CString& text) {
  void* out = nullptr;
  if (shell == nullptr || FAILED(shell->QueryInterface(IID_IOutputWnd, &out)) || out == nullptr) return;
  auto* output = static_cast<IOutputWnd*>(out);
  long page = output->AddPage("Report", "");
  if (page != -1) output->AddLine(page, kReportOutputError, 0, "Report", text, "");
  output->Release();
}

bool CreateReportGenerator(IReportGenerator** generator, IDispatch** dispatch) {
  *generator = nullptr;
  *dispatch = nullptr;
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(u"" KEST_REPORTGENERATOR_PROGID, &clsid))) return false;
  IUnknown* object = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object))) ||
      object == nullptr)
    return false;
  // Each successful query holds its own reference, so the creation reference is released below
  // whatever the outcome.
  bool ok = SUCCEEDED(object->QueryInterface(IID_IReportGenerator, reinterpret_cast<void**>(generator))) && *generator;
  if (ok) ok = SUCCEEDED((*generator)->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch))) && *dispatch;
  object->Release();
  return ok;
}

bool ConnectReport(IBaseDoc* baseDoc, IReportDocument** document, IReportDefinition** definition,
                   IReportGenerator** generator, IDispatch** dispatch) {
  if (baseDoc == nullptr ||
      FAILED(baseDoc->QueryInterface(IID_IReportDocument, reinterpret_cast<void**>(document))) || *document == nullptr)
    return false;
  (*document)->GetDefinition(definition);
  if (*definition == nullptr || !CreateReportGenerator(generator, dispatch)) return false;
  // The scripts run on the generator write into this report.
  (*generator)->SetDefinition(*definition);
  return true;
}

CString ProgramDirectory() {
  char path[MAX_PATH] = {0};
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A path too long for the buffer comes back as the full buffer size, which counts as failure.
  if (n == 0 || n >= sizeof path) return CString();
  CString full(path);
  // Returned paths are native, so the directory ends at either separator.
  int cut = std::max(full.ReverseFind('\\'), full.ReverseFind('/'));
  return cut < 0 ? CString() : full.Left(cut + 1);
}
