// The attribute value checker without its COM frame: the context (locale and
// method), the last error text and every conversion between attribute values
// and the texts the user sees. The COM class YPlausiCheck forwards to it.
#pragma once

#include <afx.h>

#include <memory>
#include <string>

#include <ostk/os_date.h>
#include <ostk/os_time.h>
#include <ostk/os_time_and_date.h>
#include <ostk/os_time_period.h>
#include <plausi/PlausiCodes.h>
#include <unknwn.h>

class B_AttrDef;
struct AttrTypeRecord;

class YPlausiCore {
 public:
  YPlausiCore();
  ~YPlausiCore();
  YPlausiCore(const YPlausiCore&) = delete;
  YPlausiCore& operator=(const YPlausiCore&) = delete;

  // The method is not owned: no reference is taken.
  long SetContext(LCID locale, IUnknown* method);
  LCID GetLocaleId() const { return m_lcid; }
  long GetLastError(CString* out);
  // Keeps the text of a failure that ended an operation early.
  void SetLastErrorText(const char* text) { m_strLastError = text; }

  long ConvertText(CString* text, std::string* value, BOOL toText);
  long ConvertMultiLineText(CString* text, std::string* value, BOOL toText);
  long ConvertBoolean(long attrType, CString* text, long* value, BOOL toText);
  long ConvertValueList(long attrType, CString* text, long* value, BOOL toText);
  long ConvertLong(CString* text, long* value, BOOL toText);
  long CheckLongRange(long attrType, CString* text, long* value, BOOL toText);
  long ConvertDouble(CString* text, double* value, BOOL toText);
  long CheckDoubleRange(long attrType, CString* text, double* value, BOOL toText);
  long ConvertDate(CString* text, os_date* value, BOOL toText);
  long ConvertTime(CString* text, os_time* value, BOOL toText);
  long ConvertDateTime(CString* text, os_time_and_date* value, BOOL toText);
  long ConvertTimePeriod(CString* text, os_time_period* value, BOOL toText);
  long ConvertFileLink(CString* text, std::string* value, BOOL toText);
  long ConvertWebLink(CString* text, std::string* value, BOOL toText);
  long ConvertMailLink(CString* text, std::string* value, BOOL toText);
  long ConvertUnchecked(CString* text, std::string* value, BOOL toText);
  long ConvertNumberWithUnit(long attrType, CString* text, double* number, long* unit, BOOL toText);
  long GetItemTypeName(long itemKind, long typeNumber, CString* text, double* kindValue, long* typeValue,
                       BOOL toText);
  long GetAttrValueText(B_AttrDef* value, CString* attrTypeName, CString* valueText);

 private:
  struct Patterns;
  // The compiled number patterns of the last sign and decimal characters seen.
  const Patterns& PatternsFor(const std::string& plus, const std::string& minus, const std::string& decimal);
  // The method's interface of that id, with a reference (null when none).
  IUnknown* MethodInterface(REFIID iid) const;
  bool ReadAttrType(long attrType, AttrTypeRecord* record) const;
  bool ReadValueName(long value, CString* name) const;
  long RangeCheck(long attrType, double value);

  CString m_strLastError;
  LCID m_lcid;
  IUnknown* m_pMethod = nullptr;
  std::unique_ptr<Patterns> m_patterns;
};
