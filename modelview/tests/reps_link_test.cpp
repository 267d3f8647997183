// Link targets: what a link text is taken for, what opening it starts, and
// that the icons of every reading are freed (never the shared default one).
#include <YLinkTarget.h>

#include <kest/gdiinternal.h>
#include <kest/msgbox.h>
#include <kest/shell.h>
#include <kest/testenv.h>
#include <shellapi.h>
#include <winreg.h>

#include <sys/stat.h>

#include <fstream>

#include "RepsFixture.h"

namespace repstest {
namespace {

// While one of these lives, launches land in seen, in order. The hook holds this object's address,
// so the log must not be copied or moved after construction.
struct LaunchLog {
  std::vector<kest::shell::Launch> seen;
  LaunchLog() {
    kest::shell::SetExecuteHook([this](const kest::shell::Launch& l) {
      seen.push_back(l);
      // ShellExecute reports success with values above 32, so 42 makes the launch look successful
      // to the caller.
      return 42;
    });
  }
  // Without this the next launch in a later test would call into a destroyed log.
  ~LaunchLog() { kest::shell::SetExecuteHook(nullptr); }
};

// Writes the default value of a key below HKEY_CLASSES_ROOT and creates the key if needed. A
// failed ASSERT leaves only this helper, so the caller carries on after it.
void SetClassValue(const std::string& key, const std::string& value) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &k), ERROR_SUCCESS);
  RegSetValueA(k, nullptr, REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
  RegCloseKey(k);
}

class LinkTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = kest::testing::MakeTempSubdir("links");
    fifo = dir + "/pipe.txt";
    // Opening a pipe without a writer for reading blocks, so code that opened the file to classify
    // it would hang here rather than fail quietly.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    program = dir + "/run me";
    // The temporary stream is closed at the end of the statement, so the file exists before its
    // mode is changed.
    std::ofstream(program) << "#!/bin/sh\n";
    chmod(program.c_str(), 0755);
    viewer = dir + "/viewer";
    std::ofstream(viewer) << "#!/bin/sh\n";
    chmod(viewer.c_str(), 0755);
    // The lookup takes two steps: the extension names a class, and the open command of that class
    // names the viewer. A .kdoc document is therefore expected to have the viewer as target and
    // its own quoted path as parameters.
    SetClassValue(".kdoc", "Kest.Document");
    SetClassValue("Kest.Document\\shell\\open\\command", viewer + " %1");
    // a type name longer than the lookup's buffer counts as not found
    SetClassValue(".klong", std::string(300, 'x'));
    // This key carries the first 259 characters of the 300-character type name. A lookup that
    // silently cut the name to a 260-byte buffer would find the viewer here and report kDocument
    // instead of kNone.
    SetClassValue(std::string(259, 'x') + "\\shell\\open\\command", viewer + " %1");
  }
  std::string dir, fifo, program, viewer;
};

TEST_F(LinkTargetTest, ClassifiesByTheTextAndAStatusQueryOnly) {
  HICON shared = LoadIconA(nullptr, IDI_WINLOGO);
  std::string doc = dir + "/a b --x.kdoc";  // not there: known by its type
  // Target and parameters are kept apart: for a document the target is the viewer and the
  // parameters are the quoted path, with a quote inside it escaped by a backslash. For the other
  // kinds the target is the text itself and the parameters stay empty.
  struct Case {
    std::string text;
    YLinkTarget::Kind kind;
    std::string target, parameters;
  } cases[] = {
      {"https://example.org/x", YLinkTarget::kWeb, "https://example.org/x", ""},
      {"ftpserver.example.org", YLinkTarget::kWeb, "ftpserver.example.org", ""},
      {"MAILTO:someone@example.org", YLinkTarget::kMail, "MAILTO:someone@example.org", ""},
      {dir, YLinkTarget::kFolder, dir, ""},
      {fifo, YLinkTarget::kFile, fifo, ""},  // not opened, so nothing blocks
      {program, YLinkTarget::kProgram, program, ""},
      {doc, YLinkTarget::kDocument, viewer, "\"" + doc + "\""},
      {dir + "/q\".kdoc", YLinkTarget::kDocument, viewer, "\"" + dir + "/q\\\".kdoc\""},
      {dir + "/long.klong", YLinkTarget::kNone, dir + "/long.klong", ""},
      {"/" + std::string(300, 'd'), YLinkTarget::kNone, "/" + std::string(300, 'd'), ""},
      {"just words", YLinkTarget::kNone, "just words", ""},
      {dir + "/*", YLinkTarget::kNone, dir + "/*", ""},  // never a listing
  };
  for (const auto& c : cases) {
    YLinkTarget t;
    // The result is 1 even for texts that end as kNone, so callers have to look at the kind.
    EXPECT_EQ(t.SetTarget(c.text.c_str(), "", ""), 1);
    EXPECT_EQ(t.GetKind(), c.kind) << c.text;
    EXPECT_EQ(std::string(t.GetTarget()), c.target) << c.text;
    EXPECT_EQ(std::string(t.GetParameters()), c.parameters) << c.text;
    ASSERT_NE(t.GetIcon(), nullptr) << c.text;
    // Both sides are truth values: the shared default icon must appear for kNone and for no other
    // kind.
    EXPECT_EQ(t.GetIcon() == shared, c.kind == YLinkTarget::kNone) << c.text;
  }
}

TEST_F(LinkTargetTest, OpensOnlyWhatTheUserConfirmsAndNeverAProgram) {
  std::string doc = dir + "/a b --x.kdoc";
  // One answer for each question expected: no to the document, then yes to the document, then yes
  // to the web address. The program must not use up an answer.
  kest::MessageBoxScript boxes({IDNO, IDYES, IDYES});
  LaunchLog log;
  YLinkTarget t;
  t.SetTarget(doc.c_str(), "", "");
  EXPECT_FALSE(t.Open());
  ASSERT_EQ(boxes.Calls().size(), 1u);
  // The question has to show the full path, so the user sees what would be opened.
  EXPECT_NE(boxes.Calls()[0].text.find(doc), std::string::npos);
  EXPECT_TRUE(log.seen.empty());

  EXPECT_TRUE(t.Open());
  ASSERT_EQ(log.seen.size(), 1u);
  EXPECT_EQ(log.seen[0].argv, (std::vector<std::string>{viewer, doc}));  // the document is one argument

  t.SetTarget("https://example.org/?q=a b", "", "");
  EXPECT_TRUE(t.Open());
  // The blank in the address must not split it into two arguments.
  EXPECT_EQ(log.seen.back().argv, (std::vector<std::string>{"xdg-open", "https://example.org/?q=a b"}));

  t.SetTarget(program.c_str(), "", "");
  EXPECT_FALSE(t.Open());
  EXPECT_EQ(t.TakeError(), SE_ERR_ACCESSDENIED);
  // Taking the error also clears it, so a second call gives 0.
  EXPECT_EQ(t.TakeError(), 0);
  EXPECT_EQ(boxes.Calls().size(), 3u);  // not asked for the program
  EXPECT_EQ(log.seen.size(), 2u);
}

TEST_F(LinkTargetTest, ReplacedIconsAreFreedAndTheSharedOneKept) {
  HICON shared = LoadIconA(nullptr, IDI_WINLOGO);
  // Counted after the shared icon is loaded, so that icon belongs to the baseline.
  size_t before = kest::LiveIconCount();
  {
    YLinkTarget t;
    const char* texts[] = {"https://example.org", "nothing", "mailto:a@b.org", "nothing", "ftp://x"};
    // The five texts alternate between icons of their own and the shared one, and the wrap from
    // the last to the first replaces one web icon with another. A leak would grow with the 200
    // rounds and break the small bound below.
    for (int i = 0; i < 200; ++i) t.SetTarget(texts[i % 5], "", "");
    EXPECT_LE(kest::LiveIconCount(), before + 2);
  }
  EXPECT_EQ(kest::LiveIconCount(), before);
  ICONINFO info{};
  EXPECT_TRUE(GetIconInfo(shared, &info));  // still alive
  // GetIconInfo hands out bitmaps that the caller owns, so they are deleted here; the icon itself
  // is left alone.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

TEST(ExpandLeadingEnvVar, CutsAndExpandsOnlyAKnownLeadingName) {
  setenv("KEST_LINK_TOOLS", "/opt/tools", 1);
  // Makes the name unknown whatever environment the test runs in.
  unsetenv("KEST_LINK_NONE");
  struct Case {
    const char* text;
    // With TRUE the text ends before its first blank, even when the name is unknown and stays
    // unexpanded; with FALSE blanks are kept.
    BOOL cut;
    const char* result;
  } cases[] = {
      {"%KEST_LINK_TOOLS%/view %1", TRUE, "/opt/tools/view"},
      {"%KEST_LINK_TOOLS%/a b", FALSE, "/opt/tools/a b"},
      {"%KEST_LINK_NONE%/view %1", TRUE, "%KEST_LINK_NONE%/view"},
      {"%KEST_LINK_TOOLS/view", FALSE, "%KEST_LINK_TOOLS/view"},
      {"plain", TRUE, "plain"},
  };
  for (const auto& c : cases) {
    CString s = c.text;
    EXPECT_EQ(ExpandLeadingEnvVar(s, c.cut), 1);
    EXPECT_STREQ(s, c.result) << c.text;
  }
}

// A link attribute shown at an object: its icon and its title.
TEST_F(RepsTest, LinkTextShowsTargetIconAndTitleAndFreesIconsOfEveryReading) {
  // The method gets entries for both numbers, borrowed from the plain text type, before any
  // representation asks for them.
  method.attrTypes[152] = method.attrTypes[kest::testing::kText];
  method.attrTypes[942] = method.attrTypes[kest::testing::kText];
  B_ObjDef def = db->CreateObjDef(kObjType, group);
  def.CreateAttrTextDef(152, language, "https://example.org/handbook");
  B_ObjOcc occ = db->CreateObjOcc(model, def, 12, {100, 200}, {400, 200});
  db->CreateAttrOcc(occ, 152, fss, 0, 8, 1, 0);
  std::list<B_AttrOcc> attrs;
  occ.GetAttrOccs(attrs, 0);
  std::unique_ptr<YModelObjRep> owner(ObjProto()->CreateFromPrototype(occ));
  auto* text = TxtProto()->CreateFromPrototype(&attrs.front());
  // From here the owner holds the text, which is why nothing in this test deletes it.
  owner->NewPlacedItem(text);
  EXPECT_STREQ("https://example.org/handbook", text->GetValueText());
  EXPECT_EQ(1, text->ShowsLinkIcon());
  EXPECT_NE(nullptr, text->GetLinkIcon());

  B_Language neutral = root.GetLanguage(0, 0);
  // Only the database changes here; the text shows the new title after it is read again with 0x40.
  def.CreateAttrTextDef(942, neutral, "Handbook");
  size_t live = kest::LiveIconCount();
  for (int i = 0; i < 1000; ++i) text->UpdateFromDb(0x40);
  EXPECT_EQ(kest::LiveIconCount(), live);
  EXPECT_STREQ("Handbook", text->GetValueText());
  HICON icon = text->GetLinkIcon();
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));  // the icon shown is alive
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  owner.reset();
  // Destroying the owner also destroys its text, and two live icons go with it.
  EXPECT_EQ(kest::LiveIconCount(), live - 2);
}

}  // namespace
}  // namespace repstest
