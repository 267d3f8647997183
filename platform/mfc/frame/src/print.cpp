// The print dialog, the print job's state and the printing driver of views.
#include <afxwin.h>

#include <afxprint.h>
#include <afxstdres.h>

#include <cstdlib>
#include <cstdio>

#include "dlgbuild.h"
#include "framepriv.h"

// Settles the output file, paper, page range and copies of a print job, then drives a view's
// printing calls page by page into a PDF printer DC. CView::OnFilePrint runs the job:
// DoPreparePrinting fills the print info, through the dialog or from defaults, and leaves a DC in
// it, and the page loop then draws on that DC. The print and the setup dialog share one dialog
// procedure, with a pair of functions to fill the controls and read them back. Paper and
// orientation sit in global memory blocks that CWinApp keeps and lends to the dialogs, so a choice
// lasts until the next print. CPrintInfo owns the DC, so a CDC wrapped around it must detach
// before it goes.
IMPLEMENT_DYNAMIC(CPrintDialog, CObject)

// --- where the printer writes ---------------------------------------------------------

namespace kest::afx {
namespace {
// A static inside a function is built on first use, so the path can be set even while other
// globals are being constructed. An empty string means no override.
CString& OutputOverride() {
  static CString s;
  return s;
}

// The user's documents folder as the XDG user-dirs file names it, else home.
CString DocumentsDir() {
  CString home = getenv("HOME") ? getenv("HOME") : "";
  CString config = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  // The configuration folder is XDG_CONFIG_HOME, or .config below the home folder when that is
  // unset or empty.
  if (config.IsEmpty() && !home.IsEmpty()) config = home + "/.config";
  if (!config.IsEmpty()) {
    if (FILE* f = fopen(config + "/user-dirs.dirs", "r")) {
      char line[1024];
      CString found;
      while (fgets(line, sizeof line, f)) {
        CString s = line;
        s.TrimRight();
        if (s.Find("XDG_DOCUMENTS_DIR=") != 0) continue;
        // 18 is the length of the key with its equals sign. With the home folder /home/u, the
        // value "$HOME/Documents" loses its quotes, then the 5 characters of $HOME are replaced,
        // giving /home/u/Documents.
        CString v = s.Mid(18);
        v.Remove('"');
        if (v.Find("$HOME") == 0) v = home + v.Mid(5);
        // Relative values are ignored, and of several usable lines the last one wins.
        if (!v.IsEmpty() && v[0] == '/') found = v;
      }
      fclose(f);
      // A folder that is named but does not exist is passed over in favour of the home folder.
      if (!found.IsEmpty() && GetFileAttributesA(found) != INVALID_FILE_ATTRIBUTES) return found;
    }
  }
  return home.IsEmpty() ? CString(".") : home;
}
}  // namespace

CString DefaultPrintOutput() {
  if (!OutputOverride().IsEmpty()) return OutputOverride();
  return DocumentsDir() + "/print.pdf";
}

// NULL or an empty path removes the override, and the documents folder counts again.
void SetDefaultPrintOutput(LPCTSTR lpszPath) { OutputOverride() = lpszPath ? lpszPath : ""; }
}  // namespace kest::afx

// --- the print dialog --------------------------------------------------------------------

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_bPrintSetupOnly(bPrintSetupOnly) {
  // The zeroed structure gives NULL handles, which the later code reads as no DC and no printer
  // blocks yet.
  memset(&m_pd, 0, sizeof m_pd);
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = dwFlags;
  // PD_RETURNDC is what makes GetDefaults and DoModal create a printer DC, so a setup dialog ends
  // without one.
  if (bPrintSetupOnly) m_pd.Flags |= PD_PRINTSETUP;
  else m_pd.Flags |= PD_RETURNDC;
  m_pd.nCopies = 1;
  m_pd.nFromPage = 1;
  m_pd.nToPage = 1;
  m_pd.nMinPage = 1;
  // 0xFFFF stands for an unknown last page; DoPreparePrinting and OnFilePrint test for it.
  m_pd.nMaxPage = 0xFFFF;
  m_strOutput = kest::afx::DefaultPrintOutput();
}

// Frees neither the DC nor the printer blocks. For a print job ~CPrintInfo does that; blocks held
// by the application stay with it.
CPrintDialog::~CPrintDialog() = default;

// Can be called again after the output file or the paper has changed: the earlier DC is deleted
// first, and the new one takes m_strOutput as its port. Returns NULL on failure.
HDC CPrintDialog::CreatePrinterDC() {
  if (m_pd.hDC != NULL) ::DeleteDC(m_pd.hDC);
  m_pd.hDC = ::CreateDCA("PDF", "PDF", m_strOutput, GetDevMode());
  return m_pd.hDC;
}

// A block too small to hold a DEVMODEA counts as missing, so callers may read its fields once the
// result is not NULL.
LPDEVMODE CPrintDialog::GetDevMode() const {
  if (m_pd.hDevMode == NULL || ::GlobalSize(m_pd.hDevMode) < sizeof(DEVMODEA)) return NULL;
  return static_cast<LPDEVMODE>(::GlobalLock(m_pd.hDevMode));
}

// Prepares the job without showing a dialog. It returns to the default output path, dropping a
// file name set before.
BOOL CPrintDialog::GetDefaults() {
  m_strOutput = kest::afx::DefaultPrintOutput();
  if (m_pd.Flags & PD_RETURNDC) return CreatePrinterDC() != NULL;
  return TRUE;
}

BOOL CPrintDialog::GetDefaults(PRINTDLG& pd) {
  pd.nCopies = 1;
  return TRUE;
}

namespace {

enum : WORD { kIdPrinterName = 1090 };

void InitPrint(HWND hDlg, CPrintDialog* self) {
  SetDlgItemTextA(hDlg, AFX_IDC_PRINT_FILE, self->m_strOutput);
  SetDlgItemInt(hDlg, AFX_IDC_PRINT_FROM, self->m_pd.nFromPage, FALSE);
  SetDlgItemInt(hDlg, AFX_IDC_PRINT_TO, self->m_pd.nToPage, FALSE);
  SetDlgItemInt(hDlg, AFX_IDC_PRINT_COPIES, self->m_pd.nCopies ? self->m_pd.nCopies : 1, FALSE);
  BOOL range = (self->m_pd.Flags & PD_PAGENUMS) != 0;
  CheckRadioButton(hDlg, AFX_IDC_PRINT_ALL, AFX_IDC_PRINT_RANGE, range ? AFX_IDC_PRINT_RANGE : AFX_IDC_PRINT_ALL);
  // Without page numbers, or with a single page, the range cannot be chosen.
  BOOL canRange = !(self->m_pd.Flags & PD_NOPAGENUMS) && self->m_pd.nMinPage != self->m_pd.nMaxPage;
  EnableWindow(GetDlgItem(hDlg, AFX_IDC_PRINT_RANGE), canRange);
  EnableWindow(GetDlgItem(hDlg, AFX_IDC_PRINT_FROM), canRange);
  EnableWindow(GetDlgItem(hDlg, AFX_IDC_PRINT_TO), canRange);
}

// Called on OK alone, so a cancelled dialog leaves the settings as they were.
void TakePrint(HWND hDlg, CPrintDialog* self) {
  char file[1024] = "";
  GetDlgItemTextA(hDlg, AFX_IDC_PRINT_FILE, file, sizeof file);
  // An emptied file box keeps the path the dialog opened with.
  if (file[0]) self->m_strOutput = file;
  PRINTDLG& pd = self->m_pd;
  pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
  if (IsDlgButtonChecked(hDlg, AFX_IDC_PRINT_RANGE) == BST_CHECKED && !(pd.Flags & PD_NOPAGENUMS)) {
    pd.Flags |= PD_PAGENUMS;
    BOOL ok1 = FALSE, ok2 = FALSE;
    UINT from = GetDlgItemInt(hDlg, AFX_IDC_PRINT_FROM, &ok1, FALSE);
    UINT to = GetDlgItemInt(hDlg, AFX_IDC_PRINT_TO, &ok2, FALSE);
    // A range outside the document's pages is brought into it.
    if (!ok1) from = pd.nMinPage;
    if (!ok2) to = pd.nMaxPage;
    if (from < pd.nMinPage) from = pd.nMinPage;
    if (to > pd.nMaxPage) to = pd.nMaxPage;
    // The start gives way to the end. In a document of pages 1 to 5, typing 7 to 9 first cuts the
    // end to 5 and then the start to 5, so page 5 is printed; typing 4 to 2 prints page 2.
    if (from > to) from = to;
    pd.nFromPage = static_cast<WORD>(from);
    pd.nToPage = static_cast<WORD>(to);
  } else {
    pd.nFromPage = pd.nMinPage;
    pd.nToPage = pd.nMaxPage;
  }
  BOOL okCopies = FALSE;
  UINT copies = GetDlgItemInt(hDlg, AFX_IDC_PRINT_COPIES, &okCopies, FALSE);
  // Empty or unreadable input and 0 become 1, and 5000 becomes 999.
  pd.nCopies = static_cast<WORD>(okCopies && copies >= 1 ? (copies > 999 ? 999 : copies) : 1);
}

// --- the print setup dialog ------------------------------------------------------------

struct Paper {
  short id;
  const char* name;
};
// A4 comes first because InitSetup falls back to the first entry when the current paper is not in
// this table.
constexpr Paper kPapers[] = {{DMPAPER_A4, "A4 (210 x 297 mm)"},
                             {DMPAPER_LETTER, "Letter (8.5 x 11 in)"},
                             {DMPAPER_LEGAL, "Legal (8.5 x 14 in)"},
                             {DMPAPER_A3, "A3 (297 x 420 mm)"},
                             {DMPAPER_A5, "A5 (148 x 210 mm)"}};
constexpr const char* kPrinterName = "PDF file";

// The new block belongs to the caller. dmFields marks which members count: without its two bits
// InitSetup would ignore the orientation and paper stored here. The result is NULL if there is no
// memory.
HGLOBAL NewDevMode() {
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
  auto* dm = static_cast<LPDEVMODE>(::GlobalLock(h));
  if (dm == NULL) return h;
  lstrcpynA(reinterpret_cast<char*>(dm->dmDeviceName), "PDF", CCHDEVICENAME);
  dm->dmSize = sizeof(DEVMODEA);
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = DMPAPER_A4;
  ::GlobalUnlock(h);
  return h;
}

// Driver and device "PDF"; the port (the file) is chosen when printing.
HGLOBAL NewDevNames() {
  // The array is 9 bytes long with its closing zero. The driver name starts at 0, the device name
  // at 4, and the output offset of 8 lands on that closing zero, an empty port name.
  static const char kNames[] = "PDF\0PDF\0";
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES) + sizeof kNames);
  auto* dn = static_cast<LPDEVNAMES>(::GlobalLock(h));
  if (dn == NULL) return h;
  dn->wDriverOffset = sizeof(DEVNAMES);
  dn->wDeviceOffset = sizeof(DEVNAMES) + 4;
  dn->wOutputOffset = sizeof(DEVNAMES) + 8;
  dn->wDefault = DN_DEFAULTPRN;
  memcpy(reinterpret_cast<char*>(dn) + sizeof(DEVNAMES), kNames, sizeof kNames);
  ::GlobalUnlock(h);
  return h;
}

void InitSetup(HWND hDlg, CPrintDialog* self) {
  const DEVMODEA* dm = self->GetDevMode();
  // With no block, or with the field not marked as set, the dialog opens on A4 and portrait.
  const short paper = dm != NULL && (dm->dmFields & DM_PAPERSIZE) ? dm->dmPaperSize : DMPAPER_A4;
  const bool landscape = dm != NULL && (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE;
  HWND printer = GetDlgItem(hDlg, AFX_IDC_PRINT_PRINTER);
  SendMessageA(printer, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kPrinterName));
  SendMessageA(printer, CB_SETCURSEL, 0, 0);
  HWND papers = GetDlgItem(hDlg, AFX_IDC_PRINT_PAPER);
  for (const Paper& p : kPapers) {
    const LRESULT i = SendMessageA(papers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
    // The paper's id travels with the list entry, so TakeSetup reads it back without relying on
    // the order of the table.
    SendMessageA(papers, CB_SETITEMDATA, static_cast<WPARAM>(i), p.id);
    if (p.id == paper) SendMessageA(papers, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  }
  if (SendMessageA(papers, CB_GETCURSEL, 0, 0) == CB_ERR) SendMessageA(papers, CB_SETCURSEL, 0, 0);
  CheckRadioButton(hDlg, AFX_IDC_PRINT_PORTRAIT, AFX_IDC_PRINT_LANDSCAPE,
                   landscape ? AFX_IDC_PRINT_LANDSCAPE : AFX_IDC_PRINT_PORTRAIT);
}

void TakeSetup(HWND hDlg, CPrintDialog* self) {
  PRINTDLG& pd = self->m_pd;
  if (pd.hDevMode == NULL || self->GetDevMode() == NULL) {
    if (pd.hDevMode != NULL) ::GlobalFree(pd.hDevMode);
    pd.hDevMode = NewDevMode();
  }
  if (pd.hDevNames == NULL) pd.hDevNames = NewDevNames();
  HWND papers = GetDlgItem(hDlg, AFX_IDC_PRINT_PAPER);
  const LRESULT sel = SendMessageA(papers, CB_GETCURSEL, 0, 0);
  if (LPDEVMODE dm = self->GetDevMode()) {
    // The bits are added to those already there, so other settings in the block stay valid. With
    // nothing selected in the list the old paper is kept.
    dm->dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
    if (sel != CB_ERR) dm->dmPaperSize = static_cast<short>(SendMessageA(papers, CB_GETITEMDATA, sel, 0));
    dm->dmOrientation = static_cast<short>(
        IsDlgButtonChecked(hDlg, AFX_IDC_PRINT_LANDSCAPE) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    ::GlobalUnlock(pd.hDevMode);
  }
}

// The print and the print setup dialog differ only in what they show and
// what they take back on OK.
struct DialogParts {
  // DoModal keeps this on its stack and passes its address to the dialog, which works because the
  // modal call returns only after the dialog has ended.
  CPrintDialog* self;
  void (*init)(HWND, CPrintDialog*);
  void (*take)(HWND, CPrintDialog*);
};

// The DialogParts pointer arrives with WM_INITDIALOG and is kept in DWLP_USER. Messages sent
// before that find NULL there, hence the test under IDOK.
INT_PTR CALLBACK PrintDialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* parts = reinterpret_cast<DialogParts*>(GetWindowLongPtrA(hDlg, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      parts = reinterpret_cast<DialogParts*>(lParam);
      SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
      parts->init(hDlg, parts->self);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK && parts != NULL) {
        // Reads the controls before the dialog is ended; Cancel skips this step and so discards
        // what was typed.
        parts->take(hDlg, parts->self);
        EndDialog(hDlg, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

INT_PTR CPrintDialog::DoModal() {
  using B = kest::afx::DialogTemplateBuilder;
  const bool setup = m_bPrintSetupOnly != FALSE;
  B tpl(setup ? "Print Setup" : "Print", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 220, setup ? 122 : 140);
  if (setup) {
    // The order of the Add calls is the tab order, and the mnemonic of a label moves the focus to
    // the next control that can take it. A label must therefore come right before its field.
    tpl.Add(B::kStatic, 0xFFFF, "&Printer:", SS_LEFT, 7, 9, 40, 8);
    tpl.Add(B::kComboBox, AFX_IDC_PRINT_PRINTER, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 7, 163, 60);
    tpl.Add(B::kStatic, 0xFFFF, "Pap&er:", SS_LEFT, 7, 29, 40, 8);
    tpl.Add(B::kComboBox, AFX_IDC_PRINT_PAPER, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 27, 163, 80);
    tpl.Add(B::kButton, 0xFFFF, "Orientation", BS_GROUPBOX, 7, 46, 206, 46);
    tpl.Add(B::kButton, AFX_IDC_PRINT_PORTRAIT, "P&ortrait", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 16, 60, 80,
            10);
    tpl.Add(B::kButton, AFX_IDC_PRINT_LANDSCAPE, "&Landscape", BS_AUTORADIOBUTTON, 16, 75, 80, 10);
    tpl.Add(B::kButton, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 106, 101, 50, 14);
    tpl.Add(B::kButton, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 163, 101, 50, 14);
  } else {
    tpl.Add(B::kStatic, 0xFFFF, "Printer:", SS_LEFT, 7, 9, 40, 8);
    tpl.Add(B::kStatic, kIdPrinterName, "PDF file", SS_LEFT, 50, 9, 160, 8);
    tpl.Add(B::kStatic, 0xFFFF, "&File:", SS_LEFT, 7, 25, 40, 8);
    tpl.Add(B::kEdit, AFX_IDC_PRINT_FILE, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 23, 163, 12);
    // WS_GROUP opens the radio group, which runs until the next control with that style, the from
    // box. All and Pages switch each other off within it.
    tpl.Add(B::kButton, AFX_IDC_PRINT_ALL, "&All", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 7, 45, 60, 10);
    tpl.Add(B::kButton, AFX_IDC_PRINT_RANGE, "Pa&ges", BS_AUTORADIOBUTTON, 7, 60, 40, 10);
    tpl.Add(B::kStatic, 0xFFFF, "&from:", SS_LEFT, 50, 61, 22, 8);
    tpl.Add(B::kEdit, AFX_IDC_PRINT_FROM, "", WS_BORDER | WS_TABSTOP | WS_GROUP, 74, 59, 30, 12);
    tpl.Add(B::kStatic, 0xFFFF, "&to:", SS_LEFT, 110, 61, 14, 8);
    tpl.Add(B::kEdit, AFX_IDC_PRINT_TO, "", WS_BORDER | WS_TABSTOP, 126, 59, 30, 12);
    tpl.Add(B::kStatic, 0xFFFF, "&Copies:", SS_LEFT, 7, 82, 40, 8);
    tpl.Add(B::kEdit, AFX_IDC_PRINT_COPIES, "", WS_BORDER | WS_TABSTOP, 50, 80, 30, 12);
    tpl.Add(B::kButton, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 106, 118, 50, 14);
    tpl.Add(B::kButton, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 163, 118, 50, 14);
  }
  m_pd.hwndOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : (AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : NULL);
  DialogParts parts{this, setup ? InitSetup : InitPrint, setup ? TakeSetup : TakePrint};
  INT_PTR result = ::DialogBoxIndirectParamA(AfxGetInstanceHandle(), tpl.Get(), m_pd.hwndOwner, PrintDialogProc,
                                             reinterpret_cast<LPARAM>(&parts));
  // Other results, among them a failure to open the dialog, count as a cancel.
  if (result != IDOK) return IDCANCEL;
  // The DC is made after the dialog because the file name typed there is its port. If that fails
  // the caller sees a cancel, so for a print dialog IDOK means a DC is ready.
  if ((m_pd.Flags & PD_RETURNDC) && CreatePrinterDC() == NULL) return IDCANCEL;
  return IDOK;
}

// --- the print job -----------------------------------------------------------------------

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)),
      m_bDocObject(FALSE),
      m_bDirect(FALSE),
      m_bPreview(FALSE),
      m_bContinuePrinting(TRUE),
      m_nCurPage(1),
      m_nNumPreviewPages(0),
      m_lpUserData(NULL),
      m_rectDraw(0, 0, 0, 0),
      m_nOffsetPage(0),
      m_nJobNumber(0) {
  // The page count starts as unknown; a view narrows it while preparing or beginning the job.
  SetMinPage(1);
  SetMaxPage(0xFFFF);
  m_pPD->m_pd.nFromPage = 1;
  m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() {
  if (m_pPD != NULL && m_pPD->m_pd.hDC != NULL) ::DeleteDC(m_pPD->m_pd.hDC);
  // Printer blocks the dialog made for this job alone; the application's stay.
  CWinApp* pApp = AfxGetApp();
  if (m_pPD != NULL && m_pPD->m_pd.hDevMode != NULL && (pApp == NULL || pApp->m_hDevMode != m_pPD->m_pd.hDevMode))
    ::GlobalFree(m_pPD->m_pd.hDevMode);
  if (m_pPD != NULL && m_pPD->m_pd.hDevNames != NULL && (pApp == NULL || pApp->m_hDevNames != m_pPD->m_pd.hDevNames))
    ::GlobalFree(m_pPD->m_pd.hDevNames);
  // Comes last, since the DC and block handles tested above live inside the dialog object.
  delete m_pPD;
}

// --- the application's printer ---------------------------------------------------------

void CWinApp::OnFilePrintSetup() {
  // The result can be ignored because DoPrintDialog itself hands new blocks to the application.
  CPrintDialog dialog(TRUE);
  DoPrintDialog(&dialog);
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD) {
  // The dialog works on the application's own handles, not on copies. That is why ~CPrintInfo
  // compares them before freeing.
  pPD->m_pd.hDevMode = m_hDevMode;
  pPD->m_pd.hDevNames = m_hDevNames;
  const INT_PTR result = pPD->DoModal();
  // The dialog changes the blocks in place or makes them; either way the
  // application keeps them for the next print.
  if (pPD->m_pd.hDevMode != m_hDevMode || pPD->m_pd.hDevNames != m_hDevNames)
    SelectPrinter(pPD->m_pd.hDevNames, pPD->m_pd.hDevMode);
  return result;
}

// Makes the A4 portrait defaults on first use and lends out the same handles afterwards; the
// caller must not free them.
BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg) {
  if (pPrintDlg == NULL) return FALSE;
  if (m_hDevMode == NULL) m_hDevMode = NewDevMode();
  if (m_hDevNames == NULL) m_hDevNames = NewDevNames();
  pPrintDlg->hDevMode = m_hDevMode;
  pPrintDlg->hDevNames = m_hDevNames;
  return m_hDevMode != NULL && m_hDevNames != NULL;
}

// Takes ownership of both blocks. A handle passed in again is not freed, so one block can be
// replaced while the other stays. With bFreeOld FALSE the old blocks are left to the caller.
void CWinApp::SelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld) {
  if (bFreeOld) {
    if (m_hDevMode != NULL && m_hDevMode != hDevMode) ::GlobalFree(m_hDevMode);
    if (m_hDevNames != NULL && m_hDevNames != hDevNames) ::GlobalFree(m_hDevNames);
  }
  m_hDevMode = hDevMode;
  m_hDevNames = hDevNames;
}

// --- the printing driver of views -------------------------------------------------------

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  // TRUE means that the DC is ready and the page range is filled in, on the silent path as well as
  // after the dialog.
  CPrintDialog* pPD = pInfo->m_pPD;
  CWinApp* pApp = AfxGetApp();
  if (pInfo->m_bPreview || pInfo->m_bDirect) {
    // The printer chosen with Print Setup (else the default), without asking.
    if (pPD->m_pd.hDC == NULL && pApp != NULL) pApp->GetPrinterDeviceDefaults(&pPD->m_pd);
    // The application's blocks are fetched first because the DC created here takes its paper and
    // orientation from them.
    if (pPD->m_pd.hDC == NULL && !pPD->GetDefaults()) return FALSE;
    if (pPD->m_pd.hDC == NULL && pPD->CreatePrinterDC() == NULL) return FALSE;
    pPD->m_pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
    pPD->m_pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
    return TRUE;
  }
  // The dialog shows the document's page range; a cancel ends the job.
  pPD->m_pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
  pPD->m_pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
  // With a known last page the user may choose a range, even if page numbers were switched off
  // before.
  if (pInfo->GetMaxPage() != 0xFFFF) pPD->m_pd.Flags &= ~PD_NOPAGENUMS;
  pPD->m_pParentWnd = GetParentFrame();
  return (pApp != NULL ? pApp->DoPrintDialog(pPD) : pPD->DoModal()) == IDOK;
}

void CView::OnFilePrint() {
  // Lives on the stack, so its destructor deletes the printer DC on each return below.
  CPrintInfo printInfo;
  const MSG* pMsg = GetCurrentMessage();
  if (pMsg != NULL && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT)
    printInfo.m_bDirect = TRUE;
  if (!OnPreparePrinting(&printInfo)) return;
  if (printInfo.m_pPD->m_pd.hDC == NULL) return;  // OnPreparePrinting did not prepare a printer

  CString strTitle;
  CDocument* pDoc = GetDocument();
  if (pDoc != NULL) strTitle = pDoc->GetTitle();
  else if (GetParentFrame() != NULL) GetParentFrame()->GetWindowText(strTitle);
  if (strTitle.GetLength() > 31) strTitle = strTitle.Left(31);
  // docInfo holds pointers into this string and the title, so both must stay alive and unchanged
  // until StartDoc.
  CString strOutput = printInfo.m_pPD->GetPortName();
  DOCINFOA docInfo;
  memset(&docInfo, 0, sizeof docInfo);
  docInfo.cbSize = sizeof docInfo;
  docInfo.lpszDocName = strTitle;
  docInfo.lpszOutput = strOutput;

  CDC dcPrint;
  dcPrint.Attach(printInfo.m_pPD->m_pd.hDC);
  dcPrint.m_bPrinting = TRUE;
  // Called before the range is read below, so a view can still set its page limits here. Once this
  // has run, OnEndPrinting must follow on each way out.
  OnBeginPrinting(&dcPrint, &printInfo);
  CWnd* pMain = AfxGetMainWnd();
  // Keeps the user from closing or changing the document during the job; both ways out enable the
  // window again.
  if (pMain != NULL) pMain->EnableWindow(FALSE);
  if (dcPrint.StartDoc(&docInfo) <= 0) {
    if (pMain != NULL) pMain->EnableWindow(TRUE);
    OnEndPrinting(&dcPrint, &printInfo);
    dcPrint.Detach();  // the print info deletes the DC
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
    return;
  }
  // The chosen range, kept within the document's pages.
  UINT nEndPage = printInfo.GetToPage();
  UINT nStartPage = printInfo.GetFromPage();
  // Both ends are raised to the first page and cut to the last, whatever the dialog left: a range
  // of 0 to 0 prints the first page.
  if (nEndPage < printInfo.GetMinPage()) nEndPage = printInfo.GetMinPage();
  if (nEndPage > printInfo.GetMaxPage()) nEndPage = printInfo.GetMaxPage();
  if (nStartPage < printInfo.GetMinPage()) nStartPage = printInfo.GetMinPage();
  if (nStartPage > printInfo.GetMaxPage()) nStartPage = printInfo.GetMaxPage();
  int nStep = (nEndPage >= nStartPage) ? 1 : -1;
  // The end becomes the page after the last one. For 3 to 5 it is 6; for 5 to 3 the step is -1 and
  // the end 2, so pages 5, 4 and 3 are printed. 0xFFFF is left alone, and such a job relies on
  // OnPrepareDC clearing m_bContinuePrinting.
  nEndPage = (nEndPage == 0xFFFF) ? 0xFFFF : nEndPage + nStep;

  BOOL bError = FALSE;
  int copies = printInfo.m_pPD->GetCopies() > 0 ? printInfo.m_pPD->GetCopies() : 1;
  // Copies come out as whole sets inside one document: two copies of three pages print 1 2 3 1 2
  // 3.
  for (int copy = 0; copy < copies && !bError; ++copy) {
    for (printInfo.m_nCurPage = nStartPage; printInfo.m_nCurPage != nEndPage; printInfo.m_nCurPage += nStep) {
      // The first call lets the view say that no page is left before StartPage would add a blank
      // one. It also sets the mapping that DPtoLP needs for m_rectDraw.
      OnPrepareDC(&dcPrint, &printInfo);
      if (!printInfo.m_bContinuePrinting) break;
      printInfo.m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
      dcPrint.DPtoLP(&printInfo.m_rectDraw);
      if (dcPrint.StartPage() < 0) {
        bError = TRUE;
        break;
      }
      // A new page starts with default attributes: prepare again.
      OnPrepareDC(&dcPrint, &printInfo);
      OnPrint(&dcPrint, &printInfo);
      if (dcPrint.EndPage() < 0) {
        bError = TRUE;
        break;
      }
    }
  }
  // After a page error the document is aborted rather than completed.
  if (!bError) dcPrint.EndDoc();
  else dcPrint.AbortDoc();
  if (pMain != NULL) pMain->EnableWindow(TRUE);
  // The view still gets an attached DC here; the handle is released afterwards and deleted with
  // printInfo.
  OnEndPrinting(&dcPrint, &printInfo);
  dcPrint.Detach();
}
