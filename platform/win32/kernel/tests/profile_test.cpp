// Profile (.ini) files against the documented Win32 results.
#include <gtest/gtest.h>
#include <kest/testenv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <winbase.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Checks the Win32 profile calls on real .ini files, comparing returned text and lengths as well
// as the bytes left on disk. ProfileTest writes the text below into a directory made for the test,
// and the cases then read or change it through the API. Writes may stay in memory for a while, so
// Text() flushes before it reads the file, whereas tests of the delay open the file themselves.
// Peer and plain fork() calls bring in a second process to show when changes pass from one to the
// other.
const char kFixture[] =
    "; exchange file\n"
    "[Filter]\n"
    "Name = \"Quoted Value\"  \n"
    "Count=12abc\n"
    "Neg=-5\n"
    "Blank=\n"
    "  Spaced  =  padded value  \n"
    "\n"
    "[Other]\n"
    "X=1\n"
    "[other]\n"
    "X=second section of that name is never read\n";

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = kest::testing::MakeTempSubdir("ini");
    m_file = m_dir + "/exchange.ini";
    // The temporary stream is destroyed at the end of this statement, so the text is on disk
    // before a test makes its first profile call.
    std::ofstream(m_file) << kFixture;
  }
  // The file as another program sees it: pending changes are written first.
  std::string Text() const {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
    std::ifstream in(m_file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string m_dir, m_file;
};

TEST_F(ProfileTest, ReadsTrimQuotesFallBackToDefaultsAndTruncate) {
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    // Passed to the call as the buffer size; it counts the terminator, so 5 leaves room for "Quot"
    // and a result of 4.
    DWORD size;
    const char* want;
    DWORD result;
  } cases[] = {
      {"Filter", "Name", "d", 512, "Quoted Value", 12},
      {"FILTER", "name", "d", 512, "Quoted Value", 12},
      {"Filter", "Spaced", "d", 512, "padded value", 12},
      {"Filter", "Blank", "d", 512, "", 0},
      {"Filter", "Missing", "dflt  ", 512, "dflt", 4},  // the default loses trailing blanks
      {"Filter", "Missing", nullptr, 512, "", 0},
      {"Nowhere", "Name", "d", 512, "d", 1},
      {"Filter", "Name", "d", 5, "Quot", 4},
      {"Other", "X", "d", 512, "1", 1},  // the first section of a name wins
  };
  for (auto& c : cases) {
    char buf[512];
    // Filling with 'Z' exposes a call that forgets the terminator: the string comparison would run
    // on into the filler.
    std::memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(GetPrivateProfileStringA(c.section, c.key, c.def, buf, c.size, m_file.c_str()), c.result)
        << c.section << "/" << c.key;
    EXPECT_STREQ(buf, c.want) << c.section << "/" << c.key;
  }
  // 600 characters do not fit 512 bytes, so 511 are copied, one byte goes to the terminator, and
  // the result is 511.
  std::string longValue(600, 'v');
  ASSERT_TRUE(WritePrivateProfileStringA("Long", "Text", longValue.c_str(), m_file.c_str()));
  char buf[512];
  EXPECT_EQ(GetPrivateProfileStringA("Long", "Text", "", buf, sizeof buf, m_file.c_str()), 511u);
  EXPECT_EQ(std::string(buf), longValue.substr(0, 511));
}

// The default counts only when the key is absent: Missing gives 7, but Blank and Name exist
// without leading digits and give 0 despite a default of 3. "12abc" stops at the first letter and
// gives 12.
TEST_F(ProfileTest, IntegersReadLeadingDigitsWithSign) {
  struct Case {
    const char* key;
    int def;
    int want;
  } cases[] = {{"Count", 0, 12}, {"Neg", 0, -5}, {"Blank", 3, 0}, {"Name", 3, 0}, {"Missing", 7, 7}};
  for (auto& c : cases)
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Filter", c.key, c.def, m_file.c_str())), c.want) << c.key;
  // A file that does not exist is no error; the default comes back.
  EXPECT_EQ(GetPrivateProfileIntA("Filter", "Count", 0, (m_dir + "/none.ini").c_str()), 0u);
}

TEST_F(ProfileTest, ListsOfSectionsKeysAndEntriesEndWithTwoTerminators) {
  char buf[256];
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, m_file.c_str());
  // The explicit length is needed because the list holds zero bytes: 7 + 6 + 6 = 19. Both
  // spellings of the section are listed, although lookups by name reach only the first.
  EXPECT_EQ(std::string(buf, n), std::string("Filter\0Other\0other\0", 19));
  // The count leaves out the final terminator, so buf[n] is the second of the two zeros that end
  // the list.
  EXPECT_EQ(buf[n], 0);
  n = GetPrivateProfileSectionNamesA(buf, 8, m_file.c_str());  // cut: size - 2
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(std::string(buf, 8), std::string("Filter\0\0", 8));
  n = GetPrivateProfileStringA("filter", nullptr, "", buf, sizeof buf, m_file.c_str());
  EXPECT_EQ(std::string(buf, n), std::string("Name\0Count\0Neg\0Blank\0Spaced\0", 28));
  n = GetPrivateProfileSectionA("Filter", buf, sizeof buf, m_file.c_str());
  // Blanks around the key, the equals sign and the value are dropped here, but the quotes stay,
  // unlike in a read of the single key.
  EXPECT_EQ(std::string(buf, n),
            std::string("Name=\"Quoted Value\"\0Count=12abc\0Neg=-5\0Blank=\0Spaced=padded value\0", 66));
  n = GetPrivateProfileSectionA("Nowhere", buf, sizeof buf, m_file.c_str());
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(buf[0], 0);
}

TEST_F(ProfileTest, WritesChangeOnlyTheLineTheyConcern) {
  const char* f = m_file.c_str();
  EXPECT_TRUE(WritePrivateProfileStringA("filter", "COUNT", "99", f));  // replaced in place, key spelling kept
  EXPECT_TRUE(WritePrivateProfileStringA("Filter", "Added", "v", f));   // after the section's last entry
  EXPECT_TRUE(WritePrivateProfileStringA("Third", "K", "w", f));        // a new section at the end
  EXPECT_TRUE(WritePrivateProfileStringA("Filter", "Neg", nullptr, f)); // deletes that entry only
  // Deleting a key that is not there succeeds and must leave no trace in the text compared below.
  EXPECT_TRUE(WritePrivateProfileStringA("Filter", "Absent", nullptr, f));
  EXPECT_TRUE(WritePrivateProfileStringA("Other", nullptr, nullptr, f)); // deletes the first [Other]
  EXPECT_EQ(Text(),
            "; exchange file\n"
            "[Filter]\n"
            "Name = \"Quoted Value\"  \n"
            "Count=99\n"
            "Blank=\n"
            "  Spaced  =  padded value  \n"
            "Added=v\n"
            "\n"
            "[other]\n"
            "X=second section of that name is never read\n"
            "\n"
            "[Third]\n"
            "K=w\n");
  // The literal's own hidden zero follows the one after "b=2" and closes the list. The call
  // replaces the whole section, so the earlier K=w must be gone from the read below.
  EXPECT_TRUE(WritePrivateProfileSectionA("Third", "a=1\0b=2\0", f));
  char buf[64];
  DWORD n = GetPrivateProfileSectionA("third", buf, sizeof buf, f);
  EXPECT_EQ(std::string(buf, n), std::string("a=1\0b=2\0", 8));
}

TEST_F(ProfileTest, FilesAreCreatedAndFoundByRelativeBackslashAndCaseInsensitiveNames) {
  char oldDir[4096];
  ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
  std::filesystem::create_directories(m_dir + "/Sub");
  // The working directory belongs to the whole process, so it is put back below, before later
  // tests run.
  ASSERT_EQ(chdir(m_dir.c_str()), 0);
  EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "v", "Sub\\New.INI"));
  char buf[16];
  EXPECT_EQ(GetPrivateProfileStringA("s", "K", "", buf, sizeof buf, "sub/new.ini"), 1u);
  EXPECT_STREQ(buf, "v");
  ASSERT_EQ(chdir(oldDir), 0);
  // The flush comes after the directory was changed back, yet the file must appear under m_dir:
  // the relative name has to be resolved when it is given, not when it is written out.
  EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr));
  std::ifstream in(m_dir + "/Sub/New.INI");
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "[S]\nk=v\n");
}

}  // namespace

namespace {
TEST_F(ProfileTest, ReadOnlyFileRefusesWrites) {
  ASSERT_EQ(chmod(m_file.c_str(), 0444), 0);
  // Clears the error first, so that a code left by an earlier call cannot satisfy the check.
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA("Main", "Key", "changed", m_file.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Text() flushes first, so this also shows that the refused change was not kept as pending.
  EXPECT_EQ(Text(), kFixture);
  chmod(m_file.c_str(), 0644);
}
}  // namespace

// --- the cached copy and its write-back --------------------------------------------------

namespace {

std::string Read(const std::string& path, const char* section, const char* key) {
  char buf[128];
  // The default "(none)" tells an absent key or file from an empty value.
  GetPrivateProfileStringA(section, key, "(none)", buf, sizeof buf, path.c_str());
  return buf;
}

ino_t InodeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A child process that answers requests one at a time: each request is a
// letter, each answer a line of text.
class Peer {
 public:
  // The fork copies the parent's memory, including what the profile code holds at that moment;
  // from then on the two copies change apart.
  template <class F>
  explicit Peer(F&& serve) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) std::abort();
    m_pid = fork();
    if (m_pid == 0) {
      // Without this close the child would hold a write end of its own request pipe, its read()
      // would never report the end, and the destructor would wait forever.
      close(toChild[1]);
      close(fromChild[0]);
      char cmd;
      while (read(toChild[0], &cmd, 1) == 1) {
        std::string reply = serve(cmd) + "\n";
        if (write(fromChild[1], reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) break;
      }
      _exit(0);  // leaves the parent's pending changes alone
    }
    close(toChild[0]);
    // Once the child is gone no write end is left, so Ask() sees the end of the pipe and does not
    // block.
    close(fromChild[1]);
    m_to = toChild[1];
    m_from = fromChild[0];
  }
  ~Peer() {
    // Closing the request pipe ends the child's loop, so it must come before waitpid().
    close(m_to);
    close(m_from);
    int st = 0;
    waitpid(m_pid, &st, 0);
  }
  // Returns after the whole answer line has arrived, so the child's profile calls for that request
  // are finished and the steps of both processes stay in order. An answer must not contain a
  // newline itself.
  std::string Ask(char cmd) {
    if (write(m_to, &cmd, 1) != 1) return "(gone)";
    std::string reply;
    char c;
    while (read(m_from, &c, 1) == 1 && c != '\n') reply += c;
    return reply;
  }

 private:
  pid_t m_pid = -1;
  int m_to = -1, m_from = -1;
};

}  // namespace

TEST_F(ProfileTest, ChangesAreWrittenBackOnceAtTheFlushAnotherFileOrTheEnd) {
  const std::string before = Text();
  const ino_t inode = InodeOf(m_file);
  EXPECT_TRUE(WritePrivateProfileStringA("Filter", "Count", "1", m_file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("Filter", "Count", "2", m_file.c_str()));
  {
    // Opened directly, because Text() would flush and destroy the state under test.
    std::ifstream in(m_file);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), before) << "a burst stays in memory until it is written back";
  }
  EXPECT_EQ(Read(m_file, "Filter", "Count"), "2");  // this process sees its own changes at once

  // The documented flush writes the burst by replacing the file whole.
  EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr));
  // A new inode shows that a new file took the old one's place and the old one was not
  // overwritten.
  EXPECT_NE(InodeOf(m_file), inode);
  EXPECT_NE(Text().find("Count=2\n"), std::string::npos);
  // Only four null arguments mean a flush; a key without a section is an error.
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "Key", nullptr, m_file.c_str()));  // not a flush

  // Taking up another file writes back the one held.
  std::string other = m_dir + "/other.ini";
  EXPECT_TRUE(WritePrivateProfileStringA("Filter", "Count", "3", m_file.c_str()));
  // The second file does not even exist; asking for it is enough to push out the pending "3".
  EXPECT_EQ(Read(other, "S", "K"), "(none)");
  std::ifstream in(m_file);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("Count=3\n"), std::string::npos);

  // A process that ends writes back what it left pending.
  pid_t pid = fork();
  if (pid == 0) {
    WritePrivateProfileStringA("Filter", "Count", "4", m_file.c_str());
    // exit() runs the exit handlers and static destructors, which _exit() in Peer skips; the
    // write-back at the end depends on that difference.
    std::exit(0);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  EXPECT_EQ(Read(m_file, "Filter", "Count"), "4");
}

TEST_F(ProfileTest, ChangesOfAnotherProcessAreSeenAndNeverLost) {
  const std::string file = m_file;
  Peer peer([&](char cmd) -> std::string {
    switch (cmd) {
      case 'r': return Read(file, "Filter", "Count");
      case 'w':
        WritePrivateProfileStringA("Filter", "FromPeer", "p", file.c_str());
        return WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr) ? "ok" : "failed";
      case 'p': return Read(file, "Filter", "FromParent");
      default: return "?";
    }
  });
  EXPECT_EQ(peer.Ask('r'), "12abc");  // the peer holds the file now
  EXPECT_TRUE(WritePrivateProfileStringA("Filter", "Count", "77", m_file.c_str()));
  EXPECT_EQ(peer.Ask('r'), "12abc");  // not written back yet
  EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(peer.Ask('r'), "77");  // seen as soon as it was flushed

  // Both sides change the file at once: neither change is lost.
  EXPECT_TRUE(WritePrivateProfileStringA("Filter", "FromParent", "q", m_file.c_str()));
  EXPECT_EQ(peer.Ask('w'), "ok");
  EXPECT_EQ(Read(m_file, "Filter", "FromPeer"), "p");  // the peer's change reaches the pending copy
  EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(peer.Ask('p'), "q");
  std::string text = Text();
  EXPECT_NE(text.find("FromPeer=p\n"), std::string::npos) << text;
  EXPECT_NE(text.find("FromParent=q\n"), std::string::npos) << text;
}

TEST_F(ProfileTest, ARewriteOfTheSameSizeWithinOneClockTickIsSeen) {
  // The first read makes this process hold the file, so the second one has to notice that its copy
  // is out of date.
  EXPECT_EQ(Read(m_file, "Other", "X"), "1");
  std::string changed = kFixture;
  changed.replace(changed.find("X=1"), 3, "X=2");
  std::ofstream(m_file, std::ios::trunc) << changed;  // same inode, same size, likely the same time stamp
  EXPECT_EQ(Read(m_file, "Other", "X"), "2");
}
