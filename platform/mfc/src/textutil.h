// Text helpers of the framework: UTF-16 conversion through the platform's one
// coder (kest/utf.h) and the printf engine behind CString::Format. Case mapping
// and comparison are national language support's (kest/casemap.h).
#pragma once

#include <kest/utf.h>

#include <cstdarg>
#include <cstring>
#include <string>

namespace kest::afx {

// n < 0: up to the terminator; a null text is empty.
inline std::string FromUtf16(const char16_t* p, long n) {
  if (!p) return {};
  size_t len = 0;
  if (n < 0)
    while (p[len]) ++len;
  else
    len = static_cast<size_t>(n);
  return kest::Utf16ToUtf8(p, len);
}
inline std::u16string ToUtf16(const char* p, long n) {
  if (!p) return {};
  return kest::Utf8ToUtf16(std::string_view(p, n < 0 ? std::strlen(p) : static_cast<size_t>(n)));
}

// printf semantics; "%p" is upper-case hex, zero-padded to 16 digits, no prefix;
// "%S"/"%ls" take UTF-16 text; "%I64" sizes are understood; "%n" writes nothing.
void AppendFormatV(std::string& out, const char* fmt, va_list args);

}  // namespace kest::afx
