// Property sheets: a modal (or modeless) sheet with a tab button per page, and
// the pages, each a child dialog made when it is first shown.
#pragma once

#include <afxwin.h>

#include <vector>

#ifndef PSBTN_OK
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#endif
#ifndef ID_APPLY_NOW
#define ID_APPLY_NOW 0x3021
#endif

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
  ~CPropertyPage() override;

  // Called as the page is shown (the first time after OnInitDialog: controls
  // get their values then; later times UpdateData(FALSE)).
  virtual BOOL OnSetActive();
  // Called before another page shows or the sheet applies: UpdateData(TRUE);
  // FALSE keeps the page.
  virtual BOOL OnKillActive();
  // Called for every page whose window was made when OK or Apply is pressed; the default calls OnOK.
  virtual BOOL OnApply();
  void OnOK() override;
  void OnCancel() override;
  virtual void OnReset();
  virtual BOOL OnQueryCancel();
  void SetModified(BOOL bChanged = TRUE);
  void CancelToClose();
  CPropertySheet* GetSheet() const { return m_pSheet; }
  // The tab text: the caption string, else the template's caption.
  CString GetTitle() const;

  PROPSHEETPAGE m_psp;
  CString m_strCaption;
  BOOL m_bFirstSetActive;
  BOOL m_bChanged;
  CPropertySheet* m_pSheet;
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  CPropertySheet();
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
  // Modal; IDOK or IDCANCEL. The modal-dialog hook of the dialog manager sees it.
  virtual INT_PTR DoModal();
  // Modeless.
  virtual BOOL Create(CWnd* pParentWnd = NULL, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);
  void EndDialog(int nEndID);
  BOOL PressButton(int nButton);
  virtual BOOL OnInitDialog();

  PROPSHEETHEADER m_psh;
  CString m_strCaption;
  CWnd* m_pParentWnd;
  BOOL m_bModeless;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  static INT_PTR CALLBACK SheetProc(HWND, UINT, WPARAM, LPARAM);
  void Init(CWnd* pParentWnd, UINT iSelectPage);
  BOOL ShowPage(int nPage);
  BOOL CreatePageWindow(CPropertyPage* pPage);
  void LayoutTabs();
  BOOL Apply();
  void DoOK();
  void DoCancel();
  std::vector<CPropertyPage*> m_pages;
  std::vector<HWND> m_tabs;
  int m_nActive;
  BOOL m_bOKDone;
  CRect m_rectPage;  // where pages go, in the sheet's client
};

// --- the file dialog ------------------------------------------------------------------------

#ifndef OFN_READONLY
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_EXPLORER 0x00080000

typedef struct tagOFNA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of NUL-ended texts, ended by an empty one
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
} OPENFILENAMEA, OPENFILENAME, *LPOPENFILENAME;
#endif

// --- the colour dialog ----------------------------------------------------------------------

#ifndef CC_RGBINIT
#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

typedef struct tagCHOOSECOLORA {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;       // in: the colour preselected with CC_RGBINIT; out: the choice
  COLORREF* lpCustColors;   // 16 custom colours, read and written back
  DWORD Flags;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
} CHOOSECOLORA, CHOOSECOLOR, *LPCHOOSECOLOR;
#endif

// Control ids of the colour dialog (scripts set them through the dialog hook).
#define AFX_IDC_COLOR_RED 706    // edit: red, 0 to 255
#define AFX_IDC_COLOR_GREEN 707  // edit: green
#define AFX_IDC_COLOR_BLUE 708   // edit: blue
#define AFX_IDC_COLOR_ADD 712    // button: keep the current colour among the custom ones

// A modal colour chooser over the dialog manager: a palette of basic colours
// and the custom ones, the current colour as red, green and blue values, and a
// sample of it. A click on a swatch makes it the current colour.
class CColorDialog : public CObject {
  DECLARE_DYNAMIC(CColorDialog)
 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = NULL);

  virtual INT_PTR DoModal();
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr);
  static COLORREF* GetSavedCustomColors();

  CHOOSECOLOR m_cc;

  // Used by the dialog's procedure.
  COLORREF m_clrCurrent;

 private:
  CWnd* m_pParentWnd;
};

// Control ids of the file dialog (scripts set them through the dialog hook).
#define AFX_IDC_FILE_FOLDER 1088  // static: the folder shown
#define AFX_IDC_FILE_LIST 1120    // list box: "..", folders ("name/") and matching files
#define AFX_IDC_FILE_NAME 1152    // edit: the file name

// Open and Save As over the dialog manager. It starts in the initial folder,
// the folder of the given name, or the user's documents folder (XDG).
class CFileDialog : public CObject {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // lpszFilter as the framework writes it: "Text (*.txt)|*.txt|All (*.*)|*.*||".
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                       CWnd* pParentWnd = NULL);
  ~CFileDialog() override;

  virtual INT_PTR DoModal();
  CString GetPathName() const { return m_strPath; }
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;

  OPENFILENAME m_ofn;
  BOOL m_bOpenFileDialog;

  // Used by the dialog's procedure.
  void FillList(HWND hDlg);
  BOOL Choose(HWND hDlg, const CString& name);
  CString m_strFolder;

 private:
  CString m_strPath;
  CString m_strFilter;  // with NUL separators
  CString m_strDefExt;
  CString m_strInitialName;
  char m_szFile[1024];
  CWnd* m_pParentWnd;
};
