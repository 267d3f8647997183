// The layout control's document: paragraphs of characters with character
// formats, zero-width marks, pictures and tables of cells, with a caret and
// a selection in positions. A character and a picture take one position;
// marks and paragraph ends take none. A mark makes the paragraph end after
// the text inserted next. Lines are the paragraphs and the table rows, in
// order; a table row's cells are one line.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace layout {

struct CharFormat {
  std::string face = "Arial";
  int points = 10;
  bool bold = false, italic = false, underline = false;
  COLORREF color = RGB(0, 0, 0);
  COLORREF back = RGB(255, 255, 255);
  friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

struct ParaFormat {
  int align = 0;        // 0 left, 1 centre, 2 right, 3 justified
  double first = 0;     // cm: the first line's indent
  double second = 0;    // cm: the following lines'
};

struct Atom {
  enum Kind : uint8_t { Char, Picture, Mark } kind = Char;
  char32_t ch = 0;
  uint32_t fmt = 0;     // index into the document's formats
  int picture = -1;     // index into the document's pictures
  std::string mark;     // what InsertMark was given
  bool Counts() const { return kind != Mark; }
};

struct Para {
  std::vector<Atom> atoms;
  ParaFormat fmt;
};

struct Cell {
  long id = 0;
  long width = 0;       // twips
  long align = 0;       // 0 left, 1 centre, 2 right
  long attribute = 0;   // kept, not interpreted
  Para para;
};

struct Row {
  std::vector<Cell> cells;
};

struct Block {
  bool table = false;
  Para para;                // a paragraph block
  std::vector<Row> rows;    // a table block
  long number = 0;          // a table's number, counted from 1 since the last ClearAll
};

struct Picture {
  std::vector<BYTE> wmf;    // the Windows metafile's bits
  long width = 500, height = 300;  // 0.1 mm
};

// A place in the document: a paragraph (of a block, or of a table cell) and
// an insertion index among its atoms.
struct Where {
  size_t block = 0;
  int row = -1, col = -1;
  size_t atom = 0;
};

class Doc {
 public:
  Doc();

  // --- structure
  void ClearAll();
  long Length() const;             // positions in all
  long CaretPos() const { return PosOf(m_caret); }
  long LineCount() const;
  void MoveCaret(long column, long line);
  void PosToColumnLine(long pos, long* column, long* line) const;
  void SetSelection(long start, long end);
  void GetSelection(long* start, long* end) const;
  void InsertText(const std::string& utf8);
  void InsertMark(const std::string& text);
  // Reads a Windows metafile file and inserts it at the caret; false when
  // the file is no metafile.
  bool InsertPictureFile(const std::string& path);
  long InsertCell(bool newRow, long previous, long align, long width, long attribute);
  bool MoveToCell(long table, long row, long column);
  bool SetCellWidth(long width);
  bool SetCellText(const std::string& utf8, long cell);

  // --- formats of the selection (of the insertion when it is empty)
  void SetCharFont(const std::string& face, long points);
  void SetCharStyle(long style, bool on);  // 1 bold, 2 italic, 4 underline
  void SetCharColor(COLORREF color);
  void SetCharBackColor(COLORREF color);
  void ResetCharStyle();
  ParaFormat GetParaFormat() const;  // of the selection's first paragraph
  void SetParaFormat(const ParaFormat& fmt);

  // --- reading
  const CharFormat& FormatAt(long pos) const;  // the character's at pos
  std::string PlainText() const;  // characters in order; paragraphs and rows end with "\n", cells with "\t"
  const std::vector<Block>& Blocks() const { return m_blocks; }
  const std::vector<CharFormat>& Formats() const { return m_formats; }
  const std::vector<Picture>& Pictures() const { return m_pictures; }
  const CharFormat& Format(uint32_t i) const { return m_formats[i]; }
  Where Caret() const { return m_caret; }

  // Position of a place, and the place of a position (a position between
  // two paragraphs is the end of the first, or the caret's own place).
  long PosOf(const Where& w) const;
  Where WhereOf(long pos) const;
  const Para& ParaAt(const Where& w) const;
  size_t LineOf(const Where& w) const;

 private:
  Para& ParaAt(const Where& w);
  uint32_t Intern(const CharFormat& f);
  template <class F>
  void EachSelectedChar(F&& f);
  template <class F>
  void ChangeFormat(F&& change);
  void EndParagraphAtCaret();
  Cell* FindCell(long id, size_t* block, int* row, int* col);

  std::vector<Block> m_blocks;
  std::vector<CharFormat> m_formats;
  std::vector<Picture> m_pictures;
  Where m_caret;
  long m_selStart = 0, m_selEnd = 0;
  uint32_t m_insertFmt = 0;
  bool m_breakPending = false;
  long m_nextCell = 1;
  long m_tables = 0;
};

// The document as RTF: font and colour tables, paragraphs with alignment and
// indents, character runs, tables, pictures as Windows metafiles, and the
// sections between the header and footer separators as header and footer.
std::string WriteRtf(const Doc& doc);

}  // namespace layout
