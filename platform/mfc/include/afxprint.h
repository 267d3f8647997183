// Printing: the print job's state, the print dialog (the printer writes a PDF
// file) and print preview.
#pragma once

#include <afxwin.h>

#include "afxdocview.h"

// --- the print dialog's record ---------------------------------------------------------------

#ifndef PD_ALLPAGES
#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000

typedef struct tagPDA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  void* lpfnPrintHook;
  void* lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
} PRINTDLGA, *LPPRINTDLGA, PRINTDLG, *LPPRINTDLG;
#endif

#ifndef DN_DEFAULTPRN
// Offsets (in characters from the start) of the driver, device and port names.
typedef struct tagDEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
} DEVNAMES, *LPDEVNAMES;
#define DN_DEFAULTPRN 0x0001
#endif

// Control ids of the print dialog (scripts set them through the dialog hook).
#define AFX_IDC_PRINT_FILE 1152    // edit: the PDF file the printer writes
#define AFX_IDC_PRINT_FROM 1153    // edit
#define AFX_IDC_PRINT_TO 1154      // edit
#define AFX_IDC_PRINT_COPIES 1155  // edit
#define AFX_IDC_PRINT_ALL 1056     // radio: all pages
#define AFX_IDC_PRINT_RANGE 1058   // radio: from .. to
// ... and of the print setup dialog.
#define AFX_IDC_PRINT_PRINTER 1156    // combo: the printer
#define AFX_IDC_PRINT_PAPER 1157      // combo: the paper size, item data its DMPAPER_ value
#define AFX_IDC_PRINT_PORTRAIT 1158   // radio
#define AFX_IDC_PRINT_LANDSCAPE 1159  // radio

// The print dialog: printer and output file, page range and copies. The printer
// of this platform writes PDF; its device name is "PDF" and its port the file.
class CPrintDialog : public CObject {
  DECLARE_DYNAMIC(CPrintDialog)
 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                        CWnd* pParentWnd = NULL);
  ~CPrintDialog() override;

  // Modal; IDOK or IDCANCEL. With PD_RETURNDC the printer DC is in m_pd.hDC.
  // The print setup dialog (bPrintSetupOnly) chooses the printer, the paper
  // and the orientation into m_pd.hDevMode and m_pd.hDevNames, which it makes
  // when they are missing; whoever holds the PRINTDLG frees them (the
  // application keeps its own: CWinApp::DoPrintDialog).
  virtual INT_PTR DoModal();
  // The device mode of m_pd.hDevMode; null without one (the printer's defaults).
  LPDEVMODE GetDevMode() const;
  // The default printer without a dialog (m_pd.hDC made when PD_RETURNDC).
  BOOL GetDefaults();
  HDC CreatePrinterDC();
  HDC GetPrinterDC() const { return m_pd.hDC; }
  int GetCopies() const { return m_pd.nCopies; }
  BOOL GetDefaults(PRINTDLG& pd);
  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }
  BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
  CString GetDeviceName() const { return "PDF"; }
  CString GetDriverName() const { return "PDF"; }
  // The file the printer writes (the port).
  CString GetPortName() const { return m_strOutput; }

  PRINTDLG m_pd;
  CString m_strOutput;
  CWnd* m_pParentWnd;
  BOOL m_bPrintSetupOnly;
};

namespace kest::afx {
// The file the default printer writes when nobody chose one: the user's
// documents folder (XDG), "print.pdf". A test may set another.
CString DefaultPrintOutput();
void SetDefaultPrintOutput(LPCTSTR lpszPath);
}  // namespace kest::afx

// --- the print job ----------------------------------------------------------------------------

class CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
  void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
  UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
  UINT GetToPage() const { return m_pPD->m_pd.nToPage; }
  UINT GetOffsetPage() const { return m_nOffsetPage; }

  CPrintDialog* m_pPD;
  BOOL m_bDocObject;
  BOOL m_bDirect;     // no print dialog
  BOOL m_bPreview;    // the job is a print preview
  BOOL m_bContinuePrinting;
  UINT m_nCurPage;
  UINT m_nNumPreviewPages;
  CString m_strPageDesc;
  LPVOID m_lpUserData;
  CRect m_rectDraw;   // the printable area of the page, in logical units after OnPrepareDC
  UINT m_nOffsetPage;
  UINT m_nJobNumber;
};

// --- print preview --------------------------------------------------------------------------

// What the frame showed before the preview (restored when it ends).
struct CPrintPreviewState {
  CPrintPreviewState();
  UINT nIDMainPane;
  HMENU hMenu;
  DWORD dwStates;
  CView* pViewActiveOld;
  BOOL (CALLBACK* lpfnCloseProc)(CFrameWnd* pFrameWnd);
  HACCEL hAccelTable;
};

// Shows the pages of a print view at a scale; its dialog bar pages, zooms and closes.
class CPreviewView : public CScrollView {
  DECLARE_DYNCREATE(CPreviewView)
 public:
  CPreviewView();
  ~CPreviewView() override;

  // Called by DoPrintPreview after the window exists.
  virtual BOOL SetPrintView(CView* pPrintView);
  void SetToolBar(CDialogBar* pToolBar) { m_pToolBar = pToolBar; }
  virtual void SetCurrentPage(UINT nPage, BOOL bClearRatios);
  UINT GetCurrentPage() const { return m_nCurrentPage; }
  int GetZoomState() const { return m_nZoomState; }
  void OnPreviewClose();
  void OnNextPage();
  void OnPrevPage();
  void OnZoomIn();
  void OnZoomOut();
  void OnPreviewPrint();
  void OnUpdateNextPage(CCmdUI* pCmdUI);
  void OnUpdatePrevPage(CCmdUI* pCmdUI);
  void OnUpdateZoomIn(CCmdUI* pCmdUI);
  void OnUpdateZoomOut(CCmdUI* pCmdUI);

  void OnDraw(CDC* pDC) override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

  enum { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };

  CView* m_pOrigView;
  CView* m_pPrintView;
  CPrintInfo* m_pPreviewInfo;
  CDialogBar* m_pToolBar;
  CPrintPreviewState* m_pPreviewState;
  CDC* m_pPreviewDC;  // the printer's attribute DC
  UINT m_nCurrentPage;
  int m_nZoomState;
  int m_nPages;
  CSize m_sizePrinterPPI;
  CSize m_sizePage;  // printer device units

 protected:
  // Where the page lies in the client at the zoom, in pixels.
  CRect PageRect() const;
  // Sizes the scroll range to the page at the zoom.
  virtual void PositionPage();
  DECLARE_MESSAGE_MAP()
  friend class CView;
};
