// The explorer frame's caption path: shortened to the room the title prefix
// leaves, at backslashes, or cut to its last part.
#include <gtest/gtest.h>

#include <string>

#include <YRegistry.h>

#include "YExplorerView.h"

namespace {

// Returns an empty string when n is zero or negative.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ExplorerCaption, PathsAreShortenedToTheRoomThePrefixLeaves) {
  const std::string seg = "\\" + std::string(19, 'a');  // 20 characters with its backslash
  struct Case {
    const char* what;
    std::string prefix, path;
    BOOL full;
    std::string shown;
  };
  // "Prefix" has 6 bytes, so the limit is 48: three segments of 20 make 60, and dropping one
  // leaves 40. In the last case 13 bytes exceed the limit of 8, so the cut would start at byte 5,
  // the second half of "ü"; it moves on to 6 and leaves 7 bytes.
  const Case cases[] = {
      {"fits", "Prefix", "\\Servers\\Local", TRUE, "\\Servers\\Local"},
      {"first segment dropped", "Prefix", Repeat(seg, 3), TRUE, "..." + Repeat(seg, 2)},
      {"no backslash: the last 48", "Prefix", std::string(60, 'x'), TRUE, std::string(48, 'x')},
      {"long prefix: limit 8", std::string(50, 'p'), "\\ab\\cdefghij\\kl", TRUE, "...\\kl"},
      {"prefix of 46: limit 8", std::string(46, 'p'), std::string(12, 'y'), TRUE, std::string(8, 'y')},
      {"last part only", "Prefix", "\\Servers\\Local\\Demo", FALSE, "Demo"},
      {"single backslash unchanged", "Prefix", "\\", FALSE, "\\"},
      {"trailing backslash unchanged", "Prefix", "\\Servers\\", FALSE, "\\Servers\\"},
      {"no backslash unchanged", "Prefix", "Servers", FALSE, "Servers"},
      // "ü" is two bytes: a cut that would land inside it moves past the character.
      {"cut at a character boundary", std::string(50, 'p'), "abcd\xC3\xBC" "efghijk", TRUE, "efghijk"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.shown, std::string(ShortenExplorerPath(c.prefix.c_str(), c.path.c_str(), c.full))) << c.what;
}

// The face name field holds 32 characters, so a name of 40 must come back as 31 plus the
// terminator.
TEST(ExplorerTabFont, ALongFaceNameKeepsItsTerminator) {
  CString app;
  YRegistry::GetAppName(app);
  struct Case {
    std::string face, expected;
  };
  for (const Case& c : {Case{std::string(40, 'F'), std::string(31, 'F')}, Case{"Tahoma", "Tahoma"}}) {
    // Written before each call because TabLogFont takes the face name from this setting.
    YRegistry::WriteProfileString(app, "International", "CommonFontName", c.face.c_str());
    LOGFONT font = YExplTabCtrl::TabLogFont(0);
    EXPECT_EQ('\0', font.lfFaceName[sizeof font.lfFaceName - 1]);
    EXPECT_EQ(c.expected, std::string(font.lfFaceName));
    EXPECT_EQ(15, font.lfHeight);
  }
  // Escapement is counted in tenths of a degree, so 900 is a quarter turn anticlockwise and -900
  // one clockwise.
  EXPECT_EQ(900, YExplTabCtrl::TabLogFont(0x40).lfEscapement);
  EXPECT_EQ(-900, YExplTabCtrl::TabLogFont(0xC0).lfEscapement);
}

}  // namespace
