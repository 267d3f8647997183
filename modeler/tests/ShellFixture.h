// Starts and stops the shell in this process against the fakes.
#pragma once

#include <YRegistry.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <kest/hooks.h>
#include <kest/msgbox.h>
#include <kest/testenv.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <docmanager/DocManagerIds.h>

#include "../YAtrium.h"
#include "../YKestDocTemplate.h"
#include "../YMainFrame.h"
#include "Fakes.h"
#include "ShellTestSupport.h"

namespace shelltest {

// The colour of one pixel of a bitmap.
inline COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  // A bitmap can be selected into one device context at a time, so the caller must not hold it in
  // another. The old object goes back before DeleteDC to free the bitmap again.
  const HDC dc = ::CreateCompatibleDC(NULL);
  const HGDIOBJ old = ::SelectObject(dc, bitmap);
  const COLORREF colour = ::GetPixel(dc, x, y);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return colour;
}


class ShellFixture : public ::testing::Test {
 protected:
  // The delete comes first, because the start language lies below the deleted key.
  void SetUp() override {
    DeleteTree(HKEY_CURRENT_USER, "Software\\Brennic\\KEST-Atrium\\International");
    SetLanguage("en");
  }
  void TearDown() override { Stop(); }

  static void SetLanguage(const char* code) {
    YRegistry::WriteProfileString("KEST-Atrium", "International", "InitialLanguage", code);
  }

  virtual YAtrium* MakeShell() { return new YAtrium; }

  // Returns InitInstance's answer. The shell object stays after FALSE, so a test can still look at
  // it. Call Stop before a second Start, as MakeShell runs while the former shell still exists.
  BOOL Start(int showCommand = SW_HIDE) {
    shell_.reset(MakeShell());
    // Set before InitInstance so that the start steps reach the log, as phase letter plus number:
    // 'x' and 3 give "x3".
    shell_->SetStepObserver(
        [](char phase, int step, void*) { Log().push_back(std::string(1, phase) + std::to_string(step)); }, nullptr);
    // MFC keeps this pointer in the application object, so the buffer must outlive the call.
    static char commandLine[] = "";
    AfxWinInit(GetModuleHandleA(NULL), NULL, commandLine, showCommand);
    return shell_->InitInstance();
  }

  // Closes the main window as the user would, then shuts down.
  void Stop() {
    // A test may stop the shell itself; the call from TearDown then does nothing.
    if (!shell_) return;
    if (shell_->m_pMainWnd != nullptr && ::IsWindow(shell_->m_pMainWnd->m_hWnd)) shell_->m_pMainWnd->DestroyWindow();
    shell_->ExitInstance();
    shell_.reset();
    // Empties the thread's queue, a WM_QUIT included, so that the next shell in this process does
    // not meet old messages.
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    }
  }

  // The entries of the log that start with the prefix, in order.
  static std::vector<std::string> Calls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : Log())
      if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
    return out;
  }
  static int IndexOf(const std::string& entry) {
    auto it = std::find(Log().begin(), Log().end(), entry);
    return it == Log().end() ? -1 : static_cast<int>(it - Log().begin());
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& c : boxes_.Calls()) out.push_back(c.text);
    return out;
  }
  std::vector<YKestDocTemplate*> Templates() const {
    std::vector<YKestDocTemplate*> out;
    POSITION pos = shell_->GetFirstDocTemplatePosition();
    while (pos != NULL) out.push_back(dynamic_cast<YKestDocTemplate*>(shell_->GetNextDocTemplate(pos)));
    return out;
  }

  // Members go in reverse order: the shell before the message box script and the fakes.
  FakeComponents fakes_;
  kest::MessageBoxScript boxes_;
  std::unique_ptr<YAtrium> shell_;
};

}  // namespace shelltest
