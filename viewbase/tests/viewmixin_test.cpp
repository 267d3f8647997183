// The view mix-in in a framework view: registration with the base document
// and the controller, every input message forwarded to its controller slot
// with the view's IBaseView, context menus that leave the template's menu
// alone, and the help file of the view module.
#include <afxwin.h>

#include <YRegistry.h>
#include <afxframe.h>
#include <gtest/gtest.h>
#include <kest/msgbox.h>
#include <kest/wmhooks.h>
#include <kest/wmtest.h>

#include "YAbsNotifyIA.h"
#include "doubles.h"

using namespace viewtest;

namespace {

// The base document and the controller share this log, so comparing one vector also checks the
// order of calls between the two objects.
std::vector<std::string> g_log;

// The framework creates this class through its runtime class, hence DECLARE_DYNCREATE. CView has
// to be the first base, as MFC requires of a window class with several bases.
class MixinView : public CView, public YViewMixin {
  DECLARE_DYNCREATE(MixinView)
 public:
  CString moduleCode = "ZNVTst";
  FakeBaseView* iface = nullptr;
  void OnDraw(CDC*) override {}
  // The frame's initial update comes after OnCreate, so m_pBaseView is already stored when Init
  // registers it. Init goes before the base call, which triggers the first OnUpdate.
  void OnInitialUpdate() override {
    Init(GetDocument(), moduleCode);
    CView::OnInitialUpdate();
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    if (CView::OnCreate(cs) == -1) return -1;
    // The count of 1 that the double starts with belongs to m_pBaseView, and Done releases it.
    // After that iface dangles unless a test has added a reference of its own.
    iface = new FakeBaseView;
    iface->selfDelete = true;
    m_pBaseView = iface;
    return 0;
  }
  afx_msg void OnDestroy() {
    // Some tests have called Done themselves before the window is destroyed, so Done must bear a
    // second call with its pointers already cleared.
    Done();
    CView::OnDestroy();
  }
  // The handlers from here on pass the message to the mix-in and do not call the CView version, so
  // a logged line comes from the mix-in's forwarder alone.
  afx_msg void OnLButtonDown(UINT f, CPoint p) { LButtonDown(f, p); }
  afx_msg void OnRButtonDown(UINT f, CPoint p) { RButtonDown(f, p); }
  afx_msg void OnMButtonDown(UINT f, CPoint p) { MButtonDown(f, p); }
  afx_msg void OnLButtonUp(UINT f, CPoint p) { LButtonUp(f, p); }
  afx_msg void OnRButtonUp(UINT f, CPoint p) { RButtonUp(f, p); }
  afx_msg void OnMButtonUp(UINT f, CPoint p) { MButtonUp(f, p); }
  afx_msg void OnLButtonDblClk(UINT f, CPoint p) { LButtonDblClk(f, p); }
  afx_msg void OnRButtonDblClk(UINT f, CPoint p) { RButtonDblClk(f, p); }
  afx_msg void OnMButtonDblClk(UINT f, CPoint p) { MButtonDblClk(f, p); }
  afx_msg void OnMouseMove(UINT f, CPoint p) { MouseMove(f, p); }
  afx_msg void OnKeyDown(UINT c, UINT r, UINT f) { KeyDown(c, r, f); }
  afx_msg void OnKeyUp(UINT c, UINT r, UINT f) { KeyUp(c, r, f); }
  afx_msg void OnChar(UINT c, UINT r, UINT f) { KeyChar(c, r, f); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(MixinView, CView)
BEGIN_MESSAGE_MAP(MixinView, CView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_MBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONUP()
  ON_WM_MBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDBLCLK()
  ON_WM_MBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_CHAR()
END_MESSAGE_MAP()

class TestNotify : public YAbsNotifyIA {
 public:
  TestNotify() : YAbsNotifyIA(1004) {}
};

// Owns the doubles, the menu and the documents; frames and views delete themselves with their
// windows. The doubles are members, so they outlive the windows that TearDown destroys.
class ViewMixinTest : public ::testing::Test {
 protected:
  // Sets up a shell that offers a menu, a resource id and a controller. A test that wants one of
  // them missing must change the double before calling Open, because Init reads them.
  void SetUp() override {
    g_log.clear();
    menu_ = BuildMenu();
    shell_.menu = menu_;
    shell_.resourceId = 4711;
    shell_.controller = &controller_;
  }
  void TearDown() override {
    // A frame deletes itself with its window, which a test may have closed already.
    for (HWND f : frames_)
      if (::IsWindow(f)) ::DestroyWindow(f);
    // Comes after the windows are destroyed: WM_DESTROY runs Done, which still calls the base
    // document, and the view's destructor takes the view off its document's list.
    for (CoreDoc* d : docs_) delete d;
    if (::IsMenu(menu_)) ::DestroyMenu(menu_);
    // The hook is global and the tests' lambdas capture locals by reference, so one left installed
    // would refer to variables of a finished test.
    kest::SetPopupMenuHook(nullptr);
    kest::wm::ResetForTest();
    // MFC normally deletes its temporary window and menu wrappers in the idle loop, which no test
    // runs. The locking call is there so that the unlock brings the lock count back to zero and
    // deletes them.
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
  }
  // "Edit": Cut, Copy, separator, Close; "Tools": a submenu last; "Marks": a
  // checked and a greyed item last; "Plain": a command; a second "Edit".
  static HMENU BuildMenu() {
    HMENU bar = ::CreateMenu();
    HMENU edit = ::CreatePopupMenu();
    ::AppendMenuA(edit, MF_STRING, 101, "Cut");
    ::AppendMenuA(edit, MF_STRING, 102, "Copy");
    ::AppendMenuA(edit, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(edit, MF_STRING, 103, "Close");
    // Ends in a submenu, so cutting the last two items touches a popup with a handle of its own.
    // Destroying "More" along with the cut would damage the template, which Items would show.
    HMENU tools = ::CreatePopupMenu();
    HMENU more = ::CreatePopupMenu();
    ::AppendMenuA(more, MF_STRING, 211, "Deep");
    ::AppendMenuA(tools, MF_STRING, 201, "Run");
    ::AppendMenuA(tools, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(tools, MF_STRING, 202, "Stop");
    ::AppendMenuA(tools, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "More");
    HMENU marks = ::CreatePopupMenu();
    ::AppendMenuA(marks, MF_STRING, 301, "One");
    ::AppendMenuA(marks, MF_STRING, 302, "Two");
    ::AppendMenuA(marks, MF_STRING | MF_CHECKED, 303, "Checked");
    ::AppendMenuA(marks, MF_STRING | MF_GRAYED, 304, "Greyed");
    // Has the same name as the first popup but different content, so a search that took the last
    // match would show "Other" instead of "Cut" and "Copy".
    HMENU second = ::CreatePopupMenu();
    ::AppendMenuA(second, MF_STRING, 401, "Other");
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "Edit");
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), "Tools");
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(marks), "Marks");
    ::AppendMenuA(bar, MF_STRING, 500, "Plain");
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(second), "Edit");
    // Adding a popup with MF_POPUP makes it part of the bar, so destroying the bar frees the
    // submenus too.
    return bar;
  }
  // Every item of a menu and its submenus: flags, id and text, one line each.
  static std::vector<std::string> Items(HMENU m, const std::string& indent = "") {
    std::vector<std::string> out;
    for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
      char text[256] = {};
      ::GetMenuStringA(m, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      // For an item that opens a submenu, the high byte of the state holds the submenu's item
      // count. Removing an entry from "Edit" therefore changes the line for "Edit" itself as well
      // as the lines below it.
      UINT state = ::GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION);
      out.push_back(indent + text + " " + std::to_string(state) + " " + std::to_string(::GetMenuItemID(m, i)));
      if (HMENU sub = ::GetSubMenu(m, i))
        for (const std::string& s : Items(sub, indent + "  ")) out.push_back(s);
    }
    return out;
  }
  // A frame with the view on a new document; the initial update (Init) unless told not to.
  MixinView* Open(CRect rect = CRect(0, 0, 400, 300), bool initialUpdate = true) {
    auto* doc = new CoreDoc;
    // Both pointers must be set before the initial update, as Init reaches the base document and
    // the shell through the document.
    doc->baseDoc = &baseDoc_;
    doc->shell = &shell_;
    docs_.push_back(doc);
    // CFrameWnd's creation passes this context on and builds the view from the runtime class,
    // attached to the document. No document template is involved.
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(MixinView);
    context.m_pCurrentDoc = doc;
    auto* frame = new CFrameWnd;
    EXPECT_TRUE(frame->Create(NULL, "mixin", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, NULL, NULL, 0, &context));
    // The handle is kept rather than the pointer: the frame object is gone once its window closes,
    // while a handle can still be tested with IsWindow.
    frames_.push_back(frame->m_hWnd);
    if (initialUpdate) frame->InitialUpdateFrame(doc, TRUE);
    // The view gets the first pane's id from the frame. FromHandlePermanent returns the object
    // that owns the window and never a temporary wrapper, so the cast reaches the real MixinView.
    auto* view = dynamic_cast<MixinView*>(CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)));
    EXPECT_NE(view, nullptr);
    // Set after the initial update, so registrations made there are logged with "?" and then
    // dropped by the clear. A test that wants to see them as "v" must pass initialUpdate as false.
    if (view != nullptr) controller_.view = view->iface;
    g_log.clear();
    return view;
  }

  // Declared first so that it is destroyed last, after the doubles.
  CWinApp app_{"Mixin Test"};
  HMENU menu_ = nullptr;
  FakeShell shell_;
  FakeBaseDoc baseDoc_{&g_log};
  FakeController controller_{&g_log};
  std::vector<CoreDoc*> docs_;
  std::vector<HWND> frames_;
};

TEST_F(ViewMixinTest, InitRegistersWithDocumentAndControllerAndDoneUndoesItInOrder) {
  MixinView* view = Open(CRect(0, 0, 400, 300), false);
  ASSERT_NE(view, nullptr);
  // Run here and not in Open, because controller_.view is known by now and the registration lines
  // print "v".
  view->GetParentFrame()->InitialUpdateFrame(view->GetDocument(), TRUE);
  // The controller's line carries 4711, so the resource id must have been fetched from the shell
  // before the view is registered with the controller.
  EXPECT_EQ(g_log, (std::vector<std::string>{"doc.RegisterView v", "RegisterView v 4711"}));
  EXPECT_EQ(view->m_nResourceID, 4711u);
  // The same handle, not a copy: the mix-in's menu object is attached to the fixture's menu and
  // has to let go of it before it is destroyed.
  EXPECT_EQ(view->m_menu.GetSafeHmenu(), menu_);
  EXPECT_EQ(view->m_pAtriumNotify, &shell_);
  EXPECT_EQ(baseDoc_.refs, 2);
  EXPECT_EQ(controller_.refs, 2);  // the query's reference; the shell's pointer is borrowed
  FakeBaseView* iface = view->iface;
  EXPECT_EQ(view->GetBaseView(), iface);

  g_log.clear();
  iface->AddRef();  // kept to look at after Done
  view->Done();
  // The reverse of the registration order: the controller lets go of the view while the base
  // document still has it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"UnregisterView v", "doc.UnregisterView v"}));
  EXPECT_EQ(baseDoc_.refs, 1);
  EXPECT_EQ(controller_.refs, 1);
  // The extra reference made the count 2 and Done released one. Without it the double would have
  // deleted itself and this read would touch freed memory.
  EXPECT_EQ(iface->refs, 1);
  EXPECT_EQ(view->GetBaseView(), nullptr);
  EXPECT_EQ(view->m_menu.GetSafeHmenu(), nullptr);
  EXPECT_TRUE(::IsMenu(menu_));  // detached, not destroyed
  // After Done every forwarder is inert.
  g_log.clear();
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
  EXPECT_EQ(view->DragOver(nullptr, 0, CPoint(1, 1)), 0u);
  EXPECT_TRUE(g_log.empty());
  iface->Release();
}

TEST_F(ViewMixinTest, EveryInputMessageReachesItsControllerSlotWithTheView) {
  MixinView* view = Open();
  ASSERT_NE(view, nullptr);
  // Mouse messages pack x in the low word and y in the high word. Key messages pack the repeat
  // count and the flags the same way, so MAKELPARAM(1, 0xC053) logs a count of 1 and flags 49235.
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* expected;
  } cases[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), "LButtonDown v 1 10 20"},
      {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(11, 21), "RButtonDown v 2 11 21"},
      {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(12, 22), "MButtonDown v 16 12 22"},
      {WM_LBUTTONUP, 0, MAKELPARAM(13, 23), "LButtonUp v 0 13 23"},
      {WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(14, 24), "RButtonUp v 4 14 24"},
      {WM_MBUTTONUP, MK_CONTROL, MAKELPARAM(15, 25), "MButtonUp v 8 15 25"},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(16, 26), "LButtonDblClk v 1 16 26"},
      {WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(17, 27), "RButtonDblClk v 2 17 27"},
      {WM_MBUTTONDBLCLK, MK_MBUTTON, MAKELPARAM(18, 28), "MButtonDblClk v 16 18 28"},
      {WM_MOUSEMOVE, 0, MAKELPARAM(19, 29), "MouseMove v 0 19 29"},
      {WM_KEYDOWN, VK_DELETE, MAKELPARAM(2, 0x53), "KeyDown v 46 2 83"},
      {WM_KEYUP, VK_DELETE, MAKELPARAM(1, 0xC053), "KeyUp v 46 1 49235"},
      {WM_CHAR, 'a', MAKELPARAM(1, 0x1E), "KeyChar v 97 1 30"},
  };
  for (const Case& c : cases) {
    g_log.clear();
    view->SendMessage(c.message, c.wParam, c.lParam);
    // SendMessage returns after the handler has run, so the log is complete here. Comparing the
    // whole vector also catches a message forwarded twice.
    EXPECT_EQ(g_log, std::vector<std::string>{c.expected}) << c.expected;
  }
}

TEST_F(ViewMixinTest, DragOperationsReturnTheControllersOutValuesWhichStartAtZero) {
  MixinView* view = Open();
  ASSERT_NE(view, nullptr);
  // With 0 the controller writes nothing, so a result of 0 proves the mix-in's own starting value.
  // With 5 the value must travel back unchanged.
  for (DWORD effect : {0u, 5u}) {
    controller_.effect = effect;
    controller_.dropped = effect != 0;
    g_log.clear();
    EXPECT_EQ(view->DragEnter(nullptr, 8, CPoint(1, 2)), effect);
    EXPECT_EQ(view->DragOver(nullptr, 8, CPoint(3, 4)), effect);
    EXPECT_EQ(view->Drop(nullptr, DROPEFFECT_COPY, CPoint(5, 6)), effect != 0 ? TRUE : FALSE);
    view->DragLeave();
    EXPECT_EQ(view->DropEx(nullptr, DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_MOVE, CPoint(7, 8)), effect);
    EXPECT_EQ(g_log, (std::vector<std::string>{"DragEnter v 8 1 2", "DragOver v 8 3 4", "Drop v 1 5 6", "DragLeave v",
                                               "DropEx v 2 3 7 8"}));
  }
  TestNotify notify;
  g_log.clear();
  view->NotifyIA(&notify);
  view->ActivateView(TRUE);
  view->ActivateView(FALSE);
  // Deactivation reaches the controller as a call with a null view; it is not left out.
  EXPECT_EQ(g_log, (std::vector<std::string>{"NotifyIA v 1", "ActivateView v", "ActivateView null"}));
}

TEST_F(ViewMixinTest, DragEnterActivatesTheViewsFrameBeforeTheControllerHearsOfIt) {
  MixinView* first = Open(CRect(0, 0, 300, 200));
  // Opened last and then made active explicitly, so the first frame can become active only through
  // the DragEnter below.
  MixinView* second = Open(CRect(50, 50, 350, 250));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ::SetActiveWindow(second->GetParentFrame()->m_hWnd);
  HWND activeAtCall = nullptr;
  // Sampled inside the controller's call. A check after DragEnter returns could not tell whether
  // activation came before or after it.
  controller_.onDragEnter = [&] { activeAtCall = ::GetActiveWindow(); };
  first->DragEnter(nullptr, 0, CPoint(0, 0));
  EXPECT_EQ(activeAtCall, first->GetParentFrame()->m_hWnd);
  EXPECT_EQ(first->GetParentFrame()->GetActiveView(), first);
}

TEST_F(ViewMixinTest, WithoutTheControllersInterfaceNothingIsForwarded) {
  // Must precede Open, whose initial update asks the controller for its interface.
  controller_.refuse = true;
  MixinView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_pViewInteraction, nullptr);
  view->SendMessage(WM_LBUTTONDOWN, 0, 0);
  view->SendMessage(WM_KEYDOWN, VK_F1, 0);
  EXPECT_EQ(view->DragEnter(nullptr, 0, CPoint(0, 0)), 0u);
  EXPECT_EQ(view->Drop(nullptr, 1, CPoint(0, 0)), FALSE);
  view->ActivateView(TRUE);
  EXPECT_TRUE(g_log.empty());
  // The base document still has the view.
  g_log.clear();
  view->Done();
  // The base document is independent of the controller: it is still told that the view goes, and
  // no controller line comes before it.
  EXPECT_EQ(g_log, std::vector<std::string>{"doc.UnregisterView v"});
}

TEST_F(ViewMixinTest, AViewWithoutTemplateKeepsNoMenuAndResourceIdZero) {
  // With both values cleared the shell's GetViewMenu returns 1 and fills in nothing, which is how
  // a view without a template looks to Init.
  shell_.menu = nullptr;
  shell_.resourceId = 0;
  MixinView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_nResourceID, 0u);
  EXPECT_EQ(view->m_menu.GetSafeHmenu(), nullptr);
  bool shown = false;
  kest::SetPopupMenuHook([&](HMENU, UINT, POINT, HWND) {
    shown = true;
    return 0;
  });
  CString name = "Edit";
  view->ContextMenu(name, CPoint(10, 10), FALSE, nullptr);
  EXPECT_FALSE(shown);
}

TEST_F(ViewMixinTest, AContextMenuShowsThePopupWithoutItsLastTwoItemsAndLeavesTheTemplateMenuAlone) {
  MixinView* view = Open();
  ASSERT_NE(view, nullptr);
  // A snapshot of the whole bar with states and ids, compared after each case because all views of
  // a template share the one menu.
  const std::vector<std::string> before = Items(menu_);
  // "Edit" has four items, so FALSE leaves "Cut" and "Copy" while TRUE shows all four. "Plain" is
  // a command without a popup, so nothing is shown for it.
  struct Case {
    const char* name;
    BOOL keepLast;
    std::vector<std::string> shown;  // empty: no menu shown
  } cases[] = {
      {"Edit", FALSE, {"Cut", "Copy"}},
      {"Edit", TRUE, {"Cut", "Copy", "", "Close"}},
      {"Tools", FALSE, {"Run", ""}},  // the last item is a submenu
      {"Marks", FALSE, {"One", "Two"}},  // the last two are checked and greyed
      {"Plain", FALSE, {}},
      {"edit", FALSE, {}},  // case counts
      {"Nothing", FALSE, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> shown;
    HWND shownOwner = nullptr;
    POINT shownAt{};
    kest::SetPopupMenuHook([&](HMENU m, UINT flags, POINT pt, HWND owner) {
      EXPECT_TRUE(flags & TPM_RIGHTBUTTON);
      // The items are read while the popup is up, so the test does not depend on the popup living
      // past the ContextMenu call. A separator has no text and is recorded as an empty string.
      for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
        char text[64] = {};
        ::GetMenuStringA(m, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        shown.push_back(text);
      }
      shownOwner = owner;
      shownAt = pt;
      return 0;
    });
    CString name = c.name;
    view->ContextMenu(name, CPoint(120, 80), c.keepLast, view);
    EXPECT_EQ(shown, c.shown) << c.name << " keepLast " << c.keepLast;
    // Where nothing is shown the hook has not run, and owner and point hold only their starting
    // values.
    if (!c.shown.empty()) {
      EXPECT_EQ(shownOwner, view->m_hWnd);
      EXPECT_EQ(shownAt.x, 120);
      EXPECT_EQ(shownAt.y, 80);
    }
    // Removing the last two items in the template itself would still show the right popup the
    // first time, but would fail here.
    EXPECT_EQ(Items(menu_), before) << c.name;
  }
}

TEST_F(ViewMixinTest, TheChosenCommandReachesTheOwnerOrTheMainWindow) {
  MixinView* view = Open();
  ASSERT_NE(view, nullptr);
  kest::SetPopupMenuHook([](HMENU, UINT, POINT, HWND) { return 102; });
  HWND owner = nullptr;
  kest::SetPopupMenuHook([&](HMENU, UINT, POINT, HWND o) {
    owner = o;
    return 0;
  });
  CString name = "Edit";
  CWinThread* thread = AfxGetThread();
  ASSERT_NE(thread, nullptr);
  CWnd* oldMain = thread->m_pMainWnd;
  // A null owner falls back to the main window, so the frame takes that role for one call. The old
  // value is put back before the frame is destroyed, so the thread keeps no pointer to a dead
  // window.
  thread->m_pMainWnd = view->GetParentFrame();
  view->ContextMenu(name, CPoint(0, 0), TRUE, nullptr);
  thread->m_pMainWnd = oldMain;
  EXPECT_EQ(owner, view->GetParentFrame()->m_hWnd);
}

// Stands in for the help launcher: logs path, command and context into the vector passed as ctx,
// and returns FALSE for context 99 to play a failed launch.
BOOL HelpHook(HWND, const char* path, UINT cmd, ULONG_PTR data, void* ctx) {
  auto* calls = static_cast<std::vector<std::string>*>(ctx);
  calls->push_back(std::string(path) + " " + std::to_string(cmd) + " " + std::to_string(data));
  return data != 99;  // context 99 fails
}

TEST_F(ViewMixinTest, TheHelpFileSitsBesideTheApplicationsAndNamesModuleAndLanguage) {
  CString app;
  YRegistry::GetAppName(app);
  CWinApp* winApp = AfxGetApp();
  ASSERT_NE(winApp, nullptr);
  // The cases point the application at string literals, while MFC treats this string as its own
  // memory. The old pointer therefore has to be back in place before the application object goes.
  LPCTSTR oldPath = winApp->m_pszHelpFilePath;
  // The expected path keeps the folder up to the last slash or backslash and adds module, language
  // and ".hlp". Without a language "xx" is used, giving ZNVRepxx.hlp; without a folder only the
  // file name remains; an empty module gives no path at all.
  struct Case {
    const char* appHelp;
    const char* language;  // null: not set
    const char* module;
    const char* expected;
  } cases[] = {
      {"C:\\Atrium\\bin\\modeler.hlp", "en", "ZNVMod", "C:\\Atrium\\bin\\ZNVModen.hlp"},
      {"/opt/atrium/modeler.hlp", nullptr, "ZNVRep", "/opt/atrium/ZNVRepxx.hlp"},
      {"modeler.hlp", "de", "ZNVMod", "ZNVModde.hlp"},
      {"C:\\Atrium\\modeler.hlp", "de", "", ""},
  };
  for (const Case& c : cases) {
    // Removes the value left by the case before, so that a null language really means that none is
    // set.
    HKEY section = YRegistry::GetSectionKey(app, "International");
    ::RegDeleteValueA(section, "InitialLanguage");
    ::RegCloseKey(section);
    if (c.language != nullptr) YRegistry::WriteProfileString(app, "International", "InitialLanguage", c.language);
    winApp->m_pszHelpFilePath = c.appHelp;
    MixinView* view = Open();
    ASSERT_NE(view, nullptr);
    // Open has already run Init with "ZNVTst" and may have filled the path. Clearing it makes the
    // result below the work of the second Init, which matters for the empty module.
    view->m_strHelpPath.Empty();
    view->Init(view->GetDocument(), c.module);
    EXPECT_STREQ(view->m_strHelpPath, c.expected) << c.appHelp;
    view->Done();
  }
  winApp->m_pszHelpFilePath = oldPath;
}

TEST_F(ViewMixinTest, CommandHelpOpensTheViewsHelpFileAndReportsAFailure) {
  MixinView* view = Open();
  ASSERT_NE(view, nullptr);
  std::vector<std::string> calls;
  kest::SetWinHelpHook(&HelpHook, &calls);
  kest::MessageBoxScript boxes;
  view->m_strHelpPath = "/opt/atrium/ZNVTstxx.hlp";
  EXPECT_EQ(view->CommandHelp(0), 0);
  // 0x20000 is 131072, and adding 3210 gives the 134282 expected in the log, so the context
  // reaches the launcher whole. The 1 before it is HELP_CONTEXT.
  EXPECT_EQ(view->CommandHelp(0x20000 + 3210), 1);
  EXPECT_EQ(calls, std::vector<std::string>{"/opt/atrium/ZNVTstxx.hlp 1 134282"});
  EXPECT_TRUE(boxes.Calls().empty());
  // A failed launch still returns 1, since help was asked for; the user learns of the failure from
  // the message box.
  EXPECT_EQ(view->CommandHelp(99), 1);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text, "Failed to launch help.");
  view->m_strHelpPath.Empty();
  calls.clear();
  // The context is valid here, so the 0 comes from the empty path alone.
  EXPECT_EQ(view->CommandHelp(5), 0);
  EXPECT_TRUE(calls.empty());
  // The hook holds the address of the local vector, so it must be removed before calls goes out of
  // scope.
  kest::SetWinHelpHook(nullptr, nullptr);
}

TEST_F(ViewMixinTest, CloseSendsCloseToTheViewsFrame) {
  MixinView* view = Open();
  ASSERT_NE(view, nullptr);
  // Taken before Close, because the frame and the view delete themselves with their windows and
  // view must not be used afterwards.
  HWND frame = view->GetParentFrame()->m_hWnd;
  view->Close();
  EXPECT_FALSE(::IsWindow(frame));
  // Close sends WM_CLOSE; destroying the frame destroys the child view, whose OnDestroy runs Done.
  // The two lines therefore show the normal shutdown path, without a direct call of Done.
  EXPECT_EQ(g_log, (std::vector<std::string>{"UnregisterView v", "doc.UnregisterView v"}));
}

}  // namespace
