// One-line texts, expanded tabs and the code page test.
#include <gtest/gtest.h>

#include "StrUtil.h"

namespace {

// The out column is text already present, which shows that the result is appended and that tab
// stops count from its start: "ab" needs two spaces to reach 4, while "abcd" already stands on a
// stop and gets four more. The literals with UTF-8 bytes are split because a hex escape would
// otherwise swallow a following e or b as another digit.
TEST(StrUtil, RemoveCrLfMakesOneLineAndJoinsHyphenatedWords) {
  struct Case {
    const char* out;
    const char* text;
    const char* expected;
  } cases[] = {
      {"", "first line\r\nsecond line", "first line second line"},
      {"", "a\n\nb", "a  b"},
      {"", "inter-\r\nnational", "international"},
      {"", "inter-\nnational", "international"},
      {"", "inter-\r\nNational", "inter- National"},
      {"", "inter-\n", "inter- "},
      {"", "inter-", "inter-"},
      {"", "inter-\r", "inter-"},
      {"", "A - B", "A - B"},
      {"", "Stra\xC3\x9F" "en-\n\xC3\xBC" "ber", "Stra\xC3\x9F" "en\xC3\xBC" "ber"},  // a letter of two bytes
      {"ab", "\tx", "ab  x"},
      {"", "\tx", "    x"},
      {"abcd", "\t", "abcd    "},
  };
  for (const Case& c : cases) {
    CString out = c.out;
    RemoveCrLf(out, c.text);
    EXPECT_STREQ(out, c.expected) << c.text;
  }
  CString inPlace = "one\r\ntwo";
  RemoveCrLf(inPlace);
  EXPECT_STREQ(inPlace, "one two");
}

// With width 8, "a" is followed by seven spaces; with width 4, "abc" needs only one. A width of 1
// makes each tab a single space.
TEST(StrUtil, RemoveTabFillsToTheNextMultipleOfTheWidth) {
  struct Case {
    const char* out;
    const char* text;
    int width;
    const char* expected;
  } cases[] = {
      {"", "a\tb", 8, "a       b"},
      {"", "\tb", 8, "        b"},
      {"abc", "\t", 4, "abc "},
      {"", "a\tb", 0, "a b"},  // widths below 1 count as 1
      {"", "a\tb", -3, "a b"},
      {"", "\t\t", 1, "  "},
  };
  for (const Case& c : cases) {
    CString out = c.out;
    RemoveTab(out, c.text, c.width);
    EXPECT_STREQ(out, c.expected) << c.text << " width " << c.width;
  }
  CString inPlace = "x\ty";
  RemoveTab(inPlace, 4);
  EXPECT_STREQ(inPlace, "x   y");
}

TEST(StrUtil, ACodePageIsAvailableWhenTheSystemConvertsFromIt) {
  EXPECT_TRUE(IsCodePageAvailable(1252));
  EXPECT_TRUE(IsCodePageAvailable(CP_UTF8));
  EXPECT_FALSE(IsCodePageAvailable(12345));
}

}  // namespace
