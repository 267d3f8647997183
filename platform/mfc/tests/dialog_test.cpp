// Dialogs: a modal dialog from the resources driven by injected keys, data
// exchange both ways, validation that keeps the dialog open, and the
// application's view of the dialog's loop.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <kest/msgbox.h>
#include <kest/wmtest.h>

#include <functional>
#include <vector>

#include "mfcwin_res.h"

namespace {

// CFormDlg ties its members to the controls of one template through DoDataExchange, and the modal
// tests run it under a scripted message loop. RunModal sets an idle hook and calls DoModal; each
// time the loop has nothing to do, the hook runs the next step, which changes controls or presses
// a key. After the dialog has ended, the members show whether the controls were saved. The hook
// outlives a single dialog, so RunModal takes it out again, and the fixture resets the window
// state after each test.
class CFormDlg : public CDialog {
 public:
  CFormDlg() : CDialog(IDD_FORM) {}
  CString m_name = "abc";
  int m_flag = 1;
  int m_count = 5;
  bool m_inited = false;
  CEdit m_edit;
  BOOL OnInitDialog() override {
    // The base class runs UpdateData(FALSE) here, which binds m_edit and fills the controls from
    // the members.
    CDialog::OnInitDialog();
    m_inited = true;
    return TRUE;
  }
  // The same list serves both directions: pDX tells whether the members go to the controls or come
  // back. Each DDV line must directly follow the DDX line of its member, since it checks the value
  // just moved and a failure returns the focus to that control.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_NAME, m_edit);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDV_MaxChars(pDX, m_name, 10);
    DDX_Check(pDX, IDC_FLAG, m_flag);
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 0, 99);
  }
};

using Step = std::function<void()>;

// Runs the dialog; each time its loop waits, the next step acts.
INT_PTR RunModal(CDialog& dlg, std::vector<Step> steps) {
  size_t next = 0;
  // The hook refers to the locals next and steps, so it must not stay set after this function
  // returns.
  kest::wm::SetIdleHook([&] {
    if (next >= steps.size()) return false;
    // The index moves on before the step runs, so a loop nested inside a step goes on with the
    // following step and doesn't repeat this one.
    steps[next++]();
    return true;
  });
  INT_PTR r = dlg.DoModal();
  kest::wm::SetIdleHook(nullptr);
  return r;
}

class Dialogs : public ::testing::Test {
 protected:
  void TearDown() override { kest::wm::ResetForTest(); }
};

TEST_F(Dialogs, ReturnEndsWithOkAndSavesTheControls) {
  CFormDlg dlg;
  CString shown;
  int shownCheck = -1;
  INT_PTR r = RunModal(dlg, {[&] {
                               // What the dialog showed: the members, loaded by UpdateData(FALSE).
                               dlg.GetDlgItemText(IDC_NAME, shown);
                               shownCheck = static_cast<int>(dlg.IsDlgButtonChecked(IDC_FLAG));
                               // DDX_Control has subclassed the edit box, so the permanent map
                               // leads from its handle to the member itself.
                               EXPECT_EQ(&dlg.m_edit, CWnd::FromHandlePermanent(dlg.GetDlgItem(IDC_NAME)->m_hWnd));
                               dlg.SetDlgItemText(IDC_NAME, "xyz");
                               dlg.CheckDlgButton(IDC_FLAG, 0);
                               dlg.SetDlgItemText(IDC_COUNT, "42");
                             },
                             [] { kest::wm::PressKey(VK_RETURN); }});
  EXPECT_EQ(IDOK, r);
  EXPECT_TRUE(dlg.m_inited);
  EXPECT_STREQ("abc", shown);
  EXPECT_EQ(1, shownCheck);
  EXPECT_STREQ("xyz", dlg.m_name);
  EXPECT_EQ(0, dlg.m_flag);
  EXPECT_EQ(42, dlg.m_count);
  EXPECT_EQ(nullptr, dlg.m_hWnd);
  EXPECT_EQ(nullptr, dlg.m_edit.m_hWnd);  // the control went with the dialog
}

// Cancel ends the dialog without UpdateData(TRUE), so the changed text never reaches m_name.
TEST_F(Dialogs, EscapeCancelsAndKeepsTheMembers) {
  CFormDlg dlg;
  INT_PTR r = RunModal(dlg, {[&] { dlg.SetDlgItemText(IDC_NAME, "changed"); },
                             [] { kest::wm::PressKey(VK_ESCAPE); }});
  EXPECT_EQ(IDCANCEL, r);
  EXPECT_STREQ("abc", dlg.m_name);
}

TEST_F(Dialogs, FailedValidationTellsTheUserAndKeepsTheDialogOpen) {
  // One scripted answer for each refusal; the third Return passes validation and shows no box.
  kest::MessageBoxScript boxes({IDOK, IDOK});
  CFormDlg dlg;
  INT_PTR r = RunModal(dlg, {[&] { dlg.SetDlgItemText(IDC_NAME, "far too long a name"); },
                             [] { kest::wm::PressKey(VK_RETURN); },  // refused: more than 10 characters
                             [&] { dlg.SetDlgItemText(IDC_NAME, "short"); dlg.SetDlgItemText(IDC_COUNT, "x"); },
                             [] { kest::wm::PressKey(VK_RETURN); },  // refused: no number
                             [&] { dlg.SetDlgItemText(IDC_COUNT, "7"); },
                             [] { kest::wm::PressKey(VK_RETURN); }});
  EXPECT_EQ(IDOK, r);
  // ASSERT, because the next lines index into the recorded calls.
  ASSERT_EQ(2u, boxes.Calls().size());
  EXPECT_STREQ("Please enter no more than 10 characters.", boxes.Calls()[0].text.c_str());
  EXPECT_STREQ("Please enter an integer.", boxes.Calls()[1].text.c_str());
  EXPECT_STREQ("short", dlg.m_name);
  EXPECT_EQ(7, dlg.m_count);
}

class CKeyApp : public CWinApp {
 public:
  CKeyApp() : CWinApp("KeyTest") {}
  BOOL PreTranslateMessage(MSG* pMsg) override {
    // The key is noted before the base class sees the message, as the base may hand it to the
    // dialog and use it up.
    if (pMsg->message == WM_KEYDOWN) keys.push_back(static_cast<UINT>(pMsg->wParam));
    return CWinApp::PreTranslateMessage(pMsg);
  }
  std::vector<UINT> keys;
};

TEST_F(Dialogs, TheModalLoopPassesThroughTheApplication) {
  // The CWinApp constructor registers the object as the current application, so it has to exist
  // before the dialog's loop starts.
  CKeyApp app;
  CFormDlg dlg;
  EXPECT_EQ(IDCANCEL, RunModal(dlg, {[] { kest::wm::PressKey(VK_ESCAPE); }}));
  ASSERT_EQ(1u, app.keys.size());
  EXPECT_EQ(static_cast<UINT>(VK_ESCAPE), app.keys[0]);
}

TEST_F(Dialogs, ModelessDialogLivesUntilDestroyed) {
  CFormDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_FORM));
  EXPECT_TRUE(dlg.m_inited);
  EXPECT_EQ(&dlg, CWnd::FromHandlePermanent(dlg.m_hWnd));
  dlg.SetDlgItemText(IDC_COUNT, "12");
  // Nobody presses OK here, so the test asks for the transfer itself.
  EXPECT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(12, dlg.m_count);
  // Kept in a local, because destroying the window clears m_hWnd.
  HWND h = dlg.m_hWnd;
  dlg.DestroyWindow();
  EXPECT_FALSE(::IsWindow(h));
}

TEST_F(Dialogs, AMissingTemplateFails) {
  // The constructor only stores the id; the template is looked up in DoModal, which answers -1
  // when there is none.
  CDialog dlg(4711);
  EXPECT_EQ(-1, dlg.DoModal());
}

}  // namespace
