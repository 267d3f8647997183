// The OLE document and its client items on a model of a temporary database,
// with the in-process test picture: embedding end to end, write-backs that
// fail, occurrences deleted under an open object, foreign locks, items
// without a representation, and objects of two databases with equal ids.
#include <gtest/gtest.h>
#include <kest/msgboxhook.h>

#include <YDocCoreTestHooks.h>
#include <modeldoc/IDocContext.h>
#include <modeldoc/IModelDoc.h>
#include <testpicture.h>

#include <string>
#include <vector>

#include "../../outside/doccore/tests/dbfixture.h"
#include "../YOleClientItem.h"
#include "../YOleDoc.h"

using namespace doctest;
using namespace kest::oletest;

namespace {

// OnDraw is pure virtual in CView, so even a view that shows nothing must define it.
class TestView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

// Stands in for the model view's representation: it stores the item's record
// as the definition's data block, unless told to fail.
class Rep : public YOleItemRepresentation {
 public:
  explicit Rep(B_ComObjOcc occ) : occ(occ) {}
  B_Occ& GetOcc() override { return occ; }
  // Serializes the item into memory and writes the bytes to the definition, the same record that
  // YOleClientItem::Update reads back.
  int StoreToDb(long what) override {
    EXPECT_EQ(0x20, what);
    // Counted before the refusal, so a refused attempt shows in the number too.
    ++stores;
    if (refuse) return 0;
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      item->Serialize(ar);
      // Closing flushes the archive's buffer; the file length below would otherwise miss the last
      // bytes.
      ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    B_ComObjDef def = occ.ComObjDef(0);  // throws when the occurrence is gone
    def.Blob(bytes.data(), static_cast<long>(bytes.size()));
    def.Store();
    return 1;
  }
  B_ComObjOcc occ;
  YOleClientItem* item = nullptr;
  bool refuse = false;
  int stores = 0;
};

// A global, because the message box hook is a plain function and its lambda can capture nothing.
int g_boxes = 0;

// Gives each test a frame, a view and a counter in place of real message boxes; the picture's
// class factory is registered once for the whole suite. Documents and representations opened
// through the helpers are owned here and released in TearDown.
class OleDoc : public DbFixture {
 protected:
  static void SetUpTestSuite() { cookie = RegisterTestPicture(); }
  static void TearDownTestSuite() { CoRevokeClassObject(cookie); }

  void SetUp() override {
    DbFixture::SetUp();
    g_boxes = 0;
    kest::SetMessageBoxHook(
        [](const char*, const char*, unsigned, void*) {
          ++g_boxes;
          return IDOK;
        },
        nullptr);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(NULL, "model"));
    view = new TestView;
    ASSERT_TRUE(view->Create(NULL, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), frame, AFX_IDW_PANE_FIRST));
  }

  void TearDown() override {
    // Documents go before the representations: closing a server can still call back into an item,
    // which uses its representation.
    for (YOleDoc* d : docs) {
      d->OnCloseDocument();
      delete d;
    }
    reps.clear();
    frame->DestroyWindow();
    kest::SetMessageBoxHook(nullptr, nullptr);
    // A test that leaves an entry behind fails here. The list is process-wide, so it is then
    // cleared to keep the failure out of the next test.
    EXPECT_TRUE(YOleClientItem::m_staticItemList.empty());
    YOleClientItem::m_staticItemList.clear();
    DbFixture::TearDown();
    // Every picture must be gone by now; a leaked reference to one shows up as a count above 0.
    EXPECT_EQ(0, LiveTestPictures());
  }

  YOleDoc* OpenDoc(B_OID model, TestKey* key = nullptr) {
    YOleDoc* doc = new YOleDoc;
    // OnCloseDocument would otherwise delete the document, and the fixture deletes it itself.
    doc->m_bAutoDelete = FALSE;
    if (!doc->OnOpenDocument(key ? key : Key(model), info)) {
      delete doc;
      return nullptr;
    }
    docs.push_back(doc);
    return doc;
  }

  IModelDoc* Model(YOleDoc* doc) {
    IModelDoc* m = nullptr;
    doc->m_pBaseDoc->QueryInterface(IID_IModelDoc, reinterpret_cast<void**>(&m));
    // Released at once: the result is a borrowed pointer, usable only while the document keeps the
    // object alive.
    m->Release();
    return m;
  }

  // An OLE occurrence with a new test picture in an item shown by the view.
  YOleClientItem* Embed(YOleDoc* doc, CView* on = nullptr) {
    B_ComObjOcc occ;
    EXPECT_EQ(0, Model(doc)->CreateComObjOcc(occ, "", 0, CSize(500, 300), CPoint(100, 100), 1));
    // Held by unique_ptr so that the address given to the item stays valid when the vector grows.
    reps.push_back(std::make_unique<Rep>(occ));
    YOleClientItem* item = new YOleClientItem(doc, on ? on : view, reps.back().get());
    // The link back must be set before the first write-back, as StoreToDb serializes through it.
    reps.back()->item = item;
    EXPECT_TRUE(item->CreateNewItem(CLSID_TestPicture));
    return item;
  }

  // Borrowed like the result of Model: valid only as long as the item holds its object.
  static ITestPicture* Picture(COleClientItem* item) {
    ITestPicture* p = nullptr;
    item->m_lpObject->QueryInterface(IID_ITestPicture, reinterpret_cast<void**>(&p));
    p->Release();
    return p;
  }

  static DWORD cookie;
  CFrameWnd* frame = nullptr;
  TestView* view = nullptr;
  std::vector<YOleDoc*> docs;
  std::vector<std::unique_ptr<Rep>> reps;
};
DWORD OleDoc::cookie = 0;

TEST_F(OleDoc, AnEmbeddedObjectIsOpenedChangedClosedStoredAndReadBack) {
  YOleDoc* doc = OpenDoc(modelOid);
  ASSERT_NE(nullptr, doc);
  YOleClientItem* item = Embed(doc);
  ASSERT_TRUE(item->DoVerb(OLEIVERB_OPEN, view));
  EXPECT_EQ(1u, YOleClientItem::m_staticItemList.size());
  EXPECT_EQ(item, doc->GetUpdateItem());
  EXPECT_EQ(1u, doc->HasActiveServer());
  EXPECT_FALSE(doc->InPlaceActive());
  // The definition is in the list since the first verb, so IsDoVerbAllowed refuses and the one
  // message box appears.
  EXPECT_FALSE(item->DoVerb(OLEIVERB_OPEN, view)) << "not opened twice";
  EXPECT_EQ(1, g_boxes) << "the user is told it is being edited";

  ASSERT_EQ(S_OK, Picture(item)->SetCaption("Approved"));
  EXPECT_TRUE(doc->IsModified()) << "the framework flag counts";
  EXPECT_EQ(item, doc->GetChangedItem());
  // The close comes from the server's side with m_bClosing still FALSE, so OnChange stores the
  // object once and removes the entry.
  Picture(item)->UserClose();
  EXPECT_EQ(1, reps[0]->stores);
  EXPECT_TRUE(YOleClientItem::m_staticItemList.empty());
  EXPECT_EQ(0u, doc->HasActiveServer());
  // Taken while the occurrence can still be read; the reopened document finds the definition by
  // this id.
  const B_OID defId = reps[0]->occ.ComObjDef(0).GetOID();
  doc->OnCloseDocument();
  delete doc;
  // Emptied by hand, or TearDown would close and delete the same document again.
  docs.clear();
  reps.clear();

  // Reopened: the data block loads the same picture.
  YOleDoc* again = OpenDoc(modelOid);
  ASSERT_NE(nullptr, again);
  B_Database* db = nullptr;
  IDocContext* ctx = nullptr;
  again->m_pBaseDoc->QueryInterface(IID_IDocContext, reinterpret_cast<void**>(&ctx));
  ctx->GetDatabase(&db);
  ctx->Release();
  B_ComObjDef def;
  ASSERT_TRUE(def.transform(db->GetObject(defId)));
  std::vector<BYTE> block(static_cast<size_t>(def.DataBlobLength()));
  def.DataBlob(reinterpret_cast<char*>(block.data()));
  // No representation is needed to load: Update works from the archive alone.
  YOleClientItem* loaded = new YOleClientItem(again, view, nullptr);
  {
    CMemFile file(block.data(), static_cast<UINT>(block.size()));
    CArchive ar(&file, CArchive::load);
    loaded->Update(ar);
  }
  std::string caption;
  Picture(loaded)->GetCaption(&caption);
  EXPECT_EQ("Approved", caption);

  // A damaged block: the archive exception for the representation, which
  // then shows a placeholder; the item is left empty.
  block.resize(block.size() - 5);
  YOleClientItem* damaged = new YOleClientItem(again, view, nullptr);
  bool threw = false;
  try {
    CMemFile file(block.data(), static_cast<UINT>(block.size()));
    CArchive ar(&file, CArchive::load);
    damaged->Update(ar);
  } catch (CArchiveException* e) {
    threw = true;
    // Framework exceptions are thrown by pointer and freed with Delete.
    e->Delete();
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(COleClientItem::emptyState, damaged->GetItemState());
}

TEST_F(OleDoc, AWriteBackRefusedAsTheServerClosesKeepsTheEditsForTheNextSave) {
  YOleDoc* doc = OpenDoc(modelOid);
  YOleClientItem* item = Embed(doc);
  ASSERT_TRUE(item->DoVerb(OLEIVERB_OPEN, view));
  Picture(item)->SetCaption("Shipped");
  // The caption change has already set the flag. Clearing it here proves that the failed
  // write-back sets it again.
  doc->SetModifiedFlag(FALSE);
  reps[0]->refuse = true;
  Picture(item)->UserClose();
  EXPECT_EQ(1, g_boxes) << "the user is told";
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(item->m_bUnsavedData);

  reps[0]->refuse = false;
  EXPECT_TRUE(doc->DoFileSave());
  // One refused attempt at the close and one successful attempt at the save make 2. The item is no
  // longer running, so only its unsaved mark brings it to the second.
  EXPECT_EQ(2, reps[0]->stores) << "the save stores the item that is no longer running";
  EXPECT_FALSE(item->m_bUnsavedData);
  EXPECT_GT(reps[0]->occ.ComObjDef(0).DataBlobLength(), 0);
}

// The occurrence deleted while its object is open: nothing leaves the item.
TEST_F(OleDoc, ADeletedOccurrenceRefusesTheVerbAndNothingIsThrown) {
  YOleDoc* doc = OpenDoc(modelOid);
  YOleClientItem* open = Embed(doc);
  YOleClientItem* closed = Embed(doc);
  ASSERT_TRUE(open->DoVerb(OLEIVERB_OPEN, view));
  // Both occurrences go, one with its server open and one that was never opened.
  for (auto& r : reps) Model(doc)->DeleteComObjOcc(r->occ);
  g_boxes = 0;
  // The definition cannot be read, so the verb is refused, and DoVerb shows its message only when
  // it can read one.
  EXPECT_NO_THROW(EXPECT_FALSE(closed->DoVerb(OLEIVERB_OPEN, view)) << "refused, without a message");
  EXPECT_EQ(0, g_boxes);
  EXPECT_NO_THROW(Picture(open)->SetCaption("gone"));
  EXPECT_EQ(open, doc->GetChangedItem()) << "the change still went on";
  // StoreToDb throws on the missing occurrence; StoreObject catches that and reports it like any
  // failed write.
  EXPECT_NO_THROW(Picture(open)->UserClose());
  EXPECT_EQ(1, g_boxes) << "the write-back failed and said so";
  EXPECT_EQ(1u, YOleClientItem::m_staticItemList.size()) << "the entry cannot be found any more";
  // EraseItem needs the definition to find its entry and cannot read it, so the test removes the
  // entry itself before TearDown checks the list.
  YOleClientItem::m_staticItemList.clear();
}

TEST_F(OleDoc, ClosingForASaveReleasesNoLockAnotherHolderTook) {
  YOleDoc* doc = OpenDoc(modelOid);
  YOleClientItem* item = Embed(doc);
  ASSERT_TRUE(item->DoVerb(OLEIVERB_OPEN, view));
  // A second connection to the same database takes the lock. The save closes the item with
  // m_bClosing set, which is the path that calls Unlock.
  B_Database other;
  other.OpenDb(server, "models");
  B_DbObject def = other.GetObject(reps[0]->occ.ComObjDef(0).GetOID());
  def.Lock(1);
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_EQ(COleClientItem::loadedState, item->GetItemState());
  EXPECT_TRUE(YOleClientItem::m_staticItemList.empty());
  EXPECT_EQ(1, reps[0]->occ.ComObjDef(0).Lockmode()) << "the other connection still holds its lock";
}

TEST_F(OleDoc, SavingClosesARunningItemThatHasNoRepresentation) {
  YOleDoc* doc = OpenDoc(modelOid);
  // An item as it exists during an insert. Without a representation it is never entered in the
  // list, and the save must close it without a write-back.
  YOleClientItem* inserted = new YOleClientItem(doc, view, nullptr);
  ASSERT_TRUE(inserted->CreateNewItem(CLSID_TestPicture));
  ASSERT_TRUE(inserted->DoVerb(OLEIVERB_OPEN, view));
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_EQ(COleClientItem::loadedState, inserted->GetItemState());
  EXPECT_FALSE(inserted->IsRunning());
}

TEST_F(OleDoc, WithoutTheSaveRightASaveStoresNoObject) {
  YOleDoc* doc = OpenDoc(modelOid);
  YOleClientItem* item = Embed(doc);
  ASSERT_TRUE(item->DoVerb(OLEIVERB_OPEN, view));
  doc->m_bSavePermission = FALSE;
  EXPECT_FALSE(doc->DoFileSave());
  // Save As is tried as well: it must not store the object either.
  doc->OnFileSaveAs();
  EXPECT_EQ(0, reps[0]->stores);
  EXPECT_TRUE(item->IsRunning());
  // Closed only after the count was checked: m_bClosing is still FALSE, so a close notification
  // from here would write the object back.
  item->Close();
  YOleClientItem::m_staticItemList.clear();
}

// Object ids are per database: an open object of one database does not
// block the object with the same id in another, and closing one leaves the
// other's entry.
TEST_F(OleDoc, ObjectsOfTwoDatabasesWithEqualIdsAreKeptApart) {
  CString second = "second", admin = kAdmin;
  ASSERT_EQ(0, dbc->CreateDatabase(&server, &second, &admin));
  YOleDoc* first = OpenDoc(modelOid);
  YOleClientItem* a = Embed(first);
  const B_OID target = reps[0]->occ.ComObjDef(0).GetOID();
  B_OID secondModel;
  {
    B_Database h;
    h.OpenDb(server, "second");
    B_User ann = h.CreateUser("ann", kPassword);
    B_Group root = B_KestRoot::GetKestRoot(h, 0).RootGroup(0);
    root.SetRight(ann, B_Group::kRightRead | B_Group::kRightChange);
    // Each new definition uses up an id. With a target of 12 the loop ends once 11 has been given
    // out, so the next definition, the one Embed creates, gets 12. The assertion after Embed
    // confirms it.
    secondModel = h.CreateModel(kModelType, root).GetOID();
    // Definitions until the next one gets the first database's id.
    while (h.CreateComObjDef(root).GetOID().Value() + 1 < target.Value()) {
    }
  }
  CString u = "ann", p = kPassword;
  ASSERT_EQ(0, dbc->Login(&server, &second, &u, &p, FALSE));
  // This document needs a key of its own, since its model lies in the second database.
  keys.push_back(std::make_unique<TestKey>(server, "second", secondModel));
  YOleDoc* other = OpenDoc(secondModel, keys.back().get());
  ASSERT_NE(nullptr, other);
  YOleClientItem* b = Embed(other);
  ASSERT_EQ(target, reps[1]->occ.ComObjDef(0).GetOID()) << "the fixture needs equal ids";

  ASSERT_TRUE(a->DoVerb(OLEIVERB_OPEN, view));
  ASSERT_TRUE(b->DoVerb(OLEIVERB_OPEN, view)) << "not the same object";
  EXPECT_EQ(2u, YOleClientItem::m_staticItemList.size());
  // Both entries have the same id, so only the database names tell EraseItem which to remove; the
  // one from "models" must remain.
  Picture(b)->UserClose();
  ASSERT_EQ(1u, YOleClientItem::m_staticItemList.size());
  EXPECT_STREQ("models", YOleClientItem::m_staticItemList.front().GetDb()->DbName());
  // Closing the first object as well empties the list for the check in TearDown.
  Picture(a)->UserClose();
}

}  // namespace
