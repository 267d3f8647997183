// Start-up and shut-down of the shell against fake plug-ins: the order of the
// steps, the plug-ins' priorities, what "Applications" may hold, failing
// plug-ins and components, the language settings written at exit, help paths.
#include <afxdllx.h>
#include <shell/IOutputWnd.h>
#include <unistd.h>

#include <cstring>

#include <kest/wmtest.h>

#include "../YAtriumException.h"
#include "../YCommandLine.h"
#include "../res/resource.h"
#include "../YKestDocTemplate.h"
#include "ShellFixture.h"

namespace shelltest {
namespace {

using Shell = ShellFixture;
using ::testing::ElementsAre;

// Fields other than the name and the priority keep the defaults of AppSpec.
AppSpec App(const std::string& name, unsigned priority) {
  AppSpec spec;
  spec.name = name;
  spec.priority = priority;
  return spec;
}

// Picks the step marks out of the shared log: "I7" and "X3" pass, and so does "I27" with its three
// characters. Plug-in entries such as "A:gone" drop out through their first letter or their colon.
std::vector<std::string> StepsOnly() {
  std::vector<std::string> out;
  for (const std::string& e : Log())
    if ((e[0] == 'I' || e[0] == 'X') && e.find(':') == std::string::npos && e.size() <= 3) out.push_back(e);
  return out;
}

// A arrives first but has the higher number, so an order by arrival and an order by priority give
// different logs.
TEST_F(Shell, StartsInItsTwentySevenStepsAndStopsInItsEight) {
  fakes_.AddApp(App("A", 2));
  fakes_.AddApp(App("B", 1));
  ASSERT_TRUE(Start());
  // The shut-down steps enter the log here, so the expectations below must come after it.
  Stop();

  // The whole list is compared, so a missing, repeated or swapped step fails the test.
  std::vector<std::string> expected;
  for (int i = 1; i <= 27; ++i) expected.push_back("I" + std::to_string(i));
  for (int i = 1; i <= 8; ++i) expected.push_back("X" + std::to_string(i));
  EXPECT_EQ(StepsOnly(), expected);

  // Plug-ins meet the shell at step 13, hear of the end of start-up at step 26
  // in priority order, and go at shut-down step 2; the document manager goes
  // after the controller at step 3.
  EXPECT_LT(IndexOf("I13"), IndexOf("A:SetAtriumNotify"));
  EXPECT_LT(IndexOf("A:SetAtriumNotify"), IndexOf("A:SetControler"));
  EXPECT_LT(IndexOf("A:SetControler"), IndexOf("I14"));
  // The step is logged once, which keeps the position compared below unambiguous.
  EXPECT_THAT(Calls("I26"), ElementsAre("I26"));
  EXPECT_LT(IndexOf("I26"), IndexOf("B:OnStartupDone"));
  EXPECT_LT(IndexOf("B:OnStartupDone"), IndexOf("A:OnStartupDone"));
  EXPECT_LT(IndexOf("A:OnStartupDone"), IndexOf("I27"));
  EXPECT_LT(IndexOf("X2"), IndexOf("B:gone"));
  EXPECT_LT(IndexOf("B:gone"), IndexOf("A:gone"));
  EXPECT_LT(IndexOf("A:gone"), IndexOf("X3"));
  EXPECT_LT(IndexOf("X3"), IndexOf("controler gone"));
  EXPECT_LT(IndexOf("controler gone"), IndexOf("docmanager gone"));
  EXPECT_LT(IndexOf("docmanager gone"), IndexOf("X4"));
  EXPECT_TRUE(boxes_.Calls().empty());
}

// In the first case p3 (1) and p1 (3) lead, then p0 and p2 tie at 5 and keep their arrival order.
// The other two cases tell unsigned from signed comparison: as signed numbers 0x80000000 and
// 0xFFFFFFFF would be negative and come first, yet here they come last.
TEST_F(Shell, KeepsPlugInsInUnsignedAscendingPriorityAndEqualOnesInArrival) {
  const struct {
    std::vector<unsigned> priorities;
    std::vector<std::string> order;
  } cases[] = {
      {{5, 3, 5, 1}, {"p3", "p1", "p0", "p2"}},
      {{0x80000000u, 0x7FFFFFFFu}, {"p1", "p0"}},
      {{0, 0xFFFFFFFFu, 0}, {"p0", "p2", "p1"}},
  };
  for (const auto& c : cases) {
    // Hides the fixture's fakes_ and lasts until after Stop, so the shell has let its plug-ins go
    // before the components that offer them are destroyed.
    FakeComponents fakes;
    for (size_t i = 0; i < c.priorities.size(); ++i) fakes.AddApp(App("p" + std::to_string(i), c.priorities[i]));
    ASSERT_TRUE(Start());
    std::vector<std::string> order;
    // "OnStartupDone" has 13 characters. The size test keeps the subtraction from wrapping below
    // zero on shorter entries, and the first two characters of "p3:OnStartupDone" are the name,
    // which holds for fewer than ten plug-ins.
    for (const std::string& e : Calls("p"))
      if (e.size() > 13 && e.compare(e.size() - 13, 13, "OnStartupDone") == 0) order.push_back(e.substr(0, 2));
    EXPECT_EQ(order, c.order) << "first priority " << c.priorities[0];
    EXPECT_EQ(shell_->GetApplications().GetCount(), static_cast<INT_PTR>(c.priorities.size()));
    Stop();
  }
}

// The value names a to e fix the order of reading. The empty string at b is passed over, so
// "second" at c is still created; the number at d ends the reading, so "third" at e is not.
// Neither case shows a message.
TEST_F(Shell, SkipsAnEmptyProgIdAndStopsAtAValueOfAnotherType) {
  fakes_.AddApp(App("first", 1), "a");
  FakeComponents::SetApplicationsValue("b", REG_SZ, "");
  fakes_.AddApp(App("second", 1), "c");
  FakeComponents::SetApplicationsValue("d", REG_DWORD, "", 7);
  fakes_.AddApp(App("third", 1), "e");
  ASSERT_TRUE(Start());
  EXPECT_THAT(Calls("first:SetAtriumNotify"), ElementsAre("first:SetAtriumNotify"));
  EXPECT_THAT(Calls("second:SetAtriumNotify"), ElementsAre("second:SetAtriumNotify"));
  EXPECT_TRUE(Calls("third:").empty());
  EXPECT_TRUE(boxes_.Calls().empty());
}

TEST_F(Shell, StartsWithoutAnyPlugInWhenThereIsNoApplicationsSection) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(shell_->GetApplications().IsEmpty());
  EXPECT_TRUE(Templates().empty());
  // With no template to create from, the command must answer with a message instead of doing
  // nothing.
  shell_->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  EXPECT_THAT(BoxTexts(), ElementsAre("No document types are installed."));
}

// Each plug-in takes another path: "missing" is created but has no resource file, "kept" succeeds,
// and "noapp" offers no application object. Both failures leave a message and start-up still
// succeeds.
TEST_F(Shell, DropsAPlugInWhoseResourceFileIsMissingAndLeavesNoFreedModuleInTheChain) {
  AppSpec missing = App("missing", 1);
  missing.resourceDll = "SHNOSUCH";
  fakes_.AddApp(missing);
  fakes_.AddApp(App("kept", 2));
  AppSpec noApp = App("noapp", 3);
  noApp.offersApplication = false;
  const std::string noAppId = fakes_.AddApp(noApp);
  ASSERT_TRUE(Start());

  EXPECT_EQ(shell_->GetApplications().GetCount(), 1);
  // The resource file is loaded before the plug-in is given anything, so the dropped one is
  // released without having met the shell.
  EXPECT_TRUE(Calls("missing:Set").empty());
  EXPECT_THAT(Calls("missing:gone"), ElementsAre("missing:gone"));
  EXPECT_THAT(BoxTexts(), ElementsAre("The resource file of the application SHNOSUCH could not be loaded.",
                                      "The component " + noAppId + " could not be created."));

  // Once the plug-ins have gone, the chain holds none of their files and the
  // language file's strings still load.
  static HINSTANCE resource;
  // The observer below captures nothing; as statics, these variables are within its reach all the
  // same.
  static bool chainClean;
  static CString title;
  // Must be read before Stop, because the plug-in that knows the handle is gone afterwards.
  resource = shell_->GetApplications().GetHead()->GetResourceDll();
  // Starts as false, so the test also fails when the observer is not called at step 3.
  chainClean = false;
  shell_->SetStepObserver(
      [](char phase, int step, void*) {
        // The plug-ins go in step 2, so step 3 is the moment to look at what they left behind.
        if (phase != 'X' || step != 3) return;
        chainClean = true;
        // An entry can name its code module and its resource module separately, so both are
        // compared with the plug-in's resource file.
        for (CDynLinkLibrary* l = kest::afx::FirstDynLinkLibrary(); l != nullptr; l = l->m_pNextDLL)
          if (l->m_hModule == resource || l->m_hResource == resource) chainClean = false;
        // Loading a string here, with the plug-ins gone, shows that the lookup still reaches the
        // language file.
        title.LoadString(AFX_IDS_APP_TITLE);
      },
      nullptr);
  Stop();
  EXPECT_TRUE(chainClean);
  EXPECT_STREQ(title, "KEST Atrium");
}

// These two components are indispensable: unlike a failing plug-in, each ends start-up after a
// single message, before step 13 where the plug-ins would come in.
TEST_F(Shell, EndsStartUpWhenTheDocumentManagerOrTheControllerCannotBeCreated) {
  const struct {
    const char* progId;
    const char* message;
  } cases[] = {
      {KEST_DOCMANAGER_PROGID, "The component the document manager could not be created."},
      {kControlerProgId, "The component the controller could not be created."},
  };
  for (const auto& c : cases) {
    FakeComponents fakes;
    kest::MessageBoxScript boxes;
    // The class id is the default value of the CLSID key below the ProgID. Overwriting it leaves
    // the name registered but pointing to a class that cannot be created. This must follow the
    // construction of fakes and precede Start.
    const std::string missing = std::string(c.progId) + "\\CLSID";
    const char* nowhere = "{00000000-0000-0000-0000-00000000ABCD}";
    RegSetValueA(HKEY_CLASSES_ROOT, missing.c_str(), REG_SZ, nowhere, static_cast<DWORD>(strlen(nowhere) + 1));
    EXPECT_FALSE(Start());
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, c.message);
    EXPECT_TRUE(Calls("I13").empty());
    // Stop is also called after a failed start, so that the next case begins with a new shell.
    Stop();
  }
}

// Here the object can be created but lacks the interface. Start-up succeeds and both ways of
// asking for the manager give null, so callers have to expect that.
TEST_F(Shell, GoesOnWithoutAnInterfaceWhenTheDocumentManagerOffersNone) {
  FakeComponents::DocManagerWithoutInterface();
  ASSERT_TRUE(Start());
  EXPECT_EQ(shell_->GetKestDocManager().GetDocManager(), nullptr);
  EXPECT_EQ(shell_->GetAtriumNotify()->GetDocManager(), nullptr);
}

// The failure comes before step 6 and leaves no message box, only the false result of Start.
TEST_F(Shell, EndsSilentlyWithoutTheLanguageResourceFile) {
  SetLanguage("qq");
  EXPECT_FALSE(Start());
  EXPECT_TRUE(boxes_.Calls().empty());
  EXPECT_TRUE(Calls("I6").empty());
}

TEST_F(Shell, ShowsMessage530AndEndsWhenOleCannotStart) {
  kest::ForceFailure("AfxOleInit");
  EXPECT_FALSE(Start());
  // Cleared before the checks, so the forced failure does not reach into later tests. A failed
  // EXPECT above does not leave the function, so this line is reached either way.
  kest::ClearForcedFailures();
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_TRUE(Calls("I11").empty());
}

// The output window is there only between the main frame's creation and its
// end; plug-ins that write to it before or after get the failure values.
TEST_F(Shell, OutputWindowCallsBeforeTheMainFrameAndAfterItFail) {
  AppSpec writer = App("W", 1);
  writer.writesOutput = true;
  fakes_.AddApp(writer);
  ASSERT_TRUE(Start());
  // The two numbers are the failure values: -1 for a page that was not added and 0 for a line that
  // was not written.
  EXPECT_THAT(Calls("W:output"), ElementsAre("W:output at notify -1 0"));

  void* out = nullptr;
  // The output interface is reached through the notify object and brings a reference of its own,
  // released below.
  ASSERT_EQ(shell_->GetAtriumNotify()->QueryInterface(IID_IOutputWnd, &out), S_OK);
  auto* output = static_cast<IOutputWnd*>(out);
  const long page = output->AddPage("Check", "");
  // Page numbers start at 0, which is why failure needs -1 and not 0.
  EXPECT_EQ(page, 0);
  EXPECT_EQ(output->AddLine(page, 1, 1, "a", "b", "c"), 1);
  output->ShowPage(page);
  EXPECT_EQ(shell_->GetOutputWindow()->GetShownPage(), page);
  output->Release();

  Stop();
  // The second entry comes from shut-down, when the plug-in is released after the window has gone.
  EXPECT_THAT(Calls("W:output"), ElementsAre("W:output at notify -1 0", "W:output at release -1 0"));
}

TEST_F(Shell, FrameOperationsAnswerTheirFailureValuesOnceTheMainFrameHasGone) {
  ASSERT_TRUE(Start());
  IAtriumNotify* notify = shell_->GetAtriumNotify();
  // Destroys the window alone. The shell and its notify object stay, which is the state a plug-in
  // can meet while the program is closing.
  shell_->m_pMainWnd->DestroyWindow();
  EXPECT_EQ(shell_->GetOutputWindow(), nullptr);
  // Calls like this one, whose result is not looked at, only have to return without touching the
  // missing frame.
  notify->HideToolBars(TRUE);
  EXPECT_EQ(notify->AddToolBarCombo(nullptr, 0, 1, 50, 100), nullptr);
  EXPECT_FALSE(notify->OpenNewView(200, TRUE));
  EXPECT_EQ(notify->GetActiveBaseView(), nullptr);
  EXPECT_EQ(notify->GetActiveBaseDoc(), nullptr);
  void* out = nullptr;
  ASSERT_EQ(notify->QueryInterface(IID_IOutputWnd, &out), S_OK);
  auto* output = static_cast<IOutputWnd*>(out);
  EXPECT_EQ(output->AddPage("late", ""), -1);
  // The failed AddPage gave no page, so an arbitrary number is used; the answer must be 0 because
  // the window is missing.
  EXPECT_EQ(output->AddLine(1, 1, 1, "", "", ""), 0);
  output->ShowPage(1);
  output->ClearPage(1);
  output->RemovePage(1);
  output->Release();
}

// Both calls set every value, so the second replaces the first completely: nothing of "xx", "Old"
// or 850 may reach the registry.
TEST_F(Shell, WritesTheLastLanguageChangeAtExitOnly) {
  ASSERT_TRUE(Start());
  shell_->SetInternational(1031, "xx", "Old", 9, "Old", 7, 0, 850);
  shell_->SetInternational(1031, "de", "Arial", 10, "Tahoma", 8, 1, 1252);
  // The change is only pending at this point; the registry still holds the language the test
  // started with.
  EXPECT_STREQ(YRegistry::GetProfileString("KEST-Atrium", "International", "InitialLanguage"), "en");
  int id = 0;
  CString code;
  shell_->GetPendingLanguage(&id, &code);
  EXPECT_EQ(id, 1031);
  EXPECT_STREQ(code, "de");
  Stop();

  HKEY key = YRegistry::GetSectionKey("KEST-Atrium", "International");
  ASSERT_NE(key, nullptr);
  // The types matter as much as the values: the code page is passed as the number 1252 but stored
  // as the text "1252", while the language id and the font sizes stay numbers.
  const struct {
    const char* name;
    DWORD type;
    const char* text;
    DWORD number;
  } expected[] = {
      {"InitialLanguage", REG_SZ, "de", 0}, {"LanguageID", REG_DWORD, "", 1031},
      {"CharSet", REG_DWORD, "", 1},        {"CommonFontName", REG_SZ, "Arial", 0},
      {"InitialCodePage", REG_SZ, "1252", 0}, {"CommonFontSize", REG_DWORD, "", 10},
      {"DialogFontName", REG_SZ, "Tahoma", 0}, {"DialogFontSize", REG_DWORD, "", 8},
  };
  for (const auto& e : expected) {
    // Zeroed for every value so that the text is terminated and nothing of the previous value
    // remains. The size is set anew too, since the query overwrites it with the length found.
    BYTE data[64] = {};
    DWORD type = 0, size = sizeof data;
    ASSERT_EQ(RegQueryValueExA(key, e.name, NULL, &type, data, &size), ERROR_SUCCESS) << e.name;
    EXPECT_EQ(type, e.type) << e.name;
    if (e.type == REG_SZ)
      EXPECT_STREQ(reinterpret_cast<char*>(data), e.text) << e.name;
    else
      EXPECT_EQ(*reinterpret_cast<DWORD*>(data), e.number) << e.name;
  }
  RegCloseKey(key);
}

TEST_F(Shell, LeavesTheRegistryAloneWithoutALanguageChange) {
  ASSERT_TRUE(Start());
  Stop();
  HKEY key = YRegistry::GetSectionKey("KEST-Atrium", "International");
  DWORD values = 0;
  // Asks for nothing but the number of values. A language change would have left the eight listed
  // in the test above.
  RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, NULL, NULL, &values, NULL, NULL, NULL, NULL);
  RegCloseKey(key);
  EXPECT_EQ(values, 1u);  // only the language the test set
}

TEST(AtriumException, BuildsItsMessageAndHelpContextFromTheLanguageFile) {
  CString program;
  // Opened as data: its strings can be read but none of its code runs. No shell is started here,
  // so the test has to supply the language file itself.
  HINSTANCE language = LoadLibraryExA((kest::testing::ProgramDir() + "/KELDen.so").c_str(), NULL,
                                      LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(language, nullptr);
  HINSTANCE before = AfxGetResourceHandle();
  // The exception loads its texts through the current resource handle, so this must come before
  // the first one is built.
  AfxSetResourceHandle(language);
  // The code picks the sentence and the text fills its gap; an empty text becomes "(unknown)".
  const struct {
    int code;
    CString text;
    const char* message;
  } cases[] = {
      {1, "KELP", "The resource file of the application KELP could not be loaded."},
      {2, "view.dll", "The plug-in view.dll could not be loaded."},
      {5, "doc.dll", "The plug-in doc.dll offers no document class."},
      {4, "", "The component (unknown) could not be created."},
  };
  for (const auto& c : cases) {
    YAtriumException e(c.code, c.text);
    EXPECT_STREQ(e.m_strMessage, c.message);
    char buffer[12];
    // Filled with 'x' so that a terminator found later was certainly written by the call.
    memset(buffer, 'x', sizeof buffer);
    UINT help = 0;
    EXPECT_TRUE(e.GetErrorMessage(buffer, sizeof buffer, &help));
    // The help context is 10240 plus the code, so code 5 gives 10245.
    EXPECT_EQ(help, 10240u + static_cast<UINT>(c.code));
    // Of the 12 bytes, 10 hold text and the last two are zero: the comparison stops at the zero in
    // byte 10, and byte 11 is checked next. The call still returns TRUE for the shortened text.
    EXPECT_EQ(std::string(buffer), std::string(c.message, 10));
    EXPECT_EQ(buffer[11], 0);
  }
  // Given a number instead of a text, the exception loads the string with that id. An id without a
  // string, like 9999, is treated as an empty text.
  YAtriumException byId(4, 10010);
  EXPECT_STREQ(byId.m_strMessage, "The component the controller could not be created.");
  YAtriumException missingId(4, 9999);
  EXPECT_STREQ(missingId.m_strMessage, "The component (unknown) could not be created.");
  // One byte has room for the terminator alone; the 'x' must be replaced by it and nothing written
  // beyond.
  char one[1] = {'x'};
  YAtriumException tiny(2, "x");
  EXPECT_TRUE(tiny.GetErrorMessage(one, 1));
  EXPECT_EQ(one[0], 0);
  AfxSetResourceHandle(before);
  FreeLibrary(language);
}

// Help opens the file below the program directory whatever the current one.
class HelpShell : public ShellFixture {
 protected:
  // Stands in at the last step of opening help: it notes the finished path and reports success
  // without opening a viewer.
  class Recording : public YAtrium {
   public:
    std::vector<std::string> opened;

   protected:
    BOOL OpenHelp(HWND, const char* path, UINT, ULONG_PTR) override {
      opened.push_back(path);
      return TRUE;
    }
  };
  YAtrium* MakeShell() override { return new Recording; }
  // The cast holds because MakeShell above supplies the object. Inside this fixture the name means
  // this function, not the alias at the top.
  Recording& Shell() { return *static_cast<Recording*>(shell_.get()); }
};

TEST_F(HelpShell, ResolvesTheRelativeHelpPathAgainstTheProgramDirectory) {
  ASSERT_TRUE(Start());
  EXPECT_STREQ(shell_->m_pszHelpFilePath, "help\\modeleren");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // Moves away from the program directory, so a path resolved against the current directory would
  // come out under "/" and fail the comparison.
  ASSERT_EQ(chdir("/"), 0);
  shell_->WinHelp(12, HELP_CONTEXT);
  // A view's help file is built from the same directory and stands in for the
  // application's during its call.
  LPCTSTR own = shell_->m_pszHelpFilePath;
  // Points the member at a literal for one call only; the shell's own pointer is put back right
  // after it.
  shell_->m_pszHelpFilePath = "help\\MVen.hlp";
  shell_->m_pMainWnd->WinHelp(3, HELP_CONTEXT);
  shell_->m_pszHelpFilePath = own;
  // The current directory belongs to the whole process, so it is restored before the checks for
  // the tests that follow.
  ASSERT_EQ(chdir(cwd), 0);
  const std::string dir = shell_->GetProgramDir().GetString();
  // The directory already ends in a slash, and the backslashes of the stored path have become
  // slashes.
  EXPECT_THAT(Shell().opened, ElementsAre(dir + "help/modeleren", dir + "help/MVen.hlp"));
  // An absolute path passes through unchanged.
  EXPECT_STREQ(shell_->ResolveHelpPath("/abs/file.hlp"), "/abs/file.hlp");
}

TEST_F(Shell, HelpPathTakesXxWithoutALanguageValue) {
  // The English file also serves the code "xx".
  HKEY key = YRegistry::GetSectionKey("KEST-Atrium", "International");
  // The fixture has set a language, so the value is removed before Start reads it.
  RegDeleteValueA(key, "InitialLanguage");
  RegCloseKey(key);
  ASSERT_TRUE(Start());
  EXPECT_STREQ(shell_->m_pszHelpFilePath, "help\\modelerxx");
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// The settings are written before each start because the font is chosen during start-up. The size
// 11 arrives as the height unchanged, neither scaled nor negated.
TEST_F(ShellFixture, TakesTheDialogFontFromTheRegistryOrTheStockFontOnADoubleByteSystem) {
  YRegistry::WriteProfileString("KEST-Atrium", "International", "DialogFontName", "Tahoma");
  YRegistry::WriteProfileInt("KEST-Atrium", "International", "DialogFontSize", 11);
  ASSERT_TRUE(Start());
  LOGFONT lf;
  ASSERT_TRUE(shell_->GetDialogFont().GetLogFont(&lf));
  EXPECT_EQ(lf.lfHeight, 11);
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
  EXPECT_EQ(lf.lfPitchAndFamily, 0x22);
  Stop();

  // The registry still asks for Tahoma, so the second half shows that a double-byte system
  // overrides the setting. The switch is needed only while Start runs.
  kest::wm::SetDbcsEnabled(true);
  ASSERT_TRUE(Start());
  kest::wm::SetDbcsEnabled(false);
  // Compares handles and not font properties: it must be the stock object itself.
  EXPECT_EQ(shell_->GetDialogFont().GetSafeHandle(), GetStockObject(SYSTEM_FONT));
}

TEST_F(ShellFixture, SpeaksTheLanguageOfItsSetting) {
  const struct {
    const char* code;
    const char* file;
    const char* refused;
  } cases[] = {
      {"en", "&File", "The document could not be opened."},
      {"de", "&Datei", "Das Dokument konnte nicht geöffnet werden."},
  };
  for (const auto& c : cases) {
    // The language is read at start-up, so each case sets it first and runs a shell of its own.
    SetLanguage(c.code);
    ASSERT_TRUE(Start());
    char text[32] = {};
    // Reads the first menu by position, and the text keeps its "&". The string loaded below comes
    // by another way, so menus and strings are both checked.
    GetMenuStringA(::GetMenu(shell_->m_pMainWnd->m_hWnd), 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, c.file);
    CString refused;
    refused.LoadString(IDS_OPEN_REFUSED);
    EXPECT_STREQ(refused, c.refused);
    // The program's name is the same in both languages.
    EXPECT_STREQ(shell_->m_pszAppName, "KEST Atrium");
    Stop();
  }
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// A switch counts after "/" or "-", in any case and at any place in the line, but only as a whole
// word: "/Embeddings" keeps the splash, and so does a lone "/".
TEST(CommandLine, StartsWithoutSplashOnlyForEmbeddingOrAutomation) {
  const struct {
    const char* line;
    BOOL splash;
  } cases[] = {
      {"", TRUE}, {"model.kdb", TRUE}, {"/Embedding", FALSE}, {"-automation", FALSE},
      {"x  /EMBEDDING y", FALSE}, {"/Embeddings", TRUE}, {"/", TRUE},
  };
  for (const auto& c : cases) {
    YCommandLine line;
    line.Parse(c.line);
    EXPECT_EQ(line.m_bShowSplash, c.splash) << c.line;
    // With no shell command left to carry out, Process has to succeed for every line, with or
    // without the splash.
    line.m_nShellCommand = YCommandLine::FileNothing;
    EXPECT_TRUE(line.Process());
  }
}

}  // namespace
}  // namespace shelltest
