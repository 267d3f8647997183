/*
 * Creates the controller from its ProgID, dropping one held before, and turns a failure into an
 * exception.
 */
#include "YControler.h"

#include <shell/ShellIds.h>

#include "YAtriumException.h"
#include "YComCreate.h"
#include "res/resource.h"

void YControler::Create() {
  Release();
  if (FAILED(CreateInProcByProgId(kControlerProgId, &m_pControler)))
    ThrowAtriumExceptionId(YAtriumException::kNoComponent, IDS_CONTROLER_NAME);
}

void YControler::Release() {
  if (m_pControler == nullptr) return;
  m_pControler->Release();
  // Cleared so that the destructor's later call finds nothing to release.
  m_pControler = nullptr;
}
