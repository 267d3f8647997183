// The compiler on scripts held in memory: diagnostics with file and line, the
// preprocessor subset, string blocks and the version block layout; and the
// kest-rc program on a bad script.
#include <gtest/gtest.h>

#include <kest/testenv.h>

#include "Core.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

class MemoryFiles : public kestrc::FileAccess {
 public:
  std::map<std::string, std::string> files;
  std::optional<std::string> Find(const std::string& path) override {
    // One leading "./" is dropped; otherwise a path must equal a key of the map, with no further
    // normalizing.
    std::string p = path.rfind("./", 0) == 0 ? path.substr(2) : path;
    if (files.count(p)) return p;
    return std::nullopt;
  }
  bool Read(const std::string& path, std::string& out) override {
    // at() throws for a path the map does not hold, so Read never reports failure by its result.
    out = files.at(path);
    return true;
  }
};

// The script is stored last and so replaces an entry of the same path in the extra files. Its
// fixed path is the prefix that the expected diagnostics carry.
kestrc::Module CompileText(const std::string& script, std::map<std::string, std::string> more = {}) {
  MemoryFiles fs;
  fs.files = std::move(more);
  fs.files["/s/script.rc"] = script;
  return kestrc::Compile("/s/script.rc", kestrc::Options{}, fs);
}

// An unexpected success gives a text that matches no diagnostic, so the comparison fails and shows
// it. Other exception types pass through to the test framework.
std::string ErrorOf(const std::string& script, std::map<std::string, std::string> more = {}) {
  try {
    CompileText(script, std::move(more));
  } catch (const kestrc::CompileError& e) {
    return e.what();
  }
  return "<no error>";
}

// Both name strings must be empty, so a resource named by text cannot match through its id field.
// The pointer refers into the module, which must outlive it.
const kestrc::Resource* Find(const kestrc::Module& m, uint16_t type, uint16_t id) {
  for (const auto& r : m.resources)
    if (r.type.id == type && r.type.name.empty() && r.name.id == id && r.name.name.empty()) return &r;
  return nullptr;
}

TEST(Diagnostics, NameTheFileAndLine) {
  // The whole message is compared, so each case also fixes which line is blamed: an unclosed #if
  // reports its own line, a missing END the last statement, and an error in a header the header's
  // path.
  const struct {
    std::string script;
    std::string error;
  } cases[] = {
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", IDC_NOPE, 0, 0, 1, 1\nEND\n",
       "/s/script.rc:3: error: undefined symbol 'IDC_NOPE'"},
      {"STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", "/s/script.rc:4: error: duplicate string id 1"},
      {"1 MENU\nBEGIN\n POPUP \"x\"\n BEGIN\n END\nEND\n", "/s/script.rc:3: error: empty popup menu"},
      {"1 TOOLBAR 16, 15\nBEGIN\n BUTTON 1\n\n", "/s/script.rc:3: error: END expected at end of the script"},
      {"1 ACCELERATORS\nBEGIN\n \"a\", 1, VIRTKEY, BOGUS\nEND\n", "/s/script.rc:3: error: unknown accelerator option 'BOGUS'"},
      {"1 ACCELERATORS\nBEGIN\n \"^C\", 1, VIRTKEY\nEND\n", "/s/script.rc:3: error: a \"^X\" control character cannot be VIRTKEY"},
      {"1 ACCELERATORS\nBEGIN\n \"ab\", 1\nEND\n", "/s/script.rc:3: error: accelerator key must be one character"},
      {"\n#error stop here\n", "/s/script.rc:2: error: #error stop here"},
      {"#if 1\n", "/s/script.rc:1: error: #if without #endif"},
      {"#else\n", "/s/script.rc:1: error: #else without #if"},
      {"#include \"missing.h\"\n", "/s/script.rc:1: error: cannot open include file \"missing.h\""},
      {"#frobnicate\n", "/s/script.rc:1: error: unknown directive #frobnicate"},
      {"#if 1 / 0\n#endif\n", "/s/script.rc:1: error: division by zero"},
      {"1 BITMAP \"nope.bmp\"\n", "/s/script.rc:1: error: cannot open \"nope.bmp\""},
      {"1 BITMAP \"text.bmp\"\n", "/s/script.rc:1: error: \"text.bmp\" is not a bitmap file"},
      {"1 ICON \"text.bmp\"\n", "/s/script.rc:1: error: \"text.bmp\" is not an icon file"},
      {"STRINGTABLE\nBEGIN\n 1 \"open\n", "/s/script.rc:3: error: unterminated string"},
      {"1 MENU\nBEGIN\nMENUITEM \"a\", 1\nEND\n1 MENU\nBEGIN\nMENUITEM \"b\", 2\nEND\n",
       "/s/script.rc:5: error: duplicate resource 1"},
      {"1 VERSIONINFO\nBEGIN\n VALUE \"a\", \"x\", 1\nEND\n", "/s/script.rc:3: error: VALUE mixes strings and numbers"},
      {"1 RCDATA\nBEGIN\n 1 @ 2\nEND\n", "/s/script.rc:3: error: unexpected character '@'"},
      {"#include \"ids.h\"\n", "/s/ids.h:2: error: #error in header"},
      {"#define M(a, b) a + b\nSTRINGTABLE BEGIN M(1) \"x\" END\n", "/s/script.rc:2: error: macro M expects 2 arguments"},
  };
  // text.bmp exists but holds plain text, so those cases get past opening and fail on the format,
  // whereas nope.bmp is absent.
  std::map<std::string, std::string> files = {{"/s/text.bmp", "hello, not a picture"},
                                              {"/s/ids.h", "#define A 1\n#error in header\n"}};
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.script, files), c.error) << c.script;
}

TEST(Preprocessor, ConditionsTakeTheRightBranch) {
  // With A as 3, "UNKNOWN + 1 == 1" holds only if an undefined name counts as 0, and "0x10 >> 4 ==
  // 1" only if the shift binds tighter than the comparison.
  const struct {
    const char* condition;
    bool taken;
  } cases[] = {
      {"defined(A) && !defined(B)", true}, {"defined A", true},       {"A == 3", true},
      {"A > 3 || UNKNOWN", false},         {"UNKNOWN + 1 == 1", true}, {"(A ? 2 : 5) == 2", true},
      {"0x10 >> 4 == 1 && 7 % 4 == 3", true}, {"__has_include(\"x.h\")", false}, {"-1 < 0", true},
  };
  for (const auto& c : cases) {
    // Since #elif 1 is true, a false condition must give PICK 2, and a true one must keep the
    // later branches from redefining PICK. A result of 3 would mean that neither branch was taken.
    std::string script = std::string("#define A 3\n#if ") + c.condition +
                         "\n#define PICK 1\n#elif 1\n#define PICK 2\n#else\n#define PICK 3\n#endif\n"
                         "STRINGTABLE BEGIN PICK \"x\" END\n";
    kestrc::Module m = CompileText(script);
    // Type 6 is a string table. Each empty string takes one two-byte count, so the count of id 1
    // is at byte 2 and, when id 1 is empty, that of id 2 is at byte 4.
    const kestrc::Resource* block = Find(m, 6, 1);
    ASSERT_NE(block, nullptr) << c.condition;
    // Block 1 holds ids 0-15: string PICK is the one with a length.
    int pick = block->data[2] ? 1 : block->data[4] ? 2 : 3;
    EXPECT_EQ(pick, c.taken ? 1 : 2) << c.condition;
  }
}

TEST(Preprocessor, HeadersGiveOnlyTheirDefinitions) {
  // The header mixes in C declarations that must be skipped, and includes <cstdint>, which the map
  // does not hold; the compile must succeed all the same.
  std::map<std::string, std::string> files = {
      {"/s/inc/res.h",
       "/* ids */\n#ifndef RES_H\n#define RES_H\n#define IDS_A (WORD)(0x10000 + 5)\n#define TWICE(x) ((x) * 2)\n"
       "typedef struct { int a; } T;\nextern \"C\" int f(void);\nenum { X = 1 };\n#include <cstdint>\n#endif\n"},
  };
  MemoryFiles fs;
  fs.files = files;
  // Both includes reach /s/inc/res.h, one through the include directory and one relative to the
  // script. The WORD cast cuts 0x10005 down to 5, and TWICE(3) gives 6.
  fs.files["/s/script.rc"] =
      "#include <res.h>\n#include \"inc/res.h\"\nSTRINGTABLE\nBEGIN\n IDS_A, \"a\" \"b\"\n TWICE(3) L\"w\\x263A\"\nEND\n";
  kestrc::Options opt;
  opt.includeDirs = {"/s/inc"};
  kestrc::Module m = kestrc::Compile("/s/script.rc", opt, fs);
  ASSERT_EQ(m.resources.size(), 1u);
  const std::vector<uint8_t>& d = m.resources[0].data;
  // Block 1: ids 0-4 empty, 5 = "ab", 6 = "w" U+263A.
  std::vector<uint8_t> expect = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 'a', 0, 'b', 0, 2, 0, 'w', 0, 0x3A, 0x26};
  // The 22 bytes above cover ids 0 to 6; ids 7 to 15 add two bytes each, which makes 40.
  expect.resize(40, 0);  // nine more empty counts
  EXPECT_EQ(d, expect);
  // The header is listed once although it is included twice.
  EXPECT_EQ(m.files, (std::vector<std::string>{"/s/script.rc", "/s/inc/res.h"}));
}

TEST(StringTables, IdsAreGroupedSixteenToABlock) {
  // The block number is id / 16 + 1: 15 falls in block 1, 16 in block 2 and 0xFFFF in block 4096.
  kestrc::Module m = CompileText("STRINGTABLE BEGIN 15 \"a\" 16 \"b\" 0xFFFF \"c\" END\n");
  ASSERT_EQ(m.resources.size(), 3u);
  EXPECT_EQ(m.resources[0].name.id, 1);
  EXPECT_EQ(m.resources[1].name.id, 2);
  EXPECT_EQ(m.resources[2].name.id, 4096);
  EXPECT_EQ(m.resources[0].data.size(), 15u * 2 + 4);  // 15 empty counts, then "a"
  EXPECT_EQ(m.resources[1].data.size(), 4u + 15 * 2);  // "b", then 15 empty counts
  // The script has no LANGUAGE statement, so this is the default, US English.
  EXPECT_EQ(m.resources[0].language, 0x0409);
}

TEST(VersionBlock, NodesAreAlignedAndSized) {
  kestrc::Module m = CompileText(
      "1 VERSIONINFO FILEVERSION 1,2,3,4\nBEGIN\n BLOCK \"S\"\n BEGIN\n  VALUE \"K\", \"v\"\n END\nEND\n");
  ASSERT_TRUE(m.versionBlock.has_value());
  std::vector<uint8_t> e;
  // Both helpers append little-endian, d with its low word first.
  auto w = [&](uint32_t v) { e.push_back(v & 0xFF), e.push_back((v >> 8) & 0xFF); };
  auto d = [&](uint32_t v) { w(v & 0xFFFF), w(v >> 16); };
  // Total length, value length and type. The header and key take 38 bytes, padded to 40; the
  // 52-byte fixed value and the 28-byte child bring the node to 120.
  w(120), w(52), w(0);
  for (char c : std::string("VS_VERSION_INFO")) w(c);
  w(0), w(0);  // terminator, padding
  // Thirteen DWORDs make the 52 bytes. FILEVERSION 1,2,3,4 packs in pairs, the first number in the
  // high word: 0x10002 and 0x30004.
  for (uint32_t v : {0xFEEF04BDu, 0x10000u, 0x10002u, 0x30004u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) d(v);
  // The block has no value of its own: 10 bytes of header and key, 2 of padding and the 16-byte
  // child give 28.
  w(28), w(0), w(1), w('S'), w(0), w(0);
  // The value length of a text counts characters with the terminator, so "v" gives 2, not 4.
  w(16), w(2), w(1), w('K'), w(0), w(0), w('v'), w(0);
  EXPECT_EQ(*m.versionBlock, e);
}

TEST(KestRcProgram, BadScriptFailsWithItsLine) {
  std::string dir = kest::testing::MakeTempSubdir("rc");
  // The temporary stream closes at the end of the statement, so the script is on disk before the
  // program starts.
  std::ofstream(dir + "/bad.rc") << "STRINGTABLE\nBEGIN\n  1 \"ok\"\n  2 3\nEND\n";
  // popen reads only standard output, so 2>&1 is needed to catch the diagnostic.
  std::string cmd = kest::testing::ProgramDir() + "/kest-rc -o " + dir + "/out.cpp " + dir + "/bad.rc 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int status = pclose(p);
  EXPECT_NE(status, 0);
  EXPECT_EQ(out, dir + "/bad.rc:4: error: string expected, found a number\n");
  // The compile fails before anything is written, so no output file may appear.
  EXPECT_FALSE(std::ifstream(dir + "/out.cpp").good());
}

}  // namespace
