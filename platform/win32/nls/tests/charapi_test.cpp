// Character classes, case conversion of UTF-8 text, stepping over characters
// and CompareString.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

// Checks the character functions on UTF-8 text: single bytes are classified as ASCII only, case
// changes in place, stepping goes by whole characters, and comparison looks at letters before
// case. The class and comparison tests run through tables of cases and print the failing input.
TEST(CharClasses, SingleBytesFollowAsciiRules) {
  struct Case {
    char ch;
    bool lower, upper, alpha, alnum;
  } cases[] = {
      {'a', true, false, true, true},   {'z', true, false, true, true},    {'A', false, true, true, true},
      {'Z', false, true, true, true},   {'5', false, false, false, true},  {'!', false, false, false, false},
      {' ', false, false, false, false}, {'\xC3', false, false, false, false},  // a UTF-8 lead byte
      {'\xE4', false, false, false, false},
  };
  // Printing the byte as an int keeps lead bytes readable in a failure message.
  for (const Case& c : cases) {
    EXPECT_EQ(IsCharLowerA(c.ch) != 0, c.lower) << int(c.ch);
    EXPECT_EQ(IsCharUpperA(c.ch) != 0, c.upper) << int(c.ch);
    EXPECT_EQ(IsCharAlphaA(c.ch) != 0, c.alpha) << int(c.ch);
    EXPECT_EQ(IsCharAlphaNumericA(c.ch) != 0, c.alnum) << int(c.ch);
  }
  // The W functions receive a whole UTF-16 unit, so they can recognise letters outside ASCII.
  EXPECT_TRUE(IsCharLowerW(u'ä'));
  EXPECT_TRUE(IsCharUpperW(u'Ж'));
  EXPECT_TRUE(IsCharAlphaW(u'ß'));
  EXPECT_FALSE(IsCharAlphaW(u'€'));
}

TEST(CharCase, ConvertsLatinGreekAndCyrillicInPlace) {
  char upper[] = "straße äöü ÿ čž αβγ жё 123";
  EXPECT_EQ(CharUpperA(upper), upper);
  // ß stays because the text is converted in place: its capital form takes three bytes in UTF-8
  // where ß takes two.
  EXPECT_STREQ(upper, "STRAßE ÄÖÜ Ÿ ČŽ ΑΒΓ ЖЁ 123");
  char lower[] = "ÀÉÎÕÜ ŁŹ ΣΩ ДЯ ABC";
  CharLowerA(lower);
  EXPECT_STREQ(lower, "àéîõü łź σω дя abc");
  // A small pointer value carries one character.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CharUpperA(reinterpret_cast<LPSTR>(uintptr_t('a')))), uintptr_t('A'));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CharLowerA(reinterpret_cast<LPSTR>(uintptr_t('Q')))), uintptr_t('q'));
  // Only whole characters inside the length are converted.
  char buf[] = "ÄÖ";
  // Each letter has two bytes, so a length of 3 cuts Ö in half and leaves it alone, yet the return
  // value is the full 3.
  EXPECT_EQ(CharLowerBuffA(buf, 3), 3u);
  EXPECT_STREQ(buf, "äÖ");
  // The byte 0xFF never occurs in UTF-8 and must pass through unchanged without stopping the
  // conversion. The literal is split so that b is not read as part of the hex escape.
  char bad[] = "a\xFF" "b";
  CharUpperBuffA(bad, 3);
  EXPECT_STREQ(bad, "A\xFF" "B");
}

TEST(CharSteps, NextAndPrevWalkWholeUtf8Characters) {
  const char* s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E";  // a é € U+1D11E
  // Start of each character in bytes, for lengths 1, 2, 3 and 4, with the terminator at 10.
  const int offsets[] = {0, 1, 3, 6, 10};
  const char* p = s;
  for (int i = 1; i < 5; ++i) {
    p = CharNextA(p);
    EXPECT_EQ(p - s, offsets[i]);
  }
  EXPECT_EQ(CharNextA(p), p);  // stays on the terminator
  for (int i = 3; i >= 0; --i) {
    p = CharPrevA(s, p);
    EXPECT_EQ(p - s, offsets[i]);
  }
  // The start of the string is the limit for stepping back.
  EXPECT_EQ(CharPrevA(s, s), s);
}

// Accents weigh less than base letters, so "ä" comes after "a" but before "b". By default the
// hyphen hardly counts and "coop" precedes "co-op"; SORT_STRINGSORT treats it as an ordinary
// symbol, which sorts before letters and turns the order round.
TEST(CompareString, OrdersAlphabeticallyAndIgnoresCaseOnRequest) {
  struct Case {
    DWORD flags;
    const char* a;
    const char* b;
    int want;
  } cases[] = {
      {NORM_IGNORECASE, "abc", "ABC", CSTR_EQUAL},
      {NORM_IGNORECASE, "Müller", "MÜLLER", CSTR_EQUAL},
      {NORM_IGNORECASE, "abc", "ABD", CSTR_LESS_THAN},
      {NORM_IGNORECASE, "abcd", "ABC", CSTR_GREATER_THAN},
      {NORM_IGNORECASE, "Zebra", "apple", CSTR_GREATER_THAN},
      {0, "a", "B", CSTR_LESS_THAN},  // letters first, case second
      {0, "apple", "Apple", CSTR_LESS_THAN},
      {0, "abc", "abc", CSTR_EQUAL},
      {0, "ä", "b", CSTR_LESS_THAN},
      {0, "a", "ä", CSTR_LESS_THAN},
      {NORM_IGNORENONSPACE, "résumé", "resume", CSTR_EQUAL},
      {0, "1", "a", CSTR_LESS_THAN},
      {0, "coop", "co-op", CSTR_LESS_THAN},
      {SORT_STRINGSORT, "co-op", "coop", CSTR_LESS_THAN},
      {NORM_IGNORESYMBOLS, "a.b", "ab", CSTR_EQUAL},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.a, -1, c.b, -1), c.want) << c.a << " / " << c.b;
  // The counts end the comparison before X and Y, so only the first three letters matter.
  EXPECT_EQ(CompareStringA(0x0407, NORM_IGNORECASE, "abcX", 3, "ABCY", 3), CSTR_EQUAL);
  EXPECT_EQ(CompareStringW(0x0407, NORM_IGNORECASE, u"Ärger", -1, u"äRGER", -1), CSTR_EQUAL);
  // Clearing the error first proves that the code read afterwards was set by this call. The result
  // 0 means failure and differs from all three CSTR values.
  SetLastError(0);
  EXPECT_EQ(CompareStringA(0x0407, 0, nullptr, -1, "a", -1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(CompareStringA(0x0407, 0x40000000, "a", -1, "a", -1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}
