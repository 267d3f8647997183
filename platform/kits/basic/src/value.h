// Script values: a small tagged value. Strings are shared and immutable, objects
// are counted IDispatch references, and a Ref points at a variable's slot so
// that ByRef arguments write through to the caller.
#pragma once
#include <oaidl.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kest::basic {

enum class VT : uint8_t { Empty, Null, Bool, Long, Double, Date, String, Object, Ref, Array };

struct SharedStr {
  int refs;
  std::string text;
};

struct SharedArr;
// Elements of the arrays alive in the process, kept within a bound.
extern std::atomic<int64_t> g_arrayElements;
void HoldArr(SharedArr* a);
void DropArr(SharedArr* a);

struct Value {
  VT t = VT::Empty;
  union {
    int64_t i;  // Bool (-1/0) and Long
    double d;   // Double and Date
    SharedStr* s;
    IDispatch* o;  // may be null: Nothing
    Value* ref;
    SharedArr* arr;  // shared until written: an element store copies a shared array first
  };

  Value() : i(0) {}
  ~Value() {
    if (t == VT::String || t == VT::Object || t == VT::Array) Drop();
  }
  Value(const Value& v) : t(v.t), i(v.i) {
    if (t == VT::String || t == VT::Object || t == VT::Array) Hold();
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
  // Takes the one reference of a new array.
  static Value Array(SharedArr* a) { Value v; v.t = VT::Array; v.arr = a; return v; }

  const std::string& text() const { return s->text; }
  bool IsNumeric() const { return t == VT::Bool || t == VT::Long || t == VT::Double || t == VT::Date; }
  const Value& Deref() const { return t == VT::Ref ? *ref : *this; }
  Value& Deref() { return t == VT::Ref ? *ref : *this; }

 private:
  void Hold() {
    if (t == VT::String) ++s->refs;
    else if (t == VT::Object && o) o->AddRef();
    else if (t == VT::Array) HoldArr(arr);
  }
  void Drop() {
    if (t == VT::String) {
      if (--s->refs == 0) delete s;
    } else if (t == VT::Object && o) {
      o->Release();
    } else if (t == VT::Array) {
      DropArr(arr);
    }
    t = VT::Empty;
  }
};

// An array: its dimensions (lower bound and element count each) and its
// elements, the last index varying fastest. A dynamic array not yet sized has
// no dimensions.
struct SharedArr {
  int refs = 1;
  std::vector<std::pair<int64_t, int64_t>> dims;
  std::vector<Value> items;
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
