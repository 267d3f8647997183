// A user's session on the model view with the real controller, on a display
// (a virtual X server): every gesture comes as synthetic input through the
// window system (XTest), the database and the view are checked after each
// step, and a picture of the screen is kept in the build tree after each.
#include "ControllerViewFixture.h"

#include <kest/hooks.h>
#include <kest/x11backend.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>

// After the framework's headers: Xlib's macros would change their names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "../../platform/win32/display/x11/tests/xserver.h"

namespace viewtest2 {
namespace {

class ControllerScreenTest : public ControllerViewTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(kest::IsHeadless());
    ControllerViewTest::SetUp();
    d = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, d);
    Settle();
  }
  void TearDown() override {
    if (d != nullptr) XCloseDisplay(d);
    ControllerViewTest::TearDown();
  }

  // Everything the window system has sent is handled.
  void Settle() {
    XSync(d, False);
    for (int i = 0; i < 50; ++i) {
      kest::display::x11::Sync();
      if (kest::wm::PumpMessages() == 0) break;
    }
    kest::display::x11::Sync();
  }
  template <class Pred>
  bool SettleUntil(Pred done) {
    for (int i = 0; i < 100; ++i) {
      Settle();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  void XMove(CPoint client) {
    v->ClientToScreen(&client);
    XTestFakeMotionEvent(d, -1, client.x, client.y, CurrentTime);
    XSync(d, False);
  }
  void XButton(bool down) {
    XTestFakeButtonEvent(d, 1, down ? True : False, CurrentTime);
    XSync(d, False);
  }
  void XKey(KeySym sym, bool shift = false) {
    const KeyCode shiftKey = XKeysymToKeycode(d, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(d, shiftKey, True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), False, CurrentTime);
    if (shift) XTestFakeKeyEvent(d, shiftKey, False, CurrentTime);
    XSync(d, False);
  }
  void XType(const std::string& text) {
    for (char ch : text) {
      if (ch == ' ') XKey(XK_space);
      else XKey(static_cast<KeySym>(std::tolower(static_cast<unsigned char>(ch))), std::isupper(static_cast<unsigned char>(ch)));
    }
  }
  // The pointer leaves the objects before time passes, so that no dwell arms a connection.
  void Rest() {
    XMove(At({800, 1100}));
    Settle();
    kest::wm::AdvanceAndPump(1000);
  }
  void XClick(CPoint client) {
    XMove(client);
    Settle();
    XButton(true);
    XButton(false);
    Settle();
    Rest();
  }
  // Sent as a whole before it is handled: a press may start a loop of the
  // view's own (the tracker's) that takes the rest.
  void XDrag(CPoint from, CPoint to) {
    XMove(from);
    Settle();
    XButton(true);
    for (int i = 1; i <= 4; ++i) XMove({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
    XButton(false);
    Settle();
  }
  // The whole screen, as the user sees it, in the build tree.
  void Shot(const std::string& step) {
    Settle();
    v->UpdateWindow();
    GdiFlush();
    kest::display::x11::Sync();
    kest::x11test::WriteScreenPng(std::string(KEST_CONTROLLER_SHOTS) + "-" + step + ".png");
  }
  // The rename box shows itself a moment after it opens; keys go to it then.
  void ShowBox() {
    kest::wm::AdvanceAndPump(100);
    Settle();
    EXPECT_TRUE(v->m_directEdit.IsWindowVisible());
  }
  YModelTxtRep* NameText(B_ObjOcc const& occ) {
    YHasPlacingRep* rep = RepOf(v, occ);
    return rep != nullptr ? dynamic_cast<YModelTxtRep*>(rep->FindTxtItem(kest::testing::kText)) : nullptr;
  }

  Display* d = nullptr;
};

TEST_F(ControllerScreenTest, ASessionOfGesturesThroughTheWindowSystem) {
  rules.namePlace[kSymbol] = 8;
  rules.destSymbols = {kSymbol};
  rules.allowed = {{{kSymbol, kSymbol}, {kCxnType}}};
  names().taken = {"Order received", "Check order"};
  Shot("01-open");

  XClick(At({400, 300}));
  EXPECT_TRUE(Selected(a));
  Shot("02-selected");

  // a move down by more than the object's height
  XDrag(At({250, 230}), At({250, 530}));
  EXPECT_TRUE(SettleUntil([&] { return Stored(a).y > 400; })) << Stored(a).y;
  EXPECT_TRUE(OnOutline(Route(c).front(), OuterRect(a)));
  EXPECT_EQ(Route(c), ViewRoute(c));
  EXPECT_EQ(0, Held());
  Shot("03-moved");

  // a resize through the bottom-right handle
  ASSERT_TRUE(Selected(a));
  ASSERT_NE(nullptr, v->GetTracker());
  CRect frame;
  v->GetTracker()->GetTrueRect(&frame);
  const CPoint handle(frame.right - 2, frame.bottom - 2);
  XDrag(handle, {handle.x + 40, handle.y + 20});
  EXPECT_TRUE(SettleUntil([&] { return a.Size().x > 400; })) << a.Size().x;
  EXPECT_GT(a.Size().y, 200);
  EXPECT_TRUE(OnOutline(Route(c).front(), OuterRect(a)));
  EXPECT_EQ(0, Held());
  Rest();
  Shot("04-resized");

  // a new object of the chosen symbol, named in the box
  ASSERT_EQ(0, tools->SetTool(kToolNewObject, kSymbol));
  const size_t objects = Objects().size();
  bool opened = false;
  app->whenIdle = [&] {
    opened = v->m_directEdit.IsEditing();
    ShowBox();
    XType("Ship goods");
    Shot("05-naming");
    XKey(XK_Return);
  };
  XMove(At({1400, 700}));
  Settle();
  XButton(true);
  XButton(false);
  Settle();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(SettleUntil([&] { return !v->m_directEdit.IsEditing(); }));
  ASSERT_EQ(objects + 1, Objects().size());
  const B_ObjOcc made = Objects().back();
  EXPECT_EQ("Ship goods", NameOf(made));
  ASSERT_NE(nullptr, NameText(made));
  EXPECT_EQ("Ship goods", std::string(NameText(made)->GetValueText().GetString()));
  XKey(XK_Escape);
  EXPECT_TRUE(SettleUntil([&] { return tools->GetTool(nullptr) == kToolSelect; }));
  EXPECT_EQ(0, mdoc->brackets);
  EXPECT_EQ(0, Held());
  Rest();
  Shot("06-created");

  // a connection from the new object, armed by resting on it
  const size_t cxns = Cxns().size();
  XMove(Centre(made));
  Settle();
  kest::wm::AdvanceAndPump(600);
  EXPECT_TRUE(Iface(v)->IsEdgeCreateArmed());
  XDrag(Centre(made), Centre(b));
  EXPECT_TRUE(SettleUntil([&] { return Cxns().size() == cxns + 1; }));
  if (Cxns().size() == cxns + 1) {
    const B_CxnOcc drawn = Cxns().back();
    EXPECT_EQ(made.GetOID(), drawn.Source(0).GetOID());
    EXPECT_EQ(b.GetOID(), drawn.Target(0).GetOID());
    EXPECT_EQ(Route(drawn), ViewRoute(drawn));
  }
  EXPECT_EQ(0, Held());
  Rest();
  Shot("07-connected");

  // the first object renamed in place with F2
  XClick(Centre(a));
  ASSERT_TRUE(Selected(a));
  app->whenIdle = [&] {
    ShowBox();
    XKey(XK_End);
    for (int i = 0; i < 20; ++i) XKey(XK_BackSpace);
    XType("Order taken");
    Shot("08-renaming");
    XKey(XK_Return);
  };
  XKey(XK_F2);
  Settle();
  EXPECT_TRUE(SettleUntil([&] { return NameOf(a) == "Order taken"; })) << NameOf(a);
  ASSERT_NE(nullptr, NameText(a));
  EXPECT_EQ("Order taken", std::string(NameText(a)->GetValueText().GetString()));
  EXPECT_EQ(0, Held());
  Shot("09-renamed");

  // and deleted with its connection
  XKey(XK_Delete);
  EXPECT_TRUE(SettleUntil([&] { return RepOf(v, a) == nullptr; }));
  EXPECT_EQ(nullptr, RepOf(v, c));
  EXPECT_NE(nullptr, RepOf(v, b));
  EXPECT_EQ(std::vector<uint32_t>{a.GetOID().Value()}, mdoc->deleted);
  EXPECT_EQ(0, Held());
  Shot("10-deleted");
}

}  // namespace
}  // namespace viewtest2
