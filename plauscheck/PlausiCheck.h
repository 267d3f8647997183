// The COM class of the attribute value checker: IPlausi through the
// framework's interface map, every operation forwarded to the conversions.
#pragma once

#include <afxdisp.h>

#include <plausi/IPlausi.h>

#include "PlausiCore.h"

// A reference-counted object whose COM face is the nested Plausi part, while the conversions and
// their state sit in m_core. The part has no data of its own declared here and reaches the core
// through its owner.
class YPlausiCheck : public CCmdTarget {
  // Creation by class needs a constructor without arguments, so settings arrive later through
  // SetContext.
  DECLARE_DYNCREATE(YPlausiCheck)
  DECLARE_OLECREATE(YPlausiCheck)

 public:
  YPlausiCheck();
  ~YPlausiCheck() override;
  // Runs when the last reference is released and ends the object's life.
  void OnFinalRelease() override;

  // Copies the last error text out and clears it; 0.
  virtual long GetLastError(CString* out);

  // The macro opens a nested class, XPlausi, derived from IPlausi. Its signatures must match the
  // interface exactly, or the part stays abstract or stops overriding.
  BEGIN_INTERFACE_PART(Plausi, IPlausi)
    STDMETHOD_(long, SetContext)(LCID locale, IUnknown* method);
    STDMETHOD_(LCID, GetLocaleId)();
    // CString and std::string objects cross the interface by pointer, so caller and module must
    // agree on their layout and heap.
    STDMETHOD_(long, ConvertText)(CString* text, std::string* value, BOOL toText);
    STDMETHOD_(long, ConvertMultiLineText)(CString* text, std::string* value, BOOL toText);
    STDMETHOD_(long, ConvertBoolean)(long attrType, CString* text, long* value, BOOL toText);
    STDMETHOD_(long, ConvertValueList)(long attrType, CString* text, long* value, BOOL toText);
    STDMETHOD_(long, ConvertLong)(CString* text, long* value, BOOL toText);
    STDMETHOD_(long, CheckLongRange)(long attrType, CString* text, long* value, BOOL toText);
    STDMETHOD_(long, ConvertDouble)(CString* text, double* value, BOOL toText);
    STDMETHOD_(long, CheckDoubleRange)(long attrType, CString* text, double* value, BOOL toText);
    STDMETHOD_(long, ConvertDate)(CString* text, os_date* value, BOOL toText);
    STDMETHOD_(long, ConvertTime)(CString* text, os_time* value, BOOL toText);
    STDMETHOD_(long, ConvertDateTime)(CString* text, os_time_and_date* value, BOOL toText);
    STDMETHOD_(long, ConvertTimePeriod)(CString* text, os_time_period* value, BOOL toText);
    STDMETHOD_(long, ConvertFileLink)(CString* text, std::string* value, BOOL toText);
    STDMETHOD_(long, ConvertWebLink)(CString* text, std::string* value, BOOL toText);
    STDMETHOD_(long, ConvertMailLink)(CString* text, std::string* value, BOOL toText);
    STDMETHOD_(long, ConvertUnchecked)(CString* text, std::string* value, BOOL toText);
    STDMETHOD_(long, ConvertNumberWithUnit)(long attrType, CString* text, double* number, long* unit,
                                            BOOL toText);
    STDMETHOD_(long, GetItemTypeName)(long itemKind, long typeNumber, CString* text, double* kindValue,
                                      long* typeValue, BOOL toText);
    STDMETHOD_(long, GetAttrValueText)(B_AttrDef* value, CString* attrTypeName, CString* valueText);
    STDMETHOD_(long, GetLastError)(CString* out);
  END_INTERFACE_PART(Plausi)

  DECLARE_INTERFACE_MAP()

 private:
  // Defined in the source file, so it can be used there alone.
  template <class Body>
  long Call(Body&& body, long failure);

  // Kept by value, one for each checker, so the context and the last error text live as long as
  // the object and are shared by its calls.
  YPlausiCore m_core;
};
