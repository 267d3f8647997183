// The resource table of a module, as the resource compiler writes it. Every
// module with resources holds one, local to the module, and an ELF note
// (KEST_RESOURCE_NOTE) that gives the table's place; a resource-only module
// holds nothing else.
#pragma once

#include <cstdint>

#define KEST_RESOURCE_MAGIC 0x3154524BU  // "KRT1"

// The note: owner "KEST", type KEST_RESOURCE_NOTE_TYPE, and as its 4-byte
// descriptor the table's offset from the descriptor. The offset is settled
// when the module is linked, so the note needs no relocation at load.
#define KEST_RESOURCE_NOTE_OWNER "KEST"
#define KEST_RESOURCE_NOTE_TYPE 0x3154524BU
#define KEST_RESOURCE_NOTE(table)                            \
  __asm__(".pushsection .note.kest.resources,\"a\",%note\n" \
          ".balign 4\n"                                      \
          ".long 5, 4, 0x3154524B\n"                         \
          ".asciz \"KEST\"\n"                                \
          ".balign 4\n"                                      \
          ".long " #table " - .\n"                           \
          ".popsection\n");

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
