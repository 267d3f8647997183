/*
 * Answers questions of letter class, case and sort order for single code points. ASCII is settled
 * by arithmetic, and other code points go through a binary search of kLetters; one that is not
 * found maps to itself. No state is kept between calls.
 */
#include "unicase.h"

#include <algorithm>

namespace kest::nls {
namespace {

const LetterInfo* Find(char32_t cp) {
  // The binary search below relies on kLetters being sorted by cp.
  if (cp < kLetters[0].cp || cp > kLetters[kLetterCount - 1].cp) return nullptr;
  const LetterInfo* end = kLetters + kLetterCount;
  const LetterInfo* it =
      std::lower_bound(kLetters, end, cp, [](const LetterInfo& l, char32_t v) { return l.cp < v; });
  return it != end && it->cp == cp ? it : nullptr;
}

}  // namespace

bool IsLetter(char32_t cp) {
  if (cp < 0x80) return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z';
  // Latin-1 has two letters below the generated range.
  if (cp == 0xAA || cp == 0xB5 || cp == 0xBA) return true;
  return Find(cp) != nullptr;
}

bool IsLower(char32_t cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z';
  if (cp == 0xAA || cp == 0xB5 || cp == 0xBA) return true;
  const LetterInfo* l = Find(cp);
  return l && l->kind == 1;
}

bool IsUpper(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z';
  const LetterInfo* l = Find(cp);
  return l && l->kind == 2;
}

bool IsDigit(char32_t cp) { return cp >= '0' && cp <= '9'; }

char32_t ToLower(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
  const LetterInfo* l = Find(cp);
  // A partner of 0 means that none has the same UTF-8 length, so the letter stays and the text
  // keeps its size.
  return l && l->kind == 2 && l->other ? l->other : cp;
}

char32_t ToUpper(char32_t cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 32 : cp;
  const LetterInfo* l = Find(cp);
  return l && l->kind == 1 && l->other ? l->other : cp;
}

char32_t SortBase(char32_t cp) {
  if (cp < 0x80) return ToLower(cp);
  const LetterInfo* l = Find(cp);
  return l ? l->base : cp;
}

}  // namespace kest::nls
