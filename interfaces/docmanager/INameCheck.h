// The name check of a database's document object: whether an object
// definition of a type already carries a name in a language. Names compare
// without regard to case, over every definition of that type in the database.
#pragma once

#include <afx.h>
#include <docmanager/DocManagerIds.h>

class B_Language;

interface INameCheck : public IUnknown {
  // KEST_NAME_TAKEN, KEST_NAME_FREE or KEST_NAME_UNCHECKED; reserved is 0.
  STDMETHOD_(long, CheckName)(const CString& name, long objType, const B_Language& language,
                              long reserved) PURE;  // 3
};
