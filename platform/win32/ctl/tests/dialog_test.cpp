// Dialogs from resource templates: the modal loop driven by keys and clicks, keyboard
// navigation, template forms, and the hooks of the modal loop.
#include "ctltest.h"
#include "data/dialogs.h"

#include <kest/dialogs.h>
#include <kest/wmhooks.h>

#include <functional>

using namespace ctltest;

namespace {

// Tests dialogs made from resource templates, modal and modeless. A modal call returns only when
// its dialog has ended, so RunModal installs an idle hook that injects one step of input whenever
// the loop waits. LoginProc copies what it sees into these globals, because the controls are gone
// by the time the modal call returns. SetUp resets them before each test, except the init
// parameter. Modeless tests that need the keyboard pass the dialog to Key or Pump, so that
// IsDialogMessageA sees the input.
HWND g_dlg = nullptr;
LPARAM g_initParam = 0;
std::string g_name;
UINT g_remember = 0;
std::vector<int> g_commands;
std::vector<WPARAM> g_wantedKeys;

INT_PTR CALLBACK LoginProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_INITDIALOG) {
    g_dlg = h;
    g_initParam = lp;
    // TRUE lets the dialog manager set the initial focus, which the steps that type at once depend
    // on.
    return TRUE;
  }
  // BN_CLICKED is 0, so this also accepts the IDCANCEL command that Escape produces without a
  // click.
  if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    int id = LOWORD(wp);
    g_commands.push_back(id);
    if (id == IDOK || id == IDCANCEL || id == IDC_HELPBTN) {
      // The controls are read before EndDialog, while they still exist. Clicks on other controls,
      // such as the check box, are only recorded and leave the dialog open.
      g_name = Text(GetDlgItem(h, IDC_NAME));
      g_remember = IsDlgButtonChecked(h, IDC_REMEMBER);
      EndDialog(h, id);
    }
    return TRUE;
  }
  return FALSE;
}

using Step = std::function<void()>;

// Runs a modal dialog; each time its loop waits, the next step injects input.
INT_PTR RunModal(int id, std::vector<Step> steps, DLGPROC proc = LoginProc, HWND owner = nullptr,
                 LPARAM param = 0) {
  size_t next = 0;
  kest::wm::SetIdleHook([&] {
    // Returning false tells the loop that no input is left; the tests expect the dialog to be
    // cancelled then.
    if (next >= steps.size()) return false;
    // The index moves on before the step runs, so a step that leads to another wait is not run
    // twice.
    steps[next++]();
    return true;
  });
  INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCE(id), owner, proc, param);
  // The hook refers to this function's locals, so it must be removed before they go out of scope.
  kest::wm::SetIdleHook(nullptr);
  return r;
}

Step Press(UINT vk) {
  return [vk] { kest::wm::PressKey(vk); };
}
Step PressWith(UINT mod, UINT vk) {
  return [mod, vk] {
    kest::wm::InjectKey(mod, true);
    kest::wm::PressKey(vk);
    kest::wm::InjectKey(mod, false);
  };
}
Step Chars(const char* s) {
  // Only the pointer is captured, so the string has to live until the step runs; the literals used
  // here do.
  return [s] { kest::wm::TypeText(s); };
}
Step ClickItem(int id) {
  return [id] {
    // The dialog does not exist yet when the list of steps is built, so the control is looked up
    // when the step runs.
    HWND c = GetDlgItem(g_dlg, id);
    kest::wm::Click(c, Center(c));
  };
}

class Dialogs : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    g_dlg = nullptr;
    g_name.clear();
    g_remember = 0;
    g_commands.clear();
    g_wantedKeys.clear();
  }
};

TEST_F(Dialogs, ModalDialogReturnsTheButtonChosenByKeysAndClicks) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    INT_PTR result;
  };
  // Focus starts in the name field. Three Tabs reach Cancel, and Enter then presses that button
  // instead of the default one. The mnemonic case tabs away first, because an edit with the focus
  // would take the "h" as text.
  const Case cases[] = {
      {"Enter presses the default button", {Press(VK_RETURN)}, IDOK},
      {"Escape cancels", {Press(VK_ESCAPE)}, IDCANCEL},
      {"Enter presses the focused push button", {Press(VK_TAB), Press(VK_TAB), Press(VK_TAB), Press(VK_RETURN)},
       IDCANCEL},
      {"Shift+Tab wraps to the last tab stop", {PressWith(VK_SHIFT, VK_TAB), Press(VK_RETURN)}, IDC_HELPBTN},
      {"a mnemonic clicks its button", {Press(VK_TAB), Chars("h")}, IDC_HELPBTN},
      {"a click", {ClickItem(IDCANCEL)}, IDCANCEL},
      {"no input left: cancelled", {}, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunModal(IDD_LOGIN, c.steps), c.result);
    // LoginProc left the handle of this run in g_dlg, so the check shows that the window is
    // destroyed once the call returns.
    EXPECT_FALSE(IsWindow(g_dlg));
  }
}

TEST_F(Dialogs, ModalDialogKeepsWhatWasTypedAndChecked) {
  // The text goes to the name field, Tab moves to the check box, Space checks it, and Enter there
  // still presses the default button.
  EXPECT_EQ(RunModal(IDD_LOGIN, {Chars("bob"), Press(VK_TAB), Press(VK_SPACE), Press(VK_RETURN)}), IDOK);
  EXPECT_EQ(g_name, "bob");
  EXPECT_EQ(g_remember, static_cast<UINT>(BST_CHECKED));
}

TEST_F(Dialogs, ModalDialogDisablesItsOwnerAndPassesTheInitParameter) {
  // Both are set from a step inside the modal loop, while the owner is disabled. They start with
  // values the checks reject, so a step that never runs fails the test.
  BOOL enabledInside = TRUE;
  HWND ownerSeen = nullptr;
  INT_PTR r = RunModal(IDD_LOGIN,
                       {[&] {
                         enabledInside = IsWindowEnabled(parent_);
                         ownerSeen = GetWindow(g_dlg, GW_OWNER);
                         kest::wm::PressKey(VK_RETURN);
                       }},
                       LoginProc, parent_, 1234);
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(g_initParam, 1234);
  EXPECT_FALSE(enabledInside);
  EXPECT_EQ(ownerSeen, parent_);
  EXPECT_TRUE(IsWindowEnabled(parent_));
}

TEST_F(Dialogs, DialogEndedDuringInitReturnsAtOnce) {
  auto proc = [](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR {
    if (m == WM_INITDIALOG) {
      EndDialog(h, 77);
      return TRUE;
    }
    return FALSE;
  };
  // The result 77 is set before any input is needed, so no steps are supplied. The next call names
  // a template id that dialogs.h does not define and expects the failure value -1.
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(IDD_LOGIN), parent_, proc, 0), 77);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(999), parent_, proc, 0), -1);
}

TEST_F(Dialogs, EveryMessageOfTheLoopPassesTheMessageFilter) {
  std::vector<int> codes;
  // A true result takes the message away from the dialog. Escape is therefore swallowed and does
  // not cancel, and the Enter of the next step gives IDOK.
  kest::MessageFilterHook old = kest::SetMessageFilterHook([&](MSG* msg, int code) {
    codes.push_back(code);
    return msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE;  // the application takes Escape
  });
  INT_PTR r = RunModal(IDD_LOGIN, {Press(VK_ESCAPE), Press(VK_RETURN)});
  // The filter refers to the local vector, so the previous hook is put back before the test ends.
  kest::SetMessageFilterHook(old);
  EXPECT_EQ(r, IDOK);
  ASSERT_FALSE(codes.empty());
  for (int c : codes) EXPECT_EQ(c, MSGF_DIALOGBOX);
}

TEST_F(Dialogs, ModalHookAnswersForTheUser) {
  HWND seen = nullptr;
  // Returning true supplies the result in place of the user, so no input steps are needed and
  // DialogBoxParamA returns 42.
  kest::SetModalDialogHook([&](HWND dlg, INT_PTR* result) {
    seen = dlg;
    SetDlgItemTextA(dlg, IDC_NAME, "scripted");
    *result = 42;
    return true;
  });
  INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCE(IDD_LOGIN), nullptr, LoginProc, 0);
  kest::SetModalDialogHook(nullptr);
  EXPECT_EQ(r, 42);
  // LoginProc sets g_dlg in WM_INITDIALOG, so equal handles show that the dialog was really
  // created and initialized.
  EXPECT_EQ(seen, g_dlg);
}

LRESULT CALLBACK WantsAllProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // The sum is 1 + 4 + 128. The 4, DLGC_WANTALLKEYS, is what makes IsDialogMessageA leave Tab,
  // Enter and Escape to the control.
  if (m == WM_GETDLGCODE) return 133;  // DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS
  if (m == WM_KEYDOWN) g_wantedKeys.push_back(wp);
  return DefWindowProcA(h, m, wp, lp);
}

TEST_F(Dialogs, ControlAnswering133GetsTabEnterAndEscape) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WantsAllProc;
  wc.lpszClassName = "KestTestWantsAll";
  // The class must exist before the dialog is created, since the template refers to its control by
  // class name.
  RegisterClassA(&wc);
  // The first three keys end up in the control and cannot close the dialog, so a click on OK ends
  // the loop.
  INT_PTR r = RunModal(IDD_CUSTOM, {Press(VK_TAB), Press(VK_RETURN), Press(VK_ESCAPE), ClickItem(IDOK)});
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(g_wantedKeys, (std::vector<WPARAM>{VK_TAB, VK_RETURN, VK_ESCAPE}));
}

TEST_F(Dialogs, ArrowKeysMoveInsideARadioGroupAndTabSkipsDisabledControls) {
  HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCE(IDD_RADIOS), parent_, LoginProc, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  HWND r1 = GetDlgItem(dlg, IDC_RADIO1), r2 = GetDlgItem(dlg, IDC_RADIO2), r3 = GetDlgItem(dlg, IDC_RADIO3);
  SetFocus(r1);
  Pump(dlg);
  Key(VK_DOWN, dlg);
  EXPECT_EQ(GetFocus(), r2);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO2), static_cast<UINT>(BST_CHECKED));
  // Two more presses go from the second button to the third and then around to the first.
  Key(VK_DOWN, dlg);
  Key(VK_DOWN, dlg);
  EXPECT_EQ(GetFocus(), r1) << "the group wraps";
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO1), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO3), static_cast<UINT>(BST_UNCHECKED));
  // TRUE asks for the previous item, so going back from the first button wraps to the third.
  EXPECT_EQ(GetNextDlgGroupItem(dlg, r1, TRUE), r3);
  EXPECT_EQ(GetNextDlgGroupItem(dlg, r3, FALSE), r1);
  Key(VK_TAB, dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_AFTER)) << "the disabled button is skipped";
  // OK is the last tab stop, so the search wraps to the start, where the first radio button holds
  // the group's tab stop.
  EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDOK), FALSE), r1);
  CheckRadioButton(dlg, IDC_RADIO1, IDC_RADIO3, IDC_RADIO3);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO1), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RADIO3), static_cast<UINT>(BST_CHECKED));
  DestroyWindow(dlg);
}

// A dialog is moved by dragging its caption, as any window with one.
TEST_F(Dialogs, DialogMovesByItsCaption) {
  HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCE(IDD_RADIOS), parent_, LoginProc, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  Pump(dlg);
  RECT before, after;
  GetWindowRect(dlg, &before);
  // The point lies 40 pixels in from the left edge and, below the frame, halfway down the caption.
  // It is in screen coordinates, as WM_NCHITTEST expects.
  POINT p{before.left + 40, before.top + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  ASSERT_EQ(SendMessageA(dlg, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCAPTION);
  // The whole drag is queued before pumping, because a button press on a caption can start a move
  // loop that takes its input from the queue and ends only on the button release.
  kest::wm::InjectMouse(p, WM_MOUSEMOVE);
  kest::wm::InjectMouse(p, WM_LBUTTONDOWN);
  kest::wm::InjectMouse({p.x + 35, p.y + 25}, WM_MOUSEMOVE);
  kest::wm::InjectMouse({p.x + 35, p.y + 25}, WM_LBUTTONUP);
  Pump(dlg);
  GetWindowRect(dlg, &after);
  EXPECT_EQ(after.left - before.left, 35);
  EXPECT_EQ(after.top - before.top, 25);
  // An unchanged width shows that the dialog was moved and not resized.
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  DestroyWindow(dlg);
}

TEST_F(Dialogs, DefaultButtonMovesWithDmSetDefIdAndFocus) {
  HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCE(IDD_LOGIN), parent_, LoginProc, 0);
  ASSERT_NE(dlg, nullptr);
  // The mask isolates the button type from the other style bits.
  auto type = [&](int id) { return GetWindowLongA(GetDlgItem(dlg, id), GWL_STYLE) & BS_TYPEMASK; };
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  SendMessageA(dlg, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(type(IDCANCEL), BS_DEFPUSHBUTTON);
  EXPECT_EQ(type(IDOK), BS_PUSHBUTTON);
  ShowWindow(dlg, SW_SHOW);
  SetFocus(GetDlgItem(dlg, IDC_NAME));
  // The focus is in an edit, so Enter goes to the dialog's default id, which is now Cancel.
  Key(VK_RETURN, dlg);
  // LoginProc answers this command with EndDialog. The checks below still use the window, so they
  // rely on that call not destroying a modeless dialog.
  EXPECT_EQ(g_commands, (std::vector<int>{IDCANCEL}));
  // A focused push button is the default while it has the focus.
  SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, IDC_HELPBTN)), TRUE);
  EXPECT_EQ(type(IDC_HELPBTN), BS_DEFPUSHBUTTON);
  EXPECT_EQ(type(IDCANCEL), BS_PUSHBUTTON);
  // Once the focus leaves the push buttons, the default look returns to the id set by DM_SETDEFID,
  // not to the OK button of the template.
  SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, IDC_NAME)), TRUE);
  EXPECT_EQ(type(IDCANCEL), BS_DEFPUSHBUTTON);
  DestroyWindow(dlg);
}

TEST_F(Dialogs, CtlColorBrushOfTheDialogPaintsItsStatic) {
  auto proc = [](HWND, UINT m, WPARAM, LPARAM lp) -> INT_PTR {
    // Color messages are among the few whose result a dialog procedure returns directly, here as a
    // brush handle.
    if (m == WM_CTLCOLORSTATIC && GetDlgCtrlID(reinterpret_cast<HWND>(lp)) == IDC_LABEL)
      return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    return FALSE;
  };
  HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCE(IDD_LOGIN), nullptr, proc, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  UpdateWindow(dlg);
  Pump();
  HWND label = GetDlgItem(dlg, IDC_LABEL);
  RECT rc;
  GetClientRect(label, &rc);
  // The bottom right corner is sampled to see the background rather than a letter. The dialog's
  // own pixel keeps the button face color, since the brush is given only for the label.
  EXPECT_EQ(kest::wm::ClientPixel(label, {rc.right - 1, rc.bottom - 1}), RGB(255, 255, 255));
  EXPECT_EQ(kest::wm::ClientPixel(dlg, {1, 1}), GetSysColor(COLOR_BTNFACE));
  DestroyWindow(dlg);
}

LRESULT CALLBACK GridProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(h, m, wp, lp); }
// Call this before creating a dialog whose template uses the class. The result is ignored, as more
// than one test registers it.
void RegisterGrid() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = GridProc;
  wc.lpszClassName = "KestTestGrid";
  RegisterClassA(&wc);
}

TEST_F(Dialogs, ExtendedTemplateWithClassNamesAndClassIds) {
  RegisterGrid();
  HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCE(IDD_EXTENDED), nullptr, LoginProc, 0);
  ASSERT_NE(dlg, nullptr);
  char cls[64];
  GetClassNameA(GetDlgItem(dlg, IDC_HOSTED), cls, sizeof cls);
  EXPECT_STREQ(cls, "Static") << "an unknown class id gets a placeholder";
  GetClassNameA(GetDlgItem(dlg, IDC_GRID), cls, sizeof cls);
  EXPECT_STREQ(cls, "KestTestGrid");
  EXPECT_TRUE(GetWindowLongA(dlg, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  EXPECT_TRUE(GetWindowLongA(GetDlgItem(dlg, IDC_LIST), GWL_STYLE) & LBS_SORT);
  // The low two bits hold the combo box type, and CBS_DROPDOWNLIST is 3, with both set.
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dlg, IDC_COMBO), GWL_STYLE) & 3, CBS_DROPDOWNLIST);

  // Dialog units follow the template's font: 8 points of the test font.
  SIZE units = kest::DialogBaseUnits(dlg);
  EXPECT_EQ(units.cx, 6);
  EXPECT_EQ(units.cy, 11);
  // These are dialog units. Horizontal ones scale by cx / 4, so with cx = 6 the left edge 4
  // becomes 6 pixels and the right edge 64 becomes 96.
  RECT want{4, 52, 64, 82};
  MapDialogRect(dlg, &want);
  RECT got;
  GetWindowRect(GetDlgItem(dlg, IDC_LIST), &got);
  // A RECT is mapped as two points, from screen to dialog coordinates. The bottom edge is not
  // compared, as a list box may fit its height to whole items.
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&got), 2);
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.right, want.right);
  DestroyWindow(dlg);
}

// Returns a copy, because the tests change or cut the bytes and resource memory is not meant to be
// written. A missing template gives an empty vector.
std::vector<uint8_t> TemplateBytes(int id) {
  HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCE(id), RT_DIALOG);
  if (!r) return {};
  const uint8_t* p = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, r)));
  return std::vector<uint8_t>(p, p + SizeofResource(nullptr, r));
}

TEST_F(Dialogs, UnknownControlClassFailsTheDialogUnlessNoFailCreate) {
  std::vector<uint8_t> bytes = TemplateBytes(IDD_NOFONT);
  ASSERT_FALSE(bytes.empty());
  HWND dlg = kest::CreateDialogIndirectSized(nullptr, bytes.data(), bytes.size(), nullptr, nullptr, 0);
  ASSERT_NE(dlg, nullptr);
  EXPECT_NE(GetDlgItem(dlg, IDOK), nullptr);
  // Item 50 is the control that could not be created; the rest of the dialog exists without it.
  EXPECT_EQ(GetDlgItem(dlg, 50), nullptr);
  EXPECT_EQ(kest::DialogBaseUnits(dlg).cx, LOWORD(GetDialogBaseUnits()));
  DestroyWindow(dlg);
  // A standard template starts with its style, low byte first, and DS_NOFAILCREATE is 0x10, so
  // clearing it in byte 0 is enough. An extended template starts with other fields.
  bytes[0] &= static_cast<uint8_t>(~DS_NOFAILCREATE);
  EXPECT_EQ(kest::CreateDialogIndirectSized(nullptr, bytes.data(), bytes.size(), nullptr, nullptr, 0), nullptr);
}

TEST_F(Dialogs, TruncatedTemplatesFailCleanly) {
  // Without the class, the extended template could fail at any length and the cuts would prove
  // nothing.
  RegisterGrid();
  for (int id : {IDD_LOGIN, IDD_EXTENDED}) {
    std::vector<uint8_t> bytes = TemplateBytes(id);
    ASSERT_FALSE(bytes.empty());
    // The last item may end without its padding; anything shorter is refused.
    size_t whole = bytes.size();
    while (whole > 0 && bytes[whole - 1] == 0 && (whole % 4)) --whole;
    // Each shorter length is tried up to five bytes below the trimmed size: for 100 bytes, the
    // cuts are 0 to 95.
    for (size_t n = 0; n + 4 < whole; ++n) {
      std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      HWND dlg = kest::CreateDialogIndirectSized(nullptr, part.data(), part.size(), nullptr, nullptr, 0);
      EXPECT_EQ(dlg, nullptr) << "template " << id << " cut at " << n;
      if (dlg) DestroyWindow(dlg);
    }
    // The uncut bytes must succeed, which shows that the failures above came from the cutting.
    HWND dlg = kest::CreateDialogIndirectSized(nullptr, bytes.data(), bytes.size(), nullptr, nullptr, 0);
    EXPECT_NE(dlg, nullptr);
    DestroyWindow(dlg);
  }
}

}  // namespace
