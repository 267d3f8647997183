// GUID text forms and the byte order that memcmp-based ordering sees.
#include <gtest/gtest.h>
#include <kest/guidtext.h>
#include <ole2.h>

#include <cstring>
#include <string>

namespace {

// Checks GUIDs as text and as raw bytes: formatting and parsing must round-trip, malformed text
// must be refused by three parsers, and the stored byte order must give the expected ordering.
// Wide copies each char into one UTF-16 unit, which is enough for the ASCII text used here.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

const GUID kSample = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

TEST(GuidText, BracedUpperCaseFormRoundTrips) {
  EXPECT_EQ(kest::GuidToString(kSample), "{12345678-9ABC-DEF0-0123-456789ABCDEF}");
  EXPECT_EQ(kest::GuidToString(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
  EXPECT_EQ(kest::GuidToString(IID_IUnknown), "{00000000-0000-0000-C000-000000000046}");
  EXPECT_EQ(kest::GuidToString(IID_IClassFactory), "{00000001-0000-0000-C000-000000000046}");

  OLECHAR buf[39];
  ASSERT_EQ(StringFromGUID2(kSample, buf, 39), 39);
  EXPECT_EQ(std::u16string(buf), u"{12345678-9ABC-DEF0-0123-456789ABCDEF}");
  // The text needs 38 characters and a terminator. The buffer is parsed again below, so the
  // refused call must leave its content alone.
  EXPECT_EQ(StringFromGUID2(kSample, buf, 38), 0) << "no room for the terminator";

  CLSID back{};
  EXPECT_EQ(CLSIDFromString(buf, &back), S_OK);
  EXPECT_EQ(back, kSample);
  // Lower-case hex is read too.
  EXPECT_EQ(CLSIDFromString(u"{12345678-9abc-def0-0123-456789abcdef}", &back), S_OK);
  EXPECT_EQ(back, kSample);

  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(kSample, &text), S_OK);
  EXPECT_EQ(std::u16string(text), std::u16string(buf));
  // The string was allocated for the caller, who has to free it with the COM task allocator.
  CoTaskMemFree(text);
}

TEST(GuidText, MalformedTextIsRefused) {
  const char* bad[] = {
      "",
      "12345678-9ABC-DEF0-0123-456789ABCDEF",    // no braces
      "{12345678-9ABC-DEF0-0123-456789ABCDEF",   // no closing brace
      "{12345678-9ABC-DEF0-0123-456789ABCDEF}x", // trailing text
      "{12345678-9ABC-DEF0-0123-456789ABCDEG}",  // not hex
      "{12345678-9ABC-DEF00123-456789ABCDEF0}",  // dash misplaced
      "{1234567-89ABC-DEF0-0123-456789ABCDEF}",
      "{+2345678-9ABC-DEF0-0123-456789ABCDEF}",
  };
  for (const char* s : bad) {
    // Reset for each text, so that a write during a failed parse is visible.
    GUID g = kSample;
    EXPECT_FALSE(kest::StringToGuid(s, &g)) << s;
    EXPECT_EQ(g, kSample) << "untouched on failure: " << s;
    std::u16string w = Wide(s);
    EXPECT_EQ(CLSIDFromString(w.c_str(), &g), CO_E_CLASSSTRING) << s;
    EXPECT_EQ(IIDFromString(w.c_str(), &g), E_INVALIDARG) << s;
  }
  CLSID g = kSample;
  // Null text is not an error but yields the null id; g starts as the sample to prove that it was
  // overwritten.
  EXPECT_EQ(CLSIDFromString(nullptr, &g), S_OK);
  EXPECT_EQ(g, CLSID_NULL);
}

TEST(GuidLayout, Data1IsStoredLeastSignificantByteFirst) {
  GUID a{}, b{};
  ASSERT_TRUE(kest::StringToGuid("{00000100-0000-0000-0000-000000000000}", &a));
  ASSERT_TRUE(kest::StringToGuid("{00000001-0000-0000-0000-000000000000}", &b));
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&a);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0x01);
  // Ordering by the stored bytes puts 0x100 before 0x1.
  EXPECT_LT(std::memcmp(&a, &b, sizeof(GUID)), 0);
  EXPECT_TRUE(a < b);

  GUID c{};
  ASSERT_TRUE(kest::StringToGuid("{01020304-0506-0708-090A-0B0C0D0E0F10}", &c));
  // The first three fields are reversed within themselves (01020304 becomes 4, 3, 2, 1), while the
  // last eight bytes keep their text order.
  const uint8_t want[16] = {4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16};
  EXPECT_EQ(std::memcmp(&c, want, 16), 0);
}

TEST(CoCreateGuid, GivesDistinctRandomGuids) {
  GUID a, b;
  ASSERT_EQ(CoCreateGuid(&a), S_OK);
  ASSERT_EQ(CoCreateGuid(&b), S_OK);
  EXPECT_NE(a, b);
  // The top four bits hold version 4, and the two bits checked next hold the variant, binary 10.
  EXPECT_EQ(a.Data3 >> 12, 4);
  EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
}

}  // namespace
