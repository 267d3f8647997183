// Panes: a static splitter of any window class, a dynamic one that splits
// into views of the same document, and a form view made from a template.
#include "testapp.h"

namespace {

// Checks how frames are filled with panes: fixed splitters, splitters that the user can split, and
// form views built from a dialog template. SplitFrame creates its splitter in OnCreateClient, and
// the create context handed to the frame carries the view class and the document down to the
// views. The classes need dynamic creation because splitters and frames make their panes from
// runtime classes. Views add themselves to the document in the context while they are created,
// which the tests confirm by walking the document's view list.
class PaneView : public CView {
  DECLARE_DYNCREATE(PaneView)
 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PaneView, CView)

class PaneDoc : public CDocument {
  DECLARE_DYNCREATE(PaneDoc)
};
IMPLEMENT_DYNCREATE(PaneDoc, CDocument)

class PlainPane : public CWnd {
  DECLARE_DYNCREATE(PlainPane)
};
IMPLEMENT_DYNCREATE(PlainPane, CWnd)

class SplitFrame : public CFrameWnd {
 public:
  // Runs inside the frame's Create. A dynamic splitter gets a limit of 2 x 2 and takes its pane
  // class from the context, while a static one needs a CreateView call for each of its cells
  // before it is laid out.
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    if (dynamic) return splitter.Create(this, 2, 2, CSize(10, 10), pContext);
    if (!splitter.CreateStatic(this, 1, 2)) return FALSE;
    return splitter.CreateView(0, 0, RUNTIME_CLASS(PaneView), CSize(120, 0), pContext) &&
           splitter.CreateView(0, 1, RUNTIME_CLASS(PlainPane), CSize(0, 0), pContext);
  }
  // Read while Create runs, so MakeFrame sets it before making the frame.
  static bool dynamic;
  CSplitterWnd splitter;
};
bool SplitFrame::dynamic = false;

class PaneForm : public CFormView {
 public:
  PaneForm() : CFormView(IDD_PAGE_ONE) {}
  // One exchange serves both directions: UpdateData(FALSE) puts the member into the edit control
  // and UpdateData(TRUE) reads it back.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_PAGE_EDIT, text); }
  CString text = "form text";
  // What the form's own WM_CREATE handler saw, and what it answers.
  static int creates, answer;
  // These records are static so that a test can read them after a refused creation, without
  // touching the form object.
  static bool hadControls, hadContext;
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    ++creates;
    // Looked up before the base handler is called, so it shows that the template's controls
    // already exist when WM_CREATE arrives.
    hadControls = ::GetDlgItem(m_hWnd, IDC_PAGE_EDIT) != NULL;
    hadContext = cs != nullptr && cs->lpCreateParams != nullptr;
    // The base handler joins the view to the document first. An answer of -1 therefore refuses a
    // view that has already joined and must leave the document again.
    if (CFormView::OnCreate(cs) == -1) return -1;
    return answer;
  }
  DECLARE_DYNCREATE(PaneForm)
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(PaneForm, CFormView)
BEGIN_MESSAGE_MAP(PaneForm, CFormView)
  ON_WM_CREATE()
END_MESSAGE_MAP()
int PaneForm::creates = 0;
int PaneForm::answer = 0;
bool PaneForm::hadControls = false;
bool PaneForm::hadContext = false;

class LayoutTest : public ::testing::Test {
 protected:
  void TearDown() override {
    kest::wm::ResetForTest();
    frametest::FreeTemporaries();
  }
  SplitFrame* MakeFrame(bool dynamic, PaneDoc* doc) {
    SplitFrame::dynamic = dynamic;
    // The context is a local, which is enough because the frame's client is created before Create
    // returns.
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PaneView);
    context.m_pCurrentDoc = doc;
    auto* frame = new SplitFrame;
    EXPECT_TRUE(frame->Create(NULL, "split", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400), NULL, NULL, 0,
                              &context));
    return frame;
  }
};

TEST_F(LayoutTest, StaticSplitterTakesAnyPaneClassAndLaysOutColumns) {
  auto* doc = new PaneDoc;
  SplitFrame* frame = MakeFrame(false, doc);
  CSplitterWnd& s = frame->splitter;
  // The splitter is the frame's client and so has the first pane ID. Pane (0, 0) has the same ID
  // without conflict, since its parent is the splitter.
  EXPECT_EQ(s.GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  ASSERT_NE(s.GetPane(0, 0), nullptr);
  EXPECT_TRUE(s.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(PaneView)));
  EXPECT_TRUE(s.GetPane(0, 1)->IsKindOf(RUNTIME_CLASS(PlainPane)));
  EXPECT_EQ(s.GetPane(0, 1)->GetDlgCtrlID(), s.IdFromRowCol(0, 1));
  // IDs are the first pane ID plus 16 per row plus the column, so (0, 1) gives +1 and (1, 0) gives
  // +16. This is arithmetic only: the splitter has no row 1.
  EXPECT_EQ(s.IdFromRowCol(1, 0), AFX_IDW_PANE_FIRST + 16);
  int cur, min;
  s.GetColumnInfo(0, cur, min);
  EXPECT_EQ(cur, 120);
  // The view joined the document and its frame is the splitter's frame.
  EXPECT_EQ(static_cast<CView*>(s.GetPane(0, 0))->GetDocument(), doc);
  EXPECT_EQ(s.GetPane(0, 0)->GetParentFrame(), frame);
  // The initial update also picks the active view, which is the first pane since no view was
  // active before.
  frame->InitialUpdateFrame(doc, TRUE);
  EXPECT_EQ(frame->GetActiveView(), s.GetPane(0, 0));
  // The new ideal width takes effect only with RecalcLayout, so the two calls belong together.
  s.SetColumnInfo(0, 200, 10);
  s.RecalcLayout();
  s.GetColumnInfo(0, cur, min);
  EXPECT_EQ(cur, 200);
  // The handle is kept because the close destroys the frame, and the splitter object inside it.
  HWND splitter = s.m_hWnd;
  frame->SendMessage(WM_CLOSE);  // the last frame closes the document (and itself)
  EXPECT_FALSE(::IsWindow(splitter));
}

TEST_F(LayoutTest, DynamicSplitterSplitsIntoViewsOfTheSameDocument) {
  auto* doc = new PaneDoc;
  SplitFrame* frame = MakeFrame(true, doc);
  CSplitterWnd& s = frame->splitter;
  EXPECT_EQ(s.GetRowCount(), 1);
  EXPECT_EQ(s.GetColumnCount(), 1);
  EXPECT_TRUE(s.SplitColumn(150));
  EXPECT_EQ(s.GetColumnCount(), 2);
  CView* second = dynamic_cast<CView*>(s.GetPane(0, 1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetDocument(), doc);
  // Splitting a row across two columns adds two views, so 1 x 2 becomes 2 x 2 with four views.
  EXPECT_TRUE(s.SplitRow(100));
  EXPECT_FALSE(s.SplitRow(100));  // two rows at most
  int views = 0;
  // GetNextView moves the position on and makes it NULL after the last view, which ends the loop.
  for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
    doc->GetNextView(pos);
    ++views;
  }
  EXPECT_EQ(views, 4);
  s.DeleteColumn(1);
  EXPECT_EQ(s.GetColumnCount(), 1);
  // After the deletion the cell has no pane, and GetPane answers null for it instead of failing.
  EXPECT_EQ(s.GetPane(0, 1), nullptr);
  frame->SendMessage(WM_CLOSE);
}

TEST_F(LayoutTest, FormViewShowsItsTemplateAndExchangesData) {
  auto* doc = new PaneDoc;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(PaneForm);
  context.m_pCurrentDoc = doc;
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(NULL, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300), NULL, NULL, 0,
                            &context));
  frame->InitialUpdateFrame(doc, TRUE);
  auto* form = dynamic_cast<PaneForm*>(frame->GetActiveView());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->GetDocument(), doc);
  HWND edit = ::GetDlgItem(form->m_hWnd, IDC_PAGE_EDIT);
  ASSERT_NE(edit, nullptr);
  char buf[64] = "";
  ::GetWindowTextA(edit, buf, sizeof buf);
  EXPECT_STREQ(buf, "form text");  // the initial update put the member in
  ::SetWindowTextA(edit, "typed");
  // TRUE means from the controls to the members, so the typed text reaches form->text.
  EXPECT_TRUE(form->UpdateData(TRUE));
  EXPECT_EQ(form->text, "typed");
  frame->SendMessage(WM_CLOSE);
}

// A form view's own WM_CREATE handler runs once, with the template's
// controls and the create context; the view joins the document once, and a
// handler answering -1 refuses the view.
TEST_F(LayoutTest, FormViewGetsItsOwnCreateMessage) {
  for (int answer : {0, -1}) {
    SCOPED_TRACE(answer);
    PaneForm::creates = 0;
    PaneForm::answer = answer;
    auto* doc = new PaneDoc;
    doc->m_bAutoDelete = FALSE;  // outlives its views, to be counted
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    // The form is made with new and not deleted here, because a view frees itself when its window
    // is destroyed. After Create the test uses only the static records and the document.
    auto* form = new PaneForm;
    auto* frame = new CFrameWnd;
    // The frame gets no context, so it makes no view of its own and the form is the only one that
    // could join the document.
    ASSERT_TRUE(frame->Create(NULL, "form", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    const BOOL made = form->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), frame,
                                   AFX_IDW_PANE_FIRST, &context);
    EXPECT_EQ(PaneForm::creates, 1);
    EXPECT_TRUE(PaneForm::hadControls);
    EXPECT_TRUE(PaneForm::hadContext);
    int views = 0;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
      doc->GetNextView(pos);
      ++views;
    }
    if (answer == 0) {
      EXPECT_TRUE(made);
      EXPECT_EQ(views, 1);
    } else {
      EXPECT_FALSE(made);
      // The refused view must not stay in the list, where the document would keep a pointer to a
      // dead view.
      EXPECT_EQ(views, 0);
    }
    PaneForm::answer = 0;
    frame->SendMessage(WM_CLOSE);
    // With automatic deletion off, closing the frame leaves the document to the test; it is
    // deleted once its views are gone.
    delete doc;
  }
}

}  // namespace
