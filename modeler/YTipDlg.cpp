/*
 * Shows tips read line by line from a text file, keeping its state in the profile section "Tip".
 * The constructor opens the file, seeks to the saved position and reads the first tip, so the text
 * is ready before the dialog is shown; Next reads on through the same open file. The destructor
 * stores the position after the last line read, however the dialog was closed, whereas the
 * start-up choice is written by OK alone.
 */
#include "YTipDlg.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "YAtrium.h"
#include "res/resource.h"

namespace {
constexpr const char* kSection = "Tip";
constexpr int kLineBuffer = 1000;
}  // namespace

BEGIN_MESSAGE_MAP(YTipDlg, CDialog)
  ON_BN_CLICKED(IDC_TIP_NEXT, OnNextTip)
  ON_BN_CLICKED(IDC_TIP_STARTUP, OnStartup)
  ON_WM_CTLCOLOR()
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL YTipDlg::IsTipLine(const char* line) {
  // Only the first character counts: an indented line is skipped like a blank one or one starting
  // with a semicolon.
  return line[0] != '\0' && line[0] != ' ' && line[0] != '\t' && line[0] != '\n' && line[0] != '\r' &&
         line[0] != ';';
}

CString YTipDlg::FileTimeStamp(const CString& path) {
  struct stat info = {};
  if (stat(path, &info) != 0) return CString();
  // ctime ends its text with a newline, which TrimRight removes before the stamp is compared and
  // stored.
  CString stamp = std::ctime(&info.st_ctime);
  stamp.TrimRight();
  return stamp;
}

YTipDlg::YTipDlg(CWnd* parent, const CString& tipsFile) : CDialog(IDD_TIP, parent) {
  CWinApp* app = AfxGetApp();
  // Stored inverted: 1 means do not show, so a missing entry leaves the box ticked.
  if (app->GetProfileInt(kSection, "StartUp", 0) != 0) m_bShowAtStartup = FALSE;
  long position = static_cast<long>(app->GetProfileInt(kSection, "FilePos", 0));

  CString path = tipsFile;
  if (path.IsEmpty()) {
    CString name;
    name.LoadString(IDS_TIPS_FILE);
    auto* shell = dynamic_cast<YAtrium*>(app);
    path = (shell != nullptr ? shell->GetProgramDir() : CString()) + name;
  }
  m_pTipsFile = std::fopen(path, "r");
  if (m_pTipsFile == nullptr) {
    m_strTipText.LoadString(IDS_TIPS_MISSING);
    return;
  }
  // A new file starts at its first tip.
  const CString stamp = FileTimeStamp(path);
  if (stamp != app->GetProfileString(kSection, "TimeStamp", "")) {
    // An offset into the earlier file could fall in the middle of a line of the new one.
    position = 0;
    app->WriteProfileString(kSection, "TimeStamp", stamp);
  }
  if (std::fseek(m_pTipsFile, position, SEEK_SET) != 0) {
    AfxMessageBox(IDS_TIPS_DAMAGED, MB_OK);
    return;
  }
  ReadNextTip(m_strTipText);
}

YTipDlg::~YTipDlg() {
  if (m_pTipsFile == nullptr) return;
  AfxGetApp()->WriteProfileInt(kSection, "FilePos", static_cast<int>(std::ftell(m_pTipsFile)));
  std::fclose(m_pTipsFile);
}

void YTipDlg::ReadNextTip(CString& out) {
  out.Empty();
  if (m_pTipsFile == nullptr) return;
  char line[kLineBuffer];
  // One pass over the whole file at most, so a file without tips ends too.
  bool wrapped = false;
  for (;;) {
    if (std::fgets(line, kLineBuffer, m_pTipsFile) == nullptr) {
      // Second end of file in one call: no tip was found, and out stays empty. A saved position at
      // the end of the file meets the first end at once, rewinds and returns the first tip.
      if (wrapped) return;
      wrapped = true;
      if (std::fseek(m_pTipsFile, 0, SEEK_SET) != 0) {
        AfxMessageBox(IDS_TIPS_DAMAGED, MB_OK);
        return;
      }
      continue;
    }
    if (IsTipLine(line)) {
      out = line;
      return;
    }
  }
}

void YTipDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_TIP_STARTUP, m_bShowAtStartup);
  DDX_Text(pDX, IDC_TIP_TEXT, m_strTipText);
}

BOOL YTipDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pTipsFile == nullptr) GetDlgItem(IDC_TIP_NEXT)->EnableWindow(FALSE);
  return TRUE;
}

void YTipDlg::OnNextTip() {
  ReadNextTip(m_strTipText);
  UpdateData(FALSE);
}

// Copies the tick into the member at each click; otherwise the UpdateData(FALSE) in OnNextTip
// would put the old state back.
void YTipDlg::OnStartup() { UpdateData(TRUE); }

void YTipDlg::OnOK() {
  // The base OnOK copies the controls to the members, so the write below sees the final tick.
  CDialog::OnOK();
  AfxGetApp()->WriteProfileInt(kSection, "StartUp", m_bShowAtStartup ? 0 : 1);
}

HBRUSH YTipDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_TIP_TEXT)
    return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void YTipDlg::OnPaint() {
  CPaintDC dc(this);
  CWnd* band = GetDlgItem(IDC_TIP_BAND);
  if (band == nullptr) return;
  CRect rect;
  band->GetWindowRect(&rect);
  ScreenToClient(&rect);
  ::FillRect(dc.m_hDC, &rect, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  CBitmap bitmap;
  int height = 0;
  int width = 0;
  if (bitmap.LoadBitmap(IDB_HEADING)) {
    BITMAP info = {};
    bitmap.GetBitmap(&info);
    height = info.bmHeight;
    width = info.bmWidth;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&bitmap);
    dc.BitBlt(rect.left, rect.top, std::min(width, rect.Width()), height, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
  }
  CString heading;
  heading.LoadString(IDS_TIP_HEADING);
  CRect text(rect.left + width, rect.top, rect.right, rect.top + height);
  dc.SetBkMode(TRANSPARENT);
  // A paint DC starts with the system font, not the dialog's.
  CFont* oldFont = dc.SelectObject(GetFont());
  dc.DrawText(heading, &text, DT_SINGLELINE | DT_VCENTER);
  dc.SelectObject(oldFont);
}
