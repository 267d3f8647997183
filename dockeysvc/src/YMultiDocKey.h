// A document key of objects in a database: the database key and an ordered
// list of object ids (duplicates allowed), also seen as one object id.
#pragma once

#include <dockey/IMultiDocKey.h>

#include "YDBDocKey.h"

class YMultiDocKey : public YDBDocKey {
  DECLARE_DYNCREATE(YMultiDocKey)
  DECLARE_OLECREATE(YMultiDocKey)
 public:
  YMultiDocKey() = default;

  BOOL IsEqual(IBaseDocKey* other, BOOL skipClassCheck) override;
  BOOL IsLess(IBaseDocKey* other, BOOL skipClassCheck) override;
  long Assign(IBaseDocKey* other, BOOL skipClassCheck) override;

  ostk::list<B_OID> m_oids;

  BEGIN_INTERFACE_PART(MultiDocKey, IMultiDocKey)
    STDMETHOD_(long, GetOids)(ostk::list<B_OID>& out);
    STDMETHOD_(long, SetOids)(const ostk::list<B_OID>& in);
    STDMETHOD_(long, AddOid)(const B_OID& oid);
    STDMETHOD_(long, ClearOids)();
  END_INTERFACE_PART(MultiDocKey)

  BEGIN_INTERFACE_PART(SingleDocKey, ISingleDocKey)
    STDMETHOD_(B_OID, GetOid)();
    STDMETHOD_(void, SetOid)(const B_OID& oid);
  END_INTERFACE_PART(SingleDocKey)

 protected:
  DECLARE_INTERFACE_MAP()
};
