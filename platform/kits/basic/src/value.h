// Script values: a small tagged value. Strings are shared and immutable, objects
// are counted IDispatch references, and a Ref points at a variable's slot so
// that ByRef arguments write through to the caller.
#pragma once
#include <oaidl.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kest::basic {

enum class VT : uint8_t { Empty, Null, Bool, Long, Double, Date, String, Object, Ref };

struct SharedStr {
  int refs;
  std::string text;
};

struct Value {
  VT t = VT::Empty;
  union {
    int64_t i;  // Bool (-1/0) and Long
    double d;   // Double and Date
    SharedStr* s;
    IDispatch* o;  // may be null: Nothing
    Value* ref;
  };

  Value() : i(0) {}
  ~Value() {
    if (t == VT::String || t == VT::Object) Drop();
  }
  Value(const Value& v) : t(v.t), i(v.i) {
    if (t == VT::String || t == VT::Object) Hold();
  }
  Value(Value&& v) noexcept : t(v.t), i(v.i) { v.t = VT::Empty; }
  Value& operator=(const Value& v) {
    if (this != &v) {
      Value c(v);
      Swap(c);
    }
    return *this;
  }
  Value& operator=(Value&& v) noexcept {
    if (this != &v) {
      Drop();
      t = v.t;
      i = v.i;
      v.t = VT::Empty;
    }
    return *this;
  }
  void Swap(Value& v) noexcept {
    std::swap(t, v.t);
    std::swap(i, v.i);
  }

  static Value Long(int64_t n) { Value v; v.t = VT::Long; v.i = n; return v; }
  static Value Bool(bool b) { Value v; v.t = VT::Bool; v.i = b ? -1 : 0; return v; }
  static Value Double(double x) { Value v; v.t = VT::Double; v.d = x; return v; }
  static Value Date(double x) { Value v; v.t = VT::Date; v.d = x; return v; }
  static Value Null() { Value v; v.t = VT::Null; return v; }
  static Value Str(std::string_view text) {
    Value v;
    v.t = VT::String;
    v.s = new SharedStr{1, std::string(text)};
    return v;
  }
  // Takes a reference the caller already holds.
  static Value Object(IDispatch* p) { Value v; v.t = VT::Object; v.o = p; return v; }
  static Value RefTo(Value* slot) { Value v; v.t = VT::Ref; v.ref = slot; return v; }

  const std::string& text() const { return s->text; }
  bool IsNumeric() const { return t == VT::Bool || t == VT::Long || t == VT::Double || t == VT::Date; }
  const Value& Deref() const { return t == VT::Ref ? *ref : *this; }
  Value& Deref() { return t == VT::Ref ? *ref : *this; }

 private:
  void Hold() {
    if (t == VT::String) ++s->refs;
    else if (t == VT::Object && o) o->AddRef();
  }
  void Drop() {
    if (t == VT::String) {
      if (--s->refs == 0) delete s;
    } else if (t == VT::Object && o) {
      o->Release();
    }
    t = VT::Empty;
  }
};

// Run-time errors carry the numbers scripts test with Err.Number.
struct ScriptError {
  int number;
  std::string message;
};

[[noreturn]] void Raise(int number, std::string message = {});
std::string DefaultMessage(int number);

// Conversions used by the operators and the built-in functions.
double ToDouble(const Value& v);
int64_t ToLong(const Value& v);  // rounds half to even, Overflow outside 32 bits
bool ToBool(const Value& v);
std::string ToStr(const Value& v);
double ToDate(const Value& v);
bool TryParseNumber(std::string_view s, double& out);
std::string NumberText(double x);
std::string DateText(double date);
Value CheckedLong(int64_t n);  // Overflow outside the Long range

// VARIANT crossings for automation calls.
void ToVariant(const Value& v, VARIANT* out);
Value FromVariant(const VARIANT* in);

}  // namespace kest::basic
