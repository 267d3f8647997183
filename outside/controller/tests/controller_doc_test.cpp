// The controller's writes on a real model document of the document core, on a
// temporary server: a move reaches the database, a refused write or lock
// leaves the model as it was and every document lock free.
#include <gtest/gtest.h>
#include <unistd.h>

#include <YDocCoreTestHooks.h>
#include <YDocJoin.h>
#include <controller/ControllerIds.h>
#include <objbase.h>

#include <memory>

#include "../../doccore/tests/dbfixture.h"
#include "StandIns.h"

namespace ctrltest {
namespace {

class ModelDocument final : public YDocJoin<CDocument> {
 public:
  ModelDocument() { m_bAutoDelete = FALSE; }
  void Serialize(CArchive&) override {}
};

// The document tests' server: the connection service, a database "models"
// with ann logged in and two empty models; the first gets A -> B.
class ControllerOnDocument : public doctest::DbFixture {
 protected:
  void SetUp() override {
    CoInitialize(NULL);
    YDocCoreTestHooks::Clear();
    DbFixture::SetUp();
    {
      B_Database h;
      h.OpenDb(server, "models");
      B_Group root = B_KestRoot::GetKestRoot(h, 0).RootGroup(0);
      B_Model model;
      model.transform(h.GetObject(modelOid));
      B_ObjDef da = h.CreateObjDef(1, root), dbf = h.CreateObjDef(1, root);
      B_ObjOcc a = h.CreateObjOcc(model, da, 1, {1000, 1000}, {400, 200});
      B_ObjOcc b = h.CreateObjOcc(model, dbf, 1, {3000, 1000}, {400, 200});
      B_CxnOcc ab = h.CreateCxnOcc(model, h.CreateCxnDef(1, da, dbf, root), a, b, {{1400, 1100}, {3000, 1100}});
      aOid = a.GetOID();
      bOid = b.GetOID();
      abOid = ab.GetOID();
    }

    doc = Open();
    ASSERT_NE(nullptr, doc);
    IBaseDoc* base = doc->GetBaseDoc();
    IDocContext* context = doctest::Query<IDocContext>(base, IID_IDocContext);
    ASSERT_NE(nullptr, context);
    B_Database* own = nullptr;
    ASSERT_EQ(0, context->GetDatabase(&own));
    context->Release();
    // The items hold the document's own handles, as the view's representations do.
    stand = std::make_unique<Doc>(B_Model());
    stand->log = &log;
    view = std::make_unique<View>(stand.get());
    view->log = &log;
    view->realDoc = base;
    A = std::make_unique<Item>("A", own->GetObject(aOid));
    B = std::make_unique<Item>("B", own->GetObject(bOid));
    view->regions = {{{100, 100, 140, 120}, A.get(), 1}, {{300, 100, 340, 120}, B.get(), 1}};
    view->frame = CRect(90, 90, 150, 130);
    view->AddSelectedRep(A.get());
    base->RegisterView(view.get());

    CLSID clsid;
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"" KEST_CONTROLLER_PROGID, &clsid));
    ASSERT_EQ(S_OK, CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IViewInteraction,
                                     reinterpret_cast<void**>(&ia)));
    ia->RegisterView(128, view.get());
  }

  void TearDown() override {
    if (ia) {
      ia->UnregisterView(view.get());
      ia->Release();
    }
    if (doc) {
      doc->GetBaseDoc()->UnregisterView(view.get());
      doc->OnCloseDocument();
      delete doc;
    }
    YDocCoreTestHooks::Clear();
    DbFixture::TearDown();
    CoUninitialize();
  }

  ModelDocument* Open() {
    auto* opened = new ModelDocument;
    if (opened->OnOpenDocument(Key(modelOid), info)) return opened;
    delete opened;
    return nullptr;
  }

  // What another connection reads now.
  CPoint StoredPosition(B_OID oid) {
    B_Database h;
    h.OpenDb(server, "models");
    B_ObjOcc occ;
    occ.transform(h.GetObject(oid));
    return {occ.Position().x, occ.Position().y};
  }
  std::string StoredRoute(B_OID oid) {
    B_Database h;
    h.OpenDb(server, "models");
    B_CxnOcc occ;
    occ.transform(h.GetObject(oid));
    std::list<bPosition_t> points;
    occ.GetPoints(points);
    std::list<CPoint> route;
    for (const bPosition_t& p : points) route.emplace_back(p.x, p.y);
    return Route(route);
  }
  // No document lock is left by the gesture: saved (a changed document keeps
  // its change lock until then), a second document of the model takes lock 1.
  bool LocksFree() {
    doc->DoFileSave();
    std::unique_ptr<ModelDocument> other(Open());
    if (!other) return false;
    const bool granted = other->GetBaseDoc()->Lock(kDocLockChange, 0) != 0;
    if (granted) other->GetBaseDoc()->Unlock(kDocLockChange, 0);
    other->OnCloseDocument();
    return granted;
  }

  void Move() {
    ia->LButtonDown(view.get(), MK_LBUTTON, 120, 110);
    ia->MouseMove(view.get(), MK_LBUTTON, 130, 115);
    ia->LButtonUp(view.get(), 0, 130, 115);
  }

  B_OID aOid, bOid, abOid;
  ModelDocument* doc = nullptr;
  std::vector<std::string> log;
  std::unique_ptr<Doc> stand;
  std::unique_ptr<View> view;
  std::unique_ptr<Item> A, B;
  IViewInteraction* ia = nullptr;
};

TEST_F(ControllerOnDocument, AMoveReachesTheDatabaseInOneChange) {
  Move();
  EXPECT_EQ(CPoint(1100, 1050), StoredPosition(aOid));
  EXPECT_EQ(CPoint(3000, 1000), StoredPosition(bOid));
  EXPECT_EQ(0, YDocCoreTestHooks::BracketDepth(doc->GetBaseDoc()));
  EXPECT_TRUE(LocksFree());
}

TEST_F(ControllerOnDocument, ARefusedWriteLeavesTheModelAsItWas) {
  // Both objects move; the second position is refused after the first was written.
  view->AddSelectedRep(B.get());
  view->frame = CRect(90, 90, 350, 130);
  YDocCoreTestHooks::RefuseSlot(kSlotSetObjOccPosition, 2);
  const std::string route = StoredRoute(abOid);
  Move();
  EXPECT_EQ(CPoint(1000, 1000), StoredPosition(aOid)) << "the first write is undone with the change";
  EXPECT_EQ(CPoint(3000, 1000), StoredPosition(bOid));
  EXPECT_EQ(route, StoredRoute(abOid));
  EXPECT_EQ(0, YDocCoreTestHooks::BracketDepth(doc->GetBaseDoc()));
  EXPECT_TRUE(LocksFree());
}

TEST_F(ControllerOnDocument, ARefusedLockWritesNothingAndGivesTheOtherBack) {
  YDocCoreTestHooks::RefuseLock(kDocLockChangeInner);
  Move();
  EXPECT_EQ(CPoint(1000, 1000), StoredPosition(aOid));
  EXPECT_TRUE(LocksFree());
  // With the locks free again the same move goes through.
  Move();
  EXPECT_EQ(CPoint(1100, 1050), StoredPosition(aOid));
}

}  // namespace
}  // namespace ctrltest
