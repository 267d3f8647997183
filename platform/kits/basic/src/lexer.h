// Splits a module's text into tokens. Keywords stay identifiers; the parser
// compares them without regard to case.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kest::basic {

enum class Tok { Ident, Int, Real, Str, Date, Op, Eol, Include, End };

struct Token {
  Tok kind;
  std::string text;  // identifier, operator, string contents or include path
  double num = 0;
  int line = 0;
  bool spaced = false;  // an operator with blank space before it
};

struct SyntaxError {
  int line;
  std::string message;
};

std::vector<Token> Lex(std::string_view src);  // throws SyntaxError

bool IEquals(std::string_view a, std::string_view b);
std::string Lower(std::string_view s);

}  // namespace kest::basic
