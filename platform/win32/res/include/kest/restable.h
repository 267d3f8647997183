// The resource table of a module, as the resource compiler writes it. Every
// module with resources exports one under the name `kest_resource_table`; a
// resource-only module holds nothing else.
#pragma once

#include <cstdint>

#define KEST_RESOURCE_MAGIC 0x3154524BU  // "KRT1"
#define KEST_RESOURCE_TABLE_SYMBOL "kest_resource_table"

struct KestResourceEntry {
  uint16_t typeId;           // the type ordinal (RT_*), or 0 when typeName is set
  uint16_t nameId;           // the name ordinal, or 0 when name is set
  uint16_t language;         // LANGID
  uint16_t reserved;
  uint32_t size;             // bytes of data
  const char* typeName;      // upper-case type name, or null
  const char* name;          // upper-case resource name, or null
  const unsigned char* data;
};

struct KestResourceTable {
  uint32_t magic;  // KEST_RESOURCE_MAGIC
  uint32_t count;
  const KestResourceEntry* entries;  // sorted: ordinals before names, then language
};

static_assert(sizeof(KestResourceEntry) == 40, "entry layout is shared with generated code");
