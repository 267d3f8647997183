// The one-line editor that renames an item or edits a cell in place: Enter
// ends it with the text, Escape cancels, losing the focus ends it too.
#pragma once

#include <afxwin.h>

#include <functional>

class YInplaceEdit : public CEdit {
 public:
  // Answers false to keep the editor open (a refused text).
  using Done = std::function<bool(bool commit, const CString& text)>;
  BOOL Open(CWnd* parent, const CRect& rect, const CString& text, Done done);
  bool IsOpen() const { return m_hWnd != nullptr; }
  // Ends as Enter does; answers whether it closed.
  bool Commit() { return Finish(true); }
  void Cancel() { Finish(false); }

 protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()

 private:
  bool Finish(bool commit);
  Done m_done;
  bool m_bFinishing = false;
};
