/*
 * Turns a printf format and an argument list into text appended to a string. AppendFormatV copies
 * plain text in runs and parses a conversion into flags, width, precision and size. Numbers go to
 * AppendOne, which hands a rebuilt spec to snprintf; characters, strings and pointers are built
 * here and go to Pad, which fills with spaces. The parser must take from the list the type a
 * conversion was passed with, or the conversions after it read the wrong values.
 */
#include "textutil.h"

#include <cstdio>
#include <cstring>

namespace kest::afx {

namespace {

template <class T>
void AppendOne(std::string& out, const std::string& spec, T value) {
  char small[128];
  // snprintf returns the full length without the terminator: 127 characters fit here, 128 need the
  // second pass with 129 bytes.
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
  // The copy leaves the caller's list untouched; the loop leaves by break, so va_end below is
  // reached.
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
      // A negative starred width means left-aligned: -8 becomes width 8 with the '-' flag added.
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
        // A negative value counts as no precision, since the later tests ask for prec >= 0.
        prec = va_arg(args, int);
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') prec = prec * 10 + (*p++ - '0');
      }
    }
    // Size: 0 int, 1 h, 2 hh, 3 l, 4 ll, 5 L, 6 size_t/ptrdiff, 7 intmax.
    int size = 0;
    bool wide = false;
    // Letters add up: hh ends at 2 and ll at 4. Only l marks text as wide; I64 sets the size
    // alone.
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
    // The format ended inside a conversion: its text is output as it stands.
    if (!conv) { out.append(start); break; }
    ++p;
    // The spec is rebuilt because the value is widened first: %-5hd goes to snprintf as %-5lld.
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
          // Cut to the size asked for: %hd with 65535 gives -1.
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
      // The pointer is still taken, so that later arguments stay in step.
      case 'n':
        (void)va_arg(args, void*);
        break;
      default:
        // An unknown conversion is copied as text and takes no argument of its own.
        out.append(start, p);
        break;
    }
  }
  va_end(args);
}

}  // namespace kest::afx
