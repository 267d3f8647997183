// The OLE container classes with the in-process test picture: insertion,
// opening, changes and closing reported to the item, extents, and the item's
// record stored and loaded, damaged records included.
#include <gtest/gtest.h>

#include <afxolecont.h>
#include <objbase.h>
#include <testpicture.h>

#include <string>
#include <vector>

using namespace kest::oletest;

namespace {

// Notes each notification in order before passing it to the base class, so a test can compare the
// whole sequence while the item still reacts as usual.
class RecordingItem : public COleClientItem {
 public:
  using COleClientItem::COleClientItem;
  std::vector<OLE_NOTIFICATION> codes;
  void OnChange(OLE_NOTIFICATION code, DWORD param) override {
    codes.push_back(code);
    COleClientItem::OnChange(code, param);
  }
};

// Each test gets a new fixture and so an empty document, while the picture class is registered
// once for the whole suite.
class Container : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cookie = RegisterTestPicture(); }
  static void TearDownTestSuite() { CoRevokeClassObject(cookie); }
  // Runs before the fixture's document is destroyed, so a test must have released its objects by
  // the end of its own body.
  void TearDown() override { EXPECT_EQ(0, LiveTestPictures()) << "every object released"; }

  // Returns a borrowed pointer: the reference from QueryInterface is given back at once, so
  // callers must not release it or use it after the item lets go of its object.
  static ITestPicture* Picture(COleClientItem& item) {
    ITestPicture* p = nullptr;
    item.m_lpObject->QueryInterface(IID_ITestPicture, reinterpret_cast<void**>(&p));
    p->Release();  // the item keeps it
    return p;
  }
  static std::vector<BYTE> Store(COleClientItem& item) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      item.Serialize(ar);
      // Closing writes the archive's buffer out to the file; before that the file's length could
      // fall short of the record.
      ar.Close();
    }
    std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
  }
  // The bytes are taken by value because CMemFile works directly on the buffer it is given, which
  // must be writable and outlive the archive.
  static void Load(COleClientItem& item, std::vector<BYTE> bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    item.Serialize(ar);
  }
  static DWORD cookie;
  COleDocument doc;
};
DWORD Container::cookie = 0;

TEST_F(Container, AnInsertedObjectOpensChangesAndClosesThroughItsItem) {
  RecordingItem* item = new RecordingItem(&doc);
  ASSERT_TRUE(item->CreateNewItem(CLSID_TestPicture));
  EXPECT_EQ(COleClientItem::loadedState, item->GetItemState());
  EXPECT_FALSE(item->IsRunning());
  EXPECT_EQ(1u, item->m_nItemNumber);
  SIZE extent;
  ASSERT_TRUE(item->GetCachedExtent(&extent));
  EXPECT_EQ(5000, extent.cx);
  EXPECT_EQ(3000, extent.cy);

  ASSERT_TRUE(item->DoVerb(OLEIVERB_OPEN, nullptr));
  EXPECT_EQ(COleClientItem::openState, item->GetItemState());
  EXPECT_TRUE(item->IsRunning());
  ASSERT_EQ(S_OK, Picture(*item)->SetCaption("Order received"));
  EXPECT_TRUE(doc.IsModified());
  Picture(*item)->UserClose();
  // Comparing the full list checks the order and also that no notification comes twice.
  EXPECT_EQ((std::vector<OLE_NOTIFICATION>{OLE_CHANGED, OLE_SAVED, OLE_CLOSED}), item->codes);
  EXPECT_EQ(COleClientItem::loadedState, item->GetItemState());
  EXPECT_FALSE(item->IsRunning());
  POSITION pos = doc.GetStartPosition();
  // Closing the object leaves its item in the document. The null position after it shows that
  // there is no second item.
  EXPECT_EQ(item, doc.GetNextClientItem(pos));
  EXPECT_EQ(nullptr, pos);
  delete item;
  EXPECT_TRUE(doc.m_docItemList.IsEmpty());
}

TEST_F(Container, TheStoredRecordLoadsTheSameObjectAgain) {
  COleClientItem item(&doc);
  ASSERT_TRUE(item.CreateNewItem(CLSID_TestPicture));
  item.DoVerb(OLEIVERB_OPEN, nullptr);
  Picture(item)->SetCaption("Invoice checked");
  item.Close();
  std::vector<BYTE> record = Store(item);

  COleClientItem again(&doc);
  Load(again, record);
  ASSERT_NE(nullptr, again.m_lpObject);
  EXPECT_FALSE(again.m_bBlank);
  ASSERT_TRUE(again.FinishCreate(S_OK));
  std::string caption;
  Picture(again)->GetCaption(&caption);
  EXPECT_EQ("Invoice checked", caption);
  // Both items live in the same document, so equal numbers show that the number was restored from
  // the record.
  EXPECT_EQ(item.m_nItemNumber, again.m_nItemNumber);
}

// Each damaged record either raises the archive exception or leaves a blank
// item; none reads past its end or crashes.
TEST_F(Container, DamagedRecordsGiveAnExceptionOrABlankItem) {
  COleClientItem item(&doc);
  ASSERT_TRUE(item.CreateNewItem(CLSID_TestPicture));
  const std::vector<BYTE> good = Store(item);
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    bool throws;
  };
  std::vector<BYTE> wrongVersion = good, hugeLength = good, badObject = good, unknownClass = good;
  wrongVersion[0] = 0x07;
  // The length follows 4 + 4 + 4 + 2 + 4 + 16 = 34 bytes of header and takes bytes 34 to 37, so
  // the object's own data starts at 38.
  const size_t lengthAt = 4 + 4 + 4 + 2 + 4 + 16;
  // Byte 37 is the high byte of the little-endian length, which becomes at least 0x7F000000, far
  // more than the record holds.
  hugeLength[lengthAt + 3] = 0x7F;
  badObject[lengthAt + 4] = 'X';  // not "PICT"
  // The class id starts at offset 18. Flipping all bits of its first byte makes sure that it
  // differs from the registered class.
  unknownClass[4 + 4 + 4 + 2 + 4] ^= 0xFF;
  const Case cases[] = {
      {"empty", {}, true},
      {"wrong version", wrongVersion, true},
      {"cut in the header", std::vector<BYTE>(good.begin(), good.begin() + 10), true},
      {"length beyond the record", std::vector<BYTE>(good.begin(), good.end() - 3), true},
      {"huge length", hugeLength, true},
      {"object refuses its bytes", badObject, false},
      {"unknown class", unknownClass, false},
  };
  for (const Case& c : cases) {
    COleClientItem loaded(&doc);
    bool threw = false;
    try {
      Load(loaded, c.bytes);
    } catch (CArchiveException* e) {
      threw = true;
      // MFC throws its exceptions by pointer, and the handler that ends one has to delete it.
      e->Delete();
    }
    EXPECT_EQ(c.throws, threw) << c.what;
    // Only an item whose load returned normally is examined; after an exception its state is left
    // unchecked.
    if (!c.throws) {
      EXPECT_TRUE(loaded.m_bBlank) << c.what;
      EXPECT_EQ(nullptr, loaded.m_lpObject) << c.what;
    }
  }
}

}  // namespace

namespace {

TEST_F(Container, ItemDrawsItsObjectAndAnEmptyOneDrawsNothing) {
  CClientDC screen(nullptr);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  CBitmap bm;
  // Made compatible with the screen, because a new memory DC holds a monochrome bitmap and would
  // give one without colours.
  bm.CreateCompatibleBitmap(&screen, 100, 60);
  CBitmap* old = dc.SelectObject(&bm);
  // A white ground makes untouched pixels recognisable: (12, 12) lies two pixels inside the
  // rectangle that starts at (10, 10), and (5, 5) lies outside it.
  dc.FillSolidRect(0, 0, 100, 60, RGB(255, 255, 255));
  {
    COleClientItem item(&doc);
    CRect r(10, 10, 90, 50);
    EXPECT_FALSE(item.Draw(&dc, r));
    ASSERT_TRUE(item.CreateNewItem(CLSID_TestPicture));
    EXPECT_TRUE(item.Draw(&dc, r));
    EXPECT_EQ(dc.GetPixel(12, 12), RGB(255, 255, 224));  // the picture's inside
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 255, 255));    // nothing outside the rectangle
    item.Release();
  }
  // bm is destroyed before dc, and a bitmap can't be deleted while it is selected, so the old one
  // goes back first.
  dc.SelectObject(old);
}

// Stores the owner pointer's value as the item number, so the test can see that the argument
// arrived unchanged. The pointer is never followed.
COleClientItem* MakeRecorded(COleDocument* doc, CView*, void* owner) {
  auto* item = new RecordingItem(doc);
  item->m_nItemNumber = static_cast<DWORD>(reinterpret_cast<uintptr_t>(owner));
  return item;
}

TEST_F(Container, ItemsOfARegisteredClassAreMadeByItsName) {
  EXPECT_EQ(AfxMakeClientItem("KestTestItem", &doc, nullptr, nullptr), nullptr);
  AfxRegisterClientItemMaker("KestTestItem", &MakeRecorded);
  COleClientItem* item = AfxMakeClientItem("KestTestItem", &doc, nullptr, reinterpret_cast<void*>(uintptr_t{77}));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->m_nItemNumber, 77u);  // the owner reached the maker
  EXPECT_EQ(item->GetDocument(), &doc);
  delete item;
  // A null maker removes the registration, which would otherwise outlast this test; the name then
  // gives no item, as at the start.
  AfxRegisterClientItemMaker("KestTestItem", nullptr);
  EXPECT_EQ(AfxMakeClientItem("KestTestItem", &doc, nullptr, nullptr), nullptr);
}

}  // namespace
