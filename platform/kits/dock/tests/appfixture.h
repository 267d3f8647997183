// The fixture every test of the application shares: the application
// started (with a stored dock state or without), and closed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <kest/dialogs.h>
#include <kest/wmtest.h>

#include <memory>

#include "dockapp.h"

namespace dockapp {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }
  void TearDown() override { Stop(); }
  void Start(const std::vector<BYTE>& state) {
    app_ = std::make_unique<App>();
    app_->m_startState = state;
    ASSERT_TRUE(app_->InitInstance());
    main_ = dynamic_cast<MainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(main_, nullptr);
    kest::wm::PumpMessages();
  }
  void Stop() {
    kest::SetModalDialogHook(nullptr);
    if (app_ && app_->m_pMainWnd != nullptr) app_->m_pMainWnd->DestroyWindow();
    app_.reset();
    main_ = nullptr;
    kest::wm::ResetForTest();
  }

  std::unique_ptr<App> app_;
  MainFrame* main_ = nullptr;
};

}  // namespace dockapp
