// Report scripts run by the definition through the Basic engine on a seeded
// database: the objects they output in order, the database objects they
// read, style sheets, header and footer sections, model pictures, and runs
// that fail or never end.
#include <gtest/gtest.h>

#include <afxdisp.h>
#include <kest/testenv.h>
#include <modeldb.h>
#include <objbase.h>
#include <report/IReportGenerator.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "comhelpers.h"
#include "reportseed.h"

namespace {

using reporttest::Create;
using reporttest::Query;


// Holds one interface pointer for the length of a scope. The constructor asks `from` for `iid`,
// and the destructor gives back only the reference that this call took, so the pointer passed in
// keeps its own count.
template <typename I>
struct Ref {
  I* p = nullptr;
  Ref(IUnknown* from, REFIID iid) {
    // A null `from` or a refused interface leaves `p` null. The bool operator is then false, and
    // callers that are unsure of the interface test it before using `->`.
    if (from) from->QueryInterface(iid, reinterpret_cast<void**>(&p));
  }
  ~Ref() {
    if (p) p->Release();
  }
  I* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

std::string Str(const CString& s) { return static_cast<LPCTSTR>(s); }

// One object of a list in a line: its class name, and its text where it has one.
std::string Describe(IReportObject* obj) {
  std::string s = Str(obj->GetClassName());
  Ref<IReportText> text(obj, IID_IReportText);
  // A YTableCell is listed by its class name alone, even where it offers IReportText.
  if (text && s != "YTableCell") s += ":" + Str(text->GetText(0));
  Ref<IReportTable> table(obj, IID_IReportTable);
  if (table) {
    s += "[";
    for (long r = 0; r < table->GetRowCount(); ++r) {
      IReportTableRow* row = table->GetRow(r);
      // Rows are parted by "/" and cells by ",", with no separator before the first of either: two
      // rows of two cells read "[a,b/c,d]". Several texts in one cell run together without a
      // separator.
      s += r ? "/" : "";
      for (long c = 0; c < row->GetCellCount(); ++c) {
        ostk::vector<IReportObject*> contents;
        row->GetCell(c)->GetContents(&contents);
        s += c ? "," : "";
        for (IReportObject* o : contents) s += Str(Ref<IReportText>(o, IID_IReportText)->GetText(0));
      }
    }
    s += "]";
  }
  return s;
}

// Gives each test its own seeded database and a definition bound to it. A test sets a script and
// then reads the sections; there is no separate call to start the run.
class ReportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(NULL);
    // The counter lives as long as the process, so the tests get the server names rsrv1, rsrv2 and
    // so on, and no two of them share a database.
    static int n = 0;
    server = "rsrv" + std::to_string(++n);
    db = reporttest::SeededDatabase(server);

    def = Create<IReportDefinition>(u"KEST.RGEN.Definition", IID_IReportDefinition);
    ASSERT_NE(def, nullptr);
    def->SetContext(db.get(), 1033, nullptr);
    def->SetLogin("anna");
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp failed, and then `def` is still null. The
    // definition goes before the database whose pointer it was given, and both go before COM is
    // closed.
    if (def) def->Release();
    db.reset();
    CoUninitialize();
  }
  // Lists one section as lines made by Describe. Header and footer come as whole lists, the body
  // is read object by object through its index, and any other section number gives an empty
  // result.
  std::vector<std::string> Section(long section) {
    ostk::vector<IReportObject*> list;
    if (section == kReportHeader) def->GetHeaderObjects(&list);
    if (section == kReportFooter) def->GetFooterObjects(&list);
    if (section == kReportBody)
      for (long i = 0; i < def->GetObjectCount(); ++i) list.push_back(def->GetObject(i));
    std::vector<std::string> out;
    for (IReportObject* o : list) out.push_back(Describe(o));
    return out;
  }
  std::string Run(const std::string& body) {
    def->SetScript(("Sub Main\n" + body + "\nEnd Sub\n").c_str());
    std::string s;
    for (const std::string& line : Section(kReportBody)) s += (s.empty() ? "" : "|") + line;
    return s;
  }

  std::string server;
  std::unique_ptr<B_Database> db;
  IReportDefinition* def = nullptr;
};

TEST_F(ReportRun, AScriptListingTheModelsOfAGroupWithTheirObjectsMakesItsObjectsInOrder) {
  def->SetScript(
      "Sub Main\n"
      "  Header\n"
      "  TextLine \"Models of \" & Database.Name & \" on \" & Database.Server\n"
      "  Body\n"
      "  For Each g In Database.Groups\n"
      "    If g.Name = \"Processes\" Then\n"
      "      For Each m In g.Models\n"
      "        Bold = True\n"
      "        TextLine m.Name\n"
      "        Bold = False\n"
      "        Table 100, 8\n"
      "        For Each o In m.Objects\n"
      "          Row\n"
      "          Cell 40: Text o.Name\n"
      "          Cell 60: Text o.Attribute(9)\n"
      "        Next\n"
      "        EndTable\n"
      "        ModelPicture m\n"
      "      Next\n"
      "    End If\n"
      "  Next\n"
      "  Footer\n"
      "  Text \"Made for \" & Login\n"
      "End Sub\n");
  EXPECT_EQ(Section(kReportHeader), std::vector<std::string>{"YReportText:Models of Demo on " + server});
  // Each of the two models in "Processes" gives a title, a table and a picture, so the body has
  // six objects. "Elsewhere" belongs to the group "Other" and is left out by the If. The second
  // cell of each row is attribute 9, the seeded description.
  EXPECT_EQ(Section(kReportBody),
            (std::vector<std::string>{
                "YReportText:Order handling",
                "YReportTable[Receive order,Receive order (description)/Check stock,Check stock (description)]",
                "YReportGraphic", "YReportText:Billing",
                "YReportTable[Write invoice,Write invoice (description)]", "YReportGraphic"}));
  EXPECT_EQ(Section(kReportFooter), std::vector<std::string>{"YReportText:Made for anna"});

  // The first title is bold, the table's texts are not; every object's owner is the definition.
  Ref<IReportText> title(def->GetObject(0), IID_IReportText);
  // The script sets Bold to False after this line was output, and the title stays bold: an object
  // keeps the format that was in force when it was made.
  EXPECT_TRUE(title->IsBold());
  EXPECT_TRUE(title->EndsParagraph());
  EXPECT_EQ(def, def->GetObject(2)->GetOwner());

  // The picture is a Windows metafile of the model's extent that a reader opens again.
  Ref<IReportGraphic> pic(def->GetObject(2), IID_IReportGraphic);
  ASSERT_TRUE(pic);
  long w = 0, h = 0;
  pic->GetSize(&w, &h);
  // The seed puts the boxes at x 100 and x 600, each 300 wide, so the right edge is 900. The width
  // is 900 - 100 = 800 plus 50 on each side, which makes 900. The height is 250 - 100 = 150 plus
  // 100, which makes 250.
  EXPECT_EQ(900 - 100 + 100, w);  // the boxes from x 100 to 900, and a margin each side
  EXPECT_EQ(250 - 100 + 100, h);
  HMETAFILE copy = pic->GetMetafile(nullptr, nullptr, nullptr);
  ASSERT_NE(copy, nullptr);
  // With a null buffer GetMetaFileBitsEx copies nothing and returns the number of bytes it would
  // need.
  EXPECT_GT(GetMetaFileBitsEx(copy, 0, nullptr), 18u);
  // The handle from GetMetafile is the test's own copy and is deleted here; `pic` is still used
  // for saving afterwards.
  DeleteMetaFile(copy);
  const std::string base = kest::testing::MakeTempSubdir("pictures") + "/RPT1";
  ASSERT_TRUE(pic->SaveMetafile(base.c_str(), ".wmf"));
  HMETAFILE read = GetMetaFileA((base + ".wmf").c_str());
  ASSERT_NE(read, nullptr);
  DeleteMetaFile(read);
  // The path goes on below RPT1 into directories that do not exist, so the save has to report
  // failure instead of making them.
  EXPECT_FALSE(pic->SaveMetafile((base + "/no/such/dir").c_str(), ".wmf"));
}

// Runs each body as a script of its own and compares the joined body section. The second column
// holds either that exact text or "error N line L" for a run that must fail. The expected values
// follow from the seed: model 1 has two objects and one connection, so it has 3 occurrences, and
// the connection's occurrence is why the listing of positions filters by Kind.
TEST_F(ReportRun, ScriptsReadTheDatabaseObjectsAndTheirCollections) {
  struct Case {
    const char* body;
    const char* body_texts;
  } cases[] = {
      {"For Each m In Models: Text m.Name & \"=\" & m.Kind & \"/\" & m.TypeNum: Next",
       "YReportText:Order handling=Model/1|YReportText:Billing=Model/1|YReportText:Elsewhere=Model/1"},
      {"Set m = Models(1)\nText m.Group.Name & \",\" & m.Group.Parent.Kind & \",\" & m.Objects.Count & \",\" & "
       "m.Connections.Count & \",\" & m.Occurrences.Count",
       "YReportText:Processes,Group,2,1,3"},
      {"Set c = Models(1).Connections(1)\nText c.Source.Name & \" -> \" & c.Target.Name & \" \" & c.Kind",
       "YReportText:Receive order -> Check stock Connection"},
      {"For Each o In Models(1).Occurrences\nIf o.Kind = \"ObjectOccurrence\" Then Text o.Name & \"@\" & o.X & \",\" & "
       "o.Y & \" \" & o.Width & \"x\" & o.Height & \" in \" & o.Model.Name\nNext",
       "YReportText:Receive order@100,100 300x150 in Order handling|YReportText:Check stock@600,100 300x150 in Order "
       "handling"},
      {"Set o = Models(1).Objects(2)\nText o.Definition Is Nothing", "error 438 line 3"},
      {"Text Models(4).Name", "error 9 line 2"},
      {"Text \"[\" & Models(3).Attribute(9) & \"]\"", "YReportText:[]"},
      {"n = 0\nFor Each s In Servers\nIf s = Database.Server Then n = n + 1\nNext\nText n", "YReportText:1"},
      {"Text Database.Login & \" \" & Login & \" \" & Database.RootGroup.Groups.Count", "YReportText:anna anna 2"},
  };
  for (const Case& c : cases) {
    std::string got = Run(c.body);
    std::string want = c.body_texts;
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    if (want.rfind("error ", 0) == 0) {
      // An error ends the run with a text saying so at the end of the body.
      int number = 0, line = 0;
      sscanf(c.body_texts, "error %d line %d", &number, &line);
      want = "YReportText:Error " + std::to_string(number) + " in line " + std::to_string(line) + ":";
      EXPECT_EQ(want, got.substr(0, want.size())) << c.body << "\n" << got;
    } else {
      EXPECT_EQ(want, got) << c.body;
    }
  }
}

// DefineStyle takes the format in force at that moment, so the later change to Arial 10 does not
// reach the sheet. The script then outputs one line without a style, one with it, and the result
// of asking for an unknown name.
TEST_F(ReportRun, StyleSheetsAreFoundByNameAndGiveTheirFormatToTheTextsThatUseThem) {
  std::string got = Run(
      "FontName = \"Times\": FontSize = 16: Bold = True: Alignment = 16\n"
      "DefineStyle \"Heading\", 5, 12\n"
      "FontName = \"Arial\": FontSize = 10: Bold = False: Alignment = 8\n"
      "TextLine \"plain\"\n"
      "If UseStyle(\"heading\") Then TextLine \"styled\"\n"
      "UseStyle \"\"\n"
      "Text CStr(UseStyle(\"missing\"))");
  EXPECT_EQ("YReportText:plain|YReportText:styled|YReportText:False", got);
  Ref<IReportText> plain(def->GetObject(0), IID_IReportText);
  Ref<IReportText> styled(def->GetObject(1), IID_IReportText);
  EXPECT_FALSE(plain->UsesStyleSheet());
  ASSERT_TRUE(styled->UsesStyleSheet());
  // The script asked for "heading", but the text reports the name as DefineStyle spelled it.
  // Lookup ignores case both in the script and in GetStyleSheet below.
  EXPECT_EQ("Heading", Str(styled->GetStyleSheetName()));
  EXPECT_EQ("Times", Str(styled->GetFontName()));
  EXPECT_EQ(16, styled->GetFontSize());
  EXPECT_TRUE(styled->IsBold());
  EXPECT_EQ(16, styled->GetAlignment());
  // The text's indent is the first of the two numbers given to DefineStyle; the second, 12, is
  // seen only on the sheet.
  EXPECT_EQ(5, styled->GetIndent());

  IReportDefinition* owner = def->GetObject(1)->GetOwner();
  ASSERT_EQ(owner, def);
  IUnknown* sheet = def->GetStyleSheet("HEADING");
  ASSERT_NE(sheet, nullptr);
  Ref<IReportStyleSheet> ss(sheet, IID_IReportStyleSheet);
  // The sheet is one object with two interfaces: the indents are read through IReportStyleSheet
  // and the font through IReportText.
  Ref<IReportText> sheetText(sheet, IID_IReportText);
  ASSERT_TRUE(ss);
  EXPECT_EQ(5, ss->GetFirstIndent());
  EXPECT_EQ(12, ss->GetSecondIndent());
  EXPECT_EQ("Times", Str(sheetText->GetFontName()));
  EXPECT_EQ(nullptr, def->GetStyleSheet("Other"));

  // A new script's run starts without the old style sheets.
  Run("TextLine \"x\"");
  EXPECT_EQ(nullptr, def->GetStyleSheet("Heading"));
}

TEST_F(ReportRun, AnEndlessScriptStopsAtItsBudgetAndAnErrorEndsTheBodyWithItsText) {
  // Do and Loop have no exit condition, so only the budget can end this run. It stays set for the
  // later scripts of this test.
  def->SetStatementBudget(20000);
  std::string got = Run("TextLine \"before\"\nDo\nLoop");
  // What was output before the stop is kept, and the message follows it as an ordinary text
  // object, marked by bold and dark red.
  EXPECT_EQ("YReportText:before|YReportText:The report script was stopped: it ran longer than its statement budget.",
            got);
  Ref<IReportText> error(def->GetObject(1), IID_IReportText);
  EXPECT_TRUE(error->IsBold());
  EXPECT_EQ(RGB(192, 0, 0), error->GetTextColor());

  // An error inside an open table still ends the body, not the cell.
  got = Run("Table 100, 8\nRow\nCell 100\nText \"in\"\nx = 1 / 0");
  EXPECT_EQ("YReportTable[in]|YReportText:Error 11 in line 6: Division by zero", got);
  // A syntax error runs nothing.
  got = Run("TextLine \"never\"\nIf");
  // "YReportText:" has 12 characters and "Error" has 5, so 17 are compared and the number and
  // message are left open. The count of 1 below shows that "never" was not output.
  EXPECT_EQ("YReportText:Error", got.substr(0, 17));
  EXPECT_EQ(1, def->GetObjectCount());
  // A report without a script shows nothing, and no error either.
  def->SetScript(" \n\t\n");
  EXPECT_EQ(0, def->GetObjectCount());
}

// A second SetContext replaces the database given in SetUp. A script can still test Database for
// Nothing, while reaching for Models raises an error that a report shows as text.
TEST_F(ReportRun, WithoutADatabaseTheDatabaseIsNothingAndItsCollectionsFail) {
  def->SetContext(nullptr, 1033, nullptr);
  EXPECT_EQ("YReportText:True", Run("Text CStr(Database Is Nothing)"));
  std::string got = Run("For Each m In Models: Text m.Name: Next");
  EXPECT_EQ("YReportText:Error 1000 in line 2: No database is open", got);
}

// Calls the generator through IDispatch as a script would and checks the record it keeps. The
// fixture is not used, so the test opens and closes COM itself and needs no database.
TEST(ReportCalls, TheGeneratorRecordsTheScriptCallsOfARun) {
  CoInitialize(NULL);
  IReportGenerator* gen = Create<IReportGenerator>(u"KEST.RGEN", IID_IReportGenerator);
  IReportDefinition* def = Create<IReportDefinition>(u"KEST.RGEN.Definition", IID_IReportDefinition);
  ASSERT_NE(gen, nullptr);
  gen->SetDefinition(def);
  IDispatch* disp = nullptr;
  ASSERT_EQ(S_OK, gen->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)));
  // FALSE turns auto release off: the driver only borrows `disp`, and the explicit Release at the
  // end gives back the reference from QueryInterface.
  COleDispatchDriver d(disp, FALSE);
  // Looks the method up by name and invokes it with an empty parameter list. `ok` starts as FALSE,
  // so a TRUE result must come from the call.
  auto call = [&](const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    disp->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
    BOOL ok = FALSE;
    d.InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &ok, reinterpret_cast<const BYTE*>(""));
    return ok;
  };
  gen->BeginRun();
  EXPECT_TRUE(call(u"Header"));
  EXPECT_TRUE(call(u"Footer"));
  EXPECT_TRUE(call(u"Body"));
  CString record;
  gen->GetCallRecord(&record);
  // The record has one name per line in the order of the calls, here with Footer before Body.
  EXPECT_EQ("Header\nFooter\nBody\n", Str(record));
  // A new run starts with an empty record; nothing of the last run is carried over.
  gen->BeginRun();
  gen->GetCallRecord(&record);
  EXPECT_EQ("", Str(record));
  d.ReleaseDispatch();
  disp->Release();
  gen->Release();
  def->Release();
  CoUninitialize();
}

}  // namespace
