// lstr* functions and the run-time library compatibility functions.
#include <gtest/gtest.h>
#include <kest/crt.h>
#include <kest/testenv.h>
#include <winbase.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

TEST(Strings, CompareAndCopyFollowWin32) {
  // cmp and cmpi are the exact results expected of lstrcmpA and lstrcmpiA. The run-time library
  // functions are held only to equal or unequal, so a row's sign says nothing about them.
  struct Case {
    const char *a, *b;
    int cmp, cmpi;
  } cases[] = {
      {"Explorer", "Explorer", 0, 0},
      {"explorer", "Explorer", 1, 0},
      {"ABC", "abd", -1, -1},
      {"\xC3\x84rger", "\xC3\xA4RGER", -1, 0},  // UTF-8 letters fold too
      {"\xD0\x96", "\xD0\xB6", -1, 0},          // Cyrillic
      {"a", "ab", -1, -1},
  };
  for (auto& c : cases) {
    EXPECT_EQ(lstrcmpA(c.a, c.b), c.cmp) << c.a << " " << c.b;
    EXPECT_EQ(lstrcmpiA(c.a, c.b), c.cmpi) << c.a << " " << c.b;
    EXPECT_EQ(kest::crt::_mbsicmp(c.a, c.b) == 0, c.cmpi == 0);
    EXPECT_EQ(kest::crt::_stricmp(c.a, c.b) == 0, c.cmpi == 0);
    EXPECT_EQ(kest::crt::_mbscmp(c.a, c.b) == 0, c.cmp == 0);
  }
  EXPECT_LT(kest::crt::_mbscmp("A&B", "a&b"), 0);  // upper case sorts first
  // The count of 3 ends the comparison before the fourth characters, x and Y, which would differ
  // even without case.
  EXPECT_EQ(kest::crt::_strnicmp("ABCx", "abcY", 3), 0);
  char buf[8];
  std::memset(buf, 'Z', sizeof buf);
  // The count includes the terminating null, so 5 leaves room for four characters. Byte 5 must
  // keep its filler, which shows that nothing is written past the count.
  lstrcpynA(buf, "truncated", 5);
  EXPECT_STREQ(buf, "trun");
  EXPECT_EQ(buf[5], 'Z');
  lstrcpyA(buf, "ab");
  lstrcatA(buf, "cd");
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(lstrlen(buf), 4);
  // A null string has to count as empty instead of faulting.
  EXPECT_EQ(lstrlenA(nullptr), 0);
}

TEST(Crt, NumbersDuplicatesAndPointerText) {
  char buf[72];
  EXPECT_STREQ(kest::crt::_ltoa(-1252, buf, 10), "-1252");
  EXPECT_STREQ(kest::crt::_ltoa(255, buf, 16), "ff");
  // Base 16 shows the 32-bit pattern of the int, so -1 gives eight f digits and no minus sign;
  // base 10 above keeps the sign.
  EXPECT_STREQ(kest::crt::_itoa(-1, buf, 16), "ffffffff");
  EXPECT_STREQ(kest::crt::_itoa(5, buf, 2), "101");
  // The copy belongs to the caller and must be releasable with std::free.
  char* d = kest::crt::_strdup("KEST-Atrium");
  EXPECT_STREQ(d, "KEST-Atrium");
  std::free(d);

  int object = 0;
  std::string text = kest::crt::FormatPointer(&object);
  // Two digits for each of eight bytes, padded with zeros and in upper case, so every pointer text
  // has the same width.
  EXPECT_EQ(text.size(), 16u);
  EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(kest::crt::FormatPointer(reinterpret_cast<void*>(0xABCDEFULL)), "0000000000ABCDEF");
  EXPECT_EQ(kest::crt::FormatPointer(nullptr), "0000000000000000");
  void* back = nullptr;
  ASSERT_TRUE(kest::crt::ParsePointer(text.c_str(), &back));
  EXPECT_EQ(back, &object);
  EXPECT_FALSE(kest::crt::ParsePointer("xyz", &back));
}

TEST(Crt, TextModeReadsCrLfAsLfAndKeepsFileOffsets) {
  std::string dir = kest::testing::MakeTempSubdir("crt");
  // Binary mode keeps the CRs as written. The lines take 7, 8, 2, 8 and 4 bytes, which gives the
  // offsets 7 and 29 expected below. The later open uses another letter case and backslashes, so
  // fopen has to resolve both.
  std::ofstream(dir + "/Tips.TXT", std::ios::binary) << "first\r\nsecond\r\n\r\nlone\rcr\nlast";
  std::string win = dir + "/tips.txt";
  for (char& c : win)
    if (c == '/') c = '\\';
  FILE* f = kest::crt::fopen(win.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[1000];
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "first\n");
  EXPECT_EQ(ftell(f), 7);  // the byte offset in the file, CR included
  long pos = ftell(f);
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "second\n");
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "\n");
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "lone\rcr\n");  // a lone CR stays
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "last");
  EXPECT_EQ(fgets(line, sizeof line, f), nullptr);
  EXPECT_EQ(ftell(f), 29);  // the file size
  // The failed read above left the stream at its end; seeking must clear that state and land on
  // byte 7, the start of the second line.
  ASSERT_EQ(fseek(f, pos, SEEK_SET), 0);  // back to a stored position
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "second\n");
  ASSERT_EQ(fseek(f, 0, SEEK_SET), 0);  // back to 0 from the end
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "first\n");
  fclose(f);

  FILE* w = kest::crt::fopen((dir + "\\out.txt").c_str(), "w");
  ASSERT_NE(w, nullptr);
  fputs("x\n", w);
  fclose(w);
  EXPECT_EQ(kest::crt::fopen((dir + "/missing.txt").c_str(), "r"), nullptr);
}

}  // namespace
