// The run-time library's compatibility locale: Windows locale names,
// localeconv, atof/strtod and formatting under it, with glibc's own locale
// left at "C".
#include <gtest/gtest.h>
#include <kest/crtlocale.h>
#include <kest/nlshooks.h>
#include <windows.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the library's own setlocale, localeconv, number reading and formatting under Windows
// locale names, while glibc must stay at "C". The locale under test and the user default outlive a
// single test, so the fixture sets "C" before each one and restores both afterwards. Tests that
// switch locales also call a helper that asks glibc directly, and the last one walks through the
// whole locale table with an enumeration callback.
class CrtLocale : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running under an unknown locale.
  void SetUp() override { ASSERT_NE(kest::crt::setlocale(LC_ALL, "C"), nullptr); }
  void TearDown() override {
    kest::crt::setlocale(LC_ALL, "C");
    // One test changes the user default to 0x0407, which would otherwise carry over to later
    // tests.
    kest::SetUserDefaultLCID(0x0409);
  }
};

void ExpectGlibcStillC() {
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  EXPECT_STREQ(::localeconv()->decimal_point, ".");
  // With a decimal point in force, reading stops at the comma and gives 12; a leaked German locale
  // would give 12.5.
  EXPECT_EQ(std::strtod("12,5", nullptr), 12.0);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 2.5);
  EXPECT_STREQ(buf, "2.5");
}

// The enumeration callback has no context argument, so the ids are gathered in a global.
std::vector<LCID> g_locales;
BOOL CALLBACK Collect(LPSTR text) {
  // Locale ids arrive as hexadecimal text, hence base 16.
  g_locales.push_back(static_cast<LCID>(std::strtoul(text, nullptr, 16)));
  return TRUE;
}

}  // namespace

TEST_F(CrtLocale, GermanAndEnglishNamesSwitchSeparatorsAndReading) {
  struct Case {
    const char* name;
    const char* decimal;
    const char* thousands;
    double of12comma5, of12dot5;
  } cases[] = {
      {"German_Germany", ",", ".", 12.5, 12.0},
      {"English_United States", ".", ",", 12.0, 12.5},
      {"English_United Kingdom", ".", ",", 12.0, 12.5},
      {"French_France", ",", "\u00A0", 12.5, 12.0},
  };
  for (const Case& c : cases) {
    const char* set = kest::crt::setlocale(LC_ALL, c.name);
    ASSERT_NE(set, nullptr) << c.name;
    // The returned name may carry a code page after the requested one, so only the beginning is
    // compared.
    EXPECT_EQ(std::string(set).rfind(c.name, 0), 0u) << set;
    struct lconv* lc = kest::crt::localeconv();
    EXPECT_STREQ(lc->decimal_point, c.decimal) << c.name;
    EXPECT_STREQ(lc->thousands_sep, c.thousands) << c.name;
    EXPECT_STREQ(lc->positive_sign, "") << c.name;
    EXPECT_STREQ(lc->negative_sign, "-") << c.name;
    EXPECT_EQ(kest::crt::atof("12,5"), c.of12comma5) << c.name;
    // Under a comma locale the point ends the number, so "12.5" reads as 12.
    EXPECT_EQ(kest::crt::atof("12.5"), c.of12dot5) << c.name;
    EXPECT_EQ(kest::crt::atof("  -3"), -3.0);
    ExpectGlibcStillC();
  }
  ASSERT_NE(kest::crt::setlocale(LC_ALL, "German_Germany"), nullptr);
  const char* text = "1,5xyz";
  char* end = nullptr;
  EXPECT_EQ(kest::crt::strtod(text, &end), 1.5);
  // The end pointer stops after "1,5", three characters in.
  EXPECT_EQ(end - text, 3);
  EXPECT_EQ(kest::crt::strtod("abc", &end), 0.0);
}

TEST_F(CrtLocale, UnknownNameReturnsNullAndKeepsTheLocale) {
  ASSERT_NE(kest::crt::setlocale(LC_ALL, "German_Germany"), nullptr);
  // An unknown country or code page is refused even when the language is known, rather than
  // replaced by a near match.
  for (const char* name : {"Klingon_Qo'noS", "German_Atlantis", "German_Germany.437", "xx"})
    EXPECT_EQ(kest::crt::setlocale(LC_ALL, name), nullptr) << name;
  EXPECT_EQ(kest::crt::setlocale(12345, "C"), nullptr);
  EXPECT_STREQ(kest::crt::localeconv()->decimal_point, ",");
  // A null name only queries, so this shows that the refused calls changed nothing.
  EXPECT_STREQ(kest::crt::setlocale(LC_ALL, nullptr), "German_Germany.1252");
}

TEST_F(CrtLocale, CLocaleAndTheUserDefault) {
  struct lconv* lc = kest::crt::localeconv();
  EXPECT_STREQ(lc->decimal_point, ".");
  EXPECT_STREQ(lc->thousands_sep, "");
  // The "C" locale reports an empty negative sign, while the named locales above give "-".
  EXPECT_STREQ(lc->negative_sign, "");
  EXPECT_STREQ(kest::crt::setlocale(LC_ALL, nullptr), "C");
  ASSERT_TRUE(kest::SetUserDefaultLCID(0x0407));
  // An empty name selects the user default, which is why that is set to German first.
  EXPECT_STREQ(kest::crt::setlocale(LC_ALL, ""), "German_Germany.1252");
  // Other spellings of the same locale.
  for (const char* name : {"german_germany", "German", "deu_deu", "de-DE", "German_Germany.1252"})
    EXPECT_STREQ(kest::crt::setlocale(LC_ALL, name), "German_Germany.1252") << name;
}

TEST_F(CrtLocale, OneCategoryAloneAndTheCombinedName) {
  ASSERT_NE(kest::crt::setlocale(LC_ALL, "German_Germany"), nullptr);
  // Setting one category returns the name of that category alone; the decimal point follows
  // LC_NUMERIC while LC_TIME stays German.
  ASSERT_STREQ(kest::crt::setlocale(LC_NUMERIC, "English_United States"), "English_United States.1252");
  EXPECT_STREQ(kest::crt::localeconv()->decimal_point, ".");
  EXPECT_STREQ(kest::crt::setlocale(LC_TIME, nullptr), "German_Germany.1252");
  // The name is copied because a later setlocale call may overwrite the returned string.
  std::string combined = kest::crt::setlocale(LC_ALL, nullptr);
  EXPECT_NE(combined.find("LC_NUMERIC=English_United States.1252"), std::string::npos) << combined;
  // Going through "C" first ensures that the combined name really restores both locales.
  ASSERT_NE(kest::crt::setlocale(LC_ALL, "C"), nullptr);
  ASSERT_NE(kest::crt::setlocale(LC_ALL, combined.c_str()), nullptr);
  EXPECT_EQ(std::string(kest::crt::setlocale(LC_ALL, nullptr)), combined);
  EXPECT_EQ(kest::crt::atof("2.5"), 2.5);
}

TEST_F(CrtLocale, FormatDoubleUsesTheDecimalPointOfTheLocale) {
  ASSERT_NE(kest::crt::setlocale(LC_ALL, "German_Germany"), nullptr);
  EXPECT_EQ(kest::crt::FormatDouble("%f", 12.5), "12,500000");
  EXPECT_EQ(kest::crt::FormatDouble("%.2f", -1234.5), "-1234,50");
  EXPECT_EQ(kest::crt::FormatDouble("Wert %.1f%%", 2.5), "Wert 2,5%");
  EXPECT_EQ(kest::crt::FormatDouble("%e", 1.5), "1,500000e+00");
  // The format must hold exactly one conversion for a double: a second one, none, another type, a
  // width taken from an argument or a long double gives an empty result.
  for (const char* bad : {"%d", "%f %f", "no conversion", "%s", "%*f", "%Lf"})
    EXPECT_EQ(kest::crt::FormatDouble(bad, 1.0), "") << bad;
  ASSERT_NE(kest::crt::setlocale(LC_ALL, "English_United States"), nullptr);
  EXPECT_EQ(kest::crt::FormatDouble("%.3f", 0.5), "0.500");
  ExpectGlibcStillC();
}

TEST_F(CrtLocale, EveryTableLocaleIsKnownByItsEnglishNames) {
  // The global list may still hold ids from an earlier run in the same process.
  g_locales.clear();
  ASSERT_TRUE(EnumSystemLocalesA(Collect, LCID_INSTALLED));
  for (LCID id : g_locales) {
    char lang[64], country[64], decimal[8];
    ASSERT_GT(GetLocaleInfoA(id, LOCALE_SENGLANGUAGE, lang, sizeof lang), 0);
    ASSERT_GT(GetLocaleInfoA(id, LOCALE_SENGCOUNTRY, country, sizeof country), 0);
    ASSERT_GT(GetLocaleInfoA(id, LOCALE_SDECIMAL, decimal, sizeof decimal), 0);
    char name[160];
    std::snprintf(name, sizeof name, "%s_%s", lang, country);
    ASSERT_NE(kest::crt::setlocale(LC_ALL, name), nullptr) << name;
    // The decimal separator reported by GetLocaleInfoA and the one in localeconv must agree for
    // each locale.
    EXPECT_STREQ(kest::crt::localeconv()->decimal_point, decimal) << name;
  }
  ExpectGlibcStillC();
}
