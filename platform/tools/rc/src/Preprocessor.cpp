/*
 * Turns a script into a flat token list with directives obeyed and macros expanded. Run loads the
 * built-in macros, then those from the options, and hands the script to ProcessText, which sends #
 * lines to Directive and other active text through LexLine and Expand into m_out. Include calls
 * ProcessText again, so an included file's tokens land where its #include stood and its macros
 * stay defined afterwards. Macros are shared across files, while open conditions belong to one
 * file. Positions are indexes into m_names, where 0 must be the built-ins and 1 the script.
 */
#include "Preprocessor.h"

#include "Expr.h"
#include "Lexer.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace kestrc {

namespace {

// The script runs at depth 0 and Include refuses at depth 32, so 32 levels can nest below the
// script. This also ends a file that includes itself.
constexpr int kMaxIncludeDepth = 32;
constexpr size_t kMaxTokens = 2000000;  // bounds runaway macro expansion

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  // The cast to unsigned char is required: tolower is undefined for negative char values other
  // than EOF.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string BaseName(const std::string& p) {
  // Only '/' separates directories here; Include converts backslashes before it asks about a name.
  size_t k = p.find_last_of('/');
  return k == std::string::npos ? p : p.substr(k + 1);
}

// Headers that describe C declarations: only their directives count.
bool IsHeaderFile(const std::string& path) {
  std::string b = Lower(BaseName(path));
  size_t dot = b.rfind('.');
  // A name without an extension counts as a header, so its text yields no tokens. An extension
  // outside the list, such as .rc or .rh, makes the text count as script.
  if (dot == std::string::npos) return true;
  static const std::set<std::string> kExt = {".h", ".hh", ".hpp", ".hxx", ".c", ".cc", ".cpp", ".cxx", ".inl"};
  return kExt.count(b.substr(dot)) > 0;
}

// System headers whose constants the built-in definitions already give.
bool IsSystemHeader(const std::string& name) {
  static const std::set<std::string> kNames = {
      "windows.h", "winres.h", "winresrc.h", "afxres.h", "winuser.h", "winver.h", "verrsrc.h",
      "commctrl.h", "dlgs.h", "winnt.h", "winbase.h", "winnls.h", "wingdi.h", "windef.h",
      "winuser.rh", "commctrl.rh", "dde.rh", "winnt.rh", "dlgs.h", "afxres.rc", "ntverp.h"};
  // Directory and case are ignored, so "sdk/Windows.H" matches as well.
  return kNames.count(Lower(BaseName(name))) > 0;
}

// Removes comments from one physical line; `inBlock` carries a /* */ comment
// over line ends. Strings and character constants are left alone.
std::string StripComments(const std::string& line, bool& inBlock) {
  std::string out;
  size_t i = 0;
  // Unlike inBlock, this state is local: a string left open ends with its line and cannot swallow
  // the next one.
  bool inString = false;
  while (i < line.size()) {
    char c = line[i];
    if (inBlock) {
      if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
        inBlock = false;
        i += 2;
        out.push_back(' ');
      } else {
        ++i;
      }
      continue;
    }
    if (inString) {
      out.push_back(c);
      // An escaped character is copied together with its backslash, so \" does not end the string
      // and a later // inside it is kept.
      if (c == '\\' && i + 1 < line.size()) {
        out.push_back(line[i + 1]);
        i += 2;
        continue;
      }
      if (c == '"') inString = false;
      ++i;
      continue;
    }
    if (c == '"') {
      inString = true;
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == '\'') {
      size_t close = line.find('\'', i + 1);
      // At most three characters may stand between the quotes. Copying '"' whole keeps its quote
      // from opening a string; an apostrophe with no near partner is treated as ordinary text.
      if (close != std::string::npos && close - i <= 4) {
        out.append(line, i, close - i + 1);
        i = close + 1;
        continue;
      }
    }
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
      inBlock = true;
      i += 2;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

}  // namespace

Preprocessor::Preprocessor(FileAccess& files, const Options& options)
    : m_files(files), m_options(options) {}

// Gives the directory used to resolve includes: "res/a.rc" gives "res", "a.rc" gives "." and
// "/a.rc" gives "/". The built-ins have no directory.
std::string Preprocessor::DirOf(int index) const {
  const std::string& n = m_names.at(index);
  if (index == 0) return "";
  size_t k = n.find_last_of('/');
  return k == std::string::npos ? "." : (k == 0 ? "/" : n.substr(0, k));
}

void Preprocessor::Fail(int file, int line, const std::string& msg) const {
  throw CompileError(m_names.at(file), line, msg);
}

std::vector<Token> Preprocessor::Run(const std::string& scriptPath) {
  m_names = {"<built-in>"};
  m_deps.clear();
  m_out.clear();
  // The built-in definitions are the same for every script: read them once.
  static const std::map<std::string, Macro> kBuiltins = [] {
    struct NoFiles : FileAccess {
      std::optional<std::string> Find(const std::string&) override { return std::nullopt; }
      bool Read(const std::string&, std::string&) override { return false; }
    } none;
    Preprocessor p(none, Options{});
    // Built-in macros record file index 0, and BodyTokens later looks that index up in the m_names
    // of the running instance, so both must have the same entry 0.
    p.m_names = {"<built-in>"};
    p.ProcessText(BuiltinDefinitions(), 0, true, 0);
    return p.m_macros;
  }();
  m_macros = kBuiltins;
  // Applied after the built-ins, so a define from the options replaces a built-in of the same
  // name; a #define in the script can in turn replace either.
  for (const auto& [name, value] : m_options.defines) {
    Macro m;
    m.body = value;
    m_macros[name] = m;
  }
  std::string text;
  auto found = m_files.Find(scriptPath);
  if (!found || !m_files.Read(*found, text))
    throw CompileError(scriptPath, 0, "cannot open the script");
  m_names.push_back(*found);
  m_deps.push_back(*found);
  ProcessText(text, 1, false, 0);
  return std::move(m_out);
}

// Runs one file's text. With directivesOnly set, macros and conditions still take effect but no
// ordinary line reaches m_out.
void Preprocessor::ProcessText(const std::string& text, int file, bool directivesOnly, int depth) {
  std::vector<std::string> lines;
  {
    size_t start = 0;
    while (start <= text.size()) {
      size_t nl = text.find('\n', start);
      if (nl == std::string::npos) nl = text.size();
      std::string l = text.substr(start, nl - start);
      // Drops the carriage return of a CRLF ending, which would otherwise hide a trailing
      // backslash from the continuation test.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(std::move(l));
      start = nl + 1;
    }
  }
  // Local to this call, so an #endif in an included file cannot close an #if of the file that
  // includes it.
  std::vector<Cond> conds;
  bool inBlock = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    int lineNo = static_cast<int>(i) + 1;
    // Comments are stripped even in skipped regions, because a block comment that opens there may
    // hide a later #endif.
    std::string logical = StripComments(lines[i], inBlock);
    std::string trimmed = Trim(logical);
    if (!trimmed.empty() && trimmed[0] == '#') {
      // Directives continue over lines that end with a backslash.
      while (!trimmed.empty() && trimmed.back() == '\\' && i + 1 < lines.size()) {
        trimmed.pop_back();
        trimmed += " " + Trim(StripComments(lines[++i], inBlock));
      }
      Directive(Trim(trimmed.substr(1)), file, lineNo, conds, depth);
      continue;
    }
    bool active = std::all_of(conds.begin(), conds.end(), [](const Cond& c) { return c.active; });
    if (!active || directivesOnly || trimmed.empty()) continue;
    std::vector<Token> toks = LexLine(logical, file, lineNo, m_names[file]);
    std::set<std::string> activeMacros;
    // The budget starts afresh for each line, so the token limit applies to one line's expansion
    // and not to the whole script.
    m_budget = 0;
    Expand(toks, m_out, activeMacros, 0, lineNo);
  }
  if (!conds.empty()) Fail(file, conds.back().line, "#if without #endif");
}

void Preprocessor::Directive(const std::string& text, int file, int line, std::vector<Cond>& conds,
                             int depth) {
  size_t k = 0;
  while (k < text.size() && (std::isalnum(static_cast<unsigned char>(text[k])) || text[k] == '_')) ++k;
  std::string word = text.substr(0, k);
  std::string rest = Trim(text.substr(k));
  bool active = std::all_of(conds.begin(), conds.end(), [](const Cond& c) { return c.active; });
  // Leaves out the innermost condition, since #elif and #else are about to change that one. It
  // asks whether the surrounding conditions allow any branch.
  bool parentActive = conds.empty() ||
                      std::all_of(conds.begin(), conds.end() - 1, [](const Cond& c) { return c.active; });

  if (word == "if" || word == "ifdef" || word == "ifndef") {
    if (!active) {
      // Recorded as already taken, so no later #elif or #else of this group can switch on inside
      // skipped text. The expression is not evaluated, so an error in it is not reported.
      conds.push_back({false, true, false, line});
      return;
    }
    bool v;
    if (word == "if") {
      v = EvalCondition(rest, file, line);
    } else {
      std::vector<Token> t = LexLine(rest, file, line, m_names[file]);
      if (t.empty() || t[0].kind != Tok::Ident) Fail(file, line, "#" + word + " without a name");
      v = m_macros.count(t[0].text) > 0;
      if (word == "ifndef") v = !v;
    }
    conds.push_back({v, v, false, line});
    return;
  }
  if (word == "elif") {
    if (conds.empty() || conds.back().sawElse) Fail(file, line, "#elif without #if");
    Cond& c = conds.back();
    // Once a branch was taken, later expressions are not evaluated. For #if 0, #elif 1, #else: the
    // #elif sets active and taken, and the #else then finds taken set and stays off.
    if (c.taken || !parentActive) {
      c.active = false;
    } else {
      c.active = EvalCondition(rest, file, line);
      c.taken = c.active;
    }
    return;
  }
  if (word == "else") {
    if (conds.empty() || conds.back().sawElse) Fail(file, line, "#else without #if");
    Cond& c = conds.back();
    c.sawElse = true;
    c.active = parentActive && !c.taken;
    c.taken = true;
    return;
  }
  if (word == "endif") {
    if (conds.empty()) Fail(file, line, "#endif without #if");
    conds.pop_back();
    return;
  }
  // The conditionals above must run even in skipped text to keep nesting right; from here on,
  // skipped directives have no effect, not even unknown ones or #error.
  if (!active) return;
  if (word.empty()) {
    if (!rest.empty()) Fail(file, line, "bad directive");
    return;
  }
  if (word == "define") {
    size_t n = 0;
    while (n < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[n])) || rest[n] == '_')) ++n;
    if (n == 0 || std::isdigit(static_cast<unsigned char>(rest[0]))) Fail(file, line, "#define without a name");
    Macro m;
    m.file = file;
    m.line = line;
    std::string name = rest.substr(0, n);
    size_t p = n;
    // The parenthesis must touch the name to start parameters: "F(x) x" defines a function macro,
    // while "F (1)" defines a plain macro with the body "(1)".
    if (p < rest.size() && rest[p] == '(') {
      m.function = true;
      size_t close = rest.find(')', p);
      if (close == std::string::npos) Fail(file, line, "')' expected in macro parameters");
      std::string params = rest.substr(p + 1, close - p - 1);
      size_t s = 0;
      while (s <= params.size()) {
        size_t comma = params.find(',', s);
        if (comma == std::string::npos) comma = params.size();
        std::string prm = Trim(params.substr(s, comma - s));
        // Empty entries are dropped, so "F()" is a function macro with no parameters.
        if (!prm.empty()) m.params.push_back(prm);
        s = comma + 1;
      }
      p = close + 1;
    }
    // The body is kept as text and lexed at each use, so it may name macros defined later, and a
    // bad body is reported only when used.
    m.body = Trim(rest.substr(p));
    m_macros[name] = m;
    return;
  }
  if (word == "undef") {
    std::vector<Token> t = LexLine(rest, file, line, m_names[file]);
    if (t.empty() || t[0].kind != Tok::Ident) Fail(file, line, "#undef without a name");
    m_macros.erase(t[0].text);
    return;
  }
  if (word == "include") {
    Include(rest, file, line, file == 0 || IsHeaderFile(m_names[file]), depth);
    return;
  }
  if (word == "error") Fail(file, line, "#error " + rest);
  static const std::set<std::string> kIgnored = {"pragma", "line", "warning", "ident", "import", "using"};
  if (kIgnored.count(word)) return;
  Fail(file, line, "unknown directive #" + word);
}

// Finds the named file and runs its text in place. Text after the closing quote or bracket is
// ignored, and fromHeader only decides whether a missing file is tolerated.
void Preprocessor::Include(const std::string& spec, int file, int line, bool fromHeader, int depth) {
  if (spec.size() < 2 || !((spec.front() == '"' && spec.find('"', 1) != std::string::npos) ||
                           (spec.front() == '<' && spec.find('>') != std::string::npos)))
    Fail(file, line, "#include expects \"file\" or <file>");
  bool angle = spec.front() == '<';
  std::string name = spec.substr(1, spec.find(angle ? '>' : '"', 1) - 1);
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty()) Fail(file, line, "#include of an empty name");
  if (!m_options.readSystemHeaders && IsSystemHeader(name)) return;
  if (depth >= kMaxIncludeDepth) Fail(file, line, "includes nested too deeply");

  std::vector<std::string> candidates;
  if (name.front() == '/') {
    candidates.push_back(name);
  } else {
    // The order decides which file wins: a quoted name tries the including file's directory, then
    // the include directories; an angled name tries the include directories, then the script's
    // directory.
    if (!angle) candidates.push_back(DirOf(file) + "/" + name);
    for (const auto& d : m_options.includeDirs) candidates.push_back(d + "/" + name);
    if (angle && m_names.size() > 1) candidates.push_back(DirOf(1) + "/" + name);
  }
  for (const auto& c : candidates) {
    auto found = m_files.Find(c);
    if (!found) continue;
    std::string text;
    // A candidate that is not found passes to the next one, but one that is found and cannot be
    // read stops the run.
    if (!m_files.Read(*found, text)) Fail(file, line, "cannot read include file \"" + name + "\"");
    // Each inclusion gets its own index even for a repeated file, while m_deps lists a path once.
    m_names.push_back(*found);
    if (std::find(m_deps.begin(), m_deps.end(), *found) == m_deps.end()) m_deps.push_back(*found);
    int idx = static_cast<int>(m_names.size()) - 1;
    // The mode depends on the included file alone, so a script file included from a header still
    // yields tokens.
    ProcessText(text, idx, IsHeaderFile(*found), depth + 1);
    return;
  }
  // A C header may include system headers of its own; those are not ours.
  if (angle && fromHeader) return;
  Fail(file, line, "cannot open include file \"" + name + "\"");
}

bool Preprocessor::EvalCondition(const std::string& expr, int file, int line) {
  std::vector<Token> raw = LexLine(expr, file, line, m_names[file]);
  std::vector<Token> pre;
  for (size_t i = 0; i < raw.size(); ++i) {
    // "defined" must be resolved before expansion, or its operand would be replaced by its value.
    // With A defined as 2, "defined(A) && A > 1" becomes "1 && A > 1" here and "1 && 2 > 1" after
    // Expand.
    if (raw[i].kind == Tok::Ident && raw[i].text == "defined") {
      size_t j = i + 1;
      bool paren = j < raw.size() && raw[j].kind == Tok::Punct && raw[j].text == "(";
      if (paren) ++j;
      if (j >= raw.size() || raw[j].kind != Tok::Ident) Fail(file, line, "defined without a name");
      Token t = raw[i];
      t.kind = Tok::Number;
      t.value = m_macros.count(raw[j].text) ? 1 : 0;
      if (paren) {
        ++j;
        if (j >= raw.size() || raw[j].kind != Tok::Punct || raw[j].text != ")")
          Fail(file, line, "')' expected after defined(");
      }
      pre.push_back(t);
      i = j;
      continue;
    }
    pre.push_back(raw[i]);
  }
  std::vector<Token> toks;
  std::set<std::string> activeMacros;
  m_budget = 0;
  Expand(pre, toks, activeMacros, 0, line);
  if (toks.empty()) Fail(file, line, "#if without an expression");
  size_t pos = 0;
  ExprParser p(toks, pos, ExprParser::Mode::Condition, [&](const Token&) { return m_names[file]; });
  Value v = p.Parse();
  // The parser advances pos, so tokens left over mean trailing text, which is an error and not
  // silently dropped.
  if (pos != toks.size()) Fail(file, line, "unexpected '" + toks[pos].text + "' in #if");
  return v.v != 0;
}

// Lexes a macro body under the position of its definition, so a lexing error points at the
// #define. The rethrown message keeps only the part after "error: " and puts the macro's name
// before it.
std::vector<Token> Preprocessor::BodyTokens(const std::string& name, const Macro& m) {
  try {
    return LexLine(m.body, m.file, m.line, m_names[m.file]);
  } catch (const CompileError& e) {
    throw CompileError(e.File(), e.Line(), std::string("in macro ") + name + ": " +
                                               std::string(e.what()).substr(std::string(e.what()).find("error: ") + 7));
  }
}

// Appends the expansion of in to out. The active set holds the macros now being expanded, and a
// name in it is copied as it stands: with A defined as B and B as A, the token A goes to B, then
// to A, and stops there.
void Preprocessor::Expand(const std::vector<Token>& in, std::vector<Token>& out,
                          std::set<std::string>& active, int depth, int line) {
  if (depth > 64) Fail(in.empty() ? 0 : in[0].file, line, "macro expansion nested too deeply");
  for (size_t i = 0; i < in.size(); ++i) {
    const Token& t = in[i];
    if (++m_budget > kMaxTokens) Fail(t.file, line, "macro expansion too large");
    auto it = t.kind == Tok::Ident ? m_macros.find(t.text) : m_macros.end();
    if (it == m_macros.end() || active.count(t.text)) {
      out.push_back(t);
      continue;
    }
    const Macro m = it->second;  // a copy: the table may change under a rescan
    std::vector<Token> body = BodyTokens(t.text, m);
    std::vector<Token> replaced;
    if (m.function) {
      // A function macro's name without a following parenthesis is an ordinary token. The call
      // must be complete within this token list, so it cannot run on to the next script line.
      if (i + 1 >= in.size() || in[i + 1].kind != Tok::Punct || in[i + 1].text != "(") {
        out.push_back(t);
        continue;
      }
      std::vector<std::vector<Token>> args(1);
      size_t j = i + 2;
      int level = 0;
      for (; j < in.size(); ++j) {
        const Token& a = in[j];
        if (a.kind == Tok::Punct && a.text == "(") ++level;
        if (a.kind == Tok::Punct && a.text == ")") {
          if (level == 0) break;
          --level;
        }
        // Only commas outside nested parentheses separate arguments: F((a,b),c) has two.
        if (a.kind == Tok::Punct && a.text == "," && level == 0) {
          args.emplace_back();
          continue;
        }
        args.back().push_back(a);
      }
      if (j >= in.size()) Fail(t.file, line, "unterminated call of macro " + t.text);
      // An empty pair of parentheses first counts as one empty argument. It is dropped only for a
      // macro without parameters; a macro with one parameter receives it as empty.
      if (args.size() == 1 && args[0].empty() && m.params.empty()) args.clear();
      if (args.size() != m.params.size())
        Fail(t.file, line, "macro " + t.text + " expects " + std::to_string(m.params.size()) + " arguments");
      for (const Token& b : body) {
        if (b.kind == Tok::Punct && (b.text == "#" || b.text == "##"))
          Fail(t.file, line, "macro " + t.text + ": # and ## are not supported");
        auto p = b.kind == Tok::Ident ? std::find(m.params.begin(), m.params.end(), b.text) : m.params.end();
        if (p == m.params.end()) {
          replaced.push_back(b);
        } else {
          // Arguments go in as written; macros inside them are seen only by the rescan below.
          for (const Token& a : args[p - m.params.begin()]) replaced.push_back(a);
        }
      }
      i = j;
    } else {
      replaced = std::move(body);
    }
    for (Token& r : replaced) {
      // Tokens take the position of the macro's use, so later errors point there and not at the
      // #define.
      r.file = t.file;
      r.line = t.line;
    }
    active.insert(t.text);
    Expand(replaced, out, active, depth + 1, line);
    // Released after the rescan, so the same macro expands again further along the line.
    active.erase(t.text);
  }
}

}  // namespace kestrc
