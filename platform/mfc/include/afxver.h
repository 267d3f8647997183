// Framework-wide macros: calling-convention and export markers (empty on this
// platform), diagnostics that compile away, and the POSITION type.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstddef>

#ifndef AFXAPI
#define AFXAPI
#define AFX_CDECL
#define AFX_DATA
#define AFX_DATADEF
#define AFX_API_EXPORT
#define AFX_CLASS_EXPORT
#define AFX_EXT_CLASS
#define AFX_EXT_API
#define AFX_EXT_DATA
#define AFX_EXT_DATADEF
#define AFX_CORE_DATA
#define AFX_OLE_DATA
#define AFX_NOVTABLE
#define AFX_INLINE inline
#define AFX_STATIC static
#define AFX_STATIC_DATA static
#define AFX_COMDAT
#endif
#ifndef PASCAL
#define PASCAL
#endif
#ifndef afx_msg
#define afx_msg
#endif

// Diagnostics: never evaluated and never printed. sizeof keeps the names used,
// so a variable read only by an assertion does not warn.
#define ASSERT(f) ((void)sizeof(!(f)))
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(p) ((void)sizeof(p))
#define ASSERT_POINTER(p, type) ((void)sizeof(p))
#define ASSERT_NULL_OR_POINTER(p, type) ((void)sizeof(p))
#define ASSERT_KINDOF(class_name, object) ((void)sizeof(object))
#define DEBUG_ONLY(f) ((void)0)
#define DEBUG_NEW new
#define THIS_FILE __FILE__
namespace kest {
// Trace output is dropped, but its format is still checked as printf's.
__attribute__((format(printf, 1, 2))) inline void TraceIgnore(const char*, ...) {}
}  // namespace kest
#define TRACE(...) ::kest::TraceIgnore(__VA_ARGS__)
#define TRACE0(sz) ::kest::TraceIgnore(sz)
#define TRACE1(sz, p1) ::kest::TraceIgnore(sz, p1)
#define TRACE2(sz, p1, p2) ::kest::TraceIgnore(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) ::kest::TraceIgnore(sz, p1, p2, p3)
#define AfxDebugBreak() ((void)0)

// Opaque iteration cursor of the collections.
struct POSITION__ {
  int unused;
};
typedef POSITION__* POSITION;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))

#ifndef _countof
#define _countof(a) (sizeof(a) / sizeof((a)[0]))
#endif
