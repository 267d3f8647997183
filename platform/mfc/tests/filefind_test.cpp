// CFileFind: the matches of a pattern, with the last one still readable after
// FindNextFile answered FALSE.
#include <afx.h>

#include <kest/testenv.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// One CFileFind searches a fresh temporary directory by pattern, then finds the directory itself,
// and last tries a pattern without matches, which must also clear the earlier name. The pattern
// matches regardless of case.
TEST(CFileFind, StepsThroughMatchesAndKnowsTheLast) {
  std::string dir = kest::testing::MakeTempSubdir("find");
  std::ofstream(dir + "/b.txt") << "12345";
  std::ofstream(dir + "/A.TXT") << "1";
  std::ofstream(dir + "/c.log") << "";
  CFileFind f;
  ASSERT_TRUE(f.FindFile(CString((dir + "\\*.txt").c_str())));
  std::vector<std::string> names;
  BOOL more = TRUE;
  while (more) {
    // FALSE means that the match just loaded is the last, so the name is stored after the call
    // whatever it answered.
    more = f.FindNextFile();
    names.push_back(static_cast<const char*>(f.GetFileName()));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "b.txt"}));
  EXPECT_EQ(std::string(f.GetFilePath()), dir + "/b.txt");
  EXPECT_EQ(std::string(f.GetFileTitle()), "b");
  EXPECT_EQ(f.GetLength(), 5u);
  EXPECT_FALSE(f.IsDirectory());

  ASSERT_TRUE(f.FindFile(CString(dir.c_str())));
  // A single match is also the last one.
  EXPECT_FALSE(f.FindNextFile());
  EXPECT_TRUE(f.IsDirectory());
  EXPECT_FALSE(f.IsDots());

  EXPECT_FALSE(f.FindFile(CString((dir + "/none*").c_str())));
  EXPECT_FALSE(f.FindNextFile());
  EXPECT_TRUE(f.GetFileName().IsEmpty());
}

}  // namespace
