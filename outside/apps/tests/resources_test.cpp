// The application plug-in's resource files in English and German hold the same
// resources: every menu with the same commands in the same places (the view
// menus' popup names untranslated, as the views look them up), every string,
// dialog with its controls, accelerator and toolbar.
#include <YRegistry.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../res/atriumres.h"

namespace {

// The language is chosen by a registry setting that must stand before the DLL is loaded. It is
// overwritten right afterwards, so the code given here holds for this one load.
HINSTANCE LoadLanguage(const char* code) {
  YRegistry::WriteProfileString("KEST-Atrium", "International", "InitialLanguage", code);
  HINSTANCE h = YRegistry::LoadResourceDll("AtriumApp", nullptr);
  YRegistry::WriteProfileString("KEST-Atrium", "International", "InitialLanguage", "");
  return h;
}

// A menu as text: "id" for a command, "-" for a separator, "(...)" around a
// popup, with the popup's text when names are wanted.
std::string Shape(HMENU menu, bool names) {
  // A popup File with command 10, a separator and command 11 becomes "File(10 - 11 ) " with names
  // and "(10 - 11 ) " without. Texts of plain commands never enter the result, so only popup names
  // can tell two languages apart.
  std::string out;
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      char text[256] = {};
      // Read by position, since a popup has no command id to look it up by.
      GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
      out += (names ? std::string(text) : std::string()) + "(" + Shape(sub, names) + ")";
    } else {
      UINT id = GetMenuItemID(menu, i);
      // GetMenuItemID answers 0 for a separator.
      out += id == 0 ? "-" : std::to_string(id);
    }
    out += " ";
  }
  return out;
}

// FALSE for every message leaves the handling to the dialog manager; the tests only need the
// windows to exist.
INT_PTR CALLBACK Quiet(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Both languages are loaded at the same time, so each test can compare them resource by resource.
class Languages : public ::testing::Test {
 protected:
  void SetUp() override {
    en = LoadLanguage("en");
    de = LoadLanguage("de");
    ASSERT_NE(nullptr, en);
    ASSERT_NE(nullptr, de);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when one of the two may be null.
    if (en) FreeLibrary(en);
    if (de) FreeLibrary(de);
  }
  HINSTANCE en = nullptr, de = nullptr;
};

TEST_F(Languages, MenusHaveTheSameCommandsAndTheViewMenusTheSameNames) {
  const UINT menus[] = {IDR_APP_MAIN, IDR_MODEL_MENU, IDR_EXPLORER_MENU, IDR_ATTR_MENU, IDR_REPORT_MENU};
  const UINT viewMenus[] = {IDR_MODEL_VIEWMENU,  IDR_EXPLORER_VIEWMENU, IDR_FIND_VIEWMENU,
                            IDR_ATTR_VIEWMENU,   IDR_REPORT_VIEWMENU,   IDR_REPORTRUN_VIEWMENU};
  auto shapeOf = [](HINSTANCE h, UINT id, bool names) {
    HMENU m = LoadMenuA(h, MAKEINTRESOURCEA(id));
    // A menu missing from both files would give two equal empty texts, so its absence has to fail
    // here.
    EXPECT_NE(nullptr, m) << id;
    std::string s = m ? Shape(m, names) : "";
    if (m) DestroyMenu(m);
    return s;
  };
  for (UINT id : menus) {
    EXPECT_EQ(shapeOf(en, id, false), shapeOf(de, id, false)) << id;
    // One popup name that differs is enough to pass; the line before has already shown that ids
    // and nesting agree.
    EXPECT_NE(shapeOf(en, id, true), shapeOf(de, id, true)) << "menu " << id << " is not translated";
  }
  for (UINT id : viewMenus) {
    // Only the top level must keep its names; the items are translated.
    HMENU e = LoadMenuA(en, MAKEINTRESOURCEA(id)), d = LoadMenuA(de, MAKEINTRESOURCEA(id));
    ASSERT_TRUE(e && d) << id;
    // With equal counts, position i means the same popup in both menus in the loop below.
    ASSERT_EQ(GetMenuItemCount(e), GetMenuItemCount(d));
    for (int i = 0; i < GetMenuItemCount(e); ++i) {
      char a[64] = {}, b[64] = {};
      GetMenuStringA(e, i, a, sizeof a, MF_BYPOSITION);
      GetMenuStringA(d, i, b, sizeof b, MF_BYPOSITION);
      EXPECT_STREQ(a, b) << id;
    }
    // Names are left out here, so translated popups below the top level do not count as a
    // difference.
    EXPECT_EQ(Shape(e, false), Shape(d, false)) << id;
    DestroyMenu(e);
    DestroyMenu(d);
  }
  // The bracket after each name ties it to a popup whose text ends there; a command never has one.
  // One language will do, as the loop above compared the top-level names of both.
  std::string model = shapeOf(en, IDR_MODEL_VIEWMENU, true);
  for (const char* name : {"Model(", "ObjAndCxn(", "ComObject(", "Cxn(", "Texte(", "Object("})
    EXPECT_NE(std::string::npos, model.find(name)) << name;
  std::string attr = shapeOf(de, IDR_ATTR_VIEWMENU, true);
  for (const char* name : {"TabBeam_Selection(", "ATG_Selection(", "Attribute_Selection(", "Item_Selection(",
                           "AT_Selection("})
    EXPECT_NE(std::string::npos, attr.find(name)) << name;
}

TEST_F(Languages, StringsDialogsAndBarsExistInBoth) {
  const UINT strings[] = {IDR_MODELTYPE,     IDR_EXPLORERTYPE, IDR_FINDTYPE,      IDR_ATTRTYPE,    IDR_REPORTTYPE,
                          IDR_REPORTRUNTYPE, IDR_MAINBAR,      IDR_MODELBAR,      IDR_SYMBOLBAR,   IDR_REPORTBAR,
                          IDS_LOGIN_REFUSED, IDS_LOGIN_FAILED, IDS_NO_SELECTION,  IDS_OPTIONS_TITLE,
                          IDS_NEWDB_FAILED,  IDS_NEWDB_DONE,   IDS_REPORT_FILTER, IDS_ROOT_GROUP};
  for (UINT id : strings) {
    char a[256] = {}, b[256] = {};
    // LoadStringA returns the length, so a missing string gives 0 and fails.
    EXPECT_LT(0, LoadStringA(en, id, a, sizeof a)) << id;
    EXPECT_LT(0, LoadStringA(de, id, b, sizeof b)) << id;
  }
  // The controls listed are those that must exist in both languages; a dialog may have more
  // without failing.
  struct Dialog {
    UINT id;
    std::vector<int> controls;
  } dialogs[] = {
      {IDD_LOGIN, {IDC_SERVER, IDC_DATABASE, IDC_USER, IDC_PASSWORD, IDOK, IDCANCEL}},
      {IDD_OPENMODEL, {IDC_MODELS, IDOK, IDCANCEL}},
      {IDD_NEWMODEL, {IDC_MODELTYPE, IDC_GROUP, IDOK, IDCANCEL}},
      {IDD_NEWDATABASE, {IDC_SERVER, IDC_NAME, IDC_ADMINPASSWORD, IDOK, IDCANCEL}},
      {IDD_APPOPTIONS, {IDC_WITHOVERVIEW, IDC_EDGETIMER, IDC_SCRIPTDIR}},
  };
  for (HINSTANCE h : {en, de}) {
    // The option page is a child template: it needs a parent.
    HWND host = CreateDialogParamA(h, MAKEINTRESOURCEA(IDD_LOGIN), nullptr, Quiet, 0);
    ASSERT_NE(nullptr, host);
    for (const Dialog& d : dialogs) {
      HWND dlg = CreateDialogParamA(h, MAKEINTRESOURCEA(d.id), host, Quiet, 0);
      ASSERT_NE(nullptr, dlg) << d.id;
      // GetDlgItem returns null for an id the dialog lacks, so a control lost in one translation
      // is named with its dialog.
      for (int c : d.controls) EXPECT_NE(nullptr, GetDlgItem(dlg, c)) << d.id << " control " << c;
      // Passwords are not shown.
      if (HWND pw = GetDlgItem(dlg, d.id == IDD_LOGIN ? IDC_PASSWORD : IDC_ADMINPASSWORD)) {
        // Reached only where the dialog has the password control asked for; the others get null
        // from GetDlgItem and skip the check.
        EXPECT_NE(0, GetWindowLongA(pw, GWL_STYLE) & ES_PASSWORD) << d.id;
      }
      DestroyWindow(dlg);
    }
    for (UINT bar : {IDR_MAINBAR, IDR_MODELBAR, IDR_REPORTBAR}) {
      // A toolbar needs two resources under one id, its button layout and its bitmap, so both are
      // looked up.
      EXPECT_NE(nullptr, FindResourceA(h, MAKEINTRESOURCEA(bar), MAKEINTRESOURCEA(241))) << bar;
      EXPECT_NE(nullptr, LoadBitmapA(h, MAKEINTRESOURCEA(bar))) << bar;
    }
    EXPECT_NE(nullptr, LoadAcceleratorsA(h, MAKEINTRESOURCEA(IDR_MODEL_ACCEL)));
    // The host goes last, because the dialogs of the inner loop were created with it as their
    // parent.
    DestroyWindow(host);
  }
}

}  // namespace
