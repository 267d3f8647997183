// The editor's model: caret moves over characters, edits with undo, and the
// colouring of a line.
#include <basic/textbuffer.h>
#include <gtest/gtest.h>

using kest::basic::ColourLine;
using kest::basic::Span;
using kest::basic::TextBuffer;
using kest::basic::TextPos;

namespace {

// Drives a TextBuffer through caret moves, selections and edits, and checks ColourLine on single
// lines. Positions are a line and a byte column, both from 0, so a two-byte character advances the
// column by 2. The flag passed to a move says whether it extends the selection.
TEST(TextBuffer, CaretMovesOverWholeCharactersAndAcrossLines) {
  TextBuffer b;
  b.SetText("aü\nxyz");
  b.MoveCaret(TextBuffer::Right, false);
  b.MoveCaret(TextBuffer::Right, false);
  EXPECT_EQ(b.Caret(), (TextPos{0, 3}));  // past the two bytes of ü
  b.MoveCaret(TextBuffer::Right, false);
  EXPECT_EQ(b.Caret(), (TextPos{1, 0}));
  b.MoveCaret(TextBuffer::LineEnd, false);
  b.MoveCaret(TextBuffer::Up, false);
  EXPECT_EQ(b.Caret(), (TextPos{0, 3}));  // clamped to the shorter line
  // ü fills bytes 1 and 2, so column 2 would split it.
  b.MoveTo({0, 2}, false);                // inside ü: back to its start
  EXPECT_EQ(b.Caret(), (TextPos{0, 1}));
}

TEST(TextBuffer, EditsAreUndoneAndRedoneAndSetTheModifiedFlag) {
  TextBuffer b;
  b.SetText("  If x Then");
  EXPECT_FALSE(b.Modified());
  b.MoveCaret(TextBuffer::DocEnd, false);
  b.NewLine();
  b.Insert("y = 1");
  EXPECT_EQ(b.Text(), "  If x Then\n  y = 1");  // the indentation carries over
  EXPECT_TRUE(b.Modified());
  b.MoveTo({1, 2}, false);
  // The first move sets the anchor after the indentation; this one extends to byte 7, selecting
  // five characters.
  b.MoveTo({1, 7}, true);
  EXPECT_EQ(b.Selected(), "y = 1");
  b.Backspace();
  EXPECT_EQ(b.Text(), "  If x Then\n  ");
  b.Undo();
  EXPECT_EQ(b.Text(), "  If x Then\n  y = 1");
  // With the Undo above, these take back the Backspace, the Insert and the NewLine. The line break
  // and its copied indentation are one step, so a fourth Undo finds nothing and returns false.
  b.Undo();
  b.Undo();
  EXPECT_EQ(b.Text(), "  If x Then");
  EXPECT_FALSE(b.Undo());
  b.Redo();
  EXPECT_EQ(b.Text(), "  If x Then\n  ");
  b.SetModified(false);
  b.MoveTo({0, 0}, false);
  // With no selection, Delete removes the one character after the caret, and the edit sets the
  // cleared flag again.
  b.Delete();
  EXPECT_EQ(b.Text(), " If x Then\n  ");
  EXPECT_TRUE(b.Modified());
}

TEST(Colouring, KeywordsStringsAndCommentsButNotMembersOrTextInStrings) {
  std::string line = "If s.Next = \"End If\" Then x = 1 ' done";
  std::vector<std::pair<std::string, Span>> got;
  for (const auto& sp : ColourLine(line))
    if (sp.kind != Span::Plain) got.emplace_back(line.substr(size_t(sp.begin), size_t(sp.end - sp.begin)), sp.kind);
  // Next is plain because it follows a dot, and End If stays inside one string span that includes
  // its quotes.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, Span>>{{"If", Span::Keyword},
                                                            {"\"End If\"", Span::String},
                                                            {"Then", Span::Keyword},
                                                            {"' done", Span::Comment}}));
  auto rem = ColourLine("Rem all of it");
  ASSERT_EQ(rem.size(), 1u);
  EXPECT_EQ(rem[0].kind, Span::Comment);
}

}  // namespace
