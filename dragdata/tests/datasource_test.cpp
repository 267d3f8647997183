// The data service as a COM class created by ProgID: object lists and raw
// bytes through a data object and through the clipboard.
#include <gtest/gtest.h>

#include <afxoledata.h>
#include <dragdata/IDataSource.h>
#include <kest/clipboard.h>
#include <kest/hooks.h>
#include <kest/testenv.h>
#include <winbase.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../src/blocks.h"

namespace {

using Refs = ostk::list<DbObjectRef>;

// The same id appears twice with different class numbers and the ids are not in ascending order,
// so sorting or merging by id would break the comparison.
const Refs kThree = {{B_OID(11), 100}, {B_OID(3), 200}, {B_OID(11), -5}};
// kThree with the texts "first text" and "second", as every object format carries it.
const std::string kThreeBlock(
    "\x3A\0\0\0"
    "\x0A" "first text" "\x06" "second"
    "\x03\0\0\0"
    "\x03\0\0\0" "#11" "\x64\0\0\0"
    "\x02\0\0\0" "#3" "\xC8\0\0\0"
    "\x03\0\0\0" "#11" "\xFB\xFF\xFF\xFF",
    58);

// Makes a block without going through the service, so tests can offer bytes the service would not
// write. The source that caches the handle takes it over.
HGLOBAL Block(const std::vector<uint8_t>& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
  if (!bytes.empty()) memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// GetInterface adds no reference, which is why the tests attach the result with FALSE: the
// COleDataObject must not release it.
LPDATAOBJECT DataObjectOf(COleDataSource* s) {
  return reinterpret_cast<LPDATAOBJECT>(s->GetInterface(&IID_IDataObject));
}

// Each test gets a reset clipboard and its own service object, created through the ProgID and so
// through registration and class factory as well.
class DataService : public ::testing::Test {
 protected:
  void SetUp() override {
    kest::clip::ResetForTests();
    CoInitialize(NULL);
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(u"KEST.DATASOURCE", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_DataSource);
    ASSERT_EQ(CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IDataSource, reinterpret_cast<void**>(&svc)),
              S_OK);
  }
  void TearDown() override {
    // Cleared first, so that no forced failure is still armed during the clean-up calls below. The
    // service is released before COM is shut down.
    kest::ClearForcedFailures();
    OleSetClipboard(NULL);
    if (svc) svc->Release();
    kest::clip::ResetForTests();
    CoUninitialize();
  }
  // Null when set-up stopped early or a test has already released the object; TearDown checks for
  // that.
  IDataSource* svc = nullptr;
};

TEST_F(DataService, ObjectListsRoundTripThroughADataObjectUnderEachFormat) {
  struct {
    long code;
    const char* name;
  } table[] = {{50, "KestCut"}, {60001, "AttrOcc"}, {-20001, "AttrDef"}, {-30, "HasDefinition"}, {-10, "AttrDefObject"}};
  for (auto& row : table) {
    // This source may live on the stack because it never goes to the clipboard and is declared
    // before the data object attached to it.
    COleDataSource src;
    EXPECT_EQ(svc->PutObjects(&src, row.code, kThree, "first text", "second"), S_OK);
    COleDataObject obj;
    obj.Attach(DataObjectOf(&src), FALSE);
    CLIPFORMAT cf = static_cast<CLIPFORMAT>(RegisterClipboardFormatA(row.name));
    EXPECT_TRUE(obj.IsDataAvailable(cf)) << row.name;
    HGLOBAL h = obj.GetGlobalData(cf);
    ASSERT_NE(h, nullptr) << row.name;
    // GlobalSize takes part in the comparison, so the block must be exactly 58 bytes: 26 for the
    // total, texts and count, then 11, 10 and 11 for the elements.
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(h)), GlobalSize(h)), kThreeBlock) << row.name;
    GlobalUnlock(h);
    GlobalFree(h);
    EXPECT_TRUE(svc->IsObjectFormatAvailable(&obj, row.code)) << row.name;
    // Old values in all three outputs show that they are replaced, with no element left in front.
    Refs got = {{B_OID(1), 1}};
    CString t1 = "old", t2 = "old";
    EXPECT_EQ(svc->GetObjects(&obj, row.code, &got, &t1, &t2), S_OK);
    EXPECT_EQ(got, kThree) << row.name;
    EXPECT_STREQ(t1, "first text");
    EXPECT_STREQ(t2, "second");
    // Another code's format is not there.
    long other = row.code == 50 ? 60001 : 50;
    EXPECT_FALSE(svc->IsObjectFormatAvailable(&obj, other));
  }
}

TEST_F(DataService, ObjectListsRoundTripThroughTheClipboard) {
  // Allocated with new and never deleted here: SetClipboard hands the source over to the
  // clipboard, whose release ends its life.
  auto* src = new COleDataSource;
  svc->PutObjects(src, 50, kThree, "a", "b");
  src->SetClipboard();
  EXPECT_TRUE(svc->IsObjectFormatOnClipboard(50));
  EXPECT_FALSE(svc->IsObjectFormatOnClipboard(-30));
  // The first pass reads while the source object is still on the clipboard.
  for (int pass = 0; pass < 2; ++pass) {
    COleDataObject clip;
    ASSERT_TRUE(clip.AttachClipboard());
    Refs got;
    CString t1, t2;
    svc->GetObjects(&clip, 50, &got, &t1, &t2);
    EXPECT_EQ(got, kThree) << pass;
    EXPECT_STREQ(t1, "a");
    EXPECT_STREQ(t2, "b");
    COleDataSource::FlushClipboard();  // the second pass reads the rendered copy
  }
  // With the clipboard made impossible to open, the query must answer FALSE and not fail in some
  // other way.
  kest::ForceFailure("OpenClipboard");
  EXPECT_FALSE(svc->IsObjectFormatOnClipboard(50));
}

TEST_F(DataService, CodesWithoutAFormatDoNothing) {
  // 51 and -20000 are direct neighbours of the valid codes 50 and -20001, so a range test in place
  // of exact matches would be caught.
  for (long code : {0L, 1L, 51L, -20000L}) {
    COleDataSource src;
    svc->PutObjects(&src, code, kThree, "a", "b");
    IEnumFORMATETC* e = nullptr;
    ASSERT_EQ(DataObjectOf(&src)->EnumFormatEtc(DATADIR_GET, &e), S_OK);
    FORMATETC fe;
    // S_FALSE when asked for one entry means the enumerator is empty: nothing was cached on the
    // source.
    EXPECT_EQ(e->Next(1, &fe, NULL), S_FALSE) << code;
    e->Release();
    // Offers a well-formed block, so the outputs below stay unchanged because of the code and not
    // for lack of data.
    src.CacheGlobalData(static_cast<CLIPFORMAT>(RegisterClipboardFormatA("KestCut")),
                        Block(dragdata::WriteObjectBlock({})));
    COleDataObject obj;
    obj.Attach(DataObjectOf(&src), FALSE);
    Refs got = kThree;
    CString t1 = "keep";
    EXPECT_EQ(svc->GetObjects(&obj, code, &got, &t1, &t1), S_OK);
    EXPECT_EQ(got, kThree);
    EXPECT_STREQ(t1, "keep");
    EXPECT_FALSE(svc->IsObjectFormatAvailable(&obj, code));
    EXPECT_FALSE(svc->IsObjectFormatOnClipboard(code));
  }
}

TEST_F(DataService, AbsentOrBrokenBlocksLeaveTheCallersListsUnchanged) {
  UINT cut = RegisterClipboardFormatA("KestCut");
  std::vector<uint8_t> good = dragdata::WriteObjectBlock({"x", "y", {{B_OID(9), 9}}});
  auto withTotal = [&](uint32_t total) {
    std::vector<uint8_t> b = good;
    memcpy(b.data(), &total, 4);
    return b;
  };
  std::vector<uint8_t> cut3 = good;
  // Removes three of the four bytes of the last class number. The table row then sets the total to
  // the shortened size, so the total check passes and the refusal comes from the contents.
  cut3.resize(good.size() - 3);
  struct {
    const char* what;
    bool offer;
    std::vector<uint8_t> bytes;
  } table[] = {
      {"format not offered", false, {}},
      {"total 0", true, withTotal(0)},
      {"total 3", true, withTotal(3)},
      {"larger than the memory block", true, withTotal(static_cast<uint32_t>(good.size() + 1))},
      {"truncated element", true, [&] {
         std::vector<uint8_t> b = cut3;
         uint32_t t = static_cast<uint32_t>(b.size());
         memcpy(b.data(), &t, 4);
         return b;
       }()},
      {"empty block", true, {}},
  };
  for (auto& row : table) {
    COleDataSource src;
    if (row.offer) src.CacheGlobalData(static_cast<CLIPFORMAT>(cut), Block(row.bytes));
    COleDataObject obj;
    obj.Attach(DataObjectOf(&src), FALSE);
    Refs got = kThree;
    CString t1 = "one", t2 = "two";
    EXPECT_EQ(svc->GetObjects(&obj, 50, &got, &t1, &t2), S_OK) << row.what;
    EXPECT_EQ(got, kThree) << row.what;
    EXPECT_STREQ(t1, "one") << row.what;
    EXPECT_STREQ(t2, "two") << row.what;

    // An impossible pointer and length serve as marks; any write to either output would change
    // them.
    BYTE* payload = reinterpret_cast<BYTE*>(0x1);
    long length = -7;
    // Left out for the raw read because its total matches its bytes, which makes it a valid raw
    // block although it is a broken object block.
    if (std::string(row.what) != "truncated element") {
      EXPECT_EQ(svc->GetRawData(&obj, static_cast<CLIPFORMAT>(cut), &payload, &length), S_OK);
      EXPECT_EQ(payload, reinterpret_cast<BYTE*>(0x1)) << row.what;
      EXPECT_EQ(length, -7) << row.what;
    }
  }
}

TEST_F(DataService, RawTextCarriesItsSizeAndOneTerminator) {
  BYTE abc[] = {'a', 'b', 'c'};
  auto* src = new COleDataSource;
  // The 0 after "abc" is not passed in, as the length is 3; the CF_TEXT block gets one from the
  // writer, the other format does not.
  svc->PutRawData(src, CF_TEXT, abc, 3);
  UINT other = RegisterClipboardFormatA("SomeRawFormat");
  svc->PutRawData(src, static_cast<CLIPFORMAT>(other), abc, 3);
  src->SetClipboard();
  EXPECT_TRUE(svc->IsRawFormatOnClipboard(CF_TEXT));
  EXPECT_TRUE(svc->IsRawFormatOnClipboard(static_cast<CLIPFORMAT>(other)));
  EXPECT_FALSE(svc->IsRawFormatOnClipboard(CF_UNICODETEXT));

  // A program reading the standard format sees the size first.
  ASSERT_TRUE(OpenClipboard(NULL));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, nullptr);
  // Four size bytes, three characters and the added 0.
  ASSERT_EQ(GlobalSize(h), 8u);
  EXPECT_EQ(memcmp(GlobalLock(h), "\x08\0\0\0abc\0", 8), 0);
  GlobalUnlock(h);
  CloseClipboard();

  COleDataObject clip;
  ASSERT_TRUE(clip.AttachClipboard());
  struct {
    CLIPFORMAT format;
    // Length 4 takes in the literal's own terminator, since the added 0 comes back as payload
    // under CF_TEXT. The other format returns just three bytes.
    std::string expected;
  } table[] = {{CF_TEXT, std::string("abc", 4)}, {static_cast<CLIPFORMAT>(other), "abc"}};
  for (auto& row : table) {
    BYTE* payload = nullptr;
    long length = 0;
    svc->GetRawData(&clip, row.format, &payload, &length);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(payload), static_cast<size_t>(length)), row.expected);
    // Matches the malloc in GetRawData.
    free(payload);
  }
}

TEST_F(DataService, RawDataWithoutBytesOrWithNegativeLengthIsIgnored) {
  COleDataSource src;
  BYTE abc[] = {'a', 'b', 'c'};
  svc->PutRawData(&src, CF_TEXT, NULL, 3);
  svc->PutRawData(&src, CF_TEXT, abc, -1);
  COleDataObject obj;
  // The data object is a live view of the source, so it also sees what is put there afterwards.
  obj.Attach(DataObjectOf(&src), FALSE);
  EXPECT_FALSE(obj.IsDataAvailable(CF_TEXT));
  // Zero is a valid length, unlike -1, as long as the data pointer is not null.
  svc->PutRawData(&src, CF_TEXT, abc, 0);
  HGLOBAL h = obj.GetGlobalData(CF_TEXT);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 5u);  // size and the added 0
  GlobalFree(h);
}

TEST_F(DataService, ServerStaysLoadedWhileAnObjectLives) {
  HMODULE mod = GetModuleHandleA("dragdata");
  ASSERT_NE(mod, nullptr);
  auto canUnload = reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(mod, "DllCanUnloadNow")));
  ASSERT_NE(canUnload, nullptr);
  // The fixture's service object still holds its lock on the server.
  EXPECT_EQ(canUnload(), S_FALSE);
  svc->Release();
  // Keeps TearDown from releasing the object a second time.
  svc = nullptr;
  EXPECT_EQ(canUnload(), S_OK);
}

TEST_F(DataService, RegistrationReportsEntriesThatCouldNotBeWritten) {
  HMODULE mod = GetModuleHandleA("dragdata");
  ASSERT_NE(mod, nullptr);
  auto reg = reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(mod, "DllRegisterServer")));
  ASSERT_NE(reg, nullptr);
  // Registration has to succeed under the normal directory first, so the later failure can only
  // come from the changed one.
  EXPECT_EQ(reg(), S_OK);

  // A registry that cannot be written: its directory lies below a plain file.
  std::string saved = getenv("KEST_REGISTRY_DIR");
  // No directory can be created below a plain file, whatever rights the test runs with.
  std::string blocker = kest::testing::MakeTempSubdir("blocked") + "/file";
  FILE* f = fopen(blocker.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  setenv("KEST_REGISTRY_DIR", (blocker + "/registry").c_str(), 1);
  EXPECT_EQ(reg(), SELFREG_E_CLASS);
  // Put back because the variable belongs to the whole process, and later tests look up the ProgID
  // in that registry.
  setenv("KEST_REGISTRY_DIR", saved.c_str(), 1);
}

}  // namespace
