/*
 * Turns one logical line of text into tokens, and converts between UTF-8 and UTF-16 for the
 * strings in it. LexLine chooses a branch by the first character of a token, and the branch leaves
 * the index just after that token. String literals go to LexString, which builds two forms side by
 * side, bytes in `text` and UTF-16 units in `wide`, so that a later reader can take the one it
 * needs. Malformed input throws CompileError with the file name and line that the caller passed
 * in.
 */
#include "Lexer.h"

#include <cctype>

namespace kestrc {

std::u16string Utf8ToUtf16(const std::string& s) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    size_t len = 1;
    // Only these bytes can start a multi-byte sequence. If the sequence turns out malformed, `cp`
    // and `len` keep their defaults, so the lead byte alone becomes one Latin-1 character: 0xE9
    // followed by 'a' gives U+00E9 and then 'a'.
    if (c >= 0xC2 && c <= 0xF4) {
      size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      bool ok = i + need <= s.size();
      uint32_t v = c & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
      for (size_t k = 1; ok && k < need; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) ok = false;
        v = (v << 6) | (cc & 0x3F);
      }
      // Rejects overlong forms, values above U+10FFFF and encoded surrogates. Overlong two-byte
      // forms need no test, since their lead bytes 0xC0 and 0xC1 were excluded above.
      if (ok && ((need == 3 && v < 0x800) || (need == 4 && (v < 0x10000 || v > 0x10FFFF)) ||
                 (v >= 0xD800 && v <= 0xDFFF)))
        ok = false;
      if (ok) {
        cp = v;
        len = need;
      }
    }
    if (cp >= 0x10000) {
      // Splits the 20 bits left after the subtraction into a surrogate pair: U+1F600 leaves
      // 0xF600, which gives 0xD83D and 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    // Joins a surrogate pair into one code point. An unpaired surrogate is not an error: it falls
    // through and is written as three bytes of its own.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Decodes the body of a string literal starting after the opening quote; `i`
// ends after the closing quote. Narrow strings keep their bytes (an escape is a
// byte); wide strings take escapes as UTF-16 units.
void LexString(const std::string& s, size_t& i, bool wide, Token& t, const std::string& fileName,
               int line) {
  std::string bytes;      // narrow meaning
  std::u16string units;   // wide meaning, built piecewise for wide literals
  std::string pending;    // literal text not yet converted (wide literals)
  // Literal text waits in `pending` until a whole run can be decoded, since a UTF-8 character
  // spans several bytes. The run must be flushed before an escape adds a unit directly, or the
  // order would change.
  auto flush = [&] {
    units += Utf8ToUtf16(pending);
    pending.clear();
  };
  for (;;) {
    if (i >= s.size()) throw CompileError(fileName, line, "unterminated string");
    char c = s[i++];
    if (c == '"') {
      if (i < s.size() && s[i] == '"') {  // "" stands for one quote
        ++i;
        bytes.push_back('"');
        pending.push_back('"');
        continue;
      }
      break;
    }
    if (c != '\\') {
      bytes.push_back(c);
      pending.push_back(c);
      continue;
    }
    if (i >= s.size()) throw CompileError(fileName, line, "unterminated string");
    char e = s[i++];
    uint32_t v;
    switch (e) {
      case 'n': v = '\n'; break;
      case 't': v = '\t'; break;
      case 'r': v = '\r'; break;
      case 'a': v = '\a'; break;
      case 'b': v = '\b'; break;
      case 'f': v = '\f'; break;
      case 'v': v = '\v'; break;
      case '\\': v = '\\'; break;
      case '"': v = '"'; break;
      case '\'': v = '\''; break;
      case 'x':
      case 'X': {
        v = 0;
        // The digit limit depends on the literal: "\x41B" is 'A' followed by 'B', while L"\x41B"
        // is the single unit 0x041B.
        int n = 0, maxDigits = wide ? 4 : 2;
        while (n < maxDigits && i < s.size() && HexValue(s[i]) >= 0) v = v * 16 + HexValue(s[i++]), ++n;
        if (n == 0) throw CompileError(fileName, line, "\\x without hexadecimal digits");
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          // Takes up to three octal digits, the first already read: \101 is 1 * 64 + 0 * 8 + 1 =
          // 65, 'A'.
          v = e - '0';
          int n = 1;
          while (n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7') v = v * 8 + (s[i++] - '0'), ++n;
        } else {
          // Unknown escapes keep the backslash, as the Windows compiler does.
          bytes.push_back('\\');
          bytes.push_back(e);
          pending.push_back('\\');
          pending.push_back(e);
          // Goes on with the outer loop, because both characters are already stored and `v` has no
          // value on this path.
          continue;
        }
    }
    if (wide) {
      flush();
      units.push_back(static_cast<char16_t>(v & 0xFFFF));
      bytes += Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(v & 0xFFFF)));
    } else {
      bytes.push_back(static_cast<char>(v & 0xFF));
      if (v < 0x80) {
        pending.push_back(static_cast<char>(v));
      } else {  // a byte escape is a Latin-1 character
        // Flushing first also keeps escaped bytes from joining into a UTF-8 sequence: "\xC3\xA9"
        // gives the two units 0xC3 and 0xA9, not one accented letter.
        flush();
        units.push_back(static_cast<char16_t>(v & 0xFF));
      }
    }
  }
  flush();
  t.kind = Tok::String;
  t.text = std::move(bytes);
  t.wide = std::move(units);
  t.wideLiteral = wide;
}

}  // namespace

std::vector<Token> LexLine(const std::string& s, int file, int line, const std::string& fileName) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    Token t;
    t.file = file;
    t.line = line;
    // Must be tested before the identifier branch, which would otherwise take the L as a name and
    // leave a narrow string behind it.
    if ((c == 'L' || c == 'l') && i + 1 < s.size() && s[i + 1] == '"') {
      i += 2;
      LexString(s, i, true, t, fileName, line);
    } else if (c == '"') {
      ++i;
      LexString(s, i, false, t, fileName, line);
    } else if (c == '\'') {
      // A character constant is a number.
      ++i;
      // Looks for the closing quote one character on, or two for a backslash escape. 'A' gives 65
      // and '\n' gives 10; an escape without a meaning of its own gives the character after the
      // backslash.
      if (i + 1 < s.size() && s[i] != '\\' && s[i + 1] == '\'') {
        t.kind = Tok::Number;
        t.value = static_cast<unsigned char>(s[i]);
        i += 2;
      } else if (i + 2 < s.size() && s[i] == '\\' && s[i + 2] == '\'') {
        char e = s[i + 1];
        t.kind = Tok::Number;
        t.value = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == '0' ? 0 : e;
        i += 3;
      } else {
        throw CompileError(fileName, line, "bad character constant");
      }
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // Masking at each step keeps the running value from overflowing however many digits follow.
      // The final mask keeps the low 32 bits, so 0x1FFFFFFFF ends as 0xFFFFFFFF, a positive number
      // in the 64-bit field.
      uint64_t v = 0;
      if (c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        size_t start = i;
        while (i < s.size() && HexValue(s[i]) >= 0) v = (v * 16 + HexValue(s[i++])) & 0xFFFFFFFFFFull;
        if (i == start) throw CompileError(fileName, line, "bad hexadecimal number");
      } else {
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
          v = (v * 10 + (s[i++] - '0')) & 0xFFFFFFFFFFull;
      }
      while (i < s.size() && (s[i] == 'L' || s[i] == 'l' || s[i] == 'U' || s[i] == 'u')) {
        if (s[i] == 'L' || s[i] == 'l') t.longSuffix = true;
        ++i;
      }
      // Letters or digits straight after a number are an error rather than a second token, so 12AB
      // does not split into 12 and AB.
      if (i < s.size() && IsIdentChar(s[i])) throw CompileError(fileName, line, "bad number");
      t.kind = Tok::Number;
      t.value = static_cast<int64_t>(v & 0xFFFFFFFFull);
    } else if (IsIdentStart(c)) {
      size_t start = i;
      while (i < s.size() && IsIdentChar(s[i])) ++i;
      t.kind = Tok::Ident;
      t.text = s.substr(start, i - start);
    } else {
      static const char* const kTwo[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>", "##"};
      t.kind = Tok::Punct;
      for (const char* p : kTwo) {
        // Two-character operators are tried first, so "<=" does not split into "<" and "=". On the
        // last character compare() sees only one character and cannot match.
        if (s.compare(i, 2, p) == 0) {
          t.text = p;
          break;
        }
      }
      if (t.text.empty()) {
        static const std::string kOne = ",{}()|&+-*/~!<>=^%?:#.;[]";
        if (kOne.find(c) == std::string::npos) {
          unsigned char uc = static_cast<unsigned char>(c);
          throw CompileError(fileName, line,
                             uc >= 0x20 && uc < 0x7F ? std::string("unexpected character '") + c + "'"
                                                     : "unexpected character " + std::to_string(uc));
        }
        t.text = std::string(1, c);
      }
      i += t.text.size();
    }
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace kestrc
