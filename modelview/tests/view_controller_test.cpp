// The model view driven by the real controller, as a user drives it: mouse and
// keys go through the window, the controller decides, and both the view and
// the database are checked after each step.
#include <controller/ControllerIds.h>
#include <controller/IInteractionTools.h>
#include <YModelObjRep.h>

#include <algorithm>

#include "ViewFixture.h"

namespace viewtest2 {
namespace {

constexpr long kSymbol = 12;

class ControllerViewTest : public ModelViewTest {
 protected:
  void SetUp() override {
    CoInitialize(NULL);
    ModelViewTest::SetUp();
    CLSID clsid;
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"" KEST_CONTROLLER_PROGID, &clsid));
    ASSERT_EQ(S_OK, CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                     reinterpret_cast<void**>(&real)));
    real->QueryInterface(IID_IInteractionTools, reinterpret_cast<void**>(&tools));
    ASSERT_NE(nullptr, tools);
    shell.controller = real;
    a = NewObject("Order received", kSymbol, {200, 200});
    b = NewObject("Check order", kSymbol, {1000, 200});
    c = NewCxn(a, b, {{600, 300}, {1000, 300}});
    v = Open();
    ASSERT_NE(nullptr, v);
  }
  void TearDown() override {
    ModelViewTest::TearDown();  // the views unregister first
    if (tools != nullptr) tools->Release();
    if (real != nullptr) real->Release();
  }

  // Client point of a model point of the view.
  CPoint At(bPosition_t model) { return ClientOf(v, CPoint(model.x, model.y)); }
  void Mouse(CPoint client, UINT msg) {
    v->ClientToScreen(&client);
    kest::wm::InjectMouse(client, msg);
    kest::wm::PumpMessages();
  }
  void Click(CPoint p, bool shift = false) {
    if (shift) kest::wm::InjectKey(VK_SHIFT, true);
    Mouse(p, WM_MOUSEMOVE);
    Mouse(p, WM_LBUTTONDOWN);
    Mouse(p, WM_LBUTTONUP);
    if (shift) kest::wm::InjectKey(VK_SHIFT, false);
    // The pointer leaves before time passes: resting on an object would arm a
    // connection from it.
    Mouse(At({800, 900}), WM_MOUSEMOVE);
    kest::wm::AdvanceAndPump(1000);
  }
  void Drag(CPoint from, CPoint to) {
    Mouse(from, WM_MOUSEMOVE);
    Mouse(from, WM_LBUTTONDOWN);
    for (int i = 1; i <= 4; ++i)
      Mouse({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4}, WM_MOUSEMOVE);
    Mouse(to, WM_LBUTTONUP);
  }
  bool Selected(B_DbObject const& occ) {
    YHasPlacingRep* rep = RepOf(v, occ);
    return rep != nullptr && std::find(v->m_selection.begin(), v->m_selection.end(), rep) != v->m_selection.end();
  }
  bPosition_t Stored(B_ObjOcc const& occ) { return occ.Position(); }

  IUnknown* real = nullptr;
  IInteractionTools* tools = nullptr;
  B_ObjOcc a, b;
  B_CxnOcc c;
  YModelView* v = nullptr;
};

TEST_F(ControllerViewTest, ClickShiftClickAndBandSelect) {
  Click(At({400, 300}));
  EXPECT_TRUE(Selected(a));
  EXPECT_FALSE(Selected(b));
  Click(At({1200, 300}));
  EXPECT_FALSE(Selected(a)) << "a plain click selects the item alone";
  EXPECT_TRUE(Selected(b));
  Click(At({400, 300}), true);
  EXPECT_TRUE(Selected(a)) << "shift adds";
  EXPECT_TRUE(Selected(b));
  Click(At({800, 900}));  // empty canvas
  EXPECT_FALSE(Selected(a));
  EXPECT_FALSE(Selected(b));
  // a band around both objects
  Drag(At({100, 100}), At({1600, 600}));
  EXPECT_TRUE(Selected(a));
  EXPECT_TRUE(Selected(b));
  EXPECT_EQ(0, Held());
}

TEST_F(ControllerViewTest, DragMovesTheObjectAndRewritesItsConnection) {
  const bPosition_t before = Stored(a);
  Click(At({400, 300}));
  ASSERT_TRUE(Selected(a));
  const CPoint from = At({250, 230});
  Drag(from, {from.x, from.y + 40});
  const bPosition_t after = Stored(a);
  EXPECT_EQ(before.x, after.x);
  EXPECT_GT(after.y, before.y);
  EXPECT_EQ(200, Stored(b).y) << "the other end stays";
  auto* rep = dynamic_cast<YModelObjRep*>(RepOf(v, a));
  ASSERT_NE(nullptr, rep);
  EXPECT_EQ(after.y, rep->GetPosition().y) << "the view shows the stored place";
  // the node and its connection are written in one change
  EXPECT_EQ((std::vector<int>{kSlotSetObjOccPosition, kSlotSetCxnOccPoints}), mdoc->calls);
  EXPECT_EQ(0, mdoc->brackets);
  EXPECT_EQ(0, Held());
}

TEST_F(ControllerViewTest, MoveWithTheLockRefusedWritesNothing) {
  Click(At({400, 300}));
  ASSERT_TRUE(Selected(a));
  mdoc->held[kDocLockGraph] = 1;  // another reader holds the graph: the change lock is refused
  const CPoint from = At({250, 230});
  Drag(from, {from.x, from.y + 40});
  EXPECT_TRUE(mdoc->calls.empty());
  EXPECT_EQ(200, Stored(a).y);
  auto* rep = dynamic_cast<YModelObjRep*>(RepOf(v, a));
  ASSERT_NE(nullptr, rep);
  EXPECT_EQ(200, rep->GetPosition().y);
  EXPECT_EQ(0, mdoc->brackets);
  mdoc->held[kDocLockGraph] = 0;
  EXPECT_EQ(0, Held()) << "no lock of the move stays held";
}

TEST_F(ControllerViewTest, DeleteKeyRemovesTheSelection) {
  Click(At({400, 300}));
  ASSERT_TRUE(Selected(a));
  v->SetFocus();
  kest::wm::PressKey(VK_DELETE);
  kest::wm::PumpMessages();
  EXPECT_EQ(nullptr, RepOf(v, a));
  EXPECT_EQ(nullptr, RepOf(v, c));
  EXPECT_NE(nullptr, RepOf(v, b));
  EXPECT_EQ(std::vector<uint32_t>{a.GetOID().Value()}, mdoc->deleted);
  EXPECT_EQ(0, Held());
}

}  // namespace
}  // namespace viewtest2
