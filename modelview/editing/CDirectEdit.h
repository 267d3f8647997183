// The small edit box in which a name or a free text is typed on the canvas.
// It sits around an anchor by a place code 1..9, grows with its text and runs
// its own message loop until the editing ends; then it sends
// WM_DIRECTEDIT_END to its owner (wParam 1 commit, 0 cancel; lParam the box),
// which may answer kDirectEditRefused to keep the editing going.
#pragma once

#include <afxwin.h>
// after the framework's main header
#include <afxdlg.h>

#include <cstdint>

constexpr UINT WM_DIRECTEDIT_END = 0x858;
constexpr LRESULT kDirectEditRefused = 10001;

class CDirectEdit : public CEdit {
  DECLARE_DYNAMIC(CDirectEdit)
 public:
  CDirectEdit();
  ~CDirectEdit() override;

  // 1 when editing took place (or an open editing was ended), 0 when the box
  // could not be made.
  BOOL StartEdit(POINT const& anchor, CWnd* parent, CFont* font, int maxChars, short place, CString text,
                 UINT showDelay);
  void EndEdit();
  void CancelEdit();  // nothing when no box is open
  BOOL IsEditing() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }
  void GetText(CString& out) const { out = m_strText; }
  void FitToText();

  static constexpr UINT kControlId = 100;
  static constexpr UINT_PTR kShowTimer = 1;

 protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnUpdate();
  DECLARE_MESSAGE_MAP()

  CWnd* m_pOwner = nullptr;
  CString m_strText;
  CPoint m_ptAnchor;
  BOOL m_bActive = FALSE;
  int16_t m_nPlace = 0;
  CFont* m_pFont = nullptr;
  int m_nMaxChars = 0;

 private:
  void RunLoop();
  bool m_bRefused = false;  // the owner refused the last commit
};
