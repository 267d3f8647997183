// Files, find with wildcards, temporary files, directories and the environment.
#include <gtest/gtest.h>
#include <kest/paths.h>
#include <kest/testenv.h>
#include <winbase.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the Win32 file, search, directory, path and environment calls against real files. Each test
// that needs files works in a temporary subdirectory named for it, and std::filesystem and fstream
// set up or confirm what is on disk independently of the calls under test. Backslashed gives a
// path its Windows spelling, so the tests can reach one file through either kind of separator and
// through names in another case.
std::string Backslashed(std::string p) {
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

TEST(Files, CreateReadWriteSeekAndSizeFollowTheDispositions) {
  std::string dir = kest::testing::MakeTempSubdir("files");
  std::string path = dir + "/Data.Bin";
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  EXPECT_EQ(GetFileSize(h, nullptr), 11u);
  // Five bytes back from the end of 11 is offset 6. The read then asks for 16 bytes and gets the 5
  // that remain; the zeroed buffer supplies the terminator for the string check.
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 5u);
  EXPECT_STREQ(buf, "world");
  ASSERT_TRUE(ReadFile(h, buf, 4, &n, nullptr));  // at the end: success with 0 bytes
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  // SetEndOfFile cuts the file at the current position, so this seek decides the length of 5 that
  // the table of dispositions starts from.
  EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));  // stale
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  std::string other = Backslashed(dir + "/DATA.BIN");  // separators and case rule
  // The rows run in order on one file and depend on each other: it keeps its 5 bytes until
  // TRUNCATE_EXISTING empties it, and CREATE_ALWAYS then finds it empty. OPEN_ALWAYS and
  // CREATE_ALWAYS succeed and still report ERROR_ALREADY_EXISTS, so the last error is checked on
  // success too.
  struct Case {
    DWORD disposition;
    bool ok;
    DWORD error;
    DWORD sizeAfter;
  } cases[] = {
      {CREATE_NEW, false, ERROR_FILE_EXISTS, 5}, {OPEN_EXISTING, true, ERROR_SUCCESS, 5},
      {OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, 5}, {TRUNCATE_EXISTING, true, ERROR_SUCCESS, 0},
      {CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, 0},
  };
  for (auto& c : cases) {
    h = CreateFileA(other.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.ok) << c.disposition;
    EXPECT_EQ(GetLastError(), c.error) << c.disposition;
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetFileSize(h, nullptr), c.sizeAfter) << c.disposition;
      CloseHandle(h);
    }
  }
  h = CreateFileA((dir + "/none").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // CREATE_ALWAYS may make a file but not its directory, and a missing directory has a different
  // error from a missing file.
  h = CreateFileA((dir + "/nodir/x").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(Files, FindMatchesWildcardsIgnoringCaseAndReportsDirectories) {
  std::string dir = kest::testing::MakeTempSubdir("find");
  for (const char* n : {"A.OCX", "b.ocx", "c.ocx.bak", "readme", "x1.txt", "x22.txt"}) std::ofstream(dir + "/" + n) << "12345";
  fs::create_directory(dir + "/Sub.ocx");
  // Lists the matches, marking directories with a trailing slash. A failed search returns an empty
  // list without touching the last error, which the *.dll check below reads; a search that finds
  // something must end with ERROR_NO_MORE_FILES.
  auto find = [&](const std::string& pattern) {
    std::vector<std::string> out;
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA(pattern.c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return out;
    do out.push_back(std::string(d.cFileName) + ((d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
    while (FindNextFileA(h, &d));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return out;
  };
  using V = std::vector<std::string>;
  // The pattern has to match to the end of the name, so c.ocx.bak is left out here and appears
  // only with the trailing star below. The expected order ignores case: Sub.ocx follows b.ocx.
  EXPECT_EQ(find(Backslashed(dir) + "\\*.ocx"), (V{"A.OCX", "b.ocx", "Sub.ocx/"}));
  EXPECT_EQ(find(dir + "/*.OCX*"), (V{"A.OCX", "b.ocx", "c.ocx.bak", "Sub.ocx/"}));
  // A question mark stands for one character here, so x22.txt does not match.
  EXPECT_EQ(find(dir + "/x?.txt"), (V{"x1.txt"}));
  // This pattern also matches names without a dot, such as readme, and lists the two dot entries.
  EXPECT_EQ(find(dir + "/*.*"), (V{"./", "../", "A.OCX", "b.ocx", "c.ocx.bak", "readme", "Sub.ocx/", "x1.txt", "x22.txt"}));
  EXPECT_EQ(find(dir + "/README"), (V{"readme"}));  // no wildcard: the case rule
  EXPECT_EQ(find(dir + "/*.dll"), V{});
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((dir + "/a.ocx").c_str(), &d);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(d.nFileSizeLow, 5u);
  EXPECT_NE(d.ftLastWriteTime.dwHighDateTime, 0u);
  FindClose(h);
  EXPECT_FALSE(FindClose(h));
  EXPECT_EQ(GetFileAttributesA((dir + "/sub.OCX").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesA((dir + "/none").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Files, TempFileNamesAreNewFilesNeverReused) {
  char tmp[MAX_PATH];
  DWORD n = GetTempPathA(sizeof tmp, tmp);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(tmp[n - 1], '/');
  // The first call's n leaves out the terminator, while the size needed includes it, hence n + 1.
  EXPECT_EQ(GetTempPathA(2, tmp), n + 1);  // too small: the size needed

  std::string dir = kest::testing::MakeTempSubdir("tmp");
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) {
    char name[MAX_PATH];
    UINT u = GetTempFileNameA(Backslashed(dir).c_str(), "RPTX", 0, name);
    ASSERT_NE(u, 0u);
    std::string s = name;
    // The name is the directory, a separator, three prefix letters, four digits and the four
    // characters of .TMP. The fourth letter of RPTX is dropped.
    ASSERT_EQ(s.size(), dir.size() + 1 + 3 + 4 + 4) << s;
    EXPECT_EQ(s.substr(dir.size() + 1, 3), "RPT");
    EXPECT_EQ(s.substr(s.size() - 4), ".TMP");
    EXPECT_TRUE(fs::exists(s));
    EXPECT_EQ(fs::file_size(s), 0u);
    EXPECT_TRUE(names.insert(s).second) << "reused " << s;
    // Every second file is deleted while the loop runs, so the set also shows that a name freed by
    // deletion is not handed out again.
    if (i % 2) {
      EXPECT_TRUE(DeleteFileA((s.substr(0, s.size() - 4) + ".tmp").c_str()));  // case rule
    }
  }
  char name[MAX_PATH];
  // The given number is returned unchanged and padded to four hex digits in the name, 0x1F
  // becoming 001F.
  EXPECT_EQ(GetTempFileNameA(dir.c_str(), "ABC", 0x1F, name), 0x1Fu);  // given number: no file made
  EXPECT_EQ(std::string(name), dir + "/ABC001F.TMP");
  EXPECT_FALSE(fs::exists(name));
  EXPECT_FALSE(DeleteFileA(name));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Files, DirectoriesMovesCopiesAndFullPaths) {
  std::string dir = kest::testing::MakeTempSubdir("dirs");
  std::string sub = dir + "/New";
  EXPECT_TRUE(CreateDirectoryA(Backslashed(sub).c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryA((dir + "/a/b").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  std::ofstream(sub + "/f.txt") << "abc";
  EXPECT_FALSE(RemoveDirectoryA(sub.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  // TRUE makes the copy fail if the target exists. The first call therefore creates g.txt, from a
  // source spelled in another case, and the second is refused.
  EXPECT_TRUE(CopyFileA((sub + "/F.TXT").c_str(), (sub + "/g.txt").c_str(), TRUE));
  EXPECT_FALSE(CopyFileA((sub + "/f.txt").c_str(), (sub + "/g.txt").c_str(), TRUE));
  EXPECT_FALSE(MoveFileA((sub + "/f.txt").c_str(), (sub + "/g.txt").c_str()));  // never replaces
  // The directory can only be removed once it is empty, so f.txt is moved out here and g.txt
  // deleted before the last RemoveDirectoryA.
  EXPECT_TRUE(MoveFileA((sub + "/f.txt").c_str(), (dir + "/moved.txt").c_str()));
  EXPECT_EQ(fs::file_size(sub + "/g.txt"), 3u);
  EXPECT_TRUE(DeleteFileA((sub + "/g.txt").c_str()));
  EXPECT_TRUE(RemoveDirectoryA(sub.c_str()));

  char buf[MAX_PATH];
  LPSTR part = nullptr;
  // Neither x nor y exists on disk, so the path must be worked out from its text alone: x/..
  // cancels out and the single dot is dropped.
  DWORD n = GetFullPathNameA(Backslashed(dir + "/x/../y/./z.txt").c_str(), sizeof buf, buf, &part);
  EXPECT_EQ(std::string(buf), dir + "/y/z.txt");
  EXPECT_EQ(n, std::strlen(buf));
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part, "z.txt");

  char cwd[MAX_PATH];
  // The current directory belongs to the whole process, so it is saved here and put back at the
  // end for the tests that follow.
  ASSERT_GT(GetCurrentDirectoryA(sizeof cwd, cwd), 0u);
  EXPECT_TRUE(SetCurrentDirectoryA(dir.c_str()));
  // The length is that of dir plus 8: one separator and the seven characters of rel.txt.
  EXPECT_EQ(GetFullPathNameA("rel.txt", sizeof buf, buf, nullptr), dir.size() + 8);
  EXPECT_EQ(std::string(buf), dir + "/rel.txt");
  EXPECT_TRUE(SetCurrentDirectoryA(cwd));
}

TEST(Files, EnvironmentVariableSizesFollowWin32) {
  ASSERT_TRUE(SetEnvironmentVariableA("KERNELTEST_VAR", "value"));
  char buf[8];
  EXPECT_EQ(GetEnvironmentVariableA("KERNELTEST_VAR", buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "value");
  // Five bytes hold the letters of value but not the terminator. The answer is then 6, terminator
  // included, whereas a successful call returns 5 without it.
  EXPECT_EQ(GetEnvironmentVariableA("KERNELTEST_VAR", buf, 5), 6u);  // does not fit: size needed
  // A null value removes the variable, so the next lookup returns 0 and sets the last error.
  ASSERT_TRUE(SetEnvironmentVariableA("KERNELTEST_VAR", nullptr));
  EXPECT_EQ(GetEnvironmentVariableA("KERNELTEST_VAR", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
}

TEST(Paths, CaseRuleTakesExactNameFirstThenAUniqueMatch) {
  std::string dir = kest::testing::MakeTempSubdir("case");
  fs::create_directories(dir + "/Help/Modeler");
  std::ofstream(dir + "/Help/Modeler/Index.HTM") << "x";
  std::ofstream(dir + "/twin.txt") << "1";
  std::ofstream(dir + "/TWIN.txt") << "2";
  // Each part of a path is matched in turn. In the last row only help has a match on disk and is
  // corrected to Help; the parts that do not exist stay as written. The twin files need a file
  // system that tells case apart.
  struct Case {
    std::string in, want;
  } cases[] = {
      {dir + "/help/MODELER/index.htm", dir + "/Help/Modeler/Index.HTM"},
      {dir + "/twin.txt", dir + "/twin.txt"},   // exact name first
      {dir + "/Twin.txt", dir + "/Twin.txt"},   // two candidates: no match, kept as written
      {dir + "/help/new/file", dir + "/Help/new/file"},
  };
  for (auto& c : cases) EXPECT_EQ(kest::FindFileCaseInsensitive(c.in), c.want) << c.in;
  EXPECT_EQ(kest::NativePath("a\\b/c\\"), "a/b/c/");
}

}  // namespace
