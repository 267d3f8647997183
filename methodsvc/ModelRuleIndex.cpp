/*
 * Joins admitted style rows to their rules while the index is built and answers queries by look-up
 * afterwards. Resolve reads a model's ruleSet, which must be filled first, and files entries in
 * byEnds under a packed symbol pair. RuleSet and Ends reject numbers beyond 32 bits before
 * narrowing them, and hand out references and pointers into the index.
 */
#include "ModelRuleIndex.h"

#include <climits>

namespace {

bool Fits(long v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The casts through uint32_t keep a negative target from spreading sign bits over the source half;
// 7 and 6 give 0x0000000700000006.
std::uint64_t EndsKey(std::int32_t source, std::int32_t target) {
  return (std::uint64_t(std::uint32_t(source)) << 32) | std::uint32_t(target);
}

}  // namespace

void ModelRuleIndex::Resolve(const MethodTables& t, const MethodIndexes& ix, Model& model) {
  // Walking ruleSet in its sorted order is what keeps each entry list in style-row order.
  for (std::int32_t id : model.ruleSet) {
    const std::int32_t s = ix[IX_CXNRULESTYLE].Find(id);
    if (s < 0) continue;
    const CxnRuleStyleRecord& style = t.cxnRuleStyles[s];
    const std::int32_t r = ix[IX_CXNRULE].Find(style.ruleId);
    if (r < 0) continue;
    const CxnRuleRecord& rule = t.cxnRules[r];
    model.byEnds[EndsKey(style.sourceSymbol, style.targetSymbol)].push_back(
        {style.styleRowId, rule.cxnType, rule.sourceObjType, rule.targetObjType});
  }
}

const std::vector<std::int32_t>& ModelRuleIndex::RuleSet(long modelType) const {
  static const std::vector<std::int32_t> none;
  if (!Fits(modelType)) return none;
  auto m = m_models.find(static_cast<std::int32_t>(modelType));
  return m == m_models.end() ? none : m->second.ruleSet;
}

const std::vector<ModelRuleIndex::Entry>* ModelRuleIndex::Ends(long modelType, long sourceSymbol,
                                                               long targetSymbol) const {
  if (!Fits(modelType) || !Fits(sourceSymbol) || !Fits(targetSymbol)) return nullptr;
  auto m = m_models.find(static_cast<std::int32_t>(modelType));
  if (m == m_models.end()) return nullptr;
  auto e = m->second.byEnds.find(
      EndsKey(static_cast<std::int32_t>(sourceSymbol), static_cast<std::int32_t>(targetSymbol)));
  return e == m->second.byEnds.end() ? nullptr : &e->second;
}
