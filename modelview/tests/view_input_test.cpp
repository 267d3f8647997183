// The view's input as the controller receives it: every event forwarded, the
// dwell on an object that arms the connection gesture, the delay before a
// clicked name is edited, the right button that ends a running interaction,
// and the notifications of the view.
#include <modelview/ModelViewNotify.h>
#include <modelview/SelectionCodes.h>

#include "ViewFixture.h"

namespace viewtest2 {
namespace {

class InputTest : public ModelViewTest {
 protected:
  void Build() {
    a = NewObject("Order received", 12, {200, 200});
    b = NewObject("Check order", 13, {1400, 200});
    v = Open();
    ASSERT_NE(nullptr, v);
    mv = Iface(v);
    log.clear();
  }
  CPoint Centre(B_DbObject const& occ) { return ClientOf(v, RepOf(v, occ)->GetBoundingRect().CenterPoint()); }
  void Move(CPoint client) {
    kest::wm::MouseMove(v->m_hWnd, client);
    kest::wm::PumpMessages();
  }
  B_ObjOcc a, b;
  YModelView* v = nullptr;
  IModelView* mv = nullptr;
};

TEST_F(InputTest, EventsReachTheControllerWithTheView) {
  Build();
  kest::wm::Click(v->m_hWnd, CPoint(30, 40));
  kest::wm::PumpMessages();
  EXPECT_TRUE(Logged("LButtonDown v"));
  EXPECT_TRUE(Logged("LButtonUp v"));
  Move(CPoint(50, 60));
  EXPECT_TRUE(Logged("MouseMove v 0 50 60"));
  v->SetFocus();
  kest::wm::PressKey('A');
  kest::wm::PumpMessages();
  EXPECT_TRUE(Logged("KeyDown v 65"));
}

TEST_F(InputTest, RestingOnAnObjectArmsTheConnectionGestureOnce) {
  Build();
  Move(Centre(a));
  EXPECT_EQ(0, mv->IsEdgeCreateArmed());
  kest::wm::AdvanceAndPump(499);
  EXPECT_EQ(0, mv->IsEdgeCreateArmed());
  log.clear();
  kest::wm::AdvanceAndPump(10);
  EXPECT_EQ(1, mv->IsEdgeCreateArmed());
  EXPECT_TRUE(Logged("MouseMove v")) << "the last move is passed again";
  Move(Centre(a) + CPoint(3, 2));
  EXPECT_EQ(1, mv->IsEdgeCreateArmed()) << "still on the same object";
  // straight onto another object: the delay starts again for it
  Move(Centre(b));
  EXPECT_EQ(0, mv->IsEdgeCreateArmed());
  kest::wm::AdvanceAndPump(510);
  EXPECT_EQ(1, mv->IsEdgeCreateArmed());
  // empty canvas disarms, and nothing arms there
  Move(CPoint(5, 5));
  EXPECT_EQ(0, mv->IsEdgeCreateArmed());
  kest::wm::AdvanceAndPump(1000);
  EXPECT_EQ(0, mv->IsEdgeCreateArmed());
  // no dwell while a rubber band is drawn
  mv->InitRubberMode(CPoint(5, 5));
  Move(Centre(a));
  kest::wm::AdvanceAndPump(1000);
  EXPECT_EQ(0, mv->IsEdgeCreateArmed());
  mv->EndRubberMode();
}

TEST_F(InputTest, ClickOnASelectedNameOpensTheRenameUnlessDoubleClicked) {
  Build();
  mv->AddSelectedRep(Item(v, a));
  const CPoint name = ClientOf(v, RepOf(v, a)->FindTxtItem(kest::testing::kText)->GetBoundingRect().CenterPoint());
  bool opened = false;
  app->whenIdle = [&] { opened = true; };
  kest::wm::DoubleClick(v->m_hWnd, name);
  kest::wm::AdvanceAndPump(2000);
  EXPECT_FALSE(opened) << "a double click goes to the controller only";
  EXPECT_TRUE(Logged("LButtonDblClk v"));
  kest::wm::AdvanceAndPump(2000);
  kest::wm::Click(v->m_hWnd, name);
  kest::wm::PumpMessages();
  EXPECT_FALSE(v->m_directEdit.IsEditing());
  // The rename's box runs its own loop; inside it, Esc typed into the view
  // ends the edit there and is not passed on.
  app->whenIdle = [&] {
    opened = v->m_directEdit.IsEditing();
    log.clear();
    v->SetFocus();
    kest::wm::PressKey(VK_ESCAPE);
  };
  kest::wm::AdvanceAndPump(GetDoubleClickTime() + 10);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(v->m_directEdit.IsEditing());
  EXPECT_FALSE(Logged("KeyDown v 27"));
}

TEST_F(InputTest, RightButtonEndsARunningInteractionWithoutAMenu) {
  Build();
  for (int mode : {2, 0}) {
    mv->SetInteractionMode(mode);
    mv->SetContextMenuState(9);
    log.clear();
    v->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(v->m_hWnd), MAKELPARAM(20, 20));
    EXPECT_TRUE(Logged("NotifyIA v 1"));
    EXPECT_EQ(kModeNormal, mv->GetInteractionMode());
    EXPECT_EQ(0, mv->GetContextMenuState());
  }
}

// The controller's notifications carry their codes.
TEST_F(InputTest, NotificationsCarryTheirCodes) {
  Build();
  struct Recorder : viewtest::FakeController {
    using FakeController::FakeController;
    std::vector<int> codes;
    STDMETHOD(NotifyIA)(IBaseView*, YAbsNotifyIA* n) override {
      codes.push_back(n->GetNotifyType());
      return S_OK;
    }
  } recorder(&log);
  IViewInteraction* before = v->m_pViewInteraction;
  v->m_pViewInteraction = &recorder;
  mv->StopNewObjIA();
  mv->StopNewCxnIA();
  v->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(v->m_hWnd), MAKELPARAM(20, 20));
  v->SendMessage(WM_KILLFOCUS, 0, 0);
  v->m_pViewInteraction = before;
  EXPECT_EQ((std::vector<int>{kNotifyNewObjectEnd, kNotifyNewCxnEnd, kNotifySelection, kNotifyFocusLost}),
            recorder.codes);
}

}  // namespace
}  // namespace viewtest2
