/*
 * Evaluates integer expressions straight from a token list, without building a tree: each parsing
 * method reads its operands, computes the value and leaves the shared position after the last
 * token it used. Control goes down from the conditional operator through the binary levels to
 * prefix operators and casts, then to numbers and names, and starts again from the top inside
 * parentheses. The mode decides where the descent begins and what a plain identifier means: 0 in a
 * condition, an error in a script. Errors leave as CompileError, placed with the caller's file
 * name function.
 */
#include "Expr.h"

#include <strings.h>

namespace kestrc {

bool IsKeyword(const Token& t, const char* kw) {
  return t.kind == Tok::Ident && strcasecmp(t.text.c_str(), kw) == 0;
}

// Tokens and position are held by reference, so both must outlive the parser. Parsing moves the
// caller's own position, which lets the caller go on reading right after the expression.
ExprParser::ExprParser(const std::vector<Token>& toks, size_t& pos, Mode mode,
                       std::function<std::string(const Token&)> fileOf)
    : m_toks(toks), m_pos(pos), m_mode(mode), m_fileOf(std::move(fileOf)) {}

const Token& ExprParser::Peek(size_t ahead) const {
  static const Token kEnd;
  return m_pos + ahead < m_toks.size() ? m_toks[m_pos + ahead] : kEnd;
}

bool ExprParser::IsPunct(const char* p, size_t ahead) const {
  const Token& t = Peek(ahead);
  return t.kind == Tok::Punct && t.text == p;
}

void ExprParser::Fail(const std::string& msg) const {
  // Past the end there is no current token, so the error is placed at the last one read.
  const Token& t = m_pos < m_toks.size() ? m_toks[m_pos] : (m_toks.empty() ? Peek() : m_toks.back());
  throw CompileError(m_fileOf(t), t.line, msg);
}

bool ExprParser::AtExpressionStart() const {
  const Token& t = Peek();
  if (t.kind == Tok::Number) return true;
  if (t.kind == Tok::Punct) return t.text == "(" || t.text == "-" || t.text == "+" || t.text == "~" || t.text == "!";
  if (t.kind == Tok::Ident) return m_mode == Mode::Condition || IsKeyword(t, "NOT");
  return false;
}

Value ExprParser::Parse() { return m_mode == Mode::Condition ? Ternary() : Binary(2); }

// Level 3 lies just above '|' in Levels(), so a top-level '|' stays unread for the caller. Inside
// parentheses Parse() takes over and accepts it again.
Value ExprParser::ParseNoOr() { return Binary(3); }

Value ExprParser::Ternary() {
  Value c = Binary(0);
  if (!IsPunct("?")) return c;
  ++m_pos;
  Value a = Ternary();
  if (!IsPunct(":")) Fail("':' expected");
  ++m_pos;
  Value b = Ternary();
  return c.v ? a : b;
}

namespace {
// Binary operators by level, lowest first.
const std::vector<std::vector<std::string>>& Levels() {
  // The row index is the level given to Binary: 0 is ||, 2 is |, 9 is * / %, and 10 falls through
  // to Unary. A new row would shift the starting levels used by Parse and ParseNoOr.
  static const std::vector<std::vector<std::string>> k = {
      {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="}, {"<<", ">>"},
      {"+", "-"}, {"*", "/", "%"}};
  return k;
}
}  // namespace

Value ExprParser::Binary(int level) {
  const auto& levels = Levels();
  if (level >= static_cast<int>(levels.size())) return Unary();
  Value lhs = Binary(level + 1);
  // Looping here, with only the right operand parsed one level up, groups to the left: 10 - 4 - 3
  // is (10 - 4) - 3 = 3.
  for (;;) {
    const Token& t = Peek();
    if (t.kind != Tok::Punct) return lhs;
    bool found = false;
    for (const auto& op : levels[level]) found = found || op == t.text;
    // A script knows only | & + - * / (and ^ as a harmless extra).
    if (!found || (m_mode == Mode::Script && level < 2)) return lhs;
    std::string op = t.text;
    ++m_pos;
    Value rhs = Binary(level + 1);
    // The unsigned copies let + - * and << wrap, because signed overflow is undefined in C++.
    // Shift counts are masked to 0..63 for the same reason, so 1 << 65 gives 2.
    uint64_t a = static_cast<uint64_t>(lhs.v), b = static_cast<uint64_t>(rhs.v);
    int64_t r = 0;
    if (op == "||") r = lhs.v || rhs.v;
    else if (op == "&&") r = lhs.v && rhs.v;
    else if (op == "|") r = static_cast<int64_t>(a | b);
    else if (op == "^") r = static_cast<int64_t>(a ^ b);
    else if (op == "&") r = static_cast<int64_t>(a & b);
    else if (op == "==") r = lhs.v == rhs.v;
    else if (op == "!=") r = lhs.v != rhs.v;
    else if (op == "<") r = lhs.v < rhs.v;
    else if (op == ">") r = lhs.v > rhs.v;
    else if (op == "<=") r = lhs.v <= rhs.v;
    else if (op == ">=") r = lhs.v >= rhs.v;
    else if (op == "<<") r = static_cast<int64_t>(a << (b & 63));
    else if (op == ">>") r = lhs.v >> (b & 63);
    else if (op == "+") r = static_cast<int64_t>(a + b);
    else if (op == "-") r = static_cast<int64_t>(a - b);
    else if (op == "*") r = static_cast<int64_t>(a * b);
    else if (op == "/" || op == "%") {
      if (rhs.v == 0) Fail("division by zero");
      // This quotient does not fit in int64_t and the division could trap, so the wrapped result
      // is given directly.
      if (lhs.v == INT64_MIN && rhs.v == -1) r = op == "/" ? lhs.v : 0;
      else r = op == "/" ? lhs.v / rhs.v : lhs.v % rhs.v;
    }
    lhs = Value{r, lhs.isLong || rhs.isLong};
  }
}

Value ExprParser::Unary() {
  // Parentheses, prefix operators and casts all come back through this method, so the counter
  // limits their nesting and with it the stack use. The guard lowers it again on return or throw.
  if (++m_depth > 200) Fail("expression nested too deeply");
  struct Guard {
    int& d;
    ~Guard() { --d; }
  } guard{m_depth};
  const Token& t = Peek();
  if (t.kind == Tok::Punct) {
    if (t.text == "-" || t.text == "+" || t.text == "~" || t.text == "!") {
      std::string op = t.text;
      ++m_pos;
      Value v = Unary();
      uint64_t u = static_cast<uint64_t>(v.v);
      if (op == "-") v.v = static_cast<int64_t>(0 - u);
      else if (op == "~") v.v = static_cast<int64_t>(~u);
      else if (op == "!") v.v = !v.v;
      return v;
    }
    // A cast such as (WORD) or (DWORD).
    if (t.text == "(" && Peek(1).kind == Tok::Ident && IsPunct(")", 2)) {
      static const char* const kTypes[] = {"WORD", "SHORT", "USHORT", "BYTE", "DWORD", "UINT", "INT",
                                           "LONG", "ULONG", "BOOL", "UINT_PTR", "LONG_PTR"};
      const Token& type = Peek(1);
      for (const char* k : kTypes) {
        if (type.text != k) continue;
        // Steps over "(", the type and ")". The cast binds to the next unary operand only:
        // (WORD)0x12345 + 1 is 0x2345 + 1, and (SHORT)0xFFFF is -1. Types not narrowed below just
        // mark the value as long.
        m_pos += 3;
        Value v = Unary();
        std::string ty = k;
        if (ty == "WORD" || ty == "USHORT") v.v &= 0xFFFF;
        else if (ty == "SHORT") v.v = static_cast<int16_t>(v.v & 0xFFFF);
        else if (ty == "BYTE") v.v &= 0xFF;
        else v.isLong = true;
        return v;
      }
    }
  }
  if (m_mode == Mode::Script && IsKeyword(t, "NOT")) {
    ++m_pos;
    Value v = Unary();
    v.v = static_cast<int64_t>(~static_cast<uint64_t>(v.v));
    return v;
  }
  return Primary();
}

Value ExprParser::Primary() {
  const Token& t = Peek();
  if (t.kind == Tok::Number) {
    ++m_pos;
    return Value{t.value, t.longSuffix};
  }
  if (t.kind == Tok::Punct && t.text == "(") {
    ++m_pos;
    Value v = Parse();
    if (!IsPunct(")")) Fail("')' expected");
    ++m_pos;
    return v;
  }
  if (t.kind == Tok::Ident) {
    if (m_mode == Mode::Script) Fail("undefined symbol '" + t.text + "'");
    // In a condition an unknown name is 0; an unknown call such as
    // __has_include(...) is 0 as well.
    ++m_pos;
    if (IsPunct("(")) {
      int depth = 0;
      do {
        if (IsPunct("(")) ++depth;
        else if (IsPunct(")")) --depth;
        if (Peek().kind == Tok::End) Fail("')' expected");
        ++m_pos;
      } while (depth > 0);
    }
    return Value{};
  }
  if (t.kind == Tok::End) Fail("expression expected at end of input");
  if (t.kind == Tok::String) Fail("number expected, found a string");
  Fail("number expected, found '" + t.text + "'");
}

}  // namespace kestrc
