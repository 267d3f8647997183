// Calls the compiler must refuse: a 32-bit value for a conversion of the C++
// long, an int for a string. Built only by the tests that expect the error.
#include <afx.h>

void Mismatch(CString& s) {
  LONG lv = -5;
  DWORD dw = 4000000000u;
  (void)lv;
  (void)dw;
#if defined(FORMAT_LONG_AS_LD)
  s.Format("%ld", lv);
#elif defined(APPEND_DWORD_AS_LU)
  s.AppendFormat("%lu", dw);
#elif defined(TRACE_INT_AS_S)
  TRACE("%s", 3);
#endif
}
