// The colour dialog: the preselected colour, values typed in, a swatch clicked
// and shown in the sample, custom colours kept, cancel choosing nothing.
#include "testapp.h"

#include <afxsheet.h>
#include <kest/dialogs.h>
#include <kest/testenv.h>
#include <kest/wmtest.h>

namespace {

// Drives CColorDialog from inside DoModal. A hook set before the call gets the dialog's window,
// types into its fields or sends it messages, and hands back the dialog's result through its
// second argument. What a hook reads while the window exists goes into locals of the test, to be
// checked once DoModal has returned.
UINT Value(HWND dlg, int id) { return GetDlgItemInt(dlg, id, NULL, FALSE); }

// MapDialogRect turns dialog units into pixels for this dialog's font and takes only a rectangle,
// so the point travels as an empty one.
POINT DialogPoint(HWND dlg, int x, int y) {
  RECT r = {x, y, x, y};
  MapDialogRect(dlg, &r);
  return {r.left, r.top};
}

class ColorDialogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The hooks capture locals of the test body by reference, so none may stay set after the body
    // ends.
    kest::SetModalDialogHook(nullptr);
    kest::wm::ResetForTest();
    frametest::FreeTemporaries();
  }
};

TEST_F(ColorDialogTest, ShowsThePreselectedColourAndTakesTypedValues) {
  CColorDialog dlg(RGB(10, 20, 30), CC_FULLOPEN);
  UINT shown[3] = {};
  kest::SetModalDialogHook([&](HWND h, INT_PTR* result) {
    shown[0] = Value(h, AFX_IDC_COLOR_RED), shown[1] = Value(h, AFX_IDC_COLOR_GREEN), shown[2] = Value(h, AFX_IDC_COLOR_BLUE);
    SetDlgItemTextA(h, AFX_IDC_COLOR_RED, "200");
    SetDlgItemTextA(h, AFX_IDC_COLOR_BLUE, "999");  // beyond the range: full
    SetDlgItemTextA(h, AFX_IDC_COLOR_GREEN, "");    // no number: kept
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    *result = IDOK;
    return true;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shown[0], 10u);
  EXPECT_EQ(shown[1], 20u);
  EXPECT_EQ(shown[2], 30u);
  EXPECT_EQ(dlg.GetColor(), RGB(200, 20, 255));
}

TEST_F(ColorDialogTest, AClickedSwatchBecomesTheCurrentColourAndIsShown) {
  COLORREF custom[16] = {};
  CColorDialog dlg(RGB(255, 255, 255), CC_FULLOPEN);
  // The dialog writes custom colours through this pointer, so the array must outlive DoModal.
  dlg.m_cc.lpCustColors = custom;
  COLORREF sample = CLR_INVALID;
  kest::SetModalDialogHook([&](HWND h, INT_PTR* result) {
    POINT first = DialogPoint(h, 12, 18);  // inside the first basic swatch, a dark red
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
    // Paints whatever the click invalidated, so that the pixel read next shows the new colour.
    UpdateWindow(h);
    sample = kest::wm::ClientPixel(h, DialogPoint(h, 190, 30));
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(AFX_IDC_COLOR_ADD, BN_CLICKED), 0);
    if (const char* dir = getenv("KEST_SCREENSHOT_DIR")) kest::wm::WriteWindowPng(h, std::string(dir) + "/colordlg.png");
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    *result = IDOK;
    return true;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetColor(), RGB(128, 0, 0));
  EXPECT_EQ(sample, RGB(128, 0, 0));
  EXPECT_EQ(custom[0], RGB(128, 0, 0));
}

TEST_F(ColorDialogTest, CancelKeepsTheInitialColour) {
  CColorDialog dlg(RGB(1, 2, 3));
  kest::SetModalDialogHook([](HWND h, INT_PTR* result) {
    // No OK command follows, so the typed 90 must not reach GetColor.
    SetDlgItemTextA(h, AFX_IDC_COLOR_RED, "90");
    *result = IDCANCEL;
    return true;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.GetColor(), RGB(1, 2, 3));
}

}  // namespace
