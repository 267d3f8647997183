// Code page conversions: UTF-8 as the ANSI code page, the installed single-byte
// tables, invalid input, and code pages that are not installed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// Checks conversions between code pages and UTF-16, from valid text through ill-formed input to
// code pages that are refused. Two helpers follow the usual pair of calls, first asking for the
// size and then converting into a buffer of just that size, and return a marker text on failure.
// The tests compare whole strings through them and call the API directly where the error code or a
// small buffer matters.
std::u16string ToWide(UINT cp, const std::string& s, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (n == 0) return u"<fail>";
  std::u16string out(static_cast<size_t>(n), u'\0');
  // The second call must write exactly the count that the first one promised.
  EXPECT_EQ(MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), out.data(), n), n);
  return out;
}

// Both calls receive used, so it ends with the outcome of the real conversion. For UTF-8 it must
// stay null, since asking for it there is an error. Empty input would return the marker too,
// because a length of 0 is refused.
std::string ToNarrow(UINT cp, const std::u16string& s, BOOL* used = nullptr, const char* def = nullptr,
                     DWORD flags = 0) {
  int n = WideCharToMultiByte(cp, flags, s.data(), static_cast<int>(s.size()), nullptr, 0, def, used);
  if (n == 0) return "<fail>";
  std::string out(static_cast<size_t>(n), '\0');
  EXPECT_EQ(WideCharToMultiByte(cp, flags, s.data(), static_cast<int>(s.size()), out.data(), n, def, used), n);
  return out;
}

}  // namespace

TEST(CodePages, Utf8IsTheAnsiCodePageAndRoundTripsSurrogatePairs) {
  EXPECT_EQ(GetACP(), 65001u);
  EXPECT_EQ(GetOEMCP(), 65001u);
  const std::string text = "Grüße € \xF0\x9D\x84\x9E";  // U+1D11E needs a surrogate pair
  const std::u16string wide = u"Grüße € \U0001D11E";
  for (UINT cp : {UINT(CP_ACP), UINT(CP_UTF8), UINT(CP_OEMCP)}) {
    EXPECT_EQ(ToWide(cp, text), wide) << cp;
    // Text read as CP_UTF8 is written back through CP_ACP, which shows that both names mean the
    // same encoding.
    EXPECT_EQ(ToNarrow(cp == CP_UTF8 ? CP_ACP : cp, wide), text) << cp;
  }
  // -1 takes the terminator along and counts it.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0), 11);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr),
            static_cast<int>(text.size()) + 1);
  char16_t small[4];
  SetLastError(0);
  // Four units cannot hold the 11 needed, and the call must report failure instead of a shortened
  // count.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, small, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

// Each maximal valid prefix gives one U+FFFD. E2 82 is a proper beginning and counts once, while
// A0 may not follow ED, so ED A0 80 counts three times.
TEST(CodePages, InvalidUtf8BecomesReplacementOrFailsOnRequest) {
  struct Case {
    const char* bytes;
    std::u16string want;
  } cases[] = {
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong
      {"x\xE2\x82", u"x\uFFFD"},              // truncated at the end
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToWide(CP_ACP, c.bytes), c.want) << c.bytes;
    SetLastError(0);
    // The strict flag must fail even when only the size is asked for.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, c.bytes, -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  }
  const std::u16string lone = u"a\xD800z";
  // The bytes EF BF BD are U+FFFD in UTF-8, standing for the unpaired surrogate.
  EXPECT_EQ(ToNarrow(CP_UTF8, lone), "a\xEF\xBF\xBDz");
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone.data(), 3, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  BOOL used = FALSE;
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone.data(), 3, nullptr, 0, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePages, SingleByteTablesMapBothWaysAndSubstituteTheRest) {
  // 0x81 has no character in code page 1252 and comes through as U+0081 rather than as an error.
  EXPECT_EQ(ToWide(1252, "\x80\xE4\x9F\x81"), u"\u20AC\u00E4\u0178\u0081");
  EXPECT_EQ(ToNarrow(1252, u"\u20AC\u00E4\u0178"), "\x80\xE4\x9F");
  EXPECT_EQ(ToWide(1250, "\x8A\xB3"), u"\u0160\u0142");
  EXPECT_EQ(ToNarrow(1250, u"\u0160\u0142"), "\x8A\xB3");
  EXPECT_EQ(ToWide(1251, "\xC0\xFF"), u"\u0410\u044F");
  EXPECT_EQ(ToNarrow(1251, u"\u0410\u044F"), "\xC0\xFF");

  BOOL used = FALSE;
  EXPECT_EQ(ToNarrow(1252, u"a\u0416b", &used), "a?b");
  EXPECT_TRUE(used);
  // A surrogate pair is one character and gives one substitute, not two.
  EXPECT_EQ(ToNarrow(1252, u"\U0001D11E", &used, "#"), "#");
  EXPECT_TRUE(used);
  // The flag is still TRUE from the call before, so this also checks that a clean conversion
  // resets it.
  EXPECT_EQ(ToNarrow(1252, u"abc", &used), "abc");
  EXPECT_FALSE(used);
}

TEST(CodePages, OnlyInstalledCodePagesConvert) {
  struct Case {
    UINT cp;
    bool installed;
  } cases[] = {{65001, true}, {1252, true}, {1250, true},  {1251, true},  {437, false},
               {850, false},  {932, false}, {65000, false}, {12345, false}, {CP_MACCP, false}};
  // The validity query and both directions of conversion must agree on each code page.
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidCodePage(c.cp) != 0, c.installed) << c.cp;
    // The installed-code-page test of the text helpers: "X" and its terminator.
    char16_t buf[200];
    SetLastError(0);
    int n = MultiByteToWideChar(c.cp, 0, "X", 2, buf, 200);
    EXPECT_EQ(n, c.installed ? 2 : 0) << c.cp;
    if (!c.installed) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.cp;
    }
    char out[8];
    EXPECT_EQ(WideCharToMultiByte(c.cp, 0, u"X", 2, out, 8, nullptr, nullptr), c.installed ? 2 : 0) << c.cp;
  }
  char16_t buf[4];
  SetLastError(0);
  // A length of 0 is an invalid parameter, not an empty text.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "X", 0, buf, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  // The ANSI code page is UTF-8, for which the composition flags are not allowed.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "X", 1, buf, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}
