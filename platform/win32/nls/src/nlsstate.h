// Process-wide state of the national language support and small shared helpers.
#pragma once

#include <wintypes.h>

#include <string>

namespace kest::nls {

// Replaces the default locale ids by the user default and a neutral sublanguage
// by the first table locale of that language; other ids come back unchanged.
LCID ResolveLocale(LCID lcid);

// Copies a result with its terminator into a caller's buffer by the common rules:
// cch 0 asks for the size, a buffer too small gives 0 and ERROR_INSUFFICIENT_BUFFER.
int CopyOut(const std::string& value, char* buf, int cch);
int CopyOut(const std::u16string& value, char16_t* buf, int cch);

}  // namespace kest::nls
