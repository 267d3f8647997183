// The method's tables as one descriptor: the shipped content fills one, tests
// fill their own small ones.
#pragma once

#include <method/MethodRecords.h>

#include <cstddef>

// A view of a row array that it does not own: copying a MethTable copies the pointer and the
// count, so the array has to outlive each copy. A default one has no rows and begin() equals
// end(), so a range loop over it does nothing. Rows stay writable through a const view, and
// operator[] does not test the index against count.
template <class Row>
struct MethTable {
  Row* rows = nullptr;
  std::size_t count = 0;

  Row* begin() const { return rows; }
  Row* end() const { return rows + count; }
  Row& operator[](std::size_t i) const { return rows[i]; }
};

// Takes the array by reference, so N comes from its type and the count cannot drift from the rows;
// a plain pointer does not match. An array of 500 slots gives count 500 whatever the slots hold. A
// function-local array has to be static to survive the return.
template <class Row, std::size_t N>
MethTable<Row> MakeTable(Row (&rows)[N]) {
  return {rows, N};
}

struct MethodTables {
  MethTable<ItemKindRecord> itemKinds;
  MethTable<DataTypeRecord> dataTypes;
  MethTable<AttrTypeRecord> attrTypes;
  MethTable<AttrValueRecord> attrValues;
  MethTable<AttrTypeValueRecord> attrTypeValues;
  MethTable<AttrGroupMemberRow> attrGroupMembers;
  MethTable<AttrAllocRecord> attrAllocs;
  MethTable<AttrRangeRecord> attrRanges;
  MethTable<AttrTypeLinkRow> attrTypeLinks;
  MethTable<ModelTypeRecord> modelTypes;
  MethTable<ModelTypeGroupRow> modelTypeGroups;
  MethTable<ObjTypeRecord> objTypes;
  MethTable<AssignRecord> assigns;
  MethTable<SymbolRecord> symbols;
  MethTable<NamedGroupRecord> namedGroups;
  MethTable<SymbolLayoutRecord> symbolLayouts;
  MethTable<SymbolLayoutGroupRow> symbolLayoutGroups;
  MethTable<ModelSymbolRecord> modelSymbols;
  MethTable<PaletteSymbolRow> paletteSymbols;
  MethTable<ModelSymbolRuleRow> modelSymbolRules;
  MethTable<SymbolRuleRecord> symbolRules;
  MethTable<SymbolAttrDefaultRecord> symbolAttrDefaults;
  MethTable<CxnTypeRecord> cxnTypes;
  MethTable<LineStyleRecord> lineStyles;
  MethTable<CxnRuleRecord> cxnRules;
  MethTable<CxnRuleStyleRecord> cxnRuleStyles;
  MethTable<CxnRuleGroupRow> cxnRuleGroups;
  MethTable<ModelCxnRuleRecord> modelCxnRules;
  MethTable<ModelCxnOccRuleRow> modelCxnOccRules;
  MethTable<CxnOccRuleRecord> cxnOccRules;
  MethTable<CxnAuxRecord> cxnAux;
  MethTable<AuxNameRow> auxNames;
  MethTable<ObjRelationRow> objRelations;
  MethTable<SymbolPictureSlot> pictures;  // slot index = symbol number
};

// The tables compiled into the component, and its 500 picture slots.
MethodTables& ShippedMethodTables();
MethTable<SymbolPictureSlot> ShippedSymbolPictures();
