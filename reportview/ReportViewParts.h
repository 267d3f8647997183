// The interface parts IBaseView, IReportView and IReportRun, declared alike
// in both report views.
#pragma once

#include <afxserver.h>
#include <reportview/IReportRun.h>
#include <reportview/IReportView.h>
#include <view/IBaseView.h>

#define KEST_REPORT_VIEW_INTERFACE_PARTS()  \
  BEGIN_INTERFACE_PART(BaseView, IBaseView)  \
    STDMETHOD_(IBaseDoc*, GetBaseDoc)() override;  \
    STDMETHOD_(long, Update)(IBaseView* sender, long hint, void* data) override;  \
    STDMETHOD_(UINT, GetResourceID)() override;  \
    STDMETHOD_(long, Close)() override;  \
    STDMETHOD_(long, QuerySelection)(long* kind, ostk::list<ISelectObject*>* items) override;  \
    STDMETHOD_(long, QuerySelectionType)(long* kind) override;  \
  END_INTERFACE_PART(BaseView)  \
  BEGIN_INTERFACE_PART(ReportView, IReportView)  \
    STDMETHOD_(IReportGenerator*, GetGenerator)() override;  \
    STDMETHOD_(long, SetActiveTab)(long index) override;  \
    STDMETHOD_(long, GetActiveTab)() override;  \
    STDMETHOD_(long, SetEditorFont)(CFont* font) override;  \
    STDMETHOD_(long, EditorCommand22)() override;  \
    STDMETHOD_(long, EditorCommand23)() override;  \
    STDMETHOD_(long, EditorCommand24)() override;  \
    STDMETHOD_(long, EditorCommand25)() override;  \
    STDMETHOD_(long, EditorCommand30)() override;  \
    STDMETHOD_(long, EditorCommand26)() override;  \
    STDMETHOD_(long, EditorCommand27)() override;  \
    STDMETHOD_(long, EditorCommand28)() override;  \
    STDMETHOD_(long, EditorCommand6)() override;  \
    STDMETHOD_(long, EditorCommand7)() override;  \
    STDMETHOD_(long, EditorCommand8)() override;  \
    STDMETHOD_(long, EditorCommand9)() override;  \
    STDMETHOD_(long, EditorCommand10)() override;  \
    STDMETHOD_(long, EditorCommand35)() override;  \
    STDMETHOD_(long, EditorCommand11)() override;  \
    STDMETHOD_(long, EditorCommand12)() override;  \
    STDMETHOD_(long, EditorCommand13)() override;  \
    STDMETHOD_(long, EditorCommand14)() override;  \
    STDMETHOD_(long, EditorCommand15)() override;  \
    STDMETHOD_(long, EditorCommand16)() override;  \
    STDMETHOD_(long, EditorCommand17)() override;  \
    STDMETHOD_(long, GetEditorState)() override;  \
    STDMETHOD_(long, ApplyScript)() override;  \
    STDMETHOD_(long, HasSelection)() override;  \
    STDMETHOD_(long, GetSelBold)() override;  \
    STDMETHOD_(void, SetSelBold)(long value) override;  \
    STDMETHOD_(long, GetSelItalic)() override;  \
    STDMETHOD_(void, SetSelItalic)(long value) override;  \
    STDMETHOD_(long, GetSelUnderline)() override;  \
    STDMETHOD_(void, SetSelUnderline)(long value) override;  \
    STDMETHOD_(long, Reserved37)(long value) override;  \
    STDMETHOD_(long, Reserved38)(long value) override;  \
    STDMETHOD_(long, GetSelAlignment)() override;  \
    STDMETHOD_(void, AlignLeft)() override;  \
    STDMETHOD_(void, AlignCenter)() override;  \
    STDMETHOD_(void, AlignRight)() override;  \
    STDMETHOD_(void, AlignJustify)() override;  \
    STDMETHOD_(long, GetSelCharFormat)(IRtfCharacter** out) override;  \
    STDMETHOD_(long, SetSelCharFormat)(IRtfCharacter* format) override;  \
  END_INTERFACE_PART(ReportView)  \
  BEGIN_INTERFACE_PART(ReportRun, IReportRun)  \
    STDMETHOD_(IReportGenerator*, GetGenerator)() override;  \
    STDMETHOD_(long, Start)() override;  \
    STDMETHOD_(long, IsRunning)() override;  \
    STDMETHOD_(long, Stop)() override;  \
    STDMETHOD_(long, MoveView)(long x, long y, long cx, long cy) override;  \
    STDMETHOD_(long, End)() override;  \
  END_INTERFACE_PART(ReportRun)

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
