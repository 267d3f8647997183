// The method's interface for model types, symbols, symbol pictures and layouts.
#pragma once

#include <method/MethodIds.h>
#include <method/MethodRecords.h>
#include <ostk/containers.h>

// Answers which symbols a model type offers, and how they look and are laid out. A model symbol
// row with entryKind 1 names one symbol; with 2 it names a palette group, which
// GetPaletteGroupSymbols expands. Layout and rule lists hold ids, which GetSymbolLayout,
// GetSymbolRuleRow and GetCxnOccRuleRow turn into rows. Argument order differs: FindSymbolRule and
// FindModelSymbol take the model type first, IsSymbolInFilter the symbol first, and since both are
// long a swap compiles. GetSymbolPicture returns a handle rather than a status, so 0 there means
// no picture, not success.
interface IModel : public IUnknown {
  STDMETHOD(GetModelSymbols)(long modelType, ostk::list<long>* symbols) PURE;             // 3
  STDMETHOD(GetModelSymbolRow)(long number, ModelSymbolRecord* record) PURE;              // 4
  STDMETHOD(GetSymbols)(long modelType, long objType, ostk::list<long>* symbols) PURE;    // 5
  STDMETHOD_(HENHMETAFILE, GetSymbolPicture)(long index) PURE;                            // 6
  STDMETHOD(GetModelTypes)(ostk::list<long>* modelTypes) PURE;                            // 7
  STDMETHOD(GetModelType)(long modelType, ModelTypeRecord* record) PURE;                  // 8
  STDMETHOD(GetSymbolLayout)(long layoutId, SymbolLayoutRecord* record) PURE;             // 9
  STDMETHOD(GetGroupSymbolLayouts)(long symbolGroup, ostk::list<long>* layoutIds) PURE;   // 10
  STDMETHOD(GetPaletteGroupSymbols)(long paletteGroup, ostk::list<long>* symbols) PURE;   // 11
  STDMETHOD(GetSymbol)(long symbol, SymbolRecord* record) PURE;                           // 12
  STDMETHOD(GetModelTypesOfGroups)(ostk::list<long>* groups, ostk::list<long>* modelTypes) PURE;  // 13
  STDMETHOD(GetModelTypeGroups)(long modelType, ostk::list<long>* groups) PURE;           // 14
  STDMETHOD(GetModelCxnOccRules)(long modelType, ostk::list<long>* ruleIds) PURE;         // 15
  STDMETHOD(GetModelSymbolRules)(long modelType, ostk::list<long>* ruleIds) PURE;         // 16
  STDMETHOD(FindSymbolRule)(long modelType, long symbol, SymbolRuleRecord* record) PURE;  // 17
  STDMETHOD(GetSymbolRuleRow)(long ruleId, SymbolRuleRecord* record) PURE;                // 18
  STDMETHOD(GetModelSymbolProps)(long objType, long symbol, long attrType,
                                 SymbolAttrDefaultRecord* record) PURE;                   // 19
  STDMETHOD(GetCxnOccRuleRow)(long ruleId, CxnOccRuleRecord* record) PURE;                // 20
  STDMETHOD(IsSymbolInFilter)(long symbol, long modelType) PURE;                          // 21
  STDMETHOD(IsModelTypeInFilter)(long modelType) PURE;                                    // 22
  STDMETHOD(FindModelSymbol)(long modelType, long symbol, long* modelSymbolRowId,
                             long* paletteRowId) PURE;                                    // 23
  STDMETHOD(GetModelTypeGroup)(long modelType, long* group) PURE;                         // 24
  STDMETHOD(GetSymbolLayoutFull)(long symbol, long attrType, long variant,
                                 ostk::list<long>* layoutIds) PURE;                       // 25
};
