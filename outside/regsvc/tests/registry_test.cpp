/*
 * Checks YRegistry from both sides: values written through it are read back with raw registry
 * calls, and values written raw are read through it, under Software\Brennic in HKEY_CURRENT_USER.
 * Ownership is tested along the way: section keys, binary blocks and loaded modules are the
 * caller's to release, while the application key is shared. The ResourceDll tests use the
 * InitialLanguage value to choose which resource module is loaded and remove it after each test.
 */
#include <gtest/gtest.h>
#include <kest/modules.h>
#include <kest/testenv.h>

#include <YRegistry.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

const char kApp[] = "KEST-Atrium";
const char kShellTree[] = "Software\\Brennic\\KEST-Atrium";

// Opens without creating, so the tests can take NULL to mean that the key does not exist. A key
// that is returned must be closed by the caller.
HKEY OpenRaw(const std::string& path) {
  HKEY key = NULL;
  return RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS ? key : NULL;
}

TEST(YRegistry, AppNameIsTheShellsProfile) {
  CString name("something else");
  YRegistry::GetAppName(name);
  EXPECT_STREQ(name, kApp);
}

TEST(YRegistry, MissingValuesGiveTheDefault) {
  // A missing tree, a missing section, a missing entry, and a value of another type.
  ASSERT_TRUE(YRegistry::WriteProfileString(kApp, "Defaults", "Text", "stored"));
  ASSERT_TRUE(YRegistry::WriteProfileInt(kApp, "Defaults", "Number", 7));
  struct Case {
    const char* app;
    const char* section;
    const char* textEntry;  // read as number: must be missing or not a number
    const char* numberEntry;
  } const cases[] = {
      {"NoSuchApplication", "Defaults", "Text", "Number"},
      {kApp, "NoSuchSection", "Text", "Number"},
      {kApp, "Defaults", "Missing", "Missing"},
      {kApp, "Defaults", "Number", "Text"},  // each read as the other's type
  };
  // In the last row the names are crossed: the string read asks for the DWORD "Number" and the
  // number reads ask for the string "Text", so the stored type has to count, not just the name.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.app) + "/" + c.section);
    EXPECT_STREQ(YRegistry::GetProfileString(c.app, c.section, c.textEntry, "fallback"), "fallback");
    EXPECT_STREQ(YRegistry::GetProfileString(c.app, c.section, c.textEntry), "");
    EXPECT_EQ(YRegistry::GetProfileInt(c.app, c.section, c.numberEntry, -3), static_cast<UINT>(-3));
    EXPECT_EQ(YRegistry::GetProfileDWord(c.app, c.section, c.numberEntry, 1033), 1033u);
    // Both outputs start with junk, so the checks below prove that a failed read resets them to
    // null and 0.
    BYTE* data = reinterpret_cast<BYTE*>(1);
    UINT bytes = 99;
    EXPECT_FALSE(YRegistry::GetProfileBinary(c.app, c.section, c.textEntry, &data, &bytes));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes, 0u);
  }
  // Reading creates nothing.
  EXPECT_EQ(OpenRaw("Software\\Brennic\\NoSuchApplication"), nullptr);
  EXPECT_EQ(OpenRaw(std::string(kShellTree) + "\\NoSuchSection"), nullptr);
}

TEST(YRegistry, ShellProfileIsOneTreeWithTheRawRegistry) {
  ASSERT_TRUE(YRegistry::WriteProfileString(kApp, "International", "InitialLanguage", "de"));
  // A negative int is stored as its 32-bit pattern: -10 becomes 4294967286, which the raw read
  // below expects as a REG_DWORD.
  ASSERT_TRUE(YRegistry::WriteProfileInt(kApp, "International", "CommonFontSize", -10));
  ASSERT_TRUE(YRegistry::WriteProfileDWord(kApp, "International", "LanguageID", 1031));

  HKEY key = OpenRaw(std::string(kShellTree) + "\\International");
  ASSERT_NE(key, nullptr);
  char text[16] = {};
  DWORD type = 0, size = sizeof text;
  ASSERT_EQ(RegQueryValueExA(key, "InitialLanguage", NULL, &type, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 3u);  // with its terminator
  EXPECT_STREQ(text, "de");
  for (const auto& [entry, expected] : {std::pair{"CommonFontSize", static_cast<DWORD>(-10)},
                                        std::pair{"LanguageID", DWORD{1031}}}) {
    DWORD value = 0;
    // RegQueryValueExA overwrites size with the number of bytes it stored, so it has to be set to
    // the buffer's size before each call.
    size = sizeof value;
    ASSERT_EQ(RegQueryValueExA(key, entry, NULL, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << entry;
    EXPECT_EQ(value, expected) << entry;
  }
  RegCloseKey(key);

  // And the other way round.
  HKEY w = NULL;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kShellTree) + "\\ModelApp").c_str(), 0, NULL, 0,
                            KEY_ALL_ACCESS, NULL, &w, NULL),
            ERROR_SUCCESS);
  const DWORD timer = 500;
  ASSERT_EQ(RegSetValueExA(w, "EdgeCreateTimer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&timer), 4),
            ERROR_SUCCESS);
  // Eight bytes: in UTF-8 the ü and the ß take two each, so the five letters make seven, and the
  // terminator is the eighth.
  ASSERT_EQ(RegSetValueExA(w, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("Grüße"), 8), ERROR_SUCCESS);
  // A string stored without its terminator is read whole.
  ASSERT_EQ(RegSetValueExA(w, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);
  RegCloseKey(w);
  EXPECT_EQ(YRegistry::GetProfileInt(kApp, "ModelApp", "EdgeCreateTimer", 0), 500u);
  EXPECT_EQ(YRegistry::GetProfileDWord(kApp, "modelapp", "edgecreatetimer", 0), 500u);  // names ignore case
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "ModelApp", "Name"), "Grüße");
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "ModelApp", "Bare"), "abc");

  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "International", "InitialLanguage"), "de");
  EXPECT_EQ(static_cast<int>(YRegistry::GetProfileInt(kApp, "International", "CommonFontSize", 0)), -10);
}

// Both values are written before either is read. If the two applications shared a tree, the second
// write would replace the first and both reads would give "shell".
TEST(YRegistry, DatabaseHasItsOwnTree) {
  ASSERT_TRUE(YRegistry::WriteProfileString("Database", "Server", "Local", "db-local"));
  ASSERT_TRUE(YRegistry::WriteProfileString(kApp, "Server", "Local", "shell"));
  EXPECT_STREQ(YRegistry::GetProfileString("Database", "Server", "Local"), "db-local");
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "Server", "Local"), "shell");
  HKEY key = OpenRaw("Software\\Brennic\\Database\\Server");
  ASSERT_NE(key, nullptr);
  RegCloseKey(key);
}

TEST(YRegistry, BinaryRoundTrip) {
  const BYTE block[] = {0, 1, 2, 0xFF, 0, 'x', 0};
  // The sizes run 0, 1 and 7 through the same entry, so each write has to replace the value before
  // it. The block starts with a zero byte and has another inside, which would cut it short if it
  // were handled as a string.
  for (UINT size : {0u, 1u, static_cast<UINT>(sizeof block)}) {
    ASSERT_TRUE(YRegistry::WriteProfileBinary(kApp, "General-ToolBarManager", "0", block, size));
    BYTE* data = nullptr;
    UINT bytes = 12345;
    // Even the empty value succeeds, with a non-null pointer and a count of 0, which tells it from
    // a missing one. The block returned is the caller's to free with ::operator delete.
    ASSERT_TRUE(YRegistry::GetProfileBinary(kApp, "General-ToolBarManager", "0", &data, &bytes));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(bytes, size);
    EXPECT_EQ(std::memcmp(data, block, size), 0);
    ::operator delete(data);
  }
  EXPECT_FALSE(YRegistry::WriteProfileBinary(kApp, "General-ToolBarManager", "0", NULL, 4));
  // A binary value is no string.
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "General-ToolBarManager", "0", "none"), "none");
}

// The string writer refuses a null in any of its four places, while the string reader falls back
// to its default and the key and module lookups give null.
TEST(YRegistry, NullArgumentsAreRefused) {
  EXPECT_FALSE(YRegistry::WriteProfileString(NULL, "S", "E", "v"));
  EXPECT_FALSE(YRegistry::WriteProfileString(kApp, NULL, "E", "v"));
  EXPECT_FALSE(YRegistry::WriteProfileString(kApp, "S", NULL, "v"));
  EXPECT_FALSE(YRegistry::WriteProfileString(kApp, "S", "E", NULL));
  EXPECT_STREQ(YRegistry::GetProfileString(NULL, NULL, NULL, "d"), "d");
  EXPECT_FALSE(YRegistry::GetProfileBinary(kApp, "S", "E", NULL, NULL));
  EXPECT_EQ(YRegistry::GetAppRegistryKey(NULL), nullptr);
  EXPECT_EQ(YRegistry::GetAppRegistryKey(""), nullptr);
  EXPECT_EQ(YRegistry::GetSectionKey(kApp, NULL), nullptr);
  EXPECT_EQ(YRegistry::LoadResourceDll(NULL, NULL), nullptr);
}

TEST(YRegistry, AppKeyIsSharedSectionKeyIsTheCallers) {
  HKEY app = YRegistry::GetAppRegistryKey(kApp);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(YRegistry::GetAppRegistryKey("kest-atrium"), app);  // the same open key each time

  // Callers open and work below it.
  HKEY sub = NULL;
  ASSERT_EQ(RegCreateKeyExA(app, "Applications", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &sub, NULL), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(sub, "A", 0, REG_SZ, reinterpret_cast<const BYTE*>("Prog.Id"), 8), ERROR_SUCCESS);
  RegCloseKey(sub);
  EXPECT_STREQ(YRegistry::GetProfileString(kApp, "Applications", "A"), "Prog.Id");

  // A section key is created when missing and is the caller's to close.
  HKEY section = YRegistry::GetSectionKey(kApp, "Tip");
  ASSERT_NE(section, nullptr);
  EXPECT_NE(section, app);
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExA(section, "StartUp", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(section), ERROR_SUCCESS);
  EXPECT_EQ(YRegistry::GetProfileInt(kApp, "Tip", "StartUp", 0), 1u);

  // A caller that closes the shared key anyway does not break the service.
  RegCloseKey(app);
  HKEY again = YRegistry::GetAppRegistryKey(kApp);
  ASSERT_NE(again, nullptr);
  DWORD subkeys = 0;
  // Asking the key for its subkeys proves that the handle is live, which a non-null value alone
  // would not.
  EXPECT_EQ(RegQueryInfoKeyA(again, NULL, NULL, NULL, &subkeys, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
            ERROR_SUCCESS);
  // Applications and Tip were both created above. Other tests may have left more sections, so this
  // is a lower bound.
  EXPECT_GE(subkeys, 2u);
  EXPECT_TRUE(YRegistry::WriteProfileInt(kApp, "Tip", "FilePos", 3));
}

// The resource modules of this test are built beside it: RegsvcTestde.so.
class ResourceDll : public ::testing::Test {
 protected:
  void SetLanguage(const char* code) {
    ASSERT_TRUE(YRegistry::WriteProfileString(kApp, "International", "InitialLanguage", code));
  }
  // Removes the setting so that the next test of this fixture starts without a language.
  // GetSectionKey creates the section when it is missing, so there is a key to work on even if the
  // test never set one.
  void TearDown() override {
    HKEY key = YRegistry::GetSectionKey(kApp, "International");
    RegDeleteValueA(key, "InitialLanguage");
    RegCloseKey(key);
  }
};

TEST_F(ResourceDll, LoadsTheFileOfTheLanguageBesideTheModule) {
  SetLanguage("de");
  HINSTANCE res = YRegistry::LoadResourceDll("RegsvcTest", NULL);
  ASSERT_NE(res, nullptr);
  // The file name is the base, the language code and the extension: "RegsvcTest" and "de" give
  // RegsvcTestde.so.
  EXPECT_EQ(std::filesystem::path(kest::ModulePath(res)).filename(), "RegsvcTestde.so");
  EXPECT_TRUE(kest::IsDataModule(res));
  EXPECT_TRUE(FreeLibrary(res));

  SetLanguage("DE");  // the file is found ignoring case
  res = YRegistry::LoadResourceDll("RegsvcTest", NULL);
  ASSERT_NE(res, nullptr);
  FreeLibrary(res);
}

// The check without a setting has to come first, before SetLanguage writes one.
TEST_F(ResourceDll, NullWithoutTheFile) {
  // Without a language setting the code is "xx", for which there is no file.
  EXPECT_EQ(YRegistry::LoadResourceDll("RegsvcTest", NULL), nullptr);
  SetLanguage("fr");
  EXPECT_EQ(YRegistry::LoadResourceDll("RegsvcTest", NULL), nullptr);
  SetLanguage("de");
  EXPECT_EQ(YRegistry::LoadResourceDll("NoSuchBase", NULL), nullptr);
}

TEST_F(ResourceDll, LooksInTheDirectoryOfTheGivenModule) {
  namespace fs = std::filesystem;
  const fs::path dir = kest::testing::MakeTempSubdir("plugins");
  const fs::path built = fs::path(kest::testing::ProgramDir()) / "RegsvcTestde.so";
  // Both copies are the German module, since only the file names matter here: one is the module
  // whose directory is searched, the other plays the French resource file beside it.
  fs::copy_file(built, dir / "Carrier.so");
  fs::copy_file(built, dir / "RegsvcTestfr.so");
  HMODULE carrier = LoadLibraryA((dir / "Carrier.DLL").c_str());
  ASSERT_NE(carrier, nullptr);

  SetLanguage("fr");
  HINSTANCE res = YRegistry::LoadResourceDll("RegsvcTest", carrier);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(fs::path(kest::ModulePath(res)), dir / "RegsvcTestfr.so");
  FreeLibrary(res);
  EXPECT_EQ(YRegistry::LoadResourceDll("RegsvcTest", NULL), nullptr);  // not in the program directory
  FreeLibrary(carrier);
}

}  // namespace
