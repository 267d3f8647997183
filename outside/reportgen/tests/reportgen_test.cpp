// The report generator and definition created by ProgID: definitions through
// the report file, output calls through the generator's IDispatch appending
// text objects, the objects through their interfaces and IDispatch, and the
// end of a run keeping or dropping its output.
#include <gtest/gtest.h>

#include <afxdisp.h>
#include <kest/testenv.h>
#include <objbase.h>
#include <report/IReportGenerator.h>

#include <fstream>
#include <string>

#include "comhelpers.h"

namespace {

using reporttest::Create;
using reporttest::Query;

// A name the object does not know leaves DISPID_UNKNOWN, so the call that uses the id fails rather
// than reaching another member. The cast is needed because GetIDsOfNames takes non-const names; it
// does not write to them.
DISPID IdOf(IDispatch* d, const char16_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
  return id;
}

// Binary mode keeps CR LF as it is in the file. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // Load reads it.
  std::ofstream(path, std::ios::binary) << text;
}

// Gives each test a fresh definition and generator, joined by SetDefinition, and a driver that
// calls the generator as a script would. Interfaces got by Create or Query are released by the
// test; pointers from GetObject, GetRow and GetCell are borrowed.
class ReportGen : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(NULL);
    def = Create<IReportDefinition>(u"KEST.RGEN.Definition", IID_IReportDefinition);
    gen = Create<IReportGenerator>(u"KEST.RGEN", IID_IReportGenerator);
    ASSERT_NE(def, nullptr);
    ASSERT_NE(gen, nullptr);
    ASSERT_EQ(S_OK, gen->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)));
    // FALSE leaves the reference with disp, which TearDown releases itself.
    driver.AttachDispatch(disp, FALSE);
    gen->SetDefinition(def);
  }
  void TearDown() override {
    driver.ReleaseDispatch();
    // TearDown also runs when an ASSERT in SetUp stopped it, so some pointers may still be null.
    if (disp) disp->Release();
    if (gen) gen->Release();
    if (def) def->Release();
    CoUninitialize();
  }
  void Output(const char16_t* member, const char* text) {
    BOOL ok = FALSE;
    static const BYTE kParams[] = VTS_BSTR;
    driver.InvokeHelper(IdOf(disp, member), DISPATCH_METHOD, VT_BOOL, &ok, kParams, text);
    EXPECT_TRUE(ok) << text;
  }
  std::string BodyText(long index) {
    IReportText* text = Query<IReportText>(def->GetObject(index), IID_IReportText);
    if (!text) return "<none>";
    std::string s = static_cast<LPCTSTR>(text->GetText(0));
    text->Release();
    return s;
  }

  IReportDefinition* def = nullptr;
  IReportGenerator* gen = nullptr;
  IDispatch* disp = nullptr;
  COleDispatchDriver driver;
};

// Saves each script, loads it into a second definition and compares the bytes, so text left over
// in def cannot hide a failed load.
TEST_F(ReportGen, DefinitionsRoundTripThroughTheReportFile) {
  const std::string dir = kest::testing::MakeTempSubdir("reports");
  const char* scripts[] = {
      "",
      "Text \"Models\"\n",
      "Sub Main\r\n  TextLine \"a\"\r\nEnd Sub",  // CR LF kept as written
      "no line end at the end",
      "KEST report definition 1\nscript 3\nabc",  // a script that looks like a file
      "Gr\xc3\xbc\xc3\x9f\x65\n\n\n",  // non-ASCII text, blank lines at the end
  };
  for (const char* script : scripts) {
    def->SetScript(script);
    const std::string path = dir + "/def.rpt";
    ASSERT_TRUE(def->Save(path.c_str())) << script;
    IReportDefinition* loaded = Create<IReportDefinition>(u"KEST.RGEN.Definition", IID_IReportDefinition);
    ASSERT_TRUE(loaded->Load(path.c_str())) << script;
    CString got;
    loaded->GetScript(&got);
    EXPECT_EQ(std::string(script), std::string(static_cast<LPCTSTR>(got)));
    loaded->Release();
  }
  def->SetScript("abc\n");
  ASSERT_TRUE(def->Save((dir + "/f").c_str()));
  // The count 4 is the three letters and the line feed.
  EXPECT_EQ("KEST report definition 1\nscript 4\nabc\n", ReadFile(dir + "/f"));

  // Files that are no report file, or cut or padded, leave the script alone.
  def->SetScript("kept");
  // The third file announces 5 characters and holds 3, the fourth announces 1 and holds 3; the
  // last stops right after its count, with no line end and no script.
  const char* bad[] = {
      "",
      "KEST report definition 2\nscript 1\nx",
      "KEST report definition 1\nscript 5\nabc",
      "KEST report definition 1\nscript 1\nabc",
      "KEST report definition 1\nscript x\nabc",
      "KEST report definition 1\nscript -3\nabc",
      "KEST report definition 1\nscript 3",
  };
  for (const char* file : bad) {
    WriteFile(dir + "/bad.rpt", file);
    EXPECT_FALSE(def->Load((dir + "/bad.rpt").c_str())) << file;
  }
  EXPECT_FALSE(def->Load((dir + "/missing.rpt").c_str()));
  EXPECT_FALSE(def->Save((dir + "/no/such/dir/x.rpt").c_str()));
  CString script;
  def->GetScript(&script);
  EXPECT_STREQ("kept", script);
}

// Properties set on the generator stay in force for later output calls: font, size, colour and
// alignment are set once and expected on both texts, while Bold and Italic change in between.
TEST_F(ReportGen, OutputCallsAppendTextsWithTheCurrentCharacterState) {
  driver.SetProperty(IdOf(disp, u"Bold"), VT_BOOL, TRUE);
  driver.SetProperty(IdOf(disp, u"FontName"), VT_BSTR, "Courier");
  // 14L because SetProperty takes its value through variable arguments, where VT_I4 is read as a
  // long.
  driver.SetProperty(IdOf(disp, u"FontSize"), VT_I4, 14L);
  driver.SetProperty(IdOf(disp, u"TextColor"), VT_I4, static_cast<long>(RGB(200, 0, 0)));
  driver.SetProperty(IdOf(disp, u"Alignment"), VT_I4, kReportAlignCenter);
  Output(u"Text", "Title");
  driver.SetProperty(IdOf(disp, u"Bold"), VT_BOOL, FALSE);
  driver.SetProperty(IdOf(disp, u"Italic"), VT_BOOL, TRUE);
  Output(u"TextLine", "body");

  ASSERT_EQ(2, def->GetObjectCount());
  EXPECT_EQ(nullptr, def->GetObject(2));
  EXPECT_EQ(nullptr, def->GetObject(-1));
  IReportObject* first = def->GetObject(0);
  EXPECT_STREQ("YReportText", first->GetClassName());
  EXPECT_EQ(def, first->GetOwner());
  IReportText* title = Query<IReportText>(first, IID_IReportText);
  IReportText* body = Query<IReportText>(def->GetObject(1), IID_IReportText);
  ASSERT_NE(title, nullptr);
  ASSERT_NE(body, nullptr);
  // Text leaves the paragraph open and TextLine ends it, hence FALSE and TRUE in the last column.
  struct Row {
    IReportText* t;
    const char* text;
    const char* font;
    long size;
    BOOL bold, italic, ends;
  } rows[] = {{title, "Title", "Courier", 14, TRUE, FALSE, FALSE}, {body, "body", "Courier", 14, FALSE, TRUE, TRUE}};
  for (const Row& r : rows) {
    EXPECT_STREQ(r.text, r.t->GetText(0));
    EXPECT_STREQ("", r.t->GetText(1));
    EXPECT_STREQ(r.font, r.t->GetFontName());
    EXPECT_EQ(r.size, r.t->GetFontSize());
    EXPECT_EQ(r.bold, r.t->IsBold());
    EXPECT_EQ(r.italic, r.t->IsItalic());
    EXPECT_FALSE(r.t->IsUnderline());
    EXPECT_EQ(r.ends, r.t->EndsParagraph());
    EXPECT_EQ(RGB(200, 0, 0), r.t->GetTextColor());
    EXPECT_EQ(kReportAlignCenter, r.t->GetAlignment());
    EXPECT_FALSE(r.t->UsesStyleSheet());
  }
  title->SetUnderline(TRUE);
  title->SetFontSize(20);
  EXPECT_TRUE(title->IsUnderline());

  // The same object read by a script.
  IDispatch* textDisp = Query<IDispatch>(title, IID_IDispatch);
  ASSERT_NE(textDisp, nullptr);
  // TRUE hands the queried reference to t, which releases it when the test ends.
  COleDispatchDriver t(textDisp, TRUE);
  CString s;
  long size = 0;
  BOOL underline = FALSE;
  t.GetProperty(IdOf(textDisp, u"Text"), VT_BSTR, &s);
  t.GetProperty(IdOf(textDisp, u"FontSize"), VT_I4, &size);
  t.GetProperty(IdOf(textDisp, u"Underline"), VT_BOOL, &underline);
  EXPECT_STREQ("Title", s);
  // 20 is the value set through IReportText, not the 14 the text was output with, so both
  // interfaces work on one field.
  EXPECT_EQ(20, size);
  EXPECT_TRUE(underline);
  title->Release();
  body->Release();

  ostk::vector<IReportObject*> header, footer;
  def->GetHeaderObjects(&header);
  def->GetFooterObjects(&footer);
  EXPECT_TRUE(header.empty());
  EXPECT_TRUE(footer.empty());
}

TEST_F(ReportGen, AnErrorOrCancelDropsTheRunsOutputAndANormalEndKeepsIt) {
  struct Case {
    long code;
    bool kept;
  } cases[] = {{kReportRunDone, true}, {kReportRunError, false}, {kReportRunCancelled, false}, {7, true}};
  def->ClearObjects();
  Output(u"Text", "before");
  gen->EndRun(kReportRunDone);
  // The count starts at 1 and is 3 after the first run, which is kept. The error and the cancel
  // each take it to 5 and back to 3, and code 7, expected to keep its output as well, leaves 5.
  for (const Case& c : cases) {
    gen->BeginRun();
    Output(u"Text", "run");
    Output(u"TextLine", "run");
    // Taken inside the run, so it includes the run's two texts and a dropped run ends at before -
    // 2.
    long before = def->GetObjectCount();
    gen->EndRun(c.code);
    EXPECT_EQ(c.code, gen->GetLastRunCode());
    EXPECT_EQ(c.kept ? before : before - 2, def->GetObjectCount()) << c.code;
  }
  EXPECT_EQ("before", BodyText(0));

  // A text kept beyond the list no longer names the definition.
  IReportObject* kept = def->GetObject(0);
  // Without this reference ClearObjects could destroy the text, and the GetOwner call below would
  // use freed memory.
  kept->AddRef();
  def->ClearObjects();
  EXPECT_EQ(0, def->GetObjectCount());
  EXPECT_EQ(nullptr, kept->GetOwner());
  kept->Release();

  // A new script's run replaces the objects; without a definition nothing is output.
  Output(u"Text", "old");
  // SetScript alone brings the new text, without BeginRun or EndRun: "old" is gone and one object
  // is left.
  def->SetScript("Sub Main\nText \"new\"\nEnd Sub\n");
  ASSERT_EQ(1, def->GetObjectCount());
  EXPECT_EQ("new", BodyText(0));
  gen->SetDefinition(nullptr);
  // Starts TRUE so that FALSE can only come from the call.
  BOOL ok = TRUE;
  static const BYTE kParams[] = VTS_BSTR;
  driver.InvokeHelper(IdOf(disp, u"Text"), DISPATCH_METHOD, VT_BOOL, &ok, kParams, "lost");
  EXPECT_FALSE(ok);
  gen->EndRun(kReportRunError);  // nothing attached: no effect
}

TEST_F(ReportGen, TablesHoldRowsOfCellsWithTheirTextsInOrder) {
  // args picks the parameter list; a and b are always passed, and the ones the list does not name
  // are ignored. Both are long, as VTS_I4 expects.
  auto call = [&](const char16_t* member, long a, long b, int args) {
    BOOL ok = FALSE;
    static const BYTE kNone[] = VTS_NONE, kOne[] = VTS_I4, kTwo[] = VTS_I4 VTS_I4;
    const BYTE* params[] = {kNone, kOne, kTwo};
    driver.InvokeHelper(IdOf(disp, member), DISPATCH_METHOD, VT_BOOL, &ok, params[args], a, b);
    return ok;
  };
  EXPECT_FALSE(call(u"Row", 0, 0, 0));  // no table open
  Output(u"TextLine", "Models");
  ASSERT_TRUE(call(u"Table", 80, kReportAlignCenter, 2));
  EXPECT_FALSE(call(u"Cell", 50, 0, 1));  // no row yet
  const char* cells[2][2] = {{"Name", "Objects"}, {"Order", "3"}};
  for (auto& row : cells) {
    ASSERT_TRUE(call(u"Row", 0, 0, 0));
    for (const char* text : row) {
      // Compares pointers, not characters: text is the very pointer stored in row[0] for the first
      // cell, which gets 30 percent, and the second gets 70.
      ASSERT_TRUE(call(u"Cell", text == row[0] ? 30 : 70, 0, 1));
      // Goes into the open cell, not the body, which is why the count below is 3.
      Output(u"Text", text);
    }
  }
  driver.InvokeHelper(IdOf(disp, u"EndTable"), DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
  Output(u"TextLine", "after");

  ASSERT_EQ(3, def->GetObjectCount());
  EXPECT_EQ("Models", BodyText(0));
  EXPECT_EQ("after", BodyText(2));
  IReportObject* object = def->GetObject(1);
  EXPECT_STREQ("YReportTable", object->GetClassName());
  EXPECT_EQ(nullptr, Query<IReportText>(object, IID_IReportText));
  IReportTable* table = Query<IReportTable>(object, IID_IReportTable);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(1, table->GetTableNumber());
  EXPECT_EQ(80, table->GetWidthPercent());
  EXPECT_EQ(kReportAlignCenter, table->GetAlignment());
  ASSERT_EQ(2, table->GetRowCount());
  EXPECT_EQ(nullptr, table->GetRow(2));
  for (long r = 0; r < 2; ++r) {
    IReportTableRow* row = table->GetRow(r);
    ASSERT_EQ(2, row->GetCellCount());
    EXPECT_EQ(nullptr, row->GetCell(2));
    for (long c = 0; c < 2; ++c) {
      IReportTableCell* cell = row->GetCell(c);
      EXPECT_EQ(c == 0 ? 30 : 70, cell->GetWidthPercent());
      ostk::vector<IReportObject*> contents;
      cell->GetContents(&contents);
      ASSERT_EQ(1u, contents.size());
      // The owner has reached a text three levels below the table in the body.
      EXPECT_EQ(def, contents[0]->GetOwner());
      IReportText* text = Query<IReportText>(contents[0], IID_IReportText);
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(cells[r][c], text->GetText(0));
      text->Release();
      IReportObject* asObject = Query<IReportObject>(cell, IID_IReportObject);
      // The reported name is YTableCell, not the C++ class name YReportTableCell.
      EXPECT_STREQ("YTableCell", asObject->GetClassName());
      asObject->Release();
    }
  }
  // The trailing cell is none of the rows' cells: empty, with no contents, owned like them.
  IReportTableCell* trailing = table->GetTrailingCell();
  ASSERT_NE(trailing, nullptr);
  EXPECT_NE(table->GetRow(1)->GetCell(1), trailing);
  ostk::vector<IReportObject*> none;
  trailing->GetContents(&none);
  EXPECT_TRUE(none.empty());
  IReportText* trailingText = Query<IReportText>(trailing, IID_IReportText);
  ASSERT_NE(trailingText, nullptr);
  EXPECT_STREQ("", trailingText->GetText(0));
  trailingText->Release();
  IReportObject* trailingObj = Query<IReportObject>(trailing, IID_IReportObject);
  EXPECT_EQ(def, trailingObj->GetOwner());
  trailingObj->Release();
  table->Release();

  // A run that fails drops its table with everything in it.
  gen->BeginRun();
  ASSERT_TRUE(call(u"Table", 100, kReportAlignLeft, 2));
  ASSERT_TRUE(call(u"Row", 0, 0, 0));
  gen->EndRun(kReportRunError);
  EXPECT_EQ(3, def->GetObjectCount());
  EXPECT_FALSE(call(u"Row", 0, 0, 0));  // the run's end closed the table
}

TEST_F(ReportGen, ListsTakeOnlyThisServersObjectsInKnownSections) {
  // The generator is no report object; a section out of range is refused.
  EXPECT_EQ(E_NOINTERFACE, def->AppendObject(kReportBody, gen));
  // gen itself would give E_NOINTERFACE, so E_INVALIDARG shows that the section is checked before
  // the object.
  EXPECT_EQ(E_INVALIDARG, def->AppendObject(4, gen));
  EXPECT_EQ(E_INVALIDARG, def->AppendObject(kReportBody, nullptr));
  Output(u"Text", "x");
  IReportObject* text = def->GetObject(0);
  EXPECT_EQ(E_INVALIDARG, def->AppendObject(kReportStyleSheets, text));  // only style sheets there
  // The same text is now in the body and the footer; each list keeps its own entry.
  ASSERT_EQ(S_OK, def->AppendObject(kReportFooter, text));
  ostk::vector<IReportObject*> footer;
  def->GetFooterObjects(&footer);
  ASSERT_EQ(1u, footer.size());
  EXPECT_EQ(text, footer[0]);
  def->RemoveObjectsFrom(kReportFooter, 0);
  // Emptied so that the pointer from the first call is not taken for a result of the second.
  footer.clear();
  def->GetFooterObjects(&footer);
  EXPECT_TRUE(footer.empty());
  EXPECT_EQ(1, def->GetObjectCount());
}

}  // namespace
