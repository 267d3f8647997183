// Small hand-made method tables for pinning each rule on its own.
#pragma once

#include "MethodIndexes.h"
#include "MethodOps.h"

#include <memory>
#include <vector>

// The vectors own the rows, while tables holds pointers into them and indexes is built from
// tables. Fill the vectors first, then call Ops(), and leave them alone while its result is in
// use.
struct HandTables {
  std::vector<ItemKindRecord> itemKinds;
  std::vector<DataTypeRecord> dataTypes;
  std::vector<AttrTypeRecord> attrTypes;
  std::vector<AttrValueRecord> attrValues;
  std::vector<AttrTypeValueRecord> attrTypeValues;
  std::vector<AttrGroupMemberRow> attrGroupMembers;
  std::vector<AttrAllocRecord> attrAllocs;
  std::vector<AttrRangeRecord> attrRanges;
  std::vector<AttrTypeLinkRow> attrTypeLinks;
  std::vector<ModelTypeRecord> modelTypes;
  std::vector<ModelTypeGroupRow> modelTypeGroups;
  std::vector<ObjTypeRecord> objTypes;
  std::vector<AssignRecord> assigns;
  std::vector<SymbolRecord> symbols;
  std::vector<SymbolLayoutRecord> symbolLayouts;
  std::vector<SymbolLayoutGroupRow> symbolLayoutGroups;
  std::vector<ModelSymbolRecord> modelSymbols;
  std::vector<PaletteSymbolRow> paletteSymbols;
  std::vector<ModelSymbolRuleRow> modelSymbolRules;
  std::vector<SymbolRuleRecord> symbolRules;
  std::vector<SymbolAttrDefaultRecord> symbolAttrDefaults;
  std::vector<CxnTypeRecord> cxnTypes;
  std::vector<LineStyleRecord> lineStyles;
  std::vector<CxnRuleRecord> cxnRules;
  std::vector<CxnRuleStyleRecord> cxnRuleStyles;
  std::vector<CxnRuleGroupRow> cxnRuleGroups;
  std::vector<ModelCxnRuleRecord> modelCxnRules;
  std::vector<ModelCxnOccRuleRow> modelCxnOccRules;
  std::vector<CxnOccRuleRecord> cxnOccRules;
  std::vector<CxnAuxRecord> cxnAux;

  MethodTables tables;
  MethodIndexes indexes;

  // The view borrows the vector's storage with the size it has now. A later push_back can
  // reallocate the rows and leave the view pointing at freed memory, and even without that the new
  // row would not be counted.
  template <class R>
  static MethTable<R> T(std::vector<R>& v) {
    return {v.data(), v.size()};
  }

  // Builds the descriptor and the indexes; call after filling the rows.
  YMethodOps& Ops() {
    // Every vector above needs its line here, or its rows never reach the look-ups. Tables that
    // have no vector, such as namedGroups and pictures, are not assigned.
    tables.itemKinds = T(itemKinds);
    tables.dataTypes = T(dataTypes);
    tables.attrTypes = T(attrTypes);
    tables.attrValues = T(attrValues);
    tables.attrTypeValues = T(attrTypeValues);
    tables.attrGroupMembers = T(attrGroupMembers);
    tables.attrAllocs = T(attrAllocs);
    tables.attrRanges = T(attrRanges);
    tables.attrTypeLinks = T(attrTypeLinks);
    tables.modelTypes = T(modelTypes);
    tables.modelTypeGroups = T(modelTypeGroups);
    tables.objTypes = T(objTypes);
    tables.assigns = T(assigns);
    tables.symbols = T(symbols);
    tables.symbolLayouts = T(symbolLayouts);
    tables.symbolLayoutGroups = T(symbolLayoutGroups);
    tables.modelSymbols = T(modelSymbols);
    tables.paletteSymbols = T(paletteSymbols);
    tables.modelSymbolRules = T(modelSymbolRules);
    tables.symbolRules = T(symbolRules);
    tables.symbolAttrDefaults = T(symbolAttrDefaults);
    tables.cxnTypes = T(cxnTypes);
    tables.lineStyles = T(lineStyles);
    tables.cxnRules = T(cxnRules);
    tables.cxnRuleStyles = T(cxnRuleStyles);
    tables.cxnRuleGroups = T(cxnRuleGroups);
    tables.modelCxnRules = T(modelCxnRules);
    tables.modelCxnOccRules = T(modelCxnOccRules);
    tables.cxnOccRules = T(cxnOccRules);
    tables.cxnAux = T(cxnAux);
    // The build reads the rows through the descriptor, so it has to come after the last assignment
    // above.
    indexes.Build(tables);
    // A second call destroys the previous YMethodOps, so a reference kept from an earlier call is
    // then dangling.
    ops = std::make_unique<YMethodOps>(tables, indexes);
    return *ops;
  }

  // Declared after tables and indexes, and therefore destroyed before them, because members go in
  // reverse order of declaration.
  std::unique_ptr<YMethodOps> ops;
};

// Copies the list in its own order, so that a test can compare it with a literal vector, order and
// duplicates included.
inline std::vector<long> L(const ostk::list<long>& l) { return {l.begin(), l.end()}; }
