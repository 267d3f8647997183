// The platform's one UTF-8/UTF-16 decoder and encoder: the narrow text of this
// platform is UTF-8, resource and wide texts are UTF-16.
//
// Malformed input is never swallowed: each maximal ill-formed subsequence (the
// longest prefix of a sequence that could still have become well-formed, at
// least one byte) decodes as one U+FFFD, and decoding goes on right after it. A
// lone surrogate is one U+FFFD in either direction; the encoders write U+FFFD
// for surrogate code points and values above U+10FFFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kest {

constexpr char32_t kReplacementChar = 0xFFFD;

inline bool IsSurrogate(uint32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// Appends one code point as UTF-8.
inline void AppendUtf8(std::string& out, uint32_t cp) {
  if (IsSurrogate(cp) || cp > 0x10FFFF) cp = kReplacementChar;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Appends one code point as UTF-16.
inline void AppendUtf16(std::u16string& out, uint32_t cp) {
  if (IsSurrogate(cp) || cp > 0x10FFFF) cp = kReplacementChar;
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// Decodes one code point at s[i] (i < n) and advances i. An ill-formed sequence
// gives false and advances over its maximal ill-formed subsequence.
inline bool DecodeUtf8(const unsigned char* s, size_t n, size_t& i, char32_t& cp) {
  unsigned char b = s[i];
  if (b < 0x80) {
    cp = b;
    ++i;
    return true;
  }
  size_t len;
  char32_t v;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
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
      i = j;
      return false;
    }
    v = (v << 6) | (c & 0x3F);
  }
  i = j;
  cp = v;
  return true;
}
inline bool DecodeUtf8(std::string_view s, size_t& i, char32_t& cp) {
  return DecodeUtf8(reinterpret_cast<const unsigned char*>(s.data()), s.size(), i, cp);
}

// Decodes one code point of UTF-16 at s[i] (i < n) and advances i; an unpaired
// surrogate gives false and advances over that one unit.
inline bool DecodeUtf16(const char16_t* s, size_t n, size_t& i, char32_t& cp) {
  char16_t u = s[i++];
  if (!IsSurrogate(u)) {
    cp = u;
    return true;
  }
  if (u <= 0xDBFF && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
    cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i] - 0xDC00);
    ++i;
    return true;
  }
  return false;
}

// Whole-text conversions; ill-formed input becomes U+FFFD as above.
inline std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    if (!DecodeUtf8(s, i, cp)) cp = kReplacementChar;
    AppendUtf16(out, cp);
  }
  return out;
}

inline std::string Utf16ToUtf8(const char16_t* s, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n;) {
    char32_t cp;
    if (!DecodeUtf16(s, n, i, cp)) cp = kReplacementChar;
    AppendUtf8(out, cp);
  }
  return out;
}
inline std::string Utf16ToUtf8(std::u16string_view s) { return Utf16ToUtf8(s.data(), s.size()); }

// Little-endian UTF-16 units (as stored in resources) to UTF-8. Stops at a zero
// unit when stopAtZero is set.
inline std::string Utf16LeToUtf8(const uint8_t* p, size_t units, bool stopAtZero = false) {
  std::u16string w;
  w.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    auto u = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    if (u == 0 && stopAtZero) break;
    w += u;
  }
  return Utf16ToUtf8(w);
}

}  // namespace kest
