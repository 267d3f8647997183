/*
 * Ties an interaction's lifetime to its stack: construction registers it and fetches the view,
 * destruction takes it out.
 */
#include "YAbsIA.h"

#include "YBaseIAStack.h"

YAbsIA::YAbsIA(YBaseIAStack* stack) : m_pStack(stack), m_pBaseViewIface(nullptr) {
  if (m_pStack != nullptr) m_pStack->NotifyFatherFromCreation(this, &m_pBaseViewIface);
}

YAbsIA::YAbsIA(YAbsIA&, YBaseIAStack* stack) : YAbsIA(stack) {}

YAbsIA::~YAbsIA() {
  if (m_pStack != nullptr) m_pStack->NotifyFatherFromDestruction(this);
}
