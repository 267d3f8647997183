// The object and raw block layouts, byte for byte, and the reader's refusal
// of blocks whose sizes, counts or lengths do not fit the bytes present.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../src/blocks.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Expected blocks are assembled with these local helpers and not with the writer's own, so an
// error in the writer cannot hide in the expectation.
void U32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Str(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// Holds a repeated element, an id above the signed 32-bit range and a negative class number, so
// lost duplicates, narrowed ids and lost signs would show in a comparison.
dragdata::ObjectBlock Sample() {
  dragdata::ObjectBlock b;
  b.text1 = "Server";
  b.text2 = "Db";
  b.objects = {{B_OID(7), 12}, {B_OID(4000000000u), -3}, {B_OID(7), 12}};
  return b;
}

// Four bytes of total, one length byte for each empty text and four bytes of count make 10.
TEST(ObjectBlock, EmptyListAndTextsGiveTenBytes) {
  Bytes expected = {10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(dragdata::WriteObjectBlock({}), expected);
}

// The total comes to 335: 4 for itself, 303 for the first text with its prefix, 3 for the second,
// 4 for the count, then 11 and 10 for the elements.
TEST(ObjectBlock, LayoutOfTextsAndElements) {
  dragdata::ObjectBlock b;
  b.text1 = std::string(300, 'x');
  b.text2 = "ab";
  b.objects = {{B_OID(42), 7}, {B_OID(5), -20001}};
  Bytes expected;
  U32(expected, 0);  // total, patched below
  expected.insert(expected.end(), {0xFF, 0x2C, 0x01});  // 300 as 0xFF + 16-bit
  Str(expected, std::string(300, 'x'));
  expected.push_back(2);
  Str(expected, "ab");
  U32(expected, 2);
  U32(expected, 3);
  Str(expected, "#42");
  U32(expected, 7);
  U32(expected, 2);
  Str(expected, "#5");
  // As 32 bits this is 0xFFFFB1DF, stored as DF B1 FF FF.
  U32(expected, static_cast<uint32_t>(-20001));
  uint32_t total = static_cast<uint32_t>(expected.size());
  // Copies the integer in the machine's own byte order, so the expectation relies on a
  // little-endian host.
  memcpy(expected.data(), &total, 4);
  EXPECT_EQ(dragdata::WriteObjectBlock(b), expected);
}

// The lengths sit on both sides of each change of prefix: 254 and 255, then 0xFFFD and 0xFFFE. The
// last row, 70000, is 0x11170, which shows the byte order of the 32-bit form.
TEST(ObjectBlock, ArchiveStringPrefixes) {
  struct {
    size_t length;
    Bytes prefix;
  } table[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (auto& row : table) {
    Bytes out;
    dragdata::AppendArchiveString(out, std::string(row.length, 'q'));
    ASSERT_EQ(out.size(), row.prefix.size() + row.length) << row.length;
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(row.prefix.size())), row.prefix) << row.length;

    // The same length also goes through a whole block as the second text, so a prefix read with
    // the wrong width would misplace the count behind it.
    dragdata::ObjectBlock b;
    b.text2 = std::string(row.length, 'q');
    Bytes block = dragdata::WriteObjectBlock(b);
    dragdata::ObjectBlock back;
    ASSERT_TRUE(dragdata::ReadObjectBlock(block.data(), block.size(), &back)) << row.length;
    EXPECT_EQ(back.text2.size(), row.length);
  }
}

TEST(ObjectBlock, ReadsBackWhatWasWrittenInOrder) {
  Bytes block = dragdata::WriteObjectBlock(Sample());
  dragdata::ObjectBlock back;
  // A leftover element in the output shows that reading replaces the list and does not append to
  // it.
  back.objects = {{B_OID(99), 1}};
  ASSERT_TRUE(dragdata::ReadObjectBlock(block.data(), block.size(), &back));
  EXPECT_EQ(back.text1, "Server");
  EXPECT_EQ(back.text2, "Db");
  EXPECT_EQ(back.objects, Sample().objects);
  // Bytes after the stated total (a larger memory block) are not looked at.
  block.resize(block.size() + 16, 0xEE);
  // The total at the front still gives the old size, so the reader's body ends before the 0xEE
  // bytes.
  ASSERT_TRUE(dragdata::ReadObjectBlock(block.data(), block.size(), &back));
  EXPECT_EQ(back.objects, Sample().objects);
}

// Each case is a block that must be refused without touching the output.
struct BadBlock {
  const char* what;
  Bytes bytes;
};

// Where the total is not the subject of a case it is set to the true size, so OpenBlock accepts
// the block and the refusal has to come from a later check.
std::vector<BadBlock> BadObjectBlocks() {
  std::vector<BadBlock> cases;
  Bytes good = dragdata::WriteObjectBlock(Sample());
  // Takes its block by value, so `good` stays intact for the next case. The block needs at least
  // four bytes.
  auto withTotal = [](Bytes b, uint32_t total) {
    memcpy(b.data(), &total, 4);
    return b;
  };
  cases.push_back({"no bytes", {}});
  cases.push_back({"total 0", withTotal(good, 0)});
  cases.push_back({"total 3", withTotal(good, 3)});
  cases.push_back({"shorter than its size field", {10, 0, 0}});
  // One byte too many is the smallest excess that must be refused.
  cases.push_back({"total larger than the memory block", withTotal(good, static_cast<uint32_t>(good.size() + 1))});
  cases.push_back({"negative total", withTotal(good, 0xFFFFFFFFu)});
  {
    // Total cut back to end inside the second text.
    Bytes b;
    U32(b, 0);
    b.push_back(0);
    // Announces five characters where only two follow.
    b.push_back(5);
    Str(b, "ab");
    cases.push_back({"truncated second text", withTotal(b, static_cast<uint32_t>(b.size()))});
  }
  {
    Bytes b;
    U32(b, 0);
    b.insert(b.end(), {0, 0});
    // Ten bytes follow the count, and 10 / 8 allows one element at most, so 1000 is refused before
    // the loop starts.
    U32(b, 1000);  // count far beyond the data
    U32(b, 2);
    Str(b, "#1");
    U32(b, 1);
    cases.push_back({"count larger than the data", withTotal(b, static_cast<uint32_t>(b.size()))});
  }
  {
    Bytes b;
    U32(b, 0);
    b.insert(b.end(), {0, 0});
    U32(b, 1);
    // The count of 1 passes, since ten bytes follow it; then a length of 50 meets the six bytes
    // that are left.
    U32(b, 50);  // element length past the end
    Str(b, "#1");
    U32(b, 1);
    cases.push_back({"element length past the end", withTotal(b, static_cast<uint32_t>(b.size()))});
  }
  {
    Bytes b;
    U32(b, 0);
    b.insert(b.end(), {0, 0});
    U32(b, 1);
    // Eight bytes follow the count, just enough for one element. The length is read as 4294967295,
    // never as -1, and exceeds the four bytes left.
    U32(b, 0xFFFFFFFFu);  // a negative element length
    U32(b, 1);
    cases.push_back({"negative element length", withTotal(b, static_cast<uint32_t>(b.size()))});
  }
  {
    Bytes b;
    U32(b, 0);
    b.insert(b.end(), {0, 0});
    U32(b, 1);
    U32(b, 2);
    // Only six bytes follow the count and 6 / 8 is 0, so the count check already refuses this
    // block, before the element is read.
    Str(b, "#1");  // class number missing
    cases.push_back({"element without its class number", withTotal(b, static_cast<uint32_t>(b.size()))});
  }
  {
    Bytes b;
    U32(b, 0);
    b.insert(b.end(), {0, 0});
    U32(b, 1);
    U32(b, 3);
    // All lengths fit here: eleven bytes follow the count and the three reads use them up. Only
    // the parse of the id can refuse it.
    Str(b, "abc");  // not an object id
    U32(b, 1);
    cases.push_back({"element text that is no object id", withTotal(b, static_cast<uint32_t>(b.size()))});
  }
  {
    Bytes b;
    U32(b, 0);
    // 0xFF and 0xFFFF lead to the 32-bit length 0x00010000, while five bytes are left.
    b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00});  // first text of 65536 bytes
    Str(b, "short");
    cases.push_back({"32-bit text length past the end", withTotal(b, static_cast<uint32_t>(b.size()))});
  }
  {
    Bytes b;
    U32(b, 0);
    // After the 0xFF the next two bytes read as 0xFFFE, which is refused before any character is
    // looked at.
    b.insert(b.end(), {0xFF, 0xFE, 0xFF, 0x00});  // the wide-text marker
    cases.push_back({"wide text marker", withTotal(b, static_cast<uint32_t>(b.size()))});
  }
  return cases;
}

TEST(ObjectBlock, BlocksThatDoNotFitTheirBytesAreRefusedLeavingTheOutputAlone) {
  for (const BadBlock& c : BadObjectBlocks()) {
    // An exact-size heap copy, so any read past it shows under the sanitizer.
    std::unique_ptr<uint8_t[]> mem(new uint8_t[c.bytes.size() ? c.bytes.size() : 1]);
    if (!c.bytes.empty()) memcpy(mem.get(), c.bytes.data(), c.bytes.size());
    // Filled beforehand, so a reader that cleared or partly filled its output before failing would
    // be noticed.
    dragdata::ObjectBlock out = Sample();
    EXPECT_FALSE(dragdata::ReadObjectBlock(mem.get(), c.bytes.size(), &out)) << c.what;
    EXPECT_EQ(out.text1, "Server") << c.what;
    EXPECT_EQ(out.text2, "Db") << c.what;
    EXPECT_EQ(out.objects, Sample().objects) << c.what;
  }
}

// Format 1 is CF_TEXT. A text that already ends in 0 gives the same eight bytes as one without it,
// and an empty text still gets its 0, for a total of 5.
TEST(RawBlock, TextGetsOneTerminatorOtherFormatsNone) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  const uint8_t abc0[] = {'a', 'b', 'c', 0};
  struct {
    const char* what;
    unsigned format;
    const uint8_t* data;
    size_t length;
    Bytes expected;
  } table[] = {
      {"text abc", 1, abc, 3, {8, 0, 0, 0, 'a', 'b', 'c', 0}},
      {"text abc with its 0", 1, abc0, 4, {8, 0, 0, 0, 'a', 'b', 'c', 0}},
      {"other format abc", 0xC123, abc, 3, {7, 0, 0, 0, 'a', 'b', 'c'}},
      {"empty text", 1, abc, 0, {5, 0, 0, 0, 0}},
      {"empty other", 0xC123, abc, 0, {4, 0, 0, 0}},
  };
  for (auto& row : table) {
    Bytes block = dragdata::WriteRawBlock(row.format, row.data, row.length);
    EXPECT_EQ(block, row.expected) << row.what;
    std::vector<uint8_t> payload;
    ASSERT_TRUE(dragdata::ReadRawBlock(block.data(), block.size(), &payload)) << row.what;
    // Reading removes only the four size bytes, so an added 0 is part of the expected payload. A
    // total of 4 is the smallest accepted and yields an empty payload.
    EXPECT_EQ(payload, Bytes(row.expected.begin() + 4, row.expected.end())) << row.what;
  }
}

// Totals below 4, totals beyond the bytes present and a cut size field all fail. The row with 9
// exceeds its eight bytes by just one.
TEST(RawBlock, SizesOutsideTheBlockAreRefused) {
  struct {
    const char* what;
    Bytes bytes;
  } table[] = {
      {"no bytes", {}},
      {"total 0", {0, 0, 0, 0, 'x'}},
      {"total 3", {3, 0, 0, 0, 'x'}},
      {"size field cut", {8, 0}},
      {"larger than the block", {9, 0, 0, 0, 'a', 'b', 'c', 0}},
      {"negative total", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
  };
  for (auto& row : table) {
    std::vector<uint8_t> payload = {'k', 'e', 'p', 't'};
    EXPECT_FALSE(dragdata::ReadRawBlock(row.bytes.data(), row.bytes.size(), &payload)) << row.what;
    EXPECT_EQ(payload, Bytes({'k', 'e', 'p', 't'})) << row.what;
  }
}

}  // namespace
