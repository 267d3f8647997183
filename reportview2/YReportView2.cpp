/*
 * Runs a report's script behind a small form. OnInitialUpdate is where the parts meet:
 * ConnectReport gets the definition and the generator from the document, m_scriptEdit becomes the
 * window that hosts the script engine, and the generator and the script text are handed to it as
 * messages. From then on the run calls back: OnRunStarting empties the report, and OnBasicError
 * ends the run and reports the reason. The generator pointer doubles as the sign that a run is
 * possible, so the callbacks and OnCancel test it first.
 */
#include "YReportView2.h"

#include <afxdlg.h>
#include <commctrl.h>
#include <modeldoc/IReportDocument.h>

// The framework creates the view from its runtime class, the one GetViewClass exports, which is
// why the constructor takes no arguments.
IMPLEMENT_DYNCREATE(YReportView2, CFormView)

BEGIN_MESSAGE_MAP(YReportView2, CFormView)
  KEST_REPORT_VIEW_MESSAGES()
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

BEGIN_INTERFACE_MAP(YReportView2, CFormView)
  KEST_REPORT_VIEW_INTERFACES(YReportView2)
END_INTERFACE_MAP()

YReportView2::YReportView2() : CFormView(kFormId) {}

YReportView2::~YReportView2() = default;

void YReportView2::DoDataExchange(CDataExchange* dx) {
  CFormView::DoDataExchange(dx);
  // DDX_Control fails on a control that isn't there, so a form without the animation skips it;
  // m_animation then has no window, which OnInitialUpdate tests before it opens the file.
  if (GetDlgItem(kAnimationId) != nullptr) DDX_Control(dx, kAnimationId, m_animation);
}

void YReportView2::OnInitialUpdate() {
  Init(GetDocument(), "ZNVRsc");
  ResizeView();
  CDocument* doc = GetDocument();
  // A document made without a template keeps the title it has.
  if (doc != nullptr && doc->GetDocTemplate() != nullptr) {
    CString name;
    doc->GetDocTemplate()->GetDocString(name, CDocTemplate::docName);
    doc->SetTitle(name);
  }
  // Without a report definition there is nothing to run: the form stays
  // without engine, as without a generator.
  if (!ConnectReport(m_pBaseDoc, &m_pReportDoc, &m_pDefinition, &m_pGenerator, &m_pGeneratorDispatch)) return;
  ShowScrollBar(SB_BOTH, FALSE);
  // The editor exists for its engine, not for show, hence one pixel by one. If it can't be
  // created, EngineMessage has no window to send to and answers 0.
  if (!m_scriptEdit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, 0)) return;
  EngineMessage(BEM_SETOBJECTNAME, 0, reinterpret_cast<LPARAM>(""));
  // This is the object that carries out the script's report calls such as TextLine.
  EngineMessage(BEM_ADDOBJECT, 0, reinterpret_cast<LPARAM>(m_pGeneratorDispatch));
  CString directory = ProgramDirectory();
  // The base class runs DoDataExchange, which attaches m_animation, so this call has to come
  // before the animation file is opened.
  CFormView::OnInitialUpdate();
  // The name is appended with nothing between, so ProgramDirectory must end in a separator.
  m_strAnimationFile = directory + "reportrn.avi";
  if (m_animation.m_hWnd)
    m_animation.SendMessage(ACM_OPEN, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(m_strAnimationFile)));
  CString text;
  m_pDefinition->GetScript(&text);
  // The message is sent, not posted, so the local string outlives the engine's use of the pointer.
  EngineMessage(BEM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
  m_scriptEdit.SetOwner(this);
}

// Sizes the frame in two passes: first a size computed from the dialog template, then
// ResizeParentToFit on the real form. It runs before the script editor is created, so at the first
// update the children checked below are the form's own controls.
void YReportView2::ResizeView() {
  CFrameWnd* frame = GetParentFrame();
  if (frame == nullptr) return;
  frame->ModifyStyle(WS_VSCROLL | WS_HSCROLL | WS_THICKFRAME | WS_MAXIMIZEBOX, WS_MINIMIZEBOX);
  frame->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  // The form's size in dialog units, from either kind of template.
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(kFormId), RT_DIALOG);
  HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCE(kFormId), RT_DIALOG) : nullptr;
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  // The last field read, the height in an extended template, ends at byte 26.
  if (data != nullptr && SizeofResource(module, found) >= 26) {
    // An extended template opens with the words 1 and 0xFFFF; a plain one starts with its style.
    // The width and height follow at different offsets.
    bool extended = data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
    size_t at = extended ? 22 : 14;
    short cx = short(data[at] | (data[at + 1] << 8)), cy = short(data[at + 2] | (data[at + 3] << 8));
    LONG units = GetDialogBaseUnits();
    // Horizontal units are quarters of the base width, vertical ones eighths of the base height.
    // With base units of 8 by 16, a form of 200 by 100 becomes 400 by 200 pixels. Multiplying
    // first keeps the division from losing the remainder early.
    int width = cx * LOWORD(units) / 4, height = cy * HIWORD(units) / 8;
    frame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  }
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  // TRUE lets the frame shrink but not grow, which is why a second call may be needed below.
  ResizeParentToFit(TRUE);
  // Dialog base units smaller than the form's own font leave the frame too
  // small for the form; it then grows to fit, so Cancel stays in view.
  CRect client;
  GetClientRect(&client);
  for (CWnd* child = GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
    CRect r;
    child->GetWindowRect(&r);
    ScreenToClient(&r);
    // The right and bottom edges of a rectangle lie just outside it, so a control that ends
    // exactly at the client edge still fits.
    if (r.right > client.right || r.bottom > client.bottom) {
      ResizeParentToFit(FALSE);
      break;
    }
  }
}

LRESULT YReportView2::EngineMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_scriptEdit.m_hWnd ? m_scriptEdit.SendMessage(message, wParam, lParam) : 0;
}

void YReportView2::ReportRunProblem(const CString& text) { AddReportOutputLine(m_pAtriumNotify, text); }

// The run writes into the report: its output replaces what the report held,
// and an error or a cancel drops only what this run wrote.
void YReportView2::OnRunStarting() {
  if (m_pDefinition == nullptr || m_pGenerator == nullptr) return;
  // The old output goes before the run begins, so a run that fails leaves the report empty and
  // doesn't bring the earlier output back.
  m_pDefinition->ClearObjects();
  m_pGenerator->BeginRun();
}

// The runner shows no script, so the error goes to the output window.
void YReportView2::OnBasicError(int line, const CString& message) {
  if (m_pGenerator) m_pGenerator->EndRun(kReportRunError);
  CString text;
  // A line of 0 or less means no position is known, and the text then leaves the number out.
  if (line > 0)
    text.Format("The report stopped at an error in line %d: %s", line, static_cast<LPCTSTR>(message));
  else
    text = "The report stopped at an error: " + message;
  ReportRunProblem(text);
}

int YReportView2::OnCreate(LPCREATESTRUCT cs) {
  if (CFormView::OnCreate(cs) == -1) return -1;
  // Filled as soon as the window exists, so ahead of OnInitialUpdate.
  ExternalQueryInterface(&IID_IBaseView, reinterpret_cast<void**>(&m_pBaseView));
  return 0;
}

void YReportView2::OnDestroy() {
  // m_pDefinition is not handed over for release, because it is borrowed from the document.
  ReleaseReportParts(m_pReportDoc, m_pGeneratorDispatch, m_pGenerator);
  CView::OnDestroy();
  Done();
}

KEST_REPORT_VIEW_TIMER(YReportView2)

// Without a generator there is no run to end: the view just closes.
void YReportView2::OnCancel() {
  // The run has to end before Close: closing destroys the view, and OnDestroy gives up the
  // generator.
  if (m_pGenerator) m_pGenerator->EndRun(kReportRunCancelled);
  Close();
}

void YReportView2::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  // Skipped just when the view is deactivated and no other view takes its place.
  if (activate || activated) ActivateView(activate);
  CFormView::OnActivateView(activate, activated, deactivated);
}

void YReportView2::OnContextMenu(CWnd*, CPoint point) {
  CString name = "ScriptView";
  ContextMenu(name, point, FALSE, nullptr);
}

KEST_REPORT_VIEW_FORWARDERS(YReportView2)
KEST_REPORT_FORWARD_MOUSE(YReportView2, OnLButtonDown, LButtonDown)
KEST_REPORT_FORWARD_MOUSE(YReportView2, OnLButtonUp, LButtonUp)
KEST_REPORT_FORWARD_MOUSE(YReportView2, OnMouseMove, MouseMove)
KEST_REPORT_FORWARD_KEY(YReportView2, OnKeyUp, KeyUp)

// ---- interface parts

KEST_REPORT_BASE_VIEW_PART(YReportView2)
KEST_REPORT_RUN_PART(YReportView2)
IMPLEMENT_SERVER_IUNKNOWN(YReportView2, ReportView)

#define KEST_RV2(ret, name, args, body)                    \
  STDMETHODIMP_(ret) YReportView2::XReportView::name args { \
    METHOD_PROLOGUE(YReportView2, ReportView)              \
    body;                                                  \
  }
#define KEST_RV2_COMMAND(code) \
  KEST_RV2(long, EditorCommand##code, (), pThis->EngineMessage(BEM_COMMAND, code, 1); return 0)

KEST_RV2(IReportGenerator*, GetGenerator, (), return pThis->m_pGenerator)
KEST_RV2(long, SetActiveTab, (long), return 0)
KEST_RV2(long, GetActiveTab, (), return 0)
KEST_RV2(long, SetEditorFont, (CFont * font),
         pThis->EngineMessage(WM_SETFONT, font ? reinterpret_cast<WPARAM>(font->GetSafeHandle()) : 0, TRUE);
         return 0)
KEST_REPORT_EDITOR_COMMANDS(KEST_RV2_COMMAND)
KEST_RV2(long, GetEditorState, (), return long(pThis->EngineMessage(BEM_GETSTATE, 0, 0)))
KEST_RV2(long, ApplyScript, (), return 1)
KEST_RV2(long, HasSelection, (), return 0)
KEST_RV2(long, GetSelBold, (), return 0)
KEST_RV2(void, SetSelBold, (long), )
KEST_RV2(long, GetSelItalic, (), return 0)
KEST_RV2(void, SetSelItalic, (long), )
KEST_RV2(long, GetSelUnderline, (), return 0)
KEST_RV2(void, SetSelUnderline, (long), )
KEST_RV2(long, Reserved37, (long), return 0)
KEST_RV2(long, Reserved38, (long), return 0)
KEST_RV2(long, GetSelAlignment, (), return -1)
KEST_RV2(void, AlignLeft, (), )
KEST_RV2(void, AlignCenter, (), )
KEST_RV2(void, AlignRight, (), )
KEST_RV2(void, AlignJustify, (), )
KEST_RV2(long, GetSelCharFormat, (IRtfCharacter**), return 1)
KEST_RV2(long, SetSelCharFormat, (IRtfCharacter*), return 0)
