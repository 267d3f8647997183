// A reference to a database object: its object id and its class number. The
// element of change records and of the clipboard's object lists.
#pragma once

#include <modeldb.h>

#include <cstddef>
#include <cstdint>

struct DbObjectRef {
  B_OID Oid;        // the object
  int32_t ClassId;  // the object's database class number as the sender fills it

  friend bool operator==(const DbObjectRef& a, const DbObjectRef& b) {
    return a.Oid == b.Oid && a.ClassId == b.ClassId;
  }
};
static_assert(sizeof(DbObjectRef) == 8, "DbObjectRef is an object id and a 32-bit class number");
static_assert(offsetof(DbObjectRef, ClassId) == 4);
