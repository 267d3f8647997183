// Dialogs with data exchange, and the thin wrappers of the standard controls.
#pragma once

#include "afxwnd.h"

// --- data exchange ----------------------------------------------------------------------

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;  // TRUE: controls to members
  CWnd* m_pDlgWnd;
  // The control Fail gives the focus back to. The DDV_ checks take no control id, so they depend
  // on what an earlier exchange call left here.
  HWND m_hWndLastControl;
  BOOL m_bEditLastControl;

  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Reports a failed validation: focus goes back to the last control and
  // CUserException is thrown, which UpdateData catches.
  void Fail();
};

// Ties a dialog control to a CWnd member instead of copying a value, so rControl must outlive its
// link to the window.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// One overload set serves both directions. With m_bSaveAndValidate TRUE the control's text goes
// into value, and with FALSE value is written to the control, so a single list of DDX_ calls both
// fills the dialog and reads it back.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
// Not a duplicate of the int form: long is 64 bits wide here, while int has 32.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
// (DWORD is UINT here: the UINT form serves both.)
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value);
// value is a button state, not a plain BOOL: 0 unchecked, 1 checked, 2 indeterminate for a
// three-state box.
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// value is the index of the checked button of the group starting at nIDC (-1 none).
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
// Exchanges the position of the selection, not its text; -1 stands for no selection. In a sorted
// list the position of an item can change as others are added, so fill the list before loading an
// index.
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);

// Validation (only while saving): a failure shows the framework's message and fails.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
// Call a range check straight after the DDX_ call of the same control. No id is passed here, so
// with another exchange in between, a failure would send the focus to the wrong control. Both
// limits belong to the range: with 1 and 10, the values 1 and 10 pass and 11 fails.
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
// Has the same parameter types as DDV_MinMaxUInt, since DWORD is UINT here. The separate name lets
// both exist, where a DWORD overload of DDX_Text would collide with the UINT one.
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal);

// --- dialogs ----------------------------------------------------------------------------

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
  // An integer constant such as 101 selects this constructor. A literal 0 converts equally well to
  // LPCTSTR and to UINT, so it does not compile without a cast.
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
  ~CDialog() override;

  // Modeless.
  virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
  // lpDialogInit carries start data for the controls, separate from the template that describes
  // them; NULL means there is none.
  virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL);
  virtual BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);
  // Modal: the template from the resource chain (or InitModalIndirect); the
  // owner is disabled while the dialog runs. The id given to EndDialog, or -1
  // when the dialog could not be created or its loop ended without it.
  BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL);
  BOOL InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);
  // Since -1 reports a dialog that did not run to its end, do not pass -1 to EndDialog as an
  // ordinary result; the caller could not tell the two apart.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  // Converts dialog units to pixels in place. Horizontal units are quarters and vertical units
  // eighths of the dialog font's base size: with a base of 6 by 13 pixels, a right edge of 40
  // becomes 40*6/4 = 60 and a bottom edge of 16 becomes 16*13/8 = 26.
  void MapDialogRect(LPRECT lpRect) const;
  void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }
  // The result is packed as DM_GETDEFID gives it: the id in the low word and DC_HASDEFID in the
  // high word, or 0 when there is no default button. Take the low word before comparing it with an
  // id.
  DWORD GetDefID() const;
  void SetDefID(UINT nID);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);

  // Return TRUE to let the dialog set the focus to its first control, or FALSE when the override
  // has set the focus itself. An override calls the base version first, so that the controls are
  // ready when its own code touches them.
  virtual BOOL OnInitDialog();
  virtual void OnSetFont(CFont* pFont);
  // Gives the dialog first sight of queued messages, so that keys such as Tab, Enter and Esc can
  // act as dialog navigation before a control receives them.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  LPCTSTR m_lpszTemplateName;
  UINT m_nIDHelp;
  LPCDLGTEMPLATE m_lpDialogTemplate;
  HGLOBAL m_hDialogTemplate;
  CWnd* m_pParentWnd;
  HWND m_hWndTop;
  void* m_lpDialogInit;

 protected:
  // The defaults of OnOK and OnCancel both finish through EndDialog, which suits a modal dialog. A
  // modeless one overrides both and destroys its window instead.
  virtual void OnOK();      // UpdateData(TRUE), then EndDialog(IDOK)
  virtual void OnCancel();  // EndDialog(IDCANCEL)
  LRESULT HandleInitDialog(WPARAM, LPARAM);
  BOOL CreateFromTemplate(const void* tpl, size_t size, CWnd* pParentWnd, HINSTANCE hInst);
  // Supplies what CreateFromTemplate takes: the template bytes, their size and the module
  // instance. The size travels beside the pointer because a dialog template does not record its
  // own total length.
  bool LoadTemplate(const void** tpl, size_t* size, HINSTANCE* inst);
  void PreInitDialog() {}
  afx_msg void OnClose();

  DECLARE_MESSAGE_MAP()
};

// --- control wrappers ---------------------------------------------------------------

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  CStatic() = default;
  // The default id suits labels that are not looked up again. Give a static its own id if code
  // must find it or exchange data with it.
  BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
  // Returns the icon shown before, or NULL. A caller that created the earlier icon uses this
  // result to destroy it once it is no longer displayed.
  HICON SetIcon(HICON hIcon) { return (HICON)SendMessage(STM_SETICON, (WPARAM)hIcon, 0); }
  HICON GetIcon() const { return (HICON)::SendMessageA(m_hWnd, STM_GETICON, 0, 0); }
  HBITMAP SetBitmap(HBITMAP hBitmap) { return (HBITMAP)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap); }
  HBITMAP GetBitmap() const { return (HBITMAP)::SendMessageA(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0); }
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  CButton() = default;
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // A set of bits, not a single state: the low two hold the check state, 4 means pushed and 8
  // means focused. A checked button with the focus gives 1 + 8 = 9, so mask the result before
  // testing it.
  UINT GetState() const { return (UINT)::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0); }
  // Changes only the pressed look; it neither clicks the button nor alters its check mark.
  void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight, 0); }
  int GetCheck() const { return (int)::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0); }
  // Affects this button alone. Checking a radio button this way does not clear the others in its
  // group.
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, nCheck, 0); }
  // The mask drops the window style bits and keeps the button's low byte. A visible child
  // BS_AUTOCHECKBOX with BS_LEFTTEXT has style 0x50000023, which gives 0x23.
  UINT GetButtonStyle() const { return (UINT)GetWindowLongA(m_hWnd, GWL_STYLE) & 0xff; }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
  HICON SetIcon(HICON hIcon) { return (HICON)SendMessage(BM_SETIMAGE, IMAGE_ICON, (LPARAM)hIcon); }
  HBITMAP SetBitmap(HBITMAP hBitmap) { return (HBITMAP)SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap); }
  // Owner-drawn buttons override this; the parent's WM_DRAWITEM reaches it.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  // An override must pass messages it does not handle to the base version, or DrawItem is no
  // longer reached.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  CEdit() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL CanUndo() const { return (BOOL)::SendMessageA(m_hWnd, EM_CANUNDO, 0, 0); }
  // At least 1, even for an empty control.
  int GetLineCount() const { return (int)::SendMessageA(m_hWnd, EM_GETLINECOUNT, 0, 0); }
  BOOL GetModify() const { return (BOOL)::SendMessageA(m_hWnd, EM_GETMODIFY, 0, 0); }
  void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified, 0); }
  void GetRect(LPRECT lpRect) const { ::SendMessageA(m_hWnd, EM_GETRECT, 0, (LPARAM)lpRect); }
  // Packs the start into the low word and the end, one past the last selected character, into the
  // high word. Positions above 65535 do not fit, and the message then returns -1.
  DWORD GetSel() const { return (DWORD)::SendMessageA(m_hWnd, EM_GETSEL, 0, 0); }
  void GetSel(int& nStartChar, int& nEndChar) const;
  // EM_GETLINE takes the buffer's capacity from its first word and adds no terminating null, so
  // the buffer must hold at least a WORD and the returned count marks the end of the text.
  int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
  // Takes the packed form the one-value GetSel returns: characters 3 up to 7 are 0x00070003.
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
  // A start of 0 with an end of -1 selects the whole text; a start of -1 removes the selection.
  // Unless bNoScroll is TRUE, the caret is scrolled into view.
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  // With nothing selected the text is inserted at the caret. Pass TRUE for bCanUndo if the user
  // should be able to undo the change.
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) {
    SendMessage(EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText);
  }
  // Restricts what the user can enter, not text set by the program; 0 means the control's largest
  // size rather than no input.
  void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, nChars, 0); }
  void SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax, 0); }
  UINT GetLimitText() const { return (UINT)::SendMessageA(m_hWnd, EM_GETLIMITTEXT, 0, 0); }
  // The default of -1 asks for the line holding the caret, or the line where the selection starts
  // if there is one.
  int LineFromChar(int nIndex = -1) const { return (int)::SendMessageA(m_hWnd, EM_LINEFROMCHAR, nIndex, 0); }
  int LineIndex(int nLine = -1) const { return (int)::SendMessageA(m_hWnd, EM_LINEINDEX, nLine, 0); }
  int LineLength(int nLine = -1) const { return (int)::SendMessageA(m_hWnd, EM_LINELENGTH, nLine, 0); }
  // The arguments change places: EM_LINESCROLL expects characters in wParam and lines in lParam.
  void LineScroll(int nLines, int nChars = 0) { SendMessage(EM_LINESCROLL, nChars, nLines); }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, bReadOnly, 0); }
  BOOL Undo() { return (BOOL)SendMessage(EM_UNDO, 0, 0); }
  void Clear() { SendMessage(WM_CLEAR, 0, 0); }
  void Copy() { SendMessage(WM_COPY, 0, 0); }
  void Cut() { SendMessage(WM_CUT, 0, 0); }
  void Paste() { SendMessage(WM_PASTE, 0, 0); }
  void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER, 0, 0); }
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  CListBox() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const { return (int)::SendMessageA(m_hWnd, LB_GETCOUNT, 0, 0); }
  int GetCurSel() const { return (int)::SendMessageA(m_hWnd, LB_GETCURSEL, 0, 0); }
  // For single-selection lists. Passing -1 clears the selection and returns LB_ERR even though it
  // worked. The parent gets no LBN_SELCHANGE, so update dependent state yourself.
  int SetCurSel(int nSelect) { return (int)SendMessage(LB_SETCURSEL, nSelect, 0); }
  int GetSel(int nIndex) const { return (int)::SendMessageA(m_hWnd, LB_GETSEL, nIndex, 0); }
  // For multiple-selection lists. Unlike most messages here, the index goes in lParam; -1 applies
  // the change to every item.
  int SetSel(int nIndex, BOOL bSelect = TRUE) { return (int)SendMessage(LB_SETSEL, bSelect, nIndex); }
  int GetSelCount() const { return (int)::SendMessageA(m_hWnd, LB_GETSELCOUNT, 0, 0); }
  int GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return (int)::SendMessageA(m_hWnd, LB_GETSELITEMS, nMaxItems, (LPARAM)rgIndex);
  }
  DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)::SendMessageA(m_hWnd, LB_GETITEMDATA, nIndex, 0); }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) { return (int)SendMessage(LB_SETITEMDATA, nIndex, (LPARAM)dwItemData); }
  // A bad index gives LB_ERR cast to a pointer, which is not NULL, so a null test does not detect
  // it.
  void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
  int GetItemRect(int nIndex, LPRECT lpRect) const {
    return (int)::SendMessageA(m_hWnd, LB_GETITEMRECT, nIndex, (LPARAM)lpRect);
  }
  // The message has no room for a buffer size. Provide GetTextLen(nIndex) + 1 characters, because
  // that length leaves out the terminating null.
  int GetText(int nIndex, LPTSTR lpszBuffer) const {
    return (int)::SendMessageA(m_hWnd, LB_GETTEXT, nIndex, (LPARAM)lpszBuffer);
  }
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const { return (int)::SendMessageA(m_hWnd, LB_GETTEXTLEN, nIndex, 0); }
  int GetTopIndex() const { return (int)::SendMessageA(m_hWnd, LB_GETTOPINDEX, 0, 0); }
  int SetTopIndex(int nIndex) { return (int)SendMessage(LB_SETTOPINDEX, nIndex, 0); }
  int AddString(LPCTSTR lpszItem) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)lpszItem); }
  // Returns the number of items left. Later items move down by one, so a loop that deletes several
  // should run from the highest index to the lowest.
  int DeleteString(UINT nIndex) { return (int)SendMessage(LB_DELETESTRING, nIndex, 0); }
  // Puts the item exactly at nIndex, or at the end for -1, without sorting, whereas AddString
  // follows LBS_SORT.
  int InsertString(int nIndex, LPCTSTR lpszItem) { return (int)SendMessage(LB_INSERTSTRING, nIndex, (LPARAM)lpszItem); }
  // Item data is dropped without being freed; release whatever the stored pointers own first.
  void ResetContent() { SendMessage(LB_RESETCONTENT, 0, 0); }
  // Matches the beginning of an item, ignoring case. The search starts after nStartAfter and wraps
  // round, so -1 covers the list from the top.
  int FindString(int nStartAfter, LPCTSTR lpszItem) const {
    return (int)::SendMessageA(m_hWnd, LB_FINDSTRING, nStartAfter, (LPARAM)lpszItem);
  }
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return (int)::SendMessageA(m_hWnd, LB_FINDSTRINGEXACT, nIndexStart, (LPARAM)lpszFind);
  }
  int SelectString(int nStartAfter, LPCTSTR lpszItem) {
    return (int)SendMessage(LB_SELECTSTRING, nStartAfter, (LPARAM)lpszItem);
  }
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  CComboBox() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const { return (int)::SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0); }
  int GetCurSel() const { return (int)::SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0); }
  int SetCurSel(int nSelect) { return (int)SendMessage(CB_SETCURSEL, nSelect, 0); }
  DWORD GetEditSel() const { return (DWORD)::SendMessageA(m_hWnd, CB_GETEDITSEL, 0, 0); }
  BOOL LimitText(int nMaxChars) { return (BOOL)SendMessage(CB_LIMITTEXT, nMaxChars, 0); }
  // Both positions share one 32-bit value: 2 and 5 become 0x00050002. An end of -1 becomes 0xFFFF,
  // which selects to the end of the text.
  BOOL SetEditSel(int nStartChar, int nEndChar) {
    return (BOOL)SendMessage(CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar));
  }
  DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)::SendMessageA(m_hWnd, CB_GETITEMDATA, nIndex, 0); }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) { return (int)SendMessage(CB_SETITEMDATA, nIndex, (LPARAM)dwItemData); }
  void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
  int GetLBText(int nIndex, LPTSTR lpszText) const {
    return (int)::SendMessageA(m_hWnd, CB_GETLBTEXT, nIndex, (LPARAM)lpszText);
  }
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const { return (int)::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, nIndex, 0); }
  void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, bShowIt, 0); }
  BOOL GetDroppedState() const { return (BOOL)::SendMessageA(m_hWnd, CB_GETDROPPEDSTATE, 0, 0); }
  // The rectangle is in screen coordinates and describes the list in its dropped-down state.
  void GetDroppedControlRect(LPRECT lprect) const {
    ::SendMessageA(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)lprect);
  }
  int AddString(LPCTSTR lpszString) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)lpszString); }
  int DeleteString(UINT nIndex) { return (int)SendMessage(CB_DELETESTRING, nIndex, 0); }
  int InsertString(int nIndex, LPCTSTR lpszString) {
    return (int)SendMessage(CB_INSERTSTRING, nIndex, (LPARAM)lpszString);
  }
  void ResetContent() { SendMessage(CB_RESETCONTENT, 0, 0); }
  int FindString(int nStartAfter, LPCTSTR lpszString) const {
    return (int)::SendMessageA(m_hWnd, CB_FINDSTRING, nStartAfter, (LPARAM)lpszString);
  }
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return (int)::SendMessageA(m_hWnd, CB_FINDSTRINGEXACT, nIndexStart, (LPARAM)lpszFind);
  }
  int SelectString(int nStartAfter, LPCTSTR lpszString) {
    return (int)SendMessage(CB_SELECTSTRING, nStartAfter, (LPARAM)lpszString);
  }
  void Clear() { SendMessage(WM_CLEAR, 0, 0); }
  void Copy() { SendMessage(WM_COPY, 0, 0); }
  void Cut() { SendMessage(WM_CUT, 0, 0); }
  void Paste() { SendMessage(WM_PASTE, 0, 0); }
};

class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)
 public:
  CScrollBar() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // SB_CTL makes m_hWnd the scroll bar itself, not a window that owns a standard bar.
  int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
  void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) {
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
  }
  void ShowScrollBar(BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
  // The flags name the arrows to disable; the default, ESB_ENABLE_BOTH, enables both.
  BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }
  // The structure goes through unchanged, so the caller sets cbSize and fMask first.
  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE) {
    return ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
  }
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
  // With a page size set, the user cannot scroll as far as the range maximum: for 0 to 99 and a
  // page of 10, the last reachable position is 99 - (10 - 1) = 90.
  int GetScrollLimit();
};

// --- window DCs -------------------------------------------------------------------------

// BeginPaint on construction, EndPaint on destruction.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  // Use only while handling WM_PAINT. BeginPaint clears the update region, without which the
  // window would keep receiving WM_PAINT.
  explicit CPaintDC(CWnd* pWnd);  // throws CResourceException when there is no DC
  ~CPaintDC() override;
  // Filled by BeginPaint and needed again by EndPaint, so leave it unmodified; rcPaint tells which
  // area needs drawing.
  PAINTSTRUCT m_ps;

 protected:
  HWND m_hWnd;
};

// GetDC of the client area; ReleaseDC on destruction.
class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd* pWnd);  // NULL: the screen
  ~CClientDC() override;

 protected:
  // Kept because ReleaseDC needs the same window that GetDC was given, NULL included.
  HWND m_hWnd;
};

// GetWindowDC of the whole window; ReleaseDC on destruction.
class CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
 public:
  // The origin is the window's top left corner, not the client area's, so drawing can reach the
  // caption and borders.
  explicit CWindowDC(CWnd* pWnd);  // NULL: the screen
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
