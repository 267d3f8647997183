#include "YOutputWindow.h"

#include <algorithm>

long YOutputWindow::AddPage(const CString& label, const CString& helpFile) {
  const long id = m_nNextID++;
  m_listPages.push_back(OutputPage{id, helpFile, label, {}});
  m_nActive = id;
  return id;
}

YOutputWindow::OutputPage* YOutputWindow::Find(long page) {
  auto it = std::find_if(m_listPages.begin(), m_listPages.end(),
                         [page](const OutputPage& p) { return p.nPageID == page; });
  return it != m_listPages.end() ? &*it : nullptr;
}

const YOutputWindow::OutputPage* YOutputWindow::FindPage(long page) const {
  return const_cast<YOutputWindow*>(this)->Find(page);
}

void YOutputWindow::RemovePage(long page) {
  auto it = std::find_if(m_listPages.begin(), m_listPages.end(),
                         [page](const OutputPage& p) { return p.nPageID == page; });
  if (it == m_listPages.end()) return;
  const size_t index = static_cast<size_t>(it - m_listPages.begin());
  m_listPages.erase(it);
  if (m_nActive != page) return;
  // As a tab window does: the tab now at the removed one's place, else the last.
  if (m_listPages.empty()) {
    m_nActive = -1;
  } else {
    m_nActive = m_listPages[std::min(index, m_listPages.size() - 1)].nPageID;
  }
}

long YOutputWindow::AddLine(long page, long kind, long number, const CString& prefix, const CString& text2,
                            const CString& text3) {
  OutputPage* p = Find(page);
  if (p == nullptr) return 0;
  p->rows.push_back(Row{kind, number, prefix, text2, text3});
  return 1;
}

void YOutputWindow::ClearPage(long page) {
  OutputPage* p = Find(page);
  if (p == nullptr) return;
  p->rows.clear();
  p->selectedRow = -1;
}

void YOutputWindow::ShowPage(long page) {
  if (Find(page) == nullptr) return;
  m_bShown = true;
  m_nActive = page;
}

void YOutputWindow::SelectRow(long page, long row) {
  OutputPage* p = Find(page);
  if (p == nullptr) return;
  p->selectedRow = row >= 0 && row < static_cast<long>(p->rows.size()) ? row : -1;
}

BOOL YOutputWindow::GetHelpTarget(DWORD context, CString* helpFile, DWORD* helpContext) const {
  const OutputPage* p = FindPage(m_nActive);
  if (p == nullptr) return FALSE;
  if (p->selectedRow >= 0) context = static_cast<DWORD>(p->rows[static_cast<size_t>(p->selectedRow)].number);
  if (context == 0) return FALSE;
  *helpFile = p->strHelpFile;
  *helpContext = context;
  return TRUE;
}
