/*
 * Exposes the attribute conversions as a COM object. A call arrives at the nested XPlausi part,
 * which finds its owning YPlausiCheck and runs the matching m_core method inside Call. Call turns
 * exceptions into result codes and keeps their text in m_core, where a later GetLastError can
 * fetch it. GetLocaleId takes a path of its own, because it returns a locale and not a result
 * code.
 */
#include "PlausiCheck.h"

#include <afxserver.h>

IMPLEMENT_DYNCREATE(YPlausiCheck, CCmdTarget)
IMPLEMENT_OLECREATE(YPlausiCheck, KEST_PLAUSICHECK_PROGID, 0x7C2E4A10, 0x3D5B, 0x4F8A, 0xB1, 0xC7, 0x6E, 0x9D,
                    0x0A, 0x2F, 0x51, 0x01)

BEGIN_INTERFACE_MAP(YPlausiCheck, CCmdTarget)
  INTERFACE_PART(YPlausiCheck, IID_IPlausi, Plausi)
END_INTERFACE_MAP()

YPlausiCheck::YPlausiCheck() { AfxOleLockApp(); }
// Balances the AfxOleLockApp of the constructor, which counts this object among the framework's
// active ones for as long as it lives.
YPlausiCheck::~YPlausiCheck() { AfxOleUnlockApp(); }
// The base method deletes the object, so no member may be touched after it.
void YPlausiCheck::OnFinalRelease() { CCmdTarget::OnFinalRelease(); }

long YPlausiCheck::GetLastError(CString* out) { return m_core.GetLastError(out); }

namespace {

// A checker's codes: exhausted memory answers E_OUTOFMEMORY, any other
// failure the code for a method or work copy that could not be had.
constexpr AfxServerResults<long> kPlausiResults{E_OUTOFMEMORY, PLAUSI_E_METHOD};

}  // namespace

IMPLEMENT_SERVER_IUNKNOWN(YPlausiCheck, Plausi)

template <class Body>
long YPlausiCheck::Call(Body&& body, long failure) {
  // The caller chooses the code for general failures, while the one for exhausted memory is fixed.
  // The result of the body is what a successful call returns. The callback captures this object by
  // reference, so the exception text lands in the same m_core the body worked on.
  return AfxServerBoundary(AfxServerResults<long>{kPlausiResults.outOfMemory, failure}, body,
                           [&](const std::exception& e) { m_core.SetLastErrorText(e.what()); });
}

STDMETHODIMP_(long) YPlausiCheck::XPlausi::SetContext(LCID locale, IUnknown* method) {
  // Inside the nested part, "this" is the part and not the checker. The macro works out pThis, the
  // owning object, from the part's address, so it must come before any use of pThis.
  METHOD_PROLOGUE(YPlausiCheck, Plausi)
  return pThis->Call([&] { return pThis->m_core.SetContext(locale, method); }, kPlausiResults.failure);
}
STDMETHODIMP_(LCID) YPlausiCheck::XPlausi::GetLocaleId() {
  // Both failure values are 0 since a result code would look like a locale, and no callback stores
  // a text here.
  METHOD_PROLOGUE(YPlausiCheck, Plausi)
  return AfxServerBoundary(AfxServerResults<LCID>{0, 0}, [&] { return pThis->m_core.GetLocaleId(); });
}

// Both lists are passed with their own parentheses, so their commas do not split the macro's
// arguments. The second list is pasted right after the method name and forms the call.
#define KEST_PLAUSI_FORWARD(name, params, args)            \
  STDMETHODIMP_(long) YPlausiCheck::XPlausi::name params { \
    METHOD_PROLOGUE(YPlausiCheck, Plausi)                  \
    return pThis->Call([&] { return pThis->m_core.name args; }, kPlausiResults.failure); \
  }

// The argument order needs care when a line is added or changed: itemKind and typeNumber of
// GetItemTypeName are both long, so swapping them would still compile.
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
  // Exhausted memory still answers E_OUTOFMEMORY here, because Call replaces the general failure
  // code alone.
  METHOD_PROLOGUE(YPlausiCheck, Plausi)
  // This operation documents 1 as its failure.
  return pThis->Call([&] { return pThis->m_core.GetAttrValueText(value, attrTypeName, valueText); },
                     kPlausiValueTextFailed);
}

STDMETHODIMP_(long) YPlausiCheck::XPlausi::GetLastError(CString* out) {
  // The call goes through the virtual method of the owner and not straight to m_core, so an
  // override in a derived class also serves COM callers.
  METHOD_PROLOGUE(YPlausiCheck, Plausi)
  return pThis->Call([&] { return pThis->GetLastError(out); }, kPlausiResults.failure);
}
