// The drag payload and the block functions: the exact blocks written, round
// trips through a data object, and blocks that any program could offer under
// a shared format (short, lying about their size, or from another process).
#include <gtest/gtest.h>
#include <windows.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../view/YDragDropData.h"

namespace {

constexpr CLIPFORMAT kFormat = 0xC123;

void PutLE(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A data source offering exactly `bytes` as one global block under kFormat.
COleDataSource* Offering(const std::vector<uint8_t>& bytes) {
  auto* source = new COleDataSource;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!bytes.empty()) std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  source->CacheGlobalData(kFormat, h);
  return source;
}

// The block a source offers under kFormat, as bytes.
std::vector<uint8_t> BlockOf(COleDataSource* source) {
  COleDataObject data;
  data.Attach(&source->m_xDataObject, FALSE);
  HGLOBAL h = data.GetGlobalData(kFormat);
  if (h == NULL) return {};
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  std::vector<uint8_t> out(p, p + GlobalSize(h));
  GlobalUnlock(h);
  GlobalFree(h);
  return out;
}

struct Reader {
  explicit Reader(COleDataSource* s) : source(s) { data.Attach(&source->m_xDataObject, FALSE); }
  ~Reader() { source->InternalRelease(); }
  COleDataSource* source;
  COleDataObject data;
};

// One payload entry as a writer with the given id and tag would write it.
std::vector<uint8_t> PayloadBlock(uint32_t pid, const std::string& tag, const void* p) {
  char text[96];
  std::snprintf(text, sizeof text, "%08" PRIX32 ".%s.%p", pid, tag.c_str(), p);
  std::vector<uint8_t> body;
  PutLE(body, 1);
  PutLE(body, static_cast<uint32_t>(std::strlen(text)));
  body.insert(body.end(), text, text + std::strlen(text));
  std::vector<uint8_t> out;
  PutLE(out, static_cast<uint32_t>(body.size() + 4));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(DragDropData, EmptyPayloadIsAZeroCountInAnEightByteBlock) {
  YDragDropData empty;
  COleDataSource* source = PutObjectData(&empty, kFormat);
  ASSERT_NE(nullptr, source);
  EXPECT_EQ(BlockOf(source), (std::vector<uint8_t>{8, 0, 0, 0, 0, 0, 0, 0}));
  source->InternalRelease();
}

TEST(DragDropData, PointersReadBackInOrderAndCompareEqual) {
  int a = 0, b = 0;
  YDragDropData written;
  written.m_list = {&b, &a};
  Reader r(PutObjectData(&written, kFormat));
  YDragDropData read;
  read.m_list = {&a};  // replaced, not appended to
  ASSERT_TRUE(GetObjectData(&read, &r.data, kFormat));
  EXPECT_EQ(read.m_list, (std::list<void*>{&b, &a}));
  EXPECT_TRUE(read == written);
  YDragDropData copy(written), assigned;
  assigned = copy;
  YDragDropData& self = assigned;
  assigned = self;  // assigning a list to itself keeps it
  EXPECT_TRUE(assigned == written);
  assigned.m_list.pop_back();
  EXPECT_FALSE(assigned == written);
}

TEST(DragDropData, FormatNotOfferedIsFalseAndTouchesNothing) {
  int a = 0;
  YDragDropData empty, target;
  target.m_list = {&a};
  Reader r(PutObjectData(&empty, kFormat));
  EXPECT_FALSE(GetObjectData(&target, &r.data, kFormat + 1));
  EXPECT_EQ(target.m_list.size(), 1u);
  BYTE* bytes = nullptr;
  UINT length = 7;
  EXPECT_FALSE(GetRawData(&r.data, kFormat + 1, &bytes, &length));
  EXPECT_EQ(nullptr, bytes);
  EXPECT_EQ(length, 7u);
}

// Blocks another program could offer: none is read, none reads past its end,
// and the payload keeps what it had.
TEST(DragDropData, ForeignAndBrokenBlocksAreRefused) {
  int a = 0;
  const uint32_t self = GetCurrentProcessId();
  // This run's own tag, taken from a block written here.
  YDragDropData mine;
  mine.m_list = {&a};
  COleDataSource* own = PutObjectData(&mine, kFormat);
  std::vector<uint8_t> ownBlock = BlockOf(own);
  own->InternalRelease();
  const std::string text(ownBlock.begin() + 12, ownBlock.end());
  const std::string tag = text.substr(9, 16);

  std::vector<uint8_t> tooLong = ownBlock;
  tooLong[0] = static_cast<uint8_t>(ownBlock.size() + 1);
  std::vector<uint8_t> longText;
  PutLE(longText, 16);
  PutLE(longText, 1);
  PutLE(longText, 0xFFFFFFF0u);
  PutLE(longText, 0);
  std::vector<uint8_t> manyEntries;
  PutLE(manyEntries, 12);
  PutLE(manyEntries, 0xFFFFFFFFu);
  PutLE(manyEntries, 0);
  std::string otherTag = tag;
  otherTag[0] = otherTag[0] == '0' ? '1' : '0';

  const struct {
    const char* what;
    std::vector<uint8_t> block;
  } cases[] = {
      {"no bytes at all", {}},
      {"three bytes", {3, 0, 0}},
      {"size field 0", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"size field 3", {3, 0, 0, 0, 0, 0, 0, 0}},
      {"size field past the block", tooLong},
      {"entry length past the block", longText},
      {"count past the block", manyEntries},
      {"another process", PayloadBlock(self + 1, tag, &a)},
      {"an earlier run of this process id", PayloadBlock(self, otherTag, &a)},
      {"an address with trailing text", [&] {
         std::vector<uint8_t> b = PayloadBlock(self, tag, &a);
         b[8] += 1;  // one more character than the entry's text holds
         b.push_back('x');
         b[0] += 1;
         return b;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r(Offering(c.block));
    YDragDropData target;
    target.m_list = {&target};
    EXPECT_FALSE(GetObjectData(&target, &r.data, kFormat));
    EXPECT_EQ(target.m_list, (std::list<void*>{&target}));
  }
  // The same writer's block is read, so the refusals above are the forgeries'.
  Reader r(Offering(PayloadBlock(self, tag, &a)));
  YDragDropData target;
  ASSERT_TRUE(GetObjectData(&target, &r.data, kFormat));
  EXPECT_EQ(target.m_list, (std::list<void*>{&a}));
}

TEST(DragDropData, RawTextGetsOneZeroByteAndReadsBack) {
  const struct {
    CLIPFORMAT format;
    std::string bytes;
    std::vector<uint8_t> block;
  } cases[] = {
      {CF_TEXT, std::string("abc", 3), {8, 0, 0, 0, 'a', 'b', 'c', 0}},
      {CF_TEXT, std::string("abc", 4), {8, 0, 0, 0, 'a', 'b', 'c', 0}},
      {kFormat, std::string("abc", 3), {7, 0, 0, 0, 'a', 'b', 'c'}},
      {kFormat, std::string(), {4, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    auto* source = new COleDataSource;
    PutRawData(source, c.format, c.bytes.data(), static_cast<UINT>(c.bytes.size()));
    COleDataObject data;
    data.Attach(&source->m_xDataObject, FALSE);
    HGLOBAL h = data.GetGlobalData(c.format);
    ASSERT_NE(h, nullptr);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    EXPECT_EQ(std::vector<uint8_t>(p, p + GlobalSize(h)), c.block);
    GlobalUnlock(h);
    GlobalFree(h);
    BYTE* out = nullptr;
    UINT length = 0;
    ASSERT_TRUE(GetRawData(&data, c.format, &out, &length));
    EXPECT_EQ(std::vector<uint8_t>(out, out + length), std::vector<uint8_t>(c.block.begin() + 4, c.block.end()));
    delete[] out;
    source->InternalRelease();
  }
  // A raw block whose size field lies is refused.
  Reader r(Offering({9, 0, 0, 0, 'a'}));
  BYTE* out = nullptr;
  UINT length = 0;
  EXPECT_FALSE(GetRawData(&r.data, kFormat, &out, &length));
  EXPECT_EQ(nullptr, out);
}

}  // namespace
