// UTF-8 and UTF-16 coding helpers shared by the conversions and the formatters.
#pragma once

#include <cstddef>
#include <string>

namespace kest::nls {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i] and advances i. An ill-formed sequence gives
// false and advances over its maximal valid prefix (at least one byte).
bool DecodeUtf8(const unsigned char* s, size_t n, size_t& i, char32_t& cp);
void AppendUtf8(std::string& out, char32_t cp);
// Decodes one code point of UTF-16; an unpaired surrogate gives false.
bool DecodeUtf16(const char16_t* s, size_t n, size_t& i, char32_t& cp);
void AppendUtf16(std::u16string& out, char32_t cp);

// Whole-string conversions for the W entry points; ill-formed units become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& s);
std::string Utf16ToUtf8(const char16_t* s, size_t n);

}  // namespace kest::nls
