// The seventeen lookup indexes over the method's tables.
#pragma once

#include "LookupIndex.h"
#include "MethodTables.h"

#include <array>

enum MethIndex {
  IX_ATTRALLOC_ITEM = 0,
  IX_ATTRTYPE = 1,
  IX_CXNRULESTYLE = 2,
  IX_CXNRULE = 3,
  IX_CXNTYPE = 4,
  IX_LINESTYLE = 5,
  IX_SYMBOLLAYOUT = 6,
  IX_SYMBOL = 7,
  IX_MODELCXNRULE_MODEL = 8,
  IX_MODELCXNOCC_MODEL = 9,
  IX_LAYOUTGROUP = 10,
  IX_CXNOCCRULE = 11,
  IX_MODELSYMBOL_MODEL = 12,
  IX_SYMBOLRULE = 13,
  IX_MODELSYMBOLRULE_MODEL = 14,
  IX_ATTRLINK_FIRST = 15,
  IX_ATTRLINK_SECOND = 16,
  METH_INDEX_COUNT = 17
};

class MethodIndexes {
 public:
  MethodIndexes();
  // Clears and fills every index from the tables, walking each table from its
  // first row to its last.
  void Build(const MethodTables& t);

  const LookupIndex& operator[](int i) const { return m_ix[i]; }

 private:
  std::array<LookupIndex, METH_INDEX_COUNT> m_ix;
};
