// The clipboard between programs on the display: text copied from an edit
// control read by xclip (as UTF8_STRING, STRING and in parts when large), text
// xclip holds pasted into an edit control, and a registered format copied in
// one program of this system and read in another.
#include <kest/clipboard.h>
#include <kest/wmtest.h>
#include <kest/x11backend.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "displaytest.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kRoleVar = "KEST_CLIP_TEST_ROLE";
constexpr const char* kObjectsFormat = "Kest Test Object List";

using kest::x11test::OnDisplay;
using kest::x11test::Settle;

// Starts a program with `input` on its standard input and its output into
// outFd (nothing when -1).
pid_t Spawn(const std::vector<std::string>& argv, const std::string& input, int outFd) {
  int in[2];
  if (pipe(in) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    int out = outFd >= 0 ? outFd : open("/dev/null", O_WRONLY);
    if (out >= 0) dup2(out, 1);
    close(in[1]);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  if (!input.empty() && write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    close(in[1]);
    return -1;
  }
  close(in[1]);
  return pid;
}

// Runs a program while this one keeps answering the display; gives what it wrote.
std::string RunPumping(const std::vector<std::string>& argv, const std::string& input = "") {
  int out[2];
  if (pipe(out) != 0) return "FAIL pipe";
  pid_t pid = Spawn(argv, input, out[1]);
  close(out[1]);
  if (pid < 0) return "FAIL start";
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::string text;
  char buf[65536];
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0 || std::chrono::steady_clock::now() > end) break;
    Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return text;
}

// A program that holds content for others until it is ended; with readyFd, it
// is told where to say it is ready (KEST_CLIP_TEST_READY_FD).
pid_t StartHolder(const std::vector<std::string>& argv, const std::string& input, int* readyFd = nullptr) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  setenv("KEST_CLIP_TEST_READY_FD", std::to_string(ready[1]).c_str(), 1);
  pid_t pid = Spawn(argv, input, -1);
  unsetenv("KEST_CLIP_TEST_READY_FD");
  close(ready[1]);
  if (readyFd) *readyFd = ready[0];
  else close(ready[0]);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Waits until the display's clipboard holds what another program offers; our
// own earlier content offers the same forms, so the content itself tells.
bool OwnedElsewhere(const std::string& content) {
  for (int i = 0; i < 200; ++i) {
    if (RunPumping({"xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"}) == content) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

class XClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnDisplay()) GTEST_SKIP() << "needs the display";
    frame_ = CreateWindowExA(0, "STATIC", "clip", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr,
                             nullptr, nullptr);
    edit_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 300, 24, frame_, nullptr,
                            nullptr, nullptr);
    ASSERT_TRUE(edit_ != nullptr);
    Settle();
  }
  void TearDown() override {
    if (frame_) DestroyWindow(frame_);
    kest::wm::ResetForTest();
  }
  std::string EditText() {
    std::string s(GetWindowTextLengthA(edit_) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowTextA(edit_, s.data(), static_cast<int>(s.size()))));
    return s;
  }
  HWND frame_ = nullptr, edit_ = nullptr;
};

TEST_F(XClipboard, TextCopiedFromAnEditIsReadByAnotherProgram) {
  const std::string text = "Gr\xC3\xBC\xC3\x9F" "e aus dem Modell \xE2\x82\xAC";  // "Grüße aus dem Modell €"
  SetWindowTextA(edit_, text.c_str());
  SendMessageA(edit_, EM_SETSEL, 0, -1);
  SendMessageA(edit_, WM_COPY, 0, 0);
  Settle();
  std::string targets = RunPumping({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"});
  for (const char* t : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"}) EXPECT_NE(targets.find(t), std::string::npos) << t;
  EXPECT_EQ(RunPumping({"xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"}), text);
  EXPECT_EQ(RunPumping({"xclip", "-selection", "clipboard", "-o", "-t", "STRING"}),
            "Gr\xFC\xDF" "e aus dem Modell ?") << "Latin-1, the euro sign has none";
  // Larger than one part: it goes in parts.
  std::string big;
  for (int i = 0; big.size() < 300000; ++i) big += "line " + std::to_string(i) + "\r\n";
  ASSERT_TRUE(OpenClipboard(frame_));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, big.size() + 1);
  memcpy(GlobalLock(h), big.c_str(), big.size() + 1);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
  Settle();
  std::string got = RunPumping({"xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"});
  EXPECT_EQ(got.size(), big.size());
  EXPECT_TRUE(got == big);
}

TEST_F(XClipboard, TextAnotherProgramHoldsIsPastedIntoAnEdit) {
  const std::string outside = "from outside \xC3\xA4";
  pid_t holder = StartHolder({"xclip", "-selection", "clipboard", "-i", "-quiet"}, outside);
  ASSERT_TRUE(OwnedElsewhere(outside));
  SendMessageA(edit_, WM_PASTE, 0, 0);
  EXPECT_EQ(EditText(), "from outside \xC3\xA4");
  Stop(holder);
  // Large text comes in parts.
  std::string big(200000, 'x');
  for (size_t i = 0; i < big.size(); i += 97) big[i] = 'y';
  holder = StartHolder({"xclip", "-selection", "clipboard", "-i", "-quiet"}, big);
  ASSERT_TRUE(OwnedElsewhere(big));
  ASSERT_TRUE(OpenClipboard(frame_));
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, nullptr);
  std::string got(static_cast<const char*>(GlobalLock(h)));
  GlobalUnlock(h);
  CloseClipboard();
  Stop(holder);
  EXPECT_EQ(got.size(), big.size());
  EXPECT_TRUE(got == big);
}

// The other program of the pair: puts an object list on the clipboard, says so,
// and answers until it is ended.
TEST(XClipboardHolder, Run) {
  const char* role = std::getenv(kRoleVar);
  if (!role || std::string(role) != "holder") GTEST_SKIP() << "run by the pair test";
  HWND w = CreateWindowExA(0, "STATIC", "holder", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  UINT format = RegisterClipboardFormatA(kObjectsFormat);
  std::string list("\x03\x00\x00\x00objects\x00\x01\x02", 14);
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, list.size());
  memcpy(GlobalLock(h), list.data(), list.size());
  GlobalUnlock(h);
  SetClipboardData(format, h);
  CloseClipboard();
  Settle();
  int fd = std::atoi(std::getenv("KEST_CLIP_TEST_READY_FD"));
  if (write(fd, "ready\n", 6) < 0) return;
  close(fd);
  for (;;) {
    Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST_F(XClipboard, ARegisteredFormatGoesBetweenTwoProgramsOfTheSystem) {
  setenv(kRoleVar, "holder", 1);
  int ready = -1;
  pid_t holder = StartHolder({"/proc/self/exe", "--gtest_filter=XClipboardHolder.Run"}, "", &ready);
  unsetenv(kRoleVar);
  char buf[8] = {};
  ASSERT_GT(read(ready, buf, sizeof buf), 0);
  close(ready);
  UINT format = RegisterClipboardFormatA(kObjectsFormat);
  ASSERT_TRUE(OpenClipboard(frame_));
  EXPECT_TRUE(IsClipboardFormatAvailable(format));
  HANDLE h = GetClipboardData(format);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 14u);
  std::string got(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  CloseClipboard();
  EXPECT_EQ(got, std::string("\x03\x00\x00\x00objects\x00\x01\x02", 14));
  // Offered to other programs under its registered name.
  EXPECT_NE(RunPumping({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"}).find(kObjectsFormat),
            std::string::npos);
  Stop(holder);
}

}  // namespace
