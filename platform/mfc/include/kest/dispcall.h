// Typed calls behind dispatch and event sink map entries: each entry names a
// member function (or member variable), and these templates turn the
// arguments of a dispatch call, already coerced to the entry's parameter
// types, into the C++ arguments of that member, and its result back into a
// variant. By-reference arguments go through a local of the member's type and
// are written back after the call, so a handler taking long* (64 bits here)
// serves a 32-bit VT_I4 reference.
#pragma once

#include <oleauto.h>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "../afxstring.h"

class CCmdTarget;

namespace kest::afx {

// Integer and floating views of a coerced argument or of a reference's target.
LONGLONG VariantToInt64(const VARIANT& v);
double VariantToDouble(const VARIANT& v);
// The value a VT_BYREF variant points at, as an integer or a double.
LONGLONG ByRefToInt64(const VARIANT& v);
double ByRefToDouble(const VARIANT& v);
// Stores into the target of a VT_BYREF variant, converted to its type.
void StoreByRefInt64(const VARIANT& v, LONGLONG value);
void StoreByRefDouble(const VARIANT& v, double value);
// Moves an owned natural variant into *result converted to vt (VT_VARIANT
// keeps it as it is); with result NULL the value is freed.
void StoreResult(VARIANT* natural, VARTYPE vt, VARIANT* result);
CString BstrToCString(BSTR b);

template <class T, class = void>
struct ArgHolder;

template <class T>
struct ArgHolder<T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>> {
  explicit ArgHolder(VARIANT& v) : value(static_cast<T>(VariantToInt64(v))) {}
  T Get() { return value; }
  void WriteBack() {}
  T value;
};
template <class T>
struct ArgHolder<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  explicit ArgHolder(VARIANT& v) : value(static_cast<T>(VariantToDouble(v))) {}
  T Get() { return value; }
  void WriteBack() {}
  T value;
};
template <>
struct ArgHolder<CY> {
  explicit ArgHolder(VARIANT& v) : value(v.cyVal) {}
  CY Get() { return value; }
  void WriteBack() {}
  CY value;
};
// Narrow text: the framework's strings.
template <>
struct ArgHolder<const char*> {
  explicit ArgHolder(VARIANT& v) : text(BstrToCString(v.vt == VT_BSTR ? v.bstrVal : nullptr)) {}
  const char* Get() { return text; }
  void WriteBack() {}
  CString text;
};
template <>
struct ArgHolder<CString> {
  explicit ArgHolder(VARIANT& v) : text(BstrToCString(v.vt == VT_BSTR ? v.bstrVal : nullptr)) {}
  CString& Get() { return text; }
  void WriteBack() {}
  CString text;
};
template <>
struct ArgHolder<BSTR> {
  explicit ArgHolder(VARIANT& v) : value(v.vt == VT_BSTR ? v.bstrVal : nullptr) {}
  BSTR Get() { return value; }
  void WriteBack() {}
  BSTR value;
};
template <>
struct ArgHolder<BSTR*> {
  explicit ArgHolder(VARIANT& v) : value(v.vt == (VT_BSTR | VT_BYREF) ? v.pbstrVal : nullptr) {}
  BSTR* Get() { return value; }
  void WriteBack() {}
  BSTR* value;
};
template <>
struct ArgHolder<VARIANT> {
  explicit ArgHolder(VARIANT& v) : value(&v) {}
  const VARIANT& Get() { return *value; }
  void WriteBack() {}
  VARIANT* value;
};
template <>
struct ArgHolder<VARIANT*> {
  explicit ArgHolder(VARIANT& v) : value(v.vt == (VT_VARIANT | VT_BYREF) ? v.pvarVal : &v) {}
  VARIANT* Get() { return value; }
  void WriteBack() {}
  VARIANT* value;
};
// IUnknown* and IDispatch* as they come, without a reference added; other
// interfaces are not what a variant holds and must be asked for by the member.
template <>
struct ArgHolder<IUnknown*> {
  explicit ArgHolder(VARIANT& v) : value(v.punkVal) {}
  IUnknown* Get() { return value; }
  void WriteBack() {}
  IUnknown* value;
};
template <>
struct ArgHolder<IDispatch*> {
  explicit ArgHolder(VARIANT& v) : value(v.pdispVal) {}
  IDispatch* Get() { return value; }
  void WriteBack() {}
  IDispatch* value;
};
template <>
struct ArgHolder<IUnknown**> {
  explicit ArgHolder(VARIANT& v) : value(v.ppunkVal) {}
  IUnknown** Get() { return value; }
  void WriteBack() {}
  IUnknown** value;
};
template <>
struct ArgHolder<IDispatch**> {
  explicit ArgHolder(VARIANT& v) : value(v.ppdispVal) {}
  IDispatch** Get() { return value; }
  void WriteBack() {}
  IDispatch** value;
};
// Numbers by reference: a local of the member's own width.
template <class T>
struct ArgHolder<T*, std::enable_if_t<std::is_arithmetic_v<T>>> {
  explicit ArgHolder(VARIANT& v) : ref(&v) {
    if constexpr (std::is_floating_point_v<T>)
      value = static_cast<T>(ByRefToDouble(v));
    else
      value = static_cast<T>(ByRefToInt64(v));
  }
  T* Get() { return &value; }
  void WriteBack() {
    if constexpr (std::is_floating_point_v<T>)
      StoreByRefDouble(*ref, value);
    else
      StoreByRefInt64(*ref, static_cast<LONGLONG>(value));
  }
  VARIANT* ref;
  T value;
};

// The natural variant of a member's result, owning what it holds.
template <class R>
VARIANT NaturalVariant(R&& r) {
  using T = std::remove_cvref_t<R>;
  VARIANT v;
  VariantInit(&v);
  if constexpr (std::is_same_v<T, bool>) {
    v.vt = VT_BOOL;
    v.boolVal = r ? VARIANT_TRUE : VARIANT_FALSE;
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    v.vt = VT_I8;
    v.llVal = static_cast<LONGLONG>(r);
  } else if constexpr (std::is_floating_point_v<T>) {
    v.vt = VT_R8;
    v.dblVal = r;
  } else if constexpr (std::is_same_v<T, CY>) {
    v.vt = VT_CY;
    v.cyVal = r;
  } else if constexpr (std::is_same_v<T, BSTR>) {
    v.vt = VT_BSTR;
    v.bstrVal = r;  // a BSTR result belongs to the caller
  } else if constexpr (std::is_same_v<T, CString>) {
    v.vt = VT_BSTR;
    v.bstrVal = r.AllocSysString();
  } else if constexpr (std::is_same_v<T, VARIANT>) {
    v = r;  // moved: the member gave up its variant
  } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<IUnknown, std::remove_pointer_t<T>>) {
    // An interface result carries the reference the member added.
    v.vt = std::is_base_of_v<IDispatch, std::remove_pointer_t<T>> ? VT_DISPATCH : VT_UNKNOWN;
    v.punkVal = r;
  } else {
    static_assert(sizeof(T) == 0, "no dispatch type for this result");
  }
  return v;
}

template <class F>
struct MemberFn;
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...)> {
  using Class = C;
  using Ret = R;
  static constexpr size_t Arity = sizeof...(A);
  template <auto F, size_t... I>
  static void Call(C* obj, VARIANT* args, VARTYPE vt, VARIANT* result, std::index_sequence<I...>) {
    std::tuple<ArgHolder<std::remove_cvref_t<A>>...> held(args[I]...);
    (void)args;
    if constexpr (std::is_void_v<R>) {
      (obj->*F)(std::get<I>(held).Get()...);
    } else {
      VARIANT v = NaturalVariant((obj->*F)(std::get<I>(held).Get()...));
      StoreResult(&v, vt, result);
    }
    (std::get<I>(held).WriteBack(), ...);
  }
};
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...) const> : MemberFn<R (C::*)(A...)> {};

// The thunk of a member function.
template <auto F>
void CallMember(CCmdTarget* target, VARIANT* args, VARTYPE vt, VARIANT* result) {
  using M = MemberFn<decltype(F)>;
  using C = typename M::Class;
  M::template Call<F>(static_cast<C*>(target), args, vt, result, std::make_index_sequence<M::Arity>{});
}

template <class P>
struct MemberVar;
template <class C, class T>
struct MemberVar<T C::*> {
  using Class = C;
  using Type = T;
};
// The getter and setter of a member variable exposed as a property.
template <auto P>
void GetMemberVar(CCmdTarget* target, VARIANT*, VARTYPE vt, VARIANT* result) {
  using M = MemberVar<decltype(P)>;
  auto* obj = static_cast<typename M::Class*>(target);
  using T = typename M::Type;
  if constexpr (std::is_same_v<T, VARIANT>) {
    VARIANT v;
    VariantInit(&v);
    VariantCopy(&v, &(obj->*P));
    StoreResult(&v, vt, result);
  } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<IUnknown, std::remove_pointer_t<T>>) {
    if (obj->*P) (obj->*P)->AddRef();
    VARIANT v = NaturalVariant(obj->*P);
    StoreResult(&v, vt, result);
  } else {
    VARIANT v = NaturalVariant(obj->*P);
    StoreResult(&v, vt, result);
  }
}
template <auto P>
void SetMemberVar(CCmdTarget* target, VARIANT* args, VARTYPE, VARIANT*) {
  using M = MemberVar<decltype(P)>;
  auto* obj = static_cast<typename M::Class*>(target);
  using T = typename M::Type;
  if constexpr (std::is_same_v<T, VARIANT>) {
    VariantCopy(&(obj->*P), &args[0]);
  } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<IUnknown, std::remove_pointer_t<T>>) {
    static_assert(std::is_same_v<T, IUnknown*> || std::is_same_v<T, IDispatch*>);
    T next = static_cast<T>(args[0].punkVal);
    if (next) next->AddRef();
    if (obj->*P) (obj->*P)->Release();
    obj->*P = next;
  } else {
    ArgHolder<T> h(args[0]);
    obj->*P = h.Get();
  }
}

}  // namespace kest::afx
