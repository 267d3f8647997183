// The configuration database side of the model database: filters kept in a
// server's "CFGSTORE" database, read and written as B_ConfDBData.
#pragma once

#include <set>
#include <string>

#include "modeldb.h"

// Elements of a filter's sets, shared with the filter record of the method
// services. Order numbers take no part in the ordering.
#ifndef KEST_FILTER_ELEMENTS_DEFINED
#define KEST_FILTER_ELEMENTS_DEFINED
struct FilterAssign {
  long objType = 0;
  long modelType = 0;
  friend bool operator<(const FilterAssign& a, const FilterAssign& b) {
    return a.objType != b.objType ? a.objType < b.objType : a.modelType < b.modelType;
  }
};
struct FilterSymbol {
  long modelType = 0;
  long symbol = 0;
  long orderNum = 0;
  friend bool operator<(const FilterSymbol& a, const FilterSymbol& b) {
    return a.modelType != b.modelType ? a.modelType < b.modelType : a.symbol < b.symbol;
  }
};
struct FilterCxn {
  long modelType = 0;
  long cxnType = 0;
  long srcSymbol = 0;
  long destSymbol = 0;
  long orderNum = 0;
  friend bool operator<(const FilterCxn& a, const FilterCxn& b) {
    if (a.modelType != b.modelType) return a.modelType < b.modelType;
    if (a.cxnType != b.cxnType) return a.cxnType < b.cxnType;
    if (a.srcSymbol != b.srcSymbol) return a.srcSymbol < b.srcSymbol;
    return a.destSymbol < b.destSymbol;
  }
};
struct FilterAttr {
  long itemType = 0;
  long itemKind = 0;
  long attrType = 0;
  long orderNum = 0;
  friend bool operator<(const FilterAttr& a, const FilterAttr& b) {
    if (a.itemType != b.itemType) return a.itemType < b.itemType;
    if (a.itemKind != b.itemKind) return a.itemKind < b.itemKind;
    return a.attrType < b.attrType;
  }
};
#endif

// The library's form of a filter; the caller constructs and destroys it.
struct B_ConfDBData {
  std::string key;
  int32_t fullMethod = 0;
  std::set<long> modelTypes;
  std::set<long> objTypes;
  std::set<FilterAssign> assigns;
  std::set<FilterSymbol> symbols;
  std::set<FilterCxn> cxns;
  std::set<FilterAttr> attrs;
};

// The name of the configuration database of every server.
inline constexpr const char* kCfgStoreDb = "CFGSTORE";

class B_Filter : public B_AttrDefObject {
 public:
  // The stored (upper-case) key.
  std::string Key() const;
  // Fills the flag and the six sets (and the key).
  void ReadConf(B_ConfDBData& data) const;
  // Kept as the filter's tables until Store.
  void WriteConf(const B_ConfDBData& data);
  // Removes the filter with its tables and texts.
  void Delete();
  int transform(const B_DbObject& obj);
};
