// The platform's text rules seen through every library that converts or folds
// text: the UTF-8/UTF-16 coders of the base, national language support, the
// framework's strings and the COM runtime read malformed input alike, and the
// kernel's, national language support's and the framework's case calls follow
// one case table.
#include <afx.h>
#include <gtest/gtest.h>
#include <kest/utf.h>
#include <oleauto.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "../../../com/src/textutil.h"

namespace {

// The replacement character as a string, so that expected values can be built by adding one per
// ill-formed part.
const std::u16string R = u"\xFFFD";

struct Utf8Case {
  const char* name;
  // Some literals are split, as in "\xC3" "A", because a hex escape takes every hex digit that
  // follows and would otherwise swallow the A.
  std::string in;
  std::u16string want;
};

// Each maximal ill-formed subsequence is one U+FFFD; what follows is kept.
const Utf8Case kUtf8[] = {
    {"well-formed", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"A\u00E9\u20AC\U0001F600"},
    {"cut two-byte sequence", "\xC3" "A", R + u"A"},
    {"cut three-byte sequence", "\xE2\x82" "A", R + u"A"},
    {"cut four-byte sequence", "\xF0\x9F\x98" "A", R + u"A"},
    {"cut at the end", "A\xF0\x9F", u"A" + R},
    {"lone continuation bytes", "\x80\xBF" "A", R + R + u"A"},
    {"overlong two-byte form", "\xC0\xAF" "A", R + R + u"A"},
    {"overlong three-byte form", "\xE0\x80\xAF", R + R + R},
    {"encoded surrogate", "\xED\xA0\x80" "A", R + R + R + u"A"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
    {"bytes never used", "\xF5\xFE\xFF" "A", R + R + R + u"A"},
    {"lead then a new lead", "\xE2\xC3\xA9", R + u"\u00E9"},
};

struct Utf16Case {
  const char* name;
  std::u16string in;
  std::string want;
};

// An unpaired surrogate becomes one U+FFFD and the next unit is read afresh. In two highs then a
// low, the first high is replaced while the second still pairs with the low, giving U+10000 as F0
// 90 80 80.
const Utf16Case kUtf16[] = {
    {"well-formed pair", u"A\xD83D\xDE00", "A\xF0\x9F\x98\x80"},
    {"lone high surrogate then A", u"\xD800" u"A", "\xEF\xBF\xBD" "A"},
    {"lone low surrogate then A", u"\xDC00" u"A", "\xEF\xBF\xBD" "A"},
    {"high surrogate at the end", u"A\xD800", "A\xEF\xBF\xBD"},
    {"two highs then a low", u"\xD800\xD800\xDC00", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
    {"reversed pair", u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
};

// Uses the usual two passes, one for the length and one to fill. Because the input length is
// explicit, no terminator is counted and the string has exactly the converted units.
std::u16string ByMultiByteToWideChar(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), reinterpret_cast<LPWSTR>(out.data()), n);
  return out;
}

// The same two passes in the other direction. The default-character arguments stay null, as the
// Windows interface requires for CP_UTF8.
std::string ByWideCharToMultiByte(const std::u16string& s) {
  auto w = reinterpret_cast<LPCWSTR>(s.data());
  int n = WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Reaches the framework's conversion through CString. The text is passed as a C string, so an
// input with an embedded zero would be cut; the table has none.
std::u16string ByBstr(const std::string& s) {
  CString text(s.c_str());
  BSTR b = text.AllocSysString();
  // The length comes from the BSTR itself and the units are copied out before the string is freed.
  std::u16string out(reinterpret_cast<const char16_t*>(b), SysStringLen(b));
  SysFreeString(b);
  return out;
}

// Lays out UTF-16 units as bytes with the low byte first, whatever the host's order: 0xD83D
// becomes 3D D8.
std::string Le(const std::u16string& s) {
  std::string bytes;
  for (char16_t u : s) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

// Every decoder gets the same input and must give the same units, so a different count of
// replacement characters in one library shows up as a failure under that case's name.
TEST(TextRules, MalformedUtf8ReadsAlikeEverywhere) {
  for (const auto& c : kUtf8) {
    EXPECT_EQ(kest::Utf8ToUtf16(c.in), c.want) << c.name;
    EXPECT_EQ(ByMultiByteToWideChar(c.in), c.want) << c.name;
    EXPECT_EQ(ByBstr(c.in), c.want) << c.name;
    EXPECT_EQ(kest::com::ToUtf16(c.in), c.want) << c.name;
  }
}

TEST(TextRules, MalformedUtf16ReadsAlikeEverywhere) {
  for (const auto& c : kUtf16) {
    EXPECT_EQ(kest::Utf16ToUtf8(c.in), c.want) << c.name;
    EXPECT_EQ(ByWideCharToMultiByte(c.in), c.want) << c.name;
    EXPECT_EQ(std::string(CString(reinterpret_cast<LPCWSTR>(c.in.c_str()))), c.want) << c.name;
    EXPECT_EQ(kest::com::ToUtf8(c.in.c_str()), c.want) << c.name;
    std::string le = Le(c.in);
    // The length is given in UTF-16 units, not bytes, so it is taken from c.in and not from le,
    // which is twice as long.
    EXPECT_EQ(kest::Utf16LeToUtf8(reinterpret_cast<const uint8_t*>(le.data()), c.in.size()), c.want) << c.name;
  }
}

// One text with its expected lower and upper forms in UTF-8. In every row both forms have the byte
// length of the text, which matters because the calls convert in place.
struct CaseMapping {
  const char* name;
  const char* text;
  const char* lower;
  const char* upper;
};

const CaseMapping kMappings[] = {
    {"ASCII", "Abc-Z", "abc-z", "ABC-Z"},
    {"dotted capital I keeps its case", "\u0130", "\u0130", "\u0130"},
    {"dotless small i keeps its case", "\u0131", "\u0131", "\u0131"},
    {"Greek capitals with diaeresis", "\u03AA\u03AB", "\u03CA\u03CB", "\u03AA\u03AB"},
    {"Greek small with diaeresis and tonos", "\u03CA\u03CB\u03AC", "\u03CA\u03CB\u03AC", "\u03AA\u03AB\u0386"},
    {"final sigma", "\u03BF\u03B4\u03BF\u03C2", "\u03BF\u03B4\u03BF\u03C2", "\u039F\u0394\u039F\u03A3"},
    {"capital sigma lowers to sigma", "\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C3", "\u039F\u0394\u039F\u03A3"},
    {"sharp s keeps its length", "stra\u00DFe", "stra\u00DFe", "STRA\u00DFE"},
    {"y with diaeresis", "\u00FF\u0178", "\u00FF\u00FF", "\u0178\u0178"},
    {"Cyrillic", "\u0401\u0451\u0416", "\u0451\u0451\u0436", "\u0401\u0401\u0416"},
    {"ill-formed bytes stay", "\xC3" "a\xFF" "b", "\xC3" "a\xFF" "b", "\xC3" "A\xFF" "B"},
};

// Runs the terminated, counted and CString forms on separate copies. Mapping is by single
// characters and not by language rules, so sharp s is not widened to SS.
TEST(TextRules, EveryCaseCallMapsByTheOneTable) {
  for (const auto& c : kMappings) {
    std::string a = c.text, b = c.text;
    CharLowerA(a.data());
    // The count is in bytes of UTF-8, not characters, so it must cover both bytes of a letter such
    // as ÿ.
    CharLowerBuffA(b.data(), static_cast<DWORD>(b.size()));
    CString s(c.text);
    s.MakeLower();
    EXPECT_EQ(a, c.lower) << c.name << " CharLowerA";
    EXPECT_EQ(b, c.lower) << c.name << " CharLowerBuffA";
    EXPECT_EQ(std::string(s), c.lower) << c.name << " MakeLower";

    // The lowering calls changed the copies, so they are filled again; raising the lowered text
    // would test a different input.
    a = b = c.text;
    CharUpperA(a.data());
    CharUpperBuffA(b.data(), static_cast<DWORD>(b.size()));
    s = c.text;
    s.MakeUpper();
    EXPECT_EQ(a, c.upper) << c.name << " CharUpperA";
    EXPECT_EQ(b, c.upper) << c.name << " CharUpperBuffA";
    EXPECT_EQ(std::string(s), c.upper) << c.name << " MakeUpper";
  }
}

struct Comparison {
  const char* a;
  const char* b;
  bool equal;
};

// Lowering alone would not explain these results: σ and ς each stay as they are when lowered, yet
// they compare equal because both have the capital Σ.
const Comparison kComparisons[] = {
    {"Straße", "STRAßE", true},
    {"i", "I", true},
    {"\u0131", "I", false},            // dotless i is not a case form of I
    {"\u0130", "i", false},            // nor is dotted capital I one of i
    {"\u0131", "i", false},
    {"\u03AA\u03AB", "\u03CA\u03CB", true},
    {"\u03BF\u03B4\u03BF\u03C2", "\u039F\u0394\u039F\u03A3", true},  // final sigma folds with sigma
    {"\u03C3", "\u03C2", true},
    {"\u0178", "\u00FF", true},
    {"\u0401", "\u0451", true},
    {"stra\u00DFe", "STRASSE", false},  // the sharp s has no single-letter capital
    {"a\xFF" "b", "A\xFE" "B", true},   // each ill-formed byte reads as U+FFFD
    {"abc", "abd", false},
};

// Checks equality through three interfaces, then that the order is consistent. The three follow
// one folding rule, so a change to it must show in all of them.
TEST(TextRules, EveryNoCaseComparisonFoldsByTheOneTable) {
  for (const auto& c : kComparisons) {
    std::string name = std::string(c.a) + " / " + c.b;
    EXPECT_EQ(lstrcmpiA(c.a, c.b) == 0, c.equal) << name << " lstrcmpiA";
    EXPECT_EQ(CString(c.a).CompareNoCase(c.b) == 0, c.equal) << name << " CompareNoCase";
    // Lengths of -1 mean terminated strings. Equality is reported as CSTR_EQUAL, which is not
    // zero, unlike the two comparisons above.
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, c.a, -1, c.b, -1) == CSTR_EQUAL, c.equal)
        << name << " CompareStringA";
    // Both directions agree on order as well.
    EXPECT_EQ(lstrcmpiA(c.a, c.b), -lstrcmpiA(c.b, c.a)) << name;
    // The values themselves must match, not merely their signs, so both functions have to use the
    // same numbers for less and greater.
    EXPECT_EQ(lstrcmpiA(c.a, c.b), CString(c.a).CompareNoCase(c.b)) << name;
  }
}

}  // namespace
