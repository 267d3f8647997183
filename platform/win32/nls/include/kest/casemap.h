// The platform's one case rule, for every library that maps or compares case:
// the letter table of national language support (ASCII, Latin, Greek, Cyrillic).
// A letter whose partner has another UTF-8 length keeps its case (so "ß" stays,
// dotless "ı" and dotted "İ" have no partner), and texts keep their byte length.
#pragma once

#include <cstddef>
#include <string_view>

namespace kest {

char32_t LowerCaseOf(char32_t cp);
char32_t UpperCaseOf(char32_t cp);
// The form two letters share when they differ only in case: the lower case of
// the upper case, so final sigma folds with sigma.
char32_t FoldedCaseOf(char32_t cp);

// Maps the letters of UTF-8 text in place; ill-formed bytes stay as they are.
void MapCaseUtf8(char* text, size_t n, bool upper);
// Compares folded code points: <0, 0 or >0. Each ill-formed subsequence counts
// as U+FFFD, as the decoder reads it.
int CompareNoCaseUtf8(std::string_view a, std::string_view b);

}  // namespace kest
