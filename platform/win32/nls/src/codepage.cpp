// Code page conversion. The ANSI and OEM code page is UTF-8; the single-byte
// code pages 1250, 1251 and 1252 are installed from their tables. Any other code
// page is not installed, so its conversions fail.
#include <winerror.h>
#include <winnls.h>

#include <cstring>
#include <string>

#include "codepagetables.h"
#include <kest/utf.h>

namespace kest::nls {
namespace {

// null for UTF-8, the upper half of the table for a single-byte code page.
bool Resolve(UINT cp, const char16_t*& table, bool& utf8) {
  // Both outputs are cleared first, so a successful call sets exactly one of them and a refused
  // code page sets neither.
  table = nullptr;
  utf8 = false;
  switch (cp) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case CP_UTF8: utf8 = true; return true;
    case 1250: table = kCodePage1250High; return true;
    case 1251: table = kCodePage1251High; return true;
    case 1252: table = kCodePage1252High; return true;
    default: return false;
  }
}

// Lets both conversions set the last error and return 0, their failure result, in one statement.
int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// A cch of 0 asks for the needed size and leaves dst alone. A buffer too small is filled with what
// fits, yet the call fails: "abc" with cch 2 writes "ab" and returns 0. No terminating null is
// added here.
template <typename Ch, typename Str>
int Deliver(const Str& out, Ch* dst, int cch) {
  int n = static_cast<int>(out.size());
  if (cch == 0) return n;
  if (cch < n) {
    std::memcpy(dst, out.data(), static_cast<size_t>(cch) * sizeof(Ch));
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(dst, out.data(), static_cast<size_t>(n) * sizeof(Ch));
  return n;
}

}  // namespace
}  // namespace kest::nls

using namespace kest::nls;
using namespace kest;

int WINAPI MultiByteToWideChar(UINT cp, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst, int cchDst) {
  const char16_t* table;
  bool utf8;
  if (!Resolve(cp, table, utf8)) return Fail(ERROR_INVALID_PARAMETER);
  // An empty source is an error, not an empty result, and -1 is the only negative length accepted.
  if (!src || cbSrc == 0 || cbSrc < -1 || cchDst < 0 || (cchDst > 0 && !dst)) return Fail(ERROR_INVALID_PARAMETER);
  DWORD allowed = utf8 ? MB_ERR_INVALID_CHARS
                       : (MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS);
  if (flags & ~allowed) return Fail(ERROR_INVALID_FLAGS);
  // With -1 the terminating null is converted and counted too: "ab" gives 3. With an explicit
  // length the output is terminated only if the source range holds a null.
  size_t n = cbSrc == -1 ? std::strlen(src) + 1 : static_cast<size_t>(cbSrc);
  auto p = reinterpret_cast<const unsigned char*>(src);
  std::u16string out;
  out.reserve(n);
  if (utf8) {
    for (size_t i = 0; i < n;) {
      char32_t c;
      if (!DecodeUtf8(p, n, i, c)) {
        // Nothing has been written to dst yet, since the text is collected in out first. A strict
        // conversion that fails leaves the caller's buffer as it was.
        if (flags & MB_ERR_INVALID_CHARS) return Fail(ERROR_NO_UNICODE_TRANSLATION);
        c = kReplacementChar;
      }
      AppendUtf16(out, c);
    }
  } else {
    // The table covers only the upper half, so byte 0x80 reads entry 0 and 0xFF reads entry 127.
    for (size_t i = 0; i < n; ++i) out += p[i] < 0x80 ? static_cast<char16_t>(p[i]) : table[p[i] - 0x80];
  }
  return Deliver(out, dst, cchDst);
}

int WINAPI WideCharToMultiByte(UINT cp, DWORD flags, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst,
                               LPCSTR defaultChar, LPBOOL usedDefault) {
  const char16_t* table;
  bool utf8;
  if (!Resolve(cp, table, utf8)) return Fail(ERROR_INVALID_PARAMETER);
  if (!src || cchSrc == 0 || cchSrc < -1 || cbDst < 0 || (cbDst > 0 && !dst)) return Fail(ERROR_INVALID_PARAMETER);
  // UTF-8 has no default character; the ANSI code page tolerates callers written
  // for a single-byte one and reports no substitution through them.
  if (cp == CP_UTF8 && (defaultChar || usedDefault)) return Fail(ERROR_INVALID_PARAMETER);
  DWORD allowed = utf8 ? WC_ERR_INVALID_CHARS
                       : (WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS |
                          WC_ERR_INVALID_CHARS);
  if (flags & ~allowed) return Fail(ERROR_INVALID_FLAGS);
  size_t n = 0;
  if (cchSrc == -1) {
    while (src[n]) ++n;
    // Counts the terminating null, as MultiByteToWideChar does for -1.
    ++n;
  } else {
    n = static_cast<size_t>(cchSrc);
  }
  std::string out;
  out.reserve(n);
  bool used = false;
  if (utf8) {
    for (size_t i = 0; i < n;) {
      char32_t c;
      if (!DecodeUtf16(src, n, i, c)) {
        if (flags & WC_ERR_INVALID_CHARS) return Fail(ERROR_NO_UNICODE_TRANSLATION);
        c = kReplacementChar;
        used = true;
      }
      AppendUtf8(out, c);
    }
  } else {
    // Only the first byte of the caller's default is used, so each character that can't be mapped
    // becomes one byte.
    char def = defaultChar ? defaultChar[0] : '?';
    for (size_t i = 0; i < n;) {
      char32_t c;
      bool ok = DecodeUtf16(src, n, i, c);
      if (ok && c < 0x80) {
        out += static_cast<char>(c);
        continue;
      }
      int byte = -1;
      // The table holds 16-bit units, so a character from a surrogate pair can't be in it. The
      // search runs the table backwards: a match at entry 5 gives byte 0x85.
      if (ok && c < 0x10000)
        for (int b = 0; b < 128; ++b)
          if (table[b] == c) {
            byte = 0x80 + b;
            break;
          }
      if (byte < 0) {
        // The strict flag rejects only ill-formed UTF-16. A well-formed character missing from the
        // code page still gets the default.
        if (!ok && (flags & WC_ERR_INVALID_CHARS)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
        used = true;
        out += def;
      } else {
        out += static_cast<char>(byte);
      }
    }
  }
  // Set before Deliver, so the caller learns of substitutions from a size query or a short buffer
  // as well.
  if (usedDefault) *usedDefault = used ? TRUE : FALSE;
  return Deliver(out, dst, cbDst);
}

UINT WINAPI GetACP() { return CP_UTF8; }
UINT WINAPI GetOEMCP() { return CP_UTF8; }

BOOL WINAPI IsValidCodePage(UINT cp) { return cp == CP_UTF8 || cp == 1250 || cp == 1251 || cp == 1252; }
