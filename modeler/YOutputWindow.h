// The output window: a docking bar with one tab per page, each a report list
// of lines (kind, number, two texts). The pages are also kept as records, so
// calls made before the window exists, and tests, see the same pages.
// A page id is handed out once and never reused, so a client's stale id can
// never reach a page another client made after a removal.
#pragma once

#include <afx.h>
#include <commctrl.h>
#include <secbar.h>
#include <secframe.h>
#include <sectabwnd.h>

#include <memory>
#include <vector>

class YOutputWindow : public SECControlBar {
  DECLARE_DYNAMIC(YOutputWindow)
 public:
  struct Row {
    long kind;
    long number;
    CString prefix;
    CString text2;
    CString text3;
  };
  struct OutputPage {
    long nPageID;
    CString strHelpFile;
    CString label;
    std::vector<Row> rows;
    long selectedRow = -1;
    std::shared_ptr<CWnd> list;  // the page's list once the window exists
  };

  static constexpr UINT kBarID = 101;
  static constexpr UINT kListID = 3093;
  static constexpr UINT kClearCommand = 1105;

  YOutputWindow() = default;
  ~YOutputWindow() override;

  // Made and docked at the bottom of the frame.
  BOOL CreateBar(SECMDIFrameWnd* frame);

  // The new page's id: 0 for the first page, then counting on. The new page
  // becomes the active tab.
  long AddPage(const CString& label, const CString& helpFile);
  // Removes the page and its record; an unknown id changes nothing.
  void RemovePage(long page);
  // 1 when the row was appended, 0 for an unknown page.
  long AddLine(long page, long kind, long number, const CString& prefix, const CString& text2, const CString& text3);
  void ClearPage(long page);
  // Shows the window and makes the page the active tab.
  void ShowPage(long page);
  // Selects a row of the page (-1 for none).
  void SelectRow(long page, long row);

  const OutputPage* FindPage(long page) const;
  long GetActivePage() const;
  long GetShownPage() const { return GetActivePage(); }
  bool IsShown() const { return m_bShown; }
  const std::vector<OutputPage>& GetPages() const { return m_listPages; }
  SECTabWnd& GetTabWnd() { return m_wndTabs; }
  // The line kinds' pictures (bitmap 525, one 16-pixel image per kind),
  // shared by every page's list; null before the window exists.
  HIMAGELIST GetImageList() const { return m_imageList; }

  // Help on the active tab: the first selected row's number replaces
  // `context`. FALSE without an active tab or with a context of 0.
  BOOL GetHelpTarget(DWORD context, CString* helpFile, DWORD* helpContext) const;

  void OnExtendContextMenu(CMenu* menu) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

 protected:
  // The bar's face with a frame around the pages.
  void DoPaint(CDC* dc) override;
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnClearActive();
  afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  OutputPage* Find(long page);
  int TabOf(const OutputPage& page) const;
  void CreateList(OutputPage& page);
  void AppendRow(CWnd& list, const Row& row);
  long SelectedRow(const OutputPage& page) const;

  std::vector<OutputPage> m_listPages;
  HIMAGELIST m_imageList = NULL;
  SECTabWnd m_wndTabs;
  long m_nNextID = 0;
  long m_nActive = -1;
  bool m_bShown = false;
};
