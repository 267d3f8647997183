/*
 * Passes the engine's notifications to the owner, when one is set, and adds the view's own
 * reactions to a few window messages around the engine's handling.
 */
#include "YScriptEdit.h"

void YScriptEdit::OnBasicError(int line, const char* message) {
  if (m_pOwner) m_pOwner->OnBasicError(line, message ? message : "");
}

void YScriptEdit::OnBasicEnd() {
  if (m_pOwner) m_pOwner->OnBasicEnd();
}

LRESULT YScriptEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN: {
      // The engine handles the key first, so the parent's handler finds the editor as the key left
      // it.
      LRESULT r = CBasicEdit::WindowProc(message, wParam, lParam);
      if ((wParam == VK_RETURN || wParam == VK_UP || wParam == VK_DOWN) && GetParent())
        GetParent()->SendMessage(WM_SOURCEMODIFIED, 0, 0);
      return r;
    }
    case WM_RBUTTONDOWN:
      if (m_pOwner && m_pOwner->OwnerWindow()) m_pOwner->OwnerWindow()->SendMessage(WM_RBUTTONDOWN, wParam, lParam);
      return CBasicEdit::WindowProc(message, wParam, lParam);
    // Answered here, so the engine never gets the middle button.
    case WM_MBUTTONDOWN:
      return 0;
    case WM_DESTROY:
      SendMessage(WM_CLOSE, 0, 0);
      return CBasicEdit::WindowProc(message, wParam, lParam);
    default:
      return CBasicEdit::WindowProc(message, wParam, lParam);
  }
}
