// Version blocks: of the running program (its own table), of a language file
// that is not loaded (the block written beside it), and of files without one.
#include <gtest/gtest.h>
#include <windows.h>

#include <kest/testenv.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A null module handle stands for the running executable, so the tests read the version block of
// their own program.
std::string ProgramFile() {
  char buf[MAX_PATH];
  GetModuleFileNameA(nullptr, buf, sizeof buf);
  return buf;
}

std::vector<char> Info(const std::string& file) {
  // Starts at a nonzero value so that the check for 0 proves the call wrote the handle, even when
  // it reports no block.
  DWORD handle = 1;
  DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  // An empty vector means no block. Callers assert that it is not empty before they pass it to
  // Text, which queries info.data().
  if (!size) return {};
  std::vector<char> buf(size);
  EXPECT_TRUE(GetFileVersionInfoA(file.c_str(), 0, size, buf.data()));
  return buf;
}

// VerQueryValueA answers with a pointer into info, so the text is copied into a string that
// outlives the buffer. A failed query becomes "<missing>", which lets one table hold found and
// absent values.
std::string Text(const std::vector<char>& info, const char* path) {
  LPVOID p = nullptr;
  UINT len = 0;
  if (!VerQueryValueA(info.data(), path, &p, &len)) return "<missing>";
  // The length of a string value counts its terminating null: "4.2.1" must give 6.
  EXPECT_EQ(len, strlen(static_cast<const char*>(p)) + 1) << path;
  return static_cast<const char*>(p);
}

TEST(VersionInfo, ProgramValuesThroughVerQueryValue) {
  std::vector<char> info = Info(ProgramFile());
  ASSERT_FALSE(info.empty());
  const struct {
    const char* path;
    const char* value;
  } cases[] = {
      {"\\StringFileInfo\\040904E4\\ProductVersion", "4.2.1"},
      {"\\StringFileInfo\\040904E4\\FileDescription", "Resource test program"},
      {"\\StringFileInfo\\040904E4\\FileVersion", "4.2.0.17"},
      {"\\StringFileInfo\\040904e4\\companyname", "Kest Test"},  // keys ignore case
      {"\\StringFileInfo\\040904E4\\Comments", "<missing>"},     // empty counts as missing
      {"\\StringFileInfo\\040904E4\\LegalCopyright", "<missing>"},
      {"\\StringFileInfo\\040704E4\\FileVersion", "<missing>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(info, c.path), c.value) << c.path;

  LPVOID p = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", &p, &len));
  ASSERT_EQ(len, sizeof(VS_FIXEDFILEINFO));
  const auto* ffi = static_cast<const VS_FIXEDFILEINFO*>(p);
  EXPECT_EQ(ffi->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(ffi->dwFileVersionMS, 0x00040002u);
  EXPECT_EQ(ffi->dwFileVersionLS, 0x00000011u);
  EXPECT_EQ(ffi->dwProductVersionMS, 0x00040002u);
  // The product version 4.2.1 has its 1 in the high word, hence 0x00010000 and not 1.
  EXPECT_EQ(ffi->dwProductVersionLS, 0x00010000u);
  EXPECT_EQ(ffi->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(ffi->dwFileOS, 4u);
  EXPECT_EQ(ffi->dwFileType, 1u);

  ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", &p, &len));
  // One language and code page pair, two WORDs. 0x0409 and 1252 (0x04E4) together spell the key
  // 040904E4 used in the string paths above.
  ASSERT_EQ(len, 4u);
  const auto* words = static_cast<const WORD*>(p);
  EXPECT_EQ(words[0], 0x409);
  EXPECT_EQ(words[1], 1252);
}

TEST(VersionInfo, ModuleThatIsNotLoadedAnswersFromItsBlockFile) {
  std::string dll = kest::testing::ProgramDir() + "/KELDzz.DLL";
  std::vector<char> info = Info(dll);
  ASSERT_FALSE(info.empty());
  EXPECT_EQ(Text(info, "\\StringFileInfo\\040904E4\\FileDescription"), "Deutsche Oberfläche");
  EXPECT_EQ(Text(info, "\\StringFileInfo\\040904E4\\FileVersion"), "1.0.0.5");
  // The same module once loaded answers from its table.
  HMODULE m = LoadLibraryExA(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  // The temporary block lives until the whole expression ends, and Text returns a copy.
  EXPECT_EQ(Text(Info(dll), "\\StringFileInfo\\040904E4\\FileVersion"), "1.0.0.5");
  FreeLibrary(m);
}

TEST(VersionInfo, FilesWithoutABlockGiveZeroAndFalse) {
  std::string plain = kest::testing::MakeTempSubdir("ver") + "/plain.dll";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // queries run.
  std::ofstream(plain) << "not a module";
  const struct {
    std::string file;
    DWORD error;
  } cases[] = {
      {plain, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {kest::testing::ProgramDir() + "/libwin32base.so", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {kest::testing::ProgramDir() + "/no-such-module.dll", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    DWORD handle = 7;
    // Cleared for each case so that an error left by the previous one cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeA(c.file.c_str(), &handle), 0u) << c.file;
    EXPECT_EQ(GetLastError(), c.error) << c.file;
    char buf[64];
    EXPECT_FALSE(GetFileVersionInfoA(c.file.c_str(), 0, sizeof buf, buf)) << c.file;
  }
}

TEST(VersionInfo, ShortBufferIsRefused) {
  std::string file = ProgramFile();
  DWORD size = GetFileVersionInfoSizeA(file.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<char> buf(size);
  SetLastError(0);
  // Only the stated size is one byte short. The vector has the full size, so even a call that
  // ignored the limit would stay within it.
  EXPECT_FALSE(GetFileVersionInfoA(file.c_str(), 0, size - 1, buf.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
