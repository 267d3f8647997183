// A small regular-expression matcher for anchored patterns.
//
// Syntax: a literal character stands for itself; "." is any one character;
// "[...]" is a class of characters with ranges ("a-z") and "^" first for
// negation ("]" first and "-" first or last are literal); "\" makes the next
// character literal; "*", "+" and "?" repeat the element before them zero or
// more, one or more, or zero or one times. Every other character, "(", ")",
// "|", "^" and "$" included, is literal. Characters are UTF-8 code points.
//
// match() runs the pattern against the text from its first character and
// answers the length in bytes of the longest match. It simulates all
// alternatives at once, so its time is bounded by text length times pattern
// length whatever the input: nothing backtracks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class os_regexp {
 public:
  os_regexp() = default;
  explicit os_regexp(const char* pattern) { compile(pattern); }
  explicit os_regexp(const std::string& pattern) { compile(pattern); }

  // False (and nothing matches) when the pattern is malformed.
  bool compile(const char* pattern) { return compile(std::string_view(pattern ? pattern : "")); }
  bool compile(const std::string& pattern) { return compile(std::string_view(pattern)); }
  bool compile(std::string_view pattern);

  bool is_valid() const { return m_valid; }
  const std::string& pattern() const { return m_pattern; }

  // Bytes matched from the start of the text by the longest match, or -1 when
  // nothing matches (or the pattern did not compile).
  long match(const char* text) const { return match(std::string_view(text ? text : "")); }
  long match(const std::string& text) const { return match(std::string_view(text)); }
  long match(std::string_view text) const;

 private:
  struct Range {
    char32_t lo, hi;
  };
  enum class Kind : uint8_t { Literal, Any, Class };
  enum class Repeat : uint8_t { One, Star, Optional };
  struct Node {
    Kind kind = Kind::Literal;
    Repeat repeat = Repeat::One;
    bool negated = false;
    char32_t ch = 0;
    std::vector<Range> ranges;
    bool accepts(char32_t c) const;
  };

  std::string m_pattern;
  std::vector<Node> m_nodes;
  bool m_valid = false;
};
