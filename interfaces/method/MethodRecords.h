// Rows of the method's tables as they are handed out: every record is a whole
// row, cells in column order. Integer cells are 32-bit; a name cell holds the
// string id of the method's resource file as stored and, once the method has
// loaded its type names, the address of the text (hence pointer-sized).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>

struct MethName {
  std::uintptr_t cell;  // string id as stored, the text's address after load

  const char* Text() const { return reinterpret_cast<const char*>(cell); }
  std::int32_t Id() const { return static_cast<std::int32_t>(cell); }
};
static_assert(sizeof(MethName) == sizeof(void*));

// Item kinds that carry type numbers and the two the model view draws itself.
enum : std::int32_t {
  METH_KIND_MODEL = 10005,
  METH_KIND_CXNDEF = 10008,
  METH_KIND_OBJDEF = 10009,
  METH_KIND_OLEOBJ = 10010,
  METH_KIND_FREETEXT = 10012,
};

// The method's answers: 0 when a row was found or an item is admitted, 1 when
// not. 1 is the interfaces' documented failure result and a success code, so
// callers compare with these names rather than test SUCCEEDED.
enum : std::int32_t {
  METH_FOUND = 0,
  METH_NOT_FOUND = 1,
  METH_ADMITTED = 0,
  METH_NOT_ADMITTED = 1,
};

// What the fifth cell of an attribute allocation, the fourth of a model's
// symbol row and of a model's connection-rule row name.
enum MethEntryKind : std::int32_t {
  METH_ENTRY_ONE = 1,    // one attribute type, symbol or rule style row
  METH_ENTRY_GROUP = 2,  // an attribute group, palette group or rule group
};

// Model-type groups below this one mark the model types that are listed and
// assignable; the groups from just above it to METH_LAST_LISTED_GROUP are
// listed per model type. A model type without a group counts as in this one.
constexpr std::int32_t METH_FIRST_UNLISTED_GROUP = 13;
constexpr std::int32_t METH_LAST_LISTED_GROUP = 23;

struct ItemKindRecord { std::int32_t code; MethName name; };
struct DataTypeRecord { std::int32_t number; MethName name; const char* code; };
struct AttrTypeRecord {
  std::int32_t number;
  MethName name;
  std::int32_t maxLength, dataType;
  std::int32_t passFlag1, passFlag2, passFlag3;  // handed out unchanged
  std::int32_t unitAttrType, baseUnitValue;
};
struct AttrValueRecord { std::int32_t number; MethName name; std::int32_t factor, baseUnit; };
// The last two cells (an attribute type, a share) are handed out unchanged.
struct AttrTypeValueRecord { std::int32_t rowId, attrType, value, passAttrType, passShare; };
struct AttrGroupMemberRow { std::int32_t rowId, group, attrType; };
struct AttrAllocRecord { std::int32_t allocId, itemKind, typeNumber, entryKind, item; };
struct AttrRangeRecord { std::int32_t attrType, minimum, maximum, minimum2, maximum2; };
struct AttrTypeLinkRow { std::int32_t attrType, linkedAttrType; };

struct ModelTypeRecord { std::int32_t number; MethName name; MethName name2; };
struct ModelTypeGroupRow { std::int32_t group, itemKind, modelType; };
struct ObjTypeRecord { std::int32_t number; MethName name; };
// assignKind is always METH_ASSIGN_DETAIL.
struct AssignRecord { std::int32_t objKind, objType, modelKind, modelType, assignKind, state; };
constexpr std::int32_t METH_ASSIGN_DETAIL = 1;
// The two flags (0 or -1) are handed out unchanged.
struct SymbolRecord { std::int32_t number; MethName name; std::int32_t group, objType, passFlag1, passFlag2; };
struct NamedGroupRecord { std::int32_t number; MethName name; std::int32_t reserved; };  // reserved: 0
struct SymbolLayoutRecord { std::int32_t layoutId, x, y, attrType, variant; };
struct SymbolLayoutGroupRow { std::int32_t group, layoutId; };
struct ModelSymbolRecord { std::int32_t rowId, modelType, entryKind, item, state, usage; };
struct PaletteSymbolRow { std::int32_t rowId, group, symbol, state; };
struct ModelSymbolRuleRow { std::int32_t modelType, ruleId; };
// Cells after the symbol, the default-text cells and the occurrence settings
// are handed out unchanged.
struct SymbolRuleRecord { std::int32_t ruleId, symbol, pass3, pass4, pass5; };
struct SymbolAttrDefaultRecord { std::int32_t objType, symbol, attrType, pass4, pass5, pass6; };

struct CxnTypeRecord { std::int32_t number; MethName name; MethName name2; std::int32_t flag; };
struct LineStyleRecord { std::int32_t styleId, color, width, penStyle, sourceMark, targetMark; };
struct CxnRuleRecord { std::int32_t ruleId, cxnType, sourceObjType, targetObjType; };
struct CxnRuleStyleRecord { std::int32_t styleRowId, ruleId, sourceSymbol, targetSymbol, lineStyle; };
struct CxnRuleGroupRow { std::int32_t rowId, group, styleRowId; };
struct ModelCxnRuleRecord { std::int32_t rowId, modelType, entryKind, item, state, usage; };
struct ModelCxnOccRuleRow { std::int32_t modelType, ruleId; };
struct CxnOccRuleRecord { std::int32_t ruleId, styleRowId, pass3, pass4, pass5; };
struct CxnAuxRecord { std::int32_t cxnType, attrType, pass3, pass4, pass5; };

struct AuxNameRow { std::int32_t number; MethName name; };
struct ObjRelationRow { std::int32_t number; MethName name; std::int32_t kind1, kind2; };

// A stored enhanced metafile; size 0 marks an empty slot.
struct SymbolPictureSlot { const unsigned char* bits; std::uint32_t size; };

// Elements of the connection lists.
struct CxnTriple {
  long cxnType, sourceSymbol, targetSymbol;
  friend bool operator==(const CxnTriple&, const CxnTriple&) = default;
  friend auto operator<=>(const CxnTriple&, const CxnTriple&) = default;
};
struct CxnPair {
  long cxnType, state;
  friend bool operator==(const CxnPair&, const CxnPair&) = default;
};

// The integer-only rows have the width the interface fixes: n cells of 4 bytes.
static_assert(sizeof(AttrAllocRecord) == 5 * 4 && sizeof(AttrTypeValueRecord) == 5 * 4);
static_assert(sizeof(AttrRangeRecord) == 5 * 4 && sizeof(CxnRuleStyleRecord) == 5 * 4);
static_assert(sizeof(CxnAuxRecord) == 5 * 4 && sizeof(SymbolLayoutRecord) == 5 * 4);
static_assert(sizeof(SymbolRuleRecord) == 5 * 4 && sizeof(CxnOccRuleRecord) == 5 * 4);
static_assert(sizeof(ModelCxnRuleRecord) == 6 * 4 && sizeof(ModelSymbolRecord) == 6 * 4);
static_assert(sizeof(LineStyleRecord) == 6 * 4 && sizeof(SymbolAttrDefaultRecord) == 6 * 4);
static_assert(sizeof(AssignRecord) == 6 * 4 && sizeof(CxnRuleRecord) == 4 * 4);
static_assert(sizeof(ModelTypeGroupRow) == 3 * 4 && sizeof(AttrGroupMemberRow) == 3 * 4);
static_assert(sizeof(CxnTriple) == 3 * sizeof(long) && sizeof(CxnPair) == 2 * sizeof(long));
// Rows with name cells: the name cell is pointer-aligned, so the rows are laid
// out as below on 64-bit (offsets of the cells after the name).
static_assert(offsetof(AttrTypeRecord, name) == 8 && offsetof(AttrTypeRecord, maxLength) == 16);
static_assert(sizeof(AttrTypeRecord) == 48);
static_assert(sizeof(SymbolRecord) == 32 && offsetof(SymbolRecord, group) == 16);
static_assert(sizeof(CxnTypeRecord) == 32 && offsetof(CxnTypeRecord, flag) == 24);
static_assert(sizeof(AttrValueRecord) == 24 && sizeof(DataTypeRecord) == 24);
static_assert(sizeof(ModelTypeRecord) == 24 && sizeof(NamedGroupRecord) == 24);
static_assert(sizeof(ObjTypeRecord) == 16 && sizeof(ItemKindRecord) == 16);
