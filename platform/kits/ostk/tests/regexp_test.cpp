#include <gtest/gtest.h>
#include <ostk/os_regexp.h>

#include <string>

namespace {

struct MatchCase {
  const char* pattern;
  const char* text;
  long length;  // longest match from the first character, -1 for none
};

// The number patterns of the checker, with English and German signs and
// decimal characters put in unescaped.
const MatchCase kNumberPatterns[] = {
    {"[+-][ ]*[0-9]*[ ]*", "+12", 3},
    {"[+-][ ]*[0-9]*[ ]*", "- 12 ", 5},
    {"[+-][ ]*[0-9]*[ ]*", " -12", -1},  // a blank before the sign
    {"[ ]*[0-9]*[ ]*", " -12", 1},
    {"[ ]*[0-9]*[ ]*", "   ", 3},  // blanks only fit
    {"[ ]*[0-9]*[ ]*", "1,5", 1},
    {"[ ]*[0-9]*[ ]*[+-][ ]*", "12-", 3},
    {"[+-][ ]*[0-9]+[0-9]*.[0-9]+[0-9]*[ ]*", "-12.5", 5},
    {"[ ]*[0-9]+[0-9]*.[0-9]*[ ]*", "12x5", 4},  // "." is any character
    {"[ ]*[0-9]+[0-9]*,[0-9]*[ ]*", "12,5", 4},
    {"[ ]*[0-9]+[0-9]*,[0-9]*[ ]*", "12.5", -1},  // "," is literal
    {"[ ]*[0-9]+[0-9]*.[ ]*[+-][ ]*", "12. -", 5},
    {"[ ]*[0-9]+[0-9]*[ ]*", "", -1},  // "+" needs one digit
    {"[ ]*[0-9]+[0-9]*[ ]*", "007", 3},
    {"[0-9]+[0-9]*[0-9]+[0-9]*[ ]*", "1", -1},  // empty decimal: two digits needed
    {"[0-9]+[0-9]*[0-9]+[0-9]*[ ]*", "12", 2},
};

const MatchCase kSyntax[] = {
    {"", "abc", 0},
    {"abc", "abcd", 3},
    {"abc", "abx", -1},
    {"a*", "aaab", 3},
    {"a*", "b", 0},
    {"a+", "b", -1},
    {"ab?c", "ac", 2},
    {"ab?c", "abc", 3},
    {"[0-9]*[0-9]", "123", 3},  // longest, not the first found
    {"[^0-9]*", "ab1", 2},
    {"[]a]*", "]a]b", 3},   // "]" first is literal
    {"[a-]*", "a-a-b", 4},  // "-" last is literal
    {"[-a]*", "-a", 2},     // "-" first is literal
    {"\\.\\*", ".*", 2},
    {"\\.", "x", -1},
    {"[\\]]", "]", 1},
    {"(a|b)$^", "(a|b)$^", 7},  // no groups or anchors: literal
    {"1.5", "1\xe2\x82\xac" "5", 5},               // "." takes a whole UTF-8 character
    {"[\xe2\x88\x92+]12", "\xe2\x88\x92" "12", 5},  // a multibyte sign in a class
    {"[\xe2\x88\x92+]12", "\xe2\x88" "12", -1},     // a cut character is no sign
    {".", "\xff", 1},                              // an invalid byte is one character
    {"\xff", "\xff", 1},
};

void Check(const MatchCase& c) {
  os_regexp re(c.pattern);
  ASSERT_TRUE(re.is_valid()) << c.pattern;
  EXPECT_EQ(re.match(c.text), c.length) << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
}

TEST(OsRegexp, NumberPatternsMatchTheLongestPrefix) {
  for (const auto& c : kNumberPatterns) Check(c);
}

TEST(OsRegexp, SyntaxTable) {
  for (const auto& c : kSyntax) Check(c);
}

TEST(OsRegexp, MalformedPatternsCompileToNothing) {
  for (const char* p : {"[abc", "[", "*a", "a**", "a+*", "a?+", "[z-a]", "\\", "[a\\"}) {
    os_regexp re;
    EXPECT_FALSE(re.compile(p)) << p;
    EXPECT_FALSE(re.is_valid()) << p;
    EXPECT_EQ(re.match("a"), -1) << p;
  }
  os_regexp none;
  EXPECT_EQ(none.match(""), -1);  // never compiled
}

TEST(OsRegexp, RecompilingReplacesThePattern) {
  os_regexp re("[0-9]*");
  EXPECT_EQ(re.match("12a"), 2);
  EXPECT_FALSE(re.compile("["));
  EXPECT_EQ(re.match("12a"), -1);
  EXPECT_TRUE(re.compile(std::string("a")));
  EXPECT_EQ(re.pattern(), "a");
  EXPECT_EQ(re.match(std::string("a\0b", 3)), 1);
}

// Patterns that make a backtracking matcher take exponential time finish here.
TEST(OsRegexp, HostileInputStaysBounded) {
  std::string text(50000, 'a');
  os_regexp re("a*a*a*a*a*a*a*a*a*a*a*a*b");
  EXPECT_EQ(re.match(text), -1);
  text += 'b';
  EXPECT_EQ(re.match(text), static_cast<long>(text.size()));
  std::string pattern;
  for (int i = 0; i < 300; ++i) pattern += "[a-z]*";
  EXPECT_TRUE(re.compile(pattern));
  EXPECT_EQ(re.match(std::string(5000, 'q')), 5000);
  pattern += "0";
  EXPECT_TRUE(re.compile(pattern));
  EXPECT_EQ(re.match(std::string(5000, 'q')), -1);
}

}  // namespace
