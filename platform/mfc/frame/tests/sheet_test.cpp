// Property sheets: pages made when first shown, OK and Cancel reaching only
// those, the start page, removing pages, and no Apply button on request.
#include "testapp.h"

#include <afxsheet.h>
#include <kest/dialogs.h>

using frametest::Log;

namespace {

// Runs modal property sheets without a user and checks which page notifications arrive, and in
// what order. Each page appends its name and the event to the shared Log(), while a modal dialog
// hook acts in the user's place and supplies the result. The log is cleared just before DoModal
// and compared whole afterwards, so an extra call fails a test as surely as a missing one.
class LogPage : public CPropertyPage {
 public:
  LogPage(UINT id, const char* name) : CPropertyPage(id), name_(name) {}
  BOOL OnSetActive() override {
    Log().push_back(name_ + " active");
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    Log().push_back(name_ + " kill");
    return CPropertyPage::OnKillActive();
  }
  // Unlike the activation overrides, this and OnCancel only log and do not call the base class.
  void OnOK() override { Log().push_back(name_ + " ok"); }
  void OnCancel() override { Log().push_back(name_ + " cancel"); }
  std::string name_;
};

class SheetTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Some hooks capture a test's locals by reference, so none may outlive its test.
    kest::SetModalDialogHook(nullptr);
    kest::wm::ResetForTest();
    frametest::FreeTemporaries();
  }
};

TEST_F(SheetTest, APageDestroyedBeforeItsSheetLeavesIt) {
  CPropertySheet sheet("Options");
  // Declared after the sheet, so this page too is destroyed while the sheet still exists.
  LogPage two(IDD_PAGE_TWO, "two");
  {
    LogPage one(IDD_PAGE_ONE, "one");
    sheet.AddPage(&one);
    sheet.AddPage(&two);
  }
  ASSERT_EQ(sheet.GetPageCount(), 1);
  EXPECT_EQ(sheet.GetPage(0), &two);
}

TEST_F(SheetTest, OkReachesOnlyThePagesThatWereShown) {
  LogPage one(IDD_PAGE_ONE, "one"), two(IDD_PAGE_TWO, "two");
  CPropertySheet sheet("Options");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  EXPECT_EQ(sheet.GetPageCount(), 2);
  // Starts true so that the check after DoModal also fails if the hook never runs.
  bool sawApply = true;
  kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
    sawApply = GetDlgItem(dlg, ID_APPLY_NOW) != NULL;
    EXPECT_EQ(sheet.GetActivePage(), &one);
    *result = IDOK;
    return true;
  });
  Log().clear();
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_FALSE(sawApply);
  // OK deactivates the current page before its OnOK; page two was never shown and logs nothing.
  EXPECT_EQ(Log(), (std::vector<std::string>{"one active", "one kill", "one ok"}));
}

TEST_F(SheetTest, StartPageAndSwitchingPagesThenCancel) {
  LogPage one(IDD_PAGE_ONE, "one"), two(IDD_PAGE_TWO, "two");
  CPropertySheet sheet("Options");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  // Set before DoModal, this picks the page that opens first.
  sheet.SetActivePage(1);
  EXPECT_EQ(sheet.GetActivePage(), &two);
  kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
    EXPECT_TRUE(sheet.SetActivePage(0));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // Cancel as the button does.
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
    *result = IDCANCEL;
    return true;
  });
  Log().clear();
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // Cancel sends no kill to the active page, and reaches the pages in sheet order, although two
  // was shown first.
  EXPECT_EQ(Log(), (std::vector<std::string>{"two active", "two kill", "one active", "one cancel", "two cancel"}));
}

TEST_F(SheetTest, RemovePageBeforeRunning) {
  LogPage one(IDD_PAGE_ONE, "one"), two(IDD_PAGE_TWO, "two");
  CPropertySheet sheet("Options");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  // Removal is by index, so page two moves down to 0 and becomes the page shown at the start.
  sheet.RemovePage(0);
  EXPECT_EQ(sheet.GetPageCount(), 1);
  EXPECT_EQ(sheet.GetPage(0), &two);
  kest::SetModalDialogHook([](HWND, INT_PTR* result) {
    *result = IDOK;
    return true;
  });
  Log().clear();
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(Log(), (std::vector<std::string>{"two active", "two kill", "two ok"}));
}

}  // namespace
