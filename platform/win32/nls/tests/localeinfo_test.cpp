// Locale enumeration, GetLocaleInfo texts and lengths, and the default locales.
#include <gtest/gtest.h>
#include <kest/nlshooks.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Fetches one locale value as text, or "<fail>". Starting the buffer as "unchanged" exposes a call
// that reports success without writing, because the reported length would then normally disagree
// with the buffer.
std::string Info(LCID lcid, LCTYPE type) {
  char buf[256] = "unchanged";
  int n = GetLocaleInfoA(lcid, type, buf, sizeof buf);
  if (n <= 0) return "<fail>";
  EXPECT_EQ(static_cast<size_t>(n), std::string(buf).size() + 1) << "result counts the terminator";
  return buf;
}

// The enumeration callback gets only the text and no context pointer, so its results and its
// stopping point live in globals that each test must reset before enumerating.
std::vector<std::string> g_seen;
// Number of entries after which Collect stops; 0 means no limit, because the size is at least 1
// when it is compared.
int g_stopAfter = 0;
// Stores the text before deciding, so the entry that ends the enumeration is kept too. With a
// limit of 2 the second call returns false and g_seen holds two entries.
BOOL CALLBACK Collect(LPSTR text) {
  g_seen.push_back(text);
  return static_cast<int>(g_seen.size()) != g_stopAfter;
}

// For tests that change the process-wide user locale. The restoring step sits in TearDown because
// a failed ASSERT leaves the test body early, and later tests may count on US English.
class DefaultLocale : public ::testing::Test {
 protected:
  void TearDown() override { kest::SetUserDefaultLCID(0x0409); }
};

}  // namespace

// Checks the form of each enumerated text and then that its number works as a locale in the other
// calls, so the list and the lookups cannot drift apart.
TEST(EnumSystemLocales, GivesEveryLocaleAsEightHexDigitsInTableOrder) {
  g_seen.clear();
  g_stopAfter = 0;
  ASSERT_TRUE(EnumSystemLocalesA(Collect, LCID_INSTALLED));
  // Stops the test here if the list is too short, before the first element is read.
  ASSERT_GE(g_seen.size(), 4u);
  EXPECT_EQ(g_seen[0], "00000409");
  bool german = false, french = false, british = false;
  for (const std::string& s : g_seen) {
    ASSERT_EQ(s.size(), 8u) << s;
    unsigned id = 0;
    // The language page reads the text back with "%x".
    ASSERT_EQ(std::sscanf(s.c_str(), "%x", &id), 1);
    EXPECT_TRUE(IsValidLocale(id, LCID_INSTALLED)) << s;
    unsigned lang = 0;
    // LOCALE_ILANGUAGE gives four hex digits where the enumeration gives eight; parsed as hex,
    // "0407" and "00000407" are both 0x0407.
    ASSERT_EQ(std::sscanf(Info(id, LOCALE_ILANGUAGE).c_str(), "%x", &lang), 1) << s;
    EXPECT_EQ(lang, id);
    EXPECT_NE(Info(id, LOCALE_SLANGUAGE), "<fail>");
    // Whole strings are compared, so this also fixes the zero padding and, for French, the
    // upper-case C in 0000040C.
    german |= s == "00000407";
    french |= s == "0000040C";
    british |= s == "00000809";
  }
  EXPECT_TRUE(german && french && british);
}

// A callback that returns false ends the enumeration early, but this is not a failure: the call
// itself still returns true. Only the missing callback makes it fail.
TEST(EnumSystemLocales, StopsWhenTheCallbackSaysFalse) {
  g_seen.clear();
  g_stopAfter = 2;
  EXPECT_TRUE(EnumSystemLocalesA(Collect, LCID_INSTALLED));
  EXPECT_EQ(g_seen.size(), 2u);
  SetLastError(0);
  EXPECT_FALSE(EnumSystemLocalesA(nullptr, LCID_INSTALLED));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Values come back as text even where they are numbers, so the expected column holds strings such
// as "2" for the digit count. An empty string is a valid value, as for the German morning marker,
// and differs from "<fail>".
TEST(GetLocaleInfo, GivesTheStandardValuesOfTheTableLocales) {
  struct Case {
    LCID lcid;
    LCTYPE type;
    const char* want;
  } cases[] = {
      {0x0407, LOCALE_ILANGUAGE, "0407"},
      {0x0407, LOCALE_SENGLANGUAGE, "German"},
      {0x0407, LOCALE_SENGCOUNTRY, "Germany"},
      {0x0407, LOCALE_SNATIVELANGNAME, "Deutsch"},
      {0x0407, LOCALE_SABBREVLANGNAME, "DEU"},
      {0x0407, LOCALE_SISO639LANGNAME, "de"},
      {0x0407, LOCALE_IDIGITS, "2"},
      {0x0407, LOCALE_SDECIMAL, ","},
      {0x0407, LOCALE_STHOUSAND, "."},
      {0x0407, LOCALE_SGROUPING, "3;0"},
      {0x0407, LOCALE_ILZERO, "1"},
      {0x0407, LOCALE_INEGNUMBER, "1"},
      {0x0407, LOCALE_SNEGATIVESIGN, "-"},
      {0x0407, LOCALE_SPOSITIVESIGN, ""},
      {0x0407, LOCALE_SSHORTDATE, "dd.MM.yyyy"},
      {0x0407, LOCALE_SLONGDATE, "dddd, d. MMMM yyyy"},
      {0x0407, LOCALE_STIMEFORMAT, "HH:mm:ss"},
      {0x0407, LOCALE_SDATE, "."},
      {0x0407, LOCALE_STIME, ":"},
      {0x0407, LOCALE_S1159, ""},
      {0x0407, LOCALE_IDATE, "1"},
      {0x0407, LOCALE_ITIME, "1"},
      {0x0407, LOCALE_SDAYNAME1, "Montag"},
      {0x0407, LOCALE_SDAYNAME7, "Sonntag"},
      {0x0407, LOCALE_SMONTHNAME3, "März"},
      {0x0407, LOCALE_SABBREVMONTHNAME10, "Okt"},
      {0x0407, LOCALE_IDEFAULTANSICODEPAGE, "1252"},
      {0x0407, LOCALE_IDEFAULTCODEPAGE, "850"},
      {0x0409, LOCALE_SENGLANGUAGE, "English"},
      {0x0409, LOCALE_SENGCOUNTRY, "United States"},
      {0x0409, LOCALE_SDECIMAL, "."},
      {0x0409, LOCALE_STHOUSAND, ","},
      {0x0409, LOCALE_SSHORTDATE, "M/d/yyyy"},
      {0x0409, LOCALE_STIMEFORMAT, "h:mm:ss tt"},
      {0x0409, LOCALE_S1159, "AM"},
      {0x0409, LOCALE_S2359, "PM"},
      {0x0409, LOCALE_IDATE, "0"},
      {0x0409, LOCALE_ITIME, "0"},
      {0x0409, LOCALE_SABBREVDAYNAME3, "Wed"},
      {0x0409, LOCALE_SMONTHNAME12, "December"},
      {0x0409, LOCALE_IDEFAULTCODEPAGE, "437"},
      {0x0809, LOCALE_SENGCOUNTRY, "United Kingdom"},
      {0x0809, LOCALE_SSHORTDATE, "dd/MM/yyyy"},
      {0x0809, LOCALE_STIMEFORMAT, "HH:mm:ss"},
      {0x040C, LOCALE_SENGLANGUAGE, "French"},
      {0x040C, LOCALE_SDECIMAL, ","},
      {0x040C, LOCALE_SMONTHNAME2, "février"},
      {0x040C, LOCALE_SDAYNAME1, "lundi"},
      {0x0415, LOCALE_IDEFAULTANSICODEPAGE, "1250"},
      {0x0419, LOCALE_IDEFAULTANSICODEPAGE, "1251"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Info(c.lcid, c.type), c.want) << std::hex << c.lcid << " type " << c.type;
}

TEST(GetLocaleInfo, SizeQueryTooSmallBufferAndBadArguments) {
  // "German" has 6 characters, so 7 with the terminator is the size asked for, and 7 is also the
  // smallest buffer that succeeds below.
  EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SENGLANGUAGE, nullptr, 0), 7);
  char buf[8];
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SENGLANGUAGE, buf, 6), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SENGLANGUAGE, buf, 7), 7);
  // The language page reads the fraction digits into three characters.
  char digits[3];
  // LOCALE_NOUSEROVERRIDE is combined with the type in one argument, so it has to be separated
  // from the type before the lookup. The result 2 is one digit and the terminator.
  EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_IDIGITS | LOCALE_NOUSEROVERRIDE, digits, 3), 2);
  EXPECT_STREQ(digits, "2");

  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoA(0x0401, LOCALE_SENGLANGUAGE, buf, 8), 0);  // not in the table
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  // An unknown type reports invalid flags, whereas the unknown locale above reports an invalid
  // parameter; callers can tell the two apart.
  EXPECT_EQ(GetLocaleInfoA(0x0407, 0x7777, buf, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

TEST(GetLocaleInfo, WideCallCountsUtf16UnitsAndNumbersCanBeAsked) {
  char16_t buf[16];
  // "März" is 4 UTF-16 units plus the terminator. In UTF-8 the ä takes two bytes, so a byte count
  // would have given 6.
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_SMONTHNAME3, buf, 16), 5);
  EXPECT_EQ(std::u16string(buf), u"März");
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_SMONTHNAME3, nullptr, 0), 5);
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_SMONTHNAME3, buf, 4), 0);

  DWORD v = 0;
  // With LOCALE_RETURN_NUMBER the buffer receives a DWORD instead of text. Its size is still given
  // in UTF-16 units, so the 4 bytes count as 2, both as buffer size and as result.
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_IDIGITS | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&v), 2), 2);
  EXPECT_EQ(v, 2u);
  // The language text "0407" must be read as hexadecimal here; read as decimal it would give 407
  // rather than 0x0407.
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_ILANGUAGE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&v), 2), 2);
  EXPECT_EQ(v, 0x0407u);
  // The decimal separator is text with no numeric form, so asking for it as a number fails.
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&v), 2), 0);
}

// Begins from US English, the value the fixture restores, then switches to German and checks that
// the default identifiers and the placeholder locales follow the one setting.
TEST_F(DefaultLocale, DefaultIdsFollowTheSettableUserLocale) {
  EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE), "English");

  ASSERT_TRUE(kest::SetUserDefaultLCID(0x0407));
  EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
  EXPECT_EQ(GetSystemDefaultLCID(), 0x0407u);
  EXPECT_EQ(GetThreadLocale(), 0x0407u);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0407);
  // Placeholder identifiers, zero among them, must be resolved to the current default before the
  // lookup.
  for (LCID id : {LCID(LOCALE_USER_DEFAULT), LCID(LOCALE_SYSTEM_DEFAULT), LCID(LANG_USER_DEFAULT), LCID(0)})
    EXPECT_EQ(Info(id, LOCALE_SENGCOUNTRY), "Germany") << std::hex << id;
  EXPECT_EQ(ConvertDefaultLocale(LOCALE_USER_DEFAULT), 0x0407u);
  // A language without a sublanguage resolves to its default one: French alone is 0x000C and
  // becomes 0x040C. A full identifier, as in the next check, passes through unchanged.
  EXPECT_EQ(ConvertDefaultLocale(MAKELANGID(LANG_FRENCH, SUBLANG_NEUTRAL)), 0x040Cu);
  EXPECT_EQ(ConvertDefaultLocale(0x0809), 0x0809u);

  // A locale outside the table is refused and the earlier setting must survive, so German is still
  // the default afterwards.
  EXPECT_FALSE(kest::SetUserDefaultLCID(0x0401));
  EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
  EXPECT_FALSE(IsValidLocale(0x0401, LCID_INSTALLED));
  // A placeholder can be resolved by ConvertDefaultLocale but is not itself an installed locale.
  EXPECT_FALSE(IsValidLocale(LOCALE_USER_DEFAULT, LCID_INSTALLED));
}
