#include "PlausiCheck.h"

#include <new>

IMPLEMENT_DYNCREATE(YPlausiCheck, CCmdTarget)
IMPLEMENT_OLECREATE(YPlausiCheck, KEST_PLAUSICHECK_PROGID, 0x7C2E4A10, 0x3D5B, 0x4F8A, 0xB1, 0xC7, 0x6E, 0x9D,
                    0x0A, 0x2F, 0x51, 0x01)

BEGIN_INTERFACE_MAP(YPlausiCheck, CCmdTarget)
  INTERFACE_PART(YPlausiCheck, IID_IPlausi, Plausi)
END_INTERFACE_MAP()

YPlausiCheck::YPlausiCheck() { AfxOleLockApp(); }
YPlausiCheck::~YPlausiCheck() { AfxOleUnlockApp(); }
void YPlausiCheck::OnFinalRelease() { CCmdTarget::OnFinalRelease(); }

long YPlausiCheck::GetLastError(CString* out) { return m_core.GetLastError(out); }

namespace {

// Nothing may leave the interface as an exception: an allocation that fails
// is reported as the code for a work copy that could not be made.
template <class F>
long Guarded(F&& f) {
  try {
    return f();
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
  return PLAUSI_E_METHOD;
}

}  // namespace

STDMETHODIMP_(ULONG) YPlausiCheck::XPlausi::AddRef() {
  METHOD_PROLOGUE(YPlausiCheck, Plausi)
  return pThis->ExternalAddRef();
}
STDMETHODIMP_(ULONG) YPlausiCheck::XPlausi::Release() {
  METHOD_PROLOGUE(YPlausiCheck, Plausi)
  return pThis->ExternalRelease();
}
STDMETHODIMP YPlausiCheck::XPlausi::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(YPlausiCheck, Plausi)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}

STDMETHODIMP_(long) YPlausiCheck::XPlausi::SetContext(LCID locale, IUnknown* method) {
  METHOD_PROLOGUE(YPlausiCheck, Plausi)
  return pThis->m_core.SetContext(locale, method);
}
STDMETHODIMP_(LCID) YPlausiCheck::XPlausi::GetLocaleId() {
  METHOD_PROLOGUE(YPlausiCheck, Plausi)
  return pThis->m_core.GetLocaleId();
}

#define KEST_PLAUSI_FORWARD(name, params, args)            \
  STDMETHODIMP_(long) YPlausiCheck::XPlausi::name params { \
    METHOD_PROLOGUE(YPlausiCheck, Plausi)                  \
    return Guarded([&] { return pThis->m_core.name args; }); \
  }

KEST_PLAUSI_FORWARD(ConvertText, (CString * text, std::string* value, BOOL toText), (text, value, toText))
KEST_PLAUSI_FORWARD(ConvertMultiLineText, (CString * text, std::string* value, BOOL toText), (text, value, toText))
KEST_PLAUSI_FORWARD(ConvertBoolean, (long attrType, CString* text, long* value, BOOL toText),
                    (attrType, text, value, toText))
KEST_PLAUSI_FORWARD(ConvertValueList, (long attrType, CString* text, long* value, BOOL toText),
                    (attrType, text, value, toText))
KEST_PLAUSI_FORWARD(ConvertLong, (CString * text, long* value, BOOL toText), (text, value, toText))
KEST_PLAUSI_FORWARD(CheckLongRange, (long attrType, CString* text, long* value, BOOL toText),
                    (attrType, text, value, toText))
KEST_PLAUSI_FORWARD(ConvertDouble, (CString * text, double* value, BOOL toText), (text, value, toText))
KEST_PLAUSI_FORWARD(CheckDoubleRange, (long attrType, CString* text, double* value, BOOL toText),
                    (attrType, text, value, toText))
KEST_PLAUSI_FORWARD(ConvertDate, (CString * text, os_date* value, BOOL toText), (text, value, toText))
KEST_PLAUSI_FORWARD(ConvertTime, (CString * text, os_time* value, BOOL toText), (text, value, toText))
KEST_PLAUSI_FORWARD(ConvertDateTime, (CString * text, os_time_and_date* value, BOOL toText), (text, value, toText))
KEST_PLAUSI_FORWARD(ConvertTimePeriod, (CString * text, os_time_period* value, BOOL toText), (text, value, toText))
KEST_PLAUSI_FORWARD(ConvertFileLink, (CString * text, std::string* value, BOOL toText), (text, value, toText))
KEST_PLAUSI_FORWARD(ConvertWebLink, (CString * text, std::string* value, BOOL toText), (text, value, toText))
KEST_PLAUSI_FORWARD(ConvertMailLink, (CString * text, std::string* value, BOOL toText), (text, value, toText))
KEST_PLAUSI_FORWARD(ConvertUnchecked, (CString * text, std::string* value, BOOL toText), (text, value, toText))
KEST_PLAUSI_FORWARD(ConvertNumberWithUnit, (long attrType, CString* text, double* number, long* unit, BOOL toText),
                    (attrType, text, number, unit, toText))
KEST_PLAUSI_FORWARD(GetItemTypeName,
                    (long itemKind, long typeNumber, CString* text, double* kindValue, long* typeValue, BOOL toText),
                    (itemKind, typeNumber, text, kindValue, typeValue, toText))

STDMETHODIMP_(long) YPlausiCheck::XPlausi::GetAttrValueText(B_AttrDef* value, CString* attrTypeName,
                                                           CString* valueText) {
  METHOD_PROLOGUE(YPlausiCheck, Plausi)
  try {
    return pThis->m_core.GetAttrValueText(value, attrTypeName, valueText);
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
  return 1;
}

STDMETHODIMP_(long) YPlausiCheck::XPlausi::GetLastError(CString* out) {
  METHOD_PROLOGUE(YPlausiCheck, Plausi)
  return pThis->GetLastError(out);
}
