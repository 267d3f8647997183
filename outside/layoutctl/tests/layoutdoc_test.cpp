// The layout control's document: positions of texts, marks and pictures,
// lines and the caret, tables built and filled as the report view does,
// selections across tables, character and paragraph formats on ranges, the
// header and footer bands, and the RTF an independent reader takes.
#include <gtest/gtest.h>
#include <kest/testenv.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "LayoutDoc.h"
#include "LayoutSections.h"

using layout::CharFormat;
using layout::Doc;

#include "shell.h"

namespace {

using layouttest::Shell;

// The view's way of writing a text: its mark when it ends a paragraph, then
// the text; the range it then formats.
long WriteText(Doc& d, const std::string& text, bool endsParagraph) {
  long at = d.CaretPos();
  if (endsParagraph) d.InsertMark(text);
  d.InsertText(text);
  return at;
}

// A table of rows x columns as the view builds it: the whole grid first,
// then each cell moved to, sized and filled, then the caret after it.
void WriteTable(Doc& d, const std::vector<std::vector<std::string>>& cells, long table) {
  long prev = 0;
  for (const auto& row : cells)
    for (size_t c = 0; c < row.size(); ++c) {
      prev = d.InsertCell(c == 0, prev, 0, 11907 / long(row.size()), 0);
      d.SetCellText("", prev);
    }
  for (size_t r = 0; r < cells.size(); ++r)
    for (size_t c = 0; c < cells[r].size(); ++c) {
      d.MoveToCell(table, long(r), long(c));
      d.SetCellWidth(11907 / long(cells[r].size()));
      d.InsertText(cells[r][c]);
    }
  d.MoveCaret(0, d.LineCount());
}

TEST(LayoutDoc, TextsCountTheirCharactersAndMarksNothing) {
  Doc d;
  EXPECT_EQ(0, WriteText(d, "Hello", false));
  d.InsertMark("between");
  EXPECT_EQ(5, d.CaretPos());
  EXPECT_EQ(5, WriteText(d, "Welt", false));
  EXPECT_EQ(9, d.CaretPos());
  EXPECT_EQ(9, d.Length());
  // The mark ended the paragraph after the text that followed it.
  EXPECT_EQ("HelloWelt\n", d.PlainText().substr(0, 10));
  EXPECT_EQ(1, d.LineCount());
  WriteText(d, "Next", false);
  EXPECT_EQ("HelloWelt\nNext\n", d.PlainText());
  EXPECT_EQ(2, d.LineCount());
  // Text in other scripts counts characters, not bytes.
  d.InsertText("Gr\xC3\xBC\xC3\x9F\x65");
  EXPECT_EQ(18, d.Length());
}

TEST(LayoutDoc, PosToColumnLineInvertsMoveCaret) {
  Doc d;
  WriteText(d, "first line", true);
  WriteText(d, "second", true);
  WriteText(d, "", true);  // an empty paragraph between
  WriteText(d, "fourth one", false);
  struct Case {
    long column, line;     // given to MoveCaret
    long wantCol, wantLine;  // where the caret stands
  } cases[] = {
      {0, 0, 0, 0},  {4, 0, 4, 0},   {10, 0, 10, 0}, {99, 0, 10, 0}, {0, 1, 0, 1},  {6, 1, 6, 1},
      {0, 3, 0, 3},  {-5, 3, 0, 3}, {3, -2, 3, 0},  {10, 3, 10, 3}, {2, 9, 0, 4},
  };
  for (const Case& c : cases) {
    d.MoveCaret(c.column, c.line);
    long col = -1, line = -1;
    d.PosToColumnLine(d.CaretPos(), &col, &line);
    EXPECT_EQ(c.wantCol, col) << c.column << "," << c.line;
    EXPECT_EQ(c.wantLine, line) << c.column << "," << c.line;
  }
  // Away from the caret a position between two paragraphs is the end of the first.
  d.MoveCaret(0, 0);
  long col = -1, line = -1;
  d.PosToColumnLine(10, &col, &line);
  EXPECT_EQ(10, col);
  EXPECT_EQ(0, line);
}

TEST(LayoutDoc, TablesAreBuiltThenMovedIntoAndFilledAsTheViewDoes) {
  Doc d;
  WriteText(d, "before", true);
  long first = d.InsertCell(true, 0, 1, 5953, 7);
  EXPECT_EQ(1, first);
  EXPECT_EQ(2, d.InsertCell(false, first, 1, 5953, 0));
  EXPECT_EQ(3, d.InsertCell(true, 2, 1, 5953, 0));
  EXPECT_EQ(4, d.InsertCell(false, 3, 1, 5953, 0));
  EXPECT_EQ(3, d.LineCount());  // the paragraph and two rows
  const char* texts[2][2] = {{"A", "BB"}, {"C", "DDD"}};
  for (long r = 0; r < 2; ++r)
    for (long c = 0; c < 2; ++c) {
      ASSERT_TRUE(d.MoveToCell(1, r, c));
      EXPECT_TRUE(d.SetCellWidth(2976 + c));
      long at = d.CaretPos();
      d.InsertText(texts[r][c]);
      EXPECT_EQ(at + long(strlen(texts[r][c])), d.CaretPos());
    }
  d.MoveCaret(0, d.LineCount());
  EXPECT_EQ(3, d.LineCount());  // the new empty line after the table is not counted yet
  long after = WriteText(d, "after", false);
  EXPECT_EQ(6 + 1 + 2 + 1 + 3, after);
  EXPECT_EQ("before\nA\tBB\t\nC\tDDD\t\nafter\n", d.PlainText());
  const layout::Block& table = d.Blocks()[1];
  ASSERT_TRUE(table.table);
  EXPECT_EQ(2977, table.rows[1].cells[1].width);
  EXPECT_EQ(7, table.rows[0].cells[0].attribute);
  EXPECT_EQ(1, table.rows[0].cells[0].align);

  // Positions inside the table give their row as the line and count the row's cells.
  long col = -1, line = -1;
  d.PosToColumnLine(6 + 1 + 2 + 1, &col, &line);  // behind "C"
  EXPECT_EQ(2, line);
  EXPECT_EQ(1, col);
  // Moving onto a table's line puts the caret after the table.
  d.MoveCaret(0, 1);
  EXPECT_EQ(after, d.CaretPos());

  // Unknown tables, rows and columns are clamped, never refused; no table is the only refusal.
  EXPECT_TRUE(d.MoveToCell(99, 7, 7));
  EXPECT_EQ(after, d.CaretPos());  // the end of "DDD" is where "after" starts
  EXPECT_TRUE(d.SetCellText("x", 4));
  EXPECT_FALSE(d.SetCellText("x", 42));
  Doc none;
  EXPECT_FALSE(none.MoveToCell(1, 0, 0));
  EXPECT_FALSE(none.SetCellWidth(10));
}

TEST(LayoutDoc, CharacterFormatsActOnTheSelectionAndReadBack) {
  Doc d;
  WriteText(d, "abcdefgh", false);
  struct Step {
    long start, end;
    void (*apply)(Doc&);
  } steps[] = {
      {2, 5, [](Doc& x) { x.SetCharFont("Courier", 14); }},
      {3, 7, [](Doc& x) { x.SetCharStyle(1 | 4, true); }},
      {0, 8, [](Doc& x) { x.SetCharStyle(2, true); }},
      {4, 5, [](Doc& x) { x.SetCharColor(RGB(200, 0, 0)); }},
      {4, 5, [](Doc& x) { x.SetCharBackColor(RGB(0, 0, 90)); }},
      {6, 99, [](Doc& x) { x.ResetCharStyle(); }},
  };
  for (const Step& s : steps) {
    d.SetSelection(s.start, s.end);
    s.apply(d);
  }
  struct Want {
    long pos;
    const char* face;
    int points;
    bool bold, italic, underline;
    COLORREF color, back;
  } want[] = {
      {1, "Arial", 10, false, true, false, 0, RGB(255, 255, 255)},
      {2, "Courier", 14, false, true, false, 0, RGB(255, 255, 255)},
      {3, "Courier", 14, true, true, true, 0, RGB(255, 255, 255)},
      {4, "Courier", 14, true, true, true, RGB(200, 0, 0), RGB(0, 0, 90)},
      {5, "Arial", 10, true, true, true, 0, RGB(255, 255, 255)},
      {6, "Arial", 10, false, false, false, 0, RGB(255, 255, 255)},
  };
  for (const Want& w : want) {
    const CharFormat& f = d.FormatAt(w.pos);
    EXPECT_EQ(w.face, f.face) << w.pos;
    EXPECT_EQ(w.points, f.points) << w.pos;
    EXPECT_EQ(w.bold, f.bold) << w.pos;
    EXPECT_EQ(w.italic, f.italic) << w.pos;
    EXPECT_EQ(w.underline, f.underline) << w.pos;
    EXPECT_EQ(w.color, f.color) << w.pos;
    EXPECT_EQ(w.back, f.back) << w.pos;
  }
  // The selection is kept in range and in order.
  d.SetSelection(99, -3);
  long s = -1, e = -1;
  d.GetSelection(&s, &e);
  EXPECT_EQ(0, s);
  EXPECT_EQ(8, e);
  EXPECT_EQ(0, d.CaretPos());  // at the end given last, as a selection made backwards has it
  // With nothing selected a format goes to what is typed next.
  d.SetSelection(8, 8);
  d.SetCharStyle(1, true);
  d.InsertText("Z");
  EXPECT_TRUE(d.FormatAt(8).bold);
}

TEST(LayoutDoc, ASelectionAcrossATableFormatsTheCellsAndTheTextsAround) {
  Doc d;
  WriteText(d, "head", true);
  WriteTable(d, {{"r0c0", "r0c1"}, {"r1c0", "r1c1"}}, 1);
  WriteText(d, "tail", false);
  ASSERT_EQ("head\nr0c0\tr0c1\t\nr1c0\tr1c1\t\ntail\n", d.PlainText());
  d.SetSelection(2, 4 + 4 * 3 + 2);  // from "ad" of head into "r1c1"
  d.SetCharStyle(1, true);
  for (long pos : {2L, 3L, 4L, 8L, 12L, 17L}) EXPECT_TRUE(d.FormatAt(pos).bold) << pos;
  for (long pos : {0L, 1L, 18L, 20L}) EXPECT_FALSE(d.FormatAt(pos).bold) << pos;
  long s = 0, e = 0;
  d.GetSelection(&s, &e);
  EXPECT_EQ(2, s);
  EXPECT_EQ(18, e);
}

TEST(LayoutDoc, ParagraphFormatsGoToTheParagraphsOfTheSelection) {
  Doc d;
  long a = WriteText(d, "one", true);
  long b = WriteText(d, "two", true);
  WriteText(d, "three", true);
  layout::ParaFormat centre;
  centre.align = 1;
  centre.first = 1.5;
  centre.second = 0.5;
  // A text's own range, as the view selects it: only its paragraph.
  d.SetSelection(b, b + 3);
  d.SetParaFormat(centre);
  EXPECT_EQ(0, d.Blocks()[0].para.fmt.align);
  EXPECT_EQ(1, d.Blocks()[1].para.fmt.align);
  EXPECT_DOUBLE_EQ(1.5, d.Blocks()[1].para.fmt.first);
  EXPECT_EQ(0, d.Blocks()[2].para.fmt.align);
  d.SetSelection(a + 1, b + 1);
  EXPECT_EQ(0, d.GetParaFormat().align);  // the first paragraph of the selection
  layout::ParaFormat right;
  right.align = 2;
  d.SetParaFormat(right);
  EXPECT_EQ(2, d.Blocks()[0].para.fmt.align);
  EXPECT_EQ(2, d.Blocks()[1].para.fmt.align);
}

// The report view's sections: separators and the space beside each are not
// shown, and what lies between belongs to the header or the footer.
TEST(LayoutDoc, SeparatorsMarkTheHeaderAndFooterBands) {
  Doc d;
  d.InsertText("\x11 ");
  WriteText(d, "Head", true);
  d.InsertText(" \x11");
  WriteText(d, "Body", true);
  d.InsertText("\x10 ");
  WriteText(d, "Foot", false);
  d.InsertText(" \x10");
  layout::Sections s(d);
  std::string shown[3];
  long pos = 0;
  for (size_t b = 0; b < d.Blocks().size(); ++b) {
    const layout::Para& p = d.Blocks()[b].para;
    for (size_t i = 0; i < p.atoms.size(); ++i) {
      layout::Where w{b, -1, -1, i};
      if (!p.atoms[i].Counts()) continue;
      ++pos;
      if (!s.Hidden(w)) shown[s.Of(w)] += char(p.atoms[i].ch);
    }
  }
  EXPECT_EQ("Body", shown[layout::kBody]);
  EXPECT_EQ("Head", shown[layout::kHeader]);
  EXPECT_EQ("Foot", shown[layout::kFooter]);
  EXPECT_EQ(d.Length(), pos);
}

TEST(LayoutDoc, PicturesTakeOnePositionAndKeepTheirSize) {
  const std::string dir = kest::testing::MakeTempSubdir("pictures");
  HDC dc = CreateMetaFileA(nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 800, 300, nullptr);
  Rectangle(dc, 0, 0, 800, 300);
  HMETAFILE mf = CloseMetaFile(dc);
  HMETAFILE file = CopyMetaFileA(mf, (dir + "/p.wmf").c_str());
  ASSERT_NE(file, nullptr);
  DeleteMetaFile(file);
  DeleteMetaFile(mf);
  std::ofstream(dir + "/not.wmf") << "no metafile";

  Doc d;
  WriteText(d, "ab", false);
  ASSERT_TRUE(d.InsertPictureFile(dir + "/p.wmf"));
  EXPECT_EQ(3, d.CaretPos());
  ASSERT_EQ(1u, d.Pictures().size());
  EXPECT_EQ(800, d.Pictures()[0].width);
  EXPECT_EQ(300, d.Pictures()[0].height);
  EXPECT_FALSE(d.InsertPictureFile(dir + "/not.wmf"));
  EXPECT_FALSE(d.InsertPictureFile(dir + "/missing.wmf"));
  EXPECT_EQ(3, d.Length());
}

// An independent reader finds the texts, the cells and the bands of the RTF.
TEST(LayoutDoc, TheRtfIsReadByAnIndependentReader) {
  Doc d;
  d.InsertText("\x11 ");
  WriteText(d, "Quarterly report", true);
  d.InsertText(" \x11");
  d.SetSelection(0, 0);
  WriteText(d, "Models {and} \\ objects", true);
  WriteTable(d, {{"Receive order", "Check stock"}, {"Gr\xC3\xBC\xC3\x9F\x65", "Invoice"}}, 1);
  long t = WriteText(d, "Bold line", true);
  d.SetSelection(t, t + 9);
  d.SetCharStyle(1, true);
  d.InsertText("\x10 ");
  WriteText(d, "Page footer", false);
  d.InsertText(" \x10");

  const std::string path = kest::testing::MakeTempSubdir("rtf") + "/report.rtf";
  const std::string rtf = layout::WriteRtf(d);
  std::ofstream(path, std::ios::binary) << rtf;
  std::string text = Shell("unrtf --text " + path + " 2>&1");
  for (const char* want : {"Models {and} \\ objects", "Receive order", "Check stock", "Invoice", "Bold line"})
    EXPECT_NE(std::string::npos, text.find(want)) << want << "\n" << text;
  // The bands are the document's header and footer, not body text.
  for (const char* band : {"Quarterly report", "Page footer"}) EXPECT_EQ(std::string::npos, text.find(band)) << band;
  EXPECT_NE(std::string::npos, rtf.find("{\\header \\pard\\plain \\ql\\li0\\fi0 {\\f0\\fs20\\cf1 Quarterly report}"));
  EXPECT_NE(std::string::npos, rtf.find("{\\footer "));
  EXPECT_EQ(std::string::npos, text.find('\x11'));
  std::string html = Shell("unrtf --html " + path + " 2>&1");
  EXPECT_NE(std::string::npos, html.find("Gr&uuml;&szlig;e")) << html;
  EXPECT_NE(std::string::npos, html.find("<table")) << html;
  size_t bold = html.find("Bold line");
  ASSERT_NE(std::string::npos, bold);
  size_t lineStart = html.rfind('\n', bold);
  EXPECT_NE(std::string::npos, html.substr(lineStart, bold - lineStart).find("<b>")) << html;
}

}  // namespace
