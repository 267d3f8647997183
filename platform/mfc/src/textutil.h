// Text helpers of the framework: UTF-8 case mapping by code point (never the C
// locale), UTF-16 conversion, and the printf engine behind CString::Format.
#pragma once

#include <cstdarg>
#include <string>

namespace kest::afx {

// Upper or lower case of one code point; letters whose two cases differ in
// UTF-8 length are left alone so a string keeps its byte length.
char32_t UpperOf(char32_t c);
char32_t LowerOf(char32_t c);
// Maps every decodable code point of the bytes in place; other bytes stay.
void MapCase(char* p, int n, bool upper);
// Compares case-folded code points (ASCII and Latin/Greek/Cyrillic letters).
int CompareNoCase(const char* a, const char* b);

std::string FromUtf16(const char16_t* p, long n);  // n < 0: up to the terminator
std::u16string ToUtf16(const char* p, long n);

// printf semantics; "%p" is upper-case hex, zero-padded to 16 digits, no prefix;
// "%S"/"%ls" take UTF-16 text; "%I64" sizes are understood; "%n" writes nothing.
void AppendFormatV(std::string& out, const char* fmt, va_list args);

}  // namespace kest::afx
