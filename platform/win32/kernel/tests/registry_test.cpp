// The registry: keys, typed values, enumeration rules, persistence, two writers
// and a damaged file.
#include <gtest/gtest.h>
#include <kest/registry.h>
#include <kest/testenv.h>
#include <winbase.h>
#include <winreg.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Every test gets registry files of its own.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("KEST_REGISTRY_DIR");
    m_oldDir = old ? old : "";
    m_dir = kest::testing::MakeTempSubdir("registry");
    // Set before the test makes its first registry call, so user.reg and machine.reg are created
    // in this directory.
    setenv("KEST_REGISTRY_DIR", m_dir.c_str(), 1);
  }
  void TearDown() override {
    setenv("KEST_REGISTRY_DIR", m_oldDir.c_str(), 1);
    // Follows the change of the variable, so that the reload no longer refers to this test's
    // directory and its keys do not reach the next test.
    kest::ReloadRegistryForTests();
  }
  // A failure is recorded but does not stop the test, and the result is then a null handle. The
  // caller closes the key.
  HKEY Create(HKEY root, const char* path) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    return k;
  }
  // Reads in binary mode, so the text can be compared byte for byte; a file that cannot be opened
  // gives an empty string.
  static std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string m_dir, m_oldDir;
};

// The size includes the terminator, as REG_SZ data is expected to: "Arial" is stored as 6 bytes.
// The status is returned so that tests can also use this for writes that must fail.
LONG SetSz(HKEY k, const char* name, const char* text) {
  return RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(strlen(text) + 1));
}
// Stores the four bytes as they lie in memory; on a little-endian machine 1033, or 0x409, becomes
// 09 04 00 00.
LONG SetDword(HKEY k, const char* name, DWORD v) {
  return RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

TEST_F(RegistryTest, CreateOpensExistingKeysAndNamesIgnoreCaseButKeepIt) {
  HKEY k = nullptr;
  DWORD disp = 0;
  // One call creates the whole path, levels in between included.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brennic\\KEST-Atrium\\International", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &k, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(k);
  // The same path in other letter case must reach the key made above, which the disposition
  // proves: opened, not created.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\brennic\\kest-atrium\\INTERNATIONAL", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &k, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(k);

  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\BRENNIC\\Kest-Atrium", 0, KEY_READ, &parent), ERROR_SUCCESS);
  char name[64];
  // Goes in as the buffer size and comes out as the name length without terminator, 13 for
  // "International". It therefore has to be set again before the next call.
  DWORD cch = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(parent, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "International");  // the case it was first written with
  EXPECT_EQ(cch, 13u);
  cch = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(parent, 1, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  // 13 characters need 14 bytes, so 13 fails and 14 is the smallest size that works.
  EXPECT_EQ(RegEnumKeyA(parent, 0, name, 13), ERROR_MORE_DATA);  // no room for the terminator
  EXPECT_EQ(RegEnumKeyA(parent, 0, name, 14), ERROR_SUCCESS);
  RegCloseKey(parent);

  // Starts as a non-null value, so the check below proves that a failed open sets the handle to
  // null and does not merely leave it alone.
  HKEY missing = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);
  // The keys above were made under the user root; the machine root is a separate tree and must not
  // show them.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Brennic", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ValuesKeepTypeAndSizeAndAnswerMoreDataWhenTooSmall) {
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Types");
  // Starts with a zero byte and holds bytes above 0x7F, so code that treated the data as text
  // would cut or change it.
  const BYTE blob[] = {0, 1, 2, 0xFF, 0x80};
  const char multi[] = "a\0bc\0";  // two strings and the list end
  ASSERT_EQ(SetSz(k, "Text", "Arial"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(k, "LanguageID", 1033), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(k, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(k, "Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi),
            ERROR_SUCCESS);

  struct Case {
    const char* name;
    DWORD type;
    std::string bytes;
  } cases[] = {
      {"text", REG_SZ, std::string("Arial", 6)},
      {"LANGUAGEID", REG_DWORD, std::string("\x09\x04\0\0", 4)},
      {"Blob", REG_BINARY, std::string(reinterpret_cast<const char*>(blob), sizeof blob)},
      {"Multi", REG_MULTI_SZ, std::string(multi, sizeof multi)},
  };
  // Asks three times for each value: without a buffer for type and size, with a buffer one byte
  // too small, and with ample room.
  for (auto& c : cases) {
    DWORD type = 0, cb = 0;
    ASSERT_EQ(RegQueryValueExA(k, c.name, nullptr, &type, nullptr, &cb), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(cb, c.bytes.size()) << c.name;
    BYTE buf[32];
    cb = static_cast<DWORD>(c.bytes.size() - 1);
    EXPECT_EQ(RegQueryValueExA(k, c.name, nullptr, nullptr, buf, &cb), ERROR_MORE_DATA) << c.name;
    // On ERROR_MORE_DATA the size variable holds the bytes needed, so a caller can allocate and
    // ask again. For "Arial" it goes in as 5 and comes out as 6.
    EXPECT_EQ(cb, c.bytes.size()) << c.name;
    cb = sizeof buf;
    ASSERT_EQ(RegQueryValueExA(k, c.name, nullptr, &type, buf, &cb), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), cb), c.bytes) << c.name;
  }
  DWORD cb = 4;
  BYTE buf[4];
  EXPECT_EQ(RegQueryValueExA(k, "Absent", nullptr, nullptr, buf, &cb), ERROR_FILE_NOT_FOUND);
  // Replacing keeps one value.
  ASSERT_EQ(SetDword(k, "languageid", 1031), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  // Text, LanguageID, Blob and Multi; writing "languageid" replaced the existing value and added
  // no fifth.
  EXPECT_EQ(values, 4u);
  RegCloseKey(k);
}

TEST_F(RegistryTest, EnumValueCountsTerminatorsKeepsFirstWrittenOrderAndReportsType) {
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Enum");
  // Both sit exactly on a limit: a name of 255 characters needs a 256 buffer, and 254 characters
  // of data plus the terminator make 255 bytes.
  std::string name255(255, 'n'), data255(254, 'd');  // data255 + terminator = 255 bytes
  ASSERT_EQ(SetSz(k, "zeta", "1"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(k, "Alpha", 2), ERROR_SUCCESS);
  ASSERT_EQ(SetSz(k, name255.c_str(), "x"), ERROR_SUCCESS);
  ASSERT_EQ(SetSz(k, "Big", data255.c_str()), ERROR_SUCCESS);
  ASSERT_EQ(SetSz(k, "ZETA", "rewritten"), ERROR_SUCCESS);  // stays first, keeps its case

  char name[300];
  BYTE data[300];
  // The index follows the order of first writing, so 0 is zeta, 1 Alpha, 2 the long name and 3
  // Big; 4 is past the end.
  struct Case {
    DWORD index, cchName, cbData;
    LONG result;
    const char* name;  // expected name on success
    DWORD type;
  } cases[] = {
      {0, 256, 256, ERROR_SUCCESS, "zeta", REG_SZ},
      {1, 256, 256, ERROR_SUCCESS, "Alpha", REG_DWORD},
      {2, 256, 256, ERROR_SUCCESS, nullptr, REG_SZ},  // a 256 buffer holds 255 characters
      {2, 255, 256, ERROR_MORE_DATA, nullptr, 0},     // a 255 buffer does not
      {3, 255, 255, ERROR_SUCCESS, "Big", REG_SZ},    // 255 bytes fit 255
      {3, 255, 254, ERROR_MORE_DATA, nullptr, REG_SZ},
      {4, 256, 256, ERROR_NO_MORE_ITEMS, nullptr, 0},
  };
  for (auto& c : cases) {
    // Set anew for each row, since the call overwrites the sizes it is given.
    DWORD cch = c.cchName, cb = c.cbData, type = 0;
    LONG rc = RegEnumValueA(k, c.index, name, &cch, nullptr, &type, data, &cb);
    EXPECT_EQ(rc, c.result) << c.index << "/" << c.cchName << "/" << c.cbData;
    // A zero in the table means that the type is not checked in that row. When only the data
    // buffer is too small, the type must still be reported.
    if (c.type) {
      EXPECT_EQ(type, c.type) << c.index;
    }
    if (rc == ERROR_SUCCESS && c.name) {
      EXPECT_STREQ(name, c.name);
      EXPECT_EQ(cch, strlen(c.name));
    }
    // The table cannot name this one, as the name is built at run time, so it is compared here.
    if (rc == ERROR_SUCCESS && c.index == 2) {
      EXPECT_EQ(std::string(name), name255);
    }
    if (c.index == 3 && rc == ERROR_MORE_DATA) {
      EXPECT_EQ(cb, 255u);  // the size needed
    }
  }
  // Index 0 must still be zeta after the write to "ZETA", now with the new data: 9 characters and
  // a terminator make 10 bytes.
  DWORD cch = 256, cb = sizeof data;
  ASSERT_EQ(RegEnumValueA(k, 0, name, &cch, nullptr, nullptr, data, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "rewritten");
  EXPECT_EQ(cb, 10u);
  RegCloseKey(k);
}

TEST_F(RegistryTest, QueryValueChangesTheSizeOnlyOnSuccessOrMoreData) {
  HKEY k = Create(HKEY_CLASSES_ROOT, ".txt");
  // The length passed to RegSetValueA has no effect: 0 here and 999 below, yet the reads report 8
  // and 12 bytes, the text lengths 7 and 11 plus the terminator.
  ASSERT_EQ(RegSetValueA(k, nullptr, REG_SZ, "txtfile", 0), ERROR_SUCCESS);
  // The subkey path is created by the call itself; no key was made for it beforehand.
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "txtfile\\DefaultIcon", REG_SZ, "shell.dll,3", 999), ERROR_SUCCESS);
  RegCloseKey(k);
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "Folder", &k), ERROR_SUCCESS);
  RegCloseKey(k);

  struct Case {
    const char* sub;
    LONG cb;
    LONG result;
    // The size after the call is what separates the cases: 8 when 3 was too small, but still 260
    // when the key does not exist. A key without a default value reads as an empty string of 1
    // byte.
    LONG cbAfter;
    const char* text;
  } cases[] = {
      {".txt", 260, ERROR_SUCCESS, 8, "txtfile"},
      {".TXT", 3, ERROR_MORE_DATA, 8, nullptr},
      {"txtfile\\DefaultIcon", 260, ERROR_SUCCESS, 12, "shell.dll,3"},
      {".none", 260, ERROR_FILE_NOT_FOUND, 260, nullptr},  // unchanged means "not found"
      {"Folder", 260, ERROR_SUCCESS, 1, ""},               // a key without a default value
  };
  for (auto& c : cases) {
    char buf[260];
    LONG cb = c.cb;
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, c.sub, buf, &cb), c.result) << c.sub;
    EXPECT_EQ(cb, c.cbAfter) << c.sub;
    if (c.text) {
      EXPECT_STREQ(buf, c.text) << c.sub;
    }
  }
  // The class registrations are the machine tree's Software\Classes.
  HKEY viaMachine;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.txt", 0, KEY_READ, &viaMachine), ERROR_SUCCESS);
  RegCloseKey(viaMachine);
}

TEST_F(RegistryTest, DeleteRemovesLeavesOnlyAndStaleHandlesAreRefused) {
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Del\\Child");
  ASSERT_EQ(SetSz(k, "v", "1"), ERROR_SUCCESS);
  // The name is matched without regard to case, so the second delete finds nothing left.
  EXPECT_EQ(RegDeleteValueA(k, "V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(k, "v"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Del"), ERROR_ACCESS_DENIED);  // has a subkey
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Del\\CHILD"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Del\\Child"), ERROR_FILE_NOT_FOUND);
  DWORD cb = 0;
  // The handle outlives its key: it is still valid, but use of it reports a deleted key and not an
  // invalid handle.
  EXPECT_EQ(RegQueryValueExA(k, "v", nullptr, nullptr, nullptr, &cb), ERROR_KEY_DELETED);
  // Succeeds now because the subkey that blocked the first attempt is gone.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Del"), ERROR_SUCCESS);

  // A handle to a deleted key must still be closed, and that succeeds once. From then on the
  // handle itself is refused, by a second close as well as by a write.
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SetSz(k, "v", "1"), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);  // predefined: harmless
  HKEY again;
  // Shows that the predefined root still works after it was closed.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &again), ERROR_SUCCESS);
  RegCloseKey(again);
}

TEST_F(RegistryTest, TreesPersistAcrossAReloadWithAnyBytesInNamesAndData) {
  // Quotes, backslashes and line breaks would upset a line-based text format unless they are
  // escaped; the last bytes are not valid UTF-8 and must survive as well.
  std::string oddName = "quote\" back\\slash\nnew\tline \xC3\xA4 \xFF\x01";
  std::string allBytes;
  for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Persist\\Sub \"key\"");
  ASSERT_EQ(SetSz(k, oddName.c_str(), "value with \"quotes\""), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(k, "bytes", 0, REG_BINARY, reinterpret_cast<const BYTE*>(allBytes.data()), 256),
            ERROR_SUCCESS);
  // Three bytes without a terminator; the read after the reload expects 3 again, so no terminator
  // may be added on the way.
  ASSERT_EQ(RegSetValueExA(k, "unterminated", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(k, "n", 0xDEADBEEF), ERROR_SUCCESS);
  HKEY m = Create(HKEY_LOCAL_MACHINE, "Software\\MachineOnly");
  RegCloseKey(m);
  RegCloseKey(k);

  // Nothing asks for a save before this read: the changes are expected on disk by the time the
  // keys are closed.
  std::string user = ReadAll(m_dir + "/user.reg");
  EXPECT_NE(user.find("Persist"), std::string::npos);  // readable text
  // Each root has its own file, so a key made under one must not turn up in the other.
  EXPECT_EQ(user.find("MachineOnly"), std::string::npos);
  EXPECT_NE(ReadAll(m_dir + "/machine.reg").find("MachineOnly"), std::string::npos);

  // Without the reload the reads below could be answered from memory and would prove nothing about
  // the files.
  kest::ReloadRegistryForTests();
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Persist\\sub \"KEY\"", 0, KEY_READ, &k), ERROR_SUCCESS);
  char buf[300];
  DWORD cb = sizeof buf, type;
  ASSERT_EQ(RegQueryValueExA(k, oddName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "value with \"quotes\"");
  cb = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(k, "bytes", nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb), ERROR_SUCCESS);
  // Compared by length, not as a C string, because the very first byte is zero.
  EXPECT_EQ(std::string(buf, cb), allBytes);
  cb = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(k, "unterminated", nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb), ERROR_SUCCESS);
  EXPECT_EQ(cb, 3u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  DWORD n = 0;
  cb = sizeof n;
  ASSERT_EQ(RegQueryValueExA(k, "N", nullptr, &type, reinterpret_cast<BYTE*>(&n), &cb), ERROR_SUCCESS);
  EXPECT_EQ(n, 0xDEADBEEFu);
  RegCloseKey(k);
}

TEST_F(RegistryTest, TwoProcessesWritingDifferentValuesLoseNothing) {
  // Created before the fork so that both processes find the key and the race is about values
  // alone.
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Shared");
  RegCloseKey(k);
  constexpr int kEach = 40;
  // Runs in both processes. It goes on after a failed write but remembers it, and the child can
  // report the result only through its exit code.
  auto writeAll = [](const char* prefix) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
    bool ok = true;
    for (int i = 0; i < kEach; ++i) ok &= SetDword(key, (prefix + std::to_string(i)).c_str(), i) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
  };
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit() keeps the child from returning into the test runner and running the remaining tests a
  // second time.
  if (child == 0) _exit(writeAll("child") ? 0 : 1);
  EXPECT_TRUE(writeAll("parent"));
  int status = 0;
  // The child must be finished before the values are counted, or its last writes could be missing.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // Drops what the parent has in memory, so the count of 80, 40 from each process, is taken from
  // the file.
  kest::ReloadRegistryForTests();
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 2u * kEach);
  for (const char* p : {"child", "parent"})
    for (int i = 0; i < kEach; ++i) {
      // 99 lies outside the written range of 0 to 39, so a call that reported success without
      // filling the variable would be caught.
      DWORD v = 99, cb = sizeof v;
      EXPECT_EQ(RegQueryValueExA(k, (p + std::to_string(i)).c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v),
                                 &cb),
                ERROR_SUCCESS)
          << p << i;
      EXPECT_EQ(v, static_cast<DWORD>(i));
    }
  RegCloseKey(k);
}

TEST_F(RegistryTest, ChangesOfAnotherProcessAreSeenWithoutReload) {
  // The handle is opened before the fork, so the child writes through its inherited copy while the
  // parent later reads through its own.
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Seen");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(SetSz(k, "fromChild", "yes") == ERROR_SUCCESS ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  char buf[8];
  DWORD cb = sizeof buf;
  // The parent has made no change and forced no reload; the query itself has to find out that the
  // file is newer.
  EXPECT_EQ(RegQueryValueExA(k, "fromChild", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &cb), ERROR_SUCCESS);
  RegCloseKey(k);
}

TEST_F(RegistryTest, DamagedFileIsSetAsideAndWhatCouldBeReadIsKept) {
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Damage");
  ASSERT_EQ(SetSz(k, "first", "kept"), ERROR_SUCCESS);
  ASSERT_EQ(SetSz(k, "second", "a long value that the cut goes through"), ERROR_SUCCESS);
  RegCloseKey(k);
  std::string file = m_dir + "/user.reg";
  std::string text = ReadAll(file);
  // Lies inside the data of "second", so "first" stands complete before the cut and can be
  // recovered.
  size_t cut = text.find("the cut");
  ASSERT_NE(cut, std::string::npos);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text.substr(0, cut) << "\nval garbage here\n";  // cut short, then a bad line
  }
  kest::ReloadRegistryForTests();
  ::testing::internal::CaptureStderr();
  // Opening a key after the reload is what reads the damaged file, so the message is captured
  // around this call.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Damage", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("damaged"), std::string::npos) << err;
  EXPECT_TRUE(fs::exists(file + ".damaged-1"));
  char buf[64];
  DWORD cb = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(k, "first", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &cb), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "kept");
  cb = sizeof buf;
  // The value that was cut is dropped whole; half of its text must not be passed off as the value.
  EXPECT_EQ(RegQueryValueExA(k, "second", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &cb), ERROR_FILE_NOT_FOUND);
  // The store works on and writes a sound file again.
  ASSERT_EQ(SetSz(k, "third", "new"), ERROR_SUCCESS);
  RegCloseKey(k);
  kest::ReloadRegistryForTests();
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Damage", 0, KEY_READ, &k), ERROR_SUCCESS);
  // Silence on the second load, and no second copy set aside, prove that the file written after
  // the damage is well formed.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(fs::exists(file + ".damaged-2"));
  RegCloseKey(k);

  // Random bytes instead of a registry: an empty tree, and the program goes on.
  {
    std::ofstream out(m_dir + "/machine.reg", std::ios::binary | std::ios::trunc);
    // The length is given because the first byte is zero and would otherwise make the string
    // empty.
    out << std::string("\x00\xFF\x7Fkey \"", 8);
  }
  ::testing::internal::CaptureStderr();
  // No reload is forced after the file was overwritten, so this open has to notice the new
  // content. The key is simply not found; the damage does not surface as another error.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\X", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fs::exists(m_dir + "/machine.reg.damaged-1"));
}

// Damage in one key's lines never moves a value under another key: each case
// keeps every value of the undamaged keys under its own key, drops what it
// cannot place and says so.
TEST(RegistryText, DamageNeverFilesValuesUnderAnotherKey) {
  kest::reg::Key sound;
  // Value names are the same under A, B and C but the data carries the key's letter, so a value
  // that lands under the wrong key shows in its data even if the number of values still fits.
  for (const char* name : {"A", "B", "C"}) {
    auto* k = sound.AddSubkey("Software")->AddSubkey(name);
    k->SetValue("Name", 1, std::string("name of ") + name + '\0');
    // The letter and three more bytes make the 4 bytes of a REG_DWORD.
    k->SetValue("Count", 4, std::string(name) + "\1\2\3");
    k->SetValue("Tail", 3, std::string("tail of ") + name);
  }
  const std::string text = kest::reg::FormatRegistryText(sound);
  auto lineOf = [&](const std::string& start) {
    size_t at = text.find(start);
    EXPECT_NE(at, std::string::npos) << start;
    return at;
  };
  const size_t keyB = lineOf("key \"Software\" \"B\"");
  // The search starts at B's key line, since A has a "Count" line of its own further up.
  const size_t countB = text.find("val \"Count\"", keyB);
  // Replaces one byte in a copy, so the offsets found above stay valid for each case.
  auto changed = [&](size_t at, char c) {
    std::string t = text;
    t[at] = c;
    return t;
  };
  struct Case {
    const char* name;
    std::string damaged;
    // Values listed here stand on lines of B that the damage does not touch. The list is empty
    // when the key line itself is broken, because it is then unknown where the lines below it
    // belong.
    std::vector<std::string> keptOfB;  // values of B that must survive under B
    // False for the two cuts, which remove all that follows B and so C with it.
    bool cKept;
  } cases[] = {
      {"key word of B changed", changed(keyB + 2, 'z'), {}, true},
      {"quote of B's key line changed", changed(keyB + 15, 'x'), {}, true},
      {"key line of B emptied of its path", changed(keyB + 3, '#'), {}, true},
      {"value word in B changed", changed(countB + 1, 'x'), {"Name", "Tail"}, true},
      {"value data in B changed", changed(text.find("dword", countB) + 7, 'g'), {"Name", "Tail"}, true},
      {"cut inside B's key line", text.substr(0, keyB + 16), {}, false},
      {"cut inside a value of B", text.substr(0, countB + 9), {"Name"}, false},
  };
  for (const auto& c : cases) {
    kest::reg::Key back;
    std::string report;
    // The parser reports failure and still fills the tree with what it could place, so both
    // results are checked.
    EXPECT_FALSE(kest::reg::ParseRegistryText(c.damaged, back, &report)) << c.name;
    EXPECT_FALSE(report.empty()) << c.name;
    auto* soft = back.FindSubkey("Software");
    ASSERT_NE(soft, nullptr) << c.name;
    for (const char* name : {"A", "B", "C"}) {
      auto* want = sound.FindSubkey("Software")->FindSubkey(name);
      auto* got = soft->FindSubkey(name);
      std::vector<std::string> expected;
      if (std::string(name) == "A" || (std::string(name) == "C" && c.cKept))
        expected = {"Name", "Count", "Tail"};
      else if (std::string(name) == "B")
        expected = c.keptOfB;
      // A missing key counts as one with no values, so the parser may leave B out or keep it
      // empty.
      size_t have = got ? got->values.size() : 0;
      // The exact count also catches extra values, for instance lines of B added under A.
      EXPECT_EQ(have, expected.size()) << c.name << ": key " << name << "\n" << report;
      for (const auto& v : expected) {
        auto* gv = got ? got->FindValue(v) : nullptr;
        ASSERT_NE(gv, nullptr) << c.name << ": " << name << "\\" << v;
        // Compared with the undamaged tree: "name of B" under A would fail here although the value
        // name matches.
        EXPECT_EQ(gv->data, want->FindValue(v)->data) << c.name << ": " << name << "\\" << v;
        EXPECT_EQ(gv->type, want->FindValue(v)->type) << c.name << ": " << name << "\\" << v;
      }
    }
  }
}

TEST(RegistryText, FormatThenParseGivesTheSameTree) {
  kest::reg::Key root;
  // The backslash is part of one key's name and not a path separator; after parsing, the lookup of
  // "B\\C" must find a single subkey.
  auto* k = root.AddSubkey("A")->AddSubkey("b\\c");
  // The empty name stands for the key's default value.
  k->SetValue("", 1, std::string("default\0", 8));
  k->SetValue("e", 2, std::string("%PATH%\0", 7));
  k->SetValue("empty", 3, "");
  k->SetValue("dw", 4, std::string("\1\2\3\4", 4));
  // Two bytes under the REG_DWORD type: the text form must keep the real length and not pad it to
  // four.
  k->SetValue("short dword", 4, std::string("\1\2", 2));
  // A key with neither values nor subkeys has to appear in the text by itself, or it would be
  // lost.
  root.AddSubkey("Empty");
  std::string text = kest::reg::FormatRegistryText(root);
  kest::reg::Key back;
  ASSERT_TRUE(kest::reg::ParseRegistryText(text, back)) << text;
  // Formatting the parsed tree again and comparing the text covers names, types, data and order in
  // one step.
  EXPECT_EQ(kest::reg::FormatRegistryText(back), text);
  ASSERT_NE(back.FindSubkey("a"), nullptr);
  EXPECT_NE(back.FindSubkey("empty"), nullptr);
  auto* bk = back.FindSubkey("A")->FindSubkey("B\\C");
  ASSERT_NE(bk, nullptr);
  EXPECT_EQ(bk->values.size(), 5u);
  // Index 4 is the fifth value added, so this checks the order as well as the short data.
  EXPECT_EQ(bk->values[4].data, std::string("\1\2", 2));
}

}  // namespace

namespace {
// A read-only settings file refuses changes; the rename that saves a new copy
// would otherwise replace it silently.
TEST_F(RegistryTest, ReadOnlyFileRefusesWritesAndKeepsItsContent) {
  // Keys under HKEY_CLASSES_ROOT are stored in machine.reg, which is why that file is the one
  // locked below.
  HKEY k = Create(HKEY_CLASSES_ROOT, "Kest.ReadOnly.Test");
  ASSERT_EQ(SetSz(k, nullptr, "before"), ERROR_SUCCESS);
  std::string file = m_dir + "/machine.reg";
  std::string before = ReadAll(file);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  // Only failure is required here, whatever the code; the handle itself was opened while the file
  // was writable.
  EXPECT_NE(SetSz(k, nullptr, "after"), ERROR_SUCCESS);
  HKEY sub = nullptr;
  // Creating a key is a change too and has to be refused like a value write.
  EXPECT_NE(RegCreateKeyExA(HKEY_CLASSES_ROOT, "Kest.Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(ReadAll(file), before);
  chmod(file.c_str(), 0644);
  // The same handle works again once the file is writable, so the refusal leaves no lasting state
  // behind.
  EXPECT_EQ(SetSz(k, nullptr, "after"), ERROR_SUCCESS);
  RegCloseKey(k);
}
}  // namespace
