/*
 * Converts between UTF-8, UTF-16 and code points. The two decoders take one code point at a time
 * and move the caller's index, and the whole-string functions loop over them, putting kReplacement
 * where a decoder reports failure.
 */
#include "utf8.h"

#include <kest/utf.h>

namespace kest::nls {

bool DecodeUtf8(const unsigned char* s, size_t n, size_t& i, char32_t& cp) {
  unsigned char b = s[i];
  if (b < 0x80) {
    cp = b;
    ++i;
    return true;
  }
  size_t len;
  char32_t v;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
  // 0xC0 and 0xC1 could only begin overlong forms, so like stray continuation bytes they fall to
  // the last branch and are skipped singly.
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    v = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    v = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;  // no overlong forms
    if (b == 0xED) hi = 0x9F;  // no encoded surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    v = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    ++i;
    return false;
  }
  size_t j = i + 1;
  for (size_t k = 1; k < len; ++k, ++j) {
    if (j >= n) {
      i = j;
      return false;
    }
    unsigned char c = s[j];
    unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    if (c < l || c > h) {
      // The offending byte is not consumed: E2 82 41 fails once, and the next call decodes 41 as
      // 'A'.
      i = j;
      return false;
    }
    v = (v << 6) | (c & 0x3F);
  }
  i = j;
  cp = v;
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) { kest::AppendUtf8(out, static_cast<uint32_t>(cp)); }

bool DecodeUtf16(const char16_t* s, size_t n, size_t& i, char32_t& cp) {
  char16_t u = s[i++];
  if (u < 0xD800 || u > 0xDFFF) {
    cp = u;
    return true;
  }
  if (u <= 0xDBFF && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
    // D834 DD1E gives 0x10000 + 0xD000 + 0x11E = 0x1D11E.
    cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i] - 0xDC00);
    ++i;
    return true;
  }
  return false;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

std::u16string Utf8ToUtf16(const std::string& s) {
  std::u16string out;
  auto p = reinterpret_cast<const unsigned char*>(s.data());
  // The loop needs no step of its own because the decoder advances i on failure too.
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    if (!DecodeUtf8(p, s.size(), i, cp)) cp = kReplacement;
    AppendUtf16(out, cp);
  }
  return out;
}

std::string Utf16ToUtf8(const char16_t* s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n;) {
    char32_t cp;
    if (!DecodeUtf16(s, n, i, cp)) cp = kReplacement;
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace kest::nls
