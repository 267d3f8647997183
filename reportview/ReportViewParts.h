// The interface parts IBaseView, IReportView and IReportRun, declared alike
// in both report views.
#pragma once

#include <afxserver.h>
#include <reportview/IReportRun.h>
#include <reportview/IReportView.h>
#include <view/IBaseView.h>

// Expands inside the view's class declaration, where each part becomes a nested class (XBaseView,
// XReportView, XReportRun) with a member object. The interface map below names the parts by the
// same words, so a renamed part needs both changed. A signature that differs from the interface's
// adds a new function instead of overriding the old one. GetGenerator stands in two parts and
// needs a body in each. The editor commands follow slot order, not number order: three IUnknown
// methods and four others take slots 0 to 6, so EditorCommand22 has slot 7 and EditorCommand17
// slot 27.
#define KEST_REPORT_VIEW_INTERFACE_PARTS()  \
  BEGIN_INTERFACE_PART(BaseView, IBaseView)  \
    STDMETHOD_(IBaseDoc*, GetBaseDoc)();  \
    STDMETHOD_(long, Update)(IBaseView* sender, long hint, void* data);  \
    STDMETHOD_(UINT, GetResourceID)();  \
    STDMETHOD_(long, Close)();  \
    STDMETHOD_(long, QuerySelection)(long* kind, ostk::list<ISelectObject*>* items);  \
    STDMETHOD_(long, QuerySelectionType)(long* kind);  \
  END_INTERFACE_PART(BaseView)  \
  BEGIN_INTERFACE_PART(ReportView, IReportView)  \
    STDMETHOD_(IReportGenerator*, GetGenerator)();  \
    STDMETHOD_(long, SetActiveTab)(long index);  \
    STDMETHOD_(long, GetActiveTab)();  \
    STDMETHOD_(long, SetEditorFont)(CFont* font);  \
    STDMETHOD_(long, EditorCommand22)();  \
    STDMETHOD_(long, EditorCommand23)();  \
    STDMETHOD_(long, EditorCommand24)();  \
    STDMETHOD_(long, EditorCommand25)();  \
    STDMETHOD_(long, EditorCommand30)();  \
    STDMETHOD_(long, EditorCommand26)();  \
    STDMETHOD_(long, EditorCommand27)();  \
    STDMETHOD_(long, EditorCommand28)();  \
    STDMETHOD_(long, EditorCommand6)();  \
    STDMETHOD_(long, EditorCommand7)();  \
    STDMETHOD_(long, EditorCommand8)();  \
    STDMETHOD_(long, EditorCommand9)();  \
    STDMETHOD_(long, EditorCommand10)();  \
    STDMETHOD_(long, EditorCommand35)();  \
    STDMETHOD_(long, EditorCommand11)();  \
    STDMETHOD_(long, EditorCommand12)();  \
    STDMETHOD_(long, EditorCommand13)();  \
    STDMETHOD_(long, EditorCommand14)();  \
    STDMETHOD_(long, EditorCommand15)();  \
    STDMETHOD_(long, EditorCommand16)();  \
    STDMETHOD_(long, EditorCommand17)();  \
    STDMETHOD_(long, GetEditorState)();  \
    STDMETHOD_(long, ApplyScript)();  \
    STDMETHOD_(long, HasSelection)();  \
    STDMETHOD_(long, GetSelBold)();  \
    STDMETHOD_(void, SetSelBold)(long value);  \
    STDMETHOD_(long, GetSelItalic)();  \
    STDMETHOD_(void, SetSelItalic)(long value);  \
    STDMETHOD_(long, GetSelUnderline)();  \
    STDMETHOD_(void, SetSelUnderline)(long value);  \
    STDMETHOD_(long, Reserved37)(long value);  \
    STDMETHOD_(long, Reserved38)(long value);  \
    STDMETHOD_(long, GetSelAlignment)();  \
    STDMETHOD_(void, AlignLeft)();  \
    STDMETHOD_(void, AlignCenter)();  \
    STDMETHOD_(void, AlignRight)();  \
    STDMETHOD_(void, AlignJustify)();  \
    STDMETHOD_(long, GetSelCharFormat)(IRtfCharacter** out);  \
    STDMETHOD_(long, SetSelCharFormat)(IRtfCharacter* format);  \
  END_INTERFACE_PART(ReportView)  \
  BEGIN_INTERFACE_PART(ReportRun, IReportRun)  \
    STDMETHOD_(IReportGenerator*, GetGenerator)();  \
    STDMETHOD_(long, Start)();  \
    STDMETHOD_(long, IsRunning)();  \
    STDMETHOD_(long, Stop)();  \
    STDMETHOD_(long, MoveView)(long x, long y, long cx, long cy);  \
    STDMETHOD_(long, End)();  \
  END_INTERFACE_PART(ReportRun)

// The window messages both views handle alike in name: creation, the run's
// timers, the context menu, the mouse and the keys (handed to the mix-in),
// and printing through the framework.
#define KEST_REPORT_VIEW_HANDLERS()                                                   \
  BOOL OnPreparePrinting(CPrintInfo* info) override { return DoPreparePrinting(info); } \
  afx_msg int OnCreate(LPCREATESTRUCT cs);                                             \
  afx_msg void OnDestroy();                                                            \
  afx_msg void OnTimer(UINT_PTR id);                                                   \
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);                                 \
  afx_msg void OnLButtonDown(UINT flags, CPoint point);                                \
  afx_msg void OnLButtonUp(UINT flags, CPoint point);                                  \
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);                              \
  afx_msg void OnMButtonDown(UINT flags, CPoint point);                                \
  afx_msg void OnMButtonUp(UINT flags, CPoint point);                                  \
  afx_msg void OnMButtonDblClk(UINT flags, CPoint point);                              \
  afx_msg void OnRButtonDown(UINT flags, CPoint point);                                \
  afx_msg void OnRButtonUp(UINT flags, CPoint point);                                  \
  afx_msg void OnRButtonDblClk(UINT flags, CPoint point);                              \
  afx_msg void OnMouseMove(UINT flags, CPoint point);                                  \
  afx_msg void OnKeyDown(UINT c, UINT r, UINT f);                                      \
  afx_msg void OnKeyUp(UINT c, UINT r, UINT f);                                        \
  afx_msg void OnChar(UINT c, UINT r, UINT f);

// The notifications and the run's needs both views answer alike.
#define KEST_REPORT_RUN_OWNER()                                                 \
  void OnBasicError(int line, const CString& message) override;                 \
  void OnBasicEnd() override {}                                                 \
  CWnd* OwnerWindow() override { return this; }                                 \
  CWnd* RunWindow() override { return this; }                                   \
  LRESULT EngineMessage(UINT message, WPARAM wParam, LPARAM lParam) override;   \
  bool HasGenerator() override { return m_pGenerator != nullptr; }              \
  void ReportRunProblem(const CString& text) override;

// The run protocol's timers: the view closes itself after default handling
// when the protocol says so.
#define KEST_REPORT_VIEW_TIMER(theClass)   \
  void theClass::OnTimer(UINT_PTR id) {    \
    bool close = m_run.OnTimer(id);        \
    Default();                             \
    if (close) Close();                    \
  }

// Releases each interface that was obtained, and forgets it.
template <class... I>
void ReleaseReportParts(I*&... parts) {
  ((parts != nullptr ? (parts->Release(), parts = nullptr) : nullptr), ...);
}

// Their message-map entries.
#define KEST_REPORT_VIEW_MESSAGES()                       \
  ON_WM_CREATE()                                          \
  ON_WM_DESTROY()                                         \
  ON_WM_TIMER()                                           \
  ON_WM_CONTEXTMENU()                                     \
  ON_WM_LBUTTONDOWN()                                     \
  ON_WM_LBUTTONUP()                                       \
  ON_WM_LBUTTONDBLCLK()                                   \
  ON_WM_MBUTTONDOWN()                                     \
  ON_WM_MBUTTONUP()                                       \
  ON_WM_MBUTTONDBLCLK()                                   \
  ON_WM_RBUTTONDOWN()                                     \
  ON_WM_RBUTTONUP()                                       \
  ON_WM_RBUTTONDBLCLK()                                   \
  ON_WM_MOUSEMOVE()                                       \
  ON_WM_KEYDOWN()                                         \
  ON_WM_KEYUP()                                           \
  ON_WM_CHAR()                                            \
  ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)           \
  ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)    \
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)

// The interface map's entries: the three interfaces under their own ids.
#define KEST_REPORT_VIEW_INTERFACES(theClass)              \
  INTERFACE_PART(theClass, IID_IBaseView, BaseView)        \
  INTERFACE_PART(theClass, IID_IReportView, ReportView)    \
  INTERFACE_PART(theClass, IID_IReportRun, ReportRun)

// A handler that hands the message to the mix-in's forwarder of its kind,
// then gives it default handling.
#define KEST_REPORT_FORWARD_MOUSE(theClass, handler, forwarder) \
  void theClass::handler(UINT flags, CPoint point) {            \
    forwarder(flags, point);                                    \
    Default();                                                  \
  }
// The same for keys, with the character or key code, the repeat count and the flags. Default()
// passes on the message as it arrived, so a forwarder can't alter what default handling sees by
// changing its arguments. The list below covers OnKeyDown and OnChar. OnKeyUp, OnLButtonDown,
// OnLButtonUp and OnMouseMove are declared and mapped by the macros above but get no body from
// that list, so each view has to write its own. Each use yields a whole function definition and
// belongs at namespace scope in the view's source file.
#define KEST_REPORT_FORWARD_KEY(theClass, handler, forwarder) \
  void theClass::handler(UINT c, UINT r, UINT f) {            \
    forwarder(c, r, f);                                       \
    Default();                                                \
  }
// The handlers that do only that in both views.
#define KEST_REPORT_VIEW_FORWARDERS(theClass)                          \
  KEST_REPORT_FORWARD_MOUSE(theClass, OnLButtonDblClk, LButtonDblClk) \
  KEST_REPORT_FORWARD_MOUSE(theClass, OnMButtonDown, MButtonDown)     \
  KEST_REPORT_FORWARD_MOUSE(theClass, OnMButtonUp, MButtonUp)         \
  KEST_REPORT_FORWARD_MOUSE(theClass, OnMButtonDblClk, MButtonDblClk) \
  KEST_REPORT_FORWARD_MOUSE(theClass, OnRButtonDown, RButtonDown)     \
  KEST_REPORT_FORWARD_MOUSE(theClass, OnRButtonUp, RButtonUp)         \
  KEST_REPORT_FORWARD_MOUSE(theClass, OnRButtonDblClk, RButtonDblClk) \
  KEST_REPORT_FORWARD_KEY(theClass, OnKeyDown, KeyDown)               \
  KEST_REPORT_FORWARD_KEY(theClass, OnChar, KeyChar)

// IBaseView and IReportRun as both views answer them: the class has the
// mix-in, m_pGenerator and the run protocol m_run.
#define KEST_REPORT_BASE_VIEW_PART(theClass)                                                   \
  IMPLEMENT_SERVER_IUNKNOWN(theClass, BaseView)                                                \
  STDMETHODIMP_(IBaseDoc*) theClass::XBaseView::GetBaseDoc() {                                 \
    METHOD_PROLOGUE(theClass, BaseView)                                                        \
    return pThis->m_pBaseDoc;                                                                  \
  }                                                                                            \
  STDMETHODIMP_(long) theClass::XBaseView::Update(IBaseView*, long, void*) {                   \
    METHOD_PROLOGUE(theClass, BaseView)                                                        \
    pThis->Invalidate(TRUE);                                                                   \
    return 0;                                                                                  \
  }                                                                                            \
  STDMETHODIMP_(UINT) theClass::XBaseView::GetResourceID() {                                   \
    METHOD_PROLOGUE(theClass, BaseView)                                                        \
    return pThis->m_nResourceID;                                                               \
  }                                                                                            \
  STDMETHODIMP_(long) theClass::XBaseView::Close() {                                           \
    METHOD_PROLOGUE(theClass, BaseView)                                                        \
    pThis->YViewMixin::Close();                                                                \
    return 0;                                                                                  \
  }                                                                                            \
  STDMETHODIMP_(long) theClass::XBaseView::QuerySelection(long*, ostk::list<ISelectObject*>*) { return 1; } \
  STDMETHODIMP_(long) theClass::XBaseView::QuerySelectionType(long*) { return 1; }

// METHOD_PROLOGUE comes first in each body: it computes pThis from the address of the nested part
// and switches to the view's module state, which matters when the caller lives in another module.
// GetGenerator hands out the stored pointer without adding a reference, and it is null while the
// view has no generator. Start, IsRunning, Stop and End return the run protocol's answer
// unchanged, so their rules are those of m_run. MoveView repaints at once and returns 0 whether or
// not the window could be moved; its position is relative to the parent window's client area if
// the view is a child window.
#define KEST_REPORT_RUN_PART(theClass)                                                         \
  IMPLEMENT_SERVER_IUNKNOWN(theClass, ReportRun)                                               \
  STDMETHODIMP_(IReportGenerator*) theClass::XReportRun::GetGenerator() {                      \
    METHOD_PROLOGUE(theClass, ReportRun)                                                       \
    return pThis->m_pGenerator;                                                                \
  }                                                                                            \
  STDMETHODIMP_(long) theClass::XReportRun::Start() {                                          \
    METHOD_PROLOGUE(theClass, ReportRun)                                                       \
    return pThis->m_run.Start();                                                               \
  }                                                                                            \
  STDMETHODIMP_(long) theClass::XReportRun::IsRunning() {                                      \
    METHOD_PROLOGUE(theClass, ReportRun)                                                       \
    return pThis->m_run.IsRunning();                                                           \
  }                                                                                            \
  STDMETHODIMP_(long) theClass::XReportRun::Stop() {                                           \
    METHOD_PROLOGUE(theClass, ReportRun)                                                       \
    return pThis->m_run.Stop();                                                                \
  }                                                                                            \
  STDMETHODIMP_(long) theClass::XReportRun::MoveView(long x, long y, long cx, long cy) {       \
    METHOD_PROLOGUE(theClass, ReportRun)                                                       \
    pThis->MoveWindow(int(x), int(y), int(cx), int(cy), TRUE);                                 \
    return 0;                                                                                  \
  }                                                                                            \
  STDMETHODIMP_(long) theClass::XReportRun::End() {                                            \
    METHOD_PROLOGUE(theClass, ReportRun)                                                       \
    return pThis->m_run.End();                                                                 \
  }

// The editor commands of IReportView's slots 7-27, in slot order.
#define KEST_REPORT_EDITOR_COMMANDS(X) \
  X(22) X(23) X(24) X(25) X(30) X(26) X(27) X(28) X(6) X(7) X(8) X(9) X(10) X(35) X(11) X(12) X(13) X(14) X(15) X(16) X(17)
