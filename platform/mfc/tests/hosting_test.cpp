// Hosted controls: the test control library created by class id in a frame
// and on a dialog template, driven through InvokeHelper with every parameter
// type, firing events into event sink maps (out values going back), its stock
// properties, its initial data, and its window drawn.
#include <afxctl.h>
#include <gtest/gtest.h>
#include <kest/testenv.h>
#include <kest/wmtest.h>

#include <string>
#include <vector>

#include "ctl/testctl.h"
#include "mfcwin_res.h"

namespace {

// Each test loads the control library, registers it and creates one control in a frame window.
// Calls go in through InvokeHelper, SetProperty and GetProperty; events come back through the
// event sink map to the frame's handlers, which note them in Seen before the call returns. The
// dialog and form view tests do the same with a control that comes from a template. The library's
// DllCanUnloadNow tells whether an object is still alive. Order matters at the end: windows go
// first and the library last, since it holds the control's code.
constexpr UINT kCtlId = 100;

std::string ControlPath() { return kest::testing::ProgramDir() + "/mfc_testctl.so"; }

// What the container's handlers saw, in order.
struct Seen {
  std::vector<std::string> events;
  // A borrowed pointer without a reference of its own; it is there to be compared, not called.
  IUnknown* item = nullptr;
};

class CHostFrame : public CFrameWnd {
 public:
  Seen seen;
  CWnd m_ctl;

  // The value written to *result travels back to the control, which returns it from the method
  // that fired the event.
  void OnOpen(LPUNKNOWN item, BOOL* result) {
    seen.events.push_back("open");
    seen.item = item;
    *result = TRUE;
  }
  void OnSelChange(long kind, LPUNKNOWN item) {
    seen.events.push_back("sel " + std::to_string(kind));
    seen.item = item;
    // Ends the frame, and with it this object, while the control is still inside its own method.
    // Nothing may touch a member after this call.
    if (closeOnSelChange) DestroyWindow();
  }
  bool closeOnSelChange = false;
  void OnExplorer(long code, long value) {
    seen.events.push_back("explorer " + std::to_string(code) + " " + std::to_string(value));
  }
  // Both parameters are in and out. The incoming string is freed before the new one takes its
  // place, as the slot holds only one string.
  void OnAsk(BSTR* text, long* number) {
    seen.events.push_back("ask " + std::string(kest::afx::BstrToCString(*text)) + " " + std::to_string(*number));
    SysFreeString(*text);
    *text = CString("answer").AllocSysString();
    *number = -99;
  }
  // Bound to the next control id with the same event, so it must not run: the map has to match the
  // control as well as the event.
  void OnOtherControl(long, long) { seen.events.push_back("wrong control"); }

  DECLARE_EVENTSINK_MAP()
};

// The entry for the other control stands first, so a search that looked only at the event id would
// stop there. The type list of each entry must match its handler's parameters, because the
// arguments are unpacked by it.
BEGIN_EVENTSINK_MAP(CHostFrame, CFrameWnd)
  ON_EVENT(CHostFrame, kCtlId + 1, eventExplorer, OnOtherControl, VTS_I4 VTS_I4)
  ON_EVENT(CHostFrame, kCtlId, eventOpen, OnOpen, VTS_UNKNOWN VTS_PBOOL)
  ON_EVENT(CHostFrame, kCtlId, eventSelChange, OnSelChange, VTS_I4 VTS_UNKNOWN)
  ON_EVENT(CHostFrame, kCtlId, eventExplorer, OnExplorer, VTS_I4 VTS_I4)
  ON_EVENT(CHostFrame, kCtlId, eventAsk, OnAsk, VTS_PBSTR VTS_PI4)
END_EVENTSINK_MAP()

using CanUnload = HRESULT (*)();

class Hosting : public ::testing::Test {
 protected:
  // Container support has to be on before a window can host a control.
  static void SetUpTestSuite() { AfxEnableControlContainer(); }
  void SetUp() override {
    // Registered in this test's own registry, then created through it.
    module = LoadLibraryA(ControlPath().c_str());
    // Each ASSERT ends SetUp early, so TearDown must cope with a frame that was never made.
    ASSERT_TRUE(module);
    auto reg = reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    canUnload = reinterpret_cast<CanUnload>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    ASSERT_TRUE(reg && canUnload);
    // CreateControl finds the class through the registry, so registration comes first.
    ASSERT_EQ(S_OK, reg());
    // Made with new and not deleted here: a frame window deletes itself when its window is
    // destroyed.
    frame = new CHostFrame;
    ASSERT_TRUE(frame->Create(NULL, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 320, 200)));
    ASSERT_TRUE(frame->m_ctl.CreateControl(CLSID_TestControl, "Hosted", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 90),
                                           frame, kCtlId));
  }
  void TearDown() override {
    // Some tests close the frame themselves and set the pointer to null, so both are checked
    // before it is destroyed.
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    kest::wm::ResetForTest();
    // Comes last, because destroying the windows still runs code from this library.
    FreeLibrary(module);
  }
  CWnd& ctl() { return frame->m_ctl; }
  HMODULE module = nullptr;
  CanUnload canUnload = nullptr;
  CHostFrame* frame = nullptr;
};

TEST_F(Hosting, TheControlIsAChildWindowWithItsIdStyleAndRectangle) {
  HWND h = ctl().m_hWnd;
  ASSERT_TRUE(::IsWindow(h));
  EXPECT_EQ(frame->m_hWnd, ::GetParent(h));
  EXPECT_EQ(static_cast<int>(kCtlId), ::GetDlgCtrlID(h));
  EXPECT_EQ(h, ::GetDlgItem(frame->m_hWnd, kCtlId));
  CRect rc;
  ::GetWindowRect(h, &rc);
  // GetWindowRect answers in screen coordinates, while the control was placed in the frame's
  // client area.
  frame->ScreenToClient(&rc);
  EXPECT_EQ(CRect(10, 10, 210, 90), rc);
  IUnknown* unk = ctl().GetControlUnknown();
  ASSERT_TRUE(unk);
  IDispatch* disp = nullptr;
  ASSERT_EQ(S_OK, unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)));
  disp->Release();
  // The control's own object answers the window's messages and reads its site.
  auto* control = dynamic_cast<COleControl*>(CWnd::FromHandlePermanent(h));
  ASSERT_TRUE(control);
  // The name given to CreateControl comes back to the control as an ambient property of its site.
  EXPECT_STREQ("Hosted", control->AmbientDisplayName());
  EXPECT_TRUE(control->AmbientUserMode());
}

TEST_F(Hosting, CreationFailsForAClassThatIsNotThere) {
  // A class id that nobody registered.
  static const GUID unknown = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 4}};
  CWnd other;
  EXPECT_FALSE(other.CreateControl(unknown, "", WS_CHILD, CRect(0, 0, 5, 5), frame, 7));
  EXPECT_EQ(nullptr, other.m_hWnd);
  // By ProgID as well as by class id.
  CWnd byName;
  // This control closes with its wrapper at the end of the test.
  EXPECT_TRUE(byName.CreateControl(TESTCTL_PROGID, "", WS_CHILD, CRect(0, 0, 5, 5), frame, 8));
}

TEST_F(Hosting, InvokeHelperPassesEveryParameterType) {
  CString described;
  IUnknown* unk = ctl().GetControlUnknown();
  // The arguments are read by the type list, so number, order and width must agree with it, and a
  // VTS_I4 value is passed as a long. The control joins what it received: RGB(1, 2, 3) is 0x030201
  // and shows as 030201, and the null dispatch pointer shows as a dash.
  ctl().InvokeHelper(dispidDescribe, DISPATCH_METHOD, VT_BSTR, &described,
                     VTS_I2 VTS_I4 VTS_BOOL VTS_BSTR VTS_COLOR VTS_UNKNOWN VTS_DISPATCH, -3, -100000L, TRUE,
                     "tëxt", RGB(1, 2, 3), unk, static_cast<IDispatch*>(nullptr));
  EXPECT_STREQ("-3|-100000|1|tëxt|030201|unk|-", described);

  // A pointer above 4 GB travels whole in the pointer-sized type.
  long local = 0;
  long ptr = reinterpret_cast<long>(&local);
  // The check is only worth something if the address doesn't fit into 32 bits.
  ASSERT_GT(static_cast<unsigned long>(ptr), 0xFFFFFFFFul);
  long back = 0;
  ctl().InvokeHelper(dispidEchoPtr, DISPATCH_METHOD, VT_INT_PTR, &back, VTS_INT_PTR, ptr);
  EXPECT_EQ(ptr, back);

  long number = -21;
  BSTR text = CString("in").AllocSysString();
  BOOL flag = TRUE;
  IUnknown* out = nullptr;
  BOOL ok = FALSE;
  // Each pointer type is read and written in place: number comes back doubled, -21 to -42, the
  // flag is turned over and the text replaced.
  ctl().InvokeHelper(dispidOuts, DISPATCH_METHOD, VT_BOOL, &ok, VTS_PI4 VTS_PBSTR VTS_PBOOL VTS_PUNKNOWN, &number,
                     &text, &flag, &out);
  EXPECT_TRUE(ok);
  EXPECT_EQ(-42, number);
  EXPECT_STREQ("out", kest::afx::BstrToCString(text));
  EXPECT_FALSE(flag);
  EXPECT_EQ(unk, out);
  // The text now holds the control's string, which belongs to the caller.
  SysFreeString(text);
  // The interface came back with a reference, which is given up here.
  if (out) out->Release();
}

TEST_F(Hosting, ResultsComeBackAsTheRequestedTypes) {
  short half = 0;
  // 84 comes back halved as 42, stored in a short because VT_I2 writes two bytes.
  ctl().InvokeHelper(dispidHalf, DISPATCH_METHOD, VT_I2, &half, VTS_I2, 84);
  EXPECT_EQ(42, half);
  SCODE sc = S_OK;
  // The failure code is the method's result here, so it arrives as a value and throws nothing.
  ctl().InvokeHelper(dispidStatus, DISPATCH_METHOD, VT_ERROR, &sc, VTS_NONE);
  EXPECT_EQ(E_ABORT, sc);
  IUnknown* self = nullptr;
  ctl().InvokeHelper(dispidSelf, DISPATCH_METHOD, VT_UNKNOWN, &self, VTS_NONE);
  EXPECT_EQ(ctl().GetControlUnknown(), self);
  IDispatch* selfDisp = nullptr;
  ctl().InvokeHelper(dispidSelfDisp, DISPATCH_METHOD, VT_DISPATCH, &selfDisp, VTS_NONE);
  EXPECT_TRUE(selfDisp);
  // Both interface results carry a reference for the caller.
  if (self) self->Release();
  if (selfDisp) selfDisp->Release();

  ctl().SetProperty(dispidCount, VT_I4, 17L);
  long count = 0;
  ctl().GetProperty(dispidCount, VT_I4, &count);
  EXPECT_EQ(17, count);
  ctl().SetProperty(dispidLabel, VT_BSTR, "Label");
  CString label;
  ctl().GetProperty(dispidLabel, VT_BSTR, &label);
  EXPECT_STREQ("Label", label);
}

TEST_F(Hosting, AFailingInvokeThrowsCOleDispatchException) {
  // A zero in sc means that the status isn't compared, and a zero code that there is no help
  // context to check. The first row is the control's own refusal; the second is an id that it
  // doesn't have.
  struct Case {
    DISPID id;
    SCODE sc;
    WORD code;
    const char* text;
  } cases[] = {
      {dispidThrow, 0, 1001, "The control refused."},
      {999, DISP_E_MEMBERNOTFOUND, 0, ""},
  };
  for (const Case& c : cases) {
    try {
      ctl().InvokeHelper(c.id, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
      ADD_FAILURE() << "no exception for " << c.id;
    } catch (COleDispatchException* e) {
      EXPECT_EQ(c.code, e->m_wCode);
      if (c.sc) {
        EXPECT_EQ(c.sc, e->m_scError);
      }
      EXPECT_STREQ(c.text, e->m_strDescription);
      if (c.code) {
        EXPECT_EQ(77u, e->m_dwHelpContext);
      }
      // The exception is thrown as a pointer, so whoever catches it deletes it.
      e->Delete();
    }
  }
  // A read-only property refuses a put the same way.
  try {
    ctl().SetProperty(dispidAboutCount, VT_I4, 3L);
    ADD_FAILURE() << "no exception";
  } catch (COleDispatchException* e) {
    EXPECT_EQ(CTL_E_SETNOTSUPPORTED, e->m_scError);
    e->Delete();
  }
}

TEST_F(Hosting, EventsReachTheSinkMapSynchronouslyWithOutValues) {
  BOOL opened = FALSE;
  // The control fires its open event inside this call and returns what the handler stored.
  ctl().InvokeHelper(dispidOpen, DISPATCH_METHOD, VT_BOOL, &opened, VTS_NONE);
  EXPECT_TRUE(opened) << "the handler's *result went back to the control";
  EXPECT_EQ(ctl().GetControlUnknown(), frame->seen.item);

  // Fired from inside the control's own method, in order, before it returns.
  frame->seen.events.clear();
  static BYTE parms[] = VTS_I4 VTS_I4;  // the parameter string as a byte array
  ctl().InvokeHelper(dispidRefresh, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, 11L, -5L);
  // Comparing the whole list checks the order as well, and that no handler ran twice.
  EXPECT_EQ((std::vector<std::string>{"sel 11", "explorer 11 -5"}), frame->seen.events);

  frame->seen.events.clear();
  CString answer;
  // The control asks with q and 7, the handler answers with new values, and the control joins
  // these into its result, answer/-99.
  ctl().InvokeHelper(dispidAsk, DISPATCH_METHOD, VT_BSTR, &answer, VTS_NONE);
  EXPECT_EQ((std::vector<std::string>{"ask q 7"}), frame->seen.events);
  EXPECT_STREQ("answer/-99", answer);
}

TEST_F(Hosting, StockPropertiesAndTheFontObject) {
  ctl().SetProperty(DISPID_BACKCOLOR, VT_COLOR, RGB(0, 128, 0));
  long back = 0;
  ctl().GetProperty(DISPID_BACKCOLOR, VT_COLOR, &back);
  EXPECT_EQ(static_cast<long>(RGB(0, 128, 0)), back);

  ctl().SetProperty(DISPID_BORDERSTYLE, VT_I2, 1);
  // The property shows up as a style of the real window, not just as a stored number.
  EXPECT_TRUE(ctl().GetStyle() & WS_BORDER);
  // 5 is out of range for the border style and is refused by an exception, not cut to a valid
  // value.
  EXPECT_THROW(ctl().SetProperty(DISPID_BORDERSTYLE, VT_I2, 5), COleDispatchException*);

  ctl().SetProperty(DISPID_ENABLED, VT_BOOL, FALSE);
  EXPECT_FALSE(::IsWindowEnabled(ctl().m_hWnd));
  ctl().SetProperty(DISPID_ENABLED, VT_BOOL, TRUE);
  EXPECT_TRUE(::IsWindowEnabled(ctl().m_hWnd));

  ctl().SetProperty(DISPID_CAPTION, VT_BSTR, "Caption text");
  CString caption;
  // The caption is the window text, so both ways lead to the same string.
  ctl().GetWindowText(caption);
  EXPECT_STREQ("Caption text", caption);

  IDispatch* fontDisp = nullptr;
  ctl().GetProperty(DISPID_FONT, VT_DISPATCH, &fontDisp);
  ASSERT_TRUE(fontDisp);
  IUnknown* fontItf = nullptr;
  EXPECT_EQ(S_OK, fontDisp->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&fontItf)));
  if (fontItf) fontItf->Release();
  COleDispatchDriver font(fontDisp);  // takes the reference
  font.SetProperty(DISPID_FONT_NAME, VT_BSTR, "KestTestFont");
  CY size;
  // CY is a fixed-point number with four decimals, so 12 points are stored as 120000.
  size.int64 = 12 * 10000;
  font.SetProperty(DISPID_FONT_SIZE, VT_CY, size);
  font.SetProperty(DISPID_FONT_BOLD, VT_BOOL, TRUE);
  short weight = 0;
  font.GetProperty(DISPID_FONT_WEIGHT, VT_I2, &weight);
  // Bold and weight describe the same font, so setting one changes the other.
  EXPECT_EQ(FW_BOLD, weight);
  CString name;
  font.GetProperty(DISPID_FONT_NAME, VT_BSTR, &name);
  EXPECT_STREQ("KestTestFont", name);
  CY got;
  font.GetProperty(DISPID_FONT_SIZE, VT_CY, &got);
  EXPECT_EQ(120000, got.int64);

  long about = 0;
  ctl().InvokeHelper(DISPID_ABOUTBOX, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
  ctl().GetProperty(dispidAboutCount, VT_I4, &about);
  // The control counts its about calls, which proves that the stock method reached it.
  EXPECT_EQ(1, about);

  // Drawn in its back colour, with its caption in the stock font.
  frame->UpdateWindow();
  // The control is 200 by 80 pixels, so the point lies inside it; the frame was updated just
  // before so that there are pixels to read.
  EXPECT_EQ(RGB(0, 128, 0), kest::wm::ClientPixel(ctl().m_hWnd, {150, 60}));
  std::string png = kest::testing::MakeTempSubdir("hosting") + "/control.png";
  EXPECT_TRUE(kest::wm::WriteWindowPng(frame->m_hWnd, png));
  // With this variable set, the picture is also kept at the path it names.
  if (const char* keep = getenv("KEST_HOSTING_PICTURE")) kest::wm::WriteWindowPng(frame->m_hWnd, keep);
}

TEST_F(Hosting, ClosingTheContainerReleasesTheControl) {
  HWND h = ctl().m_hWnd;
  // While the control lives, the library must answer that it can't be unloaded.
  EXPECT_EQ(S_FALSE, canUnload());
  frame->DestroyWindow();
  // The frame has deleted itself, so the pointer is cleared to keep TearDown away from it.
  frame = nullptr;
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(S_OK, canUnload()) << "no control object is left alive";
}

TEST_F(Hosting, AHandlerMayCloseTheContainerWhileTheControlFires) {
  frame->closeOnSelChange = true;
  // This pointer is good only for the call below: the handler destroys the frame, and m_ctl with
  // it, before the call returns.
  CHostFrame* host = frame;
  frame = nullptr;  // deletes itself with its window
  // The control fires a second event after the handler closed everything.
  host->m_ctl.InvokeHelper(dispidRefresh, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, 1L, 2L);
  // Neither the closing nor the second event may leave a reference to the control behind.
  EXPECT_EQ(S_OK, canUnload());
}

TEST_F(Hosting, DestroyingTheWrapperClosesItsControl) {
  auto* wrapper = new CWnd;
  ASSERT_TRUE(wrapper->CreateControl(CLSID_TestControl, "", WS_CHILD, CRect(0, 0, 5, 5), frame, 9));
  HWND h = wrapper->m_hWnd;
  delete wrapper;
  EXPECT_FALSE(::IsWindow(h));
  // The site has to leave the frame's container too, or the container would keep an entry for a
  // control that is gone.
  EXPECT_EQ(nullptr, frame->m_pCtrlCont->FindSiteById(9));
}

// --- on a dialog template ----------------------------------------------------------------

class CHostDlg : public CDialog {
 public:
  CHostDlg() : CDialog(IDD_HOSTFORM) {}
  CWnd m_ctl;
  std::vector<std::string> events;
  // The control already exists when this runs; DDX_Control only binds m_ctl to it.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_HOSTED, m_ctl); }
  void OnSelChange(long kind, LPUNKNOWN) { events.push_back("sel " + std::to_string(kind)); }
  DECLARE_EVENTSINK_MAP()
};

// The explorer event has no entry here, so it is dropped without an error.
BEGIN_EVENTSINK_MAP(CHostDlg, CDialog)
  ON_EVENT(CHostDlg, IDC_HOSTED, eventSelChange, OnSelChange, VTS_I4 VTS_UNKNOWN)
END_EVENTSINK_MAP()

TEST_F(Hosting, ATemplateItemWithAClassIdBecomesTheControlWithItsInitialData) {
  CHostDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_HOSTFORM, frame));
  HWND h = ::GetDlgItem(dlg.m_hWnd, IDC_HOSTED);
  ASSERT_TRUE(dynamic_cast<COleControl*>(CWnd::FromHandlePermanent(h))) << "the placeholder was replaced";
  EXPECT_EQ(h, dlg.m_ctl.m_hWnd) << "DDX_Control bound the wrapper";
  // In the template's place: after the edit box in the tab order, with its text.
  EXPECT_EQ(h, ::GetWindow(::GetDlgItem(dlg.m_hWnd, IDC_HOSTEDIT), GW_HWNDNEXT));
  CString text;
  dlg.m_ctl.GetWindowText(text);
  EXPECT_STREQ("Templ", text);

  CString init;
  dlg.m_ctl.GetProperty(dispidInitData, VT_BSTR, &init);
  // The control gives its four bytes of initial data back as hex digits.
  EXPECT_STREQ("01020304", init);
  // The other items' initial data: the combo box's strings.
  HWND combo = ::GetDlgItem(dlg.m_hWnd, IDC_HOSTCOMBO);
  // ASSERT, because the text of the second entry is read next.
  ASSERT_EQ(2, ::SendMessageA(combo, CB_GETCOUNT, 0, 0));
  char item[16] = "";
  ::SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
  EXPECT_STREQ("Beta", item);

  // The control fires two events, but the dialog's map knows only one, so a single entry is
  // expected.
  dlg.m_ctl.InvokeHelper(dispidRefresh, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, 3L, 0L);
  EXPECT_EQ((std::vector<std::string>{"sel 3"}), dlg.events);
  if (const char* keep = getenv("KEST_HOSTING_DIALOG_PICTURE")) {
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    kest::wm::WriteWindowPng(dlg.m_hWnd, keep);
  }
  dlg.DestroyWindow();
  EXPECT_FALSE(::IsWindow(h));
  // Closing the dialog also clears the bound wrapper, which lives on as a member.
  EXPECT_EQ(nullptr, dlg.m_ctl.m_hWnd);
}

// CFormView has a protected constructor, so a small derived class is needed to name the template.
class CHostForm : public CFormView {
 public:
  CHostForm() : CFormView(IDD_HOSTFORM) {}
};

TEST_F(Hosting, AFormViewCreatesTheControlsOfItsTemplate) {
  auto* view = new CHostForm;  // deletes itself with its window
  ASSERT_TRUE(view->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 160), frame, AFX_IDW_PANE_FIRST, NULL));
  // The handle is taken from the view before it goes; after DestroyWindow the view object no
  // longer exists.
  HWND h = ::GetDlgItem(view->m_hWnd, IDC_HOSTED);
  EXPECT_TRUE(dynamic_cast<COleControl*>(CWnd::FromHandlePermanent(h))) << "the placeholder was replaced";
  HWND combo = ::GetDlgItem(view->m_hWnd, IDC_HOSTCOMBO);
  EXPECT_EQ(2, ::SendMessageA(combo, CB_GETCOUNT, 0, 0));
  view->DestroyWindow();
  EXPECT_FALSE(::IsWindow(h));
}

}  // namespace
