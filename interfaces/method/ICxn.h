// The method's connection interface: connection types, line styles and the
// connection rules of a model type.
#pragma once

#include <method/MethodIds.h>
#include <method/MethodRecords.h>
#include <ostk/containers.h>

// Leads from a pair of symbols or object types to the connections allowed between them and how
// they are drawn. A model rule row with entryKind 1 names a style row directly; with 2 it names a
// group, which GetCxnRuleGroupMembers turns into style row ids. GetCxnRuleStyleRow then gives the
// rule, both symbols and a line style for GetLineStyle, while GetCxnRuleRow gives the rule's
// connection type and object types. Source and target are separate arguments of the same type, so
// a swapped pair compiles but asks about the opposite direction. Reserved19 keeps IsCxnInFilter at
// slot 20.
interface ICxn : public IUnknown {
  STDMETHOD(GetValidCxnTypesForObjs)(long modelType, ostk::list<long>* symbols,
                                     ostk::list<long>* objTypes,
                                     ostk::list<CxnTriple>* triples) PURE;                // 3
  STDMETHOD(GetCxnRulesForObjTypes)(long srcObjType, long dstObjType,
                                    ostk::list<long>* ruleIds) PURE;                      // 4
  STDMETHOD(GetCxnTypes)(long modelType, long srcSymbol, long dstSymbol, long srcObjType,
                         long dstObjType, ostk::list<long>* cxnTypes) PURE;               // 5
  STDMETHOD(GetCxnTypesForSymbols)(long modelType, long srcSymbol, long dstSymbol,
                                   ostk::list<long>* cxnTypes) PURE;                      // 6
  STDMETHOD(GetLineStyle)(long styleId, LineStyleRecord* record) PURE;                   // 7
  STDMETHOD(GetCxnRuleStyle)(long modelType, long srcSymbol, long dstSymbol, long cxnType,
                             long* lineStyle) PURE;                                       // 8
  STDMETHOD(GetCxnOccRule)(long modelType, long srcSymbol, long dstSymbol, long cxnType,
                           CxnOccRuleRecord* record) PURE;                                // 9
  STDMETHOD(GetValidDestSymbols)(long modelType, long srcSymbol, long srcObjType,
                                 ostk::list<long>* symbols) PURE;                         // 10
  STDMETHOD(GetModelCxnRuleList)(long modelType, long dstSymbol, long srcObjType,
                                 long dstObjType, ostk::list<CxnPair>* pairs) PURE;       // 11
  STDMETHOD(GetModelCxnRuleRow)(long item, ModelCxnRuleRecord* record) PURE;             // 12
  STDMETHOD(GetCxnType)(long cxnType, CxnTypeRecord* record) PURE;                       // 13
  STDMETHOD(GetCxnAuxRows)(long cxnType, long attrType, CxnAuxRecord* record) PURE;      // 14
  STDMETHOD(GetCxnRuleGroupMembers)(long group, ostk::list<long>* styleRowIds) PURE;     // 15
  STDMETHOD(GetCxnRuleStyleRow)(long styleRowId, CxnRuleStyleRecord* record) PURE;       // 16
  STDMETHOD(GetCxnRuleRow)(long ruleId, CxnRuleRecord* record) PURE;                     // 17
  STDMETHOD(GetNamedGroup)(long number, NamedGroupRecord* record) PURE;                  // 18
  STDMETHOD(Reserved19)(long a, long b, long c, long d) PURE;                            // 19
  STDMETHOD(IsCxnInFilter)(long modelType, long cxnType, long srcSymbol, long dstSymbol) PURE;  // 20
};
