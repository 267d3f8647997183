// An MDI application of framework classes: child activation in the order and
// with the arguments of the MDI client, the views' activation, the shared menu
// of the active child, titles, command routing and the update pass; the
// status bar's indicators and the prompts.
#include "testapp.h"

#include <map>
#include <set>

using frametest::Log;

namespace {

// Runs a whole MDI application and records, as strings in one shared log, the order and arguments
// of activations and the stop that handles a command. The routing macro gives the document, view,
// child and main frame the same pair of handlers, which consult the sets below to decide whether
// they take the test command and how they set its state. The application object has its own
// switches for this. SetUp resets the sets and counters, opens the main frame and registers the
// document template; the tests then open documents and send the frame messages.
std::set<std::string> g_handlers;        // who handles ID_TEST_CMD
std::map<std::string, int> g_enables;    // who enables it in the update pass: 1 on, 0 off
// Filled by constructors and emptied by destructors. Without the removal, a new object at a reused
// address could be logged under a dead one's name.
std::map<const void*, std::string> g_names;
int g_children = 0, g_views = 0;

// Turns a pointer into a log name: "null" for none, "?" for an object that has not registered,
// otherwise a name such as "c1" or "v2".
std::string N(const void* p) {
  if (p == nullptr) return "null";
  auto it = g_names.find(p);
  return it == g_names.end() ? "?" : it->second;
}

// The command handler of each routing stop: it handles or passes on.
#define KEST_TEST_HANDLERS(who)                                               \
  BOOL OnTest(UINT) {                                                         \
    if (!g_handlers.count(who)) return FALSE;                                 \
    Log().push_back(who);                                                     \
    return TRUE;                                                              \
  }                                                                           \
  void OnUpdateTest(CCmdUI* pCmdUI) {                                         \
    auto it = g_enables.find(who);                                            \
    if (it != g_enables.end()) pCmdUI->Enable(it->second);                    \
    pCmdUI->ContinueRouting();                                                \
  }

class DiagramDoc : public CDocument {
  DECLARE_DYNCREATE(DiagramDoc)
 public:
  KEST_TEST_HANDLERS("doc")
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(DiagramDoc, CDocument)
BEGIN_MESSAGE_MAP(DiagramDoc, CDocument)
  ON_COMMAND_EX(ID_TEST_CMD, OnTest)
  ON_UPDATE_COMMAND_UI(ID_TEST_CMD, OnUpdateTest)
END_MESSAGE_MAP()

class DiagramView : public CView {
  DECLARE_DYNCREATE(DiagramView)
 public:
  // The counter is raised first, so the first view after SetUp is v1. Children count the same way,
  // so c1 and v1 belong to the first document opened.
  DiagramView() { g_names[this] = "v" + std::to_string(++g_views); }
  ~DiagramView() override { g_names.erase(this); }
  void OnDraw(CDC*) override {}
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override {
    // Logged before the base class acts, so that an entry comes ahead of whatever the base call
    // sets off. The fields are this view, the activate flag, the activated view and the
    // deactivated view.
    Log().push_back(N(this) + " view " + std::to_string(bActivate) + " " + N(pActivateView) + " " + N(pDeactiveView));
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  }
  KEST_TEST_HANDLERS("view")
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(DiagramView, CView)
BEGIN_MESSAGE_MAP(DiagramView, CView)
  ON_COMMAND_EX(ID_TEST_CMD, OnTest)
  ON_UPDATE_COMMAND_UI(ID_TEST_CMD, OnUpdateTest)
END_MESSAGE_MAP()

class ChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(ChildFrame)
 public:
  ChildFrame() { g_names[this] = "c" + std::to_string(++g_children); }
  ~ChildFrame() override { g_names.erase(this); }
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
    // The same layout as the view's entry: "c1 mdi 0 c2 c1" says that c1 is being deactivated,
    // with c2 coming and c1 going.
    Log().push_back(N(this) + " mdi " + std::to_string(bActivate) + " " + N(pActivateWnd) + " " + N(pDeactivateWnd));
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
  }
  KEST_TEST_HANDLERS("child")
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(ChildFrame, CMDIChildWnd)
  ON_WM_MDIACTIVATE()
  ON_COMMAND_EX(ID_TEST_CMD, OnTest)
  ON_UPDATE_COMMAND_UI(ID_TEST_CMD, OnUpdateTest)
END_MESSAGE_MAP()

class MainFrame : public CMDIFrameWnd {
 public:
  KEST_TEST_HANDLERS("main")
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainFrame, CMDIFrameWnd)
  ON_COMMAND_EX(ID_TEST_CMD, OnTest)
  ON_UPDATE_COMMAND_UI(ID_TEST_CMD, OnUpdateTest)
END_MESSAGE_MAP()

class MdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_handlers.clear();
    g_enables.clear();
    // The names in the expected logs depend on these starting from zero for each test.
    g_children = g_views = 0;
    main_ = new MainFrame;
    ASSERT_TRUE(main_->LoadFrame(IDR_MAINFRAME));
    app_.m_pMainWnd = main_;
    main_->ShowWindow(SW_SHOWNORMAL);
    ::SetActiveWindow(main_->m_hWnd);
    tpl_ = new CMultiDocTemplate(IDR_DIAGRAM, RUNTIME_CLASS(DiagramDoc), RUNTIME_CLASS(ChildFrame),
                                 RUNTIME_CLASS(DiagramView));
    // The application's document manager takes the template over, so the tests do not delete tpl_
    // themselves.
    app_.AddDocTemplate(tpl_);
  }
  void TearDown() override {
    // The window goes first, so the children and their documents are closed while the template
    // they belong to still exists.
    if (app_.m_pMainWnd != nullptr) app_.m_pMainWnd->DestroyWindow();
    delete app_.m_pDocManager;
    // Cleared so that app_, which is destroyed later with the fixture, keeps no pointer to the
    // deleted manager.
    app_.m_pDocManager = nullptr;
    kest::wm::ResetForTest();
    frametest::FreeTemporaries();
  }
  // Finds a document's child frame through its first view. The document must have a view; the
  // result is null if the frame is of another class.
  ChildFrame* Child(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return dynamic_cast<ChildFrame*>(doc->GetNextView(pos)->GetParentFrame());
  }
  CString Caption(CWnd* w) {
    CString s;
    w->GetWindowText(s);
    return s;
  }

  frametest::TestApp app_;
  MainFrame* main_ = nullptr;
  CMultiDocTemplate* tpl_ = nullptr;
};

TEST_F(MdiTest, ActivationGoesToTheDeactivatedChildFirstWithExactArguments) {
  CDocument* d1 = tpl_->OpenDocumentFile(NULL);
  ASSERT_NE(d1, nullptr);
  EXPECT_EQ(d1->GetTitle(), "Diagram1");
  ChildFrame* c1 = Child(d1);
  EXPECT_EQ(main_->MDIGetActive(), c1);

  // Drops the entries of the first opening, so that the comparison below sees the second alone.
  Log().clear();
  CDocument* d2 = tpl_->OpenDocumentFile(NULL);
  ASSERT_NE(d2, nullptr);
  ChildFrame* c2 = Child(d2);
  // The old child is told first, and its view goes inactive before the new child hears of it. Both
  // children get the same pair, c2 coming and c1 going. The views get themselves twice, because
  // the change is between frames and not between two views of one frame.
  EXPECT_EQ(Log(), (std::vector<std::string>{"c1 mdi 0 c2 c1", "v1 view 0 v1 v1", "c2 mdi 1 c2 c1", "v2 view 1 v2 v2"}));
  EXPECT_EQ(main_->MDIGetActive(), c2);
  EXPECT_EQ(main_->GetActiveFrame(), c2);
  EXPECT_EQ(d2->GetTitle(), "Diagram2");
  EXPECT_EQ(Caption(main_), "Diagram2 - Kest Test");
  EXPECT_EQ(Caption(c2), "Diagram2");
  // The active child shows its document type's menu.
  EXPECT_EQ(::GetMenu(main_->m_hWnd), tpl_->m_hMenuShared);

  Log().clear();
  main_->MDIActivate(c1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"c2 mdi 0 c1 c2", "v2 view 0 v2 v2", "c1 mdi 1 c1 c2", "v1 view 1 v1 v1"}));
  EXPECT_EQ(Caption(main_), "Diagram1 - Kest Test");

  // Closing the active child activates the other one.
  Log().clear();
  c1->SendMessage(WM_CLOSE);
  // Destroying the child adds entries of its own, so the log is searched for the two that matter
  // instead of being compared whole.
  ASSERT_GE(Log().size(), 3u);
  EXPECT_NE(std::find(Log().begin(), Log().end(), "c1 mdi 0 c2 c1"), Log().end());
  EXPECT_NE(std::find(Log().begin(), Log().end(), "c2 mdi 1 c2 c1"), Log().end());
  EXPECT_EQ(main_->MDIGetActive(), c2);

  // The last child closing is deactivated with nothing activated; the frame gets its menu back.
  Log().clear();
  c2->SendMessage(WM_CLOSE);
  // "null" stands in the place of the activated window: no child is left to take over.
  EXPECT_NE(std::find(Log().begin(), Log().end(), "c2 mdi 0 null c2"), Log().end());
  EXPECT_EQ(main_->MDIGetActive(), nullptr);
  EXPECT_EQ(::GetMenu(main_->m_hWnd), main_->m_hMenuDefault);
  EXPECT_EQ(Caption(main_), "Kest Test");
  EXPECT_EQ(tpl_->GetFirstDocPosition(), nullptr);  // both documents closed themselves
}

// Each case removes the stop that answered in the one before, so the next in line must answer:
// view, document, child frame, main frame, application.
TEST_F(MdiTest, CommandsRouteViewDocumentChildMainApplication) {
  ASSERT_NE(tpl_->OpenDocumentFile(NULL), nullptr);
  struct Case {
    std::set<std::string> handlers;
    const char* first;
  } cases[] = {
      {{"view", "doc", "child", "main", "app"}, "view"},
      {{"doc", "child", "main", "app"}, "doc"},
      {{"child", "main", "app"}, "child"},
      {{"main", "app"}, "main"},
      {{"app"}, "app"},
  };
  for (const Case& c : cases) {
    g_handlers = c.handlers;
    // The application does not read g_handlers; its handler is switched by this flag.
    app_.handles = c.handlers.count("app") > 0;
    Log().clear();
    main_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEST_CMD, 0), 0);
    // Comparing the whole log, and not only its first entry, shows that routing ends at the stop
    // that handled the command.
    EXPECT_EQ(Log(), std::vector<std::string>{c.first});
  }
  // Asking for the handler runs none.
  g_handlers = {"doc"};
  app_.handles = false;
  Log().clear();
  // A non-null info pointer turns the call into a question: the handler is looked up and reported,
  // but not run.
  AFX_CMDHANDLERINFO info = {NULL, NULL};
  EXPECT_TRUE(main_->OnCmdMsg(ID_TEST_CMD, CN_COMMAND, NULL, &info));
  EXPECT_TRUE(Log().empty());
}

TEST_F(MdiTest, UpdatePassKeepsTheLastEnableAndDisablesUnhandledCommands) {
  ASSERT_NE(tpl_->OpenDocumentFile(NULL), nullptr);
  HMENU hTest = ::GetSubMenu(tpl_->m_hMenuShared, 1);
  ASSERT_NE(hTest, nullptr);
  // Opens the popup as the system would: the message carries the menu's index, 1, and FALSE for
  // "not the system menu". The frame then runs its update pass, and the item's state is read
  // afterwards.
  auto grayed = [&](UINT id) {
    main_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hTest), MAKELPARAM(1, FALSE));
    return (::GetMenuState(hTest, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
  };
  // The update handlers continue routing after setting the state, so later stops override earlier
  // ones: the view's 0 is replaced by the document's 1.
  g_enables = {{"view", 0}, {"doc", 1}};
  EXPECT_FALSE(grayed(ID_TEST_CMD));
  // The same rule the other way round: the child frame comes after the view, so its 0 wins.
  g_enables = {{"view", 1}, {"child", 0}};
  EXPECT_TRUE(grayed(ID_TEST_CMD));
  g_enables = {{"view", 0}, {"main", 1}};
  app_.handles = true;
  // The main frame's 1 comes before this, so the item ends up gray.
  app_.appEnables = FALSE;  // the application comes last
  EXPECT_TRUE(grayed(ID_TEST_CMD));
  // No stop has a handler for this command, so the update pass disables it by itself.
  EXPECT_TRUE(grayed(ID_TEST_UNHANDLED));
  // A disabled command does not run when chosen.
  g_handlers = {"view"};
  Log().clear();
  // The application's disable is still in force. The view would log "view" if the command reached
  // it, so an empty log means the state was checked before routing.
  main_->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEST_CMD, 0), 0);
  EXPECT_TRUE(Log().empty());
}

// A submenu entry (an object's verb menu) is updated as its first item's
// command, by position, and is never disabled for want of a handler.
TEST_F(MdiTest, SubmenuEntryTakesTheStateOfItsFirstCommand) {
  ASSERT_NE(tpl_->OpenDocumentFile(NULL), nullptr);
  HMENU hTest = ::GetSubMenu(tpl_->m_hMenuShared, 1);
  ASSERT_NE(hTest, nullptr);
  const struct {
    const char* name;
    UINT first;
    std::map<std::string, int> enables;
    bool grayed;
  } cases[] = {
      {"handler disables", ID_TEST_CMD, {{"view", 0}}, true},
      {"handler enables", ID_TEST_CMD, {{"view", 1}}, false},
      {"no handler", ID_TEST_UNHANDLED, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenuA(sub, MF_STRING, c.first, "&First");
    // Taken before the append, so the count is the position the new entry will get.
    const int pos = ::GetMenuItemCount(hTest);
    ::AppendMenuA(hTest, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), "&Sub");
    g_enables = c.enables;
    main_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hTest), MAKELPARAM(1, FALSE));
    // The entry opens a submenu and has no command ID to look it up by, so its state is read by
    // position.
    EXPECT_EQ(c.grayed, (::GetMenuState(hTest, static_cast<UINT>(pos), MF_BYPOSITION) & MF_GRAYED) != 0);
    EXPECT_EQ(sub, ::GetSubMenu(hTest, pos)) << "the entry keeps its submenu";
    ::DeleteMenu(hTest, static_cast<UINT>(pos), MF_BYPOSITION);
  }
}

// The active type's Window menu lists the children, the active one checked,
// and the frame's update pass leaves the list as the MDI client made it.
TEST_F(MdiTest, TheWindowMenuListsTheChildrenThroughTheUpdatePass) {
  CDocument* d1 = tpl_->OpenDocumentFile(NULL);
  CDocument* d2 = tpl_->OpenDocumentFile(NULL);
  ASSERT_NE(d1, nullptr);
  ASSERT_NE(d2, nullptr);
  // The second document is active after it opens. Going back to the first puts the check mark on
  // an entry that was not the last one added.
  main_->MDIActivate(Child(d1));
  HMENU window = ::GetSubMenu(tpl_->m_hMenuShared, 2);
  ASSERT_NE(window, nullptr);
  main_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), MAKELPARAM(2, FALSE));
  std::vector<std::string> items;
  for (int i = 0; i < ::GetMenuItemCount(window); ++i) {
    char text[64] = {};
    ::GetMenuStringA(window, i, text, sizeof text, MF_BYPOSITION);
    const UINT state = ::GetMenuState(window, i, MF_BYPOSITION);
    // Flattens an item to one string: "-" for a separator, and " *" after the text of a checked
    // item.
    items.push_back((state & MF_SEPARATOR) ? "-" : std::string(text) + ((state & MF_CHECKED) ? " *" : ""));
  }
  EXPECT_EQ(items, (std::vector<std::string>{"&Cascade", "&Tile", "-", "&1 Diagram1 *", "&2 Diagram2"}));
  // Its command activates the child.
  main_->SendMessage(WM_COMMAND, MAKEWPARAM(::GetMenuItemID(window, 4), 0), 0);
  // Position 4 in the list above is "&2 Diagram2", and choosing it activates the second document's
  // child.
  EXPECT_EQ(main_->MDIGetActive(), Child(d2));
}

TEST(FrameTest, StatusBarIndicatorsNeedTheirStringsAndPromptsSplitAtNewline) {
  frametest::TestApp app;
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
  auto* bar = new CStatusBar;
  // Makes the bar object go with its window, so destroying the frame at the end frees it too.
  bar->m_bAutoDelete = TRUE;
  ASSERT_TRUE(bar->Create(frame));
  const UINT good[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  EXPECT_TRUE(bar->SetIndicators(good, 4));
  // Panes follow the order of the array: 0 is the separator, 1 CAPS, 2 NUM and 3 SCRL.
  EXPECT_EQ(bar->GetPaneText(2), "NUM");
  const UINT bad[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_MISSING};
  // Each indicator's text is a string resource with the same ID. One that cannot be loaded makes
  // the call fail.
  EXPECT_FALSE(bar->SetIndicators(bad, 3));
  EXPECT_EQ(frame->GetControlBar(AFX_IDW_STATUS_BAR), bar);

  CString prompt;
  // A command's string holds the prompt and the tooltip, split by a newline. The prompt is the
  // part before it, and the tooltip request further down gets the part after it.
  frame->GetMessageString(ID_TEST_CMD, prompt);
  EXPECT_EQ(prompt, "Runs the test command");
  frame->GetMessageString(ID_TEST_NOPROMPT, prompt);
  // The prompt comes back empty, which also shows that the text from the previous call is not left
  // in place.
  EXPECT_EQ(prompt, "");
  TOOLTIPTEXTA tip = {};
  tip.hdr.code = TTN_NEEDTEXTA;
  tip.hdr.idFrom = ID_TEST_CMD;
  LRESULT result = 1;
  EXPECT_TRUE(frame->OnToolTipText(0, &tip.hdr, &result));
  EXPECT_STREQ(tip.szText, "Test command");
  // The fly-by prompt lands in the first pane.
  EXPECT_TRUE(bar->SetIndicators(good, 4));
  // The prompt goes to pane 0, the separator pane. The good indicators were set again just above
  // because the failed call may have changed the panes.
  frame->SetMessageText(ID_TEST_CMD);
  EXPECT_EQ(bar->GetPaneText(0), "Runs the test command");
  frame->DestroyWindow();
  kest::wm::ResetForTest();
  frametest::FreeTemporaries();
}

}  // namespace
