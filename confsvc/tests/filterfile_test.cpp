// Filter exchange files: round trips, the layout's hazards (line breaks,
// quotes, blanks), damaged files refused whole, and write failures.
#include <gtest/gtest.h>
#include <kest/testenv.h>

#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "FilterFile.h"

using confsvc::ReadFilterFile;
using confsvc::WriteFilterFile;

namespace {

std::string NewPath(const char* name) { return kest::testing::MakeTempSubdir("ff") + "/" + name; }

// The stream is a temporary, closed at the end of the statement, so the whole text is on disk
// before a test reads it.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

void AddText(FilterRecord& r, const char* key, long type, long locale, const char* value) {
  FilterKeyAttr t;
  t.filterKey = key;
  t.attrType = type;
  t.localeId = locale;
  t.value = value;
  r.keyAttrs.insert(t);
}

void FillSample(FilterRecord& r, const char* key) {
  r.key = key;
  r.fullMethod = 1;
  r.modelTypes = {1, 13, -4};
  r.objTypes = {22};
  r.assigns = {{22, 1}, {7, 13}};
  r.symbols = {{1, 7, 2}, {1, 3, 1}};
  r.cxns = {{1, 30, 7, 3, 9}};
  r.attrs = {{22, 10009, 1, 5}, {1, 10005, 2, 6}};
  AddText(r, key, 1, 1033, "Sales");
  AddText(r, key, 2, 1031, "Vertrieb");
}

// Everything but the texts' values, which the callers compare themselves.
void ExpectSameTables(const FilterRecord& a, const FilterRecord& b) {
  EXPECT_STREQ(a.key, b.key);
  EXPECT_EQ(a.fullMethod, b.fullMethod);
  EXPECT_EQ(a.modelTypes, b.modelTypes);
  EXPECT_EQ(a.objTypes, b.objTypes);
  // The loops below step through both sets at once and test the end of the first alone, so the
  // sizes have to agree before. The sets keep their rows sorted, which puts equal rows opposite
  // one another.
  ASSERT_EQ(a.assigns.size(), b.assigns.size());
  ASSERT_EQ(a.symbols.size(), b.symbols.size());
  for (auto i = a.symbols.begin(), j = b.symbols.begin(); i != a.symbols.end(); ++i, ++j) {
    EXPECT_EQ(i->modelType, j->modelType);
    EXPECT_EQ(i->symbol, j->symbol);
    EXPECT_EQ(i->orderNum, j->orderNum);
  }
  ASSERT_EQ(a.cxns.size(), b.cxns.size());
  // Takes the first row of both, so a caller has to pass records with at least one connection, as
  // FillSample makes them.
  EXPECT_EQ(a.cxns.begin()->orderNum, b.cxns.begin()->orderNum);
  ASSERT_EQ(a.attrs.size(), b.attrs.size());
  for (auto i = a.attrs.begin(), j = b.attrs.begin(); i != a.attrs.end(); ++i, ++j) EXPECT_EQ(i->orderNum, j->orderNum);
  ASSERT_EQ(a.keyAttrs.size(), b.keyAttrs.size());
}

TEST(FilterFile, ExportThenImportGivesTheSameFilter) {
  FilterRecord in;
  FillSample(in, "Sales");
  std::string path = NewPath("f.ini");
  ASSERT_EQ(0, WriteFilterFile(in, path.c_str()));
  // The export is on disk when the call returns, for whoever takes the file.
  std::ifstream disk(path);
  // Read as plain bytes, not through the profile functions, which may answer from a cache and so
  // hide an export not yet written out.
  std::string bytes((std::istreambuf_iterator<char>(disk)), std::istreambuf_iterator<char>());
  EXPECT_NE(std::string::npos, bytes.find("Key=\"Sales\""));
  FilterRecord out;
  ASSERT_TRUE(ReadFilterFile(path.c_str(), out));
  ExpectSameTables(in, out);
  for (auto i = in.keyAttrs.begin(), j = out.keyAttrs.begin(); i != in.keyAttrs.end(); ++i, ++j) {
    EXPECT_STREQ(i->value, j->value);
    EXPECT_STREQ("Sales", j->filterKey);
  }
  // The layout as written: counts first, rows in set order from 1.
  char buf[64];
  // FillSample gives symbol 7 before symbol 3; the set sorts 3 first, so it becomes row 1.
  GetPrivateProfileStringA("StnTbl", "STN1", "", buf, sizeof buf, path.c_str());
  EXPECT_STREQ("3", buf);
  EXPECT_EQ(1u, GetPrivateProfileIntA("CxnTbl", "AttrTblCxns", 0, path.c_str()));
  EXPECT_EQ(2u, GetPrivateProfileIntA("AttrTbl", "NumOfAttrs", 0, path.c_str()));
}

TEST(FilterFile, TextsKeepQuotesBlanksAndLoseOnlyLineBreaks) {
  struct Case {
    const char* text;
    const char* back;
  } cases[] = {
      {"  padded  ", "  padded  "},
      {"\"quoted\"", "\"quoted\""},
      {"'single'", "'single'"},
      {"a; b = c [d]", "a; b = c [d]"},
      {"", ""},
      {"a\r\n[Info]\r\nKey=X", "a  [Info]  Key=X"},
      {"line\nbreak", "line break"},
  };
  // Two things have to happen on writing for these to hold. The profile functions strip one pair
  // of quotes around a value, so quoted and padded texts need an outer pair added. CR and LF
  // become one blank apiece, or the rest of the text would start a section of its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FilterRecord in;
    in.key = "Sales";
    AddText(in, "Sales", 2, 1033, c.text);
    std::string path = NewPath("t.ini");
    ASSERT_EQ(0, WriteFilterFile(in, path.c_str()));
    FilterRecord out;
    ASSERT_TRUE(ReadFilterFile(path.c_str(), out));
    EXPECT_STREQ("Sales", out.key);  // a text can never bring its own key along
    ASSERT_EQ(1u, out.keyAttrs.size());
    EXPECT_STREQ(c.back, out.keyAttrs.begin()->value);
    EXPECT_EQ(2, out.keyAttrs.begin()->attrType);
  }
}

TEST(FilterFile, LongTextsComeBackCutAndOtherFiltersTextsStayOut) {
  FilterRecord in;
  in.key = "K";
  std::string longText(600, 'x');
  AddText(in, "K", 1, 1033, longText.c_str());
  AddText(in, "OTHER", 1, 1033, "not this");
  std::string path = NewPath("l.ini");
  ASSERT_EQ(0, WriteFilterFile(in, path.c_str()));
  FilterRecord out;
  ASSERT_TRUE(ReadFilterFile(path.c_str(), out));
  ASSERT_EQ(1u, out.keyAttrs.size());
  // 600 characters come back as 511, and the file is still accepted. A key of that length is
  // refused instead, as DamagedFilesAreRefusedWhole shows.
  EXPECT_EQ(511, out.keyAttrs.begin()->value.GetLength());
}

TEST(FilterFile, RowsReadAsTheCountSays) {
  struct Case {
    const char* name;
    const char* modelTbl;
    std::set<long> models;
  } cases[] = {
      {"rows beyond the count", "NumOfModels=1\nModel1=5\nModel2=9\n", {5}},
      {"rows in any order", "NumOfModels=2\nModel2=9\nModel1=5\n", {5, 9}},
      {"negative count", "NumOfModels=-3\nModel1=5\n", {}},
      {"no count", "Model1=5\n", {}},
      {"negative type", "NumOfModels=1\nModel1=-4\n", {-4}},
  };
  // The count decides which rows are read: with 1, Model2 is passed over. No count or a negative
  // one means an empty table, not damage, while a count above the rows present is refused, as a
  // later test shows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = NewPath("r.ini");
    WriteText(path, std::string("[Info]\nKey=K\n[ModelTbl]\n") + c.modelTbl);
    FilterRecord out;
    ASSERT_TRUE(ReadFilterFile(path.c_str(), out));
    EXPECT_EQ(c.models, out.modelTypes);
  }
}

TEST(FilterFile, FirstOfEqualKeysWinsAndAFirstSectionCounts) {
  std::string path = NewPath("d.ini");
  WriteText(path,
            "[Info]\nKey=K\n[StnTbl]\nNumOfStns=2\n"
            "MTN2=5\nSTN2=7\nordernum2=1\n"
            "MTN1=5\nSTN1=7\nordernum1=3\n"
            "[Info]\nKey=SECOND\n[StnTbl]\nNumOfStns=3\n");
  FilterRecord out;
  ASSERT_TRUE(ReadFilterFile(path.c_str(), out));
  EXPECT_STREQ("K", out.key);
  // Rows are fetched by number, not by place in the file, so row 1 goes in first with order number
  // 3. Row 2 has the same model type and symbol, which makes it a duplicate for the set, and its 1
  // is dropped. The second [StnTbl] does not count either: its 3 would ask for a row that is not
  // there.
  ASSERT_EQ(1u, out.symbols.size());
  EXPECT_EQ(3, out.symbols.begin()->orderNum);  // row 1 comes first
}

TEST(FilterFile, ZeroTypesAreTakenOnlyWhereTheyMeanNoneOrAny) {
  struct Case {
    const char* name;
    const char* text;
    bool taken;
  } cases[] = {
      {"connection from any symbol", "[CxnTbl]\nAttrTblCxns=1\nMTN1=1\nCXN1=30\nsrcSTN1=0\ndestSTN1=3\n", true},
      {"attribute of a kind without types", "[AttrTbl]\nNumOfAttrs=1\nITN1=0\nItemNum1=10001\nATN1=2\n", true},
      {"attribute of a model type 0", "[AttrTbl]\nNumOfAttrs=1\nITN1=0\nItemNum1=10005\nATN1=2\n", false},
      {"attribute type 0", "[AttrTbl]\nNumOfAttrs=1\nITN1=22\nItemNum1=10009\nATN1=0\n", false},
      {"symbol 0", "[StnTbl]\nNumOfStns=1\nMTN1=1\nSTN1=0\n", false},
      {"text of language 0", "[KeyAttrTbl]\nNumOfAttrs=1\nAttr1=1\nTag1=0\nValue1=a\n", false},
  };
  // Whether 0 is taken depends on the field, and for ITN on the row's ItemNum: 10001 allows it,
  // 10005 does not. A check that refused 0 throughout would lose valid rows, and one that let it
  // through would take rows without a type.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = NewPath("z.ini");
    WriteText(path, std::string("[Info]\nKey=K\n") + c.text);
    FilterRecord out;
    EXPECT_EQ(c.taken, ReadFilterFile(path.c_str(), out));
  }
}

TEST(FilterFile, DamagedFilesAreRefusedWhole) {
  std::string longKey(600, 'K');
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"no key", "[Info]\nVersion=1\n[ModelTbl]\nNumOfModels=1\nModel1=3\n"},
      {"key ERROR", "[Info]\nKey=ERROR\n"},
      {"empty key", "[Info]\nKey=\n"},
      {"blank key", "[Info]\nKey=\"   \"\n"},
      {"over-long key", "[Info]\nKey=" + longKey + "\n"},
      {"flag not a number", "[Info]\nKey=K\nFullMethodFlag=yes\n"},
      {"count not a number", "[Info]\nKey=K\n[OTNTbl]\nNumOfOTN=two\n"},
      {"count beyond 32 bits", "[Info]\nKey=K\n[OTNTbl]\nNumOfOTN=99999999999\n"},
      {"field not a number", "[Info]\nKey=K\n[AssignTbl]\nNumOfAssigns=1\nOTN1=4\nMTN1=4x\n"},
      {"text field not a number", "[Info]\nKey=K\n[KeyAttrTbl]\nNumOfAttrs=1\nAttr1=\nValue1=a\n"},
      {"huge count", "[Info]\nKey=K\n[ModelTbl]\nNumOfModels=2000000000\nModel1=5\nModel3=9\n"},
      {"count beyond the rows", "[Info]\nKey=K\n[ModelTbl]\nNumOfModels=3\nModel1=5\nModel3=9\n"},
      {"row without its type", "[Info]\nKey=K\n[AssignTbl]\nNumOfAssigns=1\nOTN1=4\n"},
      {"type number 0", "[Info]\nKey=K\n[OTNTbl]\nNumOfOTN=1\nOTN1=0\n"},
      {"text without its language", "[Info]\nKey=K\n[KeyAttrTbl]\nNumOfAttrs=1\nAttr1=1\nValue1=a\n"},
      {"ten-megabyte key", "[Info]\nKey=" + std::string(10u << 20, 'K') + "\n"},
  };
  // Apart from the key cases the files start with a good key, so the fault named is the one reason
  // to refuse. Three are easy to lose in a change: "4x" begins with a valid number, 99999999999
  // must not wrap to a small 32-bit count, and a blank key in quotes keeps its blanks, so it is
  // not empty until trimmed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = NewPath("x.ini");
    WriteText(path, c.text);
    FilterRecord out;
    EXPECT_FALSE(ReadFilterFile(path.c_str(), out));
  }
  FilterRecord out;
  EXPECT_FALSE(ReadFilterFile((kest::testing::TestDir() + "/missing.ini").c_str(), out));
}

TEST(FilterFile, AnExportOverALargerOneReadsBackAsTheNewFilter) {
  std::string path = NewPath("o.ini");
  FilterRecord big;
  FillSample(big, "BIG");
  big.modelTypes = {1, 2, 3, 4, 5};
  ASSERT_EQ(0, WriteFilterFile(big, path.c_str()));
  FilterRecord small;
  small.key = "small";
  small.modelTypes = {9};
  // Profile writes replace single entries and leave the others, so the larger export's rows stay
  // in the file. What keeps them out is the counts: 1 for the models here, and for tables that are
  // empty in `small` the old count has to go too, or BIG's symbols would come back.
  ASSERT_EQ(0, WriteFilterFile(small, path.c_str()));
  EXPECT_EQ(5u, GetPrivateProfileIntA("ModelTbl", "Model5", 0, path.c_str()));  // surplus stays
  FilterRecord out;
  ASSERT_TRUE(ReadFilterFile(path.c_str(), out));
  EXPECT_STREQ("small", out.key);
  EXPECT_EQ((std::set<long>{9}), out.modelTypes);
  EXPECT_TRUE(out.keyAttrs.empty());
  EXPECT_TRUE(out.symbols.empty());
}

TEST(FilterFile, WriteFailuresAreReported) {
  FilterRecord r;
  FillSample(r, "K");
  std::string dir = kest::testing::MakeTempSubdir("wf");
  EXPECT_EQ(1, WriteFilterFile(r, (dir + "/missing/f.ini").c_str()));
  std::string asDir = dir + "/is-a-directory";
  ASSERT_EQ(0, mkdir(asDir.c_str(), 0755));
  EXPECT_EQ(1, WriteFilterFile(r, asDir.c_str()));

  std::string ro = dir + "/readonly.ini";
  WriteText(ro, "[Info]\nKey=OLD\n");
  ASSERT_EQ(0, chmod(ro.c_str(), 0444));
  // Permission bits do not hold back a process with root rights. The probe tries the same kind of
  // write first and skips the rest of the test where it succeeds, since the export could succeed
  // there too.
  if (WritePrivateProfileStringA("Probe", "x", "1", ro.c_str()))
    GTEST_SKIP() << "this platform lets the process replace a read-only file";
  EXPECT_EQ(1, WriteFilterFile(r, ro.c_str()));
}

}  // namespace
