// `make install`: the program directory staged under DESTDIR with the paths
// of PREFIX, without the build's tests, and runnable from where it lands.
#include <gtest/gtest.h>
#include <kest/testenv.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a check that expects some text in it
// fails.
std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the command through the shell and answers its exit status, or -1 when the pipe cannot be
// opened or the command ended by a signal. Standard error is folded into the text, so a failed
// check can print it. `out` is replaced, not appended to, so one string serves several calls.
int Command(const std::string& cmd, std::string* out = nullptr) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  std::string text;
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  // The pipe is read to its end first; pclose then waits for the command and hands over its
  // status.
  const int rc = pclose(p);
  if (out) *out = text;
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Only builds the command line; Command runs it. The single quotes keep an empty destdir as a
// third argument instead of letting the shell drop it.
std::string Install(const std::string& prefix, const std::string& destdir) {
  return "bash '" KEST_SOURCE_DIR "/setup/install.sh' '" + kest::testing::ProgramDir() + "' '" + prefix + "' '" +
         destdir + "'";
}

TEST(Install, StagesUnderDestdirWithThePrefixsPathsAndNoneOfTheTests) {
  const std::string stage = kest::testing::MakeTempSubdir("stage");
  const std::string prefix = "/opt/kest-atrium-test";
  std::string out;
  ASSERT_EQ(Command(Install(prefix, stage), &out), 0) << out;
  // Joined as strings because the prefix is absolute: the path operator "/" would drop the stage
  // and leave "/opt/kest-atrium-test" alone.
  const fs::path root = fs::path(stage + prefix);
  const fs::path lib = root / "lib/kest-atrium";
  for (const char* f : {"modeler", "modeler-setup", "modeldb-admin", "regsvr", "methodsvc.so", "first-run.sh", "machine.reg"})
    EXPECT_TRUE(fs::exists(lib / f)) << f;
  for (const auto& e : fs::directory_iterator(lib)) {
    const std::string name = e.path().filename().string();
    // rfind from position 0 can match only at the start, so this tests for a leading "test_".
    EXPECT_EQ(name.rfind("test_", 0), std::string::npos) << name;
    EXPECT_EQ(name.rfind("bench_", 0), std::string::npos) << name;
    // These match anywhere in the name, so even a file called "latest" would fail here.
    for (const char* word : {"test", "Test", "TEST", "fake", "Fake"}) EXPECT_EQ(name.find(word), std::string::npos) << name;
  }
  EXPECT_TRUE(fs::is_symlink(root / "bin/modeldb-admin"));
  // The link's target leaves out the stage, so it resolves only once the tree stands at its
  // prefix. That is why the link itself is read and not followed.
  EXPECT_EQ(fs::read_symlink(root / "bin/modeldb-admin"), fs::path(prefix) / "lib/kest-atrium/modeldb-admin");
  const auto perms = fs::status(root / "bin/modeler").permissions();
  EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);

  // The registrations name the installed modules, never the stage or the build.
  const std::string reg = Read(lib / "machine.reg");
  // The opening quote matters: a staged path would also contain the prefix, but not directly after
  // the quote.
  EXPECT_NE(reg.find("\"" + prefix + "/lib/kest-atrium/methodsvc.so\""), std::string::npos);
  EXPECT_EQ(reg.find(stage), std::string::npos);
  EXPECT_EQ(reg.find(kest::testing::ProgramDir()), std::string::npos);
  EXPECT_EQ(reg.find("KestTest"), std::string::npos) << "a test server registered";

  const fs::path desktop = root / "share/applications/kest-atrium-modeler.desktop";
  ASSERT_TRUE(fs::exists(desktop));
  const std::string entry = Read(desktop);
  // The newlines on both sides demand the whole line, so "Exec=modeler --x" would not match.
  EXPECT_NE(entry.find("\nExec=modeler\n"), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=kest-atrium\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(root / "share/icons/hicolor/scalable/apps/kest-atrium.svg"));
  EXPECT_EQ(Command("desktop-file-validate '" + desktop.string() + "'", &out), 0) << out;
}

// Without a stage the installed commands run from their new place: the
// libraries are found beside them and the first-run step makes the database.
TEST(Install, TheInstalledCommandsRunFromThePrefix) {
  const std::string prefix = kest::testing::MakeTempSubdir("prefix");
  std::string out;
  ASSERT_EQ(Command(Install(prefix, "")), 0);
  const std::string lib = prefix + "/lib/kest-atrium";
  const std::string reg = Read(lib + "/machine.reg");
  EXPECT_NE(reg.find("\"" + lib + "/methodsvc.so\""), std::string::npos);
  EXPECT_EQ(Command("'" + prefix + "/bin/modeldb-admin' --help", &out), 0) << out;
  const std::string data = kest::testing::MakeTempSubdir("installed-data");
  // The trailing space lets this stand before a command as assignments for that command alone.
  const std::string env = "KEST_DATA_DIR='" + data + "' KEST_DEMO_ADMIN_PASSWORD=admin KEST_DEMO_PASSWORD=demo ";
  ASSERT_EQ(Command(env + "'" + lib + "/first-run.sh' '" + lib + "'", &out), 0) << out;
  // Uses the same data directory as the first-run step, so it lists the users of the database just
  // made.
  EXPECT_EQ(Command(env + "KEST_ADMIN_PASSWORD=admin '" + prefix + "/bin/modeldb-admin' list-users LOCAL Demo", &out), 0);
  EXPECT_NE(out.find("demo"), std::string::npos) << out;
  // The report script directory is the installed program directory, which
  // holds the global report script.
  EXPECT_TRUE(fs::exists(lib + "/Basic/zns_glob.bas"));
  const std::string profile = Read(std::string(std::getenv("KEST_REGISTRY_DIR")) + "/user.reg");
  EXPECT_NE(profile.find("\"Script Directory\" sz \"" + lib + "/\""), std::string::npos) << profile;
}

}  // namespace
