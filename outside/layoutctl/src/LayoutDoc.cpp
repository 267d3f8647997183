/*
 * Keeps an editable document as a list of blocks, each a paragraph or a table, and changes it
 * around one caret. Callers name places by counted position or by column and line, and PosOf,
 * WhereOf and LineOf convert between these by walking the blocks in order. Text, marks and
 * pictures go in at the caret and move it on, while format changes go to the half-open selection.
 * Atoms hold indexes into the shared format and picture lists, whose entries stay in place until
 * ClearAll. The block list is never empty, and code that takes its last block relies on that.
 */
#include "LayoutDoc.h"

#include <kest/utf.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace layout {

namespace {
// Marks add nothing, so the result is a number of positions and can be less than atoms.size(); it
// is no atom index.
long Counted(const Para& p) {
  long n = 0;
  for (const Atom& a : p.atoms) n += a.Counts();
  return n;
}

// The insertion index after `k` counted atoms of the paragraph.
size_t IndexAfter(const Para& p, long k) {
  // Stops as soon as k is used up, so a mark right after the last counted atom stays behind the
  // index. With atoms a, mark, b, k = 1 gives 1 and k = 2 gives 3.
  size_t i = 0;
  for (; i < p.atoms.size() && k > 0; ++i) k -= p.atoms[i].Counts();
  return i;
}

// Every paragraph in document order, with its place.
template <class D, class F>
void ForEachPara(D& blocks, F&& f) {
  // When f returns false the whole walk ends, not just the current block. f must not insert
  // blocks, since blk refers into the vector.
  for (size_t b = 0; b < blocks.size(); ++b) {
    auto& blk = blocks[b];
    if (!blk.table) {
      if (!f(Where{b, -1, -1, 0}, blk.para)) return;
      continue;
    }
    for (size_t r = 0; r < blk.rows.size(); ++r)
      for (size_t c = 0; c < blk.rows[r].cells.size(); ++c)
        if (!f(Where{b, int(r), int(c), 0}, blk.rows[r].cells[c].para)) return;
  }
}

bool SamePara(const Where& a, const Where& b) { return a.block == b.block && a.row == b.row && a.col == b.col; }
}  // namespace

Doc::Doc() { ClearAll(); }

void Doc::ClearAll() {
  // One empty paragraph and one default format remain, so the caret and m_insertFmt point at
  // something real. Cell ids and table numbers start over, so an id kept from before can name a
  // new cell.
  m_blocks.assign(1, Block{});
  m_formats.assign(1, CharFormat{});
  m_pictures.clear();
  m_caret = {};
  m_selStart = m_selEnd = 0;
  m_insertFmt = 0;
  m_breakPending = false;
  m_nextCell = 1;
  m_tables = 0;
}

// Equal formats share one index, and entries are only added, so the index in an atom stays valid.
// The push_back can move the list, so hold no reference into m_formats across this call.
uint32_t Doc::Intern(const CharFormat& f) {
  for (size_t i = 0; i < m_formats.size(); ++i)
    if (m_formats[i] == f) return uint32_t(i);
  m_formats.push_back(f);
  return uint32_t(m_formats.size() - 1);
}

// Checks no bounds: w must name an existing block and, when row is not negative, an existing cell.
const Para& Doc::ParaAt(const Where& w) const {
  const Block& b = m_blocks[w.block];
  return w.row >= 0 ? b.rows[size_t(w.row)].cells[size_t(w.col)].para : b.para;
}
Para& Doc::ParaAt(const Where& w) { return const_cast<Para&>(static_cast<const Doc*>(this)->ParaAt(w)); }

long Doc::Length() const {
  long n = 0;
  ForEachPara(m_blocks, [&](const Where&, const Para& p) {
    n += Counted(p);
    return true;
  });
  return n;
}

long Doc::PosOf(const Where& w) const {
  long n = 0;
  ForEachPara(m_blocks, [&](const Where& at, const Para& p) {
    // A place whose paragraph is not met adds up to the full length.
    if (SamePara(at, w)) {
      for (size_t i = 0; i < w.atom && i < p.atoms.size(); ++i) n += p.atoms[i].Counts();
      return false;
    }
    n += Counted(p);
    return true;
  });
  return n;
}

Where Doc::WhereOf(long pos) const {
  pos = std::clamp(pos, 0L, Length());
  // The end of one paragraph and the start of the next share a position, so the caret's own place
  // wins. With "ab" and "cd", position 2 is the start of "cd" if the caret stands there, otherwise
  // the end of "ab".
  if (pos == PosOf(m_caret)) return m_caret;
  Where found{};
  long acc = 0;
  ForEachPara(m_blocks, [&](const Where& at, const Para& p) {
    long n = Counted(p);
    if (pos <= acc + n) {
      found = at;
      found.atom = IndexAfter(p, pos - acc);
      return false;
    }
    acc += n;
    return true;
  });
  return found;
}

size_t Doc::LineOf(const Where& w) const {
  size_t line = 0;
  for (size_t b = 0; b < w.block; ++b) line += m_blocks[b].table ? m_blocks[b].rows.size() : 1;
  return line + size_t(std::max(w.row, 0));
}

long Doc::LineCount() const {
  long n = 0;
  for (const Block& b : m_blocks) n += b.table ? long(b.rows.size()) : 1;
  // An empty last paragraph is where the next line would start.
  const Block& last = m_blocks.back();
  // "a" and a newline make two blocks but one line; a document of a single empty paragraph still
  // has one line.
  if (m_blocks.size() > 1 && !last.table && last.para.atoms.empty()) --n;
  return n;
}

// Line and column count from 0, and a column past the end stops at the end. This can add an empty
// paragraph, so that the caret has a place after a table or past the last line.
void Doc::MoveCaret(long column, long line) {
  m_breakPending = false;
  line = std::max(line, 0L);
  long at = 0;
  for (size_t b = 0; b < m_blocks.size(); ++b) {
    long lines = m_blocks[b].table ? long(m_blocks[b].rows.size()) : 1;
    if (line < at + lines) {
      if (!m_blocks[b].table) {
        const Para& p = m_blocks[b].para;
        m_caret = {b, -1, -1, IndexAfter(p, std::clamp(column, 0L, Counted(p)))};
      } else {
        // The caret stands outside tables: in the paragraph after this one.
        if (b + 1 >= m_blocks.size() || m_blocks[b + 1].table) m_blocks.insert(m_blocks.begin() + long(b) + 1, Block{});
        m_caret = {b + 1, -1, -1, 0};
      }
      m_selStart = m_selEnd = CaretPos();
      return;
    }
    at += lines;
  }
  // Past the last line: the empty paragraph at the end, made when missing.
  const Block& last = m_blocks.back();
  if (last.table || !last.para.atoms.empty()) m_blocks.push_back(Block{});
  m_caret = {m_blocks.size() - 1, -1, -1, 0};
  m_selStart = m_selEnd = CaretPos();
}

// In a table row the column runs on across the cells: with "ab" and "cde", the place after c is
// column 3.
void Doc::PosToColumnLine(long pos, long* column, long* line) const {
  Where w = WhereOf(pos);
  long col = 0;
  const Para& p = ParaAt(w);
  for (size_t i = 0; i < w.atom && i < p.atoms.size(); ++i) col += p.atoms[i].Counts();
  if (w.row >= 0) {
    // Within a row the cells before count too.
    const Row& r = m_blocks[w.block].rows[size_t(w.row)];
    for (int c = 0; c < w.col; ++c) col += Counted(r.cells[size_t(c)].para);
  }
  if (column) *column = col;
  if (line) *line = long(LineOf(w));
}

void Doc::SetSelection(long start, long end) {
  long n = Length();
  start = std::clamp(start, 0L, n);
  end = std::clamp(end, 0L, n);
  // Has to come before the swap: a call with 5 and 2 puts the caret at 2 and selects 2 up to 5.
  m_caret = WhereOf(end);  // the caret stands at the end that moved last
  if (start > end) std::swap(start, end);
  m_selStart = start;
  m_selEnd = end;
  m_breakPending = false;
}

void Doc::GetSelection(long* start, long* end) const {
  if (start) *start = m_selStart;
  if (end) *end = m_selEnd;
}

// The atoms behind the caret move to a new block with the same paragraph format, and the caret
// goes to its start. The insert can move the blocks, so b is dead after it.
void Doc::EndParagraphAtCaret() {
  if (m_caret.row >= 0) return;  // a cell is one paragraph
  Block& b = m_blocks[m_caret.block];
  Block next;
  next.para.fmt = b.para.fmt;
  next.para.atoms.assign(b.para.atoms.begin() + long(m_caret.atom), b.para.atoms.end());
  b.para.atoms.resize(m_caret.atom);
  m_blocks.insert(m_blocks.begin() + long(m_caret.block) + 1, std::move(next));
  m_caret = {m_caret.block + 1, -1, -1, 0};
}

void Doc::InsertText(const std::string& utf8) {
  size_t i = 0;
  char32_t cp;
  while (i < utf8.size()) {
    kest::DecodeUtf8(utf8, i, cp);
    // Skipping this makes CR LF a single break.
    if (cp == '\r') continue;
    if (cp == '\n') {
      EndParagraphAtCaret();
      continue;
    }
    // Fetched again for each character, because a newline can have moved the blocks.
    Para& p = ParaAt(m_caret);
    Atom a;
    a.ch = cp;
    a.fmt = m_insertFmt;
    p.atoms.insert(p.atoms.begin() + long(m_caret.atom), a);
    ++m_caret.atom;
  }
  // The break set up by InsertMark comes after the whole text, even when the text is empty.
  if (m_breakPending) EndParagraphAtCaret();
  m_breakPending = false;
  m_selStart = m_selEnd = CaretPos();
}

// The caret's atom index grows but its position stays, as a mark takes none. Moving the caret or
// setting a selection before the next InsertText cancels the break.
void Doc::InsertMark(const std::string& text) {
  Para& p = ParaAt(m_caret);
  Atom a;
  a.kind = Atom::Mark;
  a.mark = text;
  p.atoms.insert(p.atoms.begin() + long(m_caret.atom), a);
  ++m_caret.atom;
  m_breakPending = true;
}

namespace {
// Reads little-endian without a bounds check; the callers test the size first.
uint16_t Word(const std::vector<BYTE>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t DWord(const std::vector<BYTE>& b, size_t at) { return Word(b, at) | uint32_t(Word(b, at + 2)) << 16; }
}  // namespace

bool Doc::InsertPictureFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<BYTE> bits((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Picture pic;
  // A placeable header gives the size in its own units per inch.
  if (bits.size() >= 22 && DWord(bits, 0) == 0x9AC6CDD7u) {
    long w = int16_t(Word(bits, 10)) - int16_t(Word(bits, 6));
    long h = int16_t(Word(bits, 12)) - int16_t(Word(bits, 8));
    long perInch = Word(bits, 14);
    if (perInch > 0 && w > 0 && h > 0) {
      // An inch is 254 tenths of a millimetre, so 2880 units at 1440 per inch give 508.
      pic.width = w * 254 / perInch;
      pic.height = h * 254 / perInch;
    }
    // The bits kept must begin with the metafile's own header, which the check below and
    // SetMetaFileBitsEx in the painter expect.
    bits.erase(bits.begin(), bits.begin() + 22);
  }
  if (bits.size() < 18 || (Word(bits, 0) != 1 && Word(bits, 0) != 2) || Word(bits, 2) != 9) return false;
  // The window extent the picture sets is its size in its logical units (0.1 mm for ours).
  for (size_t at = 18; at + 6 <= bits.size();) {
    uint32_t words = DWord(bits, at);
    // Sizes are in 16-bit words and include the record's own 3-word head, so a size of 0 would
    // loop for ever. A record running past the end stops the scan, but the picture is still taken.
    if (words < 3 || at + size_t(words) * 2 > bits.size()) break;
    if (Word(bits, at + 4) == 0x020C && words >= 5) {
      // Height is stored before width. The scan goes on, so the last usable extent wins, also over
      // the placeable header's size.
      long h = int16_t(Word(bits, at + 6)), w = int16_t(Word(bits, at + 8));
      if (w > 0 && h > 0) {
        pic.width = w;
        pic.height = h;
      }
    }
    at += size_t(words) * 2;
  }
  pic.wmf = std::move(bits);
  m_pictures.push_back(std::move(pic));
  Para& p = ParaAt(m_caret);
  Atom a;
  a.kind = Atom::Picture;
  a.picture = int(m_pictures.size() - 1);
  a.fmt = m_insertFmt;
  p.atoms.insert(p.atoms.begin() + long(m_caret.atom), a);
  ++m_caret.atom;
  m_selStart = m_selEnd = CaretPos();
  return true;
}

// The outputs are set only on a hit, and the pointer holds only until a block, row or cell is
// inserted.
Cell* Doc::FindCell(long id, size_t* block, int* row, int* col) {
  for (size_t b = 0; b < m_blocks.size(); ++b)
    for (size_t r = 0; r < m_blocks[b].rows.size(); ++r)
      for (size_t c = 0; c < m_blocks[b].rows[r].cells.size(); ++c)
        if (m_blocks[b].rows[r].cells[c].id == id) {
          *block = b;
          *row = int(r);
          *col = int(c);
          return &m_blocks[b].rows[r].cells[c];
        }
  return nullptr;
}

// Returns the new cell's id. A known previous puts the cell to its right or in a new row beneath
// it; 0 or an unknown id starts a table. The cell is empty, so no position shifts and the
// selection can stay.
long Doc::InsertCell(bool newRow, long previous, long align, long width, long attribute) {
  Cell cell;
  cell.id = m_nextCell++;
  cell.width = std::max(width, 0L);
  cell.align = std::clamp(align, 0L, 2L);
  cell.attribute = attribute;
  size_t b = 0;
  int r = 0, c = 0;
  if (previous != 0 && FindCell(previous, &b, &r, &c)) {
    auto& rows = m_blocks[b].rows;
    if (newRow) {
      Row row;
      row.cells.push_back(std::move(cell));
      rows.insert(rows.begin() + r + 1, std::move(row));
      // The caret is held as indexes, so it has to move along when a row goes in above it.
      if (m_caret.block == b && m_caret.row > r) ++m_caret.row;
    } else {
      auto& cells = rows[size_t(r)].cells;
      cells.insert(cells.begin() + c + 1, std::move(cell));
      if (m_caret.block == b && m_caret.row == r && m_caret.col > c) ++m_caret.col;
    }
    return m_nextCell - 1;
  }
  // A new table at the caret: before an empty paragraph, after a finished one,
  // or splitting the paragraph; after the table the caret stands in.
  Block table;
  table.table = true;
  table.number = ++m_tables;
  table.rows.push_back(Row{});
  table.rows[0].cells.push_back(std::move(cell));
  size_t at = m_caret.block;
  if (m_caret.row >= 0) {
    at = m_caret.block + 1;
  } else if (m_blocks[at].para.atoms.empty()) {
    // The table takes this index, so the caret goes up by one to stay with its empty paragraph.
    ++m_caret.block;
  } else if (m_caret.atom >= m_blocks[at].para.atoms.size()) {
    ++at;
  } else {
    // From block 2 the split moves the caret to block 3; the table then goes in at 3 and the
    // caret's half becomes 4.
    EndParagraphAtCaret();
    at = m_caret.block;
    ++m_caret.block;
  }
  m_blocks.insert(m_blocks.begin() + long(at), std::move(table));
  return m_nextCell - 1;
}

bool Doc::MoveToCell(long table, long row, long column) {
  size_t found = m_blocks.size();
  for (size_t b = 0; b < m_blocks.size(); ++b)
    if (m_blocks[b].table && (found == m_blocks.size() || m_blocks[b].number == table)) {
      found = b;
      if (m_blocks[b].number == table) break;
    }
  if (found == m_blocks.size()) return false;
  // An unknown table is the last one; rows and columns out of range are clamped.
  if (m_blocks[found].number != table)
    for (size_t b = m_blocks.size(); b-- > 0;)
      if (m_blocks[b].table) {
        // Last by place in the document, which need not be the highest number, since a newer table
        // can stand further up.
        found = b;
        break;
      }
  const Block& t = m_blocks[found];
  // The clamps need a row and a cell in it; InsertCell creates each row with its first cell.
  int r = int(std::clamp(row, 0L, long(t.rows.size()) - 1));
  int c = int(std::clamp(column, 0L, long(t.rows[size_t(r)].cells.size()) - 1));
  m_caret = {found, r, c, t.rows[size_t(r)].cells[size_t(c)].para.atoms.size()};
  m_breakPending = false;
  m_selStart = m_selEnd = CaretPos();
  return true;
}

bool Doc::SetCellWidth(long width) {
  if (m_caret.row < 0) return false;
  m_blocks[m_caret.block].rows[size_t(m_caret.row)].cells[size_t(m_caret.col)].width = std::max(width, 0L);
  return true;
}

bool Doc::SetCellText(const std::string& utf8, long id) {
  size_t b;
  int r, c;
  Cell* cell = FindCell(id, &b, &r, &c);
  if (!cell) return false;
  cell->para.atoms.clear();
  size_t i = 0;
  char32_t cp;
  while (i < utf8.size()) {
    kest::DecodeUtf8(utf8, i, cp);
    // Line breaks are dropped because a cell is one paragraph.
    if (cp == '\r' || cp == '\n') continue;
    Atom a;
    a.ch = cp;
    a.fmt = m_insertFmt;
    cell->para.atoms.push_back(a);
  }
  // A shorter text could leave the caret's index past the end, where the next insert would be
  // invalid.
  if (m_caret.block == b && m_caret.row == r && m_caret.col == c)
    m_caret.atom = std::min(m_caret.atom, cell->para.atoms.size());
  return true;
}

template <class F>
void Doc::EachSelectedChar(F&& f) {
  long pos = 0;
  ForEachPara(m_blocks, [&](const Where&, Para& p) {
    for (Atom& a : p.atoms) {
      if (!a.Counts()) continue;
      if (pos >= m_selStart && pos < m_selEnd) f(a);
      ++pos;
    }
    return pos < m_selEnd;
  });
}

// Changes a copy, never the list entry: other atoms share that entry, and Intern can move the
// list. With nothing selected, only text inserted later takes the change.
template <class F>
void Doc::ChangeFormat(F&& change) {
  if (m_selStart == m_selEnd) {
    CharFormat f = m_formats[m_insertFmt];
    change(f);
    m_insertFmt = Intern(f);
    return;
  }
  EachSelectedChar([&](Atom& a) {
    CharFormat f = m_formats[a.fmt];
    change(f);
    a.fmt = Intern(f);
  });
}

void Doc::SetCharFont(const std::string& face, long points) {
  ChangeFormat([&](CharFormat& f) {
    // An empty face or a size of 0 or less leaves that part as it was.
    if (!face.empty()) f.face = face;
    if (points > 0) f.points = int(std::min(points, 1638L));
  });
}

void Doc::SetCharStyle(long style, bool on) {
  ChangeFormat([&](CharFormat& f) {
    // Bits not set are left alone: 5 switches bold and underline and keeps italic.
    if (style & 1) f.bold = on;
    if (style & 2) f.italic = on;
    if (style & 4) f.underline = on;
  });
}

void Doc::SetCharColor(COLORREF color) {
  ChangeFormat([&](CharFormat& f) { f.color = color & 0xFFFFFF; });
}

void Doc::SetCharBackColor(COLORREF color) {
  ChangeFormat([&](CharFormat& f) { f.back = color & 0xFFFFFF; });
}

void Doc::ResetCharStyle() {
  ChangeFormat([](CharFormat& f) { f.bold = f.italic = f.underline = false; });
}

// Falls back to the insertion format when nothing stands at pos, as at the document's end. The
// reference lasts until a format is added or ClearAll runs.
const CharFormat& Doc::FormatAt(long pos) const {
  long at = 0;
  const CharFormat* found = &m_formats[m_insertFmt];
  ForEachPara(m_blocks, [&](const Where&, const Para& p) {
    for (const Atom& a : p.atoms) {
      if (!a.Counts()) continue;
      if (at++ == pos) {
        found = &m_formats[a.fmt];
        return false;
      }
    }
    return true;
  });
  return *found;
}

// The paragraphs holding a selected position; the caret's when none does.
ParaFormat Doc::GetParaFormat() const {
  const Para* first = nullptr;
  long pos = 0;
  ForEachPara(m_blocks, [&](const Where&, const Para& p) {
    long n = Counted(p);
    // This also fits an empty selection inside a paragraph: for "abcd" at 2, 4 > 2 and 0 < 2. At
    // either edge it fails, and the caret's paragraph decides.
    if (n > 0 && pos + n > m_selStart && pos < m_selEnd) {
      first = &p;
      return false;
    }
    pos += n;
    return true;
  });
  return (first ? *first : ParaAt(m_caret)).fmt;
}

void Doc::SetParaFormat(const ParaFormat& fmt) {
  ParaFormat f = fmt;
  f.align = std::clamp(f.align, 0, 3);
  bool any = false;
  long pos = 0;
  ForEachPara(m_blocks, [&](const Where&, Para& p) {
    long n = Counted(p);
    if (n > 0 && pos + n > m_selStart && pos < m_selEnd) {
      p.fmt = f;
      any = true;
    }
    pos += n;
    return pos < m_selEnd || m_selStart == m_selEnd;
  });
  if (!any) ParaAt(m_caret).fmt = f;
}

// Each position gives one code point, with U+FFFC for a picture. The added newlines and tabs take
// no position, so text offsets and positions part after the first paragraph.
std::string Doc::PlainText() const {
  std::string out;
  auto para = [&](const Para& p) {
    for (const Atom& a : p.atoms) {
      if (a.kind == Atom::Char) kest::AppendUtf8(out, a.ch);
      if (a.kind == Atom::Picture) kest::AppendUtf8(out, 0xFFFC);
    }
  };
  for (const Block& b : m_blocks) {
    if (!b.table) {
      para(b.para);
      out += "\n";
      continue;
    }
    for (const Row& r : b.rows) {
      for (const Cell& c : r.cells) {
        para(c.para);
        out += "\t";
      }
      out += "\n";
    }
  }
  return out;
}

}  // namespace layout
