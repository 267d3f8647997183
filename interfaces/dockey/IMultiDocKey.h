// The object-id list of a document key (ordered, duplicates allowed), also
// seen as one object id.
#pragma once

#include <dockey/DocKeyIds.h>
#include <modeldb.h>
#include <ostk/containers.h>

interface IMultiDocKey : public IUnknown {
  STDMETHOD_(long, GetOids)(ostk::list<B_OID>& out) PURE;       // 3: out becomes a copy; 0
  STDMETHOD_(long, SetOids)(const ostk::list<B_OID>& in) PURE;  // 4: 0
  STDMETHOD_(long, AddOid)(const B_OID& oid) PURE;              // 5: appends; 0
  STDMETHOD_(long, ClearOids)() PURE;                           // 6: 0
};

interface ISingleDocKey : public IUnknown {
  STDMETHOD_(B_OID, GetOid)() PURE;                   // 3: the first id (a null id when none)
  STDMETHOD_(void, SetOid)(const B_OID& oid) PURE;    // 4: the list becomes this one id
};
