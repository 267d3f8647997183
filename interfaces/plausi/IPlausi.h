// The attribute value checker's interface, in slot order (0 to 2 are
// IUnknown's). "to text" non-zero converts the value into the text, zero reads
// the text into the value. Texts cross as the framework's string objects, so
// the interface works in-process only.
#pragma once

#include <string>

#include <plausi/PlausiCodes.h>
#include <plausi/PlausiIds.h>
#include <wintypes.h>

class CString;
class os_date;
class os_time;
class os_time_and_date;
class os_time_period;
class B_AttrDef;

interface IPlausi : public IUnknown {
  // 0, or 1 when the method is null (the locale is kept either way).
  STDMETHOD_(long, SetContext)(LCID locale, IUnknown* method) PURE;                       // 3
  STDMETHOD_(LCID, GetLocaleId)() PURE;                                                   // 4
  STDMETHOD_(long, ConvertText)(CString* text, std::string* value, BOOL toText) PURE;     // 5
  STDMETHOD_(long, ConvertMultiLineText)(CString* text, std::string* value, BOOL toText) PURE;  // 6
  STDMETHOD_(long, ConvertBoolean)(long attrType, CString* text, long* value, BOOL toText) PURE;  // 7
  STDMETHOD_(long, ConvertValueList)(long attrType, CString* text, long* value, BOOL toText) PURE;  // 8
  STDMETHOD_(long, ConvertLong)(CString* text, long* value, BOOL toText) PURE;            // 9
  STDMETHOD_(long, CheckLongRange)(long attrType, CString* text, long* value, BOOL toText) PURE;  // 10
  STDMETHOD_(long, ConvertDouble)(CString* text, double* value, BOOL toText) PURE;        // 11
  STDMETHOD_(long, CheckDoubleRange)(long attrType, CString* text, double* value, BOOL toText) PURE;  // 12
  STDMETHOD_(long, ConvertDate)(CString* text, os_date* value, BOOL toText) PURE;         // 13
  STDMETHOD_(long, ConvertTime)(CString* text, os_time* value, BOOL toText) PURE;         // 14
  STDMETHOD_(long, ConvertDateTime)(CString* text, os_time_and_date* value, BOOL toText) PURE;  // 15
  STDMETHOD_(long, ConvertTimePeriod)(CString* text, os_time_period* value, BOOL toText) PURE;  // 16
  STDMETHOD_(long, ConvertFileLink)(CString* text, std::string* value, BOOL toText) PURE;  // 17
  STDMETHOD_(long, ConvertWebLink)(CString* text, std::string* value, BOOL toText) PURE;   // 18
  STDMETHOD_(long, ConvertMailLink)(CString* text, std::string* value, BOOL toText) PURE;  // 19
  STDMETHOD_(long, ConvertUnchecked)(CString* text, std::string* value, BOOL toText) PURE;  // 20
  STDMETHOD_(long, ConvertNumberWithUnit)(long attrType, CString* text, double* number, long* unit,
                                          BOOL toText) PURE;                              // 21
  STDMETHOD_(long, GetItemTypeName)(long itemKind, long typeNumber, CString* text, double* kindValue,
                                    long* typeValue, BOOL toText) PURE;                   // 22
  // 0 done, 1 failed (no method, no attribute type, unknown data type, database error).
  STDMETHOD_(long, GetAttrValueText)(B_AttrDef* value, CString* attrTypeName, CString* valueText) PURE;  // 23
  // Hands out the last error text once and clears it; 0.
  STDMETHOD_(long, GetLastError)(CString* out) PURE;                                      // 24
};
