#include "textutil.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kest::afx {

namespace {

// One UTF-8 sequence at p (at most n bytes); 0 length when not decodable.
int Decode(const unsigned char* p, int n, char32_t& c) {
  if (n <= 0) return 0;
  unsigned char b = p[0];
  if (b < 0x80) { c = b; return 1; }
  int len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || len > n) return 0;
  char32_t v = b & (0x7F >> len);
  for (int i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kMin[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  c = v;
  return len;
}

int Encode(char32_t c, char* out) {
  if (c < 0x80) { out[0] = static_cast<char>(c); return 1; }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

int Utf8Len(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

char32_t RawUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0x80) return c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddLower) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

char32_t RawLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddLower) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

}  // namespace

char32_t UpperOf(char32_t c) {
  char32_t u = RawUpper(c);
  return Utf8Len(u) == Utf8Len(c) ? u : c;
}
char32_t LowerOf(char32_t c) {
  char32_t l = RawLower(c);
  return Utf8Len(l) == Utf8Len(c) ? l : c;
}

void MapCase(char* p, int n, bool upper) {
  auto* u = reinterpret_cast<unsigned char*>(p);
  for (int i = 0; i < n;) {
    if (u[i] < 0x80) {
      if (upper && u[i] >= 'a' && u[i] <= 'z') u[i] -= 32;
      if (!upper && u[i] >= 'A' && u[i] <= 'Z') u[i] += 32;
      ++i;
      continue;
    }
    char32_t c;
    int len = Decode(u + i, n - i, c);
    if (len == 0) { ++i; continue; }
    char32_t m = upper ? UpperOf(c) : LowerOf(c);
    if (m != c) Encode(m, p + i);
    i += len;
  }
}

int CompareNoCase(const char* a, const char* b) {
  auto* pa = reinterpret_cast<const unsigned char*>(a);
  auto* pb = reinterpret_cast<const unsigned char*>(b);
  int na = static_cast<int>(strlen(a)), nb = static_cast<int>(strlen(b));
  int i = 0, j = 0;
  while (i < na && j < nb) {
    char32_t ca, cb;
    int la = Decode(pa + i, na - i, ca);
    int lb = Decode(pb + j, nb - j, cb);
    // An undecodable byte compares as itself, above every code point.
    int64_t va = la ? static_cast<int64_t>(LowerOf(ca)) : 0x110000 + pa[i];
    int64_t vb = lb ? static_cast<int64_t>(LowerOf(cb)) : 0x110000 + pb[j];
    if (va != vb) return va < vb ? -1 : 1;
    i += la ? la : 1;
    j += lb ? lb : 1;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}

std::string FromUtf16(const char16_t* p, long n) {
  std::string out;
  if (!p) return out;
  if (n < 0) {
    n = 0;
    while (p[n]) ++n;
  }
  char buf[4];
  for (long i = 0; i < n; ++i) {
    char32_t c = p[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    out.append(buf, Encode(c, buf));
  }
  return out;
}

std::u16string ToUtf16(const char* p, long n) {
  std::u16string out;
  if (!p) return out;
  if (n < 0) n = static_cast<long>(strlen(p));
  auto* u = reinterpret_cast<const unsigned char*>(p);
  for (long i = 0; i < n;) {
    char32_t c;
    int len = Decode(u + i, static_cast<int>(n - i > 4 ? 4 : n - i), c);
    if (len == 0) { c = 0xFFFD; len = 1; }
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += len;
  }
  return out;
}

namespace {

template <class T>
void AppendOne(std::string& out, const std::string& spec, T value) {
  char small[128];
  int n = snprintf(small, sizeof small, spec.c_str(), value);
  if (n < 0) return;
  if (n < static_cast<int>(sizeof small)) {
    out.append(small, n);
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  snprintf(big.data(), big.size(), spec.c_str(), value);
  out.append(big.data(), n);
}

void Pad(std::string& out, const std::string& body, int width, bool left) {
  int pad = width - static_cast<int>(body.size());
  if (pad > 0 && !left) out.append(pad, ' ');
  out += body;
  if (pad > 0 && left) out.append(pad, ' ');
}

}  // namespace

void AppendFormatV(std::string& out, const char* fmt, va_list argsIn) {
  if (!fmt) return;
  va_list args;
  va_copy(args, argsIn);
  const char* p = fmt;
  while (*p) {
    if (*p != '%') {
      const char* q = strchr(p, '%');
      size_t n = q ? static_cast<size_t>(q - p) : strlen(p);
      out.append(p, n);
      p += n;
      continue;
    }
    const char* start = p++;
    if (*p == '%') { out += '%'; ++p; continue; }
    std::string flags;
    while (*p && strchr("-+ #0", *p)) flags += *p++;
    int width = -1;
    bool left = flags.find('-') != std::string::npos;
    if (*p == '*') {
      width = va_arg(args, int);
      if (width < 0) { left = true; flags += '-'; width = -width; }
      ++p;
    } else if (*p >= '0' && *p <= '9') {
      width = 0;
      while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    }
    int prec = -1;
    if (*p == '.') {
      ++p;
      prec = 0;
      if (*p == '*') {
        prec = va_arg(args, int);
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') prec = prec * 10 + (*p++ - '0');
      }
    }
    // Size: 0 int, 1 h, 2 hh, 3 l, 4 ll, 5 L, 6 size_t/ptrdiff, 7 intmax.
    int size = 0;
    bool wide = false;
    for (;;) {
      if (*p == 'h') { size = size == 1 ? 2 : 1; ++p; }
      else if (*p == 'l') { size = size == 3 ? 4 : 3; wide = true; ++p; }
      else if (*p == 'q' || (*p == 'I' && p[1] == '6' && p[2] == '4')) { size = 4; p += *p == 'q' ? 1 : 3; }
      else if (*p == 'I' && p[1] == '3' && p[2] == '2') { size = 0; p += 3; }
      else if (*p == 'I' || *p == 'z' || *p == 't') { size = 6; ++p; }
      else if (*p == 'j') { size = 7; ++p; }
      else if (*p == 'L') { size = 5; ++p; }
      else break;
    }
    char conv = *p;
    if (!conv) { out.append(start); break; }
    ++p;
    std::string spec = "%" + flags;
    if (width >= 0) spec += std::to_string(width);
    if (prec >= 0) spec += "." + std::to_string(prec);
    switch (conv) {
      case 'd': case 'i': {
        long long v;
        if (size == 3) v = va_arg(args, long);
        else if (size == 4) v = va_arg(args, long long);
        else if (size == 6) v = va_arg(args, ptrdiff_t);
        else if (size == 7) v = va_arg(args, intmax_t);
        else {
          int i = va_arg(args, int);
          v = size == 1 ? static_cast<short>(i) : size == 2 ? static_cast<signed char>(i) : i;
        }
        AppendOne(out, spec + "lld", v);
        break;
      }
      case 'u': case 'o': case 'x': case 'X': {
        unsigned long long v;
        if (size == 3) v = va_arg(args, unsigned long);
        else if (size == 4) v = va_arg(args, unsigned long long);
        else if (size == 6) v = va_arg(args, size_t);
        else if (size == 7) v = va_arg(args, uintmax_t);
        else {
          unsigned i = va_arg(args, unsigned);
          v = size == 1 ? static_cast<unsigned short>(i) : size == 2 ? static_cast<unsigned char>(i) : i;
        }
        AppendOne(out, spec + "ll" + conv, v);
        break;
      }
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        if (size == 5) AppendOne(out, spec + "L" + conv, va_arg(args, long double));
        else AppendOne(out, spec + conv, va_arg(args, double));
        break;
      case 'c': case 'C': {
        unsigned v = va_arg(args, unsigned);
        std::string body;
        if (wide || conv == 'C') {
          char16_t w = static_cast<char16_t>(v);
          body = FromUtf16(&w, 1);
        } else {
          body.assign(1, static_cast<char>(v));
        }
        Pad(out, body, width, left);
        break;
      }
      case 's': case 'S': {
        std::string body;
        if (wide || conv == 'S') {
          const char16_t* w = va_arg(args, const char16_t*);
          body = w ? FromUtf16(w, -1) : std::string("(null)");
        } else {
          const char* s = va_arg(args, const char*);
          body = s ? std::string(s) : std::string("(null)");
        }
        if (prec >= 0 && static_cast<size_t>(prec) < body.size()) body.resize(prec);
        Pad(out, body, width, left);
        break;
      }
      case 'p': {
        char buf[32];
        snprintf(buf, sizeof buf, "%016llX",
                 static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(args, void*))));
        Pad(out, buf, width, left);
        break;
      }
      case 'n':
        (void)va_arg(args, void*);
        break;
      default:
        out.append(start, p);
        break;
    }
  }
  va_end(args);
}

}  // namespace kest::afx
