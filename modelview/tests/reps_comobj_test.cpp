// Embedded OLE object representations: the item loaded from the definition's
// block and drawn, blocks from the shared database that are empty or damaged
// showing a placeholder (in a view that still builds), reloads by mask, and a
// failed write of the block reported with the definition unlocked.
#include <YModelComObjRep.h>

#include <kest/gdiinternal.h>

#include <random>

#include "RepsFixture.h"
#include "TestPictureRecord.h"

namespace repstest {
namespace {


class ComObjTest : public RepsTest {
 protected:
  static void SetUpTestSuite() { cookie = kest::oletest::RegisterTestPicture(); }
  static void TearDownTestSuite() { CoRevokeClassObject(cookie); }

  B_ComObjOcc NewComObj(const std::vector<BYTE>& block, bPosition_t at = {1000, 800}) {
    B_ComObjDef def = db->CreateComObjDef(group);
    if (!block.empty()) {
      def.Blob(block.data(), static_cast<long>(block.size()));
      def.Store();
    }
    return db->CreateComObjOcc(model, def, at, {500, 300});
  }
  YModelComObjRep* ComObjProto() { return view.m_comObjProtos.back(); }
  static bool HasLock(B_Database& db, const B_DbObject& obj) {
    for (auto& row : B_TestHooks::Locks(db))
      if (row.oid == obj.GetOID().Value()) return true;
    return false;
  }
  // The pixels a representation draws into a white bitmap, in MM_TEXT units.
  static std::vector<COLORREF> Pixels(YRepresentation* rep, int w, int h) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bm;
    CClientDC screen(nullptr);
    bm.CreateCompatibleBitmap(&screen, w, h);
    CBitmap* old = dc.SelectObject(&bm);
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    ZNVDrawParam param{};
    param.limit = CRect(0, 0, w, h);
    rep->Draw(&dc, &param);
    std::vector<COLORREF> px;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px.push_back(dc.GetPixel(x, y));
    dc.SelectObject(old);
    return px;
  }
  static inline DWORD cookie = 0;
};

TEST_F(ComObjTest, AValidBlockLoadsTheObjectWhichDrawsItself) {
  B_ComObjOcc occ = NewComObj(PictureRecord(), {10, 20});
  std::unique_ptr<YModelComObjRep> rep(ComObjProto()->CreateFromPrototype(occ));
  ASSERT_NE(rep->GetClientItem(), nullptr);
  EXPECT_FALSE(rep->IsPlaceholder());
  EXPECT_EQ(rep->GetBoundingRect(), CRect(10, 20, 510, 320));
  EXPECT_EQ(static_cast<YOleClientItem*>(rep->GetClientItem())->m_rectLogical, CRect(10, 20, 510, 320));
  // The picture's light inside shows, not a placeholder's white.
  auto px = Pixels(rep.get(), 600, 400);
  EXPECT_EQ(px[100 * 600 + 100], RGB(255, 255, 224));
}

TEST_F(ComObjTest, BrokenBlocksShowAPlaceholderAndTheViewStillBuilds) {
  std::vector<BYTE> valid = PictureRecord();
  std::vector<BYTE> random(200);
  std::mt19937 gen(7);
  for (auto& b : random) b = static_cast<BYTE>(gen());
  std::vector<BYTE> cut(valid.begin(), valid.begin() + static_cast<long>(valid.size() - 5));
  struct Case {
    const char* name;
    std::vector<BYTE> block;
  } cases[] = {
      {"empty", {}},
      {"three bytes", {0x00, 0x01, 0x00}},
      {"cut in the object data", cut},
      {"random bytes", random},
  };
  for (const auto& c : cases) {
    B_ComObjOcc occ = NewComObj(c.block);
    std::unique_ptr<YModelComObjRep> rep(ComObjProto()->CreateFromPrototype(occ));
    EXPECT_TRUE(rep->IsPlaceholder()) << c.name;
    // The placeholder frame is drawn along the bounding rectangle.
    auto px = Pixels(rep.get(), 1600, 1200);
    EXPECT_EQ(px[800 * 1600 + 1000], RGB(0, 0, 0)) << c.name;
    EXPECT_EQ(px[900 * 1600 + 1200], RGB(255, 255, 255)) << c.name;
    // A reload meets the same block and the same answer.
    rep->UpdateFromDb(0x20);
    EXPECT_TRUE(rep->IsPlaceholder()) << c.name;
  }
  // One good object among them: the view builds every one as a node.
  NewComObj(valid);
  view.ConvertGraph();
  size_t good = 0, placeholders = 0;
  for (YHasPlacingRep* r : view.m_reps)
    if (auto* ole = dynamic_cast<YModelComObjRep*>(r)) (ole->IsPlaceholder() ? placeholders : good)++;
  EXPECT_EQ(good, 1u);
  EXPECT_EQ(placeholders, 4u);
  EXPECT_EQ(view.m_pGraph->m_nodes.size(), 5u);
}

TEST_F(ComObjTest, ReloadsOnlyForTheDataBitAndMovesWithThePosition) {
  B_ComObjOcc occ = NewComObj({});
  std::unique_ptr<YModelComObjRep> rep(ComObjProto()->CreateFromPrototype(occ));
  EXPECT_TRUE(rep->IsPlaceholder());
  B_ComObjDef def = occ.ComObjDef(0);
  std::vector<BYTE> valid = PictureRecord();
  def.Blob(valid.data(), static_cast<long>(valid.size()));
  def.Store();
  rep->UpdateFromDb(-1);
  EXPECT_TRUE(rep->IsPlaceholder()) << "mask -1 does not reload";
  rep->UpdateFromDb(0x20);
  EXPECT_FALSE(rep->IsPlaceholder());
  occ.Position({2000, 100});
  rep->UpdateFromDb(0x1);
  EXPECT_EQ(rep->GetBoundingRect(), CRect(2000, 100, 2500, 400));
}

TEST_F(ComObjTest, StoresTheBlockAndReportsAFailedWriteWithTheDefinitionUnlocked) {
  B_ComObjOcc occ = NewComObj(PictureRecord());
  std::unique_ptr<YModelComObjRep> rep(ComObjProto()->CreateFromPrototype(occ));
  ASSERT_FALSE(rep->IsPlaceholder());
  B_ComObjDef def = occ.ComObjDef(0);
  def.Blob("x", 1);  // something else, so the store shows
  def.Store();
  EXPECT_EQ(rep->StoreToDb(0x20), 1);
  B_ComObjDef again = occ.ComObjDef(0);
  again.Lock(1);
  ASSERT_TRUE(HasLock(*db, again));  // the lock shows where it is held
  again.Unlock(1);
  EXPECT_EQ(again.DataBlobLength(), static_cast<long>(PictureRecord().size()));
  EXPECT_FALSE(HasLock(*db, again));

  B_TestHooks::FailOnCall("Store");
  EXPECT_EQ(rep->StoreToDb(0x20), 0);
  EXPECT_FALSE(HasLock(*db, again));
  B_TestHooks::Clear();

  // A refused position ends the store before the block.
  doc->refuseSlot = kSlotSetComObjOccPosition;
  EXPECT_EQ(rep->StoreToDb(0x21), 0);
}

}  // namespace
}  // namespace repstest
