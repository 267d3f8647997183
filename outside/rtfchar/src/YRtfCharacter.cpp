/*
 * Keeps one character format (font name, size, three style flags and colour) in a COM object and
 * can fold another format into it. C++ callers use the nested IRtfCharacter part and scripts use
 * the dispatch map, but both work on the same members, so a value set through one is seen through
 * the other. A merge from a script first asks the other object for IRtfCharacter and then takes
 * the same path as one from C++: the other's fields are read, and the outer class compares them
 * one by one. Only the object that is called changes.
 */
#include "YRtfCharacter.h"

#include <afxserver.h>

IMPLEMENT_DYNCREATE(YRtfCharacter, CCmdTarget)

const GUID YRtfCharacter::guid = CLSID_RtfCharacter;
// The factory creates objects through the runtime class, which is why the class needs DYNCREATE.
// FALSE means that one loaded module serves any number of objects.
COleObjectFactory YRtfCharacter::factory(CLSID_RtfCharacter, RUNTIME_CLASS(YRtfCharacter), FALSE,
                                         KEST_RTFCHARACTER_PROGID);

// Only IRtfCharacter is listed here; IDispatch is answered by the CCmdTarget base.
BEGIN_INTERFACE_MAP(YRtfCharacter, CCmdTarget)
  INTERFACE_PART(YRtfCharacter, IID_IRtfCharacter, RtfCharacter)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP(YRtfCharacter, CCmdTarget)
  DISP_PROPERTY_EX(YRtfCharacter, "Name", DispGetName, DispSetName, VT_BSTR)
  DISP_PROPERTY_EX(YRtfCharacter, "Size", DispGetSize, DispSetSize, VT_I4)
  DISP_PROPERTY_EX(YRtfCharacter, "Bold", DispGetBold, DispSetBold, VT_BOOL)
  DISP_PROPERTY_EX(YRtfCharacter, "Italic", DispGetItalic, DispSetItalic, VT_BOOL)
  DISP_PROPERTY_EX(YRtfCharacter, "Underline", DispGetUnderline, DispSetUnderline, VT_BOOL)
  DISP_PROPERTY_EX(YRtfCharacter, "Color", DispGetColor, DispSetColor, VT_I4)
  DISP_FUNCTION(YRtfCharacter, "Merge", DispMerge, VT_BOOL, VTS_DISPATCH)
END_DISPATCH_MAP()

YRtfCharacter::YRtfCharacter() {
  // Without this call the object would refuse IDispatch, and the dispatch map could not be
  // reached.
  EnableAutomation();
  // Counts this object as a reason to keep the module loaded; the destructor takes the count back.
  AfxOleLockApp();
}

YRtfCharacter::~YRtfCharacter() { AfxOleUnlockApp(); }

// An empty name and a size of 0 stand for mixed, just as the two constants do for flags and
// colour. Once mixed, a field stays so: size 100 merged with 120 gives 0, and merging that with
// 100 gives 0 again. Names are compared with case, so "Arial" and "arial" differ.
void YRtfCharacter::Merge(const CString& name, long size, BOOL bold, BOOL italic, BOOL underline,
                          COLORREF color) {
  if (m_strName != name) m_strName.Empty();
  if (m_lSize != size) m_lSize = 0;
  if (m_bBold != bold) m_bBold = kRtfFlagMixed;
  if (m_bItalic != italic) m_bItalic = kRtfFlagMixed;
  if (m_bUnderline != underline) m_bUnderline = kRtfFlagMixed;
  if (m_color != color) m_color = kRtfColorMixed;
}

BSTR YRtfCharacter::DispGetName() { return m_strName.AllocSysString(); }
// A null name is stored as the empty one, which is also what a merge leaves for differing names.
void YRtfCharacter::DispSetName(LPCTSTR name) { m_strName = name ? name : ""; }
long YRtfCharacter::DispGetSize() { return m_lSize; }
void YRtfCharacter::DispSetSize(long size) { m_lSize = size; }
BOOL YRtfCharacter::DispGetBold() { return m_bBold; }
void YRtfCharacter::DispSetBold(BOOL on) { m_bBold = on; }
BOOL YRtfCharacter::DispGetItalic() { return m_bItalic; }
void YRtfCharacter::DispSetItalic(BOOL on) { m_bItalic = on; }
BOOL YRtfCharacter::DispGetUnderline() { return m_bUnderline; }
void YRtfCharacter::DispSetUnderline(BOOL on) { m_bUnderline = on; }
long YRtfCharacter::DispGetColor() { return static_cast<long>(m_color); }
void YRtfCharacter::DispSetColor(long color) { m_color = static_cast<COLORREF>(color); }

// A script merges with another format object; anything else is refused.
BOOL YRtfCharacter::DispMerge(LPDISPATCH other) {
  if (!other) return FALSE;
  IRtfCharacter* format = nullptr;
  // A successful query adds a reference, which the Release below gives back whether or not the
  // merge worked. An object without the interface gives FALSE, not an automation error.
  if (FAILED(other->QueryInterface(IID_IRtfCharacter, reinterpret_cast<void**>(&format)))) return FALSE;
  HRESULT hr = m_xRtfCharacter.Merge(format);
  format->Release();
  return SUCCEEDED(hr);
}

IMPLEMENT_SERVER_IUNKNOWN(YRtfCharacter, RtfCharacter)

STDMETHODIMP_(void) YRtfCharacter::XRtfCharacter::SetFont(const CString& name, long size) {
  // `this` is the nested part here; the macro works out `pThis`, the outer object that holds the
  // fields.
  METHOD_PROLOGUE(YRtfCharacter, RtfCharacter)
  AfxServerBoundaryVoid([&] {
    pThis->m_strName = name;
    pThis->m_lSize = size;
  });
}

STDMETHODIMP_(void) YRtfCharacter::XRtfCharacter::GetFont(CString* name, long* size) {
  METHOD_PROLOGUE(YRtfCharacter, RtfCharacter)
  AfxServerBoundaryVoid([&] {
    if (name) *name = pThis->m_strName;
    if (size) *size = pThis->m_lSize;
  });
}

STDMETHODIMP_(void) YRtfCharacter::XRtfCharacter::SetStyle(BOOL bold, BOOL italic, BOOL underline) {
  METHOD_PROLOGUE(YRtfCharacter, RtfCharacter)
  pThis->m_bBold = bold;
  pThis->m_bItalic = italic;
  pThis->m_bUnderline = underline;
}

STDMETHODIMP_(void) YRtfCharacter::XRtfCharacter::GetStyle(BOOL* bold, BOOL* italic, BOOL* underline) {
  METHOD_PROLOGUE(YRtfCharacter, RtfCharacter)
  if (bold) *bold = pThis->m_bBold;
  if (italic) *italic = pThis->m_bItalic;
  if (underline) *underline = pThis->m_bUnderline;
}

STDMETHODIMP_(void) YRtfCharacter::XRtfCharacter::Reserved7() {}
STDMETHODIMP_(void) YRtfCharacter::XRtfCharacter::Reserved8() {}
STDMETHODIMP_(void) YRtfCharacter::XRtfCharacter::Reserved11() {}
STDMETHODIMP_(void) YRtfCharacter::XRtfCharacter::Reserved12() {}
STDMETHODIMP_(void) YRtfCharacter::XRtfCharacter::Reserved13() {}

STDMETHODIMP_(void) YRtfCharacter::XRtfCharacter::SetColor(COLORREF color) {
  METHOD_PROLOGUE(YRtfCharacter, RtfCharacter)
  pThis->m_color = color;
}

STDMETHODIMP_(COLORREF) YRtfCharacter::XRtfCharacter::GetColor() {
  METHOD_PROLOGUE(YRtfCharacter, RtfCharacter)
  return pThis->m_color;
}

// A null `other` is refused before anything changes. All fields of `other` are read into locals
// before this object is touched, so merging an object with itself compares equal values and
// changes nothing.
STDMETHODIMP YRtfCharacter::XRtfCharacter::Merge(IRtfCharacter* other) {
  METHOD_PROLOGUE(YRtfCharacter, RtfCharacter)
  if (!other) return E_POINTER;
  return AfxServerCall([&] {
    CString name;
    long size = 0;
    BOOL bold = FALSE, italic = FALSE, underline = FALSE;
    other->GetFont(&name, &size);
    other->GetStyle(&bold, &italic, &underline);
    pThis->Merge(name, size, bold, italic, underline, other->GetColor());
    return S_OK;
  });
}
