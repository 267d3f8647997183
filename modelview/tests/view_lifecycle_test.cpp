// The view as its plug-in delivers it: bound to its document and the
// controller at its initial update, the model's settings taken over (values
// it cannot show replaced), the values kept for the controller, and closing.
#include <YRegistry.h>
#include <modelview/SelectionCodes.h>

#include "ViewFixture.h"

namespace viewtest2 {
namespace {

TEST_F(ModelViewTest, PluginViewBindsToItsDocumentAndTheController) {
  B_ObjOcc a = NewObject("Order received", 12, {0, 0}), b = NewObject("Check order", 13, {1000, 0});
  NewCxn(a, b, {{400, 100}, {1000, 100}});
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  EXPECT_STREQ("YModelView", v->GetRuntimeClass()->m_lpszClassName);
  // Two objects and one connection make three representations, and the connection alone becomes an
  // edge of the graph.
  EXPECT_EQ(3u, v->m_reps.size());
  ASSERT_NE(nullptr, v->m_pGraph);
  EXPECT_EQ(1u, v->m_pGraph->m_edges.size());
  // An assertion that stops the test, because front() on an empty list would be undefined.
  ASSERT_EQ(1u, mdoc->views.size());
  EXPECT_EQ(v->GetBaseView(), mdoc->views.front());
  EXPECT_TRUE(Logged("RegisterView")) << "with the view's own IBaseView";
  EXPECT_EQ(0, Held()) << "the build gave its lock back";

  // One identity behind the three interfaces.
  IModelView* mv = Iface(v);
  ASSERT_NE(nullptr, mv);
  void* base = nullptr;
  void* sel = nullptr;
  // Each successful QueryInterface hands out a reference, so both pointers are released below,
  // once they have been used.
  ASSERT_EQ(S_OK, mv->QueryInterface(IID_IBaseView, &base));
  ASSERT_EQ(S_OK, mv->QueryInterface(IID_IViewSelection, &sel));
  // A comparison of raw addresses: the interface asked for by its id must be the very pointer that
  // GetBaseView gives out.
  EXPECT_EQ(v->GetBaseView(), base);
  static_cast<IUnknown*>(base)->Release();
  static_cast<IUnknown*>(sel)->Release();
  EXPECT_EQ(v->GetBaseView()->GetBaseDoc(), static_cast<IBaseDoc*>(mdoc.get()));
  EXPECT_EQ(UINT(IDR_MODELTYPE), v->GetBaseView()->GetResourceID());
}

TEST_F(ModelViewTest, FreshViewAnswersItsDefaults) {
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  IModelView* mv = Iface(v);
  EXPECT_EQ(0, mv->GetContextMenuState());
  EXPECT_EQ(0, mv->GetClientValue());
  EXPECT_EQ(kModeNormal, mv->GetInteractionMode());
  EXPECT_EQ(0, mv->IsEdgeCreateArmed());
  EXPECT_EQ(0, mv->IsInPreviewMode());
  // In milliseconds: a pointer resting on an object for 499 has not armed the connection gesture
  // yet, one resting for 509 has.
  EXPECT_EQ(500u, v->m_nEdgeCreateDelay);
  // Starts at 7 so that the zero below proves the call writes the hit code even when it finds no
  // item.
  UINT hit = 7;
  EXPECT_EQ(nullptr, mv->GetButtonDownItem(&hit));
  EXPECT_EQ(0u, hit);
  EXPECT_EQ(nullptr, mv->GetSafeOccHit(CPoint(10, 10), hit));
  EXPECT_EQ(0u, hit);
  EXPECT_EQ(nullptr, mv->GetLastHitObject());
  EXPECT_EQ(1, mv->TrackerHandleHit(CPoint(10, 10))) << "nothing selected";
  for (long r : {mv->Reserved3(), mv->Reserved89(1, 2), mv->Reserved90(3, 4), mv->CreateUnion(), mv->DeleteUnion()})
    EXPECT_EQ(0, r);
  EXPECT_GT(mv->GetScreenFactor(), 0.0f);
}

// Settings the view cannot show (a zoom or print scaling outside 10..200) are
// taken as 100; the rest come over unchanged.
TEST_F(ModelViewTest, ModelSettingsAreTakenOverWithUnusableScalesAsHundred) {
  struct Row {
    short scale;
    long printScale;
    int zoom, printing;
  };
  // Zoom and print scaling are judged separately: 150 with 0 keeps the zoom and replaces only the
  // print scaling. The last row holds both limits, 10 and 200, which still count as usable.
  for (const Row& r : {Row{0, 100, 100, 100}, Row{150, 0, 150, 100}, Row{80, 500, 80, 100}, Row{10, 200, 10, 200}}) {
    SCOPED_TRACE(r.scale);
    // The settings go into the model before Open, since the view takes them over while it is being
    // opened.
    model.SetGraphics(1, 1, 50, r.printScale, 0, 0xF0F0F0);
    model.Scale(r.scale);
    YModelView* v = Open();
    ASSERT_NE(nullptr, v);
    IModelView* mv = Iface(v);
    EXPECT_EQ(r.zoom, mv->GetAktZoom());
    EXPECT_EQ(r.printing, mv->GetActivePrintScale());
    EXPECT_EQ(1, mv->IsOrthogonalCxns());
    EXPECT_EQ(1, mv->GetUseGrid());
    EXPECT_EQ(1, mv->GetShowGrid());
    EXPECT_EQ(50u, mv->GetGrid());
    // Each row is checked on a newly opened view, so this one is closed and its pending messages
    // are handled before the next Open.
    v->GetBaseView()->Close();
    kest::wm::PumpMessages();
    doc_ = nullptr;
  }
}

TEST_F(ModelViewTest, ZoomIsClampedAndStoredAndTheOverviewChoiceIsKept) {
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  IModelView* mv = Iface(v);
  // Unlike a bad scale found at opening, which becomes 100, a zoom asked for here goes to the
  // nearest limit: 5 gives 10 and 500 gives 200. The model receives the limited value, not the one
  // asked for.
  for (auto [asked, shown] : {std::pair{5, 10}, {500, 200}, {120, 120}}) {
    EXPECT_EQ(0, mv->SetZoom(asked));
    EXPECT_EQ(shown, mv->GetAktZoom());
    EXPECT_EQ(shown, model.Scale());
  }
  EXPECT_EQ(1, mv->ToggleOverview());
  EXPECT_EQ(1u, YRegistry::GetProfileInt("KEST-Atrium", "ModelApp", "WithOverview", 0));
  EXPECT_EQ(0, mv->ToggleOverview());
  // The fallback of 7 differs from the expected 0, so a missing entry would fail here: switching
  // off must store a zero.
  EXPECT_EQ(0u, YRegistry::GetProfileInt("KEST-Atrium", "ModelApp", "WithOverview", 7));
}

TEST_F(ModelViewTest, ClosingUnregistersFromDocumentAndController) {
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(0, v->GetBaseView()->Close());
  // The checks wait until the messages left by Close have been handled.
  kest::wm::PumpMessages();
  EXPECT_TRUE(mdoc->views.empty());
  EXPECT_TRUE(Logged("UnregisterView"));
  doc_ = nullptr;
}

}  // namespace
}  // namespace viewtest2
