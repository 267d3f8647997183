// Shortcut tables: key texts, the file written and read back, a missing or
// foreign file, and the frame's accelerators replaced.
#include <gtest/gtest.h>
#include <kest/wmtest.h>

#include <secshortcut.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "appfixture.h"

using namespace dockapp;

namespace {

// Every row runs both ways: KeyText must give the text, and ParseKeyText must turn that text back
// into the same flags and key. Modifiers come out as Ctrl, Shift, Alt. A key without a name, such
// as 0xBA, is written in hex, and an entry without FVIRTKEY is a character in quotes.
TEST(ShortcutKeyText, EveryKindOfKeyIsNamedAndParsedBack) {
  struct Case {
    BYTE fVirt;
    WORD key;
    const char* text;
  } cases[] = {
      {FVIRTKEY | FCONTROL, 'S', "Ctrl+S"},
      {FVIRTKEY | FSHIFT | FALT, 'S', "Shift+Alt+S"},
      {FVIRTKEY | FCONTROL | FSHIFT | FALT, '7', "Ctrl+Shift+Alt+7"},
      {FVIRTKEY, VK_F2, "F2"},
      {FVIRTKEY | FALT, VK_F12, "Alt+F12"},
      {FVIRTKEY | FSHIFT, VK_DELETE, "Shift+Del"},
      {FVIRTKEY, VK_RETURN, "Enter"},
      {FVIRTKEY | FCONTROL, VK_ADD, "Ctrl+Num +"},
      {FVIRTKEY, 0xBA, "0xBA"},
      {0, 'x', "'x'"},
      {FCONTROL, '+', "Ctrl+'+'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ACCEL a = {c.fVirt, c.key, 1};
    EXPECT_STREQ(SECShortcutTable::KeyText(a), c.text);
    ACCEL back = {};
    ASSERT_TRUE(SECShortcutTable::ParseKeyText(c.text, back));
    EXPECT_EQ(back.fVirt, c.fVirt);
    EXPECT_EQ(back.key, c.key);
  }
  ACCEL a = {};
  // F0 and F25 lie just outside the function keys F1 to F24, "Ctrl+" has a modifier but no key,
  // and "SS" is more than one character.
  for (const char* bad : {"", "Ctrl+", "F0", "F25", "Hyper+K", "0xZZ", "SS"}) EXPECT_FALSE(SECShortcutTable::ParseKeyText(bad, a)) << bad;
}

// Removes the file before and after each test, so a test starts with no file at path_ even if an
// earlier run broke off.
class ShortcutFileTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    path_ = ::testing::TempDir() + "shortcut_test.MAC";
    std::remove(path_.c_str());
  }
  void TearDown() override {
    std::remove(path_.c_str());
    AppTest::TearDown();
  }
  std::string path_;
};

TEST_F(ShortcutFileTest, TheMainWindowsTableIsCopiedSavedReadBackAndApplied) {
  SECShortcutTable table;
  ASSERT_TRUE(table.CopyFromFrame());
  ASSERT_EQ(table.GetCount(), 5);
  // The last entry of a command names its key.
  EXPECT_STREQ(table.GetKeyText(ID_FILE_SAVE), "Shift+Alt+S");
  EXPECT_STREQ(table.GetKeyText(ID_TOOL_ONE), "F2");
  EXPECT_STREQ(table.GetKeyText(ID_EDIT_PASTE), "");
  table.RemoveCommand(ID_FILE_NEW);
  table.Add(FVIRTKEY | FCONTROL, 'P', ID_EDIT_PASTE);
  ASSERT_TRUE(table.Save(path_.c_str()));

  SECShortcutTable back;
  ASSERT_TRUE(back.LoadAndApply(path_.c_str(), main_));
  ASSERT_EQ(back.GetCount(), table.GetCount());
  // Compares entry by entry, so the file must keep the order of the table as well as its contents.
  for (int i = 0; i < back.GetCount(); ++i) {
    EXPECT_EQ(back.m_accel[i].fVirt, table.m_accel[i].fVirt);
    EXPECT_EQ(back.m_accel[i].key, table.m_accel[i].key);
    EXPECT_EQ(back.m_accel[i].cmd, table.m_accel[i].cmd);
  }
  // The frame now uses the new table: Ctrl+N is gone, Ctrl+P pastes.
  SECShortcutTable now;
  // Reads the table from the frame again instead of looking at back, which shows that LoadAndApply
  // changed the window and not just the object.
  ASSERT_TRUE(now.CopyFromFrame(main_));
  EXPECT_STREQ(now.GetKeyText(ID_FILE_NEW), "");
  EXPECT_STREQ(now.GetKeyText(ID_EDIT_PASTE), "Ctrl+P");
}

TEST_F(ShortcutFileTest, NoFileOrAForeignFileChangesNothing) {
  SECShortcutTable table;
  table.CopyFromFrame(main_);
  HACCEL before = main_->m_hAccelTable;
  EXPECT_FALSE(table.LoadAndApply(path_.c_str(), main_));
  EXPECT_EQ(table.GetCount(), 5);
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // load. The second line is a valid shortcut; the wrong first line alone must refuse the file.
  std::ofstream(path_) << "something else\n57603 Ctrl+S\n";
  EXPECT_FALSE(table.LoadAndApply(path_.c_str(), main_));
  EXPECT_EQ(main_->m_hAccelTable, before);
  // Lines that are no shortcut are passed over; the rest still count.
  std::ofstream(path_) << "KEST-SHORTCUTS 1\n57603 Ctrl+S\nnonsense\n0 Ctrl+A\n70000 Ctrl+B\n57600 Hyper+Q\n33001 F3\n";
  ASSERT_TRUE(table.Load(path_.c_str()));
  // Only Ctrl+S and F3 remain: command 0 is refused, 70000 does not fit the 16-bit command of an
  // ACCEL, and Hyper is no modifier. The loaded entries replace the five copied before.
  ASSERT_EQ(table.GetCount(), 2);
  EXPECT_STREQ(table.GetKeyText(ID_TOOL_ONE), "F3");
}

}  // namespace
