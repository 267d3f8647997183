// CString: printf formatting, search, slicing, case and buffers.
#include <afx.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Pins down CString's formatting, searching, slicing, editing, case mapping and buffer access by
// exact results. Formatting and searching run through tables; the editing test is a chain in which
// a check starts from the text the previous one left. Non-ASCII text is written as escaped bytes
// because the strings hold UTF-8, and wide input is expected to come out as UTF-8 too.
TEST(CStringFormat, ConversionsAsPrintf) {
  struct Case {
    const char* expected;
    CString got;
  };
  auto F = [](const char* fmt, auto... args) {
    CString s;
    s.Format(fmt, args...);
    return s;
  };
  // An argument must have the type its conversion reads. The %ld row needs a 64-bit long, as
  // 1234567890123 does not fit in 32 bits. In the %7.1f row, -3.5 takes four characters and gets
  // three spaces. The %S row turns two UTF-16 units into two and three UTF-8 bytes.
  const Case cases[] = {
      {"42", F("%d", 42)},
      {"-7", F("%i", -7)},
      {"1234567890123", F("%ld", 1234567890123L)},
      {"4294967295", F("%u", 0xFFFFFFFFu)},
      {"ff FF", F("%x %X", 255, 255)},
      {"0042|42  |  42", F("%04d|%-4d|%4d", 42, 42, 42)},
      {"Seite 3", F("Seite %d", 3)},
      {"50%", F("%d%%", 50)},
      {"ab7", F("%s%d", "ab", 7)},
      {"[  abc][abc  ][ab]", F("[%5s][%-5s][%.2s]", "abc", "abc", "abc")},
      {"x", F("%c", 'x')},
      {"3.141593", F("%f", 3.14159265)},
      {"3.14", F("%.2f", 3.14159)},
      {"1.500000e+02", F("%e", 150.0)},
      {"0.5 1e+10", F("%g %g", 0.5, 1e10)},
      {"   -3.5", F("%7.1f", -3.5)},
      {"123456789012", F("%I64d", static_cast<long long>(123456789012LL))},
      {"(null)", F("%s", static_cast<const char*>(nullptr))},
      {"\xC3\xA4\xE2\x82\xAC", F("%S", u"\u00E4\u20AC")},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.expected, c.got) << c.expected;
}

TEST(CStringFormat, PointerIsUpperHexZeroPaddedWithoutPrefix) {
  CString s;
  // The output is 16 digits wide, as for a 64-bit pointer, so these eight digits get eight leading
  // zeros.
  s.Format("%p", reinterpret_cast<void*>(static_cast<uintptr_t>(0xABCDEF12u)));
  EXPECT_STREQ("00000000ABCDEF12", s);
  s.Format("%p", nullptr);
  EXPECT_STREQ("0000000000000000", s);
}

TEST(CStringFormat, AppendFormatKeepsText) {
  CString s("n=");
  s.AppendFormat("%d,%s", 5, "x");
  EXPECT_STREQ("n=5,x", s);
  // The argument points into the buffer of s itself, so the result must be built before the old
  // text is overwritten or freed.
  s.Format("%s", static_cast<LPCTSTR>(s));  // formatting its own text
  EXPECT_STREQ("n=5,x", s);
}

TEST(CStringSearch, FindTable) {
  const CString s("abcabc");
  // The second argument of Find is the start index, but results count from the beginning of the
  // string: 'b' from 2 is found at 4. A start of 10 is past the end and finds nothing, while -5
  // acts as 0.
  struct Case {
    int got, expected;
  } cases[] = {
      {s.Find('b'), 1},          {s.Find('b', 2), 4},       {s.Find('z'), -1},
      {s.Find("ca"), 2},         {s.Find("abc", 1), 3},     {s.Find("abc", 10), -1},
      {s.Find(""), 0},           {s.ReverseFind('a'), 3},   {s.ReverseFind('z'), -1},
      {s.FindOneOf("xyc"), 2},   {s.FindOneOf(""), -1},     {s.Find('a', -5), 0},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) EXPECT_EQ(cases[i].expected, cases[i].got) << i;
}

TEST(CStringSlice, MidLeftRightClampToTheString) {
  const CString s("Hello");
  EXPECT_STREQ("ell", s.Mid(1, 3));
  EXPECT_STREQ("llo", s.Mid(2));
  EXPECT_STREQ("", s.Mid(9));
  // The negative start is raised to 0 and the count of 99 is cut to the five characters there are.
  EXPECT_STREQ("Hello", s.Mid(-3, 99));
  EXPECT_STREQ("He", s.Left(2));
  EXPECT_STREQ("Hello", s.Left(50));
  EXPECT_STREQ("", s.Left(-1));
  EXPECT_STREQ("lo", s.Right(2));
  EXPECT_STREQ("Hello", s.Right(80));
  EXPECT_STREQ("12", CString("12ab3").SpanIncluding("0123456789"));
  EXPECT_STREQ("key", CString("key=value").SpanExcluding("=;"));
  EXPECT_EQ('\0', s.GetAt(5));  // out of range reads nothing foreign
}

// The steps depend on their order. Replace and Remove return how many changes they made, while
// Insert and Delete return the new length: "ac" plus two is 4, plus one is 5, minus two is 3.
TEST(CStringEdit, ReplaceRemoveInsertDeleteTrim) {
  CString s("a-b-c");
  EXPECT_EQ(2, s.Replace('-', '+'));
  EXPECT_STREQ("a+b+c", s);
  EXPECT_EQ(2, s.Replace("+", "::"));
  EXPECT_STREQ("a::b::c", s);
  EXPECT_EQ(2, s.Replace("::", ""));
  EXPECT_STREQ("abc", s);
  EXPECT_EQ(0, s.Replace("", "x"));
  EXPECT_EQ(1, s.Remove('b'));
  EXPECT_EQ(4, s.Insert(1, "XY"));
  EXPECT_STREQ("aXYc", s);
  EXPECT_EQ(5, s.Insert(99, '!'));
  EXPECT_STREQ("aXYc!", s);
  EXPECT_EQ(3, s.Delete(1, 2));
  EXPECT_STREQ("ac!", s);
  // Index 7 is past the end of "ac!", so nothing goes and the length stays 3. The next count of 99
  // is cut to the two characters that follow the first.
  EXPECT_EQ(3, s.Delete(7, 2));
  EXPECT_EQ(1, s.Delete(1, 99));

  CString t(" \t x y \r\n");
  t.TrimLeft();
  t.TrimRight();
  EXPECT_STREQ("x y", t);
  CString u("xxabcxx");
  u.TrimLeft('x');
  EXPECT_STREQ("abcxx", u);
  // The argument is a set of characters, not a suffix: x, x and c are stripped from the end until
  // b stops it.
  u.TrimRight("cx");
  EXPECT_STREQ("ab", u);
}

TEST(CStringCase, AsciiAndUtf8LettersNeverTheCLocale) {
  // The literal is split after \x9F because a hex escape swallows any hex digits that follow, and
  // the next letter, e, is one.
  CString s("Stra\xC3\x9F" "e \xC3\xA4\xC3\xB6\xC3\xBC \xC5\xA1 abc");  // Straße äöü š abc
  s.MakeUpper();
  EXPECT_STREQ("STRA\xC3\x9F" "E \xC3\x84\xC3\x96\xC3\x9C \xC5\xA0 ABC", s);  // ß stays
  s.MakeLower();
  EXPECT_STREQ("stra\xC3\x9F" "e \xC3\xA4\xC3\xB6\xC3\xBC \xC5\xA1 abc", s);
  CString bad("a\xFF" "b");  // not UTF-8: the stray byte stays
  bad.MakeUpper();
  EXPECT_STREQ("A\xFF" "B", bad);
  CString r("ab\xC3\xA4");
  // Reversal goes by character: the two bytes of ä keep their order, as swapping them would give
  // invalid UTF-8.
  r.MakeReverse();
  EXPECT_STREQ("\xC3\xA4" "ba", r);
}

TEST(CStringCompare, ByteOrderAndFoldedOrder) {
  EXPECT_LT(CString("B").Compare("a"), 0);  // upper case sorts first
  EXPECT_EQ(0, CString("\xC3\x84rger").CompareNoCase("\xC3\xA4RGER"));
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_GT(CString("abcd").CompareNoCase("ABC"), 0);
  EXPECT_TRUE(CString("x") == "x");
  EXPECT_TRUE("x" == CString("x"));
  EXPECT_TRUE(CString("a") < CString("b"));
  EXPECT_TRUE(CString("a") != "b");
  EXPECT_TRUE(CString() == "");
}

TEST(CStringBuffer, GetBufferReleaseBufferAndLength) {
  CString s;
  char* p = s.GetBuffer(10);
  strcpy(p, "hello");
  // Without an argument the length is measured again up to the terminator that strcpy wrote. Until
  // then the length does not reflect the direct write.
  s.ReleaseBuffer();
  EXPECT_EQ(5, s.GetLength());
  // Cuts the text to "hel" and fetches the pointer anew, since the earlier one is no longer valid
  // to use after ReleaseBuffer. The edit gives "jel", and releasing with 2 leaves "je".
  p = s.GetBufferSetLength(3);
  EXPECT_EQ(3, s.GetLength());
  p[0] = 'j';
  s.ReleaseBuffer(2);
  EXPECT_STREQ("je", s);
  CString e;
  e.GetBuffer(0);
  e.ReleaseBuffer();
  EXPECT_TRUE(e.IsEmpty());
}

TEST(CStringConstruct, RepeatsWideTextAndConcatenation) {
  EXPECT_STREQ("---", CString('-', 3));
  EXPECT_STREQ("ab", CString("abc", 2));
  // U+1F600 is a surrogate pair in UTF-16 and must become one four-byte sequence, not two of three
  // bytes.
  EXPECT_STREQ("\xE2\x82\xAC\xF0\x9F\x98\x80", CString(u"\u20AC\U0001F600"));
  CString a("a");
  CString b = a + "b" + 'c' + CString("d");
  EXPECT_STREQ("abcd", b);
  // Source and target are the same string, so growing the buffer must not lose the text being
  // appended.
  a += a;
  EXPECT_STREQ("aa", a);
  EXPECT_STREQ("xa", 'x' + CString("a"));
}

TEST(CStringHelpers, ExtractSubStringAndFormatStrings) {
  CString out;
  EXPECT_TRUE(AfxExtractSubString(out, "Title\nDoc\n\nFile", 1));
  EXPECT_STREQ("Doc", out);
  // Fields count from 0. Field 2 lies between the two adjacent newlines: it is empty but exists,
  // so the result is TRUE, unlike index 5 further down.
  EXPECT_TRUE(AfxExtractSubString(out, "Title\nDoc\n\nFile", 2));
  EXPECT_STREQ("", out);
  EXPECT_FALSE(AfxExtractSubString(out, "Title\nDoc", 5));
  EXPECT_TRUE(AfxExtractSubString(out, "a;b", 1, ';'));
  EXPECT_STREQ("b", out);
  LPCTSTR args[] = {"one", "two"};
  // Placeholders count from 1 and may come in any order. Only two arguments are passed, so %3 is
  // replaced by nothing.
  AfxFormatStrings(out, "%2 then %1 (%3)", args, 2);
  EXPECT_STREQ("two then one ()", out);
}

}  // namespace
