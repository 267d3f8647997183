// The layout control hosted in a frame on the display: a report generated
// on a seeded database written into it through its dispatch ids as the
// report view writes one (texts with their formats, the table cell by cell,
// the picture through a temporary metafile file, the header and footer
// between their separators), then looked at, selected with the mouse, saved
// as RTF and printed, each read back by an independent reader.
#include <afxctl.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <kest/testenv.h>
#include <kest/wmtest.h>
#include <report/IReportGenerator.h>
#include <report/IRtfParagraph.h>
#include <report/LayoutIds.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../reportgen/tests/comhelpers.h"
#include "../../reportgen/tests/reportseed.h"

#include "shell.h"

namespace {

// CreateControl and the event sink map must use the same id, or the control's events never reach
// the frame.
constexpr UINT kCtlId = 1;

using layouttest::Shell;

// Names starting with a dot are skipped, so "." and ".." do not count as files. A directory that
// cannot be opened gives an empty list.
std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(e->d_name);
    closedir(d);
  }
  return out;
}

// Counts characters of UTF-8 text by skipping continuation bytes, those of the form 10xxxxxx:
// seven bytes with two two-byte letters give 5. The control's positions count characters, so a
// byte length would select too far.
long Chars(const CString& s) {
  long n = 0;
  for (const char* p = s; *p; ++p) n += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
  return n;
}

// Hosts the control and counts its selection-end events, so that the test can tell one event from
// none or several.
class LayoutFrame : public CFrameWnd {
 public:
  CWnd m_ctl;
  int m_selectionEnds = 0;
  void OnSelectionEnd() { ++m_selectionEnds; }
  DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(LayoutFrame, CFrameWnd)
  ON_EVENT(LayoutFrame, kCtlId, kLayoutEventSelectionEnd, OnSelectionEnd, VTS_NONE)
END_EVENTSINK_MAP()

// Writes a definition's objects into the control by its dispatch ids, in the
// order and with the calls the report view uses.
class Writer {
 public:
  explicit Writer(CWnd& ctl) : c(ctl) {}

  // Clears the control, then writes header, body and footer in that order, each text going in at
  // the caret the one before left. The \x11 pair encloses the header and the \x10 pair the footer;
  // each separator has its space on the inner side. Only the last insert asks for a repaint.
  void Render(IReportDefinition* def) {
    c.InvokeHelper(dispidLayoutClearAll, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
    ostk::vector<IReportObject*> header, footer;
    def->GetHeaderObjects(&header);
    def->GetFooterObjects(&footer);
    Insert("\x11 ", FALSE);
    for (IReportObject* o : header) Object(o);
    Insert(" \x11", FALSE);
    for (long i = 0; i < def->GetObjectCount(); ++i) Object(def->GetObject(i));
    Insert("\x10 ", FALSE);
    for (IReportObject* o : footer) Object(o);
    Insert(" \x10", TRUE);
  }

 private:
  // The VTS_ constants are string literals, so writing them side by side joins them into one
  // parameter list. InvokeHelper reads its variable arguments by this list, so both must agree in
  // number, order and type.
  static constexpr BYTE kTextBool[] = VTS_BSTR VTS_BOOL;

  long Call0(DISPID id) {
    long r = 0;
    c.InvokeHelper(id, DISPATCH_METHOD, VT_I4, &r, VTS_NONE);
    return r;
  }
  void Insert(const char* text, BOOL repaint) {
    BOOL ok = FALSE;
    c.InvokeHelper(dispidLayoutInsertText, DISPATCH_METHOD, VT_BOOL, &ok, kTextBool, text, repaint);
  }
  // Picks the writer by class name, ignoring case; an object of another class writes nothing.
  // Query's reference goes to Text, Table or Graphic, which releases it at its end.
  void Object(IReportObject* o) {
    CString cls = o->GetClassName();
    if (cls.CompareNoCase(KEST_REPORT_TEXT_CLASS) == 0) Text(reporttest::Query<IReportText>(o, IID_IReportText));
    if (cls.CompareNoCase(KEST_REPORT_TABLE_CLASS) == 0) Table(reporttest::Query<IReportTable>(o, IID_IReportTable));
    if (cls.CompareNoCase(KEST_REPORT_GRAPHIC_CLASS) == 0)
      Graphic(reporttest::Query<IReportGraphic>(o, IID_IReportGraphic));
  }
  // Inserts the text first and formats it afterwards through a selection, with redrawing off so
  // that the half-formatted state is not painted. The caret must be read before the insert, as it
  // is the start of that selection.
  void Text(IReportText* t) {
    c.SendMessage(WM_SETREDRAW, FALSE);
    long at = Call0(dispidLayoutGetCaretPos);
    CString s = t->GetText(0);
    BOOL ok = FALSE;
    // The mark goes in before the text although it ends the paragraph after it; the document holds
    // it until the text has followed.
    if (t->EndsParagraph() || t->UsesStyleSheet())
      c.InvokeHelper(dispidLayoutInsertMark, DISPATCH_METHOD, VT_BOOL, &ok, kTextBool, static_cast<LPCTSTR>(s), FALSE);
    Insert(s, FALSE);
    static const BYTE kTwo[] = VTS_I4 VTS_I4;
    // Selects exactly the new text: five characters written at 6 give 6 to 11. The caret ends up
    // at 11, where the next text continues.
    c.InvokeHelper(dispidLayoutSetSelection, DISPATCH_METHOD, VT_EMPTY, nullptr, kTwo, at, at + Chars(s));
    Format(t);
    c.SendMessage(WM_SETREDRAW, TRUE);
    static const BYTE kBool[] = VTS_BOOL;
    // Turning redraw back on does not paint what changed meanwhile, so a repaint is asked for.
    c.InvokeHelper(dispidLayoutRepaint, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, TRUE);
    t->Release();
  }
  void Format(IReportText* t) {
    BOOL ok = FALSE;
    static const BYTE kFont[] = VTS_BSTR VTS_I4;
    static const BYTE kColor[] = VTS_I4 VTS_BOOL;
    static const BYTE kBool[] = VTS_BOOL;
    static const BYTE kStyle[] = VTS_I4 VTS_BOOL;
    c.InvokeHelper(dispidLayoutSetCharFont, DISPATCH_METHOD, VT_BOOL, &ok, kFont, static_cast<LPCTSTR>(t->GetFontName()),
                   t->GetFontSize());
    c.InvokeHelper(dispidLayoutSetCharColor, DISPATCH_METHOD, VT_EMPTY, nullptr, kColor, long(t->GetTextColor()), FALSE);
    c.InvokeHelper(dispidLayoutSetCharBackColor, DISPATCH_METHOD, VT_EMPTY, nullptr, kColor, long(t->GetBackColor()),
                   FALSE);
    // The calls below only switch styles on, so without this reset a style already on the range
    // would stay. The style bits are 1 for bold, 2 for italic and 4 for underline.
    c.InvokeHelper(dispidLayoutResetCharStyle, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, FALSE);
    if (t->IsBold()) c.InvokeHelper(dispidLayoutSetCharStyle, DISPATCH_METHOD, VT_EMPTY, nullptr, kStyle, 1L, TRUE);
    if (t->IsItalic()) c.InvokeHelper(dispidLayoutSetCharStyle, DISPATCH_METHOD, VT_EMPTY, nullptr, kStyle, 2L, TRUE);
    if (t->IsUnderline()) c.InvokeHelper(dispidLayoutSetCharStyle, DISPATCH_METHOD, VT_EMPTY, nullptr, kStyle, 4L, TRUE);
    IUnknown* para = nullptr;
    static const BYTE kOut[] = VTS_PUNKNOWN;
    c.InvokeHelper(dispidLayoutGetParaFormat, DISPATCH_METHOD, VT_BOOL, &ok, kOut, &para);
    // A failed assertion leaves only Format; Text still turns redrawing on again and releases its
    // object.
    ASSERT_NE(para, nullptr);
    IRtfParagraph* p = reporttest::Query<IRtfParagraph>(para, IID_IRtfParagraph);
    // The flags are tested in turn, so the last one set wins, and with none set the paragraph
    // keeps the alignment it had.
    long flags = t->GetAlignment();
    if (flags & kReportAlignLeft) p->SetAlignment(0);
    if (flags & kReportAlignCenter) p->SetAlignment(1);
    if (flags & kReportAlignRight) p->SetAlignment(2);
    if (flags & kReportAlignJustify) p->SetAlignment(3);
    // The indent is divided by ten, so 15 becomes 1.5. FALSE makes the second indent follow the
    // first, and the 0.0 is ignored.
    p->SetIndents(t->GetIndent() / 10.0, 0, 0, 0.0, FALSE);
    static const BYTE kIn[] = VTS_UNKNOWN;
    // The setters above changed only the format object; this call brings the values into the
    // document.
    c.InvokeHelper(dispidLayoutSetParaFormat, DISPATCH_METHOD, VT_BOOL, &ok, kIn, para);
    p->Release();
    para->Release();
  }
  // Works in two passes: the first builds the whole grid with empty cells, the second moves into
  // each cell, sizes it and fills it. The text after the table is written last, once the caret has
  // left the grid.
  void Table(IReportTable* t) {
    long width = long(t->GetWidthPercent() * 11907.0 / 100.0);
    long align = 0, flags = t->GetAlignment();
    if (flags & kReportAlignLeft) align = 0;
    if (flags & kReportAlignCenter) align = 1;
    if (flags & kReportAlignRight) align = 2;
    static const BYTE kCell[] = VTS_BOOL VTS_I4 VTS_I4 VTS_I4 VTS_I2 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
    static const BYTE kCellText[] = VTS_BSTR VTS_I4 VTS_BOOL;
    // Holds the number of the cell inserted last. Each call passes it as the previous cell and
    // overwrites it with the new number, so a table of two by two gets 1, 2, 3 and 4. The first
    // cell of each row sets the new-row argument.
    long prev = 0;
    for (long r = 0; r < t->GetRowCount(); ++r) {
      IReportTableRow* row = t->GetRow(r);
      for (long i = 0; i < row->GetCellCount(); ++i) {
        IReportTableCell* cell = row->GetCell(i);
        c.InvokeHelper(dispidLayoutInsertCell, DISPATCH_METHOD, VT_I4, &prev, kCell, BOOL(i == 0), prev, align,
                       cell->GetWidthPercent() * width / 100, short(0), 0L, 0L, 0L, 0L, 1L, cell->GetCellAttribute());
        BOOL ok = FALSE;
        c.InvokeHelper(dispidLayoutSetCellText, DISPATCH_METHOD, VT_BOOL, &ok, kCellText, "", prev, FALSE);
      }
    }
    static const BYTE kMove[] = VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_BOOL;
    static const BYTE kWidth[] = VTS_I4 VTS_BOOL;
    for (long r = 0; r < t->GetRowCount(); ++r) {
      IReportTableRow* row = t->GetRow(r);
      for (long i = 0; i < row->GetCellCount(); ++i) {
        IReportTableCell* cell = row->GetCell(i);
        BOOL ok = FALSE;
        // Tables count from 1, rows and columns from 0. The width and the text that follow go to
        // the cell where the caret stands, so this move must come first.
        c.InvokeHelper(dispidLayoutMoveToCell, DISPATCH_METHOD, VT_BOOL, &ok, kMove, t->GetTableNumber(), r, i, 0L,
                       FALSE);
        // A cell of 40 percent in a table 11907 wide gets 4762, the fraction dropped.
        c.InvokeHelper(dispidLayoutSetCellWidth, DISPATCH_METHOD, VT_BOOL, &ok, kWidth,
                       cell->GetWidthPercent() * width / 100, FALSE);
        Cell(cell);
      }
    }
    static const BYTE kTwo[] = VTS_I4 VTS_I4;
    c.InvokeHelper(dispidLayoutMoveCaret, DISPATCH_METHOD, VT_EMPTY, nullptr, kTwo, 0L, Call0(dispidLayoutGetLineCount));
    Cell(t->GetTrailingCell());
    t->Release();
  }
  // The cell itself answers as a text, written first; its contents then follow at the caret
  // through Object, so a cell can hold pictures as well as text.
  void Cell(IReportTableCell* cell) {
    Text(reporttest::Query<IReportText>(cell, IID_IReportText));
    ostk::vector<IReportObject*> contents;
    cell->GetContents(&contents);
    for (IReportObject* o : contents) Object(o);
  }
  void Graphic(IReportGraphic* g) {
    c.SendMessage(WM_SETREDRAW, FALSE);
    HMETAFILE mf = g->GetMetafile(nullptr, nullptr, nullptr);
    if (mf) {
      char dir[260], tmp[260];
      GetTempPathA(sizeof dir, dir);
      // With 0 as its number GetTempFileNameA also creates the file, so the .tmp has to be deleted
      // along with the .wmf. The name without its extension is the base that SaveMetafile
      // completes.
      GetTempFileNameA(dir, "RPT", 0, tmp);
      CString base(tmp);
      base = base.Left(base.ReverseFind('.'));
      g->SaveMetafile(base, ".wmf");
      BOOL ok = FALSE;
      static const BYTE kFile[] = VTS_BSTR;
      c.InvokeHelper(dispidLayoutInsertPictureFile, DISPATCH_METHOD, VT_BOOL, &ok, kFile,
                     static_cast<LPCTSTR>(base + ".wmf"));
      EXPECT_TRUE(ok);
      // The handle is released here, and the files go only after the control has read the picture.
      // Without a metafile this whole block is skipped, but redrawing is still turned on again.
      DeleteMetaFile(mf);
      DeleteFileA(base + ".wmf");
      DeleteFileA(base + ".tmp");
      DeleteFileA(tmp);
    }
    c.SendMessage(WM_SETREDRAW, TRUE);
    static const BYTE kBool[] = VTS_BOOL;
    c.InvokeHelper(dispidLayoutRepaint, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, TRUE);
    g->Release();
  }

  CWnd& c;
};

// Runs one report through the whole path: a script generates the definition, Writer puts it into
// the hosted control, and the result is checked as plain text, as pixels, by mouse and keys, and
// through the RTF and PDF files.
TEST(LayoutControl, ShowsAGeneratedReportWithATableAndAPictureAndSavesAndPrintsIt) {
  AfxEnableControlContainer();
  CoInitialize(NULL);
  const std::string tmp = kest::testing::MakeTempSubdir("tmp");
  // Gives temporary files a directory of the test's own, so that a leftover picture file can be
  // found after rendering.
  setenv("TMPDIR", tmp.c_str(), 1);
  auto db = reporttest::SeededDatabase("layoutsrv");
  IReportDefinition* def = reporttest::Create<IReportDefinition>(u"KEST.RGEN.Definition", IID_IReportDefinition);
  ASSERT_NE(def, nullptr);
  def->SetContext(db.get(), 1033, nullptr);
  def->SetScript(
      "Sub Main\n"
      "  Header\n  FontSize = 9: Italic = True\n  TextLine \"Process report of \" & Database.Name\n  Italic = False\n"
      "  Body\n"
      "  For Each m In Database.Models\n"
      "    If m.Name = \"Order handling\" Then\n"
      "      FontSize = 16: Bold = True: TextColor = 10502144: Alignment = 16\n"
      "      TextLine m.Name\n"
      "      FontSize = 10: Bold = False: TextColor = 0: Alignment = 8\n"
      "      Table 100, 8\n"
      "      Row\n      Cell 40: Bold = True: Text \"Object\": Cell 60: Text \"Description\": Bold = False\n"
      "      For Each o In m.Objects\n"
      "        Row\n        Cell 40: Text o.Name: Cell 60: Text o.Attribute(9)\n"
      "      Next\n"
      "      EndTable\n"
      "      TextLine \"The model:\"\n"
      "      ModelPicture m\n"
      "    End If\n"
      "  Next\n"
      "  Footer\n  FontSize = 8\n  Text \"Generated for the report test\"\n"
      "End Sub\n");
  // On failure the first object's text is printed, which shows what the script produced instead.
  ASSERT_GT(def->GetObjectCount(), 3) << reporttest::Query<IReportText>(def->GetObject(0), IID_IReportText)->GetText(0);

  // A CFrameWnd deletes itself when its window is destroyed, so the frame must be on the heap and
  // is never deleted here.
  auto* frame = new LayoutFrame;
  ASSERT_TRUE(frame->Create(NULL, "Report", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 720, 560)));
  CRect client;
  frame->GetClientRect(&client);
  ASSERT_TRUE(frame->m_ctl.CreateControl(CLSID_LayoutControl, "", WS_CHILD | WS_VISIBLE, client, frame, kCtlId));
  CWnd& ctl = frame->m_ctl;
  static const BYTE kBool[] = VTS_BOOL;
  ctl.SetProperty(dispidLayoutProperty2, VT_BOOL, TRUE);
  ctl.InvokeHelper(dispidLayoutAutoRepaint, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, FALSE);
  Writer(ctl).Render(def);

  // The texts and cells in order, the temporary picture files gone.
  CString text;
  ctl.InvokeHelper(dispidLayoutGetPlainText, DISPATCH_METHOD, VT_BSTR, &text, VTS_NONE);
  std::string plain = static_cast<LPCTSTR>(text);
  // A tab follows each cell's text, so a match across a tab proves that both texts stand in
  // neighbouring cells of one row.
  for (const char* want : {"Process report of Demo", "Order handling", "Object\tDescription",
                           "Receive order\tReceive order (description)", "Check stock\tCheck stock (description)",
                           "The model:", "Generated for the report test"})
    EXPECT_NE(std::string::npos, plain.find(want)) << want << "\n" << plain;
  // The tab ties the match to the table's cell, so this checks that the table comes before the
  // text written after it.
  EXPECT_LT(plain.find("Check stock\t"), plain.find("The model:"));
  // These bytes are U+FFFC, the object replacement character, which stands for the picture in
  // plain text.
  EXPECT_NE(std::string::npos, plain.find("\xEF\xBF\xBC")) << "the picture";
  EXPECT_TRUE(Files(tmp).empty()) << Files(tmp).front();

  // What a user sees: the picture's boxes and the shaded header band on screen.
  frame->UpdateWindow();
  // UpdateWindow paints pending areas at once; without it the pixels below could be read before
  // the control has drawn.
  ctl.UpdateWindow();
  std::string png = kest::testing::TestDir() + "/layout-report.png";
  EXPECT_TRUE(kest::wm::WriteWindowPng(frame->m_hWnd, png));
  if (const char* keep = getenv("KEST_LAYOUT_PICTURE")) kest::wm::WriteWindowPng(frame->m_hWnd, keep);
  bool pictureFill = false, band = false, blue = false;
  // Every second pixel in both directions is enough, as one hit of each colour passes.
  for (int y = 0; y < client.Height(); y += 2)
    for (int x = 0; x < client.Width(); x += 2) {
      COLORREF px = kest::wm::ClientPixel(ctl.m_hWnd, {x, y});
      pictureFill |= px == RGB(255, 244, 204);
      band |= px == RGB(238, 238, 238);
      // This is the script's TextColor: 10502144 is 0xA04000, and with red in the lowest byte that
      // is red 0, green 64, blue 160.
      blue |= px == RGB(0, 64, 160);
    }
  EXPECT_TRUE(pictureFill);
  EXPECT_TRUE(band);
  EXPECT_TRUE(blue);

  // A mouse selection across the first lines ends with the event, and the
  // selection is there to read.
  ctl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(14, 14));
  ctl.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 60));
  ctl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 60));
  // Exactly one event for the whole drag: one fired on the press or the move as well would raise
  // the count.
  EXPECT_EQ(1, frame->m_selectionEnds);
  // Both start at -1, so a call that fills in nothing fails the check that the start lies before
  // the end.
  long s = -1, e = -1;
  BOOL ok = FALSE;
  static const BYTE kSel[] = VTS_PI4 VTS_PI4;
  ctl.InvokeHelper(dispidLayoutGetSelection, DISPATCH_METHOD, VT_BOOL, &ok, kSel, &s, &e);
  EXPECT_LT(s, e);
  // Keys move the caret and end the selection.
  ctl.SendMessage(WM_KEYDOWN, VK_HOME, 0);
  for (int i = 0; i < 3; ++i) ctl.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
  ctl.InvokeHelper(dispidLayoutGetSelection, DISPATCH_METHOD, VT_BOOL, &ok, kSel, &s, &e);
  // Equal ends mean that nothing is selected. The 3 comes from Home reaching position 0 and three
  // steps to the right.
  EXPECT_EQ(3, s);
  EXPECT_EQ(3, e);
  long caret = 0;
  ctl.InvokeHelper(dispidLayoutGetCaretPos, DISPATCH_METHOD, VT_I4, &caret, VTS_NONE);
  EXPECT_EQ(3, caret);

  // Saved as RTF an independent reader opens; printed as a PDF a reader takes.
  const std::string out = kest::testing::MakeTempSubdir("out");
  static const BYTE kPath[] = VTS_BSTR;
  ctl.InvokeHelper(dispidLayoutSaveRtf, DISPATCH_METHOD, VT_BOOL, &ok, kPath, (out + "/report.rtf").c_str());
  EXPECT_TRUE(ok);
  // Error output is joined in, so a failed check also shows what the reader complained about.
  std::string rtf = Shell("unrtf --text " + out + "/report.rtf 2>&1");
  // Header and footer texts are left out of this list, as the reader's text output does not carry
  // the bands; the printed pages below are checked for them.
  for (const char* want : {"Order handling", "Receive order", "Check stock (description)", "The model:"})
    EXPECT_NE(std::string::npos, rtf.find(want)) << want << "\n" << rtf;
  ctl.InvokeHelper(dispidLayoutPrintToFile, DISPATCH_METHOD, VT_BOOL, &ok, kPath, (out + "/report.pdf").c_str());
  EXPECT_TRUE(ok);
  std::string info = Shell("pdfinfo " + out + "/report.pdf 2>&1");
  EXPECT_NE(std::string::npos, info.find("Pages:")) << info;
  EXPECT_NE(std::string::npos, info.find("(A4)")) << info;
  std::string printed = Shell("pdftotext " + out + "/report.pdf - 2>&1");
  for (const char* want : {"Process report of Demo", "Order handling", "Check stock", "Generated for the report test"})
    EXPECT_NE(std::string::npos, printed.find(want)) << want << "\n" << printed;

  // This also ends the frame object, so ctl, a reference to its member, must not be used
  // afterwards. The definition was given the database as its context and is released before it,
  // and COM is closed last.
  frame->DestroyWindow();
  def->Release();
  db.reset();
  CoUninitialize();
}

}  // namespace
