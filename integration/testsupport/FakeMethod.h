// The one fake of the method's interfaces for tests: a handful of attribute
// types, value lists with units, one range per range type, and one type name
// of each item kind, all in plain maps a test may change. Interfaces can be
// withheld to show what a client does without them; a test may derive to
// answer some operations otherwise, and let the last Release delete it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <compare>  // before the method headers, which need it
#include <method/Method.h>

namespace kest::testing {

// Attribute types of the fake, by data type.
enum : long {
  kText = 1,         // data type 1
  kBool = 10,        // 2
  kColour = 20,      // 3: values 7 "red", 12 "7", 8 "green"
  kMulti = 30,       // 4
  kCount = 40,       // 5
  kPercent = 199,    // 6: 0 to 100
  kWeight = 50,      // 7
  kShare = 60,       // 8: 0 to 100
  kDue = 70,         // 9
  kAt = 80,          // 10
  kStamp = 90,       // 11
  kSpan = 100,       // 12
  kDoc = 110,        // 13
  kOther = 120,      // 14
  kDistance = 57,    // 15: unit list 700, base unit 25 "m"
  kItemType = 130,   // 16
  kNoType = 140,     // 0: names no data type
  kNoRange = 150,    // 6, but without a range
  kUnits = 700,      // 3: values 25 "m", 26 "km", 27 "Mm"
};

class FakeMethod : public IAttr, public ICxn, public IModel, public IObj {
 public:
  FakeMethod();
  virtual ~FakeMethod() = default;

  // Interfaces that QueryInterface refuses.
  bool noAttr = false, noCxn = false, noModel = false, noObj = false;
  long refs = 1;
  bool deleteOnLastRelease = false;  // for fakes made with new

  // Names of values and types, and the data of the attribute types.
  std::map<long, std::string> valueNames;
  std::map<long, std::vector<long>> typeValues;
  std::map<long, AttrTypeRecord> attrTypes;
  std::map<long, std::string> attrTypeNames;
  std::map<long, AttrRangeRecord> ranges;
  std::map<long, std::string> modelTypes, cxnTypes, objTypes;

  IUnknown* Unknown() { return static_cast<IAttr*>(this); }

  // IUnknown, shared by every part.
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(++refs); }
  STDMETHOD_(ULONG, Release)() override {
    const ULONG left = static_cast<ULONG>(--refs);
    if (left == 0 && deleteOnLastRelease) delete this;
    return left;
  }

  // IAttr
  STDMETHOD(GetAttrAllocCount)(long*) override { return E_NOTIMPL; }
  STDMETHOD(GetAttrAllocs)(long, long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetAttrAlloc)(long, AttrAllocRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetAttrTypeValue)(long, long, AttrTypeValueRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetAttrTypeValues)(long attrType, ostk::list<long>* values) override;
  STDMETHOD(GetAttrGroupMembers)(long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetAttrType)(long attrType, AttrTypeRecord* record) override;
  STDMETHOD(GetAttrValue)(long value, AttrValueRecord* record) override;
  STDMETHOD(GetAttrTypeLinks)(long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetAttrTypeLinkedBy)(long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetDataType)(long, DataTypeRecord*) override { return E_NOTIMPL; }
  STDMETHOD(IsAttrInFilter)(long, long, long) override { return E_NOTIMPL; }
  STDMETHOD(FindAttrAlloc)(long, long, long, long*, long*) override { return E_NOTIMPL; }
  STDMETHOD(GetAttrRange)(long attrType, AttrRangeRecord* record) override;

  // ICxn
  STDMETHOD(GetValidCxnTypesForObjs)(long, ostk::list<long>*, ostk::list<long>*, ostk::list<CxnTriple>*) override {
    return E_NOTIMPL;
  }
  STDMETHOD(GetCxnRulesForObjTypes)(long, long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetCxnTypes)(long, long, long, long, long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetCxnTypesForSymbols)(long, long, long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetLineStyle)(long, LineStyleRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetCxnRuleStyle)(long, long, long, long, long*) override { return E_NOTIMPL; }
  STDMETHOD(GetCxnOccRule)(long, long, long, long, CxnOccRuleRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetValidDestSymbols)(long, long, long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetModelCxnRuleList)(long, long, long, long, ostk::list<CxnPair>*) override { return E_NOTIMPL; }
  STDMETHOD(GetModelCxnRuleRow)(long, ModelCxnRuleRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetCxnType)(long cxnType, CxnTypeRecord* record) override;
  STDMETHOD(GetCxnAuxRows)(long, long, CxnAuxRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetCxnRuleGroupMembers)(long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetCxnRuleStyleRow)(long, CxnRuleStyleRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetCxnRuleRow)(long, CxnRuleRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetNamedGroup)(long, NamedGroupRecord*) override { return E_NOTIMPL; }
  STDMETHOD(Reserved19)(long, long, long, long) override { return E_NOTIMPL; }
  STDMETHOD(IsCxnInFilter)(long, long, long, long) override { return E_NOTIMPL; }

  // IModel
  STDMETHOD(GetModelSymbols)(long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetModelSymbolRow)(long, ModelSymbolRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetSymbols)(long, long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD_(HENHMETAFILE, GetSymbolPicture)(long) override { return nullptr; }
  STDMETHOD(GetModelTypes)(ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetModelType)(long modelType, ModelTypeRecord* record) override;
  STDMETHOD(GetSymbolLayout)(long, SymbolLayoutRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetGroupSymbolLayouts)(long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetPaletteGroupSymbols)(long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetSymbol)(long, SymbolRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetModelTypesOfGroups)(ostk::list<long>*, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetModelTypeGroups)(long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetModelCxnOccRules)(long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetModelSymbolRules)(long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(FindSymbolRule)(long, long, SymbolRuleRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetSymbolRuleRow)(long, SymbolRuleRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetModelSymbolProps)(long, long, long, SymbolAttrDefaultRecord*) override { return E_NOTIMPL; }
  STDMETHOD(GetCxnOccRuleRow)(long, CxnOccRuleRecord*) override { return E_NOTIMPL; }
  STDMETHOD(IsSymbolInFilter)(long, long) override { return E_NOTIMPL; }
  STDMETHOD(IsModelTypeInFilter)(long) override { return E_NOTIMPL; }
  STDMETHOD(FindModelSymbol)(long, long, long*, long*) override { return E_NOTIMPL; }
  STDMETHOD(GetModelTypeGroup)(long, long*) override { return E_NOTIMPL; }
  STDMETHOD(GetSymbolLayoutFull)(long, long, long, ostk::list<long>*) override { return E_NOTIMPL; }

  // IObj
  STDMETHOD(GetAssignableModelTypes)(long, ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetObjTypes)(ostk::list<long>*) override { return E_NOTIMPL; }
  STDMETHOD(GetObjTypeName)(long objType, ObjTypeRecord* record) override;
  STDMETHOD(GetItemKindName)(long, ItemKindRecord*) override { return E_NOTIMPL; }
  STDMETHOD(IsObjTypeInFilter)(long) override { return E_NOTIMPL; }
  STDMETHOD(IsAssignInFilter)(long, long) override { return E_NOTIMPL; }
  STDMETHOD(GetAssignment)(long, long, AssignRecord*) override { return E_NOTIMPL; }
};

}  // namespace kest::testing
