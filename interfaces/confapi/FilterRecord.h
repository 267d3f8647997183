// The filter record that travels between the method manager, the filtered
// method and the configuration service, and that filter exchange files are
// written from and read into. Every set keeps unique keys in ascending order;
// inserting a key already present keeps the element that is there.
#pragma once

#include <afx.h>
#include <ostk/containers.h>

#include <cstdint>
#include <cstring>

// Elements shared with the configuration store's own form of a filter (its
// header defines the same types behind the same guard). Order numbers take no
// part in the ordering.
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

// One text of a filter: its name (attribute type 1) or description (2) in one
// language. The text itself takes no part in the ordering.
struct FilterKeyAttr {
  CString filterKey;
  long attrType = 0;
  long localeId = 0;
  CString value;
  friend bool operator<(const FilterKeyAttr& a, const FilterKeyAttr& b) {
    int c = std::strcmp(a.filterKey, b.filterKey);
    if (c != 0) return c < 0;
    if (a.attrType != b.attrType) return a.attrType < b.attrType;
    return a.localeId < b.localeId;
  }
};

struct FilterRecord {
  CString key;
  int32_t fullMethod = 0;  // non-zero: the filter restricts nothing
  ostk::set<FilterKeyAttr> keyAttrs;
  ostk::set<long> modelTypes;
  ostk::set<long> objTypes;
  ostk::set<FilterAssign> assigns;
  ostk::set<FilterSymbol> symbols;
  ostk::set<FilterCxn> cxns;
  ostk::set<FilterAttr> attrs;

  FilterRecord() = default;
  // Filter data moves field by field, never as a whole record.
  FilterRecord(const FilterRecord&) = delete;
  FilterRecord& operator=(const FilterRecord&) = delete;
};

// The filter lists' element: the name and description in one language.
struct FilterListEntry {
  CString name;
  CString key;
  CString description;
};
