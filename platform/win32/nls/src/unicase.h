// Letter classes and case partners of Latin, Greek and Cyrillic letters, from
// the generated table; ASCII is handled inline. No C run-time locale is used.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kest::nls {

struct LetterInfo {
  uint16_t cp;
  uint8_t kind;    // 1 lower, 2 upper, 3 other letter
  uint16_t other;  // case partner of the same UTF-8 length, or 0
  uint16_t base;   // lower-case base letter without marks, for sorting
};
extern const LetterInfo kLetters[];
extern const size_t kLetterCount;

bool IsLetter(char32_t cp);
bool IsLower(char32_t cp);
bool IsUpper(char32_t cp);
bool IsDigit(char32_t cp);
char32_t ToLower(char32_t cp);
char32_t ToUpper(char32_t cp);
// The lower-case letter without its marks (for the first level of comparison).
char32_t SortBase(char32_t cp);

}  // namespace kest::nls
