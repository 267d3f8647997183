// A control library for the containment tests: one control class made by
// class id, with a member of every parameter type, events fired on demand
// (also from inside its own methods), the stock properties and a drawing.
#include <afxctl.h>
#include <afxserver.h>

#include "testctl.h"

// Implements an automation control through which a container can check argument passing, results,
// events, stock properties and drawing. Calls arrive by dispatch id, and the dispatch map unpacks
// the arguments and runs the matching method. Open, Refresh and Ask fire events before they
// return, so the container's handlers run inside its own call, and what they write to the out
// parameters of Open and Ask shapes the answer. Text results are newly allocated BSTRs that pass
// to the caller.
class CTestControl : public COleControl {
  DECLARE_DYNCREATE(CTestControl)
  DECLARE_OLECREATE(CTestControl)
 public:
  CTestControl() : m_lCount(0), m_nAbout(0) {}

  // Flattens the arguments into one comparable line. Interface pointers show only as present or
  // absent, since addresses vary: 1, 2, TRUE, "a", 0xFF and two nulls give "1|2|1|a|0000FF|-|-".
  CString Describe(short i2, long i4, BOOL b, LPCTSTR text, OLE_COLOR clr, LPUNKNOWN unk, LPDISPATCH disp) {
    CString s;
    s.Format("%d|%ld|%d|%s|%06X|%s|%s", i2, i4, b, text, static_cast<unsigned>(clr), unk ? "unk" : "-",
             disp ? "disp" : "-");
    return s;
  }
  // The map declares this as pointer-sized, so it relies on long being as wide as a pointer.
  long EchoPtr(long p) { return p; }
  BOOL Outs(long* pl, BSTR* pbstr, BOOL* pb, LPUNKNOWN* ppunk) {
    *pl = *pl * 2;
    // The parameter is in and out, so the incoming string is freed before its pointer is
    // overwritten. The caller then owns the new one.
    SysFreeString(*pbstr);
    *pbstr = CString("out").AllocSysString();
    *pb = !*pb;
    *ppunk = GetIDispatch(TRUE);
    return TRUE;
  }
  // Division truncates toward zero: 7 gives 3 and -7 gives -3.
  short Half(short v) { return static_cast<short>(v / 2); }
  SCODE Status() { return E_ABORT; }
  // TRUE makes GetIDispatch add a reference, which the caller has to release. The events below
  // pass FALSE and only lend the pointer for the duration of the call.
  LPUNKNOWN Self() { return GetIDispatch(TRUE); }
  LPDISPATCH SelfDisp() { return GetIDispatch(TRUE); }
  void Throw() { AfxThrowOleDispatchException(1001, "The control refused.", 77); }
  BSTR GetLabel() { return m_strLabel.AllocSysString(); }
  void SetLabel(LPCTSTR s) { m_strLabel = s; }
  BOOL Open() {
    // Stays FALSE if no handler writes to it, so an unanswered event reads as a refusal.
    BOOL result = FALSE;
    FireEvent(eventOpen, VTS_UNKNOWN VTS_PBOOL, GetIDispatch(FALSE), &result);
    return result;
  }
  // The order is fixed: eventSelChange comes first with the code and this control, then
  // eventExplorer with the code and data.
  void Refresh(long code, long data) {
    FireEvent(eventSelChange, VTS_I4 VTS_UNKNOWN, code, GetIDispatch(FALSE));
    FireEvent(eventExplorer, EVENT_PARAM(VTS_I4 VTS_I4), code, data);
  }
  BSTR Ask() {
    BSTR text = CString("q").AllocSysString();
    long number = 7;
    // A handler may replace both values through the pointers. The answer is built from whatever
    // they hold afterwards, "q/7" if untouched, and the string freed below is the current one, not
    // necessarily the one allocated here.
    FireEvent(eventAsk, VTS_PBSTR VTS_PI4, &text, &number);
    CString s;
    s.Format("%s/%ld", static_cast<const char*>(kest::afx::BstrToCString(text)), number);
    SysFreeString(text);
    return s.AllocSysString();
  }
  long GetAboutCount() { return m_nAbout; }
  BSTR GetInitData() { return m_strInit.AllocSysString(); }

  void OnAboutBox() override { ++m_nAbout; }
  void OnLoadInitData(const BYTE* p, ULONG n) override {
    // Clearing first makes a second load replace the data instead of adding to it. Bytes 0x0A and
    // 0xFF become "0AFF".
    m_strInit.Empty();
    for (ULONG i = 0; i < n; ++i) {
      CString b;
      b.Format("%02X", p[i]);
      m_strInit += b;
    }
  }
  void OnDraw(CDC* pDC, const CRect& rc, const CRect& rcInvalid) override {
    COleControl::OnDraw(pDC, rc, rcInvalid);
    // The previous font is kept and selected back at the end, because the device context belongs
    // to the caller.
    CFont* old = SelectStockFont(pDC);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(TranslateColor(GetForeColor()));
    CString text;
    GetWindowText(text);
    CRect inner = rc;
    // Works on a copy, as rc is const. Four units go from each side, so 100 by 20 leaves 92 by 12
    // for the text.
    inner.DeflateRect(4, 4);
    pDC->DrawText(text, &inner, DT_LEFT | DT_TOP | DT_SINGLELINE);
    pDC->SelectObject(old);
  }

  // The map exposes this member directly as Count, so a container's write changes it without
  // passing through a method.
  long m_lCount;
  long m_nAbout;
  CString m_strLabel;
  CString m_strInit;

  DECLARE_DISPATCH_MAP()
};

// The class id below must stay equal to CLSID_TestControl in testctl.h. The value is written out
// in both places, and a container using the header's id would not find the class if they differed.
IMPLEMENT_DYNCREATE(CTestControl, COleControl)
IMPLEMENT_OLECREATE(CTestControl, TESTCTL_PROGID, 0x3f1b6c42, 0x8a0e, 0x4e6b, 0xb1, 0xd7, 0x5c, 0x2a, 0x9e, 0x0f,
                    0x4d, 0x11)

BEGIN_DISPATCH_MAP(CTestControl, COleControl)
  DISP_FUNCTION_ID(CTestControl, "Describe", dispidDescribe, Describe, VT_BSTR,
                   VTS_I2 VTS_I4 VTS_BOOL VTS_BSTR VTS_COLOR VTS_UNKNOWN VTS_DISPATCH)
  DISP_FUNCTION_ID(CTestControl, "EchoPtr", dispidEchoPtr, EchoPtr, VT_INT_PTR, VTS_INT_PTR)
  DISP_FUNCTION_ID(CTestControl, "Outs", dispidOuts, Outs, VT_BOOL, VTS_PI4 VTS_PBSTR VTS_PBOOL VTS_PUNKNOWN)
  DISP_FUNCTION_ID(CTestControl, "Half", dispidHalf, Half, VT_I2, VTS_I2)
  DISP_FUNCTION_ID(CTestControl, "Status", dispidStatus, Status, VT_ERROR, VTS_NONE)
  DISP_FUNCTION_ID(CTestControl, "Self", dispidSelf, Self, VT_UNKNOWN, VTS_NONE)
  DISP_FUNCTION_ID(CTestControl, "SelfDisp", dispidSelfDisp, SelfDisp, VT_DISPATCH, VTS_NONE)
  DISP_FUNCTION_ID(CTestControl, "Throw", dispidThrow, Throw, VT_EMPTY, VTS_NONE)
  DISP_PROPERTY_ID(CTestControl, "Count", dispidCount, m_lCount, VT_I4)
  DISP_PROPERTY_EX_ID(CTestControl, "Label", dispidLabel, GetLabel, SetLabel, VT_BSTR)
  DISP_FUNCTION_ID(CTestControl, "Open", dispidOpen, Open, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(CTestControl, "Refresh", dispidRefresh, Refresh, VT_EMPTY, VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(CTestControl, "Ask", dispidAsk, Ask, VT_BSTR, VTS_NONE)
  DISP_PROPERTY_EX_ID(CTestControl, "AboutCount", dispidAboutCount, GetAboutCount, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CTestControl, "InitData", dispidInitData, GetInitData, SetNotSupported, VT_BSTR)
  DISP_STOCKPROP_BACKCOLOR()
  DISP_STOCKPROP_FORECOLOR()
  DISP_STOCKPROP_BORDERSTYLE()
  DISP_STOCKPROP_ENABLED()
  DISP_STOCKPROP_FONT()
  DISP_STOCKPROP_CAPTION()
  DISP_STOCKFUNC_ABOUTBOX()
END_DISPATCH_MAP()

CServerModuleApp theApp("testctl");
IMPLEMENT_SERVER_ENTRY_POINTS()
