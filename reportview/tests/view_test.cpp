// The report view on a real report definition and generator: its script in
// the Script tab, its output in the Layout tab, editing, applying, selecting
// and formatting, and the failures it keeps to itself.
#include <YRegistry.h>
#include <basic/engine.h>

#include <functional>

#include "YReportView.h"
#include "viewfixture.h"

using namespace reportviewtest;

namespace {

// Opens the real view in a frame and drives it through its interfaces, window messages and layout
// control, then reads back the editor, the layout and the definition. On opening, the script goes
// from the definition into the editor; typed changes stay there until one of several events hands
// them back. This script produces three output objects: the title at index 0, then "First line"
// and "Second", both aligned left. Several tests depend on that count, on the order and on the
// lengths of the texts.
const char* kScript =
    "Sub Main\n"
    "  Bold = True: Alignment = 16\n  TextLine \"Title\"\n  Bold = False\n"
    "  Alignment = 8\n  TextLine \"First line\"\n  Text \"Second\"\n"
    "End Sub\n";

std::string EditorText(YReportView* view) {
  // The first call has no buffer and returns the length. The second gets room for one more
  // character, the terminating null, which the resize then cuts off: five characters need a buffer
  // of six.
  LRESULT n = view->EngineMessage(BEM_GETTEXT, 0, 0);
  std::string buf(size_t(n) + 1, '\0');
  view->EngineMessage(BEM_GETTEXT, WPARAM(n + 1), reinterpret_cast<LPARAM>(buf.data()));
  buf.resize(size_t(n));
  return buf;
}

// Keys as the keyboard gives them: Enter is a key press and a '\r' character.
void Type(YReportView* view, const std::string& text) {
  for (char c : text) {
    // The key press goes out ahead of the character because the view reacts to the key, before the
    // line break is in the text. A '\r' in the argument skips this branch and arrives as a
    // character without a key press.
    if (c == '\n') {
      view->GetScriptEdit().SendMessage(WM_KEYDOWN, VK_RETURN, 0);
      c = '\r';
    }
    // The cast keeps bytes above 127 from being sign-extended into a huge WPARAM.
    view->GetScriptEdit().SendMessage(WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
  }
}

std::string Plain(YReportView* view) { return static_cast<LPCTSTR>(view->GetLayout().GetPlainText()); }

// A report definition that calls back into the view while a changed script
// is handed over, as outside code may.
class CallingBackDefinition : public IReportDefinition {
 public:
  // Takes no reference on the real definition. AddRef and Release count on the real one too, so a
  // Release cannot delete this object, which its creator must keep alive for as long as a view
  // uses it.
  explicit CallingBackDefinition(IReportDefinition* real) : m_real(real) {}
  std::function<void()> during;
  int calls = 0;
  // Queried interfaces come from the real definition, so calls made through them do not pass
  // through the callbacks here.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override { return m_real->QueryInterface(iid, out); }
  STDMETHOD_(ULONG, AddRef)() override { return m_real->AddRef(); }
  STDMETHOD_(ULONG, Release)() override { return m_real->Release(); }
  STDMETHOD_(void, SetLogin)(CString u) override { m_real->SetLogin(u); }
  STDMETHOD_(void, GetScript)(CString* out) override { m_real->GetScript(out); }
  STDMETHOD_(void, SetScript)(CString script) override {
    // Calls out before and after the change, so the callback sees the view with the old script and
    // with the new one still in the definition. ClearObjects calls out once, before the objects
    // go.
    Call();
    m_real->SetScript(script);
    Call();
  }
  STDMETHOD_(void, ClearObjects)() override {
    Call();
    m_real->ClearObjects();
  }
  STDMETHOD_(BOOL, Save)(CString p) override { return m_real->Save(p); }
  STDMETHOD_(BOOL, Load)(CString p) override { return m_real->Load(p); }
  STDMETHOD_(IReportObject*, GetObject)(long i) override { return m_real->GetObject(i); }
  STDMETHOD_(long, GetObjectCount)() override { return m_real->GetObjectCount(); }
  STDMETHOD(AppendObject)(long s, IUnknown* o) override { return m_real->AppendObject(s, o); }
  STDMETHOD_(void, RemoveObjectsFrom)(long s, long f) override { m_real->RemoveObjectsFrom(s, f); }
  STDMETHOD_(void, GetHeaderObjects)(ostk::vector<IReportObject*>* out) override { m_real->GetHeaderObjects(out); }
  STDMETHOD_(void, GetFooterObjects)(ostk::vector<IReportObject*>* out) override { m_real->GetFooterObjects(out); }
  STDMETHOD_(void, SetContext)(B_Database* d, long l, IUnknown* m) override { m_real->SetContext(d, l, m); }
  STDMETHOD_(void, SetStatementBudget)(long n) override { m_real->SetStatementBudget(n); }
  STDMETHOD_(IUnknown*, GetStyleSheet)(CString n) override { return m_real->GetStyleSheet(n); }

 private:
  void Call() {
    ++calls;
    if (during) during();
  }
  IReportDefinition* m_real;
};

class ReportViewTest : public ReportViewFixture {
 protected:
  // Null when the window opened is not a YReportView, which is why the tests assert on the result
  // before using it.
  YReportView* Open() { return dynamic_cast<YReportView*>(OpenClass(RUNTIME_CLASS(YReportView))); }
};

TEST_F(ReportViewTest, OpensWithTheScriptInTheEditorAndTheOutputInTheLayout) {
  definition_->SetScript(kScript);
  YReportView* view = Open();
  ASSERT_NE(view, nullptr);
  IReportView* rv = Part<IReportView>(view, IID_IReportView);
  ASSERT_NE(rv, nullptr);
  EXPECT_NE(rv->GetGenerator(), nullptr);
  EXPECT_EQ(0, rv->GetActiveTab());
  EXPECT_EQ(kScript, EditorText(view));
  EXPECT_EQ(0, view->IsModified());
  std::string plain = Plain(view);
  for (const char* want : {"Title", "First line", "Second"}) EXPECT_NE(std::string::npos, plain.find(want)) << plain;
  ASSERT_NE(view->GetObjects(), nullptr);
  // One object per text written; the changes of bold and alignment in the script make none.
  EXPECT_EQ(3u, view->GetObjects()->size());
}

TEST_F(ReportViewTest, TypingReachesTheDefinitionOnlyOnEnterATabChangeOrApply) {
  definition_->SetScript(kScript);
  YReportView* view = Open();
  ASSERT_NE(view, nullptr);
  IReportView* rv = Part<IReportView>(view, IID_IReportView);
  // Enter with an unmodified text changes nothing.
  view->GetScriptEdit().SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(kScript, Script());
  // The caret stands at the start: a comment typed before the script. Enter
  // hands the text over as it stands when the key goes down.
  Type(view, "' typed");
  EXPECT_EQ(kScript, Script()) << "typing alone hands nothing over";
  Type(view, "\n");
  EXPECT_EQ(0u, Script().find("' typedSub Main")) << Script();

  // On the Layout tab ApplyScript rebuilds the output from the new script.
  EXPECT_EQ(0, rv->SetActiveTab(1));
  std::string changed = kScript;
  // 8 is the length of "Second" with its two quotes.
  changed.replace(changed.find("\"Second\""), 8, "\"Changed\"");
  view->EngineMessage(BEM_SETTEXT, 0, reinterpret_cast<LPARAM>(changed.c_str()));
  // Without a key press the text is changed but not handed over, so ApplyScript has something to
  // do. The apostrophe makes the new first line a Basic comment, which leaves the output as it
  // was.
  Type(view, "'\r");
  EXPECT_EQ(1, view->IsModified());
  EXPECT_EQ(0, rv->ApplyScript());
  EXPECT_EQ(0, view->IsModified());
  EXPECT_EQ("'\n" + changed, Script());
  EXPECT_NE(std::string::npos, Plain(view).find("Changed")) << Plain(view) << Script();
  EXPECT_EQ(std::string::npos, Plain(view).find("Second"));
}

TEST_F(ReportViewTest, ASelectionMapsToWholeTextsAndBoldIsAppliedToThem) {
  definition_->SetScript(kScript);
  YReportView* view = Open();
  ASSERT_NE(view, nullptr);
  IReportView* rv = Part<IReportView>(view, IID_IReportView);
  EXPECT_EQ(0, rv->HasSelection());
  EXPECT_EQ(0, rv->GetSelBold());
  // With nothing selected the alignment is -1, and both format calls below answer 1 without
  // needing a format.
  EXPECT_EQ(-1, rv->GetSelAlignment());
  IRtfCharacter* none = nullptr;
  EXPECT_EQ(1, rv->GetSelCharFormat(&none));
  EXPECT_EQ(1, rv->SetSelCharFormat(nullptr));

  ASSERT_EQ(0, rv->SetActiveTab(1));
  // A selection inside "First line" and "Second" widens to both texts.
  YRepViewObject* first = (*view->GetObjects())[1];
  YRepViewObject* second = (*view->GetObjects())[2];
  // The range runs from the third character of "First line" to just after the "S" of "Second", so
  // both ends lie inside a text.
  long from = first->GetOutputPos() + 2, to = second->GetOutputPos() + 1;
  view->GetLayout().SetSelection(from, to);
  // This call maps the control's range to output objects, fills the selection list and widens the
  // range in the control. SetSelection is followed by it throughout this test.
  view->OnEndSelection();
  ASSERT_EQ(2u, view->GetSelectionList().size());
  long s = 0, e = 0;
  view->GetLayout().GetSelection(&s, &e);
  EXPECT_EQ(first->GetOutputPos(), s);
  // 6 is the length of "Second", so the selection ends exactly where that text does.
  EXPECT_EQ(second->GetOutputPos() + 6, e);
  EXPECT_EQ(1, rv->HasSelection());
  EXPECT_EQ(0, rv->GetSelBold());
  EXPECT_EQ(kReportAlignLeft, rv->GetSelAlignment());
  // With the title, whose alignment differs, the alignment is mixed.
  view->GetLayout().SetSelection(0, to);
  view->OnEndSelection();
  ASSERT_EQ(3u, view->GetSelectionList().size());
  EXPECT_NE(kReportAlignLeft, rv->GetSelAlignment());
  // Goes back to the two texts, so that the bold and the centring below leave the title out.
  view->GetLayout().SetSelection(from, to);
  view->OnEndSelection();

  rv->SetSelBold(1);
  EXPECT_EQ(1, rv->GetSelBold());
  for (YRepViewObject* o : view->GetSelectionList()) {
    // Asks the generated object itself, to show that the change went beyond the view's own
    // answers. The query adds a reference, hence the Release.
    IReportText* t = reporttest::Query<IReportText>(o->GetGeneratedObject(), IID_IReportText);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsBold());
    t->Release();
  }
  rv->AlignCenter();
  EXPECT_EQ(kReportAlignCenter, rv->GetSelAlignment());

  // The merged format of the two bold texts, applied with italic: one setter
  // per text, the rest untouched.
  IRtfCharacter* format = nullptr;
  ASSERT_EQ(0, rv->GetSelCharFormat(&format));
  ASSERT_NE(format, nullptr);
  BOOL bold = FALSE, italic = FALSE, underline = FALSE;
  format->GetStyle(&bold, &italic, &underline);
  EXPECT_TRUE(bold);
  // Bold is repeated as the merged format has it and italic is the one difference, so bold must
  // still hold afterwards.
  format->SetStyle(TRUE, TRUE, FALSE);
  EXPECT_EQ(1, rv->SetSelCharFormat(format));
  format->Release();
  EXPECT_EQ(1, rv->GetSelItalic());
  EXPECT_EQ(1, rv->GetSelBold());
  EXPECT_EQ(0, rv->GetSelUnderline());
}

TEST_F(ReportViewTest, WithoutADefinitionTheViewStaysEmptyAndEveryCallIsHarmless) {
  struct Case {
    const char* name;
    bool answersReportDocument;
    bool definition;
  } cases[] = {{"no IReportDocument", false, true}, {"GetDefinition yields null", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the first case the definition exists but the document gives no way to reach it; in the
    // second the document answers and has none to give.
    baseDoc_.report = c.answersReportDocument ? &reportDoc_ : nullptr;
    reportDoc_.definition = c.definition ? definition_ : nullptr;
    YReportView* view = Open();
    ASSERT_NE(view, nullptr);
    IReportView* rv = Part<IReportView>(view, IID_IReportView);
    IReportRun* run = Part<IReportRun>(view, IID_IReportRun);
    EXPECT_EQ(nullptr, rv->GetGenerator());
    EXPECT_EQ(nullptr, view->GetObjects());
    EXPECT_EQ(0, rv->ApplyScript());
    view->OnObjectsChanged();
    view->SendMessage(WM_SOURCEMODIFIED);
    // The tab change is refused with 1, unlike ApplyScript above, which answers 0 when there is
    // nothing to apply.
    EXPECT_EQ(1, rv->SetActiveTab(1));
    EXPECT_EQ(0, rv->HasSelection());
    EXPECT_EQ(1, run->Start()) << "nothing to run";
    // End is answered and announced even though no run was started, so the main window hears of it
    // once per case.
    EXPECT_EQ(0, run->End());
    EXPECT_EQ(1, main_.ended);
    main_.ended = 0;
    // Closes this case's view before the next one changes the document under it.
    view->GetParentFrame()->DestroyWindow();
  }
}

TEST_F(ReportViewTest, OutsideCodeRunWhileTheScriptIsHandedOverSeesNoSelectionOfFreedObjects) {
  definition_->SetScript(kScript);
  CallingBackDefinition calling(definition_);
  // Has to be set before Open, because the view and its generator take the definition from the
  // document while opening.
  reportDoc_.definition = &calling;
  YReportView* view = Open();
  ASSERT_NE(view, nullptr);
  IReportView* rv = Part<IReportView>(view, IID_IReportView);
  ASSERT_EQ(0, rv->SetActiveTab(1));
  view->GetLayout().SetSelection(0, 100);
  view->OnEndSelection();
  ASSERT_EQ(3u, view->GetSelectionList().size());
  std::vector<long> seen;
  // Packs two answers into one number: 0 means no selection and not bold, while a selection still
  // in place would give 10 or more.
  calling.during = [&] { seen.push_back(rv->GetSelBold() + 10 * rv->HasSelection()); };
  // One typed character marks the script as modified, so that ApplyScript hands it over.
  Type(view, "'");
  EXPECT_EQ(0, rv->ApplyScript());
  // Two calls come from SetScript and one from ClearObjects. The counter has run since
  // construction, so opening the view and changing the tab made none.
  EXPECT_EQ(3, calling.calls);
  EXPECT_EQ(std::vector<long>(3, 0), seen) << "an empty selection while the definition works";
  // The callback uses rv, so it is removed before the frame and the view behind that pointer are
  // destroyed.
  calling.during = nullptr;
  view->GetParentFrame()->DestroyWindow();  // the generator holds the stand-in
}

TEST_F(ReportViewTest, HelpOnTheScriptTabIsAnsweredWithoutHelpAndOnTheLayoutTabOpensItsContext) {
  definition_->SetScript(kScript);
  YReportView* view = Open();
  ASSERT_NE(view, nullptr);
  std::vector<ULONG_PTR> contexts;
  // A lambda without captures converts to a plain function pointer; the vector reaches it through
  // the context argument instead.
  kest::SetWinHelpHook(
      [](HWND, const char*, UINT, ULONG_PTR data, void* ctx) {
        static_cast<std::vector<ULONG_PTR>*>(ctx)->push_back(data);
        return TRUE;
      },
      &contexts);
  EXPECT_EQ(1, view->SendMessage(WM_COMMANDHELP, 0, 0)) << "handled";
  EXPECT_TRUE(contexts.empty()) << "no help on the Script tab";
  Part<IReportView>(view, IID_IReportView)->SetActiveTab(1);
  EXPECT_EQ(1, view->SendMessage(WM_COMMANDHELP, 0, 0));
  EXPECT_EQ(1, view->SendMessage(WM_COMMANDHELP, 0, 77));
  // The hook holds the address of a local vector and must be gone before the test returns.
  kest::SetWinHelpHook(nullptr, nullptr);
  // The message with 0 as its context opened the default one and the message with 77 kept its own,
  // in the order sent.
  EXPECT_EQ((std::vector<ULONG_PTR>{0x20065, 77}), contexts) << "the default context without one";
}

TEST_F(ReportViewTest, AnIndexWithoutATabChangesNothing) {
  definition_->SetScript(kScript);
  YReportView* view = Open();
  ASSERT_NE(view, nullptr);
  IReportView* rv = Part<IReportView>(view, IID_IReportView);
  // The two tabs have the indexes 0 and 1, so 2 is the first one past the end. A refused index
  // answers 1 and the tab shown stays.
  for (long index : {2L, -1L, 100L}) {
    EXPECT_EQ(1, rv->SetActiveTab(index)) << index;
    EXPECT_EQ(0, rv->GetActiveTab());
  }
  EXPECT_EQ(0, rv->SetActiveTab(1));
  EXPECT_EQ(1, rv->GetActiveTab());
}

TEST_F(ReportViewTest, ClosingWithATypedScriptKeepsIt) {
  definition_->SetScript(kScript);
  YReportView* view = Open();
  ASSERT_NE(view, nullptr);
  IBaseView* bv = Part<IBaseView>(view, IID_IBaseView);
  Type(view, "' kept");
  // No Enter was typed, so up to here the words exist in the editor alone; Close has to hand them
  // over.
  EXPECT_EQ(0, bv->Close());
  EXPECT_EQ(0u, Script().find("' kept")) << Script();
}

TEST_F(ReportViewTest, ARunStartedThroughTheRunProtocolEndsTheViewAndTellsTheMainWindow) {
  YRegistry::WriteProfileString("KEST-Atrium", "Report", "Script Directory", kest::testing::TestDir().c_str());
  definition_->SetScript(kScript);
  YReportView* view = Open();
  ASSERT_NE(view, nullptr);
  // The handle is kept because the view and its frame are gone after the run, and IsWindow can
  // still be asked about a handle.
  HWND frame = view->GetParentFrame()->m_hWnd;
  IReportRun* run = Part<IReportRun>(view, IID_IReportRun);
  ASSERT_NE(run->GetGenerator(), nullptr);
  // Opening the view has already produced output, so the run is judged by growth and not by a
  // count above zero.
  long before = definition_->GetObjectCount();
  EXPECT_EQ(0, run->Start());
  kest::wm::AdvanceAndPump(2000);
  // Gives the run at most 40 steps of 500 ms, 20 seconds on the virtual clock, and stops as soon
  // as the frame is gone.
  for (int i = 0; i < 40 && ::IsWindow(frame); ++i) kest::wm::AdvanceAndPump(500);
  EXPECT_FALSE(::IsWindow(frame)) << "the view closes at the end of the run";
  EXPECT_EQ(1, main_.ended);
  // The definition belongs to the fixture and outlives the view, so its objects can still be
  // counted.
  EXPECT_GT(definition_->GetObjectCount(), before) << "the run wrote into the report";
}

// Output written into the report while the view was not active (a run of
// the runner) is shown on the Layout tab when the view is active again; an
// activation without new output leaves the tab as it was.
TEST_F(ReportViewTest, OutputWrittenElsewhereIsShownWhenTheViewIsActiveAgain) {
  struct Case {
    const char* name;
    bool written;
    long tab;
    const char* shown;
  } cases[] = {{"new output", true, YReportView::kLayoutTab, "Written elsewhere"},
               {"no new output", false, YReportView::kScriptTab, "First line"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    definition_->SetScript(kScript);
    YReportView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(YReportView::kScriptTab, view->GetActiveIndex());
    CFrameWnd* frame = view->GetParentFrame();
    // Takes the activation away, so that setting the view active below is a real change; MFC does
    // nothing when the view is already the active one.
    frame->SetActiveView(nullptr);
    if (c.written) {
      // As a run does: the objects change, the script stays.
      definition_->ClearObjects();
      IReportGenerator* generator = Part<IReportView>(view, IID_IReportView)->GetGenerator();
      IDispatch* disp = reporttest::Query<IDispatch>(generator, IID_IDispatch);
      ASSERT_NE(disp, nullptr);
      // A second engine writes through the view's own generator, so the output lands in the report
      // while the view's editor knows nothing of it.
      kest::basic::Engine engine;
      engine.AddObject("", disp);
      EXPECT_TRUE(engine.Run("Sub Main\n  TextLine \"Written elsewhere\"\nEnd Sub\n", 1000));
      // The engine lets go of the generator before the test gives back its own reference.
      engine.ClearObjects();
      disp->Release();
    }
    frame->SetActiveView(view);
    // New output brings the Layout tab to the front, while the case without it must find the
    // Script tab still in place.
    EXPECT_EQ(c.tab, view->GetActiveIndex());
    // Holds in both cases: the script run elsewhere must not replace the one in the editor.
    EXPECT_EQ(kScript, EditorText(view));
    EXPECT_NE(std::string::npos, Plain(view).find(c.shown)) << Plain(view);
    frame->DestroyWindow();
  }
}

}  // namespace
