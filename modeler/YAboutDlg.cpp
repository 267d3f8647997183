/*
 * Shows the About box, with the program's version and a framed icon, and from it a list of the
 * modules in the program's directory. Both dialogs read their texts through QueryVersionText. Each
 * row of the module list owns a heap-allocated path, kept as the row's item data. These paths must
 * be freed while the list window still exists, so the closing handlers and the destructor all go
 * through FreeRowPaths, which can be called repeatedly.
 */
#include "YAboutDlg.h"

#include <winver.h>

#include <algorithm>

#include "YAtrium.h"
#include "YListView.h"
#include "res/resource.h"

namespace {
// The program's directory without its last separator.
CString ProgramDirectory() {
  CString dir;
  if (auto* shell = dynamic_cast<YAtrium*>(AfxGetApp())) dir = shell->GetProgramDir();
  // FindModules adds its own separator. A path that is just one separator is kept, since cutting
  // it would leave nothing.
  if (dir.GetLength() > 1 && (dir.Right(1) == "\\" || dir.Right(1) == "/")) dir = dir.Left(dir.GetLength() - 1);
  return dir;
}

CString ProgramFile() {
  // Zeroed and one longer than the size passed on, so the text is always terminated, and empty if
  // the call fails.
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(NULL, path, MAX_PATH);
  return path;
}
}  // namespace

// --- the big icon -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(YBigIcon, CButton)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL YBigIcon::OnEraseBkgnd(CDC* dc) {
  (void)dc;
  // Claims that the background is done, so that Windows does not erase it before DrawItem paints.
  return TRUE;
}

void YBigIcon::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  CRect client;
  GetClientRect(&client);
  const int w = client.Width();
  const int h = client.Height();
  HICON icon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
  if (icon == NULL) return;
  CPen* oldPen = dc->SelectObject(CPen::FromHandle(static_cast<HPEN>(::GetStockObject(BLACK_PEN))));
  // The frame leaves 4 pixels free at the right and the bottom for the shadow. With w = 72 the
  // frame is 68 wide, the right strip runs from 68 to 72, and the icon is drawn 62 wide from 2.
  // The strips start 4 pixels in, which makes the shadow look offset.
  dc->Rectangle(0, 0, w - 4, h - 4);
  dc->SelectObject(oldPen);
  const HBRUSH shadow = static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH));
  const RECT right = {w - 4, 4, w, h};
  const RECT bottom = {4, h - 4, w, h};
  ::FillRect(dc->m_hDC, &right, shadow);
  ::FillRect(dc->m_hDC, &bottom, shadow);
  // The icon at twice its size inside the frame.
  if (!::DrawIconEx(dc->m_hDC, 2, 2, icon, w - 10, h - 10, 0, NULL, DI_NORMAL)) ::DrawIcon(dc->m_hDC, 2, 2, icon);
}

// --- the About box ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(YAboutDlg, CDialog)
  ON_BN_CLICKED(IDC_ABOUT_MODULES, OnModules)
END_MESSAGE_MAP()

YAboutDlg::YAboutDlg() : CDialog(IDD_ABOUT) {}

// TRUE means that the file has a version block, not that the string was found: a missing name, or
// strings stored under another language or code page than 040904E4, give TRUE with an empty text.
// On FALSE the text is left as it was.
BOOL YAboutDlg::QueryVersionText(const char* path, const char* name, CString* text) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return FALSE;
  std::vector<char> info(size);
  if (!GetFileVersionInfoA(path, 0, size, info.data())) return FALSE;
  const CString query = CString("\\StringFileInfo\\040904E4\\") + name;
  LPVOID value = nullptr;
  UINT length = 0;
  text->Empty();
  // The value points into info, so it is copied before that buffer goes away.
  if (VerQueryValueA(info.data(), query, &value, &length) && length > 0) *text = static_cast<const char*>(value);
  return TRUE;
}

BOOL YAboutDlg::OnInitDialog() {
  CString version;
  const BOOL hasVersion = QueryVersionText(ProgramFile(), "ProductVersion", &version);
  CDialog::OnInitDialog();
  // Without a version block the version line stays empty; the icon is shown either way.
  if (CWnd* label = GetDlgItem(IDC_ABOUT_VERSION)) {
    CString format;
    // The label's text from the dialog resource serves as the format into which the version is
    // put.
    label->GetWindowText(format);
    CString text;
    if (hasVersion) text.Format(format, static_cast<LPCTSTR>(version));
    label->SetWindowText(text);
  }
  // Subclassing routes the control's drawing to YBigIcon::DrawItem. The size leaves 8 pixels
  // beyond the doubled icon for frame and shadow: 2 * 32 + 8 = 72 for a 32 pixel icon.
  if (m_bigIcon.SubclassDlgItem(IDC_ABOUT_ICON, this)) {
    m_bigIcon.SetWindowPos(NULL, 0, 0, 2 * GetSystemMetrics(SM_CXICON) + 8, 2 * GetSystemMetrics(SM_CYICON) + 8,
                           SWP_NOMOVE | SWP_NOZORDER);
  }
  return TRUE;
}

void YAboutDlg::OnModules() {
  YModuleDlg modules(this);
  if (auto* shell = dynamic_cast<YAtrium*>(AfxGetApp()))
    shell->RunDialog(&modules);
  else
    modules.DoModal();
}

// --- the module list --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(YModuleDlg, CDialog)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_MODULE_LIST, OnColumnClick)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

YModuleDlg::YModuleDlg(CWnd* parent) : CDialog(IDD_MODULES, parent) {}

// The list member still exists while this body runs, so its window handle can be checked.
YModuleDlg::~YModuleDlg() { FreeRowPaths(); }

// Puts the placeholder text wherever a string is missing or empty. The result tells whether
// version blocks could be read, so it can be TRUE although a placeholder was used.
BOOL YModuleDlg::GetVersionTexts(const char* path, CString& description, CString& version) {
  CString readDescription;
  CString readVersion;
  const BOOL has = YAboutDlg::QueryVersionText(path, "FileDescription", &readDescription) &&
                   YAboutDlg::QueryVersionText(path, "FileVersion", &readVersion);
  if (has && !readDescription.IsEmpty())
    description = readDescription;
  else
    description.LoadString(IDS_NO_DESCRIPTION);
  if (has && !readVersion.IsEmpty())
    version = readVersion;
  else
    version.LoadString(IDS_NO_VERSION);
  return has;
}

int CALLBACK YModuleDlg::CompareModulePaths(LPARAM first, LPARAM second, LPARAM) {
  const auto* a = reinterpret_cast<const CString*>(first);
  const auto* b = reinterpret_cast<const CString*>(second);
  return a->CompareNoCase(*b);
}

std::vector<YModuleDlg::Module> YModuleDlg::FindModules(const CString& directory) {
  std::vector<Module> modules;
  for (const char* pattern : {"*.ocx", "*.dll", "*.so", "*.exe"}) {
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA(directory + "/" + pattern, &found);
    // No file matches this pattern; the others are still tried.
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      Module module;
      module.name = found.cFileName;
      module.path = directory + "/" + found.cFileName;
      GetVersionTexts(module.path, module.description, module.version);
      modules.push_back(module);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  // The passes collect files by extension, so b.dll is found before a.exe. Sorting by path without
  // regard to case puts a.exe first, and OnInitDialog relies on that order.
  std::sort(modules.begin(), modules.end(),
            [](const Module& a, const Module& b) { return a.path.CompareNoCase(b.path) < 0; });
  return modules;
}

void YModuleDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MODULE_DIR, m_staticDir);
  DDX_Control(pDX, IDC_MODULE_LIST, m_listModules);
}

namespace {
// Gives 0 when the row cannot be read, since the item starts zeroed. The cast is needed because
// SendMessage is not const; the message itself only reads.
LPARAM RowData(const CWnd& list, int row) {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  const_cast<CWnd&>(list).SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  return item.lParam;
}
}  // namespace

int YModuleDlg::GetRowCount() const { return ylist::RowCount(m_listModules); }

CString YModuleDlg::GetRowText(int row, int subItem) const {
  char buffer[260] = {};
  LVITEMA item = {};
  item.iSubItem = subItem;
  item.pszText = buffer;
  // The size includes the terminator, so texts longer than 259 characters are cut.
  item.cchTextMax = sizeof buffer;
  const_cast<CWnd&>(m_listModules).SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                                                reinterpret_cast<LPARAM>(&item));
  return buffer;
}

BOOL YModuleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWaitCursor wait;
  // The last argument is the subitem a column shows and must agree with the SetText calls below: 0
  // file name, 1 version, 2 description.
  ylist::InsertColumn(m_listModules, 0, IDS_MODULE_VERSION, 100, 1);
  ylist::InsertColumn(m_listModules, 2, IDS_MODULE_DESCRIPTION, 250, 2);
  ylist::InsertColumn(m_listModules, 1, IDS_MODULE_FILE, 150, 0);
  const CString directory = ProgramDirectory();
  m_staticDir.SetWindowText(directory);
  // Already in path order, so every row goes at the end.
  for (const Module& module : FindModules(directory)) {
    // The row takes over the new string, which lives until FreeRowPaths deletes it.
    const int row = ylist::AppendRow(m_listModules, module.name, reinterpret_cast<LPARAM>(new CString(module.path)));
    ylist::SetText(m_listModules, row, 2, module.description);
    ylist::SetText(m_listModules, row, 1, module.version);
  }
  return TRUE;
}

void YModuleDlg::OnColumnClick(NMHDR* header, LRESULT* result) {
  (void)header;
  *result = 0;  // the list keeps its order
}

// Does nothing before the list window is created or after it is gone. Setting the item data to 0
// after the delete makes a second pass delete null, which has no effect. Closing with OK needs
// this: OnOK frees the paths, and OnDestroy then goes over the same rows.
void YModuleDlg::FreeRowPaths() {
  if (m_listModules.m_hWnd == NULL || !::IsWindow(m_listModules.m_hWnd)) return;
  for (int i = 0; i < GetRowCount(); ++i) {
    delete reinterpret_cast<CString*>(RowData(m_listModules, i));
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    m_listModules.SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
}

void YModuleDlg::OnDestroy() {
  // WM_DESTROY reaches the dialog before its child windows are destroyed, so the rows can still be
  // read. This also covers closing without OK.
  FreeRowPaths();
  CDialog::OnDestroy();
}

void YModuleDlg::OnOK() {
  FreeRowPaths();
  CDialog::OnOK();
}
