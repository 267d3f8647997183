// The file dialog: it starts in the user's documents folder, lists folders and
// the files of its filter, adds the default extension, asks before replacing;
// Save As of a document goes through it.
#include "testapp.h"

#include <afxsheet.h>
#include <kest/dialogs.h>
#include <kest/msgbox.h>
#include <kest/testenv.h>

#include <cstdlib>
#include <fstream>

namespace {

// Drives CFileDialog without a user and checks what it shows and what path it returns. The fixture
// builds a Documents folder in a temporary directory and points XDG_CONFIG_HOME at a
// user-dirs.dirs file naming it, which must happen before a dialog looks for its start folder.
// Each test installs a modal dialog hook, which gets the dialog's window, acts on its controls by
// messages and sets the result that DoModal returns. The last test reaches the same dialog through
// a document's save.
std::vector<std::string> ListItems(HWND dlg) {
  HWND list = GetDlgItem(dlg, AFX_IDC_FILE_LIST);
  std::vector<std::string> items;
  int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = "";
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string root = kest::testing::MakeTempSubdir("filedlg");
    docs_ = root + "/Documents";
    std::string config = root + "/config";
    CreateDirectoryA(docs_.c_str(), NULL);
    CreateDirectoryA(config.c_str(), NULL);
    CreateDirectoryA((docs_ + "/models").c_str(), NULL);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a dialog can read it.
    std::ofstream(config + "/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << docs_ << "\"\n";
    std::ofstream(docs_ + "/a.dgm") << "x";
    std::ofstream(docs_ + "/b.txt") << "x";
    oldConfig_ = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  void TearDown() override {
    setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    kest::SetModalDialogHook(nullptr);
    kest::wm::ResetForTest();
    frametest::FreeTemporaries();
  }
  std::string docs_, oldConfig_;
};

TEST_F(FileDialogTest, StartsInTheDocumentsFolderAndAddsTheExtension) {
  CFileDialog dlg(FALSE, "dgm", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Diagrams (*.dgm)|*.dgm|All (*.*)|*.*||");
  std::vector<std::string> items;
  char folder[512] = "";
  kest::SetModalDialogHook([&](HWND h, INT_PTR* result) {
    GetDlgItemTextA(h, AFX_IDC_FILE_FOLDER, folder, sizeof folder);
    items = ListItems(h);
    SetDlgItemTextA(h, AFX_IDC_FILE_NAME, "plan");
    // OK is pressed by message so that the dialog's own handler builds the path; setting the
    // result alone would skip that.
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    *result = IDOK;
    return true;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(std::string(folder), docs_);
  // Folders carry a trailing slash and come before files. b.txt is absent because the first
  // filter, *.dgm, is the one in force.
  EXPECT_EQ(items, (std::vector<std::string>{"../", "models/", "a.dgm"}));
  // "plan" has no extension, so the constructor's "dgm" is added. No plan.dgm exists, so
  // OFN_OVERWRITEPROMPT has nothing to ask about.
  EXPECT_EQ(std::string(dlg.GetPathName()), docs_ + "/plan.dgm");
  EXPECT_EQ(dlg.GetFileExt(), "dgm");
  EXPECT_EQ(dlg.GetFileTitle(), "plan");
}

TEST_F(FileDialogTest, AFolderIsEnteredAndReplacingAsksFirst) {
  CFileDialog dlg(FALSE, NULL, NULL, OFN_OVERWRITEPROMPT);
  // The answers are used in order: No for the first OK on a.dgm, Yes for the second.
  kest::MessageBoxScript boxes({IDNO, IDYES});
  std::vector<std::string> inside;
  kest::SetModalDialogHook([&](HWND h, INT_PTR* result) {
    SetDlgItemTextA(h, AFX_IDC_FILE_NAME, "models");
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // enters the folder
    inside = ListItems(h);
    // The name is relative to the folder just entered, so models/../a.dgm is the existing a.dgm in
    // the documents folder, and the returned path has the ".." resolved.
    SetDlgItemTextA(h, AFX_IDC_FILE_NAME, "../a.dgm");
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // No: stays
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // Yes
    *result = IDOK;
    return true;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(inside, std::vector<std::string>{"../"});
  // Two boxes, one for each OK on a.dgm; entering the folder asked nothing.
  EXPECT_EQ(boxes.Calls().size(), 2u);
  EXPECT_EQ(std::string(dlg.GetPathName()), docs_ + "/a.dgm");
}

TEST_F(FileDialogTest, CancelChoosesNothing) {
  CFileDialog dlg(TRUE);
  kest::SetModalDialogHook([](HWND, INT_PTR* result) {
    *result = IDCANCEL;
    return true;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(dlg.GetPathName().IsEmpty());
}

class SavedDoc : public CDocument {
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << CString("saved");
  }
};

TEST_F(FileDialogTest, SaveAsOfAnUntitledDocumentAsksForTheName) {
  SavedDoc doc;
  // The document lives on the stack, so the framework must not delete it.
  doc.m_bAutoDelete = FALSE;
  doc.SetTitle("Diagram1");
  kest::SetModalDialogHook([&](HWND h, INT_PTR* result) {
    char name[256] = "";
    GetDlgItemTextA(h, AFX_IDC_FILE_NAME, name, sizeof name);
    EXPECT_STREQ(name, "Diagram1");
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    *result = IDOK;
    return true;
  });
  EXPECT_TRUE(doc.DoFileSave());
  // The document was constructed directly, with no template to supply an extension, and the title
  // becomes the file name as it stands.
  EXPECT_EQ(std::string(doc.GetPathName()), docs_ + "/Diagram1");
  EXPECT_EQ(doc.GetTitle(), "Diagram1");
  // The path alone would not show that the save ran; the file must exist on disk.
  EXPECT_NE(GetFileAttributesA(doc.GetPathName()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
