// The connection rules of every model type, resolved once: the style rows a
// model type admits, and those rows with their rule's connection and object
// types, keyed by the symbols at their two ends. A question about the
// connections between two symbols then costs a few look-ups instead of a walk
// over the model type's whole rule set.
#pragma once

#include "MethodIndexes.h"
#include "MethodTables.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class ModelRuleIndex {
 public:
  // One admitted style row whose rule exists.
  struct Entry {
    std::int32_t styleRowId, cxnType, sourceObjType, targetObjType;
  };

  // `ruleSet` gives the sorted, duplicate-free style rows a model type admits.
  template <class RuleSet>
  ModelRuleIndex(const MethodTables& t, const MethodIndexes& ix, RuleSet&& ruleSet) {
    for (const ModelCxnRuleRecord& m : t.modelCxnRules) {
      if (m_models.count(m.modelType)) continue;
      Model& model = m_models[m.modelType];
      model.ruleSet = ruleSet(m.modelType);
      Resolve(t, ix, model);
    }
  }

  // The admitted style rows of a model type (empty for one without rules).
  const std::vector<std::int32_t>& RuleSet(long modelType) const;
  // The admitted rows drawn between exactly these end symbols (0 = any), in
  // style-row order; null when there are none.
  const std::vector<Entry>* Ends(long modelType, long sourceSymbol, long targetSymbol) const;

 private:
  struct Model {
    std::vector<std::int32_t> ruleSet;
    std::unordered_map<std::uint64_t, std::vector<Entry>> byEnds;
  };
  static void Resolve(const MethodTables& t, const MethodIndexes& ix, Model& model);

  std::unordered_map<std::int32_t, Model> m_models;
};
