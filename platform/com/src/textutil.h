// UTF-8 / UTF-16 conversion for the runtime's own use (registry names are UTF-8,
// COM strings are char16_t).
#pragma once

#include <windows.h>

#include <string>

namespace kest::com {

std::string ToUtf8(const char16_t* text);
std::u16string ToUtf16(const std::string& text);
// A CoTaskMem copy of the text, or nullptr when out of memory.
LPOLESTR TaskMemString(const std::u16string& text);
// The default value of a key below HKEY_CLASSES_ROOT, or false when missing.
bool ReadClassesValue(const std::string& subkey, std::string* value);

}  // namespace kest::com

namespace kest::com {
// The braced form in wide text; false (guid untouched) on anything else.
bool WideToGuid(LPCOLESTR text, GUID* guid);
}  // namespace kest::com
