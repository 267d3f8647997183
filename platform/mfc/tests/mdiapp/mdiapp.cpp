/*
 * Runs a small MDI program: InitInstance registers the template joining document, child frame and
 * view, then builds the main frame with its bars. View, document and application can each take
 * ID_SHAPE_ROUTE; routeTakers on the App decides who does, and routeLog records it. The dialog and
 * the options sheet edit copies of App fields, written back only on OK.
 */
#include "mdiapp.h"

#include <afxstdres.h>

namespace mdiapp {

// --- main frame -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(MainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(MainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
}

int MainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  // Returning -1 makes window creation fail, so a missing bar surfaces as LoadFrame failing in
  // InitInstance.
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  if (!m_wndToolBar.Create(this) || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) return -1;
  if (!m_wndStatusBar.Create(this) ||
      !m_wndStatusBar.SetIndicators(kIndicators, sizeof kIndicators / sizeof kIndicators[0]))
    return -1;
  return 0;
}

// --- document and view --------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(ShapeDoc, CDocument)
BEGIN_MESSAGE_MAP(ShapeDoc, CDocument)
  ON_COMMAND_EX(ID_SHAPE_ROUTE, OnRoute)
END_MESSAGE_MAP()

BOOL ShapeDoc::OnRoute(UINT) {
  // FALSE from an ON_COMMAND_EX handler lets routing go on: with only "app" in routeTakers, view
  // and document decline and App::OnRoute logs the command.
  if (!TheApp()->routeTakers.count("doc")) return FALSE;
  TheApp()->routeLog.push_back("doc");
  return TRUE;
}

IMPLEMENT_DYNCREATE(ShapeView, CScrollView)
BEGIN_MESSAGE_MAP(ShapeView, CScrollView)
  ON_COMMAND_EX(ID_SHAPE_ROUTE, OnRoute)
END_MESSAGE_MAP()

BOOL ShapeView::OnRoute(UINT) {
  if (!TheApp()->routeTakers.count("view")) return FALSE;
  TheApp()->routeLog.push_back("view");
  return TRUE;
}

void ShapeView::OnInitialUpdate() {
  SetScrollSizes(MM_LOMETRIC, kTotal);
  CScrollView::OnInitialUpdate();
}

void ShapeView::OnDraw(CDC* pDC) {
  CBrush brush(kShapeColour);
  CPen pen(PS_SOLID, 1, kShapeColour);
  CBrush* oldBrush = pDC->SelectObject(&brush);
  CPen* oldPen = pDC->SelectObject(&pen);
  pDC->Rectangle(&kShape);
  // The old pen and brush go back before the locals are destroyed, since a GDI object must not be
  // deleted while selected.
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldBrush);
}

BOOL ShapeView::OnPreparePrinting(CPrintInfo* pInfo) {
  pInfo->SetMaxPage(kPrintPages);
  return DoPreparePrinting(pInfo);
}

void ShapeView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  CString text;
  text.Format("Page %u", pInfo->m_nCurPage);
  // Units are 0.1 mm with y upwards, so the text starts 20 mm in and 10 mm down, above the shape's
  // top edge at -200.
  pDC->TextOut(200, -100, text);
  // The base class calls OnDraw, which puts the shape on each printed page.
  CScrollView::OnPrint(pDC, pInfo);
}

// --- dialog and sheet ---------------------------------------------------------------------------

void SettingsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NAME, m_name);
  DDX_Text(pDX, IDC_COUNT, m_count);
  // Must directly follow the DDX call for the same control, so that a rejected value returns the
  // focus to that edit.
  DDV_MinMaxInt(pDX, m_count, 0, 99);
  DDX_Check(pDX, IDC_FLAG, m_grid);
}

void TextPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_PAGE_TEXT, m_text);
}

// --- application --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(App, CWinApp)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND_EX(ID_SHAPE_ROUTE, OnRoute)
  ON_COMMAND(ID_APP_SETTINGS, OnSettings)
  ON_COMMAND(ID_APP_OPTIONS, OnOptions)
END_MESSAGE_MAP()

BOOL App::InitInstance() {
  AddDocTemplate(new CMultiDocTemplate(IDR_SHAPETYPE, RUNTIME_CLASS(ShapeDoc), RUNTIME_CLASS(CMDIChildWnd),
                                       RUNTIME_CLASS(ShapeView)));
  MainFrame* pFrame = new MainFrame;
  if (!pFrame->LoadFrame(IDR_MAINFRAME)) {
    delete pFrame;
    return FALSE;
  }
  m_pMainWnd = pFrame;
  pFrame->ShowWindow(SW_SHOWNORMAL);
  pFrame->UpdateWindow();
  return TRUE;
}

BOOL App::OnRoute(UINT) {
  if (!routeTakers.count("app")) return FALSE;
  routeLog.push_back("app");
  return TRUE;
}

void App::OnSettings() {
  SettingsDlg dlg(m_pMainWnd);
  dlg.m_name = m_name;
  dlg.m_count = m_count;
  dlg.m_grid = m_grid;
  if (dlg.DoModal() != IDOK) return;
  m_name = dlg.m_name;
  m_count = dlg.m_count;
  m_grid = dlg.m_grid;
}

void App::OnOptions() {
  CPropertySheet sheet("Options", m_pMainWnd);
  // The sheet keeps pointers to the pages, so both must live until DoModal returns.
  TextPage general(IDD_PAGE_GENERAL), view(IDD_PAGE_VIEW);
  general.m_text = m_general;
  view.m_text = m_view;
  sheet.AddPage(&general);
  sheet.AddPage(&view);
  if (sheet.DoModal() != IDOK) return;
  // A page that was never shown still holds the text given above, so copying it back changes
  // nothing.
  m_general = general.m_text;
  m_view = view.m_text;
}

}  // namespace mdiapp
