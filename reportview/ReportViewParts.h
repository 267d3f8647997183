// The interface parts IReportView and IReportRun, declared alike in both
// report views (each view defines their members).
#pragma once

#include <reportview/IReportRun.h>
#include <reportview/IReportView.h>

#define KEST_REPORT_VIEW_INTERFACE_PARTS()  \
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
