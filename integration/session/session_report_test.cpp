// A report in the program: its definition opened from the reports folder,
// run on the database logged in to, what the run wrote shown and printed.
#include "session.h"

namespace {

// How many pixels two pictures of one window differ in (all of them when
// their sizes differ).
size_t Changed(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

class ReportSession : public Session {
 protected:
  // The window's picture once two pictures 200 ms apart agree, or the last
  // one after the limit.
  std::vector<unsigned long> Settled(Window w, std::chrono::milliseconds limit) {
    std::vector<unsigned long> last = Pixels(w);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(200ms);
      std::vector<unsigned long> next = Pixels(w);
      if (next == last) break;
      last = std::move(next);
    }
    return last;
  }
};

// The demonstration's report definition opened from the reports folder
// through File > Open (the chooser answered "Report", then the file), and
// run on the database logged in to.
TEST_F(ReportSession, OpensAndRunsTheDemonstrationReport) {
  Window main = OpenTheProcessChain("report-");
  if (main == 0) return;
  Key(XK_o, XK_Control_L);
  Window chooser = 0;
  for (int i = 0; i < 100 && chooser == 0; ++i) {
    for (auto& [w, c] : TopLevels(d))
      if (c == "Open") chooser = w;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_NE(chooser, 0u) << "windows: " << Captions();
  Key(XK_Down);
  Key(XK_Down);  // "Report", after "Model" and "Explorer"
  Key(XK_Return);
  // The file dialog has the same caption; it is the one the chooser leaves.
  Window files = 0;
  for (int i = 0; i < 100 && files == 0; ++i) {
    for (auto& [w, c] : TopLevels(d))
      if (c == "Open" && w != chooser) files = w;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_NE(files, 0u) << "windows: " << Captions();
  int x, y, cx, cy;
  Rect(files, x, y, cx, cy);
  Click(x + 273, y + 269);  // the file name
  Type(std::string(std::getenv("KEST_DATA_DIR")) + "/reports/Demo models.krp");
  Shot("report-06-file", files);
  Key(XK_Return);
  ASSERT_NE(WaitFor("Demo models.krp", 10s), 0u) << "the report did not open; windows: " << Captions();
  EXPECT_EQ(WaitForBox("KEST Atrium", 200ms), 0u) << "a message on opening the report";
  Shot("report-07-definition", main);
  const std::vector<unsigned long> before = Pixels(main);
  ASSERT_FALSE(before.empty());
  Key(XK_F5);  // Run
  // The runner opens on the report (the frame's caption names the document
  // "Report" from then on), runs its script two seconds later, and closes
  // itself once the run has ended; the report's view then shows what the
  // run wrote on its tab "Layout".
  ASSERT_NE(WaitFor("Report - KEST Atrium", 20s), 0u) << "no runner; windows: " << Captions();
  const std::vector<unsigned long> running = Settled(main, 1500ms);
  Shot("report-08-running", main);
  ASSERT_EQ(running.size(), before.size());
  EXPECT_GT(Changed(before, running), 2000u) << "the runner is not shown";
  std::vector<unsigned long> after;
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < end && Changed(running, after = Settled(main, 1s)) < 2000u)
    std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(Running());
  ASSERT_GE(Changed(running, after), 2000u) << "the runner still says the report is running after a minute";
  EXPECT_EQ(WaitForBox("KEST Atrium", 500ms), 0u) << "a message after the run";
  EXPECT_GT(Shot("report-09-output", main), 8u);
  // A few lines of text at least, not a caret or a button's state.
  EXPECT_GT(Changed(before, after), 2000u) << "the report's view shows nothing new after the run";
  // What the view shows, printed to the platform's PDF printer (File > Print)
  // and read back: the heading and the models of the demonstration database.
  const std::string pdf = kest::testing::MakeTempSubdir("printed") + "/report.pdf";
  ASSERT_GE(PrintToPdf(pdf, "report-10-print"), 1) << "no PDF printed; windows: " << Captions();
  const std::string text = Output("pdftotext -layout '" + pdf + "' -");
  for (const char* shown : {"Models of Demo", "Order handling", "Organisation", "Check order"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " not in\n" << text;
  Shell("pdftoppm -r 40 -png -f 1 -l 1 '" + pdf + "' '" + shots + "/report-11-printed'");
  EXPECT_EQ(WaitForBox("KEST Atrium", 200ms), 0u) << "a message after printing";
}

}  // namespace
