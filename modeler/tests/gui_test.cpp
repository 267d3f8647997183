// The shell on the x11 back end: started with a fake plug-in, a new document
// opened through File New, the main window's picture written out.
#include <kest/wmtest.h>

#include <cstdlib>
#include <fstream>

#include "../YKestDocTemplate.h"
#include "ShellFixture.h"
#include "plugins/shtest_res.h"

namespace shelltest {
namespace {

using ShellGui = ShellFixture;

TEST_F(ShellGui, ShowsTheMainWindowWithANewDocument) {
  AppSpec spec;
  spec.mainMenu = IDM_FAKE_MAIN;
  spec.docMenu = IDM_FAKE_DOC;
  spec.docTypes = {DocType(IDR_FAKE_DIAGRAM, "shtestview1.dll", "shtestdoc01.dll")};
  fakes_.AddApp(spec);
  ASSERT_TRUE(Start(SW_SHOWNORMAL));
  CWnd* main = shell_->m_pMainWnd;
  ASSERT_NE(main, nullptr);
  main->MoveWindow(0, 0, 800, 560);
  shell_->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  shell_->GetAtriumNotify()->PumpIdle();
  EXPECT_TRUE(main->IsWindowVisible());
  CString title;
  main->GetWindowText(title);
  EXPECT_STREQ(title, "Diagram1 - KEST Atrium");

  const char* dir = std::getenv("KEST_SCREENSHOT_DIR");
  const std::string path = (dir != nullptr ? std::string(dir) : kest::testing::TestDir()) + "/modeler-main.png";
  ASSERT_TRUE(kest::wm::WriteWindowPng(main->m_hWnd, path));
  std::ifstream png(path, std::ios::binary);
  char magic[4] = {};
  png.read(magic, 4);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace
}  // namespace shelltest
