// Dialog data exchange and validation.
#include <afxwin.h>
#include <afxdisp.h>
#include <afxstdres.h>

#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(NULL), m_bEditLastControl(FALSE) {}

// Looks up the control and remembers it, so that Fail can send the user back to it. Each exchange
// function calls this or PrepareEditCtrl before it touches the control, and a validation that
// follows relies on the control remembered here.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  // Exchanging with a control that is not there is a programming error.
  if (!h) AfxThrowNotSupportedException();
  m_hWndLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which resets the flag to FALSE.
  m_bEditLastControl = TRUE;
  return h;
}

// Ends the exchange by throwing, so it does not return to the caller. When saving, it first moves
// the focus to the last prepared control, and for an edit control it selects the whole text (0 to
// -1) for retyping.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl) {
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

namespace {

CString TextOf(HWND h) {
  CString s;
  int n = ::GetWindowTextLengthA(h);
  char* buf = s.GetBuffer(n + 1);
  int got = ::GetWindowTextA(h, buf, n + 1);
  // The reported length can be larger than the text actually copied, so the string is cut to the
  // copied count. A failed read gives an empty string.
  s.ReleaseBuffer(got > 0 ? got : 0);
  return s;
}

void SetTextIfChanged(HWND h, LPCTSTR text) {
  // Setting the same text again would send needless change notifications.
  if (TextOf(h) != text) ::SetWindowTextA(h, text);
}

[[noreturn]] void FailWith(CDataExchange* pDX, UINT nIDPrompt) {
  // The message comes before Fail, so the focus is set after the box has closed.
  AfxMessageBox(nIDPrompt, MB_ICONEXCLAMATION, nIDPrompt);
  pDX->Fail();
  // Fail has already thrown. This second throw keeps the promise of noreturn, which the compiler
  // cannot see from the call to Fail.
  AfxThrowUserException();
}

// Whole numbers with surrounding blanks; anything else is no number.
bool ParseLong(const CString& text, long long& out, bool allowSign) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  // strtoll would accept a minus sign, so unsigned targets must refuse it here.
  if (!allowSign && *p == '-') return false;
  // strtoll sets errno only on overflow and never clears it, so an old ERANGE would otherwise look
  // like a failure of this call.
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(p, &end, 10);
  // If end has not moved there were no digits, as with an empty field. " 42 " passes and gives 42,
  // while "42x" is refused below because of what follows the number.
  if (end == p || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end) return false;
  out = v;
  return true;
}

// Exchanges an integer of any width through long long. The sign of lo also tells whether T is
// signed, which decides both whether a minus is accepted and which format is used.
template <class T>
void ExchangeWhole(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi, UINT prompt) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    // The range is checked before the cast, so a value that does not fit is never cut down: for a
    // BYTE, "300" parses as 300, exceeds 255 and fails. FailWith throws, so value keeps its old
    // content.
    if (!ParseLong(TextOf(h), v, lo < 0) || v < lo || v > hi) FailWith(pDX, prompt);
    value = static_cast<T>(v);
  } else {
    char buf[32];
    if (lo < 0)
      snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    else
      snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(value));
    SetTextIfChanged(h, buf);
  }
}

// Saving accepts a number with blanks around it and refuses other trailing text. Loading prints
// only as many digits as the type holds reliably.
template <class T>
void ExchangeFloat(CDataExchange* pDX, int nIDC, T& value, int digits) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    CString text = TextOf(h);
    const char* p = text;
    while (*p == ' ') ++p;
    char* end = nullptr;
    double v = strtod(p, &end);
    if (end == p) FailWith(pDX, AFX_IDP_PARSE_REAL);
    while (*end == ' ') ++end;
    if (*end) FailWith(pDX, AFX_IDP_PARSE_REAL);
    value = static_cast<T>(v);
  } else {
    char buf[64];
    // A float 0.1 widened to double is 0.10000000149..., but with the 6 digits of FLT_DIG it is
    // shown as 0.1.
    snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    SetTextIfChanged(h, buf);
  }
}

// Puts both limits into the prompt text, shows it and then throws through Fail.
void RangeFail(CDataExchange* pDX, UINT prompt, const char* lo, const char* hi) {
  CString msg;
  AfxFormatString2(msg, prompt, lo, hi);
  AfxMessageBox(msg, MB_ICONEXCLAMATION, prompt);
  pDX->Fail();
}

}  // namespace

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // The exchange runs many times in a dialog's life, but a control is bound only once. Later
  // passes, in either direction, stop here.
  if (rControl.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  // A hosted control binds its wrapper through its site.
  if (COleControlContainer* cont = pDX->m_pDlgWnd->m_pCtrlCont) {
    if (COleControlSite* site = cont->FindSite(h)) {
      site->BindWrapper(&rControl);
      return;
    }
  }
  if (!rControl.SubclassWindow(h)) AfxThrowNotSupportedException();
}

// In all DDX functions m_bSaveAndValidate gives the direction: true copies from the control to the
// variable, false from the variable to the control.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = TextOf(h);
  else
    SetTextIfChanged(h, value);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeWhole(pDX, nIDC, value, INT32_MIN, INT32_MAX, AFX_IDP_PARSE_INT);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  ExchangeWhole(pDX, nIDC, value, 0, UINT32_MAX, AFX_IDP_PARSE_UINT);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  // The limits cover all of long long, so only the overflow check in ParseLong can refuse a number
  // as too large.
  ExchangeWhole(pDX, nIDC, value, INT64_MIN, INT64_MAX, AFX_IDP_PARSE_INT);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
  ExchangeWhole(pDX, nIDC, value, 0, 255, AFX_IDP_PARSE_BYTE);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
  ExchangeWhole(pDX, nIDC, value, INT16_MIN, INT16_MAX, AFX_IDP_PARSE_INT);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value) { ExchangeFloat(pDX, nIDC, value, DBL_DIG); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value) { ExchangeFloat(pDX, nIDC, value, FLT_DIG); }

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageA(h, BM_GETCHECK, 0, 0));
  } else {
    // The button states are 0, 1 and 2 for unchecked, checked and indeterminate. Anything else is
    // reset to 0, in the caller's variable as well.
    if (value < 0 || value > 2) value = 0;
    ::SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  // Stays -1 if no button in the group is checked. When loading, -1 matches no index and so clears
  // every button.
  if (pDX->m_bSaveAndValidate) value = -1;
  // The group runs from nIDC to the next control with WS_GROUP.
  int index = 0;
  // The group test comes after the step to the next window, so WS_GROUP on the first control does
  // not end the loop at once.
  do {
    if (::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      if (pDX->m_bSaveAndValidate) {
        if (::SendMessageA(h, BM_GETCHECK, 0, 0) != 0) value = index;
      } else {
        ::SendMessageA(h, BM_SETCHECK, index == value, 0);
      }
      // Only radio buttons are counted. With a label between two buttons, the second button still
      // has index 1.
      ++index;
    }
    h = ::GetWindow(h, GW_HWNDNEXT);
  } while (h && !(::GetWindowLongA(h, GWL_STYLE) & WS_GROUP));
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int i = static_cast<int>(::SendMessageA(h, LB_GETCURSEL, 0, 0));
    // Without a selection the result is an empty string, not the old value.
    value.Empty();
    if (i != LB_ERR) {
      int n = static_cast<int>(::SendMessageA(h, LB_GETTEXTLEN, i, 0));
      char* buf = value.GetBuffer(n + 1);
      ::SendMessageA(h, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
      value.ReleaseBuffer();
    }
  } else {
    ::SendMessageA(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
  }
}
// Saving is the same as for DDX_LBString. Loading differs: LB_SELECTSTRING there accepts an item
// that merely begins with the text, so "App" could select "Apple", while this one needs the whole
// item to match, ignoring case.
void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  if (pDX->m_bSaveAndValidate) {
    DDX_LBString(pDX, nIDC, value);
    return;
  }
  HWND h = pDX->PrepareCtrl(nIDC);
  // If nothing matches, the result is LB_ERR, which is -1, and passing that to LB_SETCURSEL clears
  // the selection.
  LRESULT i = ::SendMessageA(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
  ::SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
}
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageA(h, LB_GETCURSEL, 0, 0));
  else
    ::SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Saving reads the window text, so a typed entry that is not in the list is returned too. Loading
// selects the first item that begins with the value.
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = TextOf(h);
  } else if (::SendMessageA(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) == CB_ERR) {
    // Not in the list: the edit field shows it (a drop-down list ignores it).
    ::SetWindowTextA(h, value);
  }
}
void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  if (pDX->m_bSaveAndValidate) {
    DDX_CBString(pDX, nIDC, value);
    return;
  }
  HWND h = pDX->PrepareCtrl(nIDC);
  LRESULT i = ::SendMessageA(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
  if (i != CB_ERR)
    ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  else
    ::SetWindowTextA(h, value);
}
// The index is -1 when nothing is selected, and loading -1 clears the selection.
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageA(h, CB_GETCURSEL, 0, 0));
  else
    ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = ::GetScrollPos(h, SB_CTL);
  else
    ::SetScrollPos(h, SB_CTL, value, TRUE);
}

// --- validation -------------------------------------------------------------------

void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    if (value.GetLength() > nChars) {
      char n[16];
      snprintf(n, sizeof n, "%d", nChars);
      CString msg;
      AfxFormatString1(msg, AFX_IDP_PARSE_STRING_SIZE, n);
      AfxMessageBox(msg, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
      pDX->Fail();
    }
  } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
    ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
  }
}

namespace {
// Does nothing while loading, and both limits are allowed values. fmt must suit T, because the
// limits are printed with it: 12 checked against 1 to 10 puts "1" and "10" in the message.
template <class T>
void WholeRange(CDataExchange* pDX, T value, T lo, T hi, const char* fmt) {
  if (!pDX->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
  char a[32], b[32];
  snprintf(a, sizeof a, fmt, lo);
  snprintf(b, sizeof b, fmt, hi);
  RangeFail(pDX, AFX_IDP_PARSE_INT_RANGE, a, b);
}
}  // namespace

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int lo, int hi) { WholeRange(pDX, value, lo, hi, "%d"); }
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT lo, UINT hi) { WholeRange(pDX, value, lo, hi, "%u"); }
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long lo, long hi) { WholeRange(pDX, value, lo, hi, "%ld"); }
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD lo, DWORD hi) { DDV_MinMaxUInt(pDX, value, lo, hi); }
void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE lo, BYTE hi) {
  // Widened to UINT so that the limits match the "%u" format.
  WholeRange(pDX, static_cast<UINT>(value), static_cast<UINT>(lo), static_cast<UINT>(hi), "%u");
}
void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double lo, double hi) {
  // The test asks whether the value is inside the range, so a NaN, for which both comparisons are
  // false, is refused.
  if (!pDX->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
  char a[32], b[32];
  snprintf(a, sizeof a, "%.*g", DBL_DIG, lo);
  snprintf(b, sizeof b, "%.*g", DBL_DIG, hi);
  RangeFail(pDX, AFX_IDP_PARSE_REAL_RANGE, a, b);
}
void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float lo, float hi) {
  // Widening a float to double is exact, for the value and the limits alike, so the comparison
  // gives the same answer as it would in float.
  double v = value;
  DDV_MinMaxDouble(pDX, v, lo, hi);
}
