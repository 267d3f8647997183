// BSTR memory layout: callers use a BSTR as a raw buffer, so the layout is exact.
#include <gtest/gtest.h>
#include <ole2.h>

#include <cstdint>
#include <cstring>

namespace {

uint32_t Prefix(BSTR b) {
  uint32_t n;
  std::memcpy(&n, reinterpret_cast<const char*>(b) - 4, 4);
  return n;
}

TEST(Bstr, ByteLengthPrecedesTextAndZeroUnitFollows) {
  BSTR b = SysAllocString(u"KEST-Atrium\\");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Prefix(b), 24u);
  EXPECT_EQ(SysStringLen(b), 12u);
  EXPECT_EQ(SysStringByteLen(b), 24u);
  EXPECT_EQ(b[11], u'\\');
  EXPECT_EQ(b[12], 0);
  SysFreeString(b);
}

TEST(Bstr, LengthFormsKeepEmbeddedZerosAndOddByteCounts) {
  BSTR b = SysAllocStringLen(u"ab\0cd", 5);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 5u);
  EXPECT_EQ(b[3], u'c');
  EXPECT_EQ(b[5], 0);
  SysFreeString(b);

  // Without a source the units are zero: a buffer the caller fills.
  BSTR buf = SysAllocStringByteLen(nullptr, 4 * sizeof(int32_t));
  ASSERT_NE(buf, nullptr);
  EXPECT_EQ(Prefix(buf), 16u);
  auto* rows = reinterpret_cast<int32_t*>(buf);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(rows) % alignof(int32_t), 0u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rows[i], 0);
  rows[3] = -7;
  EXPECT_EQ(rows[3], -7);
  SysFreeString(buf);

  BSTR odd = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  EXPECT_EQ(SysStringLen(odd), 1u);
  EXPECT_EQ(reinterpret_cast<const char*>(odd)[3], 0);
  SysFreeString(odd);
}

TEST(Bstr, NullIsHarmlessAndReallocationReplaces) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);

  BSTR b = SysAllocString(u"abcdef");
  // Reallocating from a part of itself must read before the old text goes.
  ASSERT_TRUE(SysReAllocString(&b, b + 2));
  EXPECT_EQ(std::u16string(b), u"cdef");
  EXPECT_EQ(SysStringLen(b), 4u);
  ASSERT_TRUE(SysReAllocStringLen(&b, u"xy", 2));
  EXPECT_EQ(SysStringLen(b), 2u);
  SysFreeString(b);
}

}  // namespace
