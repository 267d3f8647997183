/*
 * Runs a one-line edit window whose Enter, Escape and loss of focus all go through Finish, which
 * asks the stored callback about the text and destroys the window on acceptance or cancel.
 */
#include "YInplaceEdit.h"

BEGIN_MESSAGE_MAP(YInplaceEdit, CEdit)
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

BOOL YInplaceEdit::Open(CWnd* parent, const CRect& rect, const CString& text, Done done) {
  if (m_hWnd) Finish(false);
  m_done = std::move(done);
  if (!Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, parent, 0x7F01)) return FALSE;
  SetWindowText(text);
  SetSel(0, -1);
  SetFocus();
  return TRUE;
}

bool YInplaceEdit::Finish(bool commit) {
  if (!m_hWnd || m_bFinishing) return false;
  // The callback may show a box that takes the focus; the flag keeps OnKillFocus from starting a
  // second Finish meanwhile.
  m_bFinishing = true;
  CString text;
  GetWindowText(text);
  bool close = true;
  if (m_done) close = m_done(commit, text) || !commit;
  m_bFinishing = false;
  if (close && m_hWnd) {
    // Cleared first, since DestroyWindow takes the focus away and can re-enter Finish, which must
    // not ask the callback again.
    m_done = nullptr;
    DestroyWindow();
  }
  return close;
}

// Without this a dialog would take Enter and Escape before OnKeyDown sees them.
UINT YInplaceEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

void YInplaceEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN) {
    Finish(true);
    return;
  }
  if (nChar == VK_ESCAPE) {
    Finish(false);
    return;
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void YInplaceEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  // A refused text keeps the editor; the focus then goes back to it.
  if (m_hWnd && !m_bFinishing && !Finish(true) && m_hWnd) SetFocus();
}
