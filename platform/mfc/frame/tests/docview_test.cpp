// Documents and templates without windows: the view list, updates, closing
// with and without auto-delete, the document strings, default titles, and
// saving and loading through the archive.
#include "testapp.h"

#include <kest/msgbox.h>
#include <kest/testenv.h>

using frametest::Log;

namespace {

// Exercises documents, views, templates and the template manager without creating a window.
// NoteDoc and NoteView write their callbacks to the shared Log(), which tests clear just before
// the step they check, so the log holds the calls of that step in order. NoteDoc also reports its
// own destruction through a flag. Ownership runs through most tests: with auto-delete on, a
// document deletes itself when closed or when its last view goes, so documents on the stack switch
// it off.
class NoteDoc : public CDocument {
  DECLARE_DYNCREATE(NoteDoc)
 public:
  ~NoteDoc() override {
    // The flag belongs to the test and must outlive the document; null means nobody is watching.
    if (deleted) *deleted = true;
  }
  void DeleteContents() override {
    Log().push_back("DeleteContents");
    // Emptying the text makes a call visible in the data too, which the failed open below relies
    // on.
    text.Empty();
  }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << text;
    else ar >> text;
  }
  CString text;
  bool* deleted = nullptr;
};
IMPLEMENT_DYNCREATE(NoteDoc, CDocument)

class NoteView : public CView {
  DECLARE_DYNCREATE(NoteView)
 public:
  void OnDraw(CDC*) override {}
  // Does not call CView::OnUpdate, so an update is only logged. The entry tells whether a sender
  // was given, not which one.
  void OnUpdate(CView* pSender, LPARAM lHint, CObject*) override {
    Log().push_back(name + " update " + std::to_string(lHint) + (pSender ? " from sender" : ""));
  }
  std::string name = "view";
};
IMPLEMENT_DYNCREATE(NoteView, CView)

TEST(DocumentTest, DestructorDisconnectsItsViews) {
  NoteView a, b;
  auto* doc = new NoteDoc;
  // With auto-delete off, only the delete below can end the document.
  doc->m_bAutoDelete = FALSE;
  doc->AddView(&a);
  doc->AddView(&b);
  ASSERT_EQ(a.GetDocument(), doc);
  delete doc;
  EXPECT_EQ(a.GetDocument(), nullptr);
  EXPECT_EQ(b.GetDocument(), nullptr);
}  // the views' own destructors then find no document

TEST(DocumentTest, UpdateAllViewsSkipsTheSenderInListOrder) {
  NoteDoc doc;
  // The document is on the stack: with auto-delete on, removing its last view would delete an
  // object that never came from new.
  doc.m_bAutoDelete = FALSE;
  NoteView a, b, c;
  a.name = "a";
  b.name = "b";
  c.name = "c";
  doc.AddView(&a);
  doc.AddView(&b);
  doc.AddView(&c);
  Log().clear();
  // The sender b is skipped, while a and c get the hint 7 and a non-null sender, in the order they
  // were added.
  doc.UpdateAllViews(&b, 7);
  EXPECT_EQ(Log(), (std::vector<std::string>{"a update 7 from sender", "c update 7 from sender"}));
  // The view destructors would do this too, but removing them by hand lets the empty list be
  // checked while the document exists.
  doc.RemoveView(&a);
  doc.RemoveView(&b);
  doc.RemoveView(&c);
  EXPECT_EQ(doc.GetFirstViewPosition(), nullptr);
}

TEST(DocumentTest, CloseDocumentDeletesOnlyWithAutoDelete) {
  for (BOOL autoDelete : {TRUE, FALSE}) {
    SCOPED_TRACE(autoDelete ? "auto-delete" : "kept");
    bool deleted = false;
    auto* doc = new NoteDoc;
    doc->deleted = &deleted;
    doc->m_bAutoDelete = autoDelete;
    NoteView view;  // without a window: it is let go
    doc->AddView(&view);
    // Cleared after AddView, so that only what closing does is compared.
    Log().clear();
    doc->OnCloseDocument();
    // With auto-delete on, doc already dangles here, so only the view, the log and the flag may be
    // read.
    EXPECT_EQ(view.GetDocument(), nullptr);
    EXPECT_EQ(Log(), std::vector<std::string>{"DeleteContents"});
    EXPECT_EQ(deleted, autoDelete == TRUE);
    // Without auto-delete the closed document still belongs to the test.
    if (!autoDelete) delete doc;
  }
}

TEST(DocumentTest, LastViewRemovedClosesAnAutoDeleteDocument) {
  bool deleted = false;
  auto* doc = new NoteDoc;
  doc->deleted = &deleted;
  NoteView view;
  doc->AddView(&view);
  // Auto-delete was left at its default, which is on, so this call frees doc and the pointer must
  // not be used again. The view must have let go of it as well, since ~CView calls RemoveView on
  // any document it still holds.
  doc->RemoveView(&view);
  EXPECT_TRUE(deleted);
}

TEST(DocumentTest, SavesAndLoadsThroughSerialize) {
  CString path = CString(kest::testing::TestDir().c_str()) + "/note.dgm";
  NoteDoc doc;
  doc.m_bAutoDelete = FALSE;
  doc.text = "hello";
  // Set by hand, since assigning text does not mark the document, so that saving can be seen to
  // clear the flag.
  doc.SetModifiedFlag();
  ASSERT_TRUE(doc.OnSaveDocument(path));
  EXPECT_FALSE(doc.IsModified());
  NoteDoc back;
  back.m_bAutoDelete = FALSE;
  ASSERT_TRUE(back.OnOpenDocument(path));
  EXPECT_EQ(back.text, "hello");
  // The title follows from the path: its last part, note.dgm.
  back.SetPathName(path);
  EXPECT_EQ(back.GetTitle(), "note.dgm");
  EXPECT_EQ(back.GetPathName(), path);

  // A missing file fails with a message and leaves the document alone.
  kest::MessageBoxScript boxes;
  EXPECT_FALSE(back.OnOpenDocument(path + ".missing"));
  EXPECT_EQ(boxes.Calls().size(), 1u);
  // DeleteContents would have emptied the text, so the open has to fail before reaching it.
  EXPECT_EQ(back.text, "hello");
}

TEST(DocumentTest, SaveModifiedAsksAndNoKeepsChanges) {
  NoteDoc doc;
  doc.m_bAutoDelete = FALSE;
  doc.SetTitle("Diagram1");
  EXPECT_TRUE(doc.SaveModified());  // nothing to ask
  doc.SetModifiedFlag();
  // The answers are used in order: Cancel makes SaveModified return FALSE, then No makes it return
  // TRUE without saving, so the document stays modified. The call on the unmodified document above
  // came before the script and needs no answer.
  kest::MessageBoxScript boxes({IDCANCEL, IDNO});
  EXPECT_FALSE(doc.SaveModified());
  EXPECT_TRUE(doc.SaveModified());
  ASSERT_EQ(boxes.Calls().size(), 2u);
  EXPECT_NE(boxes.Calls()[0].text.find("Diagram1"), std::string::npos);
  EXPECT_TRUE(doc.IsModified());
}

TEST(DocTemplateTest, DocumentStringFields) {
  CMultiDocTemplate tpl(IDR_DIAGRAM, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(NoteView));
  tpl.LoadTemplate();
  struct Case {
    CDocTemplate::DocStringIndex index;
    const char* text;
  } cases[] = {{CDocTemplate::windowTitle, ""},         {CDocTemplate::docName, "Diagram"},
               {CDocTemplate::fileNewName, "Diagram file"}, {CDocTemplate::filterName, "Diagrams (*.dgm)"},
               {CDocTemplate::filterExt, ".dgm"},       {CDocTemplate::regFileTypeId, "Kest.Diagram"},
               {CDocTemplate::regFileTypeName, "Kest Diagram"}};
  for (const Case& c : cases) {
    // Starts non-empty, so that the empty window title has to be written and not merely left as it
    // was.
    CString s = "x";
    EXPECT_TRUE(tpl.GetDocString(s, c.index));
    EXPECT_EQ(s, c.text) << c.index;
  }
  EXPECT_NE(tpl.m_hMenuShared, nullptr);
  EXPECT_NE(tpl.m_hAccelTable, nullptr);
}

TEST(DocTemplateTest, DefaultTitleNumbersFromTheUntitledCount) {
  CMultiDocTemplate tpl(IDR_DIAGRAM, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(NoteView));
  tpl.LoadTemplate();
  NoteDoc doc;
  doc.m_bAutoDelete = FALSE;
  tpl.SetDefaultTitle(&doc);
  EXPECT_EQ(doc.GetTitle(), "Diagram1");
  tpl.SetDefaultTitle(&doc);  // the count is the caller's to raise
  EXPECT_EQ(doc.GetTitle(), "Diagram1");
  // The number is the count plus one: 0 gave Diagram1 and 4 gives Diagram5.
  tpl.m_nUntitledCount = 4;
  tpl.SetDefaultTitle(&doc);
  EXPECT_EQ(doc.GetTitle(), "Diagram5");

  // Without a document name the framework's untitled text, unnumbered.
  CMultiDocTemplate noName(IDR_NONAME, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(NoteView));
  noName.LoadTemplate();
  noName.SetDefaultTitle(&doc);
  EXPECT_EQ(doc.GetTitle().Find("1"), -1);
  EXPECT_FALSE(doc.GetTitle().IsEmpty());
}

TEST(DocTemplateTest, DocumentsJoinAndLeaveTheirTemplate) {
  CMultiDocTemplate tpl(IDR_DIAGRAM, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(NoteView));
  CDocument* a = tpl.CreateNewDocument();
  CDocument* b = tpl.CreateNewDocument();
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->IsKindOf(RUNTIME_CLASS(NoteDoc)));
  EXPECT_EQ(a->GetDocTemplate(), &tpl);
  POSITION pos = tpl.GetFirstDocPosition();
  EXPECT_EQ(tpl.GetNextDoc(pos), a);
  EXPECT_EQ(tpl.GetNextDoc(pos), b);
  // GetNextDoc moves the position on and leaves it null after the last document.
  EXPECT_EQ(pos, nullptr);
  // The document's destructor takes it out of the template's list, so tpl must still exist when
  // its documents are deleted.
  delete a;  // leaves the list
  pos = tpl.GetFirstDocPosition();
  EXPECT_EQ(tpl.GetNextDoc(pos), b);
  EXPECT_EQ(pos, nullptr);
  delete b;
}

TEST(DocManagerTest, KeepsTemplatesInOrderAndDeletesThem) {
  auto* manager = new CDocManager;
  auto* t1 = new CMultiDocTemplate(IDR_DIAGRAM, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(NoteView));
  auto* t2 = new CMultiDocTemplate(IDR_NONAME, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(NoteView));
  // From here the manager owns the template, which must therefore come from new and not be deleted
  // by the test.
  manager->AddDocTemplate(t1);
  manager->AddDocTemplate(t2);
  // Added templates have their strings and menus.
  CString name;
  t1->GetDocString(name, CDocTemplate::docName);
  EXPECT_EQ(name, "Diagram");
  POSITION pos = manager->GetFirstDocTemplatePosition();
  EXPECT_EQ(manager->GetNextDocTemplate(pos), t1);
  EXPECT_EQ(manager->GetNextDocTemplate(pos), t2);
  EXPECT_EQ(pos, nullptr);
  delete manager;  // deletes both (the sanitizer build sees a leak otherwise)
}

}  // namespace
