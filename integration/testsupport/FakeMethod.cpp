/*
 * Fills the maps with a small fixed method and answers lookups from them. A record lookup searches
 * its map by number and returns S_FALSE, with the record untouched, when the number is missing.
 * Names are handed out as pointers into the strings the maps hold, so they last only until that
 * string is changed or erased or the fake is destroyed.
 */
#include "FakeMethod.h"

namespace kest::testing {

namespace {

// Keeps only the address, so the argument must be a string that outlives the call; a temporary
// would leave the record pointing at freed memory.
MethName Name(const std::string& s) { return MethName{reinterpret_cast<std::uintptr_t>(s.c_str())}; }

AttrTypeRecord Type(long number, long dataType, long unitType = 0, long baseUnit = 0) {
  AttrTypeRecord r{};
  r.number = static_cast<int32_t>(number);
  r.maxLength = 80;
  r.dataType = static_cast<int32_t>(dataType);
  r.unitAttrType = static_cast<int32_t>(unitType);
  r.baseUnitValue = static_cast<int32_t>(baseUnit);
  return r;
}

}  // namespace

FakeMethod::FakeMethod() {
  const std::pair<long, long> types[] = {{kText, 1},  {kBool, 2},     {kColour, 3}, {kMulti, 4},   {kCount, 5},
                                         {kPercent, 6}, {kWeight, 7}, {kShare, 8},  {kDue, 9},     {kAt, 10},
                                         {kStamp, 11},  {kSpan, 12},  {kDoc, 13},   {kOther, 14},  {kItemType, 16},
                                         {kNoType, 0},  {kNoRange, 6}, {kUnits, 3}};
  for (auto [n, dt] : types) {
    attrTypes[n] = Type(n, dt);
    attrTypeNames[n] = "Type " + std::to_string(n);
  }
  // Set apart from the table because it has units: its list is kUnits, and base unit 25 is the "m"
  // of that list.
  attrTypes[kDistance] = Type(kDistance, 15, kUnits, 25);
  attrTypeNames[kDistance] = "Distance";
  attrTypeNames[kText] = "Name";
  valueNames = {{4, "no"}, {5, "yes"}, {7, "red"}, {8, "green"}, {12, "7"}, {25, "m"}, {26, "km"}, {27, "Mm"}};
  // Lists keep this order, so kColour answers 7, 12, 8. Value 12 is named "7", which is also the
  // number of "red".
  typeValues = {{kColour, {7, 12, 8}}, {kUnits, {25, 26, 27}}};
  ranges[kPercent] = AttrRangeRecord{static_cast<int32_t>(kPercent), 0, 100, 0, 100};
  ranges[kShare] = AttrRangeRecord{static_cast<int32_t>(kShare), 0, 100, 0, 100};
  modelTypes = {{1, "Process chain"}};
  cxnTypes = {{3, "activates"}};
  objTypes = {{18, "Function"}};
}

STDMETHODIMP FakeMethod::QueryInterface(REFIID iid, void** ppv) {
  *ppv = nullptr;
  // IUnknown is answered even with noAttr set, and by way of IAttr as in Unknown(), so the object
  // has one identity. The casts matter: each interface is a separate base with its own address.
  if (iid == IID_IUnknown || (iid == IID_IAttr && !noAttr)) *ppv = static_cast<IAttr*>(this);
  else if (iid == IID_ICxn && !noCxn) *ppv = static_cast<ICxn*>(this);
  else if (iid == IID_IModel && !noModel) *ppv = static_cast<IModel*>(this);
  else if (iid == IID_IObj && !noObj) *ppv = static_cast<IObj*>(this);
  if (!*ppv) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP FakeMethod::GetAttrTypeValues(long attrType, ostk::list<long>* values) {
  auto it = typeValues.find(attrType);
  // Appended to what the caller's list already holds; S_FALSE means that the list is still empty
  // afterwards.
  if (it != typeValues.end()) values->insert(values->end(), it->second.begin(), it->second.end());
  return values->empty() ? S_FALSE : S_OK;
}

STDMETHODIMP FakeMethod::GetAttrType(long attrType, AttrTypeRecord* record) {
  auto it = attrTypes.find(attrType);
  if (it == attrTypes.end()) return S_FALSE;
  *record = it->second;
  // The name is set at each lookup, not stored in attrTypes. A type that a test added without a
  // name gets an empty one here.
  record->name = Name(attrTypeNames[attrType]);
  return S_OK;
}

STDMETHODIMP FakeMethod::GetAttrValue(long value, AttrValueRecord* record) {
  auto it = valueNames.find(value);
  if (it == valueNames.end()) return S_FALSE;
  // Only number and name are written, whereas GetAttrType overwrites the whole record.
  record->number = static_cast<int32_t>(value);
  record->name = Name(it->second);
  return S_OK;
}

STDMETHODIMP FakeMethod::GetAttrRange(long attrType, AttrRangeRecord* record) {
  auto it = ranges.find(attrType);
  if (it == ranges.end()) return S_FALSE;
  *record = it->second;
  return S_OK;
}

STDMETHODIMP FakeMethod::GetCxnType(long cxnType, CxnTypeRecord* record) {
  auto it = cxnTypes.find(cxnType);
  if (it == cxnTypes.end()) return S_FALSE;
  record->number = static_cast<int32_t>(cxnType);
  record->name = Name(it->second);
  return S_OK;
}

STDMETHODIMP FakeMethod::GetModelType(long modelType, ModelTypeRecord* record) {
  auto it = modelTypes.find(modelType);
  if (it == modelTypes.end()) return S_FALSE;
  record->number = static_cast<int32_t>(modelType);
  record->name = Name(it->second);
  return S_OK;
}

STDMETHODIMP FakeMethod::GetObjTypeName(long objType, ObjTypeRecord* record) {
  auto it = objTypes.find(objType);
  if (it == objTypes.end()) return S_FALSE;
  record->number = static_cast<int32_t>(objType);
  record->name = Name(it->second);
  return S_OK;
}

}  // namespace kest::testing
