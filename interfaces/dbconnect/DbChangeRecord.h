// One change announced through the change-notification hub.
#pragma once

#include <dbtypes/DbObjectRef.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>

struct DbChangeRecord {
  DWORD Bits;          // the kinds of change, matched against the sinks' masks
  DbObjectRef Object;  // the changed object
  DbObjectRef Owner;   // consulted when nobody watches Object
};
static_assert(sizeof(DWORD) == 4);
static_assert(sizeof(DbChangeRecord) == 20, "DbChangeRecord is 20 bytes without gaps");
static_assert(offsetof(DbChangeRecord, Object) == 4 && offsetof(DbChangeRecord, Owner) == 12);
