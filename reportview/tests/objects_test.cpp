// The output objects in the layout control: generated objects that answer
// null or not what their class promises are skipped without a reference
// kept, the separators of an empty report, a selection mapped back to
// whole texts, and pictures that pass through files of the process's own.
#include <afxctl.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <kest/testenv.h>
#include <kest/wmtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "YReportViewObjectCollection.h"
#include "ZNCRtf.h"
#include "fakeobjects.h"

using namespace reportviewtest;

namespace {

// Drives the collection of output objects against hand-made report objects and a live layout
// control, with no script engine in play. Each test builds a YReportViewObjectCollection over a
// FakeDefinition and then looks at what came out: the control's plain text, its selection, or what
// the fakes recorded about references and setters. The fixture gives each test its own frame and
// control. The fakes are locals of the test and stay owned by it; the collection merely borrows
// them.
class FakeGraphic : public Fake<IReportGraphic> {
 public:
  FakeGraphic() : Fake(KEST_REPORT_GRAPHIC_CLASS) {}
  std::vector<std::string> saved;
  STDMETHOD_(void, Reserved4)() override {}
  // Makes a new metafile per call, and the handle belongs to the caller, as SaveMetafile below
  // shows by deleting it. The three size pointers are not written, so null may be passed for them.
  STDMETHOD_(HMETAFILE, GetMetafile)(long*, long*, long*) override {
    HDC dc = CreateMetaFileA(nullptr);
    Rectangle(dc, 0, 0, 100, 50);
    return CloseMetaFile(dc);
  }
  STDMETHOD_(void, Reserved6)() override {}
  STDMETHOD_(void, GetSize)(long* w, long* h) override { *w = 100, *h = 50; }
  STDMETHOD_(void, Reserved8)() override {}
  STDMETHOD_(void, Reserved9)() override {}
  // The joined path is recorded before the write is tried, so saved lists attempts, failed ones
  // included. CopyMetaFileA writes the file and returns a second handle; deleting both handles
  // frees memory and leaves the file on disk.
  STDMETHOD_(BOOL, SaveMetafile)(CString base, CString extension) override {
    saved.push_back(static_cast<LPCTSTR>(base + extension));
    HMETAFILE mf = GetMetafile(nullptr, nullptr, nullptr);
    HMETAFILE copy = CopyMetaFileA(mf, base + extension);
    DeleteMetaFile(mf);
    if (copy) DeleteMetaFile(copy);
    return copy != nullptr;
  }

 protected:
  void* Find(REFIID iid) override {
    return IsEqualIID(iid, IID_IReportGraphic) ? static_cast<IReportGraphic*>(this) : nullptr;
  }
};

// Gives bare names in whatever order readdir yields. Skipping names that begin with a dot drops
// "." and ".." as well as hidden files. A directory that cannot be opened gives the same empty
// list as an empty one.
std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(e->d_name);
    closedir(d);
  }
  return out;
}

class OutputObjects : public ::testing::Test {
 protected:
  // Control containment and COM have to be ready before a window can host an ActiveX control, so
  // both come ahead of the layout's Create.
  void SetUp() override {
    AfxEnableControlContainer();
    CoInitialize(nullptr);
    ASSERT_TRUE(frame_.CreateEx(0, AfxRegisterWndClass(0), "layout", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, NULL, NULL));
    ASSERT_TRUE(layout_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &frame_, 1));
    layout_.AutoRepaint(FALSE);
  }
  // Destroying the frame takes its child, the layout window, with it; the window manager is reset
  // after that.
  void TearDown() override {
    frame_.DestroyWindow();
    kest::wm::ResetForTest();
  }
  std::string Plain() { return static_cast<LPCTSTR>(layout_.GetPlainText()); }
  CWnd frame_;
  ZNCRtf layout_;
};

TEST_F(OutputObjects, NullsAndObjectsWithoutTheirInterfaceAreSkippedAndTheRestRenders) {
  FakeText a("Alpha"), mute("Mute", false), z("Omega"), headerText("Head");
  FakeCell c1("Cell one"), c2("Cell two");
  FakeRow row;
  row.cells = {nullptr, &c1, &c2};
  FakeTable table;
  table.rows = {nullptr, &row};
  table.trailing = nullptr;
  FakeDefinition def;
  // Of these five entries the null and mute drop out, which leaves the three that size() reports
  // below.
  def.body = {nullptr, &a, &mute, &table, &z};
  def.header = {&headerText, nullptr};
  {
    // The inner block ends the collection's life before the counts are read, since a living
    // collection may still hold references to the fakes.
    YReportViewObjectCollection objects(&def);
    EXPECT_EQ(3u, objects.size()) << "the text, the table and the last text";
    EXPECT_EQ(1u, objects.Header().size());
    objects.Render(&layout_);
    std::string plain = Plain();
    for (const char* want : {"Head", "Alpha", "Cell one", "Cell two", "Omega"})
      EXPECT_NE(std::string::npos, plain.find(want)) << want << "\n" << plain;
    EXPECT_EQ(std::string::npos, plain.find("Mute"));
    // These comparisons rely on the loop above having found the texts: npos is the largest value,
    // so a missing right-hand text would pass as "later".
    EXPECT_LT(plain.find("Alpha"), plain.find("Cell one"));
    EXPECT_LT(plain.find("Cell two"), plain.find("Omega"));
  }
  // Every reference taken was given back; the skipped objects kept none.
  EXPECT_EQ(1, a.refs);
  EXPECT_EQ(1, mute.refs);
  EXPECT_EQ(1, z.refs);
  EXPECT_EQ(1, headerText.refs);
  EXPECT_EQ(1, c1.refs);
  EXPECT_EQ(1, c2.refs);
  EXPECT_EQ(1, row.refs);
  EXPECT_EQ(1, table.refs);
  EXPECT_EQ(1, def.refs);
}

TEST_F(OutputObjects, AnEmptyReportWritesOnlyTheSectionSeparators) {
  FakeDefinition def;
  YReportViewObjectCollection objects(&def);
  objects.Render(&layout_);
  EXPECT_EQ(8, layout_.GetCaretPos()) << "four separators of two characters each";
  // The caret stands at 8, after the two spaces and the two marks of each pair, and the closing
  // line break is the ninth character.
  EXPECT_EQ("\x11  \x11\x10  \x10\n", Plain());
}

TEST_F(OutputObjects, ASelectionMapsToTheTextsItMeetsAndWidensToThem) {
  FakeText first("abcd"), second("efghi");
  FakeDefinition def;
  def.body = {&first, &second};
  YReportViewObjectCollection objects(&def);
  objects.Render(&layout_);
  // The separators come first in the output, so the cases count from the first text's position.
  // "abcd" then covers 0 to 4 and "efghi" 4 to 9, with nothing between them.
  const long p = objects[0]->GetOutputPos();
  ASSERT_EQ(p + 4, objects[1]->GetOutputPos());
  struct Case {
    long start, end;
    size_t selected;
    long wantStart, wantEnd;
  } cases[] = {
      {3, 5, 2, 0, 9},  // across the boundary: both, widened to both
      {4, 4, 1, 0, 4},  // the first text ends exactly at the start: selected
      {0, 4, 1, 0, 4},  // the second begins exactly at the end: not selected
      {5, 6, 1, 4, 9},
      {10, 12, 0, 10, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end));
    long s = p + c.start, e = p + c.end;
    YRepViewSelection selection;
    // Start and end go in as the raw range and come back widened to whole texts: 5-6 lies inside
    // "efghi" and returns as 4-9. A range that meets no text, such as 10-12, comes back unchanged.
    objects.CollectSelected(&layout_, &s, &e, &selection);
    EXPECT_EQ(c.selected, selection.size());
    EXPECT_EQ(p + c.wantStart, s);
    EXPECT_EQ(p + c.wantEnd, e);
    // The control's own selection must follow the widened range. Starting from -1 makes a
    // GetSelection that writes nothing fail.
    long ls = -1, le = -1;
    layout_.GetSelection(&ls, &le);
    EXPECT_EQ(s, ls);
    EXPECT_EQ(e, le);
  }
}

TEST_F(OutputObjects, PicturesPassThroughFilesOfTheProcessOwnAndOnlyThoseAreDeleted) {
  const std::string base = kest::testing::MakeTempSubdir("pictures");
  // A temporary "directory" that is a file: nothing can be made in it.
  const std::string blocked = base + "/blocked";
  // The unnamed stream is closed at the end of the statement, so the file is on disk before the
  // next line runs.
  std::ofstream(blocked) << "x";
  const std::string shared = kest::testing::MakeTempSubdir("shared");
  std::ofstream(shared + "/user.wmf") << "the user's";
  std::ofstream(shared + "/user.tmp") << "the user's";
  struct Case {
    const char* name;
    std::string tmpdir;
    bool inserted;
  } cases[] = {{"temporary directory unusable", blocked, false}, {"temporary directory usable", shared, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("TMPDIR", c.tmpdir.c_str(), 1);
    FakeGraphic picture;
    FakeDefinition def;
    def.body = {&picture};
    // Both cases share one control; without the clearing, output of the first round would still be
    // in the text searched below.
    layout_.ClearAll();
    YReportViewObjectCollection objects(&def);
    objects.Render(&layout_);
    // These three bytes are U+FFFC in UTF-8, the object replacement character, which marks an
    // inserted picture in the plain text.
    EXPECT_EQ(c.inserted, Plain().find("\xEF\xBF\xBC") != std::string::npos) << Plain();
    // Because saved counts attempts, 0 means the picture was not even asked for a file when the
    // directory was unusable.
    EXPECT_EQ(c.inserted ? 1u : 0u, picture.saved.size());
    for (const std::string& file : picture.saved) {
      EXPECT_EQ(0u, file.find(shared + "/RPT")) << file;
      EXPECT_NE(std::string::npos, file.find(".d/")) << "in the private directory: " << file;
      std::ifstream gone(file);
      EXPECT_FALSE(gone.good()) << file << " deleted";
    }
  }
  unsetenv("TMPDIR");
  // Beside the user's files only the private directory (empty) and the file
  // that reserved its name.
  std::vector<std::string> left = Files(shared);
  // Two files of the user, the private directory and the reserving file make four.
  EXPECT_EQ(4u, left.size());
  EXPECT_EQ("the user's", [&] {
    std::string s;
    std::getline(std::ifstream(shared + "/user.wmf"), s);
    return s;
  }());
  for (const std::string& f : left)
    if (f.size() > 2 && f.substr(f.size() - 2) == ".d") {
      EXPECT_TRUE(Files(shared + "/" + f).empty()) << f;
    }
}

TEST_F(OutputObjects, TheMergedFormatOfAMixedSelectionIsAppliedAsOnlyTheSettersThatDiffer) {
  FakeText a("one"), b("two");
  a.font = "Arial", a.size = 12, a.bold = true;
  b.font = "Courier", b.size = 12, b.bold = false;
  FakeDefinition def;
  def.body = {&a, &b};
  YReportViewObjectCollection objects(&def);
  YRepViewSelection selection(objects.begin(), objects.end());
  IRtfCharacter* merged = nullptr;
  ASSERT_EQ(0, objects.GetMergedCharFormat(&selection, &merged));
  ASSERT_NE(merged, nullptr);
  CString name;
  long size = 0;
  BOOL bold = 0, italic = 0, underline = 0;
  merged->GetFont(&name, &size);
  merged->GetStyle(&bold, &italic, &underline);
  EXPECT_STREQ("", name) << "mixed names";
  EXPECT_EQ(120, size) << "one size, in tenths";
  EXPECT_EQ(kRtfFlagMixed, bold);
  EXPECT_FALSE(italic);

  // A format that differs from the merged one only in its size and italic:
  // each text gets exactly those setters.
  IRtfCharacter* wanted = nullptr;
  ASSERT_EQ(0, CreateInstanceByProgID(u"" KEST_RTFCHARACTER_PROGID, IID_IRtfCharacter, reinterpret_cast<void**>(&wanted)));
  // The empty name and the mixed bold repeat what the merged format says, so they ask for no
  // change. The size does differ, 125 against 120 tenths, and reaches the setter as 12 whole
  // points.
  wanted->SetFont("", 125);
  wanted->SetStyle(kRtfFlagMixed, TRUE, FALSE);
  wanted->SetColor(merged->GetColor());
  EXPECT_FALSE(objects.ApplyCharFormat(&selection, wanted, merged));
  // Both texts already have size 12 and still get the setter: the choice is made by comparing the
  // wanted format with the merged one, not with each text.
  for (FakeText* t : {&a, &b}) EXPECT_EQ((std::vector<std::string>{"SetFontSize 12", "SetItalic 1"}), t->setters);
  EXPECT_EQ("Arial", a.font);
  EXPECT_TRUE(a.bold);

  // Names that differ only in case are the same name.
  a.setters.clear();
  IRtfCharacter* old = nullptr;
  CreateInstanceByProgID(u"" KEST_RTFCHARACTER_PROGID, IID_IRtfCharacter, reinterpret_cast<void**>(&old));
  YRepViewSelection first{objects[0]};
  wanted->SetFont("ARIAL", 120);
  wanted->SetStyle(TRUE, FALSE, FALSE);
  // Written straight into the field, which puts the text back to its state before the first change
  // without logging a setter.
  a.italic = false;
  static_cast<YRepViewText*>(objects[0])->GetCharFormat(old);
  objects.ApplyCharFormat(&first, wanted, old);
  // The message is evaluated on failure alone, so front() is not reached while the list is empty.
  EXPECT_TRUE(a.setters.empty()) << a.setters.front();
  old->Release();
  wanted->Release();
  merged->Release();
}

}  // namespace
