/*
 * Each step of the constructor runs only if the one before it succeeded, and three flags record
 * how far it came, so the destructor undoes just that much.
 */
#include "YChangeScope.h"

YChangeScope::YChangeScope(IModelView* view, IModelDoc* doc) : m_pView(view), m_pDoc(doc) {
  if (!m_pDoc) return;
  m_bLock1 = m_pView->InitLock(kDocLockChange) != 0;
  if (!m_bLock1) return;
  m_bLock2 = m_pView->InitLock(kDocLockChangeInner) != 0;
  if (!m_bLock2) return;
  m_bOpen = m_pDoc->BeginChange() == 0;
}

YChangeScope::~YChangeScope() {
  if (m_bOpen) m_pDoc->CancelChange();
  Unlock();
}

bool YChangeScope::Close(bool keep) {
  if (!m_bOpen) return false;
  // Cleared first, so a second Close answers false without touching the document.
  m_bOpen = false;
  if (keep && m_pDoc->EndChange() == 0) return true;
  if (!keep) m_pDoc->CancelChange();
  return false;
}

void YChangeScope::Unlock() {
  if (m_bLock2) m_pView->ResetLock(kDocLockChangeInner);
  if (m_bLock1) m_pView->ResetLock(kDocLockChange);
  m_bLock1 = m_bLock2 = false;
}
