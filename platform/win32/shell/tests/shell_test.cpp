// ShellExecute as the launch it makes (one word per argument, never a shell),
// a real start of a handler, and the icons of kinds of target.
#include <shellapi.h>
#include <windows.h>

#include <kest/gdiinternal.h>
#include <kest/shell.h>
#include <kest/testenv.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using kest::shell::Launch;

// Records launches for as long as it lives, so nothing is started. The hook captures this, so the
// object must not be copied or moved while installed. Scopes do not nest: the end of an inner one
// removes the hook rather than bringing back the outer one.
struct HookScope {
  std::vector<Launch> seen;
  explicit HookScope(int answer = 42) {
    kest::shell::SetExecuteHook([this, answer](const Launch& l) {
      seen.push_back(l);
      return answer;
    });
  }
  ~HookScope() { kest::shell::SetExecuteHook(nullptr); }
};

// The returned HINSTANCE carries a number, not a handle; above 32 means success.
int Result(HINSTANCE h) { return static_cast<int>(reinterpret_cast<intptr_t>(h)); }

void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
  // The unnamed stream is closed by the end of this statement, before the mode changes. The
  // explicit chmod makes the mode independent of the umask; ShellExecuteA treats a file as a
  // program only if it may be executed.
  std::ofstream(path) << text;
  chmod(path.c_str(), mode);
}

TEST(ShellExecute, LaunchesOneWordPerArgumentWithoutAShell) {
  std::string dir = kest::testing::MakeTempSubdir("shell exec");
  // The leading dashes look like an option and the rest like shell commands. As part of one
  // absolute path they are neither.
  std::string doc = dir + "/--x; rm -rf ~.txt";
  WriteFile(doc, "text");
  std::string prog = dir + "/tool";
  WriteFile(prog, "#!/bin/sh\n", 0755);
  struct Case {
    std::string file;
    const char* params;
    std::vector<std::string> argv;
  } cases[] = {
      {"https://example.org/a b?c=$(id)", nullptr, {"xdg-open", "https://example.org/a b?c=$(id)"}},
      {"mailto:someone@example.org", nullptr, {"xdg-open", "mailto:someone@example.org"}},
      // a document: one absolute argument, whatever its name says
      {doc, "--ignored", {"xdg-open", doc}},
      {dir + "\\--X; RM -RF ~.TXT", nullptr, {"xdg-open", doc}},
      // an executable named directly gets its parameters split as a command line
      {prog, "a \"b c\" \\\"d", {prog, "a", "b c", "\"d"}},
      {dir, nullptr, {"xdg-open", dir}},
  };
  for (const auto& c : cases) {
    // A new scope for each case, so exactly one recorded launch is expected every time.
    HookScope hook;
    EXPECT_GT(Result(ShellExecuteA(nullptr, nullptr, c.file.c_str(), c.params, nullptr, SW_SHOWDEFAULT)), 32) << c.file;
    ASSERT_EQ(hook.seen.size(), 1u) << c.file;
    // For the program, the quotes keep b c together and the backslash makes the last quote part of
    // the word. The document's parameters are dropped, because only an executable receives them.
    EXPECT_EQ(hook.seen[0].argv, c.argv) << c.file;
  }
}

TEST(ShellExecute, RefusesWhatItCannotOpen) {
  std::string dir = kest::testing::MakeTempSubdir("shell refuse");
  struct Case {
    const char* verb;
    std::string file;
    int result;
  } cases[] = {
      {nullptr, dir + "/missing.txt", SE_ERR_FNF},
      {nullptr, "", SE_ERR_FNF},
      {"print", "https://example.org", SE_ERR_NOASSOC},
  };
  for (const auto& c : cases) {
    HookScope hook;
    EXPECT_EQ(Result(ShellExecuteA(nullptr, c.verb, c.file.c_str(), nullptr, nullptr, SW_SHOWDEFAULT)), c.result)
        << c.file;
    // These refusals come before the hook is called: an empty name and an unknown verb are
    // rejected first, a missing file when stat fails.
    EXPECT_TRUE(hook.seen.empty()) << c.file;
  }
  // A handler that answers failure is reported as the failure.
  HookScope hook(SE_ERR_NOASSOC);
  EXPECT_EQ(Result(ShellExecuteA(nullptr, "open", "https://example.org", nullptr, nullptr, SW_SHOWDEFAULT)),
            SE_ERR_NOASSOC);
}

TEST(ShellExecute, StartsTheDefaultHandlerWithTheTarget) {
  std::string dir = kest::testing::MakeTempSubdir("shell start");
  std::string out = dir + "/args";
  std::string handler = dir + "/handler";
  // The script writes to a temporary name and then renames it, so the reader finds either no file
  // or the complete one. The brackets show where each argument begins and ends.
  WriteFile(handler, "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" + out + ".tmp'; mv '" + out + ".tmp' '" +
                         out + "'\n",
            0755);
  // No HookScope is active here, so a real process is started.
  kest::shell::SetDefaultHandler(handler);
  EXPECT_GT(Result(ShellExecuteA(nullptr, nullptr, "https://example.org/x y", nullptr, nullptr, SW_SHOWDEFAULT)), 32);
  std::string text;
  // ShellExecuteA does not wait for the handler, so the file is polled, for about 5 seconds at
  // most (500 times 10 ms).
  for (int i = 0; i < 500 && text.empty(); ++i) {
    std::ifstream in(out);
    // Reading up to a null character takes the whole file, newlines included. While the file is
    // missing the text stays empty and the loop goes on.
    std::getline(in, text, '\0');
    if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(text, "[https://example.org/x y]\n");
  // A program that cannot be found makes the spawn itself fail, which is reported as
  // SE_ERR_NOASSOC.
  kest::shell::SetDefaultHandler(dir + "/no such handler");
  EXPECT_EQ(Result(ShellExecuteA(nullptr, nullptr, "https://example.org", nullptr, nullptr, SW_SHOWDEFAULT)),
            SE_ERR_NOASSOC);
  // An empty name restores "xdg-open", which the launch test expects in its argument lists.
  kest::shell::SetDefaultHandler("");
}

// The icon's picture on white, as pixels.
std::vector<uint32_t> Picture(HICON icon, int size) {
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, size, size);
  HGDIOBJ old = SelectObject(mem, bm);
  RECT all{0, 0, size, size};
  // Transparent pixels keep this white, so an icon that draws nothing gives an entirely white
  // picture.
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_TRUE(DrawIconEx(mem, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL));
  std::vector<uint32_t> px;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) px.push_back(GetPixel(mem, x, y));
  // The bitmap must be out of the device context before it can be deleted.
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return px;
}

TEST(ExtractIconEx, GivesIconsOfTheTypeThatTheCallerFrees) {
  std::string dir = kest::testing::MakeTempSubdir("icons");
  std::string fifo = dir + "/pipe.txt";
  // Opening a FIFO that has no writer would block, so the test would hang if the file were ever
  // opened.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  {
    // the window system's own first use makes its shared cursor
    HICON warm = nullptr;
    ExtractIconExA("x.txt", 0, &warm, nullptr, 1);
    DestroyIcon(warm);
  }
  // Counted after the warm-up, so the shared cursor is already included.
  size_t before = kest::LiveIconCount();
  EXPECT_EQ(ExtractIconExA("x.txt", -1, nullptr, nullptr, 0), 1u);
  std::vector<std::vector<uint32_t>> pictures;
  // A FIFO is named, never opened: the call returns.
  for (const std::string& file : {fifo, dir, std::string("C:\\tools\\run.exe")}) {
    HICON large = nullptr, small = nullptr;
    EXPECT_EQ(ExtractIconExA(file.c_str(), 0, &large, &small, 1), 2u) << file;
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    // Exactly two more icons are alive, so making them left no others behind.
    EXPECT_EQ(kest::LiveIconCount(), before + 2);
    pictures.push_back(Picture(large, 32));
    EXPECT_NE(pictures.back(), std::vector<uint32_t>(32 * 32, RGB(255, 255, 255))) << file;
    DestroyIcon(large);
    DestroyIcon(small);
    EXPECT_EQ(kest::LiveIconCount(), before);
  }
  // A document, a folder and a program look different.
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
  HICON large = nullptr;
  EXPECT_EQ(ExtractIconExA("x.txt", 3, &large, nullptr, 1), 0u);
  // An index other than 0 is refused without writing to the output.
  EXPECT_EQ(large, nullptr);
}

}  // namespace
