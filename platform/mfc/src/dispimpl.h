// Shared by the dispatch implementation, the event sinks and the control base.
#pragma once

#include <afxdisp.h>

#include <vector>

namespace kest::afx {

// The arguments of an incoming call in declaration order, each coerced to the
// type its parameter string names. References stay the caller's.
class CoercedArgs {
 public:
  CoercedArgs() = default;
  ~CoercedArgs();
  CoercedArgs(const CoercedArgs&) = delete;
  void operator=(const CoercedArgs&) = delete;
  // The positional arguments after nFirstPositional named ones must match
  // pbParams in number and type (DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH
  // with *puArgErr the argument's index in rgvarg).
  HRESULT Coerce(const char* pbParams, const DISPPARAMS* dp, UINT nFirstPositional, UINT* puArgErr);
  VARIANT* Data() { return m_args.empty() ? nullptr : m_args.data(); }

 private:
  std::vector<VARIANT> m_args;
};

// The body of a variadic call: the arguments after `last` as va_list* ap.
#define KEST_VA_CALL(last, ...) \
  va_list ap;                   \
  va_start(ap, last);           \
  try {                         \
    __VA_ARGS__;                \
  } catch (...) {               \
    va_end(ap);                 \
    throw;                      \
  }                             \
  va_end(ap);

inline const char* VtsText(const BYTE* p) { return reinterpret_cast<const char*>(p); }

void FillExcepInfo(CException* e, EXCEPINFO* pExcepInfo);
// Runs a thunk; a framework exception becomes DISP_E_EXCEPTION with pExcepInfo filled.
HRESULT CallGuarded(AFX_DISPTHUNK call, CCmdTarget* target, VARIANT* args, VARTYPE vt, VARIANT* result,
                    EXCEPINFO* pExcepInfo);
// A COleDispatchException for a failed call (from the EXCEPINFO when DISP_E_EXCEPTION).
[[noreturn]] void ThrowDispatchFailure(HRESULT hr, EXCEPINFO* pExcepInfo);

}  // namespace kest::afx
