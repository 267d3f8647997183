// The method's answers over one set of tables and indexes. The fourteen
// virtual operations are the ones a filtered method narrows; every other
// operation below calls them through the virtual table, so an override takes
// effect for every interface. Record operations give 0 found (record copied)
// and 1 not found (record untouched).
#pragma once

#include "MethodIndexes.h"
#include "MethodTables.h"
#include "ModelRuleIndex.h"

#include <ostk/containers.h>
#include <winerror.h>

#include <climits>
#include <memory>
#include <mutex>
#include <vector>

class YMethodOps {
 public:
  YMethodOps(const MethodTables& tables, const MethodIndexes& indexes)
      : m_t(tables), m_ix(indexes) {}
  virtual ~YMethodOps() = default;

  // List operations of the interfaces report on the list after the work.
  static HRESULT ListResult(const ostk::list<long>& l) { return l.empty() ? METH_NOT_FOUND : S_OK; }

  // --- the fourteen virtual operations, in their order ---
  virtual void GetAttrAllocs(long itemKind, long typeNumber, ostk::list<long>& out);
  virtual void GetModelSymbols(long modelType, ostk::list<long>& out);
  virtual void GetModelTypes(ostk::list<long>& out);
  virtual void GetCxnTypes(long modelType, long src, long dst, long srcObjType, long dstObjType,
                           ostk::list<long>& out);
  virtual void GetCxnTypesForSymbols(long modelType, long src, long dst, ostk::list<long>& out);
  virtual void GetAssignableModelTypes(long objType, ostk::list<long>& out);
  virtual void GetObjTypes(ostk::list<long>& out);
  virtual long FindAttrAlloc(long itemKind, long typeNumber, long attrType, long& allocId,
                             long& memberId);
  virtual long IsAttrInFilter(long itemKind, long typeNumber, long attrType);
  virtual long IsCxnInFilter(long modelType, long cxnType, long src, long dst);
  virtual long IsSymbolInFilter(long symbol, long modelType);
  virtual long IsModelTypeInFilter(long modelType);
  virtual long IsObjTypeInFilter(long objType);
  virtual long IsAssignInFilter(long objType, long modelType);

  // --- attributes ---
  HRESULT GetAttrAllocCount(long* count) const;
  HRESULT GetAttrAlloc(long number, AttrAllocRecord* rec) const;
  HRESULT GetAttrTypeValue(long attrType, long value, AttrTypeValueRecord* rec) const;
  HRESULT GetAttrTypeValues(long attrType, ostk::list<long>* out) const;
  HRESULT GetAttrGroupMembers(long group, ostk::list<long>* out) const;
  HRESULT GetAttrType(long attrType, AttrTypeRecord* rec) const;
  HRESULT GetAttrValue(long value, AttrValueRecord* rec) const;
  HRESULT GetAttrTypeLinks(long attrType, ostk::list<long>* out) const;
  HRESULT GetAttrTypeLinkedBy(long attrType, ostk::list<long>* out) const;
  HRESULT GetDataType(long dataType, DataTypeRecord* rec) const;
  HRESULT GetAttrRange(long attrType, AttrRangeRecord* rec) const;

  // --- connections ---
  HRESULT GetValidCxnTypesForObjs(long modelType, const ostk::list<long>* symbols,
                                  const ostk::list<long>* objTypes,
                                  ostk::list<CxnTriple>* out) const;
  HRESULT GetCxnRulesForObjTypes(long srcObjType, long dstObjType, ostk::list<long>* out) const;
  HRESULT GetLineStyle(long styleId, LineStyleRecord* rec) const;
  HRESULT GetCxnRuleStyle(long modelType, long src, long dst, long cxnType, long* lineStyle) const;
  HRESULT GetCxnOccRule(long modelType, long src, long dst, long cxnType, CxnOccRuleRecord* rec) const;
  HRESULT GetValidDestSymbols(long modelType, long src, long srcObjType, ostk::list<long>* out) const;
  HRESULT GetModelCxnRuleList(long modelType, long dst, long srcObjType, long dstObjType,
                              ostk::list<CxnPair>* out) const;
  HRESULT GetModelCxnRuleRow(long item, ModelCxnRuleRecord* rec) const;
  HRESULT GetCxnType(long cxnType, CxnTypeRecord* rec) const;
  HRESULT GetCxnAuxRows(long cxnType, long attrType, CxnAuxRecord* rec) const;
  HRESULT GetCxnRuleGroupMembers(long group, ostk::list<long>* out) const;
  HRESULT GetCxnRuleStyleRow(long styleRowId, CxnRuleStyleRecord* rec) const;
  HRESULT GetCxnRuleRow(long ruleId, CxnRuleRecord* rec) const;
  HRESULT GetNamedGroup(long number, NamedGroupRecord* rec) const;

  // --- model types and symbols ---
  HRESULT GetModelSymbolRow(long number, ModelSymbolRecord* rec) const;
  HRESULT GetSymbols(long modelType, long objType, ostk::list<long>* out);
  const SymbolPictureSlot* PictureSlot(long index) const;
  HRESULT GetModelType(long modelType, ModelTypeRecord* rec) const;
  HRESULT GetSymbolLayout(long layoutId, SymbolLayoutRecord* rec) const;
  HRESULT GetGroupSymbolLayouts(long symbolGroup, ostk::list<long>* out) const;
  HRESULT GetPaletteGroupSymbols(long paletteGroup, ostk::list<long>* out) const;
  HRESULT GetSymbol(long symbol, SymbolRecord* rec) const;
  HRESULT GetModelTypesOfGroups(const ostk::list<long>* groups, ostk::list<long>* out) const;
  HRESULT GetModelTypeGroups(long modelType, ostk::list<long>* out) const;
  HRESULT GetModelCxnOccRules(long modelType, ostk::list<long>* out) const;
  HRESULT GetModelSymbolRules(long modelType, ostk::list<long>* out) const;
  HRESULT FindSymbolRule(long modelType, long symbol, SymbolRuleRecord* rec) const;
  HRESULT GetSymbolRuleRow(long ruleId, SymbolRuleRecord* rec) const;
  HRESULT GetModelSymbolProps(long objType, long symbol, long attrType,
                              SymbolAttrDefaultRecord* rec) const;
  HRESULT GetCxnOccRuleRow(long ruleId, CxnOccRuleRecord* rec) const;
  HRESULT FindModelSymbol(long modelType, long symbol, long* modelSymbolRowId,
                          long* paletteRowId) const;
  HRESULT GetModelTypeGroup(long modelType, long* group) const;
  HRESULT GetSymbolLayoutFull(long symbol, long attrType, long variant, ostk::list<long>* out) const;
  HRESULT IsSymbolInModelType(long symbol, long modelType) const;

  // --- object types, item kinds, assignments ---
  HRESULT GetObjTypeName(long objType, ObjTypeRecord* rec) const;
  HRESULT GetItemKindName(long code, ItemKindRecord* rec) const;
  HRESULT GetAssignment(long objType, long modelType, AssignRecord* rec) const;

  // Sorted, duplicate-free style-row ids that a model type admits.
  const std::vector<std::int32_t>& ModelRuleSet(long modelType) const;
  // Object type of a symbol (first row of the symbol), kNoObjType without one.
  static constexpr long kNoObjType = LONG_MIN;
  long SymbolObjType(long symbol) const;
  // Group of a model type (first group row); METH_FIRST_UNLISTED_GROUP when it has none.
  long ModelTypeGroupOrUnlisted(long modelType) const;

  const MethodTables& Tables() const { return m_t; }
  const MethodIndexes& Indexes() const { return m_ix; }

 protected:
  const MethodTables& m_t;
  const MethodIndexes& m_ix;

 private:
  // The rule sets of every model type, resolved at the first rule question.
  const ModelRuleIndex& Rules() const;
  std::vector<std::int32_t> CollectRuleSet(long modelType) const;

  mutable std::once_flag m_rulesBuilt;
  mutable std::unique_ptr<ModelRuleIndex> m_rules;
};
