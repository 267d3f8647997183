/*
 * Turns module text into a flat token vector in one pass, and supplies the case folding used to
 * match names. Lex looks at the character at i, and the first branch that fits consumes its text;
 * text that fits none throws SyntaxError with the current line. The branch order matters: an
 * ampersand is tried as the start of a hex or octal number before it can become an operator.
 * Statement ends become Eol tokens, and the stream closes with End.
 */
#include "lexer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace kest::basic {

bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

namespace {
// Bytes with the high bit set count as letters, so UTF-8 names pass through whole.
bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); }
bool IdentChar(char c) { return IdentStart(c) || std::isdigit(static_cast<unsigned char>(c)); }
}  // namespace

std::vector<Token> Lex(std::string_view s) {
  std::vector<Token> out;
  int line = 1;
  size_t i = 0, n = s.size();
  auto atLineStart = [&] { return out.empty() || out.back().kind == Tok::Eol; };
  // Blank lines and leading separators add nothing: an Eol is neither the first token nor follows
  // another Eol.
  auto eol = [&] {
    if (!out.empty() && out.back().kind != Tok::Eol) out.push_back({Tok::Eol, "", 0, line});
  };
  while (i < n) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
    if (c == '\n') { eol(); ++line; ++i; continue; }
    if (c == ':') {
      eol();
      // The text ":" tells this separator from a line break, whose Eol has empty text. An Eol that
      // is already there is relabelled.
      if (!out.empty() && out.back().kind == Tok::Eol) out.back().text = ":";
      ++i;
      continue;
    }
    if (c == '\'') {
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    // " _" at the end of a line continues the statement on the next line.
    if (c == '_' && (i + 1 >= n || !IdentChar(s[i + 1]))) {
      // The line number still advances, so tokens after the break report their own line. An
      // underscore followed by something else on its line falls through and is read as an
      // identifier.
      size_t j = i + 1;
      while (j < n && (s[j] == ' ' || s[j] == '\t' || s[j] == '\r')) ++j;
      if (j >= n || s[j] == '\n') {
        i = j < n ? j + 1 : j;
        ++line;
        continue;
      }
    }
    if (c == '"') {
      std::string text;
      ++i;
      for (;;) {
        if (i >= n || s[i] == '\n') throw SyntaxError{line, "Unterminated string"};
        if (s[i] == '"') {
          // A doubled quote stands for one quote: "a""b" holds a"b.
          if (i + 1 < n && s[i + 1] == '"') { text += '"'; i += 2; continue; }
          ++i;
          break;
        }
        text += s[i++];
      }
      out.push_back({Tok::Str, std::move(text), 0, line});
      continue;
    }
    if (c == '#') {
      // A # that opens a statement may start an include; elsewhere, or when another word follows,
      // it starts a date that must close on the same line.
      if (atLineStart()) {
        size_t j = i + 1;
        while (j < n && IdentChar(s[j])) ++j;
        if (IEquals(s.substr(i + 1, j - i - 1), "include")) {
          while (j < n && (s[j] == ' ' || s[j] == '\t')) ++j;
          if (j >= n || s[j] != '"') throw SyntaxError{line, "Expected: file name in quotes"};
          size_t k = s.find('"', j + 1);
          if (k == std::string_view::npos || s.substr(j, k - j).find('\n') != std::string_view::npos)
            throw SyntaxError{line, "Unterminated string"};
          out.push_back({Tok::Include, std::string(s.substr(j + 1, k - j - 1)), 0, line});
          i = k + 1;
          continue;
        }
      }
      size_t k = s.find('#', i + 1);
      size_t nl = s.find('\n', i + 1);
      if (k == std::string_view::npos || (nl != std::string_view::npos && nl < k))
        throw SyntaxError{line, "Invalid character"};
      out.push_back({Tok::Date, std::string(s.substr(i + 1, k - i - 1)), 0, line});
      i = k + 1;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      size_t j = i;
      bool real = false;
      while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      if (j < n && s[j] == '.') {
        real = true;
        ++j;
        while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      }
      // An e belongs to the number only when digits follow: 1e+5 is one token, while 1e gives the
      // number 1 and then the identifier e.
      if (j < n && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
          real = true;
          j = k;
          while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        }
      }
      std::string text(s.substr(i, j - i));
      double v = std::strtod(text.c_str(), nullptr);
      if (j < n && (s[j] == '#' || s[j] == '!')) { real = true; ++j; }
      else if (j < n && (s[j] == '&' || s[j] == '%')) ++j;
      if (!std::isfinite(v)) throw SyntaxError{line, "Overflow"};
      // Whole numbers above the Long range become Real: 2147483647 is an Int, 2147483648 is not.
      // The suffixes & and % are skipped without changing the kind.
      out.push_back({real || v > 2147483647.0 ? Tok::Real : Tok::Int, text, v, line});
      i = j;
      continue;
    }
    if (c == '&' && i + 1 < n && (s[i + 1] == 'H' || s[i + 1] == 'h' || s[i + 1] == 'O' || s[i + 1] == 'o')) {
      int base = (s[i + 1] == 'H' || s[i + 1] == 'h') ? 16 : 8;
      size_t j = i + 2;
      while (j < n && std::isxdigit(static_cast<unsigned char>(s[j])) && (base == 16 || (s[j] >= '0' && s[j] <= '7'))) ++j;
      if (j == i + 2) throw SyntaxError{line, "Invalid number"};
      if (j - i - 2 > 8) throw SyntaxError{line, "Overflow"};
      // &HFFFF gives 65535 and &HFFFFFFFF gives -1. The length test above counts digits, so
      // leading zeros count too.
      unsigned long v = std::strtoul(std::string(s.substr(i + 2, j - i - 2)).c_str(), nullptr, base);
      if (j < n && s[j] == '&') ++j;
      // Eight hex digits are a 32-bit pattern, as in the Long type.
      out.push_back({Tok::Int, "", double(int32_t(uint32_t(v))), line});
      i = j;
      continue;
    }
    if (IdentStart(c)) {
      size_t j = i;
      while (j < n && IdentChar(s[j])) ++j;
      std::string id(s.substr(i, j - i));
      // Type suffixes on names ("name$") are accepted and dropped.
      if (j < n && (s[j] == '$' || s[j] == '%')) ++j;
      // The line break is left for the main loop, so that it still ends the statement and is
      // counted.
      if (IEquals(id, "rem")) {
        while (j < n && s[j] != '\n') ++j;
        i = j;
        continue;
      }
      out.push_back({Tok::Ident, std::move(id), 0, line});
      i = j;
      continue;
    }
    // Pairs are tried before single characters, otherwise <= would split in two. Reversed
    // spellings are turned into the usual ones, so the parser meets one form.
    static const char* two[] = {"<>", "<=", ">=", "><", "=<", "=>"};
    bool done = false;
    for (const char* t : two)
      if (i + 1 < n && s[i] == t[0] && s[i + 1] == t[1]) {
        std::string op = t;
        if (op == "><") op = "<>";
        if (op == "=<") op = "<=";
        if (op == "=>") op = ">=";
        out.push_back({Tok::Op, op, 0, line});
        i += 2;
        done = true;
        break;
      }
    if (done) continue;
    if (std::string_view("+-*/\\^&=<>(),.;!").find(c) != std::string_view::npos) {
      // The flag keeps "f (x)" distinguishable from "f(x)" once the blanks are gone.
      out.push_back({Tok::Op, std::string(1, c), 0, line, i > 0 && (s[i - 1] == ' ' || s[i - 1] == '\t')});
      ++i;
      continue;
    }
    throw SyntaxError{line, "Invalid character"};
  }
  // Closes a last statement that has no line break after it.
  eol();
  out.push_back({Tok::End, "", 0, line});
  return out;
}

}  // namespace kest::basic
