/*
 * Runtime class information for CObject and its descendants. Static AFX_CLASSINIT objects enter
 * classes in a locked registry and take them out when destroyed; name lookup and creation by name
 * read that registry. Type tests need no registry, as they follow base class pointers.
 */
#include <afx.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
// Classes registered by the modules now loaded. Leaked on purpose: modules
// unloaded during process exit still unregister after static destruction.
struct ClassRegistry {
  std::recursive_mutex lock;
  std::vector<CRuntimeClass*> classes;
};
// Built on first use, so static constructors in other source files can register whatever order
// they run in.
ClassRegistry& Registry() {
  static ClassRegistry* r = new ClassRegistry;
  return *r;
}
}  // namespace

CDumpContext afxDump;

// Schema 0xFFFF marks a class that cannot be serialized; IsSerializable tests for it.
CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, NULL, NULL, NULL};
static AFX_CLASSINIT kest_classinit_CObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) : m_pClass(pNewClass) {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  r.classes.push_back(pNewClass);
}

AFX_CLASSINIT::~AFX_CLASSINIT() {
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  auto it = std::find(r.classes.begin(), r.classes.end(), m_pClass);
  if (it != r.classes.end()) r.classes.erase(it);
}

CRuntimeClass* CObject::GetRuntimeClass() const { return &CObject::classCObject; }
CObject::~CObject() = default;
BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }
BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }
void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext&) const {}

// A CException from the constructor is deleted here and becomes NULL; other exception types pass
// through.
CObject* CRuntimeClass::CreateObject() {
  if (!m_pfnCreateObject) return NULL;
  try {
    return (*m_pfnCreateObject)();
  } catch (CException* e) {
    e->Delete();
    return NULL;
  }
}

// Compares addresses, not names, and starts at this class, so a class counts as derived from
// itself.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  if (!pBaseClass) return FALSE;
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == pBaseClass) return TRUE;
  return FALSE;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (!lpszClassName) return NULL;
  auto& r = Registry();
  std::lock_guard<std::recursive_mutex> g(r.lock);
  // The earliest registration wins: the program's classes before a plug-in's.
  for (CRuntimeClass* c : r.classes)
    if (strcmp(c->m_lpszClassName, lpszClassName) == 0) return c;
  return NULL;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* c = FromName(lpszClassName);
  return c ? c->CreateObject() : NULL;
}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
  if (pObject && pObject->IsKindOf(pClass)) return pObject;
  return NULL;
}

// Tests the pointer for null only; null still passes when nBytes is 0.
BOOL AFXAPI AfxIsValidAddress(const void* lp, UINT nBytes, BOOL) { return lp != NULL || nBytes == 0; }
BOOL AFXAPI AfxIsValidString(LPCSTR lpsz, int) { return lpsz != NULL; }
