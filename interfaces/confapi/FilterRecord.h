// The filter record that travels between the method manager, the filtered
// method and the configuration service, and that filter exchange files are
// written from and read into. Every set keeps unique keys in ascending order;
// inserting a key already present keeps the element that is there.
#pragma once

#include <afx.h>
#include <ostk/containers.h>

#include <cstdint>
#include <cstring>

// The elements are the configuration store's own (order numbers take no part
// in the ordering).
#include <cfgstore.h>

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
