// The control base and the standard font object.
#include <afxctl.h>

#include <kest/utf.h>

#include <cstring>

#include "dispimpl.h"

// --- the font object ---------------------------------------------------------------------

BEGIN_DISPATCH_MAP(CFontDispatch, CCmdTarget)
  DISP_PROPERTY_EX_ID(CFontDispatch, "Name", DISPID_FONT_NAME, GetName, SetName, VT_BSTR)
  DISP_PROPERTY_EX_ID(CFontDispatch, "Size", DISPID_FONT_SIZE, GetSize, SetSize, VT_CY)
  DISP_PROPERTY_EX_ID(CFontDispatch, "Bold", DISPID_FONT_BOLD, GetBold, SetBold, VT_BOOL)
  DISP_PROPERTY_EX_ID(CFontDispatch, "Italic", DISPID_FONT_ITALIC, GetItalic, SetItalic, VT_BOOL)
  DISP_PROPERTY_EX_ID(CFontDispatch, "Underline", DISPID_FONT_UNDER, GetUnderline, SetUnderline, VT_BOOL)
  DISP_PROPERTY_EX_ID(CFontDispatch, "Strikethrough", DISPID_FONT_STRIKE, GetStrikethrough, SetStrikethrough,
                      VT_BOOL)
  DISP_PROPERTY_EX_ID(CFontDispatch, "Weight", DISPID_FONT_WEIGHT, GetWeight, SetWeight, VT_I2)
  DISP_PROPERTY_EX_ID(CFontDispatch, "Charset", DISPID_FONT_CHARSET, GetCharset, SetCharset, VT_I2)
END_DISPATCH_MAP()

CFontDispatch::CFontDispatch()
    : m_strName("MS Sans Serif"), m_sWeight(FW_NORMAL), m_sCharset(DEFAULT_CHARSET), m_bItalic(FALSE),
      m_bUnderline(FALSE), m_bStrikethrough(FALSE), m_hFont(NULL) {
  // CY counts ten-thousandths, so this is 8 points.
  m_cySize.int64 = 8 * 10000;
  EnableAutomation();
}

CFontDispatch::CFontDispatch(const LOGFONTA& lf) : CFontDispatch() {
  if (lf.lfFaceName[0]) m_strName = lf.lfFaceName;
  // Heights are in pixels at the screen's 96 dots per inch; sizes in points.
  LONG h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  // Multiplies before dividing to keep the fraction: 11 pixels give 11 * 720000 / 96 = 82500, or
  // 8.25 points. A height of 0 keeps the default size.
  if (h) m_cySize.int64 = static_cast<LONGLONG>(h) * 72 * 10000 / 96;
  m_sWeight = static_cast<short>(lf.lfWeight ? lf.lfWeight : FW_NORMAL);
  m_sCharset = lf.lfCharSet;
  m_bItalic = lf.lfItalic != 0;
  m_bUnderline = lf.lfUnderline != 0;
  m_bStrikethrough = lf.lfStrikeOut != 0;
}

CFontDispatch::~CFontDispatch() {
  if (m_hFont) ::DeleteObject(m_hFont);
}

// IFontDisp is a second interface on the same object. Its reference counting and queries go to the
// outer CFontDispatch, so both interfaces share one lifetime.
BEGIN_INTERFACE_MAP(CFontDispatch, CCmdTarget)
  INTERFACE_PART(CFontDispatch, IID_IFontDisp, FontDisp)
END_INTERFACE_MAP()

ULONG CFontDispatch::XFontDisp::AddRef() {
  METHOD_PROLOGUE(CFontDispatch, FontDisp)
  return pThis->ExternalAddRef();
}
ULONG CFontDispatch::XFontDisp::Release() {
  METHOD_PROLOGUE(CFontDispatch, FontDisp)
  return pThis->ExternalRelease();
}
HRESULT CFontDispatch::XFontDisp::QueryInterface(REFIID iid, LPVOID* ppv) {
  METHOD_PROLOGUE(CFontDispatch, FontDisp)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppv));
}
// This and the next three calls pass to the object's automation interface, so the dispatch map
// above answers through either interface.
HRESULT CFontDispatch::XFontDisp::GetTypeInfoCount(UINT* p) {
  METHOD_PROLOGUE(CFontDispatch, FontDisp)
  return pThis->m_xDispatch.GetTypeInfoCount(p);
}
HRESULT CFontDispatch::XFontDisp::GetTypeInfo(UINT i, LCID lcid, ITypeInfo** pp) {
  METHOD_PROLOGUE(CFontDispatch, FontDisp)
  return pThis->m_xDispatch.GetTypeInfo(i, lcid, pp);
}
HRESULT CFontDispatch::XFontDisp::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT n, LCID lcid, DISPID* ids) {
  METHOD_PROLOGUE(CFontDispatch, FontDisp)
  return pThis->m_xDispatch.GetIDsOfNames(riid, names, n, lcid, ids);
}
HRESULT CFontDispatch::XFontDisp::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* dp,
                                         VARIANT* result, EXCEPINFO* ex, UINT* argErr) {
  METHOD_PROLOGUE(CFontDispatch, FontDisp)
  return pThis->m_xDispatch.Invoke(id, riid, lcid, flags, dp, result, ex, argErr);
}

// Makes the GDI font on first use and caches it. The handle stays owned by this object: Changed
// and the destructor delete it, so callers must neither delete it nor keep it across a property
// change.
HFONT CFontDispatch::GetHFont() {
  if (!m_hFont) {
    LOGFONTA lf{};
    // Points back to pixels, rounded to nearest by adding half the divisor: 82500 gives (7920000 +
    // 360000) / 720000 = 11. The minus sign asks for character height instead of cell height.
    lf.lfHeight = -static_cast<LONG>((m_cySize.int64 * 96 + 72 * 5000) / (72 * 10000));
    lf.lfWeight = m_sWeight;
    lf.lfItalic = m_bItalic ? 1 : 0;
    lf.lfUnderline = m_bUnderline ? 1 : 0;
    lf.lfStrikeOut = m_bStrikethrough ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(m_sCharset);
    // The structure starts zeroed and the last byte is never written, so a long name is cut but
    // still terminated.
    strncpy(lf.lfFaceName, m_strName, sizeof lf.lfFaceName - 1);
    m_hFont = ::CreateFontIndirectA(&lf);
  }
  return m_hFont;
}

// Setters end here. The stale handle goes before the callback runs, so a listener that calls
// GetHFont gets a font with the new values.
void CFontDispatch::Changed() {
  if (m_hFont) ::DeleteObject(m_hFont);
  m_hFont = NULL;
  if (m_onChanged) m_onChanged();
}

BSTR CFontDispatch::GetName() { return m_strName.AllocSysString(); }
void CFontDispatch::SetName(LPCTSTR lpszName) {
  m_strName = lpszName ? lpszName : "";
  Changed();
}
CY CFontDispatch::GetSize() { return m_cySize; }
void CFontDispatch::SetSize(CY cy) {
  m_cySize = cy;
  Changed();
}
// Bold is not stored but read from the weight: 600 reads as not bold, 700 and above as bold.
// SetBold therefore overwrites a finer weight with 700 or 400.
BOOL CFontDispatch::GetBold() { return m_sWeight >= FW_BOLD; }
void CFontDispatch::SetBold(BOOL b) {
  m_sWeight = static_cast<short>(b ? FW_BOLD : FW_NORMAL);
  Changed();
}
BOOL CFontDispatch::GetItalic() { return m_bItalic; }
void CFontDispatch::SetItalic(BOOL b) {
  m_bItalic = b ? TRUE : FALSE;
  Changed();
}
BOOL CFontDispatch::GetUnderline() { return m_bUnderline; }
void CFontDispatch::SetUnderline(BOOL b) {
  m_bUnderline = b ? TRUE : FALSE;
  Changed();
}
BOOL CFontDispatch::GetStrikethrough() { return m_bStrikethrough; }
void CFontDispatch::SetStrikethrough(BOOL b) {
  m_bStrikethrough = b ? TRUE : FALSE;
  Changed();
}
short CFontDispatch::GetWeight() { return m_sWeight; }
void CFontDispatch::SetWeight(short w) {
  m_sWeight = w;
  Changed();
}
short CFontDispatch::GetCharset() { return m_sCharset; }
void CFontDispatch::SetCharset(short c) {
  m_sCharset = c;
  Changed();
}

// --- the control base ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COleControl, CWnd)

BEGIN_MESSAGE_MAP(COleControl, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BEGIN_INTERFACE_MAP(COleControl, CWnd)
  INTERFACE_PART(COleControl, kest::IID_IHostedControl, HostedControl)
END_INTERFACE_MAP()

COleControl::COleControl()
    : m_clrBackColor(0x80000000u | COLOR_WINDOW), m_clrForeColor(0x80000000u | COLOR_WINDOWTEXT),
      m_sBorderStyle(0), m_bEnabled(TRUE), m_pFont(new CFontDispatch), m_pAmbient(NULL), m_pEvents(NULL) {
  // The callback holds a bare pointer to this control, so the destructor must clear it: a client
  // that got the font from GetFont can keep it after the control is gone.
  m_pFont->m_onChanged = [this] { OnFontChanged(); };
  EnableAutomation();
  AfxOleLockApp();  // a live control keeps its library loaded
}

COleControl::~COleControl() {
  if (m_pAmbient) m_pAmbient->Release();
  if (m_pEvents) m_pEvents->Release();
  m_pFont->m_onChanged = nullptr;
  // Drops the control's own reference, held since construction; the font lives on if clients hold
  // others.
  m_pFont->ExternalRelease();
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  // The last reference may go from another module's code.
  AFX_MANAGE_STATE(m_pModuleState);
  AfxOleUnlockApp();
}

// Destroys the window while the object is still whole, so message handlers overridden in derived
// classes still run. From the base destructor they no longer would.
void COleControl::OnFinalRelease() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  delete this;
}

namespace {
// Calls the sink at once; out values go back only when the call got through.
void FireTo(LPDISPATCH sink, DISPID dispid, const char* pbParams, va_list* ap) {
  if (!sink) return;
  sink->AddRef();  // the handler may close this control and its site
  {
    // The inner block destroys the packed arguments before the sink's reference is released.
    kest::afx::DispCallArgs args(pbParams, ap, false);
    UINT argErr = 0;
    if (!args.Bad() &&
        SUCCEEDED(sink->Invoke(dispid, GUID_NULL, 0, DISPATCH_METHOD, args.Params(), NULL, NULL, &argErr)))
      args.WriteBack();
  }
  sink->Release();
}
}  // namespace

// The variadic arguments must match the types in pbParams. Without a site there is no sink and the
// event is dropped.
void COleControl::FireEvent(DISPID dispid, const char* pbParams, ...) {
  KEST_VA_CALL(pbParams, FireTo(m_pEvents, dispid, pbParams, &ap))
}
void COleControl::FireEvent(DISPID dispid, const BYTE* pbParams, ...) {
  KEST_VA_CALL(pbParams, FireTo(m_pEvents, dispid, kest::afx::VtsText(pbParams), &ap))
}

OLE_COLOR COleControl::GetBackColor() { return m_clrBackColor; }
void COleControl::SetBackColor(OLE_COLOR clr) {
  m_clrBackColor = clr;
  OnBackColorChanged();
}
OLE_COLOR COleControl::GetForeColor() { return m_clrForeColor; }
void COleControl::SetForeColor(OLE_COLOR clr) {
  m_clrForeColor = clr;
  OnForeColorChanged();
}
short COleControl::GetBorderStyle() { return m_sBorderStyle; }
void COleControl::SetBorderStyle(short s) {
  // 0 none, 1 a single line: other values are no style.
  if (s != 0 && s != 1) AfxThrowOleDispatchException(0, "Invalid property value");
  m_sBorderStyle = s;
  OnBorderStyleChanged();
}
BOOL COleControl::GetEnabled() { return m_bEnabled; }
// The flag is normalised to TRUE or FALSE and kept even without a window; with one, the window's
// own state follows it.
void COleControl::SetEnabled(BOOL b) {
  m_bEnabled = b ? TRUE : FALSE;
  if (m_hWnd) ::EnableWindow(m_hWnd, m_bEnabled);
  OnEnabledChanged();
}
// Returns the control's live font with a reference the caller must release. Changes made through
// it reach OnFontChanged and repaint the control.
LPFONTDISP COleControl::GetFont() {
  LPFONTDISP font = NULL;
  m_pFont->ExternalQueryInterface(&IID_IFontDisp, reinterpret_cast<void**>(&font));
  return font;
}
void COleControl::SetFont(LPFONTDISP pFontDisp) { SetFontDispatch(pFontDisp); }
LPDISPATCH COleControl::GetFontDispatch() { return m_pFont->GetIDispatch(TRUE); }
// Copies the values of the given font and keeps no reference to it, so later changes to the source
// have no effect here. NULL is ignored. Bold is not copied because the weight carries it, and
// setting it would flatten weights such as 600.
void COleControl::SetFontDispatch(LPDISPATCH pFont) {
  if (!pFont) return;
  COleDispatchDriver src(pFont, FALSE);
  CString name;
  CY size;
  BOOL italic, under, strike;
  short weight, charset;
  // All reads come before the first write, so a source that throws midway leaves the control's
  // font as it was.
  src.GetProperty(DISPID_FONT_NAME, VT_BSTR, &name);
  src.GetProperty(DISPID_FONT_SIZE, VT_CY, &size);
  src.GetProperty(DISPID_FONT_ITALIC, VT_BOOL, &italic);
  src.GetProperty(DISPID_FONT_UNDER, VT_BOOL, &under);
  src.GetProperty(DISPID_FONT_STRIKE, VT_BOOL, &strike);
  src.GetProperty(DISPID_FONT_WEIGHT, VT_I2, &weight);
  src.GetProperty(DISPID_FONT_CHARSET, VT_I2, &charset);
  // The callback is set aside during the seven setters, so OnFontChanged runs once at the end
  // instead of after each of them.
  auto notify = std::move(m_pFont->m_onChanged);
  m_pFont->SetName(name);
  m_pFont->SetSize(size);
  m_pFont->SetItalic(italic);
  m_pFont->SetUnderline(under);
  m_pFont->SetStrikethrough(strike);
  m_pFont->SetWeight(weight);
  m_pFont->SetCharset(charset);
  m_pFont->m_onChanged = std::move(notify);
  OnFontChanged();
}
// The text is kept by the window itself, so without a window the result is an empty string.
BSTR COleControl::GetText() {
  CString text;
  if (m_hWnd) GetWindowText(text);
  return text.AllocSysString();
}
void COleControl::SetText(LPCTSTR lpszText) {
  if (m_hWnd) SetWindowText(lpszText);
  OnTextChanged();
}
OLE_HANDLE COleControl::GetHwnd() { return static_cast<OLE_HANDLE>(reinterpret_cast<LONG_PTR>(m_hWnd)); }
void COleControl::AboutBox() { OnAboutBox(); }

void COleControl::OnBackColorChanged() { InvalidateControl(); }
void COleControl::OnForeColorChanged() { InvalidateControl(); }
void COleControl::OnBorderStyleChanged() {
  if (!m_hWnd) return;
  // ModifyStyle takes the bits to remove, then the bits to add: style 1 removes none and adds
  // WS_BORDER, style 0 the reverse. SWP_FRAMECHANGED makes the window recompute its frame, without
  // which the border would not show or vanish at once.
  ModifyStyle(m_sBorderStyle ? 0 : WS_BORDER, m_sBorderStyle ? WS_BORDER : 0, SWP_FRAMECHANGED);
  InvalidateControl();
}
void COleControl::OnEnabledChanged() { InvalidateControl(); }
void COleControl::OnFontChanged() { InvalidateControl(); }
void COleControl::OnTextChanged() { InvalidateControl(); }
void COleControl::OnAboutBox() {}

// Turns a missing site or a thrown CException into FALSE, so callers can ask for properties a
// container may not support.
BOOL COleControl::GetAmbientProperty(DISPID dispid, VARTYPE vtProp, void* pvProp) {
  if (!m_pAmbient) return FALSE;
  try {
    kest::afx::GetPropertyOf(m_pAmbient, dispid, vtProp, pvProp);
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}
// The variable starts with the window colour, which is what a control without a site gets back.
// The other ambient getters below preset their results in the same way.
OLE_COLOR COleControl::AmbientBackColor() {
  long clr = static_cast<long>(0x80000000u | COLOR_WINDOW);
  GetAmbientProperty(DISPID_AMBIENT_BACKCOLOR, VT_I4, &clr);
  return static_cast<OLE_COLOR>(clr);
}
OLE_COLOR COleControl::AmbientForeColor() {
  long clr = static_cast<long>(0x80000000u | COLOR_WINDOWTEXT);
  GetAmbientProperty(DISPID_AMBIENT_FORECOLOR, VT_I4, &clr);
  return static_cast<OLE_COLOR>(clr);
}
CString COleControl::AmbientDisplayName() {
  CString name;
  GetAmbientProperty(DISPID_AMBIENT_DISPLAYNAME, VT_BSTR, &name);
  return name;
}
BOOL COleControl::AmbientUserMode() {
  BOOL user = TRUE;
  GetAmbientProperty(DISPID_AMBIENT_USERMODE, VT_BOOL, &user);
  return user;
}
void COleControl::OnAmbientPropertyChange(DISPID) { InvalidateControl(); }

// 0x80000005 has the high bit set, so its low byte 5 is looked up as a system colour at each call
// and follows theme changes. Without that bit the low 24 bits are the RGB value.
COLORREF COleControl::TranslateColor(OLE_COLOR clr) {
  if (clr & 0x80000000u) return ::GetSysColor(static_cast<int>(clr & 0xFF));
  return static_cast<COLORREF>(clr & 0x00FFFFFF);
}

// Returns the font that was selected before. The caller must select it back before the control's
// font changes, because GDI should not delete a font still selected in a device context.
CFont* COleControl::SelectStockFont(CDC* pDC) {
  return pDC->SelectObject(CFont::FromHandle(m_pFont->GetHFont()));
}

void COleControl::InvalidateControl(LPCRECT lpRect) {
  if (m_hWnd) ::InvalidateRect(m_hWnd, lpRect, TRUE);
}

// The base only fills the background. Overrides must cover all of rcBounds themselves, since
// OnEraseBkgnd erases nothing.
void COleControl::OnDraw(CDC* pDC, const CRect& rcBounds, const CRect&) {
  CBrush brush(TranslateColor(m_clrBackColor));
  pDC->FillRect(&rcBounds, &brush);
}

void COleControl::OnLoadInitData(const BYTE*, ULONG) {}

BOOL COleControl::PreCreateWindow(CREATESTRUCT& cs) {
  // CreateControlWindow passes no class name, so one is registered here unless an override chose
  // its own. CS_DBLCLKS is needed for double-click messages to arrive.
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, IDC_ARROW));
  return TRUE;
}

void COleControl::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  OnDraw(&dc, rc, CRect(dc.m_ps.rcPaint));
}
BOOL COleControl::OnEraseBkgnd(CDC*) { return TRUE; }  // OnDraw paints everything
void COleControl::OnNcPaint() { Default(); }

// --- the hosting contract ----------------------------------------------------------------------

ULONG COleControl::XHostedControl::AddRef() {
  METHOD_PROLOGUE(COleControl, HostedControl)
  return pThis->ExternalAddRef();
}
ULONG COleControl::XHostedControl::Release() {
  METHOD_PROLOGUE(COleControl, HostedControl)
  return pThis->ExternalRelease();
}
HRESULT COleControl::XHostedControl::QueryInterface(REFIID iid, LPVOID* ppv) {
  METHOD_PROLOGUE(COleControl, HostedControl)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppv));
}
HRESULT COleControl::XHostedControl::SetSite(IDispatch* ambient, IDispatch* events) {
  METHOD_PROLOGUE(COleControl, HostedControl)
  if (ambient) ambient->AddRef();
  // New references are taken before old ones are released, so setting the same site again cannot
  // free it in between.
  if (events) events->AddRef();
  if (pThis->m_pAmbient) pThis->m_pAmbient->Release();
  if (pThis->m_pEvents) pThis->m_pEvents->Release();
  pThis->m_pAmbient = ambient;
  pThis->m_pEvents = events;
  // The ambient getters read m_pAmbient, so the members must be assigned first. The colours are
  // written directly, without the change notifications.
  if (ambient) {
    pThis->m_clrBackColor = pThis->AmbientBackColor();
    pThis->m_clrForeColor = pThis->AmbientForeColor();
  }
  return S_OK;
}
// Makes the window once; a second call while it exists gives E_UNEXPECTED. WS_CHILD is always
// added, and a border style set earlier, for example by loaded data, becomes WS_BORDER.
HRESULT COleControl::XHostedControl::CreateControlWindow(HWND parent, const RECT* rect, UINT id, DWORD style,
                                                         LPCSTR name, HWND* phWnd) {
  METHOD_PROLOGUE(COleControl, HostedControl)
  if (!phWnd || !rect) return E_POINTER;
  *phWnd = NULL;
  if (pThis->m_hWnd) return E_UNEXPECTED;
  pThis->m_bEnabled = (style & WS_DISABLED) ? FALSE : TRUE;
  if (pThis->m_sBorderStyle) style |= WS_BORDER;
  if (!pThis->CreateEx(0, NULL, name, style | WS_CHILD, *rect, CWnd::FromHandle(parent), id)) return E_FAIL;
  *phWnd = pThis->m_hWnd;
  return S_OK;
}
HRESULT COleControl::XHostedControl::LoadInitData(const BYTE* data, ULONG size) {
  METHOD_PROLOGUE(COleControl, HostedControl)
  pThis->OnLoadInitData(data, size);
  return S_OK;
}
HRESULT COleControl::XHostedControl::OnAmbientPropertyChange(DISPID dispid) {
  METHOD_PROLOGUE(COleControl, HostedControl)
  pThis->OnAmbientPropertyChange(dispid);
  return S_OK;
}
// Ends the hosting. The extra reference keeps the control alive if handlers release it while the
// window goes, and the window goes first so that events fired meanwhile still reach the sink.
// Clearing the site then breaks the reference cycle between site and control.
HRESULT COleControl::XHostedControl::Close() {
  METHOD_PROLOGUE(COleControl, HostedControl)
  pThis->ExternalAddRef();
  if (pThis->m_hWnd && ::IsWindow(pThis->m_hWnd)) pThis->DestroyWindow();
  SetSite(NULL, NULL);
  pThis->ExternalRelease();
  return S_OK;
}
