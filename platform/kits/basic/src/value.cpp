#include "value.h"

#include <kest/utf.h>
#include <oleauto.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace kest::basic {

void Raise(int number, std::string message) {
  if (message.empty()) message = DefaultMessage(number);
  throw ScriptError{number, std::move(message)};
}

std::string DefaultMessage(int number) {
  switch (number) {
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 20: return "Resume without error";
    case 28: return "Out of stack space";
    case 35: return "Sub or Function not defined";
    case 53: return "File not found";
    case 91: return "Object variable not set";
    case 92: return "For loop not initialized";
    case 94: return "Invalid use of Null";
    case 424: return "Object required";
    case 429: return "Cannot create object";
    case 438: return "Object doesn't support this property or method";
    case 440: return "Automation error";
    case 450: return "Wrong number of arguments or invalid property assignment";
    default: return "Application-defined or object-defined error";
  }
}

// Takes 64 bits so that a result can be computed first and checked afterwards: 2147483647 + 1
// arrives whole and raises Overflow.
Value CheckedLong(int64_t n) {
  if (n < INT32_MIN || n > INT32_MAX) Raise(6);
  return Value::Long(n);
}

// Reports failure by its result and doesn't raise. Read out only after true, since a failed parse
// may have written to it: "1-2" leaves 1 there.
bool TryParseNumber(std::string_view s, double& out) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  if (a == b) return false;
  std::string t(s.substr(a, b - a));
  // Hexadecimal needs at least one character after the prefix: "&H1F" gives 31.
  if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) {
    char* end = nullptr;
    long long v = std::strtoll(t.c_str() + 2, &end, 16);
    if (*end) return false;
    out = double(v);
    return true;
  }
  // strtod alone would also accept "inf", "nan" and "0x10"; this filter keeps them out.
  for (char c : t)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  // The whole text must be used up, and "1e999", which overflows to infinity, is refused.
  return end && *end == 0 && std::isfinite(out);
}

double ToDouble(const Value& r) {
  const Value& v = r.Deref();
  switch (v.t) {
    case VT::Empty: return 0;
    case VT::Bool:
    // True is stored as -1, so it converts to -1 and not to 1.
    case VT::Long: return double(v.i);
    case VT::Double:
    case VT::Date: return v.d;
    case VT::String: {
      double x;
      if (TryParseNumber(v.text(), x)) return x;
      Raise(13);
    }
    case VT::Null: Raise(94);
    default: Raise(13);
  }
}

int64_t ToLong(const Value& r) {
  const Value& v = r.Deref();
  if (v.t == VT::Long || v.t == VT::Bool) return v.i;
  double x = ToDouble(v);
  // Written as a negated test so that NaN, which fails both comparisons, raises as well.
  if (!(x >= -2147483648.5 && x <= 2147483647.5)) Raise(6);
  double n = std::nearbyint(x);  // half to even under the default rounding mode
  // Rounding can still leave the range: 2147483647.5 passes the first test but rounds to
  // 2147483648. -2147483648.5 rounds to the even -2147483648 and is accepted.
  if (n < INT32_MIN || n > INT32_MAX) Raise(6);
  return int64_t(n);
}

// Text may be "true" or "false" in any case; other text must be a number, so "0" is False and
// "abc" raises Type mismatch.
bool ToBool(const Value& r) {
  const Value& v = r.Deref();
  if (v.t == VT::Bool || v.t == VT::Long) return v.i != 0;
  if (v.t == VT::String) {
    const std::string& s = v.text();
    if (s.size() == 4 && strcasecmp(s.c_str(), "true") == 0) return true;
    if (s.size() == 5 && strcasecmp(s.c_str(), "false") == 0) return false;
  }
  return ToDouble(v) != 0;
}

std::string NumberText(double x) {
  // Whole numbers below 1e15 print all their digits. From 1e15 on, the %G form gives "1E+15".
  if (x == std::floor(x) && std::fabs(x) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", x);
    return buf;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15G", x);
  std::string s = buf;
  // %G keeps an exponent form like "1E+20"; write small exponents plainly.
  return s;
}

// Gives empty text when the date can't be converted, without raising.
std::string DateText(double date) {
  VARIANT in, out;
  VariantInit(&in);
  VariantInit(&out);
  in.vt = VT_DATE;
  in.date = date;
  std::string s;
  if (SUCCEEDED(VariantChangeType(&out, &in, 0, VT_BSTR))) {
    s = Utf16ToUtf8(out.bstrVal, SysStringLen(out.bstrVal));
    VariantClear(&out);
  }
  return s;
}

std::string ToStr(const Value& r) {
  const Value& v = r.Deref();
  switch (v.t) {
    case VT::Empty: return {};
    case VT::Bool: return v.i ? "True" : "False";
    case VT::Long: return std::to_string(v.i);
    case VT::Double: return NumberText(v.d);
    case VT::Date: return DateText(v.d);
    case VT::String: return v.text();
    case VT::Null: Raise(94);
    default: Raise(13);
  }
}

double ToDate(const Value& r) {
  const Value& v = r.Deref();
  if (v.t == VT::String) {
    std::u16string w = Utf8ToUtf16(v.text());
    VARIANT in, out;
    VariantInit(&out);
    in.vt = VT_BSTR;
    in.bstrVal = SysAllocStringLen(w.data(), UINT(w.size()));
    HRESULT hr = VariantChangeType(&out, &in, 0, VT_DATE);
    // Freed before the result is tested, because Raise throws past anything that follows.
    SysFreeString(in.bstrVal);
    if (FAILED(hr)) Raise(13);
    return out.date;
  }
  return ToDouble(v);
}

void ToVariant(const Value& r, VARIANT* out) {
  const Value& v = r.Deref();
  // Leaves a valid empty VARIANT even when the array case below raises.
  VariantInit(out);
  switch (v.t) {
    case VT::Empty: break;
    case VT::Null: out->vt = VT_NULL; break;
    case VT::Bool: out->vt = VT_BOOL; out->boolVal = v.i ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT::Long: out->vt = VT_I4; out->lVal = LONG(v.i); break;
    case VT::Double: out->vt = VT_R8; out->dblVal = v.d; break;
    case VT::Date: out->vt = VT_DATE; out->date = v.d; break;
    case VT::String: {
      std::u16string w = Utf8ToUtf16(v.text());
      out->vt = VT_BSTR;
      out->bstrVal = SysAllocStringLen(w.data(), UINT(w.size()));
      break;
    }
    case VT::Object:
      out->vt = VT_DISPATCH;
      out->pdispVal = v.o;
      // The VARIANT holds a reference of its own, which the caller gives back by clearing it.
      // Nothing becomes VT_DISPATCH with a null pointer.
      if (v.o) v.o->AddRef();
      break;
    case VT::Ref: break;
    case VT::Array: Raise(13);  // automation members take no script arrays
  }
}

Value FromVariant(const VARIANT* in) {
  VARIANT tmp;
  VariantInit(&tmp);
  // Copies what the reference points at and converts the copy; the result has its own hold by the
  // time the copy is cleared.
  if (in->vt & VT_BYREF) {
    if (FAILED(VariantCopyInd(&tmp, const_cast<VARIANT*>(in)))) Raise(13);
    Value v = FromVariant(&tmp);
    VariantClear(&tmp);
    return v;
  }
  switch (in->vt) {
    case VT_EMPTY: return Value();
    case VT_NULL: return Value::Null();
    case VT_BOOL: return Value::Bool(in->boolVal != 0);
    case VT_I2: return Value::Long(in->iVal);
    case VT_I4: return Value::Long(in->lVal);
    case VT_INT: return Value::Long(in->intVal);
    case VT_UI1: return Value::Long(in->bVal);
    case VT_R8: return Value::Double(in->dblVal);
    case VT_R4: return Value::Double(in->fltVal);
    case VT_DATE: return Value::Date(in->date);
    case VT_BSTR: return Value::Str(Utf16ToUtf8(in->bstrVal, SysStringLen(in->bstrVal)));
    case VT_DISPATCH:
      // Value::Object takes over a reference, and the one in the VARIANT still belongs to the
      // caller.
      if (in->pdispVal) in->pdispVal->AddRef();
      return Value::Object(in->pdispVal);
    case VT_UNKNOWN: {
      IDispatch* d = nullptr;
      // QueryInterface already returns a counted reference, so no AddRef follows. A null pointer
      // skips the call and becomes Nothing.
      if (in->punkVal && FAILED(in->punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d))))
        Raise(424);
      return Value::Object(d);
    }
    case VT_ERROR: return Value();
    default:
      // Number types without a case of their own, such as currency or decimal, arrive as Double.
      if (SUCCEEDED(VariantChangeType(&tmp, const_cast<VARIANT*>(in), 0, VT_R8))) return Value::Double(tmp.dblVal);
      Raise(13);
  }
}

}  // namespace kest::basic

namespace kest::basic {
void HoldArr(SharedArr* a) { ++a->refs; }
void DropArr(SharedArr* a) {
  if (--a->refs == 0) {
    // Read before the delete. The counter falls by the size at this moment, so code that resizes
    // an array must keep the counter in step.
    g_arrayElements -= int64_t(a->items.size());
    delete a;
  }
}
}  // namespace kest::basic
