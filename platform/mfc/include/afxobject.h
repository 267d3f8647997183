// CObject and run-time class information. Each class has exactly one
// CRuntimeClass object, defined in the module that implements the class, so an
// exact class test (GetRuntimeClass() == RUNTIME_CLASS(X)) works across modules.
#pragma once

#include "afxstring.h"

class CObject;
class CArchive;
class CDumpContext;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF for classes that cannot be serialised
  CObject* (PASCAL* m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;
  CRuntimeClass* m_pNextClass;  // registration chain

  // A new object made by the default constructor; NULL when the class has none
  // or construction throws a framework exception.
  CObject* CreateObject();
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // Registered classes by name (those with IMPLEMENT_* in a loaded module).
  static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
  static CObject* PASCAL CreateObject(LPCSTR lpszClassName);

  void Store(CArchive& ar) const;
  static CRuntimeClass* PASCAL Load(CArchive& ar, UINT* pwSchemaNum);
};

// Registers a class for lookup by name while its module is loaded.
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
  ~AFX_CLASSINIT();
  CRuntimeClass* m_pClass;
};

// A schema flag: loading accepts any stored schema (read it with GetObjectSchema).
#define VERSIONABLE_SCHEMA (0x80000000u)

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)              \
 public:                                         \
  static CRuntimeClass class##class_name;        \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* PASCAL CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                     \
  CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class class_name), wSchema, \
                                                 pfnNew, RUNTIME_CLASS(base_class_name), NULL};  \
  static AFX_CLASSINIT kest_classinit_##class_name(&class_name::class##class_name);              \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, NULL)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                \
  CObject* PASCAL class_name::CreateObject() { return new class_name; } \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                      \
  CObject* PASCAL class_name::CreateObject() { return new class_name; }             \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
  CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb) {                     \
    pOb = (class_name*)ar.ReadObject(RUNTIME_CLASS(class_name));                    \
    return ar;                                                                      \
  }

// Diagnostic output goes nowhere; the interface is kept for Dump overrides.
class CDumpContext {
 public:
  CDumpContext() = default;
  int GetDepth() const { return 0; }
  void SetDepth(int) {}
  void Flush() {}
  template <class T>
  CDumpContext& operator<<(const T&) { return *this; }
  void HexDump(LPCTSTR, BYTE*, int, int) {}
};
extern CDumpContext afxDump;

class CObject {
 public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject();

  static void* PASCAL operator new(size_t nSize) { return ::operator new(nSize); }
  static void* PASCAL operator new(size_t, void* p) { return p; }
  static void PASCAL operator delete(void* p) { ::operator delete(p); }
  static void PASCAL operator delete(void*, void*) {}
  static void* PASCAL operator new(size_t nSize, LPCSTR, int) { return ::operator new(nSize); }
  static void PASCAL operator delete(void* p, LPCSTR, int) { ::operator delete(p); }

 protected:
  CObject() = default;

 private:
  CObject(const CObject&) = delete;
  void operator=(const CObject&) = delete;

 public:
  BOOL IsSerializable() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext& dc) const;

  static CRuntimeClass classCObject;
};

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
#define DYNAMIC_DOWNCAST(class_name, object) \
  ((class_name*)AfxDynamicDownCast(RUNTIME_CLASS(class_name), (CObject*)(object)))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

BOOL AFXAPI AfxIsValidAddress(const void* lp, UINT nBytes, BOOL bReadWrite = TRUE);
BOOL AFXAPI AfxIsValidString(LPCSTR lpsz, int nLength = -1);
