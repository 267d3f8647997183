// The text of an attribute value as the model database stores it.
#include <modeldb.h>

#include <compare>  // before the method headers, which need it
#include <method/Method.h>

#include "PlausiCore.h"

// Produces the display name of an attribute's type and the text of its stored value. The type
// number leads to the method's type record, whose data type selects both the class that reads the
// value and the conversion that turns it into text. The result is 0 once a case has run, whatever
// code the conversion gave, and 1 when the type cannot be read, its data type has no case or the
// database throws. A method must have been set by SetContext before.
long YPlausiCore::GetAttrValueText(B_AttrDef* value, CString* attrTypeName, CString* valueText) {
  try {
    const long attrType = value->AttrTypeNum();
    AttrTypeRecord rec{};
    // Also fails when no method is set; both output texts are then untouched.
    if (!ReadAttrType(attrType, &rec)) return 1;
    *attrTypeName = rec.name.Text() ? rec.name.Text() : "";
    switch (rec.dataType) {
      case 1: {
        std::string s = B_AttrTextDef(*value).String();
        ConvertText(valueText, &s, TRUE);
        break;
      }
      case 2: {
        // Booleans are stored as 0 or 4 for "0", 1 or 5 for "1", and -1 for an empty text.
        long v = B_AttrLongDef(*value).Value();
        ConvertBoolean(attrType, valueText, &v, TRUE);
        break;
      }
      case 3: {
        long v = B_AttrLongDef(*value).Value();
        ConvertValueList(attrType, valueText, &v, TRUE);
        break;
      }
      case 4: {
        std::string s = B_AttrTextDef(*value).String();
        ConvertMultiLineText(valueText, &s, TRUE);
        break;
      }
      case 5: {
        long v = B_AttrLongDef(*value).Value();
        ConvertLong(valueText, &v, TRUE);
        break;
      }
      case 6: {
        long v = B_AttrLongDef(*value).Value();
        // The text is written before the range is checked, so a stored number outside today's
        // limits is still shown. The floating case with a range works the same way.
        CheckLongRange(attrType, valueText, &v, TRUE);
        break;
      }
      case 7: {
        double v = B_AttrDoubleDef(*value).Value();
        ConvertDouble(valueText, &v, TRUE);
        break;
      }
      case 8: {
        double v = B_AttrDoubleDef(*value).Value();
        CheckDoubleRange(attrType, valueText, &v, TRUE);
        break;
      }
      case 9: {
        os_date v = B_AttrDateDef(*value).Value();
        ConvertDate(valueText, &v, TRUE);
        break;
      }
      case 10: {
        os_time v = B_AttrTimeDef(*value).Value();
        ConvertTime(valueText, &v, TRUE);
        break;
      }
      case 11: {
        os_time_and_date v = B_AttrTimeAndDateDef(*value).Value();
        ConvertDateTime(valueText, &v, TRUE);
        break;
      }
      case 12: {
        os_time_period v = B_AttrPeriodDef(*value).Value();
        ConvertTimePeriod(valueText, &v, TRUE);
        break;
      }
      case 13: {
        std::string s = B_AttrTextDef(*value).String();
        ConvertFileLink(valueText, &s, TRUE);
        break;
      }
      case 14: {
        // This kind takes the database's own text and passes through no conversion.
        const std::string s = value->ValueAsString();
        *valueText = CString(s.c_str(), static_cast<int>(s.size()));
        break;
      }
      case 15: {
        B_AttrDoubleAndLongDef pair(*value);
        double d = pair.DoubleValue();
        long l = pair.LongValue();
        ConvertNumberWithUnit(attrType, valueText, &d, &l, TRUE);
        // The model view shows the number and the unit with a blank between them.
        const int colon = valueText->Find(':');
        if (colon >= 0) valueText->SetAt(colon, ' ');
        break;
      }
      case 16: {
        B_AttrDoubleAndLongDef pair(*value);
        double d = pair.DoubleValue();
        long l = pair.LongValue();
        B_AttrDefObject owner = value->AttrDefObject(0);
        // When writing text, the kind and type are taken from d and l, and these replace the
        // owner's numbers passed in front.
        GetItemTypeName(owner.ClassID(), owner.TypeNum(), valueText, &d, &l, TRUE);
        break;
      }
      default:
        // The type name has been set by now, although the call reports failure.
        return 1;
    }
  } catch (const ex_Db&) {
    // Only database exceptions are turned into a result; others pass to the caller. A type name
    // set before the throw stays.
    return 1;
  }
  return 0;
}
