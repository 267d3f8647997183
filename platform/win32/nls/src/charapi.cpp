// Character classes, case conversion, character stepping and string
// comparison on UTF-8 text, independent of any C run-time locale.
#include <winerror.h>
#include <winnls.h>

#include <cstring>
#include <string>
#include <vector>

#include <kest/casemap.h>

#include "localedata.h"
#include "unicase.h"
#include <kest/utf.h>

namespace kest::nls {
namespace {

// A lone byte is a whole UTF-8 character only below 0x80. From 0x80 up it is part of a longer
// sequence, so the IsChar...A functions answer FALSE for it.
bool AsciiByte(CHAR ch, char32_t& cp) {
  auto b = static_cast<unsigned char>(ch);
  cp = b;
  return b < 0x80;
}

// CharLowerA and CharUpperA take either a string or a single character passed in the pointer's
// place. Values below 0x10000 count as a character, and that includes null.
bool IsSmallValue(const void* p) { return reinterpret_cast<uintptr_t>(p) < 0x10000; }

// --- comparison ------------------------------------------------------------------

struct SortKey {
  // primary, accents and cases run in parallel, with one entry for each sorted letter; a ligature
  // adds two entries to each.
  std::vector<uint32_t> primary;
  // Folded code points, which tell apart letters that share a primary weight without regard to
  // case.
  std::vector<uint32_t> accents;
  std::vector<uint8_t> cases;
  std::vector<std::pair<size_t, char32_t>> ignored;  // word-sort punctuation and its place
};

// The class sits above bit 20, since code points need at most 21 bits. Whatever the code point,
// ASCII symbols sort before digits, digits before letters, and letters before the rest.
uint32_t PrimaryWeight(char32_t base) {
  if (IsDigit(base)) return (1u << 21) | base;
  if (IsLetter(base)) return (2u << 21) | base;
  if (base < 0x80) return base;  // symbols and blanks come first
  return (3u << 21) | base;
}

// Builds the levels that CompareCodePoints compares in turn. In a word sort "co-op" gets the same
// letters as "coop", and the hyphen is kept aside as (2, '-').
SortKey MakeKey(const std::vector<char32_t>& text, DWORD flags) {
  SortKey k;
  bool wordSort = !(flags & SORT_STRINGSORT);
  bool ignoreSymbols = flags & NORM_IGNORESYMBOLS;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    bool letter = IsLetter(cp);
    // This test runs before the word-sort one, so under NORM_IGNORESYMBOLS a hyphen or apostrophe
    // leaves no trace, not even as a tie-break.
    if (ignoreSymbols && !letter && !IsDigit(cp)) continue;
    if (wordSort && (cp == '-' || cp == '\'')) {
      k.ignored.emplace_back(i, cp);
      continue;
    }
    char32_t lower = ToLower(cp);
    char32_t folded = FoldedCaseOf(cp);
    // A lower-case variant form (final sigma) differs from its letter by case only.
    uint8_t caseWeight = IsUpper(cp) ? 1 : (folded != lower ? 2 : 0);
    // The accent entry holds the whole folded letter, not the base. So "ß" ties with "ss" on the
    // primary level, and 0xDF against 0x73 on the accent level puts it after.
    auto add = [&](char32_t base) {
      k.primary.push_back(PrimaryWeight(base));
      k.accents.push_back(folded);
      k.cases.push_back(caseWeight);
    };
    // Ligatures and the sharp s sort as their two letters.
    if (lower == 0xDF) {
      add('s');
      add('s');
    } else if (lower == 0xE6) {
      add('a');
      add('e');
    } else if (lower == 0x153) {
      add('o');
      add('e');
    } else {
      add(SortBase(folded));
    }
  }
  return k;
}

// The first difference decides; if there is none, the shorter vector comes first, so {1, 2} is
// less than {1, 2, 3}.
template <typename T>
int Compare(const std::vector<T>& a, const std::vector<T>& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

// Returns 0 with the last error set for an unknown flag or locale. That can't be mistaken for a
// result, since the CSTR_ values are all nonzero.
int CompareCodePoints(LCID lcid, DWORD flags, const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
  const DWORD known = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS | LINGUISTIC_IGNORECASE |
                      LINGUISTIC_IGNOREDIACRITIC | SORT_STRINGSORT | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH |
                      NORM_LINGUISTIC_CASING;
  if (flags & ~known) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (!FindLocale(lcid)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SortKey ka = MakeKey(a, flags), kb = MakeKey(b, flags);
  int r = Compare(ka.primary, kb.primary);
  // Each level counts only when the earlier ones tie over the whole text, so an accent late in the
  // string outweighs a case difference at its start.
  if (!r && !(flags & (NORM_IGNORENONSPACE | LINGUISTIC_IGNOREDIACRITIC))) r = Compare(ka.accents, kb.accents);
  if (!r && !(flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE))) r = Compare(ka.cases, kb.cases);
  // The last tie-break is the punctuation set aside: "coop" has an empty list and sorts before
  // "co-op". The list is also empty under SORT_STRINGSORT.
  if (!r) r = Compare(ka.ignored, kb.ignored);
  return r < 0 ? CSTR_LESS_THAN : r > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}

// A negative n means up to the terminating null, which is left out. The loop has no step of its
// own: it relies on DecodeUtf8 moving i forward, even for ill-formed bytes.
std::vector<char32_t> Decode8(const char* s, int n) {
  size_t len = n < 0 ? std::strlen(s) : static_cast<size_t>(n);
  std::vector<char32_t> out;
  auto p = reinterpret_cast<const unsigned char*>(s);
  for (size_t i = 0; i < len;) {
    char32_t cp;
    if (!DecodeUtf8(p, len, i, cp)) cp = kReplacementChar;
    out.push_back(cp);
  }
  return out;
}

std::vector<char32_t> Decode16(const char16_t* s, int n) {
  size_t len = 0;
  if (n < 0)
    while (s[len]) ++len;
  else
    len = static_cast<size_t>(n);
  std::vector<char32_t> out;
  for (size_t i = 0; i < len;) {
    char32_t cp;
    if (!DecodeUtf16(s, len, i, cp)) cp = kReplacementChar;
    out.push_back(cp);
  }
  return out;
}

}  // namespace
}  // namespace kest::nls

namespace kest {

char32_t LowerCaseOf(char32_t cp) { return nls::ToLower(cp); }
char32_t UpperCaseOf(char32_t cp) { return nls::ToUpper(cp); }
char32_t FoldedCaseOf(char32_t cp) { return nls::ToLower(nls::ToUpper(cp)); }

void MapCaseUtf8(char* text, size_t n, bool upper) {
  auto p = reinterpret_cast<unsigned char*>(text);
  for (size_t i = 0; i < n;) {
    if (p[i] < 0x80) {  // the common case, without a decode
      // ASCII upper and lower case differ in the bit 0x20 alone: 'a' is 0x61 and 'A' is 0x41. The
      // range test keeps digits and symbols from being flipped.
      if (upper ? (p[i] >= 'a' && p[i] <= 'z') : (p[i] >= 'A' && p[i] <= 'Z')) p[i] ^= 0x20;
      ++i;
      continue;
    }
    // DecodeUtf8 moves i past the character, so its start has to be kept for writing back.
    size_t at = i;
    char32_t cp;
    if (!DecodeUtf8(p, n, i, cp)) continue;
    char32_t to = upper ? UpperCaseOf(cp) : LowerCaseOf(cp);
    if (to == cp) continue;
    std::string enc;
    AppendUtf8(enc, to);
    // Writing only an encoding of equal length keeps the text within its n bytes and leaves i
    // valid for the next character.
    if (enc.size() == i - at) std::memcpy(p + at, enc.data(), enc.size());
  }
}

// Orders by folded code point value, without the sort weights CompareStringA uses. The two
// positions advance separately, because ill-formed sequences of different lengths can still
// compare equal. A text that is a prefix of the other comes first.
int CompareNoCaseUtf8(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x, y;
    if (!DecodeUtf8(a, i, x)) x = kReplacementChar;
    if (!DecodeUtf8(b, j, y)) y = kReplacementChar;
    x = FoldedCaseOf(x);
    y = FoldedCaseOf(y);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace kest

using namespace kest::nls;
using kest::DecodeUtf8;

BOOL WINAPI IsCharLowerA(CHAR ch) {
  char32_t cp;
  return AsciiByte(ch, cp) && IsLower(cp);
}
BOOL WINAPI IsCharUpperA(CHAR ch) {
  char32_t cp;
  return AsciiByte(ch, cp) && IsUpper(cp);
}
BOOL WINAPI IsCharAlphaA(CHAR ch) {
  char32_t cp;
  return AsciiByte(ch, cp) && IsLetter(cp);
}
BOOL WINAPI IsCharAlphaNumericA(CHAR ch) {
  char32_t cp;
  return AsciiByte(ch, cp) && (IsLetter(cp) || IsDigit(cp));
}
BOOL WINAPI IsCharLowerW(WCHAR ch) { return IsLower(ch); }
BOOL WINAPI IsCharUpperW(WCHAR ch) { return IsUpper(ch); }
BOOL WINAPI IsCharAlphaW(WCHAR ch) { return IsLetter(ch); }
BOOL WINAPI IsCharAlphaNumericW(WCHAR ch) { return IsLetter(ch) || IsDigit(ch); }

LPSTR WINAPI CharLowerA(LPSTR s) {
  if (IsSmallValue(s)) {
    // Only the low byte is used as the character. From 0x80 up it is returned unmapped, as it is
    // no complete UTF-8 character.
    char32_t cp = static_cast<char32_t>(reinterpret_cast<uintptr_t>(s) & 0xFF);
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(cp < 0x80 ? ToLower(cp) : cp));
  }
  kest::MapCaseUtf8(s, std::strlen(s), false);
  return s;
}

LPSTR WINAPI CharUpperA(LPSTR s) {
  if (IsSmallValue(s)) {
    char32_t cp = static_cast<char32_t>(reinterpret_cast<uintptr_t>(s) & 0xFF);
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(cp < 0x80 ? ToUpper(cp) : cp));
  }
  kest::MapCaseUtf8(s, std::strlen(s), true);
  return s;
}

// n counts bytes, and no terminating null is needed or looked for; a null byte inside the range
// does not stop the mapping.
DWORD WINAPI CharLowerBuffA(LPSTR s, DWORD n) {
  if (!s) return 0;
  kest::MapCaseUtf8(s, n, false);
  return n;
}

DWORD WINAPI CharUpperBuffA(LPSTR s, DWORD n) {
  if (!s) return 0;
  kest::MapCaseUtf8(s, n, true);
  return n;
}

LPSTR WINAPI CharNextA(LPCSTR s) {
  if (!s || !*s) return const_cast<LPSTR>(s);
  auto p = reinterpret_cast<const unsigned char*>(s);
  // Four bytes is the longest UTF-8 character, and strnlen stops at the terminating null, so a
  // truncated sequence at the end of the string is not read past it.
  size_t avail = strnlen(s, 4);
  size_t i = 0;
  char32_t cp;
  DecodeUtf8(p, avail, i, cp);
  return const_cast<LPSTR>(s + i);
}

LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR cur) {
  if (!start || !cur || cur <= start) return const_cast<LPSTR>(start);
  // Step back over continuation bytes to the lead of one well-formed character.
  LPCSTR q = cur - 1;
  while (q > start && cur - q < 4 && (static_cast<unsigned char>(*q) & 0xC0) == 0x80) --q;
  size_t i = 0;
  char32_t cp;
  auto p = reinterpret_cast<const unsigned char*>(q);
  // The candidate counts only if it decodes and ends exactly at cur. For 'a' followed by a stray
  // 0x80, the decode from 'a' ends one byte short, so the step back is a single byte.
  if (DecodeUtf8(p, static_cast<size_t>(cur - q), i, cp) && q + i == cur) return const_cast<LPSTR>(q);
  return const_cast<LPSTR>(cur - 1);
}

int WINAPI CompareStringA(LCID lcid, DWORD flags, LPCSTR a, int na, LPCSTR b, int nb) {
  // A length of -1 means null-terminated, and 0 is a valid empty text. The return value 0 is left
  // to signal failure.
  if (!a || !b || na < -1 || nb < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return CompareCodePoints(lcid, flags, Decode8(a, na), Decode8(b, nb));
}

int WINAPI CompareStringW(LCID lcid, DWORD flags, LPCWSTR a, int na, LPCWSTR b, int nb) {
  if (!a || !b || na < -1 || nb < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return CompareCodePoints(lcid, flags, Decode16(a, na), Decode16(b, nb));
}
