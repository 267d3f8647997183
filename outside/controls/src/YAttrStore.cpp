/*
 * Turns an item's stored attribute values into display text and writes typed text back to the
 * database. Both directions use one checker object, created at first use and told of each change
 * of method, and both find the stored value through Value. Store asks the method for the data
 * type, has the checker convert the text, and only then locks the item and changes or creates the
 * value. A refused text or an ex_Db exception there comes back as false with a message for the
 * user.
 */
#include "YAttrStore.h"

#include <modeldoc/IItem.h>
#include <objbase.h>
#include <ostk/os_date.h>
#include <ostk/os_time.h>
#include <ostk/os_time_and_date.h>
#include <ostk/os_time_period.h>
#include <plausi/IPlausi.h>
#include <plausi/PlausiCodes.h>
#include <select/ISelectDbObject.h>
#include <windows.h>

#include <compare>  // before the method headers, which need it
#include <method/Method.h>

namespace {

// The result carries a reference that the caller must release; it is null when the object is null
// or lacks the interface. The template type has to match the IID, as the cast is unchecked.
template <class I>
I* Query(IUnknown* from, REFIID iid) {
  void* out = nullptr;
  if (!from || FAILED(from->QueryInterface(iid, &out))) return nullptr;
  return static_cast<I*>(out);
}

// The stored form of each of the method's data types.
int StoredType(long dataType) {
  // Must agree with the conversions in Store: a type that maps to kAttrLong has to fill l there,
  // one that maps to kAttrDouble has to fill d, and so on.
  switch (dataType) {
    case 2: case 3: case 5: case 6: return kAttrLong;
    case 7: case 8: return kAttrDouble;
    case 9: return kAttrDate;
    case 10: return kAttrTime;
    case 11: return kAttrTimeAndDate;
    case 12: return kAttrPeriod;
    case 15: case 16: return kAttrDoubleAndLong;
    default: return kAttrText;
  }
}

}  // namespace

YAttrStore::~YAttrStore() {
  if (m_plausi) m_plausi->Release();
  if (m_method) m_method->Release();
}

void YAttrStore::SetMethod(IUnknown* method) {
  // The new method is referenced before the old one is released, so setting the same method again
  // cannot destroy it in between.
  if (method) method->AddRef();
  if (m_method) m_method->Release();
  m_method = method;
  if (m_plausi) m_plausi->SetContext(GetUserDefaultLCID(), m_method);
}

IPlausi* YAttrStore::Checker() {
  // A failed creation leaves the pointer null, so the next call tries again. Callers must be ready
  // for null.
  if (!m_plausi) {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(u"" KEST_PLAUSICHECK_PROGID, &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPlausi, reinterpret_cast<void**>(&m_plausi))))
      return nullptr;
    m_plausi->SetContext(GetUserDefaultLCID(), m_method);
  }
  return m_plausi;
}

// Empty when there is no method, or when the type is unknown or has no name.
CString YAttrStore::TypeName(long attrType) const {
  CString out;
  if (IAttr* a = Query<IAttr>(m_method, IID_IAttr)) {
    AttrTypeRecord rec{};
    if (a->GetAttrType(attrType, &rec) == S_OK && rec.name.Text()) out = rec.name.Text();
    a->Release();
  }
  return out;
}

bool YAttrStore::Value(IItem* item, long attrType, B_AttrDef& out) {
  IUnknown* def = nullptr;
  // An item without this attribute is a normal case, reported as false.
  if (!item || item->GetAttrDef(attrType, &def) != 0 || !def) return false;
  bool found = false;
  if (ISelectDbObject* dbo = Query<ISelectDbObject>(def, IID_ISelectDbObject)) {
    B_DbObject obj;
    found = dbo->GetDbObject(obj) == 0 && out.transform(obj);
    dbo->Release();
  }
  def->Release();
  return found;
}

CString YAttrStore::Text(IItem* item, long attrType) {
  B_AttrDef value;
  CString name, text;
  IPlausi* p = Checker();
  if (!p || !Value(item, attrType, value)) return text;
  try {
    // If the checker cannot format the value, its plain string form is shown; a database error
    // leaves the cell empty.
    if (p->GetAttrValueText(&value, &name, &text) != 0) text = value.ValueAsString().c_str();
  } catch (const ex_Db&) {
    text.Empty();
  }
  return text;
}

bool YAttrStore::Store(IItem* item, long attrType, const CString& input, CString& message) {
  IPlausi* p = Checker();
  IAttr* attr = Query<IAttr>(m_method, IID_IAttr);
  AttrTypeRecord rec{};
  bool known = attr && attr->GetAttrType(attrType, &rec) == S_OK;
  if (attr) attr->Release();
  if (!p || !known) {
    message = "The attribute type is not known to the method.";
    return false;
  }
  CString text = input;
  std::string s;
  long l = 0;
  double d = 0;
  os_date date;
  os_time time;
  os_time_and_date stamp;
  os_time_period period;
  long rc = PLAUSI_OK;
  const bool empty = text.IsEmpty();
  // Empty text skips the conversion and leaves rc at PLAUSI_OK, so a value of any type can be
  // cleared, even type 16, which cannot be typed.
  if (!empty) {
    switch (rec.dataType) {
      case 1: rc = p->ConvertText(&text, &s, FALSE); break;
      case 2: rc = p->ConvertBoolean(attrType, &text, &l, FALSE); break;
      case 3: rc = p->ConvertValueList(attrType, &text, &l, FALSE); break;
      case 4: rc = p->ConvertMultiLineText(&text, &s, FALSE); break;
      case 5: rc = p->ConvertLong(&text, &l, FALSE); break;
      case 6: rc = p->CheckLongRange(attrType, &text, &l, FALSE); break;
      case 7: rc = p->ConvertDouble(&text, &d, FALSE); break;
      case 8: rc = p->CheckDoubleRange(attrType, &text, &d, FALSE); break;
      case 9: rc = p->ConvertDate(&text, &date, FALSE); break;
      case 10: rc = p->ConvertTime(&text, &time, FALSE); break;
      case 11: rc = p->ConvertDateTime(&text, &stamp, FALSE); break;
      case 12: rc = p->ConvertTimePeriod(&text, &period, FALSE); break;
      case 13: rc = p->ConvertFileLink(&text, &s, FALSE); break;
      case 15: rc = p->ConvertNumberWithUnit(attrType, &text, &d, &l, FALSE); break;
      case 16: rc = PLAUSI_E_ITEMKIND; break;  // item types are set by the method, not typed
      default: rc = p->ConvertUnchecked(&text, &s, FALSE); break;
    }
  }
  // Unchecked text counts as accepted. For a refusal the checker's own message comes first, and
  // ReasonText fills in when it has none.
  if (rc != PLAUSI_OK && rc != PLAUSI_UNCHECKED) {
    p->GetLastError(&message);
    if (message.IsEmpty()) message = ReasonText(rc, attrType);
    return false;
  }
  B_DbObject object;
  if (item->GetDbObject(object) != 0) {
    message = "The item is no longer in the database.";
    return false;
  }
  try {
    B_AttrDefObject owner;
    owner.transform(object);
    // The lock spans both the lookup and the change of the value, so each way out below has to
    // give it back.
    owner.Lock(1);
    try {
      B_AttrDef value;
      if (!Value(item, attrType, value)) {
        // Clearing a value that does not exist is a success and creates nothing. This return
        // passes neither unlock below, so it needs its own.
        if (empty) {
          owner.Unlock(1);
          return true;
        }
        // A new value goes in the language of the item's name.
        B_Language language;
        B_AttrDef name;
        if (Value(item, 1, name)) language = name.Language(0);
        // An item without a usable name language falls back to the first language in the
        // database's list.
        if (!language.IsValid()) {
          std::list<B_Language> all;
          B_KestRoot::GetKestRoot(*object.GetDb(), 0).GetLanguages(all, 0);
          if (!all.empty()) language = all.front();
        }
        value = owner.CreateAttrDef(attrType, language, StoredType(rec.dataType));
      }
      if (empty) {
        value.ValueAsString("");
        value.Store();
      } else {
        switch (StoredType(rec.dataType)) {
          case kAttrLong: { B_AttrLongDef v(value); v.Value(l); v.Store(); break; }
          case kAttrDouble: { B_AttrDoubleDef v(value); v.Value(d); v.Store(); break; }
          case kAttrDate: { B_AttrDateDef v(value); v.Value(date); v.Store(); break; }
          case kAttrTime: { B_AttrTimeDef v(value); v.Value(time); v.Store(); break; }
          case kAttrTimeAndDate: { B_AttrTimeAndDateDef v(value); v.Value(stamp); v.Store(); break; }
          case kAttrPeriod: { B_AttrPeriodDef v(value); v.Value(period); v.Store(); break; }
          case kAttrDoubleAndLong: { B_AttrDoubleAndLongDef v(value); v.Value(d, l); v.Store(); break; }
          default: { B_AttrTextDef v(value); v.String(s.c_str()); v.Store(); break; }
        }
      }
    } catch (...) {
      // Unlocks for every kind of exception and throws it on: ex_Db becomes the message below,
      // others reach the caller.
      owner.Unlock(1);
      throw;
    }
    owner.Unlock(1);
  } catch (const ex_Db& e) {
    message = e.what();
    return false;
  }
  return true;
}

CString YAttrStore::ReasonText(long code, long attrType) const {
  AttrRangeRecord range{};
  bool ranged = false;
  if (IAttr* a = Query<IAttr>(m_method, IID_IAttr)) {
    // The limits only enrich the text: with a known minimum of 10 the user reads "The value must
    // not be below 10.", otherwise the general sentence.
    ranged = a->GetAttrRange(attrType, &range) == S_OK;
    a->Release();
  }
  CString text;
  switch (code) {
    case PLAUSI_E_BOOLEAN: text = "Enter one of the two values of this attribute."; break;
    case PLAUSI_E_VALUELIST: text = "Enter one of the values of this attribute's list."; break;
    case PLAUSI_E_DOUBLE: text = "Enter a number."; break;
    case PLAUSI_E_LONG: text = "Enter a whole number."; break;
    case PLAUSI_E_BELOWMIN:
      if (ranged) text.Format("The value must not be below %d.", range.minimum);
      else text = "The value is too small.";
      break;
    case PLAUSI_E_ABOVEMAX:
      if (ranged) text.Format("The value must not be above %d.", range.maximum);
      else text = "The value is too large.";
      break;
    case PLAUSI_E_DATE: text = "Enter a date."; break;
    case PLAUSI_E_TIME: text = "Enter a time."; break;
    case PLAUSI_E_DATETIME: text = "Enter a date and a time."; break;
    case PLAUSI_E_WEBLINK: text = "Enter a web address."; break;
    case PLAUSI_E_FILELINK: text = "Enter the name of an existing file."; break;
    case PLAUSI_E_MAILLINK: text = "Enter a mail address."; break;
    case PLAUSI_E_UNITNUMBER: text = "Enter a number with one of this attribute's units."; break;
    case PLAUSI_E_ITEMKIND: text = "This value cannot be typed."; break;
    default: text = "The value is not valid for this attribute."; break;
  }
  return text;
}
