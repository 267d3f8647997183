// The editor's model: lines of UTF-8 text, a caret and a selection anchor
// (line and byte column, always on a character boundary), an undo and redo
// history of whole states, and the modified flag.
#pragma once
#include <string>
#include <vector>

namespace kest::basic {

struct TextPos {
  int line = 0;
  int col = 0;  // byte offset in the line
  bool operator==(const TextPos& o) const { return line == o.line && col == o.col; }
  bool operator<(const TextPos& o) const { return line < o.line || (line == o.line && col < o.col); }
};

class TextBuffer {
 public:
  TextBuffer();
  void SetText(const std::string& text);  // clears the history and the modified flag
  std::string Text() const;               // lines joined by "\n"
  const std::vector<std::string>& Lines() const { return m_lines; }

  TextPos Caret() const { return m_caret; }
  TextPos Anchor() const { return m_anchor; }
  bool HasSelection() const { return !(m_caret == m_anchor); }
  std::string Selected() const;
  // Moves the caret; with `extend` the anchor stays and the selection grows.
  void MoveTo(TextPos p, bool extend);
  void SelectAll();
  enum Move { Left, Right, Up, Down, LineStart, LineEnd, DocStart, DocEnd, WordLeft, WordRight };
  void MoveCaret(Move m, bool extend, int pageLines = 1);

  // Edits: each is one step of the history and sets the modified flag.
  void Insert(const std::string& text);  // replaces the selection
  void NewLine();                        // keeps the indentation of the line
  void Backspace();
  void Delete();
  void DeleteSelection();
  bool Undo();
  bool Redo();
  bool CanUndo() const { return !m_undo.empty(); }
  bool CanRedo() const { return !m_redo.empty(); }

  bool Modified() const { return m_modified; }
  void SetModified(bool on) { m_modified = on; }

 private:
  struct State {
    std::vector<std::string> lines;
    TextPos caret, anchor;
  };
  void Push();
  bool Travel(std::vector<State>& from, std::vector<State>& to);
  void EraseRange(TextPos a, TextPos b);
  TextPos Clamp(TextPos p) const;
  std::vector<std::string> m_lines;
  TextPos m_caret, m_anchor;
  std::vector<State> m_undo, m_redo;
  bool m_modified = false;
};

// Colouring of one line: spans of [begin, end) bytes with their kind.
enum class Span { Plain, Keyword, String, Comment };
struct ColouredSpan {
  int begin, end;
  Span kind;
};
std::vector<ColouredSpan> ColourLine(const std::string& line);

}  // namespace kest::basic
