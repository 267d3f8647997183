// The method object "KEST.METHODE.4": the framework's command target with the
// five interface parts of the method, answering from the shared tables.
#pragma once

#include "MethodOps.h"

#include <afxdisp.h>
#include <method/Method.h>

// The indexes of the component, built when it is loaded.
MethodIndexes& ComponentIndexes();

class Kest_Method : public CCmdTarget, public YMethodOps {
  DECLARE_DYNCREATE(Kest_Method)
  DECLARE_OLECREATE(Kest_Method)

 public:
  Kest_Method();

 protected:
  ~Kest_Method() override;
  void OnFinalRelease() override;

  BEGIN_INTERFACE_PART(Attr, IAttr)
    STDMETHOD(GetAttrAllocCount)(long* count) override;
    STDMETHOD(GetAttrAllocs)(long itemKind, long typeNumber, ostk::list<long>* attrTypes) override;
    STDMETHOD(GetAttrAlloc)(long number, AttrAllocRecord* record) override;
    STDMETHOD(GetAttrTypeValue)(long attrType, long value, AttrTypeValueRecord* record) override;
    STDMETHOD(GetAttrTypeValues)(long attrType, ostk::list<long>* values) override;
    STDMETHOD(GetAttrGroupMembers)(long group, ostk::list<long>* attrTypes) override;
    STDMETHOD(GetAttrType)(long attrType, AttrTypeRecord* record) override;
    STDMETHOD(GetAttrValue)(long value, AttrValueRecord* record) override;
    STDMETHOD(GetAttrTypeLinks)(long attrType, ostk::list<long>* linked) override;
    STDMETHOD(GetAttrTypeLinkedBy)(long attrType, ostk::list<long>* linking) override;
    STDMETHOD(GetDataType)(long dataType, DataTypeRecord* record) override;
    STDMETHOD(IsAttrInFilter)(long itemKind, long typeNumber, long attrType) override;
    STDMETHOD(FindAttrAlloc)(long itemKind, long typeNumber, long attrType, long* allocId,
                             long* memberId) override;
    STDMETHOD(GetAttrRange)(long attrType, AttrRangeRecord* record) override;
  END_INTERFACE_PART(Attr)

  BEGIN_INTERFACE_PART(Cxn, ICxn)
    STDMETHOD(GetValidCxnTypesForObjs)(long modelType, ostk::list<long>* symbols, ostk::list<long>* objTypes,
                                       ostk::list<CxnTriple>* triples) override;
    STDMETHOD(GetCxnRulesForObjTypes)(long srcObjType, long dstObjType, ostk::list<long>* ruleIds) override;
    STDMETHOD(GetCxnTypes)(long modelType, long srcSymbol, long dstSymbol, long srcObjType, long dstObjType,
                           ostk::list<long>* cxnTypes) override;
    STDMETHOD(GetCxnTypesForSymbols)(long modelType, long srcSymbol, long dstSymbol,
                                     ostk::list<long>* cxnTypes) override;
    STDMETHOD(GetLineStyle)(long styleId, LineStyleRecord* record) override;
    STDMETHOD(GetCxnRuleStyle)(long modelType, long srcSymbol, long dstSymbol, long cxnType,
                               long* lineStyle) override;
    STDMETHOD(GetCxnOccRule)(long modelType, long srcSymbol, long dstSymbol, long cxnType,
                             CxnOccRuleRecord* record) override;
    STDMETHOD(GetValidDestSymbols)(long modelType, long srcSymbol, long srcObjType,
                                   ostk::list<long>* symbols) override;
    STDMETHOD(GetModelCxnRuleList)(long modelType, long dstSymbol, long srcObjType, long dstObjType,
                                   ostk::list<CxnPair>* pairs) override;
    STDMETHOD(GetModelCxnRuleRow)(long item, ModelCxnRuleRecord* record) override;
    STDMETHOD(GetCxnType)(long cxnType, CxnTypeRecord* record) override;
    STDMETHOD(GetCxnAuxRows)(long cxnType, long attrType, CxnAuxRecord* record) override;
    STDMETHOD(GetCxnRuleGroupMembers)(long group, ostk::list<long>* styleRowIds) override;
    STDMETHOD(GetCxnRuleStyleRow)(long styleRowId, CxnRuleStyleRecord* record) override;
    STDMETHOD(GetCxnRuleRow)(long ruleId, CxnRuleRecord* record) override;
    STDMETHOD(GetNamedGroup)(long number, NamedGroupRecord* record) override;
    STDMETHOD(Reserved19)(long a, long b, long c, long d) override;
    STDMETHOD(IsCxnInFilter)(long modelType, long cxnType, long srcSymbol, long dstSymbol) override;
  END_INTERFACE_PART(Cxn)

  BEGIN_INTERFACE_PART(Model, IModel)
    STDMETHOD(GetModelSymbols)(long modelType, ostk::list<long>* symbols) override;
    STDMETHOD(GetModelSymbolRow)(long number, ModelSymbolRecord* record) override;
    STDMETHOD(GetSymbols)(long modelType, long objType, ostk::list<long>* symbols) override;
    STDMETHOD_(HENHMETAFILE, GetSymbolPicture)(long index) override;
    STDMETHOD(GetModelTypes)(ostk::list<long>* modelTypes) override;
    STDMETHOD(GetModelType)(long modelType, ModelTypeRecord* record) override;
    STDMETHOD(GetSymbolLayout)(long layoutId, SymbolLayoutRecord* record) override;
    STDMETHOD(GetGroupSymbolLayouts)(long symbolGroup, ostk::list<long>* layoutIds) override;
    STDMETHOD(GetPaletteGroupSymbols)(long paletteGroup, ostk::list<long>* symbols) override;
    STDMETHOD(GetSymbol)(long symbol, SymbolRecord* record) override;
    STDMETHOD(GetModelTypesOfGroups)(ostk::list<long>* groups, ostk::list<long>* modelTypes) override;
    STDMETHOD(GetModelTypeGroups)(long modelType, ostk::list<long>* groups) override;
    STDMETHOD(GetModelCxnOccRules)(long modelType, ostk::list<long>* ruleIds) override;
    STDMETHOD(GetModelSymbolRules)(long modelType, ostk::list<long>* ruleIds) override;
    STDMETHOD(FindSymbolRule)(long modelType, long symbol, SymbolRuleRecord* record) override;
    STDMETHOD(GetSymbolRuleRow)(long ruleId, SymbolRuleRecord* record) override;
    STDMETHOD(GetModelSymbolProps)(long objType, long symbol, long attrType,
                                   SymbolAttrDefaultRecord* record) override;
    STDMETHOD(GetCxnOccRuleRow)(long ruleId, CxnOccRuleRecord* record) override;
    STDMETHOD(IsSymbolInFilter)(long symbol, long modelType) override;
    STDMETHOD(IsModelTypeInFilter)(long modelType) override;
    STDMETHOD(FindModelSymbol)(long modelType, long symbol, long* modelSymbolRowId, long* paletteRowId) override;
    STDMETHOD(GetModelTypeGroup)(long modelType, long* group) override;
    STDMETHOD(GetSymbolLayoutFull)(long symbol, long attrType, long variant, ostk::list<long>* layoutIds) override;
  END_INTERFACE_PART(Model)

  BEGIN_INTERFACE_PART(Obj, IObj)
    STDMETHOD(GetAssignableModelTypes)(long objType, ostk::list<long>* modelTypes) override;
    STDMETHOD(GetObjTypes)(ostk::list<long>* objTypes) override;
    STDMETHOD(GetObjTypeName)(long objType, ObjTypeRecord* record) override;
    STDMETHOD(GetItemKindName)(long code, ItemKindRecord* record) override;
    STDMETHOD(IsObjTypeInFilter)(long objType) override;
    STDMETHOD(IsAssignInFilter)(long objType, long modelType) override;
    STDMETHOD(GetAssignment)(long objType, long modelType, AssignRecord* record) override;
  END_INTERFACE_PART(Obj)

  BEGIN_INTERFACE_PART(Model2, IModel2)
    STDMETHOD(IsSymbolInModelType)(long symbol, long modelType) override;
  END_INTERFACE_PART(Model2)

  DECLARE_INTERFACE_MAP()
};
