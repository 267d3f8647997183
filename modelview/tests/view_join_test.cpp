// The model view and its editing as the program runs them, through the view
// loaded from its plug-in: a new object named in the in-place editor (a taken
// name refused, then a free one committed), a move and a delete through the
// view's interface, each seen by a second view of the model.
#include <YModelObjRep.h>
#include <YModelTxtRep.h>
#include <view/YNameUniqueCheck.h>

#include "ViewFixture.h"

namespace viewtest2 {
namespace {

constexpr long kSymbol = 12;

// While a new object is named, the name "Taken" is refused.
class NamingController : public viewtest::FakeController {
 public:
  using FakeController::FakeController;
  std::vector<std::string> asked;
  STDMETHOD(NotifyIA)(IBaseView* v, YAbsNotifyIA* n) override {
    if (n != nullptr && n->GetNotifyType() == kNotifyNameUnique) {
      auto* check = static_cast<YNameUniqueCheck*>(n);
      asked.emplace_back(check->m_strName.GetString());
      check->m_bRefused = check->m_strName == "Taken";
    }
    return FakeController::NotifyIA(v, n);
  }
};

class JoinTest : public ModelViewTest {
 protected:
  void SetUp() override {
    ModelViewTest::SetUp();
    controller = std::make_unique<NamingController>(&log);
    naming = static_cast<NamingController*>(controller.get());
    shell.controller = controller.get();
    mdoc->creates = true;
    mdoc->group = group;
    method.namePlace[kSymbol] = 8;
  }
  void OpenTwo() {
    v1 = Open();
    v2 = Open();
    ASSERT_NE(nullptr, v1);
    ASSERT_NE(nullptr, v2);
    mv1 = Iface(v1);
  }
  std::string NameOf(B_ObjOcc const& occ) {
    std::list<B_AttrOcc> attrs;
    occ.GetAttrOccs(attrs, 0);
    for (B_AttrOcc& a : attrs)
      if (a.AttrTypeNum() == kest::testing::kText) return a.AttrDef(language).ValueAsString();
    return "<no name text>";
  }
  B_ObjOcc LastObject() {
    std::list<B_DbObject> occs;
    model.GetOccs(occs, 0);
    B_ObjOcc occ;
    for (B_DbObject& o : occs)
      if (B_ObjOcc x; x.transform(o)) occ = x;
    return occ;
  }
  static CPoint PositionIn(YModelView* v, B_DbObject const& occ) {
    auto* rep = dynamic_cast<YModelObjRep*>(RepOf(v, occ));
    return rep != nullptr ? rep->GetPosition() : CPoint(-1, -1);
  }

  NamingController* naming = nullptr;
  YModelView *v1 = nullptr, *v2 = nullptr;
  IModelView* mv1 = nullptr;
};

TEST_F(JoinTest, NewObjectIsNamedInTheBoxAndATakenNameIsRefused) {
  OpenTwo();
  bool opened = false;
  app->whenIdle = [&] {
    opened = v1->m_directEdit.IsEditing();
    // Typed into the view: its keys go to the open box.
    v1->SetFocus();
    kest::wm::TypeText("Taken");
    kest::wm::PressKey(VK_RETURN);
    for (int i = 0; i < 5; ++i) kest::wm::PressKey(VK_BACK);
    kest::wm::TypeText("Ship goods");
    kest::wm::PressKey(VK_RETURN);
  };
  POINT at{300, 200};
  EXPECT_EQ(0, mv1->NewNode(kSymbol, at));
  EXPECT_TRUE(opened);
  EXPECT_FALSE(v1->m_directEdit.IsEditing());
  EXPECT_EQ((std::vector<std::string>{"Taken", "Ship goods"}), naming->asked);

  const B_ObjOcc occ = LastObject();
  ASSERT_TRUE(occ.IsValid());
  EXPECT_EQ("Ship goods", NameOf(occ));
  EXPECT_EQ(nullptr, v1->m_pNewItemRep);
  EXPECT_EQ(0, mdoc->brackets) << "the creation's bracket is closed once";
  EXPECT_EQ(0, Held());
  // the second view shows the object with its name text
  YHasPlacingRep* other = RepOf(v2, occ);
  ASSERT_NE(nullptr, other);
  auto* name = dynamic_cast<YModelTxtRep*>(other->FindTxtItem(kest::testing::kText));
  ASSERT_NE(nullptr, name);
  EXPECT_EQ("Ship goods", std::string(name->GetValueText().GetString()));
}

TEST_F(JoinTest, MoveAndDeleteThroughTheSlotsReachTheSecondView) {
  const B_ObjOcc a = NewObject("Order received", kSymbol, {13, 27});
  const B_ObjOcc b = NewObject("Check order", kSymbol, {1000, 600});
  const B_CxnOcc c = NewCxn(a, b, {{413, 127}, {1000, 700}});
  OpenTwo();
  ASSERT_EQ(0, mv1->SetGrid(100));

  // a move: the selection snapped to the grid, by its centre
  ASSERT_EQ(1, mv1->AddSelectedRep(Item(v1, a)));
  EXPECT_EQ(1, mv1->SetInGrid());
  EXPECT_EQ(CPoint(0, 0), PositionIn(v1, a));
  EXPECT_EQ(CPoint(0, 0), PositionIn(v2, a));
  EXPECT_EQ(0, Held());

  // a refused delete leaves the object in both views
  mdoc->refuseDelete = b.GetOID().Value();
  mv1->ClearSelectedReps();
  ASSERT_EQ(1, mv1->AddSelectedRep(Item(v1, b)));
  EXPECT_EQ(1, mv1->DeleteSelectedItems());
  EXPECT_NE(nullptr, RepOf(v1, b));
  EXPECT_NE(nullptr, RepOf(v2, b));
  EXPECT_EQ(0, Held());
  mdoc->refuseDelete = 0;

  // a delete takes the object and its connection out of both views
  mv1->ClearSelectedReps();
  ASSERT_EQ(1, mv1->AddSelectedRep(Item(v1, a)));
  EXPECT_EQ(0, mv1->DeleteSelectedItems());
  for (YModelView* v : {v1, v2}) {
    EXPECT_EQ(nullptr, RepOf(v, a));
    EXPECT_EQ(nullptr, RepOf(v, c));
    EXPECT_NE(nullptr, RepOf(v, b));
  }
  EXPECT_EQ(std::vector<uint32_t>{a.GetOID().Value()}, mdoc->deleted);
  EXPECT_EQ(0, mdoc->brackets);
  EXPECT_EQ(0, Held());
}

}  // namespace
}  // namespace viewtest2
