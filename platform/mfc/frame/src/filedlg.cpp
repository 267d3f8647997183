// CFileDialog: folders and matching files in a list, the name in an edit.
#include <afxwin.h>

#include <afxprint.h>
#include <afxsheet.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "dlgbuild.h"
#include "framepriv.h"

// Runs a modal Open or Save As dialog and leaves the accepted path in the object for the getters
// to take apart. DoModal settles the starting folder, builds the template and hands the object to
// FileDlgProc. FillList shows m_strFolder in the list box, while a double-click there and the
// default button both end in Choose. Choose either moves m_strFolder and refills the list, refuses
// the name with the dialog still open, or stores m_strPath and ends the dialog.
IMPLEMENT_DYNAMIC(CFileDialog, CObject)

namespace {

namespace fs = std::filesystem;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "*" and "?" patterns, ignoring case as file names do here.
bool Matches(const char* pat, const char* name) {
  if (*pat == 0) return *name == 0;
  // A star first tries to match nothing and, if the rest fails, swallows one character and tries
  // again. For "*.txt" and "A.TXT" the star takes "A", then ".txt" matches letter by letter
  // through Lower.
  if (*pat == '*') return Matches(pat + 1, name) || (*name && Matches(pat, name + 1));
  if (*name == 0) return false;
  return (*pat == '?' || Lower(*pat) == Lower(*name)) && Matches(pat + 1, name + 1);
}

bool MatchesAny(const CString& patterns, const CString& name) {
  if (patterns.IsEmpty()) return true;
  int start = 0;
  while (start <= patterns.GetLength()) {
    int end = patterns.Find(';', start);
    if (end < 0) end = patterns.GetLength();
    CString p = patterns.Mid(start, end - start);
    p.TrimLeft();
    p.TrimRight();
    // "*.*" is accepted before Matches sees it because it has to let through names without a dot
    // too, which the literal dot in the pattern would refuse.
    if (p == "*.*" || Matches(p, name)) return true;
    start = end + 1;
  }
  return false;
}

// The patterns of the chosen filter (its second text).
CString FilterPatterns(const OPENFILENAME& ofn) {
  if (ofn.lpstrFilter == NULL) return CString();
  const char* p = ofn.lpstrFilter;
  // The index counts pairs from 1, and 0 is taken as 1. With "Text|*.txt|All|*.*||" and index 2,
  // the walk steps over the first pair and returns "*.*". It stops at an empty string, so the list
  // has to end with one; an index past the end gives no patterns, and MatchesAny then accepts
  // every name.
  DWORD index = ofn.nFilterIndex ? ofn.nFilterIndex : 1;
  for (DWORD i = 1; *p; ++i) {
    const char* patterns = p + strlen(p) + 1;
    if (i == index) return patterns;
    p = patterns + strlen(patterns) + 1;
  }
  return CString();
}

INT_PTR CALLBACK FileDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CFileDialog*>(GetWindowLongPtrA(hDlg, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      self = reinterpret_cast<CFileDialog*>(lParam);
      SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
      SetDlgItemTextA(hDlg, AFX_IDC_FILE_NAME, self->m_ofn.lpstrFile);
      self->FillList(hDlg);
      return TRUE;
    case WM_COMMAND: {
      // The pointer is stored only at WM_INITDIALOG, so a command sent by a control before that
      // has no object to work on.
      if (self == NULL) break;
      WORD id = LOWORD(wParam), code = HIWORD(wParam);
      HWND list = GetDlgItem(hDlg, AFX_IDC_FILE_LIST);
      if (id == AFX_IDC_FILE_LIST && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        int sel = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
        if (sel < 0) return TRUE;
        char text[1024] = "";
        SendMessageA(list, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(text));
        CString item = text;
        // FillList ends folder names with a slash, the only mark that tells them from files here.
        // A selected file goes to the edit, a selected folder leaves the edit as it is, and a
        // double-click passes either to Choose.
        bool isFolder = !item.IsEmpty() && item[item.GetLength() - 1] == '/';
        if (code == LBN_SELCHANGE && !isFolder) SetDlgItemTextA(hDlg, AFX_IDC_FILE_NAME, item);
        if (code == LBN_DBLCLK) self->Choose(hDlg, item);
        return TRUE;
      }
      if (id == IDOK) {
        char text[1024] = "";
        GetDlgItemTextA(hDlg, AFX_IDC_FILE_NAME, text, sizeof text);
        self->Choose(hDlg, text);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_pParentWnd(pParentWnd) {
  memset(&m_ofn, 0, sizeof m_ofn);
  memset(m_szFile, 0, sizeof m_szFile);
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.Flags = dwFlags;
  // m_ofn points into this object's own buffer and strings, so these pointers hold only while the
  // object lives and m_strDefExt and m_strFilter stay unchanged.
  m_ofn.lpstrFile = m_szFile;
  m_ofn.nMaxFile = sizeof m_szFile;
  m_ofn.nFilterIndex = 1;
  if (lpszDefExt) m_strDefExt = lpszDefExt;
  m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? NULL : static_cast<LPCSTR>(m_strDefExt);
  if (lpszFileName) {
    m_strInitialName = lpszFileName;
    strncpy(m_szFile, lpszFileName, sizeof m_szFile - 1);
  }
  if (lpszFilter) {
    // "a|b|c|d||" becomes NUL-separated pairs.
    m_strFilter = lpszFilter;
    m_strFilter.Replace('|', '\0');
    m_ofn.lpstrFilter = m_strFilter;
  }
}

CFileDialog::~CFileDialog() = default;

void CFileDialog::FillList(HWND hDlg) {
  SetDlgItemTextA(hDlg, AFX_IDC_FILE_FOLDER, m_strFolder);
  HWND list = GetDlgItem(hDlg, AFX_IDC_FILE_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> folders, files;
  std::error_code ec;
  CString patterns = FilterPatterns(m_ofn);
  // The error_code forms report failure without throwing: a folder that can't be read ends the
  // loop, and the list shows what was gathered until then.
  for (fs::directory_iterator it(static_cast<LPCTSTR>(m_strFolder), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;  // hidden, as the desktop hides them
    if (it->is_directory(ec)) folders.push_back(name + "/");
    else if (MatchesAny(patterns, name.c_str())) files.push_back(name);
  }
  // The list box is created without LBS_SORT, so it keeps the order of insertion: the parent
  // entry, then folders, then files. Both groups are sorted by byte value, which puts "Z" before
  // "a".
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  if (m_strFolder != "/") SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("../"));
  for (const auto& f : folders) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  for (const auto& f : files) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
}

BOOL CFileDialog::Choose(HWND hDlg, const CString& nameIn) {
  CString name = nameIn;
  name.Replace('\\', '/');
  if (name.IsEmpty()) return FALSE;
  // A name is relative to the shown folder unless it starts with a slash. FullPath then resolves
  // the dots, so the entry "../" chosen in "/home/u" leads to "/home".
  CString path = name[0] == '/' ? name : m_strFolder + (m_strFolder == "/" ? "" : "/") + name;
  path = kest::afx::FullPath(path);
  while (path.GetLength() > 1 && path[path.GetLength() - 1] == '/') path = path.Left(path.GetLength() - 1);
  std::error_code ec;
  // A folder is entered, not chosen.
  if (fs::is_directory(static_cast<LPCTSTR>(path), ec)) {
    m_strFolder = path;
    SetDlgItemTextA(hDlg, AFX_IDC_FILE_NAME, "");
    FillList(hDlg);
    return FALSE;
  }
  CString title = kest::afx::FileTitle(path);
  // This comes before the checks below so that they look at the name that will be returned. With
  // the default "txt", "report" becomes "report.txt", while "notes.md" stays as it is because it
  // already has a dot.
  if (!m_strDefExt.IsEmpty() && title.Find('.') < 0) path += (m_strDefExt[0] == '.' ? "" : ".") + m_strDefExt;
  bool exists = fs::exists(static_cast<LPCTSTR>(path), ec);
  if (m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !exists) {
    AfxMessageBox(path + "\nFile not found.", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // For "/a.txt" the last slash is at 0, and one character is kept so that the folder is "/" and
  // not empty.
  CString folder = path.Left(path.ReverseFind('/') > 0 ? path.ReverseFind('/') : 1);
  if (!fs::is_directory(static_cast<LPCTSTR>(folder), ec)) {
    AfxMessageBox(folder + "\nThe folder does not exist.", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (!m_bOpenFileDialog && exists && (m_ofn.Flags & OFN_OVERWRITEPROMPT) &&
      AfxMessageBox(path + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return FALSE;
  m_strPath = path;
  EndDialog(hDlg, IDOK);
  return TRUE;
}

INT_PTR CFileDialog::DoModal() {
  // Where to start: the initial folder, the given name's folder, the documents folder.
  CString start = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
  CString given = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
  given.Replace('\\', '/');
  if (start.IsEmpty() && given.Find('/') >= 0) {
    start = given.Left(given.ReverseFind('/'));
    given = given.Mid(given.ReverseFind('/') + 1);
    strncpy(m_szFile, given, sizeof m_szFile - 1);
  }
  if (start.IsEmpty()) {
    CString docs = kest::afx::DefaultPrintOutput();
    start = docs.Left(docs.ReverseFind('/'));
  }
  m_strFolder = kest::afx::FullPath(start);
  using B = kest::afx::DialogTemplateBuilder;
  CString title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (m_bOpenFileDialog ? "Open" : "Save As");
  B tpl(title, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 260, 190);
  tpl.Add(B::kStatic, AFX_IDC_FILE_FOLDER, "", SS_LEFT | SS_NOPREFIX, 7, 7, 246, 10);
  tpl.Add(B::kListBox, AFX_IDC_FILE_LIST, "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 7, 20, 246, 120);
  tpl.Add(B::kStatic, 0xFFFF, "File &name:", SS_LEFT, 7, 148, 50, 8);
  tpl.Add(B::kEdit, AFX_IDC_FILE_NAME, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 146, 193, 12);
  tpl.Add(B::kButton, IDOK, m_bOpenFileDialog ? "&Open" : "&Save", BS_DEFPUSHBUTTON | WS_TABSTOP, 146, 168, 50, 14);
  tpl.Add(B::kButton, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 203, 168, 50, 14);
  CWnd* pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  m_ofn.hwndOwner = pOwner ? pOwner->GetSafeHwnd() : NULL;
  // Cleared so that a path from an earlier run can't pass for the result of this one.
  m_strPath.Empty();
  INT_PTR r = ::DialogBoxIndirectParamA(AfxGetInstanceHandle(), tpl.Get(), m_ofn.hwndOwner, FileDlgProc,
                                        reinterpret_cast<LPARAM>(this));
  if (r != IDOK || m_strPath.IsEmpty()) return IDCANCEL;
  strncpy(m_szFile, m_strPath, sizeof m_szFile - 1);
  m_szFile[sizeof m_szFile - 1] = 0;
  int slash = m_strPath.ReverseFind('/');
  // Both offsets index the path, and the extension's is 0 when the last dot is not in the name
  // itself. "/home/u/a.txt" gives 8 and 10, "/a.b/c" gives 5 and 0.
  m_ofn.nFileOffset = static_cast<WORD>(slash + 1);
  int dot = m_strPath.ReverseFind('.');
  m_ofn.nFileExtension = static_cast<WORD>(dot > slash ? dot + 1 : 0);
  return IDOK;
}

CString CFileDialog::GetFileName() const { return kest::afx::FileTitle(m_strPath); }

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot >= 0 ? name.Mid(dot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot >= 0 ? name.Left(dot) : name;
}

CString CFileDialog::GetFolderPath() const {
  int slash = m_strPath.ReverseFind('/');
  return slash > 0 ? m_strPath.Left(slash) : m_strFolder;
}
