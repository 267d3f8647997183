// Case-insensitive comparison of UTF-8 text, independent of any C library locale:
// ASCII plus the common Latin, Greek and Cyrillic letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kest {

// The lower-case form of one code point (itself when it has none in the table).
uint32_t FoldCodePoint(uint32_t cp);
// Compares two texts letter by letter, ignoring case: <0, 0 or >0. Bytes that are
// not valid UTF-8 compare as themselves.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }
// The text with every letter folded to lower case (for map keys).
std::string FoldCase(std::string_view s);

}  // namespace kest
