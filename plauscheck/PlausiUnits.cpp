// Numbers with units and item types.
#include <cmath>
#include <cstdio>

#include <compare>  // before the method headers, which need it
#include <method/Method.h>

#include "IfacePtr.h"
#include "NumberLocale.h"
#include "PlausiCore.h"

// Handles attributes stored as a pair of numbers: a number with its unit, and an item kind with
// its type. The first pair is shown as "number:unit", each half going through the conversion for
// numbers or value lists and the method naming the unit list and base unit. The second is shown as
// the type's name. Entries are worked on in local copies, so number, unit and text change together
// or, after an error, not at all.
long YPlausiCore::ConvertNumberWithUnit(long attrType, CString* text, double* number, long* unit, BOOL toText) {
  if (toText) {
    CString numText, unitText;
    ConvertDouble(&numText, number, TRUE);
    AttrTypeRecord rec{};
    if (!ReadAttrType(attrType, &rec)) {
      m_strLastError.Empty();
      return PLAUSI_E_METHOD;
    }
    ConvertValueList(rec.unitAttrType, &unitText, unit, TRUE);
    *text = numText + ":" + unitText;
    m_strLastError.Empty();
    return PLAUSI_OK;
  }
  if (text->IsEmpty()) {
    *number = 0;
    *unit = 0;
    return PLAUSI_OK;
  }
  int sep = text->Find(':');
  // The semicolon counts only when there is no colon. The text is joined again with a colon, so
  // "12;kg" comes back with one.
  if (sep < 0) sep = text->Find(';');
  if (sep < 0) {
    m_strLastError.Empty();
    return PLAUSI_E_UNITNUMBER;
  }
  CString numText = text->Left(sep);
  if (numText.IsEmpty()) {
    // Zero as "%f" writes it, with the locale's decimal separator.
    numText = CString("0") + YNumberLocale::Read(m_lcid).decimal.c_str() + "000000";
  }
  double d = 0;
  if (ConvertDouble(&numText, &d, FALSE) != PLAUSI_OK) {
    long l = 0;
    // A failed ConvertDouble leaves numText as it was, so the whole number conversion sees the
    // original entry.
    if (ConvertLong(&numText, &l, FALSE) != PLAUSI_OK) {
      m_strLastError.Empty();
      return PLAUSI_E_UNITNUMBER;
    }
    d = static_cast<double>(l);
  }
  CString unitText = text->Mid(sep + 1);
  AttrTypeRecord rec{};
  if (!ReadAttrType(attrType, &rec)) {
    m_strLastError.Empty();
    return PLAUSI_E_METHOD;
  }
  // An entry such as "5:" gets the base unit's name, which then runs through the list below like a
  // typed one and so must be an allowed unit.
  if (unitText.IsEmpty() && !ReadValueName(rec.baseUnitValue, &unitText)) {
    m_strLastError.Empty();
    return PLAUSI_E_METHOD;
  }
  long u = 0;
  if (ConvertValueList(rec.unitAttrType, &unitText, &u, FALSE) != PLAUSI_OK) {
    m_strLastError.Empty();
    return PLAUSI_E_UNITNUMBER;
  }
  *number = d;
  *unit = u;
  *text = numText + ":" + unitText;
  m_strLastError.Empty();
  return PLAUSI_OK;
}

// Both directions write the name and neither reads the text. They differ in the source of kind and
// type: the stored pair when toText is set, otherwise the two arguments, which are then copied
// into the pair.
long YPlausiCore::GetItemTypeName(long itemKind, long typeNumber, CString* text, double* kindValue,
                                  long* typeValue, BOOL toText) {
  long kind = itemKind, type = typeNumber;
  if (toText) {
    // A stored kind that is no whole number within range names no kind.
    const double k = *kindValue;
    // Casting a double that does not fit is undefined, so infinities, NaN and large values become
    // 0 first. The limits lie one beyond the 32-bit range because the cast cuts off the fraction:
    // 2147483647.5 still fits.
    kind = std::isfinite(k) && k > -2147483649.0 && k < 2147483648.0 ? static_cast<long>(k) : 0;
    type = *typeValue;
  }
  CString name;
  const char* found = nullptr;
  bool reachable = false;
  switch (kind) {
    case METH_KIND_MODEL: {
      IfacePtr<IModel> model(MethodInterface(IID_IModel));
      ModelTypeRecord rec{};
      reachable = static_cast<bool>(model);
      if (model && model->GetModelType(type, &rec) == S_OK) found = rec.name.Text();
      break;
    }
    case METH_KIND_CXNDEF: {
      IfacePtr<ICxn> cxn(MethodInterface(IID_ICxn));
      CxnTypeRecord rec{};
      reachable = static_cast<bool>(cxn);
      if (cxn && cxn->GetCxnType(type, &rec) == S_OK) found = rec.name.Text();
      break;
    }
    case METH_KIND_OBJDEF: {
      IfacePtr<IObj> obj(MethodInterface(IID_IObj));
      ObjTypeRecord rec{};
      reachable = static_cast<bool>(obj);
      if (obj && obj->GetObjTypeName(type, &rec) == S_OK) found = rec.name.Text();
      break;
    }
    default:
      // An unknown kind leaves text, values and the last error text as they were.
      return PLAUSI_E_ITEMKIND;
  }
  if (!reachable || !found) {
    m_strLastError.Empty();
    return PLAUSI_E_METHOD;
  }
  *text = found;
  m_strLastError.Empty();
  // In the other direction the pair was the input and needs no writing back.
  if (!toText) {
    *kindValue = static_cast<double>(kind);
    *typeValue = type;
  }
  return PLAUSI_OK;
}
