// OLE data transfer: the framework's data source and data object, through a
// direct attach and through the OLE clipboard.
#include <gtest/gtest.h>

#include <afxoledata.h>
#include <kest/clipboard.h>
#include <kest/hooks.h>
#include <winbase.h>

#include <cstring>
#include <string>

namespace {

// Returns a movable block the caller owns until a source or medium takes it over. No terminator is
// added, so text that needs one passes its length: std::string("abc", 4) gives four bytes, the
// last a zero.
HGLOBAL Block(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
  memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// Copies the block by GlobalSize, not up to the first zero, so embedded zeros and the exact length
// take part in a comparison. The block stays allocated; whoever owned it still has to free it.
std::string Bytes(HGLOBAL h) {
  std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return s;
}

// Tells when the clipboard lets it go.
class CountedSource : public COleDataSource {
 public:
  // The counter is borrowed and must outlive the source, so tests declare it before creating one.
  explicit CountedSource(int* destroyed) : m_pDestroyed(destroyed) {}
  // Adds to the counter instead of setting a flag, so several sources can share one and a test can
  // tell how many are gone.
  ~CountedSource() override { ++*m_pDestroyed; }
  int* m_pDestroyed;
};

// Callers treat the pointer as borrowed: they never release it, and it is good only as long as the
// source lives.
LPDATAOBJECT DataObjectOf(COleDataSource* s) {
  return reinterpret_cast<LPDATAOBJECT>(s->GetInterface(&IID_IDataObject));
}

class OleData : public ::testing::Test {
 protected:
  void SetUp() override { kest::clip::ResetForTests(); }
  void TearDown() override {
    // Forced failures go first, since a pending OpenClipboard failure could otherwise hit the
    // OleSetClipboard call below. That call drops a source a failed test may have left on the
    // clipboard.
    kest::ClearForcedFailures();
    OleSetClipboard(NULL);
    kest::clip::ResetForTests();
  }
  // Registered formats lie between 0xC000 and 0xFFFF, so the casts to the 16-bit CLIPFORMAT lose
  // nothing.
  UINT cut = RegisterClipboardFormatA("KestCut");
};

TEST_F(OleData, SourceDescribesCachedBlocksAsGlobalMemoryContent) {
  COleDataSource src;
  src.CacheGlobalData(static_cast<CLIPFORMAT>(cut), Block("objects"));
  src.CacheGlobalData(CF_TEXT, Block(std::string("abc", 4)));
  LPDATAOBJECT d = DataObjectOf(&src);

  IEnumFORMATETC* e = nullptr;
  ASSERT_EQ(d->EnumFormatEtc(DATADIR_GET, &e), S_OK);
  // Room for three formats while two are cached: Next then returns S_FALSE for a short count, and
  // got tells that two entries are filled, in the order they were cached.
  FORMATETC fe[3];
  ULONG got = 0;
  EXPECT_EQ(e->Next(3, fe, &got), S_FALSE);
  ASSERT_EQ(got, 2u);
  EXPECT_EQ(fe[0].cfFormat, cut);
  EXPECT_EQ(fe[1].cfFormat, CF_TEXT);
  for (auto& f : {fe[0], fe[1]}) {
    EXPECT_EQ(f.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    EXPECT_EQ(f.dwAspect, static_cast<DWORD>(DVASPECT_CONTENT));
    EXPECT_EQ(f.lindex, -1);
    EXPECT_EQ(f.ptd, nullptr);
  }
  e->Release();

  // Rows after the first vary one part of an accepted request, so the error tells which part was
  // refused. tymed is a set of bits: HGLOBAL with ISTREAM passes because one match is enough,
  // ISTREAM alone does not.
  struct {
    CLIPFORMAT cf;
    DWORD aspect;
    DWORD tymed;
    HRESULT expected;
  } table[] = {
      {static_cast<CLIPFORMAT>(cut), DVASPECT_CONTENT, TYMED_HGLOBAL, S_OK},
      {static_cast<CLIPFORMAT>(cut), DVASPECT_CONTENT, TYMED_HGLOBAL | TYMED_ISTREAM, S_OK},
      {static_cast<CLIPFORMAT>(cut), DVASPECT_CONTENT, TYMED_ISTREAM, DV_E_TYMED},
      {static_cast<CLIPFORMAT>(cut), DVASPECT_ICON, TYMED_HGLOBAL, DV_E_DVASPECT},
      {CF_HDROP, DVASPECT_CONTENT, TYMED_HGLOBAL, DV_E_FORMATETC},
  };
  for (auto& row : table) {
    FORMATETC want = {row.cf, nullptr, row.aspect, -1, row.tymed};
    EXPECT_EQ(d->QueryGetData(&want), row.expected) << row.cf << " " << row.aspect << " " << row.tymed;
  }

  // GetData hands out a copy the caller owns.
  FORMATETC want = {static_cast<CLIPFORMAT>(cut), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM m = {};
  ASSERT_EQ(d->GetData(&want, &m), S_OK);
  EXPECT_EQ(m.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
  // With no owner named in the medium, ReleaseStgMedium frees the handle itself, which the size of
  // 0 below confirms.
  EXPECT_EQ(m.pUnkForRelease, nullptr);
  EXPECT_EQ(Bytes(m.hGlobal), "objects");
  HGLOBAL copy = m.hGlobal;
  ReleaseStgMedium(&m);
  EXPECT_EQ(GlobalSize(copy), 0u);
  FORMATETC again = want;
  ASSERT_EQ(d->GetData(&again, &m), S_OK);  // the source's own block lives on
  ReleaseStgMedium(&m);
}

TEST_F(OleData, CachingAgainReplacesAndFreesTheOldBlock) {
  COleDataSource src;
  // The source owns the block once it is cached. The handle is kept only to see that the second
  // caching under the same format freed it.
  HGLOBAL first = Block("first");
  src.CacheGlobalData(static_cast<CLIPFORMAT>(cut), first);
  src.CacheGlobalData(static_cast<CLIPFORMAT>(cut), Block("second"));
  EXPECT_EQ(GlobalSize(first), 0u);
  COleDataObject obj;
  // FALSE means the data object does not release the interface when it ends; the source on the
  // stack keeps its own lifetime.
  obj.Attach(DataObjectOf(&src), FALSE);
  HGLOBAL h = obj.GetGlobalData(static_cast<CLIPFORMAT>(cut));
  EXPECT_EQ(Bytes(h), "second");
  GlobalFree(h);
  // The data object is still attached, so its next question reaches the emptied source instead of
  // a remembered list.
  src.Empty();
  EXPECT_FALSE(obj.IsDataAvailable(static_cast<CLIPFORMAT>(cut)));
}

TEST_F(OleData, DataObjectReadsBlocksOfTheSizeCachedAndEnumerates) {
  COleDataSource src;
  // One nonzero byte followed by nine zeros: code that measured the data as a string would return
  // 1 byte, not 10.
  std::string bytes(10, '\0');
  bytes[0] = 10;
  src.CacheGlobalData(static_cast<CLIPFORMAT>(cut), Block(bytes));
  COleDataObject obj;
  EXPECT_FALSE(obj.IsDataAvailable(static_cast<CLIPFORMAT>(cut)));  // nothing attached
  obj.Attach(DataObjectOf(&src), FALSE);
  EXPECT_TRUE(obj.IsDataAvailable(static_cast<CLIPFORMAT>(cut)));
  EXPECT_FALSE(obj.IsDataAvailable(CF_TEXT));
  EXPECT_EQ(obj.GetGlobalData(CF_TEXT), nullptr);
  HGLOBAL h = obj.GetGlobalData(static_cast<CLIPFORMAT>(cut));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 10u);
  EXPECT_EQ(Bytes(h), bytes);
  GlobalFree(h);

  obj.BeginEnumFormats();
  FORMATETC fe;
  ASSERT_TRUE(obj.GetNextFormat(&fe));
  EXPECT_EQ(fe.cfFormat, cut);
  // One format was cached, so the second step already finds the end.
  EXPECT_FALSE(obj.GetNextFormat(&fe));
  EXPECT_EQ(obj.Detach(), DataObjectOf(&src));
}

TEST_F(OleData, ClipboardOwnsTheSourceUntilFlushed) {
  int destroyed = 0;
  // Made with new because SetClipboard hands the creator's reference to the clipboard. The test
  // never deletes the source; the counter shows when the clipboard does.
  auto* src = new CountedSource(&destroyed);
  src->CacheGlobalData(static_cast<CLIPFORMAT>(cut), Block("on the clipboard"));
  src->SetClipboard();
  EXPECT_EQ(COleDataSource::GetClipboardOwner(), src);
  EXPECT_EQ(OleIsCurrentClipboard(DataObjectOf(src)), S_OK);
  EXPECT_TRUE(IsClipboardFormatAvailable(cut));
  EXPECT_EQ(destroyed, 0);

  COleDataObject clip;
  ASSERT_TRUE(clip.AttachClipboard());
  EXPECT_TRUE(clip.IsDataAvailable(static_cast<CLIPFORMAT>(cut)));
  HGLOBAL h = clip.GetGlobalData(static_cast<CLIPFORMAT>(cut));
  EXPECT_EQ(Bytes(h), "on the clipboard");
  GlobalFree(h);

  // Flushing leaves the data itself on the clipboard and releases the source, so the counter goes
  // from 0 to 1 while both readers below still get the bytes.
  COleDataSource::FlushClipboard();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
  h = clip.GetGlobalData(static_cast<CLIPFORMAT>(cut));  // rendered before the source went
  EXPECT_EQ(Bytes(h), "on the clipboard");
  GlobalFree(h);
  ASSERT_TRUE(OpenClipboard(nullptr));
  // This handle belongs to the clipboard and is not freed here, unlike the copies from
  // GetGlobalData.
  EXPECT_EQ(Bytes(GetClipboardData(cut)), "on the clipboard");
  CloseClipboard();
}

TEST_F(OleData, ReplacingOrEmptyingTheClipboardLetsTheSourceGo) {
  int destroyed = 0;
  auto* first = new CountedSource(&destroyed);
  first->CacheGlobalData(CF_TEXT, Block(std::string("one", 4)));
  first->SetClipboard();
  auto* second = new CountedSource(&destroyed);
  second->CacheGlobalData(CF_TEXT, Block(std::string("two", 4)));
  second->SetClipboard();
  // Counter so far: 1 for the first source, pushed out by the second. Emptying the clipboard makes
  // it 2.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(COleDataSource::GetClipboardOwner(), second);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "two");
  GlobalUnlock(GetClipboardData(CF_TEXT));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);

  // Setting the same object twice keeps it alive.
  auto* same = new CountedSource(&destroyed);
  same->CacheGlobalData(CF_TEXT, Block("x"));
  // OleSetClipboard adds the clipboard's own reference and leaves the test's in place, unlike
  // SetClipboard. InternalRelease then gives up the test's, so clearing the clipboard drops the
  // last one and the counter reaches 3.
  ASSERT_EQ(OleSetClipboard(DataObjectOf(same)), S_OK);
  ASSERT_EQ(OleSetClipboard(DataObjectOf(same)), S_OK);
  EXPECT_EQ(destroyed, 2);
  same->InternalRelease();
  ASSERT_EQ(OleSetClipboard(NULL), S_OK);
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(CountClipboardFormats(), 0);
}

TEST_F(OleData, AttachClipboardFailsWhenTheClipboardCannotBeOpened) {
  COleDataObject clip;
  // The forced failure is used up by one call: the OpenClipboard below succeeds without clearing
  // it.
  kest::ForceFailure("OpenClipboard");
  EXPECT_FALSE(clip.AttachClipboard());
  EXPECT_EQ(clip.m_lpDataObject, nullptr);
  ASSERT_TRUE(OpenClipboard(reinterpret_cast<HWND>(0x44)));  // another window holds it
  EXPECT_FALSE(clip.AttachClipboard());
  CloseClipboard();
  EXPECT_TRUE(clip.AttachClipboard());

  COleDataSource src;
  src.CacheGlobalData(CF_TEXT, Block("x"));
  kest::ForceFailure("OpenClipboard");
  // The framework throws exceptions by pointer, and the handler must Delete them. Throwing an int
  // afterwards lets EXPECT_THROW prove that the COleException handler really ran.
  EXPECT_THROW(
      {
        try {
          src.SetClipboard();
        } catch (COleException* e) {
          EXPECT_EQ(e->m_sc, CLIPBRD_E_CANT_OPEN);
          e->Delete();
          throw 1;
        }
      },
      int);
}

TEST_F(OleData, ReleasingALentMediumReleasesItsOwner) {
  int destroyed = 0;
  auto* owner = new CountedSource(&destroyed);
  STGMEDIUM m = {};
  m.tymed = TYMED_HGLOBAL;
  HGLOBAL h = Block("kept");
  m.hGlobal = h;
  // The medium takes over the owner's only reference. ReleaseStgMedium then releases the owner in
  // place of freeing the handle, so the block is still readable and the test frees it itself.
  m.pUnkForRelease = reinterpret_cast<IUnknown*>(DataObjectOf(owner));
  ReleaseStgMedium(&m);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(Bytes(h), "kept");  // not freed: it was the owner's
  EXPECT_EQ(m.tymed, static_cast<DWORD>(TYMED_NULL));
  GlobalFree(h);
}

}  // namespace
