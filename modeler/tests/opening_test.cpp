// Document templates from the plug-ins' records, and documents opened by key:
// loading and its failures, merging, the key dialogs, open or activate, new
// views, and what a refused or keyless open leaves behind.
#include <doccore/IBaseDoc.h>
#include <kest/dialogs.h>
#include <kest/wmtest.h>

#include "../YKestDocTemplate.h"
#include "../YSplashWnd.h"
#include "ShellFixture.h"
#include "plugins/shtest_res.h"

namespace shelltest {
namespace {

using Opening = ShellFixture;
using ::testing::ElementsAre;

constexpr const char* kView = "shtestview1.dll";  // 15 characters
constexpr const char* kDoc = "shtestdoc01.dll";

// The order of types is kept, and the tests rely on it when they index Templates or expect a
// chooser's list.
AppSpec Typed(const std::string& name, unsigned priority, std::vector<DocTypeInfo> types) {
  AppSpec spec;
  spec.name = name;
  spec.priority = priority;
  spec.docTypes = std::move(types);
  return spec;
}

// Keys differ in the first GUID field alone, so equal numbers mean the same document.
GUID Value(uint32_t n) { return GUID{n, 0, 0, {0}}; }

TEST_F(Opening, RecordsThatFailToLoadAreReportedAndSkipped) {
  DocTypeInfo unterminatedView = DocType(IDR_FAKE_DIAGRAM, "", kDoc);
  // The name has 16 characters and 16 bytes are copied, so its terminator is left out. The message
  // expected below ends exactly at .dll, which shows that reading stops at the end of the field.
  // The document name further down is built the same way.
  memcpy(unterminatedView.szViewDll, "shtestview12.dll", 16);
  DocTypeInfo unterminatedDoc = DocType(IDR_FAKE_DIAGRAM, kView, "");
  memcpy(unterminatedDoc.szDocDll, "shtestdoc012.dll", 16);
  // Two rows swap the plug-ins' roles, and the answers differ: a document plug-in in the view's
  // place counts as not loadable, while a view plug-in in the document's place is reported as
  // offering no document class.
  const struct {
    DocTypeInfo record;
    const char* message;  // none: the template is made
  } cases[] = {
      {DocType(IDR_FAKE_DIAGRAM, kView, kDoc), nullptr},
      {DocType(IDR_FAKE_DIAGRAM, "shnoview.dll", kDoc), "The plug-in shnoview.dll could not be loaded."},
      {DocType(IDR_FAKE_DIAGRAM, kDoc, kDoc), "The plug-in shtestdoc01.dll could not be loaded."},
      {DocType(IDR_FAKE_DIAGRAM, kView, "shnodoc.dll"), "The plug-in shnodoc.dll could not be loaded."},
      {DocType(IDR_FAKE_DIAGRAM, kView, kView), "The plug-in shtestview1.dll offers no document class."},
      {unterminatedView, "The plug-in shtestview12.dll could not be loaded."},
      {unterminatedDoc, "The plug-in shtestdoc012.dll could not be loaded."},
  };
  for (const auto& c : cases) {
    // The fakes and the message box script are made anew for each record, so one case's plug-in
    // and messages cannot be counted in the next.
    FakeComponents fakes;
    kest::MessageBoxScript boxes;
    fakes.AddApp(Typed("A", 1, {c.record}));
    ASSERT_TRUE(Start());
    if (c.message == nullptr) {
      EXPECT_EQ(Templates().size(), 1u);
      EXPECT_TRUE(boxes.Calls().empty());
    } else {
      // Start has succeeded all the same: a bad record costs its template, not the shell.
      EXPECT_TRUE(Templates().empty()) << c.message;
      ASSERT_EQ(boxes.Calls().size(), 1u) << c.message;
      EXPECT_EQ(boxes.Calls()[0].text, c.message);
    }
    // The shell stops before the modules are looked up, because the record that does make a
    // template keeps its plug-ins loaded until then. The records say .dll, but the loaded modules
    // are found under .so.
    Stop();
    // A failing record leaves no plug-in loaded.
    EXPECT_EQ(GetModuleHandleA("shtestview1.so"), nullptr) << (c.message ? c.message : "made");
    EXPECT_EQ(GetModuleHandleA("shtestdoc01.so"), nullptr) << (c.message ? c.message : "made");
  }
}

TEST_F(Opening, TheFirstPlugInFixesADocumentTypeAndLaterOnesFillMissingServices) {
  // The first record offers the open key dialog but neither the new key dialog nor name editing.
  // The second offers all three, with another type number and a splitter style.
  DocTypeInfo first = DocType(IDR_FAKE_DIAGRAM, kView, kDoc, /*openKey*/ TRUE, /*newKey*/ FALSE, FALSE, 7);
  DocTypeInfo second = DocType(IDR_FAKE_DIAGRAM, kView, kDoc, TRUE, TRUE, TRUE, 99);
  second.nSplitterStyle = 0x50;
  fakes_.AddApp(Typed("first", 1, {first}));
  fakes_.AddApp(Typed("second", 2, {second}));
  ASSERT_TRUE(Start());
  ASSERT_EQ(Templates().size(), 1u);
  YKestDocTemplate* t = Templates()[0];
  IApplication* firstApp = shell_->GetApplications().GetHead()->GetApplication();
  IApplication* secondApp = shell_->GetApplications().GetTail()->GetApplication();
  // Both offer the open key dialog and the first keeps it; the other two services were still free
  // and go to the second. Type number 7 and the missing splitter also stay as the first record had
  // them, not 99 and 0x50.
  EXPECT_EQ(t->m_pOpenKeyApp->GetApplication(), firstApp);
  EXPECT_EQ(t->m_pNewKeyApp->GetApplication(), secondApp);
  EXPECT_EQ(t->m_pNameEditApp->GetApplication(), secondApp);
  EXPECT_EQ(t->GetTypeNumber(), 7);
  EXPECT_FALSE(t->HasSplitter());
}

// Tests call StartWith first, because it sets notify_, through which Open and the tests reach the
// shell. Open then stands for a plug-in asking for a document by key.
class OpenDocs : public ShellFixture {
 protected:
  // The spec is taken by value so that the types can be put into it. A failed start returns from
  // here with notify_ still null.
  void StartWith(AppSpec spec, std::vector<DocTypeInfo> types) {
    spec.docTypes = std::move(types);
    fakes_.AddApp(spec);
    ASSERT_TRUE(Start());
    notify_ = shell_->GetAtriumNotify();
  }
  // The result is 0 for success and 1 for failure. The helper makes a new key object for each
  // call, so finding an open document depends on the key's value and not on the object's address.
  long Open(UINT type, uint32_t value, IBaseDoc** doc, IBaseView** view, BOOL* created, BOOL open = TRUE) {
    auto* key = new FakeKey(Value(value));
    const long result = notify_->OpenDocument(static_cast<long>(type), key, open, TRUE, doc, view, created);
    key->Release();
    return result;
  }
  int Frames() const {
    int n = 0;
    for (YKestDocTemplate* t : Templates()) {
      POSITION pos = t->GetFirstDocPosition();
      while (pos != NULL) {
        CDocument* d = t->GetNextDoc(pos);
        POSITION v = d->GetFirstViewPosition();
        while (v != NULL) n += d->GetNextView(v) != nullptr;
      }
    }
    return n;
  }
  IAtriumNotify* notify_ = nullptr;
};

TEST_F(OpenDocs, OpensByKeyAndActivatesWhatIsOpenAlready) {
  AppSpec spec;
  spec.keyValue = Value(5);
  StartWith(spec, {DocType(IDR_FAKE_DIAGRAM, kView, kDoc, TRUE, TRUE, TRUE), DocType(IDR_FAKE_REPORT, kView, kDoc)});
  IBaseDoc* doc = nullptr;
  IBaseView* view = nullptr;
  BOOL created = FALSE;

  // An ASSERT, because the checks that follow use the document and view it delivers.
  ASSERT_EQ(Open(IDR_FAKE_DIAGRAM, 5, &doc, &view, &created), 0);
  EXPECT_TRUE(created);
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Docs().alive, 1);
  EXPECT_EQ(Docs().lastInfo.pAtriumNotify, notify_);
  EXPECT_EQ(Docs().lastInfo.pAppPlugin, shell_->GetApplications().GetHead()->GetApplication());
  EXPECT_NE(Docs().lastInfo.pDocManager, nullptr);
  EXPECT_EQ(notify_->GetActiveBaseDoc(), doc);
  EXPECT_EQ(notify_->GetActiveBaseView(), view);

  // The same key again: the open document, nothing new.
  IBaseDoc* again = nullptr;
  IBaseView* againView = nullptr;
  ASSERT_EQ(Open(IDR_FAKE_DIAGRAM, 5, &again, &againView, &created), 0);
  EXPECT_FALSE(created);
  EXPECT_EQ(again, doc);
  EXPECT_EQ(againView, view);
  auto* key = new FakeKey(Value(5));
  // The short form gives the document alone, and the unchanged count below shows that it too made
  // nothing new.
  EXPECT_EQ(notify_->OpenBaseDoc(IDR_FAKE_DIAGRAM, key, TRUE, TRUE), doc);
  key->Release();
  EXPECT_EQ(Docs().alive, 1);

  // The same key in another type: a second frame on the same document, the
  // view result its first view.
  ASSERT_EQ(Open(IDR_FAKE_REPORT, 5, &again, &againView, &created), 0);
  // TRUE although no document was made: the flag also covers a new frame. The counts show the
  // difference, with one document and two views.
  EXPECT_TRUE(created);
  EXPECT_EQ(again, doc);
  EXPECT_EQ(againView, view);
  EXPECT_EQ(Docs().alive, 1);
  EXPECT_EQ(Docs().viewsAlive, 2);

  // A new view of the active document, then the views of a type.
  EXPECT_TRUE(notify_->OpenNewView(IDR_FAKE_DIAGRAM, TRUE));
  EXPECT_EQ(Docs().viewsAlive, 3);
  ostk::list<IBaseView*> views;
  notify_->GetViewsOfDocType(IDR_FAKE_DIAGRAM, &views);
  // Three is the number of views alive, so the one opened as a report is counted with the two
  // diagrams.
  EXPECT_EQ(views.size(), 3u);
  notify_->GetViewsOfDocType(IDR_FAKE_UNNAMED, &views);
  // A type without views adds nothing and does not clear the list, which still holds the three
  // from the call before.
  EXPECT_EQ(views.size(), 3u);

  // Unknown type: failure with null outputs.
  doc = reinterpret_cast<IBaseDoc*>(1);
  // The marker in doc, the old view and the TRUE in created are leftovers on purpose: the failed
  // call has to overwrite them.
  EXPECT_EQ(Open(999, 5, &doc, &view, &created), 1);
  EXPECT_EQ(doc, nullptr);
  EXPECT_EQ(view, nullptr);
  EXPECT_FALSE(created);

  // Closing the frames closes the document.
  shell_->CloseAllDocuments(FALSE);
  EXPECT_EQ(Docs().alive, 0);
  EXPECT_EQ(Docs().viewsAlive, 0);
  // A new view needs an active document, and the last one has just been closed.
  EXPECT_FALSE(notify_->OpenNewView(IDR_FAKE_DIAGRAM, TRUE));
  EXPECT_EQ(notify_->GetActiveBaseDoc(), nullptr);
}

TEST_F(OpenDocs, FileNewAndFileOpenTakeTheKeyFromThePlugInsDialogs) {
  AppSpec spec;
  // The fake answers both key dialogs with this value, which is why File Open later finds the
  // document File New has made.
  spec.keyValue = Value(9);
  StartWith(spec, {DocType(IDR_FAKE_DIAGRAM, kView, kDoc, TRUE, TRUE, FALSE, 42)});
  shell_->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  // The dialog is told the document type's number, here the 42 given in the record.
  EXPECT_THAT(Calls("A:new"), ElementsAre("A:new key dialog 42"));
  EXPECT_THAT(Calls("doc"), ElementsAre("doc new"));
  ASSERT_EQ(Docs().alive, 1);
  CDocument* made = nullptr;
  POSITION pos = Templates()[0]->GetFirstDocPosition();
  made = Templates()[0]->GetNextDoc(pos);
  // The title is the type's name followed by the count of untitled documents, so the first one is
  // Diagram1.
  EXPECT_STREQ(made->GetTitle(), "Diagram1");
  EXPECT_EQ(Templates()[0]->m_nUntitledCount, 1u);

  // Opening the same key activates the new document.
  shell_->OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr, nullptr);
  EXPECT_THAT(Calls("A:open"), ElementsAre("A:open key dialog 42"));
  // Still the single entry from File New: nothing was logged for a second document, because the
  // open one was activated.
  EXPECT_THAT(Calls("doc"), ElementsAre("doc new"));
  EXPECT_EQ(Docs().alive, 1);
  EXPECT_TRUE(boxes_.Calls().empty());
}

TEST_F(OpenDocs, AKeylessOrNullKeyOpenEndsAsACancel) {
  AppSpec spec;
  // Answer 0 means the dialog was confirmed, unlike the 1 of a cancelled one, but it hands over no
  // key. That must end quietly, with no document and no message box.
  spec.keyAnswer = 0;
  spec.givesKey = false;
  StartWith(spec, {DocType(IDR_FAKE_DIAGRAM, kView, kDoc)});
  shell_->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  shell_->OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(Calls("A:new").size(), 1u);
  EXPECT_EQ(Calls("A:open").size(), 1u);
  EXPECT_TRUE(Calls("doc").empty());
  EXPECT_TRUE(boxes_.Calls().empty());

  // Markers that are not valid pointers, so the checks below see whether the failed call has
  // cleared its outputs.
  IBaseDoc* doc = reinterpret_cast<IBaseDoc*>(1);
  IBaseView* view = reinterpret_cast<IBaseView*>(1);
  BOOL created = TRUE;
  EXPECT_EQ(notify_->OpenDocument(IDR_FAKE_DIAGRAM, nullptr, TRUE, TRUE, &doc, &view, &created), 1);
  EXPECT_EQ(doc, nullptr);
  EXPECT_EQ(view, nullptr);
  EXPECT_FALSE(created);
  EXPECT_EQ(notify_->OpenBaseDoc(IDR_FAKE_DIAGRAM, nullptr, TRUE, TRUE), nullptr);
}

TEST_F(OpenDocs, ARefusedOpenLeavesNoFrameViewOrDocument) {
  StartWith(AppSpec{}, {DocType(IDR_FAKE_DIAGRAM, kView, kDoc)});
  // The document exists by the time it refuses, so the shell has to take down what it built for
  // it.
  Docs().answerOpen = FALSE;
  IBaseDoc* doc = nullptr;
  IBaseView* view = nullptr;
  BOOL created = TRUE;
  EXPECT_EQ(Open(IDR_FAKE_DIAGRAM, 3, &doc, &view, &created), 1);
  EXPECT_EQ(doc, nullptr);
  EXPECT_FALSE(created);
  EXPECT_EQ(Docs().alive, 0);
  EXPECT_EQ(Docs().viewsAlive, 0);
  EXPECT_EQ(shell_->GetMainFrame()->MDIGetActive(), nullptr);
  // Idle updates reach every window; none may reach the deleted document.
  notify_->PumpIdle();
  EXPECT_FALSE(Docs().touchedDeleted);

  // File Open says so.
  shell_->OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr, nullptr);
  // One text in the list means that the direct OpenDocument call above failed without a message;
  // reporting is left to the command.
  EXPECT_THAT(BoxTexts(), ElementsAre("The document could not be opened."));
}

TEST_F(OpenDocs, TheChooserListsTheTypesThatQualifyAndTakesTheOneChosen) {
  AppSpec spec;
  spec.keyValue = Value(4);
  // The unnamed type has no file-new name; the report type has no new-key dialog.
  StartWith(spec, {DocType(IDR_FAKE_DIAGRAM, kView, kDoc), DocType(IDR_FAKE_REPORT, kView, kDoc, TRUE, FALSE),
                   DocType(IDR_FAKE_UNNAMED, kView, kDoc)});
  std::vector<std::string> listed;
  // The hook fills the list of names whenever the chooser opens. Returning false lets the dialog
  // go on with its own loop, unlike a hook that answers for it.
  auto previous = kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
    HWND list = GetDlgItem(dlg, 1006);
    const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = {};
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      listed.push_back(text);
    }
    (void)result;
    // With several types it selects index 1, the second, and posts OK, which the dialog's loop
    // picks up after the hook has returned. With one type it touches nothing, as the chooser then
    // needs no answer.
    if (n > 1) {
      SendMessageA(list, LB_SETCURSEL, 1, 0);
      PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    }
    return false;
  });
  shell_->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  // One qualifying type: the dialog closes by itself with it.
  EXPECT_THAT(Calls("doc"), ElementsAre("doc new"));
  // Drops the Diagram entry of File New, so that what is compared below comes from File Open
  // alone. There the report type qualifies too, since it lacks just the new key dialog.
  listed.clear();
  shell_->OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr, nullptr);
  kest::SetModalDialogHook(previous);
  EXPECT_THAT(listed, ElementsAre("Diagram", "Report"));
  EXPECT_THAT(Calls("A:open"), ElementsAre("A:open key dialog 7"));
  // Both commands got the key 4. File New made the diagram, and File Open as a report added a
  // second view to that same document.
  EXPECT_EQ(Docs().viewsAlive, 2);
}

// Ctrl+O and Enter typed at once, before the chooser has opened: the Enter
// is the chooser's, which takes its first type and asks for the key.
TEST_F(OpenDocs, EnterTypedAheadOfTheChooserChoosesTheFirstType) {
  AppSpec spec;
  spec.keyAnswer = 1;  // the key dialog is cancelled
  StartWith(spec, {DocType(IDR_FAKE_DIAGRAM, kView, kDoc, TRUE, TRUE, FALSE, 11),
                   DocType(IDR_FAKE_REPORT, kView, kDoc, TRUE, TRUE, FALSE, 12)});
  // An open splash would swallow the first keystroke; sending its timer message closes it without
  // a wait.
  if (YSplashWnd* splash = YSplashWnd::GetSplash()) splash->SendMessage(WM_TIMER, YSplashWnd::kCloseTimer);
  shell_->m_pMainWnd->SetFocus();
  kest::wm::PumpMessages();
  // The keystrokes go in before a message is pumped, so Enter is already waiting when Ctrl+O opens
  // the chooser.
  kest::wm::InjectKey(VK_CONTROL, true);
  kest::wm::PressKey('O');
  kest::wm::InjectKey(VK_CONTROL, false);
  kest::wm::PressKey(VK_RETURN);
  MSG msg;
  // The message is looked at but left in the queue, so that PumpMessage fetches it and can
  // translate Ctrl+O. The chooser runs inside that call. The loop ends when the queue is empty, on
  // WM_QUIT, or when PumpMessage returns false.
  while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT && shell_->PumpMessage()) {
  }
  // The number 11 belongs to the first type; 12 would mean the second was taken.
  EXPECT_THAT(Calls("A:open"), ElementsAre("A:open key dialog 11"));
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// The program's application object is destroyed after the window system at
// the program's end, so shut-down leaves it nothing that needs the system.
TEST_F(ShellFixture, ShutDownLeavesNoTemplatePlugInOrFontForTheObjectsEnd) {
  AppSpec spec;
  spec.docTypes = {DocType(IDR_FAKE_DIAGRAM, "shtestview1.dll", "shtestdoc01.dll")};
  fakes_.AddApp(spec);
  ASSERT_TRUE(Start());
  // Checked while the shell runs, because the null expected after shut-down proves unloading only
  // if the module was loaded before.
  ASSERT_NE(GetModuleHandleA("shtestview1.so"), nullptr);
  // Shut-down is done by hand, window first and then ExitInstance, so that the object outlives it
  // and its members can be examined.
  shell_->m_pMainWnd->DestroyWindow();
  shell_->ExitInstance();
  EXPECT_EQ(shell_->m_pDocManager, nullptr);
  EXPECT_EQ(shell_->GetFirstDocTemplatePosition(), nullptr);
  EXPECT_EQ(shell_->GetDialogFont().GetSafeHandle(), nullptr);
  EXPECT_EQ(GetModuleHandleA("shtestview1.so"), nullptr);
  EXPECT_EQ(GetModuleHandleA("shtestdoc01.so"), nullptr);
  // Destroys the object here, after the checks that read it and with the plug-ins already
  // unloaded.
  shell_.reset();
}

}  // namespace
}  // namespace shelltest
