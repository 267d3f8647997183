#include "YBaseIAStack.h"

#include <algorithm>

YBaseIAStack::YBaseIAStack(IBaseView* view) : m_pBaseViewIface(view) {}

YBaseIAStack::YBaseIAStack(YBaseIAStack& other, IBaseView* view) : m_pBaseViewIface(view) { InsertIAStack(other); }

YBaseIAStack::~YBaseIAStack() { DeleteAllIAs(); }

void YBaseIAStack::NotifyFatherFromCreation(YAbsIA* ia, IBaseView** viewOut) {
  if (ia == nullptr) return;
  m_IAs.insert(m_IAs.begin(), ia);
  if (viewOut != nullptr) *viewOut = m_pBaseViewIface;
}

void YBaseIAStack::NotifyFatherFromDestruction(YAbsIA* ia) {
  if (ia == nullptr) return;
  auto it = std::find(m_IAs.begin(), m_IAs.end(), ia);
  if (it != m_IAs.end()) m_IAs.erase(it);
}

void YBaseIAStack::InsertIAStack(YBaseIAStack& other) {
  // Each copy lands at index 0, so walking other by index would meet the
  // copies when other is this stack; take the originals first.
  std::vector<YAbsIA*> originals = other.m_IAs;
  for (YAbsIA* ia : originals) ia->CopyIntoStack(this);
}

void YBaseIAStack::DeleteAllIAs() {
  // Taken out before it is deleted: its destructor then finds nothing to remove.
  while (!m_IAs.empty()) {
    YAbsIA* ia = m_IAs.front();
    m_IAs.erase(m_IAs.begin());
    delete ia;
  }
}

void YBaseIAStack::DeInit() {
  std::vector<YAbsIA*> all = m_IAs;
  for (YAbsIA* ia : all)
    if (IndexOf(ia) >= 0) ia->DeInit();
}

int YBaseIAStack::IndexOf(const YAbsIA* ia) const {
  auto it = std::find(m_IAs.begin(), m_IAs.end(), ia);
  return it == m_IAs.end() ? -1 : static_cast<int>(it - m_IAs.begin());
}
