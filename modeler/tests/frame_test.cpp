// The main frame's stored state (window placement, toolbar records), the
// output window's pages and the language page of the options sheet.
#include <gmock/gmock.h>

#include <commctrl.h>
#include <kest/wmtest.h>
#include <shell/IOutputWnd.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../YAtriumOptionPage.h"
#include "../YOutputWindow.h"
#include "../YAboutDlg.h"
#include "../YPropertySheet.h"
#include "../YSplashWnd.h"
#include "../YTipDlg.h"
#include "../res/resource.h"
#include "ShellFixture.h"
#include "plugins/shtest_res.h"

namespace shelltest {
namespace {

constexpr const char* kApp = "KEST-Atrium";
// Path for DeleteTree, which works on the bare registry. It must name the place where YRegistry
// puts the sections of kApp, or the cleaning in SetUp misses them.
constexpr const char* kRoot = "Software\\Brennic\\KEST-Atrium\\";

// Clears the sections that these tests write, since the registry outlives a single test and a
// leftover toolbar record or language would change the next one. The base class has already reset
// "International".
class Frame : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    for (const char* section : {"Settings", "General-ToolBarManager", "Languages"})
      DeleteTree(HKEY_CURRENT_USER, (std::string(kRoot) + section).c_str());
  }
  YMainFrame* MainFrame() const { return dynamic_cast<YMainFrame*>(shell_->m_pMainWnd); }
  // Stores the words as a block of `bytes` bytes. The length is separate so that a case can cut
  // the block short: one word with 3 bytes stores three quarters of a DWORD. It must not exceed
  // four times the number of words, or the store would read past `data`.
  static void WriteRecords(const std::vector<DWORD>& words, UINT bytes) {
    std::vector<BYTE> data(words.size() * 4);
    std::memcpy(data.data(), words.data(), data.size());
    YRegistry::WriteProfileBinary(kApp, "General-ToolBarManager", "1", data.data(), bytes);
  }
};

// --- output window ---------------------------------------------------------------------

TEST(OutputWindow, PageIdsStayWithTheirPagesAfterARemoval) {
  // No window is created for this object, so the test covers the bookkeeping of pages without any
  // list or tab control.
  YOutputWindow out;
  const long a = out.AddPage("A", "a.hlp");
  const long b = out.AddPage("B", "b.hlp");
  const long c = out.AddPage("C", "c.hlp");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  out.RemovePage(a);
  EXPECT_EQ(out.FindPage(a), nullptr);

  struct Case {
    long page;
    long answer;
  };
  // After A is gone, B and C have moved up one place in the list but keep ids 1 and 2. A lookup by
  // position would take id 1 for C and find nothing for id 2. The removed id, a negative one and
  // one never given out all answer 0.
  for (const Case& k : {Case{b, 1}, Case{c, 1}, Case{a, 0}, Case{-1, 0}, Case{99, 0}})
    EXPECT_EQ(out.AddLine(k.page, 2, 7, "M", "one", "two"), k.answer) << k.page;
  EXPECT_EQ(out.FindPage(b)->rows.size(), 1u);
  EXPECT_EQ(out.FindPage(c)->rows.size(), 1u);

  // Calls with unknown ids leave every page as it was.
  for (long stale : {a, -1L, 99L}) {
    out.ClearPage(stale);
    out.ShowPage(stale);
    out.RemovePage(stale);
  }
  EXPECT_EQ(out.GetPages().size(), 2u);
  EXPECT_EQ(out.FindPage(b)->rows.size(), 1u);
  // ShowPage has run three times by now, but with unknown ids, which must not bring up the window.
  EXPECT_FALSE(out.IsShown());

  // A page made after the removal gets a new id, never A's.
  EXPECT_EQ(out.AddPage("D", "d.hlp"), 3);
  out.RemovePage(3);

  // F1 on C: C's help file, at the selected line's number.
  out.ShowPage(c);
  // Row 0 is the line added to C above with the number 7. That number has to win over the 55
  // passed in as the framework's context.
  out.SelectRow(c, 0);
  CString file;
  DWORD context = 0;
  ASSERT_TRUE(out.GetHelpTarget(55, &file, &context));
  EXPECT_STREQ(file, "c.hlp");
  EXPECT_EQ(context, 7u);
  // Without a selection the framework's context stays; a zero context is not handled.
  out.SelectRow(c, -1);
  ASSERT_TRUE(out.GetHelpTarget(55, &file, &context));
  EXPECT_EQ(context, 55u);
  EXPECT_FALSE(out.GetHelpTarget(0, &file, &context));
  out.ClearPage(c);
  EXPECT_TRUE(out.FindPage(c)->rows.empty());
}

// --- window placement ------------------------------------------------------------------

TEST_F(Frame, WindowPlacementIsWrittenAndReadBack) {
  // Each field gets a value of its own, so two swapped fields would show in the text. The order is
  // flags, show command, minimised point, maximised point, then left, top, right and bottom: the
  // flag 2 and the command 3 give "2,3,-1,-2,...".
  WINDOWPLACEMENT written = {};
  written.flags = WPF_RESTORETOMAXIMIZED;
  written.showCmd = SW_SHOWMAXIMIZED;
  written.ptMinPosition = {-1, -2};
  written.ptMaxPosition = {3, 4};
  written.rcNormalPosition = {10, 20, 610, 420};
  YMainFrame::WriteWindowPlacement(written);
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "Settings", "WindowPos"), "2,3,-1,-2,3,4,10,20,610,420");

  WINDOWPLACEMENT read = {};
  ASSERT_TRUE(YMainFrame::ReadWindowPlacement(&read));
  // The length is not part of the stored text, so reading has to fill it in itself.
  EXPECT_EQ(read.length, sizeof(WINDOWPLACEMENT));
  EXPECT_EQ(read.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(read.ptMinPosition.y, -2);
  EXPECT_EQ(read.rcNormalPosition.bottom, 420);

  struct Case {
    const char* text;
    BOOL used;
  };
  // Ten numbers are needed. The second text has nine, so the bottom edge is missing and the whole
  // text is refused. Text after the tenth number does no harm.
  for (const Case& k : {Case{"", FALSE}, Case{"0,1,0,0,0,0,1,2,3", FALSE}, Case{"garbage", FALSE},
                        Case{"0,1,0,0,0,0,1,2,3,4 and more", TRUE}}) {
    YRegistry::WriteProfileString(kApp, "Settings", "WindowPos", k.text);
    EXPECT_EQ(YMainFrame::ReadWindowPlacement(&read), k.used) << k.text;
  }
}

TEST(FramePlacement, RectanglesOffTheScreenComeBackOnIt) {
  const RECT screen = {0, 0, 1024, 768};
  struct Case {
    RECT stored;
    RECT expected;
  };
  // A usable size is kept and the rectangle is moved: 400 wide at 3000 goes to 1024 - 400 = 624.
  // An empty or too large one gets three quarters of the screen, 768 by 576, and is then moved if
  // it still sticks out. The last case keeps left 200, as 200 + 768 = 968 fits, but its top goes
  // from 200 to 768 - 576 = 192.
  const Case cases[] = {
      {{100, 100, 500, 400}, {100, 100, 500, 400}},          // on screen: kept
      {{3000, 100, 3400, 400}, {624, 100, 1024, 400}},       // right of the screen
      {{-900, -900, -500, -600}, {0, 0, 400, 300}},          // above and left
      {{100, 2000, 5000, 6000}, {100, 192, 868, 768}},       // too large and below
      {{200, 200, 200, 200}, {200, 192, 968, 768}},          // empty
  };
  for (const Case& k : cases) {
    RECT r = k.stored;
    YMainFrame::BringOnScreen(&r, screen);
    EXPECT_EQ(r.left, k.expected.left) << k.stored.left;
    EXPECT_EQ(r.top, k.expected.top) << k.stored.left;
    EXPECT_EQ(r.right, k.expected.right) << k.stored.left;
    EXPECT_EQ(r.bottom, k.expected.bottom) << k.stored.left;
  }
}

TEST_F(Frame, StoredPlacementIsAppliedAtStartAndWrittenAtClose) {
  // Has to be stored before Start, as the frame takes its place while it is being made. The last
  // four numbers are the edges, so the width is 440 - 40 = 400.
  YRegistry::WriteProfileString(kApp, "Settings", "WindowPos", "0,1,0,0,0,0,40,50,440,350");
  ASSERT_TRUE(Start(SW_SHOWNORMAL));
  CRect rect;
  MainFrame()->GetWindowRect(&rect);
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.Width(), 400);
  // Stop destroys the window without sending WM_CLOSE, so the test sends it here to take the path
  // that stores the placement.
  MainFrame()->SendMessage(WM_CLOSE);
  WINDOWPLACEMENT read = {};
  ASSERT_TRUE(YMainFrame::ReadWindowPlacement(&read));
  EXPECT_EQ(read.rcNormalPosition.left, 40);
  EXPECT_EQ(read.rcNormalPosition.right, 440);
}

// --- toolbar records -------------------------------------------------------------------

TEST_F(Frame, DamagedToolBarRecordsGiveTheDefaults) {
  struct Case {
    const char* what;
    std::vector<DWORD> words;
    UINT bytes;
  };
  // A block is a count followed by three DWORDs for each record, so n records need 4 + 12n bytes.
  // Five records would need 64 bytes where 16 are stored, and two need 28 where 20 are stored.
  // Such a block is dropped as a whole: the complete first record in the last two cases is not
  // kept either.
  const Case cases[] = {
      {"three bytes", {1}, 3},
      {"more records than data", {5, 59398, 200, 1}, 16},
      {"a record cut short", {2, 59398, 200, 1, 59399}, 20},
  };
  for (const Case& k : cases) {
    WriteRecords(k.words, k.bytes);
    ASSERT_TRUE(Start()) << k.what;
    EXPECT_TRUE(MainFrame()->GetToolBarStates().empty()) << k.what;
    // Each case needs its own run, because the records are read at start.
    Stop();
  }
}

TEST_F(Frame, ToolBarRecordsSurviveARun) {
  // Three records in 4 + 3 * 12 = 40 bytes. A record holds the toolbar id, the document type and
  // the visible flag, so 59398 is shown for type 200 and hidden for type 0.
  WriteRecords({3, 59398, 200, 1, 59398, 0, 0, 59500, 300, 1}, 40);
  ASSERT_TRUE(Start());
  ASSERT_EQ(MainFrame()->GetToolBarStates().size(), 3u);
  // The arguments run the other way round than the stored record: document type first, then
  // toolbar id.
  ToolBarState* state = MainFrame()->FindToolBarState(0, 59398);
  ASSERT_NE(state, nullptr);
  EXPECT_FALSE(state->bVisible);
  MainFrame()->SetToolBarState(200, 59398, FALSE);  // an existing pair is updated, not doubled
  MainFrame()->SendMessage(WM_CLOSE);

  // GetProfileBinary hands the block over to the caller, so it is copied into `words` and then
  // freed here.
  BYTE* data = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(YRegistry::GetProfileBinary(kApp, "General-ToolBarManager", "1", &data, &bytes));
  // One count and four records make 1 + 4 * 3 = 13 DWORDs, or 52 bytes. The update of 59398 for
  // type 200 changed its record in place; the fourth record is the one added at close.
  ASSERT_EQ(bytes, 52u);
  std::vector<DWORD> words(13);
  std::memcpy(words.data(), data, 52);
  ::operator delete(data);
  // Records of toolbars that no longer exist are written back unchanged; the
  // close records the General toolbar for no document.
  EXPECT_THAT(words, ::testing::ElementsAre(4, 59398, 200, 0, 59398, 0, 0, 59500, 300, 1, 59397, 0, 1));
}

// --- language page ---------------------------------------------------------------------

TEST(LanguageCode, OnlyTwoLettersNameAResourceFile) {
  struct Case {
    const char* code;
    BOOL accepted;
  };
  // The code becomes part of a file name, so a dot or a slash must not get through even when the
  // length is right. Upper case is accepted as well as lower case. The last code has two bytes,
  // but one lies outside ASCII and does not count as a letter.
  for (const Case& k : {Case{"de", TRUE}, Case{"EN", TRUE}, Case{"../x", FALSE}, Case{"d/", FALSE},
                        Case{"", FALSE}, Case{"deu", FALSE}, Case{"d.", FALSE}, Case{"\xe4x", FALSE}})
    EXPECT_EQ(IsLanguageCode(k.code), k.accepted) << k.code;
}

class LanguagePage : public Frame {
 protected:
  // A language stands in two places: its name leads to the code under "Languages", and its
  // settings lie in a section named after that code. Both fonts get the same name, which shows
  // later whose settings were copied.
  static void AddLanguage(const char* name, const char* code, const char* font) {
    YRegistry::WriteProfileString(kApp, "Languages", name, code);
    const std::string key = std::string("Languages\\") + code;
    YRegistry::WriteProfileString(kApp, key.c_str(), "CommonFontName", font);
    YRegistry::WriteProfileString(kApp, key.c_str(), "DialogFontName", font);
    YRegistry::WriteProfileInt(kApp, key.c_str(), "CommonFontSize", 10);
    YRegistry::WriteProfileInt(kApp, key.c_str(), "DialogFontSize", 8);
    YRegistry::WriteProfileInt(kApp, key.c_str(), "CharSet", 1);
    YRegistry::WriteProfileInt(kApp, key.c_str(), "CodePage", 1252);
  }
  // These values differ from those of AddLanguage, such as size 11 against 10 and character set
  // 238 against 1, so an unwanted copy shows. The start language is not written here; it stays the
  // "en" from SetUp. The code page is stored as text here but as a number in a language's own
  // section.
  static void WriteInternational() {
    YRegistry::WriteProfileString(kApp, "International", "CommonFontName", "Keep");
    YRegistry::WriteProfileInt(kApp, "International", "CommonFontSize", 11);
    YRegistry::WriteProfileString(kApp, "International", "DialogFontName", "KeepDialog");
    YRegistry::WriteProfileInt(kApp, "International", "DialogFontSize", 9);
    YRegistry::WriteProfileInt(kApp, "International", "CharSet", 238);
    YRegistry::WriteProfileString(kApp, "International", "InitialCodePage", "1250");
    YRegistry::WriteProfileInt(kApp, "International", "LanguageID", 1031);
  }
};

TEST_F(LanguagePage, AnInstalledLanguageBesideTheProgramIsAccepted) {
  // The languages are entered before the start, and both have their settings section. Contrast the
  // next test, where the registry entry alone is not enough.
  AddLanguage("English", "en", "Arial");
  AddLanguage("Deutsch", "de", "Tahoma");
  ASSERT_TRUE(Start());
  // The program path holds "/" only: the program directory is cut at the last one.
  EXPECT_EQ(shell_->GetProgramDir().Find('\\'), -1);
  YAtriumOptionPage page(shell_.get());
  page.ReadStartLanguage();
  EXPECT_STREQ(page.GetStartLanguage(), "en");
  EXPECT_STREQ(page.GetLanguageName(), "English");
  // Accept takes the language id and the display name and returns the code it settled on. The
  // silent message box script shows that the choice was not refused.
  EXPECT_STREQ(page.Accept(1031, "Deutsch"), "de");
  EXPECT_TRUE(BoxTexts().empty());

  // The change takes effect at the next start: nothing is written before exit.
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "International", "InitialLanguage"), "en");
  // A second opening in the same run shows what was handed over.
  YAtriumOptionPage again(shell_.get());
  // The registry still says "en" at this point, so the "de" comes from the shell, which is what
  // the two page objects share.
  again.ReadStartLanguage();
  EXPECT_STREQ(again.GetStartLanguage(), "de");
  EXPECT_STREQ(again.GetLanguageName(), "Deutsch");
  // ExitInstance writes the choice. Stop also deletes the shell that both pages were made with, so
  // neither may be used after this line.
  Stop();
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "International", "InitialLanguage"), "de");
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "International", "DialogFontName"), "Tahoma");
  // The id is the 1031 given to Accept; AddLanguage stores none.
  EXPECT_EQ(YRegistry::GetProfileInt(kApp, "International", "LanguageID", 0), 1031u);
}

TEST_F(LanguagePage, ALanguageThatIsNotInstalledKeepsTheStartingOne) {
  AddLanguage("English", "en", "Arial");
  AddLanguage("Klingon", "tl", "Nope");  // key present, no resource file
  YRegistry::WriteProfileString(kApp, "Languages", "Escape", "../x");
  YRegistry::WriteProfileString(kApp, "Languages", "Long", "deu");
  YRegistry::WriteProfileString(kApp, "Languages", "Slash", "d/");
  ASSERT_TRUE(Start());
  YAtriumOptionPage page(shell_.get());
  page.ReadStartLanguage();
  // The names fail for different reasons: the first has a proper code but no resource file, the
  // next three have codes that IsLanguageCode refuses, and the last is not in the registry. Each
  // one answers with the start language and one message, hence five boxes below.
  for (const char* name : {"Klingon", "Escape", "Long", "Slash", "Unknown"}) {
    EXPECT_STREQ(page.Accept(1033, name), "en") << name;
    EXPECT_STREQ(YRegistry::GetProfileString(kApp, "International", "InitialLanguage"), "en");
  }
  EXPECT_EQ(BoxTexts().size(), 5u);
  Stop();
  // The start language was kept, and since English has a settings section its font is what exit
  // writes.
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "International", "CommonFontName"), "Arial");
}

TEST_F(LanguagePage, WithoutLanguageKeysOKKeepsTheSettingsThatWork) {
  // Written before the start so that the shell runs with these settings. SetUp has removed the
  // "Languages" section, so there is nothing that could be copied over them.
  WriteInternational();
  ASSERT_TRUE(Start());
  YAtriumOptionPage page(shell_.get());
  page.ReadStartLanguage();
  // Hands back the page's own id and name, as pressing OK without a change does. With no section
  // for "en" to read from, the exit must leave each value as it was instead of writing blanks or
  // zeros.
  page.Accept(page.GetStartLanguageID(), page.GetLanguageName());
  Stop();
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "International", "InitialLanguage"), "en");
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "International", "CommonFontName"), "Keep");
  EXPECT_EQ(YRegistry::GetProfileInt(kApp, "International", "CommonFontSize", 0), 11u);
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "International", "DialogFontName"), "KeepDialog");
  EXPECT_EQ(YRegistry::GetProfileInt(kApp, "International", "DialogFontSize", 0), 9u);
  EXPECT_EQ(YRegistry::GetProfileInt(kApp, "International", "CharSet", 0), 238u);
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "International", "InitialCodePage"), "1250");
  EXPECT_EQ(YRegistry::GetProfileInt(kApp, "International", "LanguageID", 0), 1031u);
}

TEST_F(LanguagePage, AStartLanguageThatIsNoCodeLoadsNoFile) {
  // The three codes are a path, a letter with a slash and a code that is too long.
  for (const char* code : {"../KELDen", "e/", "eng"}) {
    SetLanguage(code);
    EXPECT_FALSE(Start()) << code;
    // A failed start leaves the shell object in place, so it can be asked whether a library was
    // loaded. Stop then has to cope with a shell that did not finish its start.
    EXPECT_EQ(shell_->GetLanguageDll(), nullptr) << code;
    Stop();
  }
}


// --- option sheets and the Properties command ------------------------------------------

// A shell whose sheets are noted instead of run.
class SheetShell : public YAtrium {
 public:
  // A copy of what the tests compare, taken while the sheet exists; no pointer to the sheet is
  // kept.
  struct Shown {
    std::string caption;
    long kind;
    int pages;
    bool languageFirst;
  };
  std::vector<Shown> shown;
  std::vector<std::string> tips;  // the text of every tip dialog run
  std::vector<std::string> help;  // "file context" of every help call

 protected:
  // Notes the call and opens no viewer. An entry is the path, " finder " or a blank, and the data:
  // context 9 in c.hlp ends in "c.hlp 9", and a finder call ends in " finder 0". TRUE tells the
  // shell that the help was opened.
  BOOL OpenHelp(HWND, const char* path, UINT command, ULONG_PTR data) override {
    help.push_back(std::string(path) + (command == HELP_FINDER ? " finder " : " ") + std::to_string(data));
    return TRUE;
  }
  // No dialog runs, so a test cannot get stuck in a modal loop. Tip dialogs leave their text in
  // `tips`, others leave no trace, and the shell goes on as after Cancel.
  INT_PTR RunDialog(CDialog* dialog) override {
    if (auto* tip = dynamic_cast<YTipDlg*>(dialog)) tips.push_back(std::string(tip->m_strTipText));
    return IDCANCEL;
  }
  INT_PTR RunSheet(YPropertySheet* sheet) override {
    // The count is tested first, as a sheet without pages has no page 0 to ask for.
    const bool languageFirst = sheet->GetPageCount() > 0 && sheet->GetPage(0) == sheet->GetLanguagePage();
    shown.push_back({std::string(sheet->m_strCaption), sheet->GetKind(), sheet->GetPageCount(), languageFirst});
    return IDCANCEL;
  }
};

class Sheets : public Frame {
 protected:
  YAtrium* MakeShell() override { return new SheetShell; }
  // The cast holds because MakeShell of this fixture makes a SheetShell. There is nothing to refer
  // to before Start or after Stop.
  SheetShell& Shell() { return *static_cast<SheetShell*>(shell_.get()); }
  // Enters two plug-ins and starts the shell. A has pages of kinds 1 and 30002, B has one of kind
  // 30002, and A's lower priority number puts it first. With a view, A also offers a document
  // type, and one document is opened so that there is an active view. A failed ASSERT in here
  // leaves this helper but not the test that called it.
  void StartWithPages(bool withView) {
    AppSpec a;
    a.name = "A";
    a.priority = 1;
    a.pageKinds = {1, 30002};
    if (withView) a.docTypes = {DocType(IDR_FAKE_DIAGRAM, "shtestview1.dll", "shtestdoc01.dll")};
    AppSpec b;
    b.name = "B";
    b.priority = 2;
    b.pageKinds = {30002};
    fakes_.AddApp(a);
    fakes_.AddApp(b);
    ASSERT_TRUE(Start());
    if (!withView) return;
    IBaseDoc* doc = nullptr;
    IBaseView* view = nullptr;
    BOOL created = FALSE;
    // FakeKey starts with one reference, which belongs to this function and is given back after
    // the open. Whoever keeps the key needs a reference of its own.
    auto* key = new FakeKey(GUID{3, 0, 0, {0}});
    ASSERT_EQ(shell_->GetAtriumNotify()->OpenDocument(IDR_FAKE_DIAGRAM, key, TRUE, TRUE, &doc, &view, &created), 0);
    key->Release();
    ASSERT_NE(shell_->GetAtriumNotify()->GetActiveBaseView(), nullptr);
  }
  // Asks for the state in the way the framework does before it shows a menu: an update message
  // goes down the command route and the handler calls Enable.
  BOOL PropertiesEnabled() {
    CTestCmdUI ui;
    ui.m_nID = ID_PROPERTIES;
    shell_->OnCmdMsg(ID_PROPERTIES, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.enabled;
  }
  struct CTestCmdUI : CCmdUI {
    void Enable(BOOL on) override { enabled = on; }
    // Neither TRUE nor FALSE, so a comparison with either fails when no handler has called Enable.
    BOOL enabled = -1;
  };
};

TEST_F(Sheets, TheOptionsSheetStartsWithTheLanguagePage) {
  StartWithPages(false);
  shell_->OnCmdMsg(ID_OPTIONS, CN_COMMAND, nullptr, nullptr);
  ASSERT_EQ(Shell().shown.size(), 1u);
  EXPECT_EQ(Shell().shown[0].caption, "Options");
  EXPECT_EQ(Shell().shown[0].kind, 1);
  // The language page and A's page of kind 1. B has no page of that kind and adds nothing.
  EXPECT_EQ(Shell().shown[0].pages, 2);
  EXPECT_TRUE(Shell().shown[0].languageFirst);
  // Both plug-ins' pages of one kind, under the first one's title; each page
  // goes back to its plug-in.
  EXPECT_TRUE(shell_->GetAtriumNotify()->ShowPropertySheet("Occurrence", 30002, 0));
  ASSERT_EQ(Shell().shown.size(), 2u);
  EXPECT_EQ(Shell().shown[1].caption, "Properties - Occurrence");
  EXPECT_EQ(Shell().shown[1].pages, 2);
  EXPECT_FALSE(Shell().shown[1].languageFirst);
  // The first entry stems from the options sheet, the second from the sheet of kind 30002.
  EXPECT_THAT(Calls("A:page back"), ::testing::ElementsAre("A:page back 1", "A:page back 30002"));
  EXPECT_THAT(Calls("B:page back"), ::testing::ElementsAre("B:page back 30002"));
  // No plug-in has pages of kind 4. The call then answers FALSE and no empty sheet is run, so the
  // count stays at two.
  EXPECT_FALSE(shell_->GetAtriumNotify()->ShowPropertySheet("none", 4, 0));
  EXPECT_EQ(Shell().shown.size(), 2u);
}

TEST_F(Sheets, PropertiesFollowTheActiveViewsSelection) {
  StartWithPages(true);
  struct Case {
    const char* what;
    long answer;
    long kind;  // -1: the view leaves the kind alone
    BOOL enabled;
    size_t sheets;
  };
  // The command needs three things at once: the view answers 0, it sets a kind, and some plug-in
  // has pages of that kind. Each of the last three cases lacks one of them. In the last one the
  // kind 30002 would have pages, but the answer 1 makes it count for nothing.
  const Case cases[] = {
      {"an occurrence", 0, 30002, TRUE, 1},
      {"a mixed selection", 0, -1, FALSE, 0},
      {"a kind without pages", 0, 10005, FALSE, 0},
      {"no selection", 1, 30002, FALSE, 0},
  };
  for (const Case& k : cases) {
    Docs().selectionAnswer = k.answer;
    Docs().selectionKind = k.kind;
    // Two items, so that a selection of which just the first item is released shows in itemsAlive.
    Docs().selectionItems = 2;
    Shell().shown.clear();
    EXPECT_EQ(PropertiesEnabled(), k.enabled) << k.what;
    // The command is sent even where it is disabled, so the handler has to check the selection
    // again and must not rely on the update.
    shell_->OnCmdMsg(ID_PROPERTIES, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Shell().shown.size(), k.sheets) << k.what;
    EXPECT_EQ(Docs().itemsAlive, 0) << k.what;  // the selection is released
  }
}

TEST_F(Sheets, MethodHelpFallsBackToTheFinder) {
  StartWithPages(true);
  struct Case {
    const char* what;
    long answer;
    long kind;
    int items;
  };
  // Each case fails at another point on the way from the selection to a method, and all of them
  // must end in exactly one finder call. The items of the fake views have no database object, so
  // even a kind of occurrence leads to no method.
  const Case cases[] = {
      {"a mixed selection", 0, -1, 1},
      {"an occurrence without a database object", 0, 30002, 1},
      {"an empty selection", 0, 10005, 0},
      {"a failed query", 1, 10005, 1},
      {"a kind without method help", 0, 4, 1},
  };
  for (const Case& k : cases) {
    Docs().selectionAnswer = k.answer;
    Docs().selectionKind = k.kind;
    Docs().selectionItems = k.items;
    Shell().help.clear();
    MainFrame()->SendMessage(WM_COMMAND, ID_METHOD_HELP);
    ASSERT_EQ(Shell().help.size(), 1u) << k.what;
    // The file name ends in the language code, "en" from SetUp. The program directory already ends
    // in a slash, so "help/" follows directly.
    EXPECT_EQ(Shell().help[0], shell_->GetProgramDir().GetString() + std::string("help/ZNSMthen.hlp finder 0"))
        << k.what;
    EXPECT_EQ(Docs().itemsAlive, 0) << k.what;  // every item released
  }
  struct Name {
    const char* helpPath;
    const char* file;
  };
  // What follows the last separator of the program's help path is replaced, its language letters
  // included, and the directory stays. Both kinds of slash count as separators; without one the
  // result is the bare file name.
  for (const Name& n : {Name{"help\\modeleren", "help\\ZNSMthde.hlp"}, Name{"/opt/k/help/modeleren", "/opt/k/help/ZNSMthde.hlp"},
                        Name{"modeleren", "ZNSMthde.hlp"}})
    EXPECT_STREQ(YMainFrame::MethodHelpFile(n.helpPath, "de"), n.file) << n.helpPath;
}

TEST_F(Sheets, PropertiesWithoutAViewUseTheGeneralKind) {
  StartWithPages(false);
  // No document is open, so there is no view to ask for a selection. The command then stays
  // enabled and uses kind 1, in which A has a page.
  EXPECT_TRUE(PropertiesEnabled());
  shell_->OnCmdMsg(ID_PROPERTIES, CN_COMMAND, nullptr, nullptr);
  ASSERT_EQ(Shell().shown.size(), 1u);
  EXPECT_EQ(Shell().shown[0].kind, 1);
  EXPECT_EQ(Shell().shown[0].caption, "Properties - A page 0");
}

TEST_F(Sheets, TheDockedOutputWindowKeepsPagesWithTheirIds) {
  ASSERT_TRUE(Start());
  YOutputWindow* out = MainFrame()->GetOutputWindow();
  ASSERT_TRUE(::IsWindow(out->m_hWnd));
  EXPECT_TRUE(::IsWindow(out->GetTabWnd().m_hWnd));
  void* unknown = nullptr;
  // Takes the way of a plug-in, which gets the output window from the notify object. The reference
  // gained here is given back at the end of the test.
  ASSERT_EQ(shell_->GetAtriumNotify()->QueryInterface(IID_IOutputWnd, &unknown), S_OK);
  auto* output = static_cast<IOutputWnd*>(unknown);
  const long a = output->AddPage("A", "a.hlp");
  const long b = output->AddPage("B", "b.hlp");
  const long c = output->AddPage("C", "c.hlp");
  EXPECT_EQ(out->GetTabWnd().GetTabCount(), 3);
  output->RemovePage(a);
  EXPECT_EQ(out->GetTabWnd().GetTabCount(), 2);
  // The same rule as without a window: a removed id takes no line, and the others find their page
  // although their tabs have moved.
  EXPECT_EQ(output->AddLine(a, 0, 5, "", "gone", ""), 0);
  EXPECT_EQ(output->AddLine(b, 0, 5, "B-", "to b", ""), 1);
  EXPECT_EQ(output->AddLine(c, 2, 9, "C-", "to c", "more"), 1);
  EXPECT_EQ(out->FindPage(b)->list->SendMessage(LVM_GETITEMCOUNT), 1);

  // The toggle hides the window; showing a page brings it back with that tab.
  MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_OUTPUT);
  // The style bit is read on purpose. The frame was started hidden, and IsWindowVisible would
  // answer FALSE for a child of a hidden window in either state.
  EXPECT_EQ(out->GetStyle() & WS_VISIBLE, 0u);
  output->ShowPage(c);
  EXPECT_NE(out->GetStyle() & WS_VISIBLE, 0u);
  EXPECT_EQ(out->GetActivePage(), c);

  // F1 on C, now the second tab: C's own help file at the selected line.
  out->SelectRow(c, 0);
  // The 1 is the context the framework would pass on. The selected line's own number, 9, has to
  // replace it.
  EXPECT_EQ(out->SendMessage(WM_COMMANDHELP, 0, 1), 1);
  ASSERT_EQ(Shell().help.size(), 1u);
  EXPECT_EQ(Shell().help[0], shell_->GetProgramDir().GetString() + std::string("c.hlp 9"));

  // Clear on the bar's menu empties the active page only.
  out->SendMessage(WM_COMMAND, YOutputWindow::kClearCommand);
  // The rows and the list control have to be emptied together; B's row shows that the command
  // reached no other page.
  EXPECT_TRUE(out->FindPage(c)->rows.empty());
  EXPECT_EQ(out->FindPage(c)->list->SendMessage(LVM_GETITEMCOUNT), 0);
  EXPECT_EQ(out->FindPage(b)->rows.size(), 1u);
  output->Release();
}

TEST_F(Sheets, HelpAsksTheWindowWithTheFocusFirst) {
  ASSERT_TRUE(Start(SW_SHOWNORMAL));
  YOutputWindow* out = MainFrame()->GetOutputWindow();
  const long page = out->AddPage("C", "c.hlp");
  out->AddLine(page, 0, 9, "", "a line", "");
  out->ShowPage(page);
  out->SelectRow(page, 0);
  struct Case {
    CWnd* focus;
    UINT command;
    const char* help;  // the end of what was opened
  };
  // The command goes to the main frame each time; what differs is the window with the focus, which
  // is asked first. The finder command does not depend on a context.
  const Case cases[] = {
      {out->FindPage(page)->list.get(), ID_HELP, "c.hlp 9"},  // the output window's own line
      {MainFrame(), ID_HELP, " 131200"},                      // the frame's resource context
      {MainFrame(), ID_HELP_FINDER, " finder 0"},
  };
  for (const Case& k : cases) {
    Shell().help.clear();
    k.focus->SetFocus();
    MainFrame()->SendMessage(WM_COMMAND, k.command);
    ASSERT_EQ(Shell().help.size(), 1u) << k.help;
    // The end alone is compared, since the path before it depends on where the program lies.
    EXPECT_THAT(Shell().help[0], ::testing::EndsWith(k.help));
  }
  // The list was cleared before each case, so this is still the entry of the finder call.
  EXPECT_THAT(Shell().help[0], ::testing::HasSubstr("modeleren"));  // the program's help file

  // F1 is the main window's key for help.
  Shell().help.clear();
  // The frame has kept the focus from the last case, so the key leads to the frame's own context.
  // TRUE means that the key was used up.
  MSG f1 = {MainFrame()->m_hWnd, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
  EXPECT_TRUE(MainFrame()->PreTranslateMessage(&f1));
  ASSERT_EQ(Shell().help.size(), 1u);
  EXPECT_THAT(Shell().help[0], ::testing::EndsWith(" 131200"));

  // F1 on an open menu asks for nothing.
  Shell().help.clear();
  HELPINFO menu = {};
  menu.cbSize = sizeof menu;
  menu.iContextType = HELPINFO_MENUITEM;
  // The message counts as handled, which keeps it from going on to a default handler, yet no help
  // call is noted.
  EXPECT_TRUE(MainFrame()->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&menu)));
  EXPECT_TRUE(Shell().help.empty());
}

TEST_F(Sheets, EachLineShowsItsKindAsTextAndPicture) {
  ASSERT_TRUE(Start(SW_SHOWNORMAL));
  YOutputWindow* out = MainFrame()->GetOutputWindow();
  HIMAGELIST images = out->GetImageList();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(images), 4);
  int cx = 0;
  int cy = 0;
  ImageList_GetIconSize(images, &cx, &cy);
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);

  const long page = out->AddPage("Check", "c.hlp");
  out->ShowPage(page);
  // The 2 is the line's kind. It decides both the picture index and the text in the first column,
  // which are read back from the list control below.
  out->AddLine(page, 2, 7, "E-", "broken", "");
  CWnd& list = *out->FindPage(page)->list;
  // The list has to use the bar's own image list, or the picture index would point into another
  // set.
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(list.SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL)), images);
  LVITEMA item = {};
  char text[64] = {};
  item.mask = LVIF_IMAGE | LVIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  list.SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, 2);
  EXPECT_STREQ(text, "Error");

  // The error picture (a red disc) stands at the start of the row.
  kest::wm::PumpMessages();
  CRect client;
  list.GetClientRect(&client);
  bool red = false;
  // Searches a strip 24 pixels wide, which leaves some room around a picture of 16, at any height,
  // and stops at the first hit. The limits for red, green and blue leave room for shades at the
  // edge of the disc.
  for (int y = 0; y < client.bottom && !red; ++y)
    for (int x = 0; x < 24 && !red; ++x) {
      const COLORREF c = kest::wm::ClientPixel(list.m_hWnd, {x, y});
      red = GetRValue(c) > 160 && GetGValue(c) < 90 && GetBValue(c) < 90;
    }
  EXPECT_TRUE(red);

  // The pages stand in a frame drawn by the bar.
  CRect inside;
  out->GetInsideRect(inside);
  // The left column of the inside rectangle belongs to the frame line, taken at half height to
  // stay clear of the corners.
  EXPECT_EQ(kest::wm::ClientPixel(out->m_hWnd, {inside.left, inside.CenterPoint().y}), RGB(0, 0, 0));
}

// --- tip of the day --------------------------------------------------------------------

class Tips : public Sheets {
 protected:
  // The "Tip" section is not among those Frame clears. A position left there by another test would
  // make the first tip a different one.
  void SetUp() override {
    Sheets::SetUp();
    DeleteTree(HKEY_CURRENT_USER, std::string(kRoot) + "Tip");
    path_ = ::testing::TempDir() + "shell-tips.txt";
  }
  // The shell is stopped first and the file removed after it.
  void TearDown() override {
    Sheets::TearDown();
    std::remove(path_.c_str());
  }
  void WriteTips(const char* text) {
    FILE* f = std::fopen(path_.c_str(), "w");
    std::fputs(text, f);
    std::fclose(f);
  }
  // Makes a new dialog for each call and never shows it; the constructor alone reads the tip. The
  // place in the file therefore has to pass from one dialog to the next through the registry.
  std::string Next() {
    YTipDlg tip(nullptr, path_.c_str());
    return std::string(tip.m_strTipText);
  }
  std::string path_;
};

TEST_F(Tips, ShowsTipsInTurnAndSkipsWhatIsNoTip) {
  ASSERT_TRUE(Start());
  // Lines that are empty or start with a semicolon, a space or a tab are no tips, which leaves
  // two. The third call shows that reading begins again at the top after the last tip. A tip keeps
  // its line break.
  WriteTips("; a comment\n\n first is indented\n\tso is this\nTip one\n;another\nTip two\n\n");
  EXPECT_EQ(Next(), "Tip one\n");
  EXPECT_EQ(Next(), "Tip two\n");
  EXPECT_EQ(Next(), "Tip one\n");
  // The position survives in the registry with the file's time stamp.
  EXPECT_GT(shell_->GetProfileInt("Tip", "FilePos", 0), 0u);
  EXPECT_STREQ(shell_->GetProfileString("Tip", "TimeStamp", ""), YTipDlg::FileTimeStamp(path_.c_str()));

  // Another file (another time stamp) starts at its first tip.
  shell_->WriteProfileString("Tip", "TimeStamp", "Thu Jan  1 00:00:00 1970");
  // By its position the next tip would be "Tip two". The time stamp that no longer fits makes the
  // stored position void.
  EXPECT_EQ(Next(), "Tip one\n");

  // "Next tip" in one showing goes on from the shown one.
  YTipDlg tip(nullptr, path_.c_str());
  CString more;
  // The constructor has already taken "Tip two", so the next one is the first again.
  tip.ReadNextTip(more);
  EXPECT_STREQ(more, "Tip one\n");
}

TEST_F(Tips, FilesWithoutTipsAndMissingFiles) {
  ASSERT_TRUE(Start());
  WriteTips("; only comments\n\n  and indented lines\n");
  // Beginning again at the top must end after one turn, or a file without tips would be read
  // forever.
  EXPECT_EQ(Next(), "");
  std::remove(path_.c_str());
  // Puts the position at a known value before the file is missed. The default 77 below would show
  // if the entry had been lost.
  shell_->WriteProfileInt("Tip", "FilePos", 0);
  EXPECT_EQ(Next(), "The tips file could not be found.");
  EXPECT_EQ(shell_->GetProfileInt("Tip", "FilePos", 77), 0u);
}

TEST_F(Tips, TheStartUpSettingDecidesOnlyTheStartUpShowing) {
  ASSERT_TRUE(Start());
  // The program's own tips file is installed beside it.
  YTipDlg installed;
  EXPECT_FALSE(installed.m_strTipText.IsEmpty());
  // SetUp cleared the stored position, so this is the first tip of the installed file.
  EXPECT_NE(installed.m_strTipText.Find("model"), -1);

  // The value works the other way round than its name suggests: 1 suppresses the tip at start and
  // 0 shows it. The menu command does not look at it, so the count is 1 after the command and 2
  // after the last start-up call.
  shell_->WriteProfileInt("Tip", "StartUp", 1);
  shell_->ShowTipAtStartup();
  EXPECT_TRUE(Shell().tips.empty());
  shell_->OnCmdMsg(ID_TIP_OF_THE_DAY, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(Shell().tips.size(), 1u);
  shell_->WriteProfileInt("Tip", "StartUp", 0);
  shell_->ShowTipAtStartup();
  EXPECT_EQ(Shell().tips.size(), 2u);
}

// --- splash window ---------------------------------------------------------------------

TEST_F(Tips, TheSplashClosesOnAKeyOrClickAndOnItsTimer) {
  // Written through YRegistry because there is no shell object yet. With 1 the start itself brings
  // up no tip dialog that would spoil the count below.
  YRegistry::WriteProfileInt(kApp, "Tip", "StartUp", 1);
  ASSERT_TRUE(Start());
  // Start-up asked for it (no /Embedding on the command line).
  YSplashWnd* splash = YSplashWnd::GetSplash();
  ASSERT_NE(splash, nullptr);
  MSG move = {splash->m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
  // A mouse move is passed on and leaves the splash open; it takes a key or a click to close it.
  EXPECT_FALSE(shell_->PreTranslateMessage(&move));
  EXPECT_EQ(YSplashWnd::GetSplash(), splash);
  // Switched just before the key, as closing the splash is what asks for the tip.
  shell_->WriteProfileInt("Tip", "StartUp", 0);
  MSG key = {shell_->m_pMainWnd->m_hWnd, WM_KEYDOWN, VK_SPACE, 0, 0, {0, 0}};
  // The key is meant for the main window, yet it closes the splash and is used up, so it does not
  // act in the main window as well. Once the splash is gone, the same message passes through.
  EXPECT_TRUE(shell_->PreTranslateMessage(&key));
  EXPECT_EQ(YSplashWnd::GetSplash(), nullptr);
  // Closing it showed the tip of the day.
  EXPECT_EQ(Shell().tips.size(), 1u);
  EXPECT_FALSE(shell_->PreTranslateMessage(&key));

  YSplashWnd::ShowSplashScreen(shell_->m_pMainWnd);
  ASSERT_NE(YSplashWnd::GetSplash(), nullptr);
  // Sends the timer message directly, so the test need not wait for the real timer.
  YSplashWnd::GetSplash()->SendMessage(WM_TIMER, YSplashWnd::kCloseTimer);
  EXPECT_EQ(YSplashWnd::GetSplash(), nullptr);

  // Without the request, showing the splash must create no window at all.
  YSplashWnd::SetSplashRequested(FALSE);
  YSplashWnd::ShowSplashScreen(shell_->m_pMainWnd);
  EXPECT_EQ(YSplashWnd::GetSplash(), nullptr);
}

// --- about box and module list ---------------------------------------------------------

TEST_F(Frame, VersionTextsComeFromTheFilesVersionBlock) {
  ASSERT_TRUE(Start());
  const std::string program = kest::testing::ProgramDir() + "/modeler";
  CString text;
  ASSERT_TRUE(YAboutDlg::QueryVersionText(program.c_str(), "ProductVersion", &text));
  EXPECT_STREQ(text, "1.0");
  CString description;
  CString version;
  EXPECT_TRUE(YModuleDlg::GetVersionTexts(program.c_str(), description, version));
  EXPECT_STREQ(description, "KEST Atrium");
  // The module list's version has four parts, unlike the product version "1.0" read from the same
  // file above.
  EXPECT_STREQ(version, "1.0.0.0");
  // A file without a version block: the fallback texts.
  const std::string plain = kest::testing::ProgramDir() + "/KELDen.so";
  // FALSE still comes with both texts filled in. They replace those of the former call, so a list
  // can show them without looking at the result.
  EXPECT_FALSE(YModuleDlg::GetVersionTexts(plain.c_str(), description, version));
  EXPECT_STREQ(description, "(no description)");
  EXPECT_STREQ(version, "(no version)");
}

TEST_F(Frame, TheModuleListHoldsModulesOnlyInPathOrder) {
  ASSERT_TRUE(Start());
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "shell-modules";
  // Files left by a run that broke off would add names to the list.
  fs::remove_all(dir);
  // A directory named like a library: the name alone must not be enough to be listed.
  fs::create_directories(dir / "folder.dll");
  // The files hold a single letter, so the extension and not the content makes them modules;
  // notes.txt drops out. With no version block to read, each shows the fallback text.
  for (const char* name : {"Zeta.so", "alpha.ocx", "Mid.dll", "beta.exe", "notes.txt"})
    std::ofstream(dir / name) << "x";
  std::vector<std::string> names;
  for (const YModuleDlg::Module& m : YModuleDlg::FindModules(dir.string().c_str())) {
    names.push_back(std::string(m.name));
    EXPECT_STREQ(m.version, "(no version)");
  }
  // The order ignores case. By plain character codes "Mid.dll" and "Zeta.so" would come before
  // "alpha.ocx".
  EXPECT_THAT(names, ::testing::ElementsAre("alpha.ocx", "beta.exe", "Mid.dll", "Zeta.so"));
  fs::remove_all(dir);

  // The dialog lists the program directory the same way.
  YModuleDlg dialog;
  // Create opens the dialog without a modal loop, so the test can read its rows and has to destroy
  // the window itself.
  ASSERT_TRUE(dialog.Create(IDD_MODULES));
  ASSERT_GT(dialog.GetRowCount(), 3);
  bool sawModeler = false;
  // Each row is compared with the one before it, ignoring case as above. Equal names may follow
  // each other.
  for (int i = 1; i < dialog.GetRowCount(); ++i)
    EXPECT_LE(dialog.GetRowText(i - 1, 0).CompareNoCase(dialog.GetRowText(i, 0)), 0) << i;
  // In spite of the flag's name, the row looked for is the library KELDen.so, which lies beside
  // the program.
  for (int i = 0; i < dialog.GetRowCount(); ++i) sawModeler |= dialog.GetRowText(i, 0) == "KELDen.so";
  EXPECT_TRUE(sawModeler);
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace shelltest
