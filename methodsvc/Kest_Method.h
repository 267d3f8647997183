// The method object "KEST.METHODE.4": the framework's command target with the
// five interface parts of the method, answering from the shared tables.
#pragma once

#include "MethodOps.h"

#include <afxdisp.h>
#include <method/Method.h>

// The indexes of the component, built when it is loaded.
MethodIndexes& ComponentIndexes();

// A COM object made of embedded parts: each interface is a member object whose methods forward to
// the YMethodOps base, so all parts answer from one state and share CCmdTarget's reference count.
// CCmdTarget has to remain the first base, because MFC adds the offsets of the interface map to
// the CCmdTarget pointer. The parts may stand here in another order than in that map, which finds
// each one by its offset.
class Kest_Method : public CCmdTarget, public YMethodOps {
  // Needs the default constructor below, which the runtime class calls when the class factory asks
  // for a new object.
  DECLARE_DYNCREATE(Kest_Method)
  DECLARE_OLECREATE(Kest_Method)

 public:
  // Hands YMethodOps the shared tables and the one MethodIndexes instance, and takes a lock that
  // keeps the module loaded until the destructor runs.
  Kest_Method();

 protected:
  // Protected, since reference counts govern the lifetime: an object ends through Release and
  // OnFinalRelease, not through delete in a client or the end of a scope.
  ~Kest_Method() override;
  void OnFinalRelease() override;

  // Opens a nested class XAttr derived from IAttr and declares its IUnknown methods;
  // END_INTERFACE_PART closes it and adds the member m_xAttr. The name given to both macros has to
  // match the one in INTERFACE_PART and METHOD_PROLOGUE, which build the member's name from it.
  BEGIN_INTERFACE_PART(Attr, IAttr)
    STDMETHOD(GetAttrAllocCount)(long* count);
    // The client supplies the list and keeps owning it; a null pointer gives E_POINTER, as for the
    // other list parameters of these interfaces.
    STDMETHOD(GetAttrAllocs)(long itemKind, long typeNumber, ostk::list<long>* attrTypes);
    STDMETHOD(GetAttrAlloc)(long number, AttrAllocRecord* record);
    STDMETHOD(GetAttrTypeValue)(long attrType, long value, AttrTypeValueRecord* record);
    STDMETHOD(GetAttrTypeValues)(long attrType, ostk::list<long>* values);
    STDMETHOD(GetAttrGroupMembers)(long group, ostk::list<long>* attrTypes);
    STDMETHOD(GetAttrType)(long attrType, AttrTypeRecord* record);
    STDMETHOD(GetAttrValue)(long value, AttrValueRecord* record);
    STDMETHOD(GetAttrTypeLinks)(long attrType, ostk::list<long>* linked);
    STDMETHOD(GetAttrTypeLinkedBy)(long attrType, ostk::list<long>* linking);
    STDMETHOD(GetDataType)(long dataType, DataTypeRecord* record);
    STDMETHOD(IsAttrInFilter)(long itemKind, long typeNumber, long attrType);
    STDMETHOD(FindAttrAlloc)(long itemKind, long typeNumber, long attrType, long* allocId,
                             long* memberId);
    STDMETHOD(GetAttrRange)(long attrType, AttrRangeRecord* record);
  END_INTERFACE_PART(Attr)

  BEGIN_INTERFACE_PART(Cxn, ICxn)
    STDMETHOD(GetValidCxnTypesForObjs)(long modelType, ostk::list<long>* symbols, ostk::list<long>* objTypes,
                                       ostk::list<CxnTriple>* triples);
    // The ids are the keys for GetCxnRuleRow, so a client reads rules in two steps: the ids here,
    // then one record per id.
    STDMETHOD(GetCxnRulesForObjTypes)(long srcObjType, long dstObjType, ostk::list<long>* ruleIds);
    STDMETHOD(GetCxnTypes)(long modelType, long srcSymbol, long dstSymbol, long srcObjType, long dstObjType,
                           ostk::list<long>* cxnTypes);
    STDMETHOD(GetCxnTypesForSymbols)(long modelType, long srcSymbol, long dstSymbol,
                                     ostk::list<long>* cxnTypes);
    STDMETHOD(GetLineStyle)(long styleId, LineStyleRecord* record);
    STDMETHOD(GetCxnRuleStyle)(long modelType, long srcSymbol, long dstSymbol, long cxnType,
                               long* lineStyle);
    STDMETHOD(GetCxnOccRule)(long modelType, long srcSymbol, long dstSymbol, long cxnType,
                             CxnOccRuleRecord* record);
    STDMETHOD(GetValidDestSymbols)(long modelType, long srcSymbol, long srcObjType,
                                   ostk::list<long>* symbols);
    STDMETHOD(GetModelCxnRuleList)(long modelType, long dstSymbol, long srcObjType, long dstObjType,
                                   ostk::list<CxnPair>* pairs);
    STDMETHOD(GetModelCxnRuleRow)(long item, ModelCxnRuleRecord* record);
    STDMETHOD(GetCxnType)(long cxnType, CxnTypeRecord* record);
    STDMETHOD(GetCxnAuxRows)(long cxnType, long attrType, CxnAuxRecord* record);
    STDMETHOD(GetCxnRuleGroupMembers)(long group, ostk::list<long>* styleRowIds);
    STDMETHOD(GetCxnRuleStyleRow)(long styleRowId, CxnRuleStyleRecord* record);
    STDMETHOD(GetCxnRuleRow)(long ruleId, CxnRuleRecord* record);
    STDMETHOD(GetNamedGroup)(long number, NamedGroupRecord* record);
    STDMETHOD(Reserved19)(long a, long b, long c, long d);
    STDMETHOD(IsCxnInFilter)(long modelType, long cxnType, long srcSymbol, long dstSymbol);
  END_INTERFACE_PART(Cxn)

  BEGIN_INTERFACE_PART(Model, IModel)
    STDMETHOD(GetModelSymbols)(long modelType, ostk::list<long>* symbols);
    STDMETHOD(GetModelSymbolRow)(long number, ModelSymbolRecord* record);
    STDMETHOD(GetSymbols)(long modelType, long objType, ostk::list<long>* symbols);
    // STDMETHOD_ sets the return type, which STDMETHOD would fix at HRESULT; the definition has to
    // use the matching STDMETHODIMP_.
    STDMETHOD_(HENHMETAFILE, GetSymbolPicture)(long index);
    STDMETHOD(GetModelTypes)(ostk::list<long>* modelTypes);
    STDMETHOD(GetModelType)(long modelType, ModelTypeRecord* record);
    STDMETHOD(GetSymbolLayout)(long layoutId, SymbolLayoutRecord* record);
    STDMETHOD(GetGroupSymbolLayouts)(long symbolGroup, ostk::list<long>* layoutIds);
    STDMETHOD(GetPaletteGroupSymbols)(long paletteGroup, ostk::list<long>* symbols);
    STDMETHOD(GetSymbol)(long symbol, SymbolRecord* record);
    STDMETHOD(GetModelTypesOfGroups)(ostk::list<long>* groups, ostk::list<long>* modelTypes);
    STDMETHOD(GetModelTypeGroups)(long modelType, ostk::list<long>* groups);
    STDMETHOD(GetModelCxnOccRules)(long modelType, ostk::list<long>* ruleIds);
    STDMETHOD(GetModelSymbolRules)(long modelType, ostk::list<long>* ruleIds);
    STDMETHOD(FindSymbolRule)(long modelType, long symbol, SymbolRuleRecord* record);
    STDMETHOD(GetSymbolRuleRow)(long ruleId, SymbolRuleRecord* record);
    STDMETHOD(GetModelSymbolProps)(long objType, long symbol, long attrType,
                                   SymbolAttrDefaultRecord* record);
    STDMETHOD(GetCxnOccRuleRow)(long ruleId, CxnOccRuleRecord* record);
    STDMETHOD(IsSymbolInFilter)(long symbol, long modelType);
    STDMETHOD(IsModelTypeInFilter)(long modelType);
    STDMETHOD(FindModelSymbol)(long modelType, long symbol, long* modelSymbolRowId, long* paletteRowId);
    STDMETHOD(GetModelTypeGroup)(long modelType, long* group);
    // The answer is a list of layout ids, which GetSymbolLayout turns into records one by one.
    STDMETHOD(GetSymbolLayoutFull)(long symbol, long attrType, long variant, ostk::list<long>* layoutIds);
  END_INTERFACE_PART(Model)

  BEGIN_INTERFACE_PART(Obj, IObj)
    STDMETHOD(GetAssignableModelTypes)(long objType, ostk::list<long>* modelTypes);
    STDMETHOD(GetObjTypes)(ostk::list<long>* objTypes);
    STDMETHOD(GetObjTypeName)(long objType, ObjTypeRecord* record);
    STDMETHOD(GetItemKindName)(long code, ItemKindRecord* record);
    STDMETHOD(IsObjTypeInFilter)(long objType);
    STDMETHOD(IsAssignInFilter)(long objType, long modelType);
    // Works on one pair: a client can walk the list from GetAssignableModelTypes and ask here for
    // each model type in it.
    STDMETHOD(GetAssignment)(long objType, long modelType, AssignRecord* record);
  END_INTERFACE_PART(Obj)

  BEGIN_INTERFACE_PART(Model2, IModel2)
    STDMETHOD(IsSymbolInModelType)(long symbol, long modelType);
  END_INTERFACE_PART(Model2)

  DECLARE_INTERFACE_MAP()
};
