// The About box with the program's version and its icon at double size, and
// the list of the modules in the program directory.
#pragma once

#include <afxwin.h>

#include <vector>

// The program icon drawn at twice its size, with a shadow.
class YBigIcon : public CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()
};

class YAboutDlg : public CDialog {
 public:
  YAboutDlg();
  // "\StringFileInfo\040904E4\<name>" of a file; FALSE when it has none.
  static BOOL QueryVersionText(const char* path, const char* name, CString* text);

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnModules();
  DECLARE_MESSAGE_MAP()

 private:
  YBigIcon m_bigIcon;
};

class YModuleDlg : public CDialog {
 public:
  struct Module {
    CString name;
    CString path;
    CString description;
    CString version;
  };

  explicit YModuleDlg(CWnd* parent = NULL);
  ~YModuleDlg() override;

  // The file's description and version, or strings 1111 and 1112; FALSE
  // when the file has no version information.
  static BOOL GetVersionTexts(const char* path, CString& description, CString& version);
  // Case-insensitive order of full paths.
  static int CALLBACK CompareModulePaths(LPARAM first, LPARAM second, LPARAM);
  int GetRowCount() const;
  CString GetRowText(int row, int subItem) const;
  // The ".ocx", ".dll", ".so" and ".exe" files of a directory (no
  // directories), ordered by path.
  static std::vector<Module> FindModules(const CString& directory);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
  // However the dialog ends, the rows' paths go with it.
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void FreeRowPaths();

  CStatic m_staticDir;
  CWnd m_listModules;  // the report-view list; each row's data owns its path
};
