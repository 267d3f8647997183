// Windows of the framework: message-map dispatch of window messages, messages
// by number and registered name, notifications and their reflection to the
// control, destruction order, and the application's message pump.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <kest/wmtest.h>

#include <string>
#include <vector>

namespace {

// Shared by all windows of these tests. Handlers append to it as they run, so its order is the
// order of the calls; it outlives each test, which is why SetUp clears it.
std::vector<std::string> g_log;

const UINT WM_PING = WM_APP + 1;
// The number is assigned at run time, so the map needs ON_REGISTERED_MESSAGE, which reads this
// variable, rather than ON_MESSAGE with a constant.
const UINT g_barNotify = ::RegisterWindowMessageA("WM_BARNOTIFY");
const UINT kChildId = 1027;
// Notification codes are negative numbers held in an unsigned field, hence the casts where one is
// stored or logged.
const int kNotifyCode = -108;  // a column click

// A control that handles its own notifications (reflected) for one code.
class CReflectingChild : public CWnd {
 public:
  afx_msg void OnReflectedUpdate() { g_log.push_back("child reflect EN_UPDATE"); }
  // ON_NOTIFY_REFLECT with a void handler counts as handled, so the parent's entry is not tried.
  // The value left in *result becomes the answer to WM_NOTIFY.
  afx_msg void OnReflectedNotify(NMHDR* hdr, LRESULT* result) {
    g_log.push_back("child reflect notify " + std::to_string(static_cast<int>(hdr->code)));
    *result = 7;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
  ON_CONTROL_REFLECT(EN_UPDATE, OnReflectedUpdate)
  ON_NOTIFY_REFLECT(kNotifyCode, OnReflectedNotify)
END_MESSAGE_MAP()

class CTestWnd : public CWnd {
 public:
  // The entry carries no name, so a search for it finds whichever object was destroyed first.
  ~CTestWnd() override { g_log.push_back("~CTestWnd"); }
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    g_log.push_back(std::string("create ") + (cs->lpszName ? cs->lpszName : ""));
    // The base handler's result is passed on because -1 from WM_CREATE would abort the creation.
    return CWnd::OnCreate(cs);
  }
  afx_msg void OnSize(UINT type, int cx, int cy) {
    g_log.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
  }
  afx_msg void OnLButtonDown(UINT flags, CPoint pt) {
    // Masking with MK_LBUTTON keeps other key and button flags out of the text; a plain left click
    // logs 1.
    g_log.push_back("lbuttondown " + std::to_string(flags & MK_LBUTTON) + " " + std::to_string(pt.x) + "," +
                    std::to_string(pt.y));
  }
  afx_msg void OnKeyDown(UINT ch, UINT rep, UINT) {
    g_log.push_back("keydown " + std::to_string(ch) + " " + std::to_string(rep));
  }
  afx_msg void OnTimer(UINT_PTR id) { g_log.push_back("timer " + std::to_string(id)); }
  afx_msg LRESULT OnPing(WPARAM w, LPARAM l) {
    g_log.push_back("ping " + std::to_string(w) + " " + std::to_string(l));
    // The handlers that answer return different non-zero values (42, 5, 7 and 3), so a sender can
    // tell which one ran; 0 means none did.
    return 42;
  }
  afx_msg LRESULT OnBarNotify(WPARAM w, LPARAM) {
    g_log.push_back("barnotify " + std::to_string(w));
    return 5;
  }
  afx_msg void OnChildUpdate() { g_log.push_back("parent EN_UPDATE"); }
  afx_msg void OnChildClicked() { g_log.push_back("parent BN_CLICKED"); }
  afx_msg void OnColumnClick(NMHDR* hdr, LRESULT* result) {
    g_log.push_back("parent notify " + std::to_string(hdr->idFrom));
    *result = 3;
  }
  afx_msg void OnDestroy() {
    g_log.push_back("destroy " + name);
    CWnd::OnDestroy();
  }
  // The last call a window's object gets, after the handle is gone, and so the place where a heap
  // object may delete itself. Nothing may touch a member after the delete.
  void PostNcDestroy() override {
    g_log.push_back("postncdestroy " + name);
    if (selfDelete) delete this;
  }
  std::string name;
  // Must stay false for an object on the stack, which its scope destroys.
  bool selfDelete = false;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_PING, OnPing)
  ON_REGISTERED_MESSAGE(g_barNotify, OnBarNotify)
  ON_EN_UPDATE(kChildId, OnChildUpdate)
  ON_BN_CLICKED(kChildId, OnChildClicked)
  ON_NOTIFY(kNotifyCode, kChildId, OnColumnClick)
END_MESSAGE_MAP()

class Windows : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  void TearDown() override {
    kest::wm::ResetForTest();
    // Unlocking with TRUE frees the temporary wrapper objects once the lock count returns to zero,
    // so it needs the matching lock first. This keeps wrappers from one test out of the next.
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
  }
  // Compares whole entries, so the expected text has to match the handler's format exactly.
  static bool Has(const std::string& entry) {
    for (auto& e : g_log)
      if (e == entry) return true;
    return false;
  }
  // Gives the first position when an entry occurs more than once, and -1 when it is absent.
  static int IndexOf(const std::string& entry) {
    for (size_t i = 0; i < g_log.size(); ++i)
      if (g_log[i] == entry) return static_cast<int>(i);
    return -1;
  }
  static BOOL CreateTop(CTestWnd& w, const char* name) {
    // The name is set before creation, so messages that arrive during it can already log it.
    w.name = name;
    return w.CreateEx(0, AfxRegisterWndClass(0), name, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, NULL,
                      NULL);
  }
};

TEST_F(Windows, WindowMessagesReachTheirEntries) {
  CTestWnd w;
  ASSERT_TRUE(CreateTop(w, "top"));
  EXPECT_TRUE(Has("create top"));  // the map sees creation: the object is attached before WM_CREATE
  EXPECT_EQ(&w, CWnd::FromHandlePermanent(w.m_hWnd));

  w.MoveWindow(10, 10, 200, 150);
  CRect rc;
  // MoveWindow sets the outer size, while WM_SIZE reports the client area. The expected text is
  // therefore built from the client rectangle, not from 200x150.
  w.GetClientRect(&rc);
  EXPECT_TRUE(Has("size 0 " + std::to_string(rc.Width()) + "x" + std::to_string(rc.Height())));

  kest::wm::Click(w.m_hWnd, CPoint(12, 34));
  // The click is only queued until the pump dispatches it; the same holds for the key below.
  kest::wm::PumpMessages();
  EXPECT_TRUE(Has("lbuttondown 1 12,34"));

  // Key messages go to the window with the focus.
  w.SetFocus();
  kest::wm::PressKey('A');
  kest::wm::PumpMessages();
  EXPECT_TRUE(Has("keydown 65 1"));

  w.SetTimer(9, 50, NULL);
  // Advancing by 60 passes the timer's 50 ms interval.
  kest::wm::AdvanceAndPump(60);
  EXPECT_TRUE(Has("timer 9"));
  w.KillTimer(9);

  // SendMessage calls the window procedure directly, so no pumping is needed and the handler's
  // result comes straight back.
  EXPECT_EQ(42, w.SendMessage(WM_PING, 3, 4));
  EXPECT_TRUE(Has("ping 3 4"));
  EXPECT_EQ(5, w.SendMessage(g_barNotify, 8, 0));
  EXPECT_TRUE(Has("barnotify 8"));
  // A message without an entry goes to the window's default procedure.
  EXPECT_EQ(0, w.SendMessage(WM_APP + 77, 0, 0));
}

TEST_F(Windows, NotificationsReflectToAControlThatHandlesThem) {
  CTestWnd parent;
  ASSERT_TRUE(CreateTop(parent, "parent"));
  CReflectingChild reflecting;
  // Both children get the same ID, so the parent's entries match either one. Only the window
  // handle in a message decides which control it is reflected to.
  ASSERT_TRUE(reflecting.Create(NULL, "r", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &parent, kChildId));
  CWnd plain;
  ASSERT_TRUE(plain.Create(NULL, "p", WS_CHILD | WS_VISIBLE, CRect(0, 30, 50, 50), &parent, kChildId));

  // The control's own entry takes EN_UPDATE; the parent never sees it.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(kChildId, EN_UPDATE), reinterpret_cast<LPARAM>(reflecting.m_hWnd));
  EXPECT_TRUE(Has("child reflect EN_UPDATE"));
  EXPECT_FALSE(Has("parent EN_UPDATE"));
  // A control without an entry leaves it to the parent.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(kChildId, EN_UPDATE), reinterpret_cast<LPARAM>(plain.m_hWnd));
  EXPECT_TRUE(Has("parent EN_UPDATE"));
  // The reflecting control has entries for other codes but none for BN_CLICKED, so this one still
  // reaches the parent.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(kChildId, BN_CLICKED), reinterpret_cast<LPARAM>(reflecting.m_hWnd));
  EXPECT_TRUE(Has("parent BN_CLICKED"));

  NMHDR hdr = {reflecting.m_hWnd, kChildId, static_cast<UINT>(kNotifyCode)};
  // 7 is the control's own result; the parent's handler would have given 3.
  EXPECT_EQ(7, parent.SendMessage(WM_NOTIFY, kChildId, reinterpret_cast<LPARAM>(&hdr)));
  EXPECT_TRUE(Has("child reflect notify " + std::to_string(kNotifyCode)));
  EXPECT_FALSE(Has("parent notify 1027"));
  // Only the sender changes. The plain control has no reflecting entry, so the parent answers with
  // 3.
  hdr.hwndFrom = plain.m_hWnd;
  EXPECT_EQ(3, parent.SendMessage(WM_NOTIFY, kChildId, reinterpret_cast<LPARAM>(&hdr)));
  EXPECT_TRUE(Has("parent notify 1027"));
  // Another code from the same control is nobody's.
  hdr.code = static_cast<UINT>(-2);
  EXPECT_EQ(0, parent.SendMessage(WM_NOTIFY, kChildId, reinterpret_cast<LPARAM>(&hdr)));
}

TEST_F(Windows, DestructionRunsParentFirstThenPostNcDestroy) {
  // Both objects live on the heap because each deletes itself in PostNcDestroy.
  CTestWnd* parent = new CTestWnd;
  parent->selfDelete = true;
  ASSERT_TRUE(CreateTop(*parent, "parent"));
  CTestWnd* child = new CTestWnd;
  child->selfDelete = true;
  child->name = "child";
  ASSERT_TRUE(child->Create(NULL, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), parent, 5));
  // The handles are copied now, since neither object may be touched after DestroyWindow.
  HWND hp = parent->m_hWnd, hc = child->m_hWnd;
  g_log.clear();
  parent->DestroyWindow();  // deletes both objects through PostNcDestroy
  EXPECT_FALSE(::IsWindow(hp));
  EXPECT_FALSE(::IsWindow(hc));
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hp));
  ASSERT_GE(IndexOf("postncdestroy parent"), 0);
  // WM_DESTROY goes to the parent before its children, but a child's window is fully gone before
  // the parent's. So the first destructor entry belongs to the child and has to follow the child's
  // PostNcDestroy.
  EXPECT_LT(IndexOf("destroy parent"), IndexOf("destroy child"));
  EXPECT_LT(IndexOf("destroy child"), IndexOf("postncdestroy child"));
  EXPECT_LT(IndexOf("destroy parent"), IndexOf("postncdestroy parent"));
  EXPECT_LT(IndexOf("postncdestroy child"), IndexOf("~CTestWnd"));
}

TEST_F(Windows, DeletingALiveWindowObjectDestroysItsWindow) {
  CTestWnd* w = new CTestWnd;
  ASSERT_TRUE(CreateTop(*w, "doomed"));
  HWND h = w->m_hWnd;
  // ~CTestWnd finishes before ~CWnd destroys the window. Message lookup and virtual calls then see
  // a plain CWnd, so the OnDestroy and PostNcDestroy of CTestWnd do not run.
  delete w;
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
  // The object's own overrides were gone: no call reached a half-deleted object.
  EXPECT_FALSE(Has("destroy doomed"));
}

TEST_F(Windows, HandleMapsAttachDetachAndSubclass) {
  // Created through the raw API, so no framework object belongs to it yet.
  HWND h = ::CreateWindowExA(0, AfxRegisterWndClass(0), "raw", WS_POPUP, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
  ASSERT_NE(nullptr, h);
  // FromHandle makes a temporary wrapper when there is no permanent object; FromHandlePermanent
  // only looks and creates nothing.
  CWnd* temp = CWnd::FromHandle(h);
  ASSERT_NE(nullptr, temp);
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
  EXPECT_EQ(temp, CWnd::FromHandle(h));  // the same temporary until idle time

  CTestWnd sub;
  ASSERT_TRUE(sub.SubclassWindow(h));
  EXPECT_EQ(&sub, CWnd::FromHandlePermanent(h));
  EXPECT_EQ(42, ::SendMessageA(h, WM_PING, 1, 2));  // now routed through the map
  // Unsubclassing puts the former window procedure back and returns the handle. Without it, the
  // destructor of sub would destroy a window that the test still uses.
  EXPECT_EQ(h, sub.UnsubclassWindow());
  EXPECT_EQ(0, ::SendMessageA(h, WM_PING, 1, 2));
  EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));

  CWnd attached;
  // Attach only enters the object in the handle map and leaves the window procedure alone.
  // FromHandle now prefers this permanent object over the earlier temporary one.
  attached.Attach(h);
  EXPECT_EQ(&attached, CWnd::FromHandle(h));
  EXPECT_EQ(h, attached.Detach());
  ::DestroyWindow(h);
}

TEST_F(Windows, WindowCallsAndTreeQueries) {
  CTestWnd top;
  ASSERT_TRUE(CreateTop(top, "tree"));
  CWnd child;
  ASSERT_TRUE(child.Create(NULL, "kid", WS_CHILD | WS_VISIBLE, CRect(5, 5, 25, 25), &top, 77));
  CWnd grandchild;
  ASSERT_TRUE(grandchild.Create(NULL, "gk", WS_CHILD | WS_VISIBLE, CRect(1, 1, 5, 5), &child, 78));
  EXPECT_EQ(&child, top.GetDlgItem(77));
  EXPECT_EQ(&top, grandchild.GetTopLevelParent());
  EXPECT_EQ(&top, child.GetParent());
  CString text;
  child.GetWindowText(text);
  EXPECT_STREQ("kid", text);
  child.SetWindowText("renamed");
  child.GetWindowText(text);
  EXPECT_STREQ("renamed", text);
  EXPECT_TRUE(child.ModifyStyle(0, WS_BORDER));
  EXPECT_FALSE(child.ModifyStyle(0, WS_BORDER));  // nothing changed
  EXPECT_TRUE(child.GetStyle() & WS_BORDER);

  // Only windows with a permanent object get the message, at every level.
  grandchild.Detach();
  HWND hg = ::GetDlgItem(child.m_hWnd, 78);
  CTestWnd permanent;
  permanent.SubclassWindow(hg);
  // The two TRUE arguments ask for all levels and for permanent objects only. The child is
  // permanent too but has no WM_PING entry, so the log line comes from the grandchild.
  top.SendMessageToDescendants(WM_PING, 11, 0, TRUE, TRUE);
  EXPECT_TRUE(Has("ping 11 0"));
  permanent.UnsubclassWindow();

  CTestWnd popup;
  popup.name = "popup";
  ASSERT_TRUE(popup.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP, 0, 0, 100, 60, top.m_hWnd, NULL));
  popup.CenterWindow(&top);
  CRect a, b;
  top.GetWindowRect(&a);
  popup.GetWindowRect(&b);
  EXPECT_EQ(a.CenterPoint().x, b.CenterPoint().x);
  EXPECT_NEAR(a.CenterPoint().y, b.CenterPoint().y, 1);
}

class CFilterApp : public CWinApp {
 public:
  CFilterApp() : CWinApp("FilterTest") {}
  BOOL PreTranslateMessage(MSG* pMsg) override {
    // Recorded before the filter test, so a message that is swallowed still shows up in seen.
    seen.push_back(pMsg->message);
    if (pMsg->message == WM_APP + 5) return TRUE;  // filtered: never dispatched
    return CWinApp::PreTranslateMessage(pMsg);
  }
  std::vector<UINT> seen;
};

TEST_F(Windows, PumpMessageOffersEachMessageToTheApplicationFirst) {
  CFilterApp app;
  CTestWnd w;
  ASSERT_TRUE(CreateTop(w, "pump"));
  // Drains what the creation queued, so seen starts with the two messages posted next.
  kest::wm::PumpMessages();
  app.seen.clear();
  w.PostMessage(WM_APP + 5, 0, 0);
  w.PostMessage(WM_PING, 6, 0);
  // Each call handles one message, so two posts need two calls.
  ASSERT_TRUE(app.PumpMessage());
  ASSERT_TRUE(app.PumpMessage());
  ASSERT_EQ(2u, app.seen.size());
  EXPECT_EQ(WM_APP + 5u, app.seen[0]);
  EXPECT_EQ(WM_PING, app.seen[1]);
  EXPECT_TRUE(Has("ping 6 0"));

  // The window system's modal loops reach it too (here a popup menu).
  app.seen.clear();
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 100, "Item");
  // The menu runs on the input already queued.
  w.PostMessage(WM_PING, 9, 0);
  // Escape closes the menu; without it TrackPopupMenu would not return. Both messages must be
  // queued before the call because it blocks.
  kest::wm::PressKey(VK_ESCAPE);
  menu.TrackPopupMenu(TPM_LEFTALIGN, 20, 20, &w);
  bool sawPing = false;
  // The menu loop may pass other messages as well, so the test searches for WM_PING rather than
  // expecting a position.
  for (UINT m : app.seen) sawPing = sawPing || m == WM_PING;
  EXPECT_TRUE(sawPing);

  PostQuitMessage(3);
  // WM_QUIT makes PumpMessage return FALSE, and the exit code stays in the wParam of the last
  // message.
  EXPECT_FALSE(app.PumpMessage());
  EXPECT_EQ(3, static_cast<int>(app.m_msgCur.wParam));
}

TEST_F(Windows, RunLoopsUntilTheMainWindowGoes) {
  CFilterApp app;
  CTestWnd* main = new CTestWnd;
  main->selfDelete = true;
  ASSERT_TRUE(CreateTop(*main, "main"));
  app.m_pMainWnd = main;
  // Posted ahead of WM_CLOSE, so it is handled while the window still exists.
  main->PostMessage(WM_PING, 1, 0);
  main->PostMessage(WM_CLOSE);  // the default closing destroys it, which posts the quit
  EXPECT_EQ(0, app.Run());
  EXPECT_TRUE(Has("ping 1 0"));
  EXPECT_TRUE(Has("postncdestroy main"));
  // The framework clears the pointer when the main window goes, so the application does not keep
  // the address of the deleted object.
  EXPECT_EQ(nullptr, app.m_pMainWnd);
}

TEST_F(Windows, MenusWrapHandlesAndRefuseStaleOnes) {
  CMenu bar;
  ASSERT_TRUE(bar.CreateMenu());
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_STRING, 10, "&Open");
  popup.AppendMenu(MF_SEPARATOR);
  popup.AppendMenu(MF_STRING, 11, "&Close");
  // The bar becomes the owner of the submenu. Detaching keeps the destructor of popup from
  // destroying the same handle again.
  HMENU hp = popup.Detach();
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(hp), "&File");
  // This is a temporary wrapper owned by the framework: the test must not delete it or use it
  // after the temporary maps are freed below.
  CMenu* sub = bar.GetSubMenu(0);
  ASSERT_NE(nullptr, sub);
  // The separator counts as an item, which puts "&Close" at position 2.
  EXPECT_EQ(3u, sub->GetMenuItemCount());
  EXPECT_EQ(11u, sub->GetMenuItemID(2));
  CString s;
  sub->GetMenuString(10, s, MF_BYCOMMAND);
  EXPECT_STREQ("&Open", s);
  sub->EnableMenuItem(11, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_TRUE(sub->GetMenuState(11, MF_BYCOMMAND) & MF_GRAYED);
  bar.DestroyMenu();
  // Frees the wrapper from GetSubMenu, so the lookup below cannot simply return it.
  AfxLockTempMaps();
  AfxUnlockTempMaps(TRUE);
  EXPECT_EQ(nullptr, CMenu::FromHandle(hp));  // destroyed with its bar
}

}  // namespace
