// The output window's pages: each a tab label, a help file and its rows.
// A page id is handed out once and never reused, so a client's stale id can
// never reach a page another client made after a removal.
#pragma once

#include <afx.h>

#include <vector>

class YOutputWindow {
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
  };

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
  long GetActivePage() const { return m_nActive; }
  long GetShownPage() const { return m_nActive; }
  bool IsShown() const { return m_bShown; }
  const std::vector<OutputPage>& GetPages() const { return m_listPages; }

  // Help on the active tab: the first selected row's number replaces
  // `context`. FALSE without an active tab or with a context of 0.
  BOOL GetHelpTarget(DWORD context, CString* helpFile, DWORD* helpContext) const;

 private:
  OutputPage* Find(long page);

  std::vector<OutputPage> m_listPages;
  long m_nNextID = 0;
  long m_nActive = -1;
  bool m_bShown = false;
};
