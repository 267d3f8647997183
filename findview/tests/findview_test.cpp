// The find view over a seeded database with the real scope box and result
// lists: its buttons through a search, results arriving while it is open,
// closing it during a search, its size from the template, its scope and
// criteria as the find engine reads them.
#include "ctlfixture.h"

#include <afxdocview.h>
#include <afxframe.h>
#include <controls/IExplorerItem.h>
#include <hoststandins.h>
#include <hostviews/HostViewNotify.h>
#include <kest/comctl.h>
#include <modelview/IViewSelection.h>

#include <functional>

#include "YFindView.h"

namespace ctltest {
namespace {

using hosttest::ContextDoc;
using hosttest::Controller;

// Each test gets a YFindView built by a real frame window, wired to a document and a controller
// owned by the fixture, with its scope already set to the seeded database. Tests drive the view
// through window messages and its IFindView interface, then read back control states and the
// notification codes the controller collected.
class FindViewTest : public ControlFixture {
 public:
  void SetUp() override {
    ControlFixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so this check keeps the
    // view from being built on a half-made fixture.
    if (HasFatalFailure()) return;
    baseDoc = std::make_unique<ContextDoc>(&log, doc.get());
    controller = std::make_unique<Controller>(&log);
    CCreateContext context;
    // The view's constructor is protected, so the frame creates it from its runtime class and
    // gives it the id AFX_IDW_PANE_FIRST, by which it is found below.
    context.m_pNewViewClass = RUNTIME_CLASS(YFindView);
    viewFrame = new CFrameWnd;
    ASSERT_TRUE(viewFrame->Create(NULL, "find", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 300, 200), NULL,
                                  NULL, 0, &context));
    frameWnd = viewFrame->m_hWnd;
    view = dynamic_cast<YFindView*>(CWnd::FromHandlePermanent(::GetDlgItem(viewFrame->m_hWnd, AFX_IDW_PANE_FIRST)));
    ASSERT_NE(view, nullptr);
    // The document and controller must be in place before OnInitialUpdate runs; each pointer
    // handed to the view is paired with a reference added by hand.
    view->m_pBaseDoc = baseDoc.get();
    baseDoc->AddRef();
    view->m_pViewInteraction = controller.get();
    controller->AddRef();
    // Creating a frame with Create, unlike LoadFrame, sends no initial update, so the view is
    // initialised by this direct call.
    view->OnInitialUpdate();
    view->m_scopeBox.SetPath(dbPath.c_str());
  }
  void TearDown() override {
    // The frame deletes itself with its window: only its handle is asked after a test closed it.
    if (::IsWindow(frameWnd)) ::DestroyWindow(frameWnd);
    ControlFixture::TearDown();
  }
  // GetInterface adds no reference, so callers use the pointer without releasing it.
  IFindView* Find() { return static_cast<IFindView*>(view->GetInterface(&IID_IFindView)); }
  bool Enabled(UINT id) { return view->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  std::string Text(UINT id) {
    CString s;
    view->GetDlgItemText(id, s);
    return static_cast<const char*>(s);
  }
  // The list control is the first child window of the result list, so the row count is asked of
  // that child.
  int Rows(YResultList& list) {
    return static_cast<int>(::SendMessage(::GetWindow(list.m_hWnd, GW_CHILD), LVM_GETITEMCOUNT, 0, 0));
  }
  // SendMessage returns only after the handler has run, so passing the address of the caller's
  // object is enough for the call.
  void Result(long kind, const B_DbObject& object) {
    view->SendMessage(WM_FIND_ADDRESULT, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(&object));
  }

  // Declared before the document and controller that are given its address, so it is destroyed
  // after them.
  std::vector<std::string> log;
  std::unique_ptr<ContextDoc> baseDoc;
  std::unique_ptr<Controller> controller;
  CFrameWnd* viewFrame = nullptr;
  HWND frameWnd = nullptr;
  YFindView* view = nullptr;
};

// The steps run on one view, each starting from the state the previous one left. Only the Start
// and Stop buttons add a code: the engine's own start and finish messages leave the list as it
// was, and a finish arriving after Stop changes nothing.
TEST_F(FindViewTest, TheButtonsFollowTheSearchFromIdleThroughRunningToResultsAndStopped) {
  struct Step {
    const char* what;
    std::function<void(FindViewTest*)> act;
    bool start, text, stopIsStop;
    // All codes since the view opened, not just those of this step, so the second start expects
    // two kNotifyFindStart entries.
    std::vector<int> codes;
  };
  const Step steps[] = {
      {"idle in a database", [](FindViewTest*) {}, true, true, false, {}},
      {"started", [](FindViewTest* t) { t->view->SendMessage(WM_COMMAND, IDC_FIND_START); }, false, false, true,
       {kNotifyFindStart}},
      {"engine begins", [](FindViewTest* t) { t->view->SendMessage(WM_FIND_START); }, false, false, true,
       {kNotifyFindStart}},
      {"results in", [](FindViewTest* t) { t->view->SendMessage(WM_FIND_FINISH); }, true, true, false,
       {kNotifyFindStart}},
      {"started again", [](FindViewTest* t) { t->view->SendMessage(WM_COMMAND, IDC_FIND_START); }, false, false,
       true, {kNotifyFindStart, kNotifyFindStart}},
      {"stopped", [](FindViewTest* t) { t->view->SendMessage(WM_COMMAND, IDC_FIND_STOP); }, true, true, false,
       {kNotifyFindStart, kNotifyFindStart, kNotifyFindStop}},
      {"late finish", [](FindViewTest* t) { t->view->SendMessage(WM_FIND_FINISH); }, true, true, false,
       {kNotifyFindStart, kNotifyFindStart, kNotifyFindStop}},
  };
  for (const Step& s : steps) {
    s.act(this);
    EXPECT_EQ(s.start, Enabled(IDC_FIND_START)) << s.what;
    EXPECT_EQ(s.text, Enabled(IDC_FIND_TEXT)) << s.what;
    EXPECT_EQ(s.text, Enabled(IDC_FIND_KIND)) << s.what;
    // The scope box stays usable even while the text and kind boxes are locked by a running
    // search.
    EXPECT_TRUE(Enabled(IDC_FIND_SCOPE)) << s.what;
    EXPECT_EQ(s.stopIsStop ? "Stop" : "Close", Text(IDC_FIND_STOP)) << s.what;
    EXPECT_EQ(s.codes, controller->codes) << s.what;
  }
  kest::AnimationState anim;
  ASSERT_TRUE(kest::GetAnimationState(view->m_animation.m_hWnd, &anim));
  EXPECT_FALSE(anim.playing);
}

// Typing a search text does not enable Start while the scope is "Servers"; setting the database
// path does, without the text being touched again.
TEST_F(FindViewTest, StartStaysDisabledUntilTheScopeIsADatabase) {
  view->m_scopeBox.SetPath("Servers");
  EXPECT_FALSE(Enabled(IDC_FIND_START));
  view->m_searchText.SetWindowText("Cust");
  EXPECT_FALSE(Enabled(IDC_FIND_START));
  view->m_scopeBox.SetPath(dbPath.c_str());
  EXPECT_TRUE(Enabled(IDC_FIND_START));
}

// Of five results, customer, invoice and the customer sent as a model make 3 object rows, order
// makes 1 model row, and the unknown kind 12345 adds none. Customer counts twice, so repeated hits
// are not merged.
TEST_F(FindViewTest, ResultsLandInTheListOfTheirObjectWhileTheViewIsOpen) {
  view->SendMessage(WM_COMMAND, IDC_FIND_START);
  view->SendMessage(WM_FIND_START);
  Result(kExplObjDef, customer);
  Result(kExplObjDef, invoice);
  // A model hit that is an object definition goes to the object list.
  Result(kExplModel, customer);
  Result(kExplModel, order);
  Result(12345, billing);
  EXPECT_EQ(3, Rows(view->m_objectList));
  EXPECT_EQ(1, Rows(view->m_modelList));
  view->SendMessage(WM_FIND_FINISH);
  // Another kind only swaps the shown list; a new search empties the one searched.
  view->m_searchKindBox.SetCurSel(1);
  // SetCurSel sends no CBN_SELCHANGE to the parent, so the notification is sent by hand, with the
  // control id in the low word and the code in the high word.
  view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIND_KIND, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(view->m_searchKindBox.m_hWnd));
  EXPECT_TRUE(view->m_modelList.IsWindowVisible());
  EXPECT_FALSE(view->m_objectList.IsWindowVisible());
  EXPECT_EQ(3, Rows(view->m_objectList));
  long kind = 0;
  Find()->GetSearchKind(&kind);
  EXPECT_EQ(kExplModel, kind);
  // The engine's start message alone does the emptying, and only for the current kind: the model
  // list drops to 0 while the object list keeps its 3 rows.
  view->SendMessage(WM_FIND_START);
  EXPECT_EQ(0, Rows(view->m_modelList));
  EXPECT_EQ(3, Rows(view->m_objectList));
}

TEST_F(FindViewTest, ClosingTheViewDuringASearchStopsTheSearcher) {
  view->SendMessage(WM_COMMAND, IDC_FIND_START);
  // Destroying the frame takes the view with it, but the controller belongs to the fixture and can
  // still be read afterwards.
  viewFrame->DestroyWindow();
  EXPECT_EQ((std::vector<int>{kNotifyFindStart, kNotifyFindStop}), controller->codes);
}

// While no search runs, the Stop button acts as Close: it destroys the frame and sends no code.
TEST_F(FindViewTest, ClosingTheIdleViewSendsNothingAndStopClosesIt) {
  view->SendMessage(WM_COMMAND, IDC_FIND_STOP);
  EXPECT_FALSE(::IsWindow(frameWnd));
  EXPECT_TRUE(controller->codes.empty());
}

TEST_F(FindViewTest, TheFrameTakesTheTemplatesSizeInDialogUnitsAndLosesItsSystemMenu) {
  // The low word is the horizontal base unit, covering 4 dialog units, and the high word the
  // vertical one, covering 8. With base units of 8 by 16 the limits are 320 * 8 / 4 = 640 and 230
  // * 16 / 8 = 460 pixels.
  LONG units = ::GetDialogBaseUnits();
  CRect frameRect;
  viewFrame->GetWindowRect(&frameRect);
  // Sized to the template from its creation size of 280 x 180, then only shrunk to fit the form.
  EXPECT_LE(frameRect.Width(), 320 * LOWORD(units) / 4);
  EXPECT_LE(frameRect.Height(), 230 * HIWORD(units) / 8);
  EXPECT_GT(frameRect.Width(), 280);
  EXPECT_GT(frameRect.Height(), 180);
  EXPECT_EQ(0u, viewFrame->GetStyle() & (WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX));
  CString caption;
  viewFrame->GetWindowText(caption);
  EXPECT_STREQ("Find", caption);
}

// The clip is already loaded before the first search; Start only sets it playing.
TEST_F(FindViewTest, TheClipIsLookedUpBesideTheProgramFile) {
  kest::AnimationState anim;
  ASSERT_TRUE(kest::GetAnimationState(view->m_animation.m_hWnd, &anim));
  EXPECT_EQ(kest::testing::ProgramDir() + "/search.avi", anim.file);
  view->SendMessage(WM_COMMAND, IDC_FIND_START);
  ASSERT_TRUE(kest::GetAnimationState(view->m_animation.m_hWnd, &anim));
  EXPECT_TRUE(anim.playing);
}

TEST_F(FindViewTest, EveryScopeQueryGivesBackTheBoxsReference) {
  IUnknown* probe = nullptr;
  ASSERT_TRUE(view->m_scopeBox.GetCurrentItem(&probe));
  ASSERT_NE(probe, nullptr);
  // AddRef returns the new count and the Release after it undoes the step, so the pair reads the
  // count without changing it. One reference lost per GetScope call would make the later reading
  // 100 higher.
  ULONG before = probe->AddRef();
  probe->Release();
  for (int i = 0; i < 100; ++i) {
    IExplorerItem* item = nullptr;
    long option = -1;
    ASSERT_EQ(0, Find()->GetScope(&item, &option));
    ASSERT_NE(item, nullptr);
    item->Release();
  }
  ULONG after = probe->AddRef();
  probe->Release();
  EXPECT_EQ(before, after);
  probe->Release();
}

TEST_F(FindViewTest, TheEngineReadsCriteriaAndScopeAsTheUserSetThem) {
  view->m_searchText.SetWindowText("Inv");
  struct Case {
    UINT check1, check2;
    long option1, option2;
  };
  // The first option is the inverse of its check box, so unchecked gives 1 and checked gives 0.
  // The second passes the button state on unchanged, including 2 for the indeterminate state.
  for (const Case& c : {Case{BST_UNCHECKED, BST_UNCHECKED, 1, 0}, Case{BST_CHECKED, BST_CHECKED, 0, 1},
                        Case{BST_UNCHECKED, BST_INDETERMINATE, 1, 2}}) {
    view->CheckDlgButton(IDC_FIND_OPTION1, c.check1);
    view->CheckDlgButton(IDC_FIND_OPTION2, c.check2);
    CString text;
    // Starting from -1, which no case expects, shows up an option that GetCriteria failed to
    // write.
    long o1 = -1, o2 = -1;
    EXPECT_EQ(0, Find()->GetCriteria(text, &o1, &o2));
    EXPECT_STREQ("Inv", text);
    EXPECT_EQ(c.option1, o1);
    EXPECT_EQ(c.option2, o2);
  }
  // SetScope answers 1 although it did its work.
  EXPECT_EQ(1, Find()->SetScope(CString(dbPath.c_str()), 1));
  IExplorerItem* item = nullptr;
  long option = 0;
  ASSERT_EQ(0, Find()->GetScope(&item, &option));
  EXPECT_EQ(1, option);
  EXPECT_EQ(kExplDatabase, item->GetKind());
  item->Release();
  HWND window = nullptr;
  Find()->GetViewWindow(&window);
  EXPECT_EQ(view->m_hWnd, window);
}

// With the focus in the text box neither result list is active, so both queries answer 1 and the
// caller's 77 and empty list must come back untouched.
TEST_F(FindViewTest, SelectionQueriesOutsideBothListsLeaveTheirOutputs) {
  view->m_searchText.SetFocus();
  IBaseView* base = static_cast<IBaseView*>(view->GetInterface(&IID_IBaseView));
  long kind = 77;
  ostk::list<ISelectObject*> items;
  EXPECT_EQ(1, base->QuerySelection(&kind, &items));
  EXPECT_EQ(1, base->QuerySelectionType(&kind));
  EXPECT_EQ(77, kind);
  EXPECT_TRUE(items.empty());
}

}  // namespace
}  // namespace ctltest
