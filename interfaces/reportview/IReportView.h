// What outside components ask of a report view: its generator, its tabs
// (0 Script, 1 Layout), the script editor's commands, and the formats of the
// selected layout objects.
#pragma once

#include <afxwin.h>
#include <report/IReportGenerator.h>
#include <report/IRtfCharacter.h>
#include <reportview/ReportViewIds.h>

// Lets a caller drive a report view through one COM table of calls: pick a tab, send commands to
// the script editor, then read or change the format of the selected layout objects. The trailing
// numbers are table slots, counted from 3 after IUnknown's three, so inserting, removing or
// reordering a method shifts every later slot and breaks callers built against the old order. The
// digits in the EditorCommand names are not slots: EditorCommand22 sits in slot 7. Results are
// plain longs, not HRESULTs, so test them against 0; SUCCEEDED would accept the 1 that
// SetActiveTab returns for a bad index.
interface IReportView : public IUnknown {
  STDMETHOD_(IReportGenerator*, GetGenerator)() PURE;           // 3: no reference added
  STDMETHOD_(long, SetActiveTab)(long index) PURE;              // 4: 1 for an index without a tab
  STDMETHOD_(long, GetActiveTab)() PURE;                        // 5
  STDMETHOD_(long, SetEditorFont)(CFont* font) PURE;            // 6
  STDMETHOD_(long, EditorCommand22)() PURE;                     // 7
  STDMETHOD_(long, EditorCommand23)() PURE;                     // 8
  STDMETHOD_(long, EditorCommand24)() PURE;                     // 9
  STDMETHOD_(long, EditorCommand25)() PURE;                     // 10
  STDMETHOD_(long, EditorCommand30)() PURE;                     // 11
  STDMETHOD_(long, EditorCommand26)() PURE;                     // 12
  STDMETHOD_(long, EditorCommand27)() PURE;                     // 13
  STDMETHOD_(long, EditorCommand28)() PURE;                     // 14
  STDMETHOD_(long, EditorCommand6)() PURE;                      // 15
  STDMETHOD_(long, EditorCommand7)() PURE;                      // 16
  STDMETHOD_(long, EditorCommand8)() PURE;                      // 17
  STDMETHOD_(long, EditorCommand9)() PURE;                      // 18
  STDMETHOD_(long, EditorCommand10)() PURE;                     // 19
  STDMETHOD_(long, EditorCommand35)() PURE;                     // 20
  STDMETHOD_(long, EditorCommand11)() PURE;                     // 21
  STDMETHOD_(long, EditorCommand12)() PURE;                     // 22
  STDMETHOD_(long, EditorCommand13)() PURE;                     // 23
  STDMETHOD_(long, EditorCommand14)() PURE;                     // 24
  STDMETHOD_(long, EditorCommand15)() PURE;                     // 25
  STDMETHOD_(long, EditorCommand16)() PURE;                     // 26
  STDMETHOD_(long, EditorCommand17)() PURE;                     // 27
  STDMETHOD_(long, GetEditorState)() PURE;                      // 28
  STDMETHOD_(long, ApplyScript)() PURE;                         // 29
  STDMETHOD_(long, HasSelection)() PURE;                        // 30
  STDMETHOD_(long, GetSelBold)() PURE;                          // 31
  STDMETHOD_(void, SetSelBold)(long value) PURE;                // 32
  STDMETHOD_(long, GetSelItalic)() PURE;                        // 33
  STDMETHOD_(void, SetSelItalic)(long value) PURE;              // 34
  STDMETHOD_(long, GetSelUnderline)() PURE;                     // 35
  STDMETHOD_(void, SetSelUnderline)(long value) PURE;           // 36
  STDMETHOD_(long, Reserved37)(long value) PURE;                // 37
  STDMETHOD_(long, Reserved38)(long value) PURE;                // 38
  STDMETHOD_(long, GetSelAlignment)() PURE;                     // 39: kReportAlign* of the whole selection, -1 mixed or none
  STDMETHOD_(void, AlignLeft)() PURE;                           // 40
  STDMETHOD_(void, AlignCenter)() PURE;                         // 41
  STDMETHOD_(void, AlignRight)() PURE;                          // 42
  STDMETHOD_(void, AlignJustify)() PURE;                        // 43
  STDMETHOD_(long, GetSelCharFormat)(IRtfCharacter** out) PURE; // 44: 0 with a format the caller releases
  STDMETHOD_(long, SetSelCharFormat)(IRtfCharacter* format) PURE;// 45
};
