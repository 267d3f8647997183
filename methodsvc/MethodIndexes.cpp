/*
 * Fills the lookups that turn a key into a row number of one method table. The indexes store row
 * numbers and not rows, so a result means something only against the same tables that Build
 * walked. The constructor fixes which slots keep every row of a key. Build clears before it fills,
 * so it can be run again.
 */
#include "MethodIndexes.h"

namespace {

template <class Row, class Key>
void Fill(LookupIndex& ix, const MethTable<Row>& t, Key key) {
  for (std::size_t r = 0; r < t.count; ++r) ix.Insert(key(t[r]), static_cast<std::int32_t>(r));
}

}  // namespace

// The position in this list is the MethIndex value, so the flags must stay in enum order: slots 8,
// 9, 10, 12, 14, 15 and 16 keep every row of a key, the others only the first.
MethodIndexes::MethodIndexes()
    : m_ix{LookupIndex(false), LookupIndex(false), LookupIndex(false), LookupIndex(false),
           LookupIndex(false), LookupIndex(false), LookupIndex(false), LookupIndex(false),
           LookupIndex(true),  LookupIndex(true),  LookupIndex(true),  LookupIndex(false),
           LookupIndex(true),  LookupIndex(false), LookupIndex(true),  LookupIndex(true),
           LookupIndex(true)} {}

void MethodIndexes::Build(const MethodTables& t) {
  for (auto& ix : m_ix) ix.Clear();
  Fill(m_ix[0], t.attrAllocs, [](const AttrAllocRecord& r) { return r.item; });
  Fill(m_ix[1], t.attrTypes, [](const AttrTypeRecord& r) { return r.number; });
  Fill(m_ix[2], t.cxnRuleStyles, [](const CxnRuleStyleRecord& r) { return r.styleRowId; });
  Fill(m_ix[3], t.cxnRules, [](const CxnRuleRecord& r) { return r.ruleId; });
  Fill(m_ix[4], t.cxnTypes, [](const CxnTypeRecord& r) { return r.number; });
  Fill(m_ix[5], t.lineStyles, [](const LineStyleRecord& r) { return r.styleId; });
  Fill(m_ix[6], t.symbolLayouts, [](const SymbolLayoutRecord& r) { return r.layoutId; });
  Fill(m_ix[10], t.symbolLayoutGroups, [](const SymbolLayoutGroupRow& r) { return r.group; });
  Fill(m_ix[7], t.symbols, [](const SymbolRecord& r) { return r.number; });
  Fill(m_ix[8], t.modelCxnRules, [](const ModelCxnRuleRecord& r) { return r.modelType; });
  Fill(m_ix[9], t.modelCxnOccRules, [](const ModelCxnOccRuleRow& r) { return r.modelType; });
  Fill(m_ix[11], t.cxnOccRules, [](const CxnOccRuleRecord& r) { return r.ruleId; });
  Fill(m_ix[12], t.modelSymbols, [](const ModelSymbolRecord& r) { return r.modelType; });
  Fill(m_ix[13], t.symbolRules, [](const SymbolRuleRecord& r) { return r.ruleId; });
  Fill(m_ix[14], t.modelSymbolRules, [](const ModelSymbolRuleRow& r) { return r.modelType; });
  // One table feeds two indexes, so that a link can be found from either of its ends.
  for (std::size_t r = 0; r < t.attrTypeLinks.count; ++r) {
    m_ix[15].Insert(t.attrTypeLinks[r].attrType, static_cast<std::int32_t>(r));
    m_ix[16].Insert(t.attrTypeLinks[r].linkedAttrType, static_cast<std::int32_t>(r));
  }
}
