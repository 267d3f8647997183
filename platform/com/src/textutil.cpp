/*
 * Converts text between UTF-8 and UTF-16 and copies UTF-16 strings into task memory, which the
 * receiver frees with CoTaskMemFree.
 */
#include "textutil.h"

#include <objbase.h>

#include <kest/utf.h>

#include <cstring>

namespace kest::com {

std::string ToUtf8(const char16_t* text) {
  if (!text) return {};
  return kest::Utf16ToUtf8(std::u16string_view(text));
}

std::u16string ToUtf16(const std::string& text) { return kest::Utf8ToUtf16(text); }

LPOLESTR TaskMemString(const std::u16string& text) {
  // One unit more for the terminator: "abc" takes 8 bytes.
  auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (!p) return nullptr;
  std::memcpy(p, text.data(), text.size() * sizeof(OLECHAR));
  p[text.size()] = 0;
  return p;
}

}  // namespace kest::com
