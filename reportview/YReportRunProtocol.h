// The run protocol both report views share: Start arms a delayed start; the
// start tick loads the global report script and runs the report's script;
// a poll finds the run over; End stops it. The view supplies its window, its
// engine and how it tells the main window.
#pragma once

#include <afxwin.h>
#include <report/IReportGenerator.h>

// Timer ids on the view's own window, and their periods in milliseconds.
constexpr UINT_PTR TIMER_RUN_START = 1;
constexpr UINT_PTR TIMER_RUN_POLL = 2;
constexpr UINT_PTR TIMER_RUN_CLOSE = 3;
constexpr UINT kRunStartDelay = 2000;
constexpr UINT kRunPollPeriod = 500;
constexpr UINT kRunCloseDelay = 500;

class YReportRunOwner {
 public:
  virtual ~YReportRunOwner() = default;
  virtual CWnd* RunWindow() = 0;
  // An engine message to the script editor; 0 while it has no window.
  virtual LRESULT EngineMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual bool HasGenerator() = 0;
  // A line of the error kind in the output window.
  virtual void ReportRunProblem(const CString& text) = 0;
  // Just before the engine is told to run.
  virtual void OnRunStarting() {}
};

class YReportRunProtocol {
 public:
  enum class State { Idle, StartPending, Running, Closing, Closed };
  // How ID_REPORT_RUN_ENDED reaches the main window: sent or posted; and
  // whether a run found over by the poll announces it.
  YReportRunProtocol(YReportRunOwner& owner, bool postAtEnd, bool announcePollEnd)
      : m_owner(owner), m_bPostAtEnd(postAtEnd), m_bAnnouncePollEnd(announcePollEnd) {}

  long Start();
  long Stop();
  long End();
  long IsRunning();
  // At WM_TIMER: true when the view closes itself after default handling.
  bool OnTimer(UINT_PTR id);
  State GetState() const { return m_state; }

  // "Script Directory" + "Basic\zns_glob.bas"; empty when the directory is
  // not set or not absolute, since a script from a place nobody chose would run.
  static CString GlobalScriptPath(const CString& directory);

 private:
  void Announce(bool post);
  void BeginRun();

  YReportRunOwner& m_owner;
  bool m_bPostAtEnd;
  bool m_bAnnouncePollEnd;
  State m_state = State::Idle;
};

// A line of the error kind on a "Report" page of the shell's output window;
// nothing when the shell has none.
void AddReportOutputLine(IUnknown* shell, const CString& text);

// The generator "KEST.RGEN" and its dispatch; false (the caller releases
// what was set) when any step fails.
bool CreateReportGenerator(IReportGenerator** generator, IDispatch** dispatch);

interface IBaseDoc;
interface IReportDocument;
// The report document of a base document, its definition (borrowed) and a
// generator writing into that definition; false at the first step that
// fails (no report document, no definition, no generator), the caller
// releasing what was set.
bool ConnectReport(IBaseDoc* baseDoc, IReportDocument** document, IReportDefinition** definition,
                   IReportGenerator** generator, IDispatch** dispatch);

// The program file's directory with its final separator, or empty.
CString ProgramDirectory();
