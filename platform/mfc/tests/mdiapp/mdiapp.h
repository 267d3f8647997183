// A small MDI application made of framework classes only: the application,
// a main frame with a tool bar and a status bar, one document template with
// its document and a scroll view in MM_LOMETRIC, a dialog and a property sheet.
#pragma once

#include <afxwin.h>

#include <afxdocview.h>
#include <afxprint.h>
#include <afxsheet.h>

#include <set>
#include <string>
#include <vector>

#include "resource.h"

namespace mdiapp {

// The shape every view draws, in MM_LOMETRIC units (y grows upwards).
inline const RECT kShape = {200, -200, 1000, -700};
inline const COLORREF kShapeColour = RGB(200, 0, 0);
inline const SIZE kTotal = {2100, 2970};  // a page of 21 x 29.7 cm
constexpr UINT kPrintPages = 3;

class MainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(MainFrame)
 public:
  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  DECLARE_MESSAGE_MAP()
};

class ShapeDoc : public CDocument {
  DECLARE_DYNCREATE(ShapeDoc)
 protected:
  afx_msg BOOL OnRoute(UINT nID);
  DECLARE_MESSAGE_MAP()
};

class ShapeView : public CScrollView {
  DECLARE_DYNCREATE(ShapeView)
 public:
  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

 protected:
  afx_msg BOOL OnRoute(UINT nID);
  DECLARE_MESSAGE_MAP()
};

class SettingsDlg : public CDialog {
 public:
  explicit SettingsDlg(CWnd* pParent = NULL) : CDialog(IDD_SETTINGS, pParent) {}
  CString m_name;
  int m_count = 0;
  int m_grid = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

// One page of the options sheet: its text in one edit.
class TextPage : public CPropertyPage {
 public:
  explicit TextPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}
  CString m_text;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class App : public CWinApp {
 public:
  App() : CWinApp("Shapes") {}
  BOOL InitInstance() override;

  // Who answers ID_SHAPE_ROUTE ("view", "doc", "app") and who did.
  std::set<std::string> routeTakers;
  std::vector<std::string> routeLog;
  // What the dialog and the sheet edit.
  CString m_name = "Untitled";
  int m_count = 3;
  int m_grid = 1;
  CString m_general = "general", m_view = "view";

  afx_msg BOOL OnRoute(UINT nID);
  afx_msg void OnSettings();
  afx_msg void OnOptions();

 protected:
  DECLARE_MESSAGE_MAP()
};

inline App* TheApp() { return static_cast<App*>(AfxGetApp()); }

}  // namespace mdiapp
