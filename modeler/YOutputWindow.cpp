#include "YOutputWindow.h"

long YOutputWindow::AddPage(const CString& label, const CString& helpFile) {
  const long id = m_nNext++;
  m_pages[id] = Page{label, helpFile, {}};
  return id;
}

void YOutputWindow::RemovePage(long page) {
  m_pages.erase(page);
  if (m_nShown == page) m_nShown = 0;
}

long YOutputWindow::AddLine(long page, long kind, long number, const CString& prefix, const CString& text2,
                            const CString& text3) {
  auto it = m_pages.find(page);
  if (it == m_pages.end()) return -1;
  it->second.rows.push_back(Row{kind, number, prefix, text2, text3});
  return static_cast<long>(it->second.rows.size()) - 1;
}

void YOutputWindow::ClearPage(long page) {
  auto it = m_pages.find(page);
  if (it != m_pages.end()) it->second.rows.clear();
}

void YOutputWindow::ShowPage(long page) {
  if (m_pages.find(page) == m_pages.end()) return;
  m_bShown = true;
  m_nShown = page;
}

const YOutputWindow::Page* YOutputWindow::FindPage(long page) const {
  auto it = m_pages.find(page);
  return it != m_pages.end() ? &it->second : nullptr;
}
