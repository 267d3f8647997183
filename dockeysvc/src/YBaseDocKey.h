// The base document key: one GUID value.
#pragma once

#include <afxdisp.h>
#include <dockey/IBaseDocKey.h>

class YBaseDocKey : public CCmdTarget {
  DECLARE_DYNCREATE(YBaseDocKey)
  DECLARE_OLECREATE(YBaseDocKey)
 public:
  YBaseDocKey();
  ~YBaseDocKey() override;

  // With skipClassCheck FALSE each first compares the key classes.
  virtual BOOL IsEqual(IBaseDocKey* other, BOOL skipClassCheck);
  virtual BOOL IsLess(IBaseDocKey* other, BOOL skipClassCheck);
  virtual long Assign(IBaseDocKey* other, BOOL skipClassCheck);

  // Every key of this server reports the base key's class id.
  static GUID KeyClass() { return CLSID_BaseDocKey; }

  CRITICAL_SECTION m_lock;

  BEGIN_INTERFACE_PART(BaseDocKey, IBaseDocKey)
    STDMETHOD_(BOOL, IsEqual)(IBaseDocKey* other);
    STDMETHOD_(BOOL, IsLess)(IBaseDocKey* other);
    STDMETHOD_(long, Assign)(IBaseDocKey* other);
    STDMETHOD_(GUID, GetKeyClass)();
    STDMETHOD_(void, SetValue)(const GUID& value);
    STDMETHOD_(GUID, GetValue)();
  END_INTERFACE_PART(BaseDocKey)

  GUID m_value;

 protected:
  // <0, 0 or >0 as this key's class orders before, equal to or after other's.
  static int CompareKeyClass(IBaseDocKey* other);
  // GUIDs as 16 unsigned bytes in their stored layout.
  static int CompareGuid(const GUID& a, const GUID& b);

  DECLARE_INTERFACE_MAP()
};
