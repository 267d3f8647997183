// The output window's pages: each a tab label, a help file and its rows.
#pragma once

#include <afx.h>

#include <map>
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
  struct Page {
    CString label;
    CString helpFile;
    std::vector<Row> rows;
  };

  // The new page's id, counted from 1.
  long AddPage(const CString& label, const CString& helpFile);
  void RemovePage(long page);
  // The row's index on its page; -1 when there is no such page.
  long AddLine(long page, long kind, long number, const CString& prefix, const CString& text2, const CString& text3);
  void ClearPage(long page);
  void ShowPage(long page);

  const Page* FindPage(long page) const;
  long GetShownPage() const { return m_nShown; }
  bool IsShown() const { return m_bShown; }

 private:
  std::map<long, Page> m_pages;
  long m_nNext = 1;
  long m_nShown = 0;
  bool m_bShown = false;
};
