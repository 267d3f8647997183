// CMemFile, CFile and CArchive: byte layouts, string prefixes, reading past
// the end, objects with class tags.
#include <afxcoll.h>
#include <gtest/gtest.h>
#include <kest/testenv.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Copies the whole content from the start, whatever the position was, and leaves the file
// positioned at its end.
std::vector<BYTE> Bytes(CMemFile& f) {
  std::vector<BYTE> v(f.GetLength());
  f.SeekToBegin();
  if (!v.empty()) f.Read(v.data(), static_cast<UINT>(v.size()));
  return v;
}

// Gives the exact bytes that fn writes through a storing archive, for comparison with a literal
// layout.
template <class Fn>
std::vector<BYTE> Store(Fn fn) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    fn(ar);
    // The archive buffers its output, so it must be closed before Bytes looks at the file.
    ar.Close();
  }
  return Bytes(f);
}

TEST(MemFile, GrowsWritesAgainAfterRewindAndDetaches) {
  // The 16 is the growth step, so the 40-byte write has to extend the buffer beyond a single step.
  CMemFile f(16);
  BYTE block[40];
  for (int i = 0; i < 40; ++i) block[i] = static_cast<BYTE>(i);
  f.Write(block, 40);
  f.SeekToBegin();
  f.Write(block + 10, 5);  // overwrites; the length stays
  EXPECT_EQ(40u, f.GetLength());
  EXPECT_EQ(5u, f.GetPosition());
  // Back at offset 40, one more byte makes the length 41. It is block[0], hence the 0 expected at
  // p[40].
  f.Seek(0, CFile::end);
  f.Write(block, 1);
  DWORD len = f.GetLength();
  EXPECT_EQ(41u, len);
  BYTE* p = f.Detach();
  ASSERT_NE(nullptr, p);
  // The second write put block[10] to block[14] over the first five bytes, while p[39] is still
  // from the first write.
  EXPECT_EQ(10, p[0]);
  EXPECT_EQ(39, p[39]);
  EXPECT_EQ(0, p[40]);
  free(p);  // the caller owns it
  EXPECT_EQ(0u, f.GetLength());
  f.Write(block, 3);  // still usable
  EXPECT_EQ(3u, f.GetLength());
}

TEST(MemFile, AttachedFixedBufferIsReadableAndCannotGrow) {
  BYTE data[4] = {1, 2, 3, 4};
  // The file works directly on the caller's array and has no growth step.
  CMemFile f(data, 4);
  EXPECT_EQ(4u, f.GetLength());
  BYTE out[8];
  // Eight bytes are asked for, but only the four present are delivered; the next read gives 0
  // instead of throwing.
  EXPECT_EQ(4u, f.Read(out, 8));
  EXPECT_EQ(0u, f.Read(out, 8));
  f.SeekToBegin();
  f.Write("\x09", 1);
  EXPECT_EQ(9, data[0]);
  bool threw = false;
  try {
    f.Seek(0, CFile::end);
    // A fifth byte would need a larger buffer, which an attached array cannot provide.
    f.Write("x", 1);
  } catch (CMemoryException* e) {
    threw = true;
    e->Delete();
  }
  EXPECT_TRUE(threw);
  // Detach returns the caller's own array, so nothing is to be freed here.
  EXPECT_EQ(data, f.Detach());
}

TEST(Archive, NumbersAreLittleEndianWithoutPadding) {
  auto v = Store([](CArchive& ar) {
    ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<LONG>(-2)
       << static_cast<DWORD>(0x89ABCDEF) << 1.0f << static_cast<long long>(0x0102030405060708LL);
  });
  // The sizes are 1 + 2 + 4 + 4 + 4 + 8 = 23 bytes. 1.0f has the bit pattern 0x3F800000 and so
  // appears as 00 00 80 3F.
  const std::vector<BYTE> want = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89,
                                  0x00, 0x00, 0x80, 0x3F, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(want, v);

  CMemFile f;
  f.Write(v.data(), static_cast<UINT>(v.size()));
  f.SeekToBegin();
  CArchive ar(&f, CArchive::load);
  BYTE b;
  WORD w;
  LONG l;
  DWORD d;
  float fl;
  long long ll;
  // The stream carries no type marks for plain numbers, so they must be read in the order and with
  // the types used for writing.
  ar >> b >> w >> l >> d >> fl >> ll;
  EXPECT_EQ(0x12, b);
  EXPECT_EQ(0x3456, w);
  EXPECT_EQ(-2, l);
  EXPECT_EQ(0x89ABCDEFu, d);
  EXPECT_EQ(1.0f, fl);
  EXPECT_EQ(0x0102030405060708LL, ll);
  EXPECT_TRUE(ar.IsLoading());
  EXPECT_EQ(&f, ar.GetFile());
}

// Up to 254 the length takes one byte. From 255 a 0xFF announces a WORD, and from 0xFFFE a further
// 0xFFFF announces a DWORD. For example, 300 is 0x012C and is stored as FF 2C 01.
TEST(Archive, StringLengthPrefixes) {
  struct Case {
    int length;
    std::vector<BYTE> prefix;
  } cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {300, {0xFF, 0x2C, 0x01}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    CString s('q', c.length);
    auto v = Store([&](CArchive& ar) { ar << s; });
    // Must stop the test on a mismatch, since the next line builds a range of prefix.size() bytes
    // from v.
    ASSERT_EQ(c.prefix.size() + c.length, v.size()) << c.length;
    EXPECT_EQ(c.prefix, std::vector<BYTE>(v.begin(), v.begin() + c.prefix.size())) << c.length;
    CMemFile f;
    f.Write(v.data(), static_cast<UINT>(v.size()));
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CString back;
    ar >> back;
    EXPECT_EQ(s, back) << c.length;
  }
}

// Runs read on an archive over data and gives the cause of the CArchiveException, or -1 when read
// finishes. Exceptions of other types are not caught and fail the test.
int CauseOfLoading(const std::vector<BYTE>& data, void (*read)(CArchive&)) {
  CMemFile f;
  if (!data.empty()) f.Write(data.data(), static_cast<UINT>(data.size()));
  f.SeekToBegin();
  CArchive ar(&f, CArchive::load);
  try {
    read(ar);
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

TEST(Archive, ReadingPastTheDataThrowsEndOfFile) {
  EXPECT_EQ(CArchiveException::endOfFile, CauseOfLoading({0x01, 0x02, 0x03}, [](CArchive& ar) {
              DWORD d;
              ar >> d;
            }));
  // A length that promises more than there is.
  EXPECT_EQ(CArchiveException::endOfFile, CauseOfLoading({0x05, 'a', 'b'}, [](CArchive& ar) {
              CString s;
              ar >> s;
            }));
  // The long prefix announces 0x7FFFFFFF characters with a single one present. The outcome must
  // still be endOfFile, not a memory exception from an attempt to reserve that much.
  EXPECT_EQ(CArchiveException::endOfFile, CauseOfLoading({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'x'},
                                                         [](CArchive& ar) {
                                                           CString s;
                                                           ar >> s;
                                                         }));
  EXPECT_EQ(CArchiveException::endOfFile, CauseOfLoading({}, [](CArchive& ar) {
              BYTE b;
              ar >> b;
            }));
  // Read itself only reports what it got.
  EXPECT_EQ(-1, CauseOfLoading({1, 2}, [](CArchive& ar) {
              BYTE buf[8];
              EXPECT_EQ(2u, ar.Read(buf, 8));
            }));
}

TEST(Archive, WrongDirectionIsRefused) {
  CMemFile f;
  CArchive ar(&f, CArchive::store);
  bool threw = false;
  try {
    BYTE b;
    ar >> b;
  } catch (CArchiveException* e) {
    threw = e->m_cause == CArchiveException::writeOnly;
    e->Delete();
  }
  EXPECT_TRUE(threw);
}

// A test object with a number and a link to another shape. The link is not owned: there is no
// destructor, so the test frees each shape itself.
class CShape : public CObject {
  DECLARE_SERIAL(CShape)
 public:
  CShape() = default;
  explicit CShape(int id) : m_id(id) {}
  // Both branches must handle the number and then the peer in the same order, as the object data
  // has no field marks.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_id;
      ar << m_pPeer;
    } else {
      ar >> m_id;
      CObject* p;
      ar >> p;
      m_pPeer = static_cast<CShape*>(p);
    }
  }
  int32_t m_id = 0;
  CShape* m_pPeer = nullptr;
};
// The last argument is the schema number. It is written with the class tag and compared on
// loading, as the badSchema case checks.
IMPLEMENT_SERIAL(CShape, CObject, 1)

TEST(Archive, ObjectsKeepIdentityThroughClassAndObjectTags) {
  CShape a(1), b(2);
  a.m_pPeer = &b;
  b.m_pPeer = &a;  // a cycle comes back as a cycle
  // Storing a reaches b through m_pPeer, so b is written inside a's data, and the later << &b adds
  // only a reference.
  auto v = Store([&](CArchive& ar) { ar << &a << &b << static_cast<CObject*>(nullptr); });
  // New class tag, schema, name; then the object's data.
  const BYTE head[] = {0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'C', 'S', 'h', 'a', 'p', 'e', 0x01, 0, 0, 0};
  ASSERT_GT(v.size(), sizeof head);
  EXPECT_EQ(0, memcmp(head, v.data(), sizeof head));
  // b's class is the known class 1, a is object 2, b is object 3.
  const BYTE tail[] = {0x01, 0x80, 0x02, 0, 0, 0, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00};
  // In order: class reference 1 with the high bit set, b's number 2, b's peer as object 2, then
  // the explicit &b as object 3 and the null pointer as 0.
  EXPECT_EQ(0, memcmp(tail, v.data() + v.size() - sizeof tail, sizeof tail));

  CMemFile f;
  f.Write(v.data(), static_cast<UINT>(v.size()));
  f.SeekToBegin();
  CArchive ar(&f, CArchive::load);
  CShape* pa = nullptr;
  CShape* pb = nullptr;
  // Starts non-null so that the null seen later must have come from the archive.
  CObject* pnull = &a;
  ar >> pa >> pb >> pnull;
  ASSERT_NE(nullptr, pa);
  ASSERT_NE(nullptr, pb);
  EXPECT_EQ(nullptr, pnull);
  EXPECT_EQ(1, pa->m_id);
  EXPECT_EQ(pb, pa->m_pPeer);
  EXPECT_EQ(pa, pb->m_pPeer);
  EXPECT_EQ(RUNTIME_CLASS(CShape), pa->GetRuntimeClass());
  // pa and pb are the only two objects made by loading, since each peer is the other one, so these
  // two deletes free everything.
  delete pa;
  delete pb;
}

TEST(Archive, UnknownClassAndBadIndexAreRefused) {
  // The class tag is well formed, but no class named Nop is registered.
  EXPECT_EQ(CArchiveException::badClass,
            CauseOfLoading({0xFF, 0xFF, 0x01, 0x00, 0x03, 0x00, 'N', 'o', 'p'}, [](CArchive& ar) {
              CObject* p;
              ar >> p;
            }));
  // The class is known, but the stream says schema 7 while CShape is declared with 1.
  EXPECT_EQ(CArchiveException::badSchema,
            CauseOfLoading({0xFF, 0xFF, 0x07, 0x00, 0x06, 0x00, 'C', 'S', 'h', 'a', 'p', 'e'}, [](CArchive& ar) {
              CObject* p;
              ar >> p;
            }));
  // Refers to object 5 before anything has been loaded.
  EXPECT_EQ(CArchiveException::badIndex, CauseOfLoading({0x05, 0x00}, [](CArchive& ar) {
              CObject* p;
              ar >> p;
            }));
  // The high bit marks a reference to class 1, again with nothing loaded yet.
  EXPECT_EQ(CArchiveException::badIndex, CauseOfLoading({0x01, 0x80}, [](CArchive& ar) {
              CObject* p;
              ar >> p;
            }));
}

TEST(Archive, CollectionsRoundTrip) {
  CStringArray s;
  s.Add("one");
  s.Add("two");
  CDWordArray d;
  d.Add(5);
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    s.Serialize(ar);
    d.Serialize(ar);
  }  // the destructor flushes
  // Two bytes of count, two strings of 1 + 3 bytes, another two-byte count and one DWORD make 16.
  EXPECT_EQ(2u + 4 + 4 + 2 + 4, f.GetLength());
  f.SeekToBegin();
  CArchive ar(&f, CArchive::load);
  CStringArray s2;
  CDWordArray d2;
  s2.Serialize(ar);
  d2.Serialize(ar);
  ASSERT_EQ(2, s2.GetSize());
  EXPECT_STREQ("two", s2[1]);
  EXPECT_EQ(5u, d2[0]);
}

TEST(File, OpenReadWriteSeekAndErrors) {
  CString path = (kest::testing::MakeTempSubdir("cfile") + "/Data.BIN").c_str();
  {
    CFile f;
    CFileException ex;
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &ex));
    EXPECT_STREQ("Data.BIN", f.GetFileName());
    EXPECT_EQ(path, f.GetFilePath());
    CArchive ar(&f, CArchive::store);
    ar << CString("hello") << static_cast<DWORD>(7);
    // The archive has to be closed before its file, as its buffered bytes still go to f.
    ar.Close();
    // The string takes a length byte and 5 characters, the DWORD 4 more.
    EXPECT_EQ(10u, f.GetLength());
    f.Close();
  }
  {
    CFile f(path, CFile::modeRead | CFile::shareDenyWrite);
    EXPECT_EQ(10u, f.SeekToEnd());
    // Skips the length byte, so that the 5 bytes read are the bare text and the position ends at
    // 6.
    f.Seek(1, CFile::begin);
    char buf[5];
    EXPECT_EQ(5u, f.Read(buf, 5));
    EXPECT_EQ(0, memcmp(buf, "hello", 5));
    EXPECT_EQ(6u, f.GetPosition());
  }
  CFile missing;
  CFileException ex;
  // Open reports failure through its result and ex, while the constructor below throws for the
  // same missing file.
  EXPECT_FALSE(missing.Open(path + ".none", CFile::modeRead, &ex));
  EXPECT_EQ(CFileException::fileNotFound, ex.m_cause);
  bool threw = false;
  try {
    CFile f(path + ".none", CFile::modeRead);
  } catch (CFileException* e) {
    threw = e->m_cause == CFileException::fileNotFound;
    e->Delete();
  }
  EXPECT_TRUE(threw);
  CFile::Rename(path, path + ".old");
  CFile::Remove(path + ".old");
  // The renamed file has been removed, so opening fails; the exception argument may be NULL.
  EXPECT_FALSE(missing.Open(path + ".old", CFile::modeRead, NULL));
}

}  // namespace
