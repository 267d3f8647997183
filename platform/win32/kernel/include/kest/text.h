// Case-insensitive matching of names (files, registry keys) in UTF-8, by the
// platform's one case rule (kest/casemap.h), independent of any C library locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kest {

// The lower-case form of one code point (itself when it has none in the table).
uint32_t FoldCodePoint(uint32_t cp);
// Compares two names letter by letter, ignoring case: <0, 0 or >0. Bytes that are
// not valid UTF-8 compare as themselves, so distinct names stay distinct.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }
// The text with every letter folded to lower case (for map keys).
std::string FoldCase(std::string_view s);
// The folded letters of a name one by one (for wildcard matching).
std::vector<uint32_t> FoldedLetters(std::string_view s);

}  // namespace kest
