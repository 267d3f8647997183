/*
 * Keeps an editable text as a list of lines without line ends, with a caret, an anchor and two
 * histories of full snapshots, and splits single lines into coloured spans. Columns are byte
 * offsets into UTF-8, so caret moves step over continuation bytes to keep the caret on a character
 * boundary. Edits take a snapshot with Push first and then change the lines, mostly through
 * EraseRange, which records nothing itself. There is at least one line at all times, and the code
 * indexes the list without checking for that. ColourLine is independent of the buffer and keeps no
 * state from one line to the next.
 */
#include <basic/textbuffer.h>

#include "lexer.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace kest::basic {

namespace {
// Each snapshot copies all the lines, so this bound limits memory: the 201st edit drops the oldest
// one.
constexpr size_t kHistory = 200;
bool Cont(unsigned char c) { return (c & 0xC0) == 0x80; }
// Bytes from 0x80 up count as word characters, so a word move never stops inside a multi-byte
// letter.
bool Word(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }
}  // namespace

TextBuffer::TextBuffer() : m_lines{std::string()} {}

// Drops each '\r' and splits at '\n': "a\r\nb\n" gives the lines "a", "b" and "". Both histories
// go too, so a load can't be undone.
void TextBuffer::SetText(const std::string& text) {
  m_lines.clear();
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      m_lines.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  // Pushed even when empty, which keeps the list from ever being empty.
  m_lines.push_back(cur);
  m_caret = m_anchor = TextPos();
  m_undo.clear();
  m_redo.clear();
  m_modified = false;
}

std::string TextBuffer::Text() const {
  std::string s;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (i) s += '\n';
    s += m_lines[i];
  }
  return s;
}

// The line is settled first because the column's range depends on it. A column inside a character
// moves back to its first byte: in "a" followed by a two-byte letter, column 2 becomes 1.
TextPos TextBuffer::Clamp(TextPos p) const {
  p.line = std::clamp(p.line, 0, int(m_lines.size()) - 1);
  const std::string& l = m_lines[size_t(p.line)];
  p.col = std::clamp(p.col, 0, int(l.size()));
  while (p.col > 0 && p.col < int(l.size()) && Cont(static_cast<unsigned char>(l[size_t(p.col)]))) --p.col;
  return p;
}

std::string TextBuffer::Selected() const {
  TextPos a = std::min(m_caret, m_anchor), b = std::max(m_caret, m_anchor);
  if (a.line == b.line) return m_lines[size_t(a.line)].substr(size_t(a.col), size_t(b.col - a.col));
  std::string s = m_lines[size_t(a.line)].substr(size_t(a.col));
  for (int l = a.line + 1; l < b.line; ++l) s += "\n" + m_lines[size_t(l)];
  return s + "\n" + m_lines[size_t(b.line)].substr(0, size_t(b.col));
}

void TextBuffer::MoveTo(TextPos p, bool extend) {
  m_caret = Clamp(p);
  if (!extend) m_anchor = m_caret;
}

void TextBuffer::SelectAll() {
  m_anchor = TextPos();
  m_caret = {int(m_lines.size()) - 1, int(m_lines.back().size())};
}

void TextBuffer::MoveCaret(Move m, bool extend, int pageLines) {
  TextPos p = m_caret;
  const std::string& l = m_lines[size_t(p.line)];
  switch (m) {
    case Left:
      if (p.col > 0) {
        // One byte back, then on over continuation bytes to the first byte of the character.
        --p.col;
        while (p.col > 0 && Cont(static_cast<unsigned char>(l[size_t(p.col)]))) --p.col;
      } else if (p.line > 0) {
        --p.line;
        p.col = int(m_lines[size_t(p.line)].size());
      }
      break;
    case Right:
      if (p.col < int(l.size())) {
        ++p.col;
        while (p.col < int(l.size()) && Cont(static_cast<unsigned char>(l[size_t(p.col)]))) ++p.col;
      } else if (p.line + 1 < int(m_lines.size())) {
        ++p.line;
        p.col = 0;
      }
      break;
    case Up: p.line -= pageLines; break;
    case Down: p.line += pageLines; break;
    case LineStart: {
      // Home goes to the first non-blank character, then to the column 0.
      int indent = 0;
      while (indent < int(l.size()) && (l[size_t(indent)] == ' ' || l[size_t(indent)] == '\t')) ++indent;
      // With "  ab" and the caret at column 4, the first press goes to 2, the next to 0 and a
      // third back to 2.
      p.col = p.col == indent ? 0 : indent;
      break;
    }
    case LineEnd: p.col = int(l.size()); break;
    case DocStart: p = TextPos(); break;
    case DocEnd: p = {int(m_lines.size()) - 1, int(m_lines.back().size())}; break;
    // Skips separators, then the word before them: in "foo  bar" column 5 goes to 0. It stops at
    // the start of the line and doesn't cross to the one above.
    case WordLeft:
      while (p.col > 0 && !Word(static_cast<unsigned char>(l[size_t(p.col - 1)]))) --p.col;
      while (p.col > 0 && Word(static_cast<unsigned char>(l[size_t(p.col - 1)]))) --p.col;
      break;
    case WordRight:
      while (p.col < int(l.size()) && Word(static_cast<unsigned char>(l[size_t(p.col)]))) ++p.col;
      while (p.col < int(l.size()) && !Word(static_cast<unsigned char>(l[size_t(p.col)]))) ++p.col;
      break;
  }
  MoveTo(p, extend);
}

// Must run before the edit, since it stores the state to return to. A new edit also makes the redo
// states meaningless, so they are dropped.
void TextBuffer::Push() {
  m_undo.push_back({m_lines, m_caret, m_anchor});
  if (m_undo.size() > kHistory) m_undo.erase(m_undo.begin());
  m_redo.clear();
  m_modified = true;
}

void TextBuffer::EraseRange(TextPos a, TextPos b) {
  if (b < a) std::swap(a, b);
  // Copied before anything changes, because both ends may lie on the same line.
  std::string tail = m_lines[size_t(b.line)].substr(size_t(b.col));
  m_lines[size_t(a.line)] = m_lines[size_t(a.line)].substr(0, size_t(a.col)) + tail;
  m_lines.erase(m_lines.begin() + a.line + 1, m_lines.begin() + b.line + 1);
  m_caret = m_anchor = a;
}

void TextBuffer::DeleteSelection() {
  if (!HasSelection()) return;
  Push();
  EraseRange(m_caret, m_anchor);
}

void TextBuffer::Insert(const std::string& text) {
  Push();
  // Calls EraseRange and not DeleteSelection, so replacing a selection takes one undo step instead
  // of two.
  if (HasSelection()) EraseRange(m_caret, m_anchor);
  std::string tail = m_lines[size_t(m_caret.line)].substr(size_t(m_caret.col));
  m_lines[size_t(m_caret.line)].resize(size_t(m_caret.col));
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      m_lines.insert(m_lines.begin() + m_caret.line + 1, std::string());
      ++m_caret.line;
    } else {
      m_lines[size_t(m_caret.line)] += c;
    }
  }
  // Set before the tail is joined on again, so the caret lands after the new text. "x\ny" inserted
  // at column 1 of "ab" gives "ax" and "yb" with the caret before "b".
  m_caret.col = int(m_lines[size_t(m_caret.line)].size());
  m_lines[size_t(m_caret.line)] += tail;
  m_anchor = m_caret;
}

void TextBuffer::NewLine() {
  const std::string& l = m_lines[size_t(std::min(m_caret, m_anchor).line)];
  size_t indent = 0;
  while (indent < l.size() && (l[indent] == ' ' || l[indent] == '\t')) ++indent;
  // The indent is cut at the selection's start column. Splitting "    x" at column 2 adds two
  // blanks to the two that move down, which keeps "x" at column 4.
  Insert("\n" + l.substr(0, std::min(indent, size_t(std::min(m_caret, m_anchor).col))));
}

void TextBuffer::Backspace() {
  if (HasSelection()) return DeleteSelection();
  if (m_caret == TextPos()) return;
  TextPos end = m_caret;
  // Lets the caret move find the start of the previous character, or the end of the line above, in
  // which case the erase joins the two lines.
  MoveCaret(Left, false);
  Push();
  EraseRange(m_caret, end);
}

void TextBuffer::Delete() {
  if (HasSelection()) return DeleteSelection();
  TextPos start = m_caret;
  MoveCaret(Right, false);
  // The caret didn't move, so this is the end of the text, and no snapshot is taken.
  if (m_caret == start) return;
  TextPos end = m_caret;
  // Put back before Push, so that an undo returns the caret to where it was.
  m_caret = m_anchor = start;
  Push();
  EraseRange(start, end);
}

// Moves one state from one history to the other, keeping the present there.
bool TextBuffer::Travel(std::vector<State>& from, std::vector<State>& to) {
  if (from.empty()) return false;
  to.push_back({m_lines, m_caret, m_anchor});
  State s = std::move(from.back());
  from.pop_back();
  m_lines = std::move(s.lines);
  m_caret = s.caret;
  m_anchor = s.anchor;
  m_modified = true;
  return true;
}

bool TextBuffer::Undo() { return Travel(m_undo, m_redo); }
bool TextBuffer::Redo() { return Travel(m_redo, m_undo); }

std::vector<ColouredSpan> ColourLine(const std::string& s) {
  static const std::set<std::string> keywords = {
      "and", "as", "boolean", "byref", "byval", "call", "case", "const", "date", "dim", "do", "double", "each",
      "else", "elseif", "empty", "end", "eqv", "err", "error", "exit", "explicit", "false", "for", "function",
      "global", "goto", "if", "imp", "in", "integer", "is", "let", "like", "long", "loop", "mod", "new", "next",
      "not", "nothing", "null", "object", "on", "option", "optional", "or", "preserve", "private", "public", "redim", "rem",
      "resume", "select", "set", "single", "static", "step", "stop", "string", "sub", "then", "to", "true",
      "until", "variant", "wend", "while", "with", "xor"};
  std::vector<ColouredSpan> out;
  int n = int(s.size()), i = 0;
  // Joins touching spans of one kind, so "a+b" comes out as one plain span from 0 to 3.
  auto add = [&](int b, int e, Span k) {
    if (b >= e) return;
    if (!out.empty() && out.back().kind == k && out.back().end == b) out.back().end = e;
    else out.push_back({b, e, k});
  };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[size_t(i)]);
    if (c == '\'') {
      add(i, n, Span::Comment);
      break;
    }
    if (c == '"') {
      int j = i + 1;
      while (j < n) {
        if (s[size_t(j)] == '"') {
          // A doubled quote belongs to the string: "a""b" is a single span. An unclosed string
          // runs to the end of the line.
          if (j + 1 < n && s[size_t(j + 1)] == '"') {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      add(i, j, Span::String);
      i = j;
      continue;
    }
    if (std::isalpha(c) || c == '_' || c >= 0x80 || c == '#') {
      int j = i + 1;
      while (j < n && Word(static_cast<unsigned char>(s[size_t(j)]))) ++j;
      std::string w = Lower(s.substr(size_t(i), size_t(j - i)));
      // After a dot, a keyword is a member name, as in x.End, and stays plain.
      bool member = i > 0 && s[size_t(i - 1)] == '.';
      if (w == "rem" && !member) {
        add(i, n, Span::Comment);
        break;
      }
      add(i, j, (!member && (keywords.count(w) || w == "#include")) ? Span::Keyword : Span::Plain);
      i = j;
      continue;
    }
    add(i, i + 1, Span::Plain);
    ++i;
  }
  return out;
}

}  // namespace kest::basic
