// A report view as the application plug-in sees one: it logs ApplyScript,
// the generator's context and Start; everything else answers nothing.
#pragma once

#include <reportview/IReportRun.h>
#include <reportview/IReportView.h>

#include <string>
#include <vector>

// Plays a report view and a report run in one object and writes the two calls the tests look for,
// ApplyScript and Start, to a list that the test owns. Two such objects can share one list, which
// then shows the order of calls across both. Nothing is really run, so the test sends the
// end-of-run command itself.
class RecordingReportView final : public IReportView, public IReportRun {
 public:
  // Borrowed, and must be set before ApplyScript or Start is called, as both write through it
  // directly. In a shared list the entries do not say which object made them.
  std::vector<std::string>* log = nullptr;
  // Handed out by GetGenerator as it is, with no reference added; null unless the test sets one.
  IReportGenerator* generator = nullptr;
  // The casts are needed: each base has its own place in the object, so each id must get the
  // pointer of its own base. No reference is counted for the pointer handed out.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (IsEqualGUID(iid, IID_IReportView)) *out = static_cast<IReportView*>(this);
    if (IsEqualGUID(iid, IID_IReportRun)) *out = static_cast<IReportRun*>(this);
    return *out ? S_OK : E_NOINTERFACE;
  }
  // Fixed numbers instead of a count: the object is a local variable of the test and does not live
  // by its references.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD_(IReportGenerator*, GetGenerator)() override { return generator; }
  STDMETHOD_(long, ApplyScript)() override {
    log->push_back("ApplyScript");
    return 0;
  }
  STDMETHOD_(long, Start)() override {
    log->push_back("Start");
    return 0;
  }
  STDMETHOD_(long, SetActiveTab)(long) override { return 0; }
  STDMETHOD_(long, GetActiveTab)() override { return 0; }
  STDMETHOD_(long, SetEditorFont)(CFont*) override { return 0; }
  STDMETHOD_(long, EditorCommand22)() override { return 0; }
  STDMETHOD_(long, EditorCommand23)() override { return 0; }
  STDMETHOD_(long, EditorCommand24)() override { return 0; }
  STDMETHOD_(long, EditorCommand25)() override { return 0; }
  STDMETHOD_(long, EditorCommand30)() override { return 0; }
  STDMETHOD_(long, EditorCommand26)() override { return 0; }
  STDMETHOD_(long, EditorCommand27)() override { return 0; }
  STDMETHOD_(long, EditorCommand28)() override { return 0; }
  STDMETHOD_(long, EditorCommand6)() override { return 0; }
  STDMETHOD_(long, EditorCommand7)() override { return 0; }
  STDMETHOD_(long, EditorCommand8)() override { return 0; }
  STDMETHOD_(long, EditorCommand9)() override { return 0; }
  STDMETHOD_(long, EditorCommand10)() override { return 0; }
  STDMETHOD_(long, EditorCommand35)() override { return 0; }
  STDMETHOD_(long, EditorCommand11)() override { return 0; }
  STDMETHOD_(long, EditorCommand12)() override { return 0; }
  STDMETHOD_(long, EditorCommand13)() override { return 0; }
  STDMETHOD_(long, EditorCommand14)() override { return 0; }
  STDMETHOD_(long, EditorCommand15)() override { return 0; }
  STDMETHOD_(long, EditorCommand16)() override { return 0; }
  STDMETHOD_(long, EditorCommand17)() override { return 0; }
  STDMETHOD_(long, GetEditorState)() override { return 0; }
  STDMETHOD_(long, HasSelection)() override { return 0; }
  STDMETHOD_(long, GetSelBold)() override { return 0; }
  STDMETHOD_(void, SetSelBold)(long) override {}
  STDMETHOD_(long, GetSelItalic)() override { return 0; }
  STDMETHOD_(void, SetSelItalic)(long) override {}
  STDMETHOD_(long, GetSelUnderline)() override { return 0; }
  STDMETHOD_(void, SetSelUnderline)(long) override {}
  STDMETHOD_(long, Reserved37)(long) override { return 0; }
  STDMETHOD_(long, Reserved38)(long) override { return 0; }
  STDMETHOD_(long, GetSelAlignment)() override { return 0; }
  STDMETHOD_(void, AlignLeft)() override {}
  STDMETHOD_(void, AlignCenter)() override {}
  STDMETHOD_(void, AlignRight)() override {}
  STDMETHOD_(void, AlignJustify)() override {}
  // The pointer is not written, so the caller's own value remains in it.
  STDMETHOD_(long, GetSelCharFormat)(IRtfCharacter**) override { return 0; }
  STDMETHOD_(long, SetSelCharFormat)(IRtfCharacter*) override { return 0; }
  // Still 0 after Start, because no state is kept.
  STDMETHOD_(long, IsRunning)() override { return 0; }
  STDMETHOD_(long, Stop)() override { return 0; }
  STDMETHOD_(long, MoveView)(long, long, long, long) override { return 0; }
  STDMETHOD_(long, End)() override { return 0; }
};
