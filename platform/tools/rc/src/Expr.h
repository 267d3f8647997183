// Integer expressions over tokens: the C operators for #if, and the subset a
// script uses (| & + - * / ~ NOT, parentheses, casts such as (WORD)).
#pragma once

#include "Core.h"

#include <functional>

namespace kestrc {

struct Value {
  int64_t v = 0;
  bool isLong = false;  // some operand carried an L suffix
};

class ExprParser {
 public:
  enum class Mode { Condition, Script };
  // `where(token)` names the place of a token for diagnostics.
  ExprParser(const std::vector<Token>& toks, size_t& pos, Mode mode,
             std::function<std::string(const Token&)> fileOf);

  Value Parse();               // a whole expression
  Value ParseNoOr();           // stops at a top-level '|' (style terms)
  bool AtExpressionStart() const;

 private:
  Value Ternary();
  Value Binary(int level);
  Value Unary();
  Value Primary();
  const Token& Peek(size_t ahead = 0) const;
  bool IsPunct(const char* p, size_t ahead = 0) const;
  [[noreturn]] void Fail(const std::string& msg) const;

  const std::vector<Token>& m_toks;
  size_t& m_pos;
  Mode m_mode;
  std::function<std::string(const Token&)> m_fileOf;
  int m_depth = 0;
};

// Case-insensitive comparison of an identifier token with a keyword.
bool IsKeyword(const Token& t, const char* kw);

}  // namespace kestrc
