// Look-ups through each index and the connection-rule evaluations of one
// model type, per query: on the tables directly and as a client asks them,
// through the method server's ICxn.
#include "MethodIndexes.h"
#include "MethodOps.h"

#include <benchmark/benchmark.h>
#include <method/Method.h>

#include "BenchEnv.h"
#include "ComCreate.h"

namespace {

// The indexes are built once, on the first call, and shared by the benchmarks that query the
// tables directly. They are returned const, so no benchmark can change what another one measures.
const MethodIndexes& Ix() {
  static MethodIndexes ix = [] {
    MethodIndexes i;
    i.Build(ShippedMethodTables());
    return i;
  }();
  return ix;
}

// Collects the keys stored under one index, one per table row in table order. The keys are
// therefore ones that occur in the table, and a key held by several rows is asked that many times.
// The case number has to match the position of the index in MethodIndexes, because BM_IndexFind
// uses the same number for both.
std::vector<int32_t> Keys(int index) {
  const MethodTables& t = ShippedMethodTables();
  std::vector<int32_t> k;
  // Both parameters are generic because each table has its own record type and its own key field.
  auto add = [&](const auto& table, auto key) {
    for (const auto& r : table) k.push_back(key(r));
  };
  switch (index) {
    case 0: add(t.attrAllocs, [](const auto& r) { return r.item; }); break;
    case 1: add(t.attrTypes, [](const auto& r) { return r.number; }); break;
    case 2: add(t.cxnRuleStyles, [](const auto& r) { return r.styleRowId; }); break;
    case 3: add(t.cxnRules, [](const auto& r) { return r.ruleId; }); break;
    case 4: add(t.cxnTypes, [](const auto& r) { return r.number; }); break;
    case 5: add(t.lineStyles, [](const auto& r) { return r.styleId; }); break;
    case 6: add(t.symbolLayouts, [](const auto& r) { return r.layoutId; }); break;
    case 7: add(t.symbols, [](const auto& r) { return r.number; }); break;
    case 8: add(t.modelCxnRules, [](const auto& r) { return r.modelType; }); break;
    case 9: add(t.modelCxnOccRules, [](const auto& r) { return r.modelType; }); break;
    case 10: add(t.symbolLayoutGroups, [](const auto& r) { return r.group; }); break;
    case 11: add(t.cxnOccRules, [](const auto& r) { return r.ruleId; }); break;
    case 12: add(t.modelSymbols, [](const auto& r) { return r.modelType; }); break;
    case 13: add(t.symbolRules, [](const auto& r) { return r.ruleId; }); break;
    case 14: add(t.modelSymbolRules, [](const auto& r) { return r.modelType; }); break;
    case 15: add(t.attrTypeLinks, [](const auto& r) { return r.attrType; }); break;
    // Stands for index 16, the last of the benchmark's range. It reads the same link rows as case
    // 15 but by their other end. A new index needs its own case, or it would be asked with these
    // keys.
    default: add(t.attrTypeLinks, [](const auto& r) { return r.linkedAttrType; }); break;
  }
  return k;
}

void BM_IndexFind(benchmark::State& state) {
  const int index = int(state.range(0));
  const std::vector<int32_t> keys = Keys(index);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Ix()[index].Find(keys[i]));
    // Walks the keys round and round without a division in the timed loop. The key list must not
    // be empty, since keys[i] is read before this test.
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_IndexFind)->DenseRange(0, 16);

// Every (source symbol, target symbol) pair of the symbols of model type 11.
void BM_CxnRulesOfOneModelType(benchmark::State& state) {
  YMethodOps ops(ShippedMethodTables(), Ix());
  ostk::list<long> symbols;
  const long model = 11;
  ops.GetModelSymbols(model, symbols);
  std::vector<long> s(symbols.begin(), symbols.end());
  size_t queries = 0;
  for (auto _ : state) {
    for (long a : s)
      for (long b : s) {
        // A fresh list for each pair keeps the style look-ups below to the types of this pair.
        ostk::list<long> types;
        ops.GetCxnTypesForSymbols(model, a, b, types);
        long style = 0;
        for (long c : types) benchmark::DoNotOptimize(ops.GetCxnRuleStyle(model, a, b, c, &style));
        // One query is one symbol pair with all its style look-ups, so 10 symbols give 100 queries
        // per iteration however many types they yield.
        ++queries;
      }
  }
  state.SetItemsProcessed(int64_t(queries));
  // The inverted rate is time per query, in seconds: 1000 queries in 0.002 s come out as 0.000002.
  state.counters["ns/query"] =
      benchmark::Counter(double(queries), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CxnRulesOfOneModelType)->Unit(benchmark::kMillisecond);

// The connection types of every (source, target) pair of the symbols of one
// model type, each pair one question to the server's ICxn, as the editor asks
// while a connection is drawn.
void BM_CxnRuleQuestionsThroughTheInterface(benchmark::State& state) {
  ICxn* cxn = kest::testing::CreateByProgId<ICxn>(u"KEST.METHODE.4", IID_ICxn);
  IModel* model = kest::testing::Query<IModel>(cxn, IID_IModel);
  if (!cxn || !model) {
    // After SkipWithError the function has to return before the state loop is entered.
    state.SkipWithError("the method server is not registered");
    return;
  }
  const long modelType = state.range(0);
  ostk::list<long> symbols;
  model->GetModelSymbols(modelType, &symbols);
  std::vector<long> s(symbols.begin(), symbols.end());
  size_t questions = 0;
  for (auto _ : state) {
    for (long a : s)
      for (long b : s) {
        ostk::list<long> types;
        benchmark::DoNotOptimize(cxn->GetCxnTypesForSymbols(modelType, a, b, &types));
        // Counts pairs, as in the direct benchmark, but no style is asked here, so the two figures
        // do not measure the same work.
        ++questions;
      }
  }
  state.SetItemsProcessed(int64_t(questions));
  state.counters["ns/question"] =
      benchmark::Counter(double(questions), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  model->Release();
  cxn->Release();
}
// A process chain (1) and an organisation chart (11).
BENCHMARK(BM_CxnRuleQuestionsThroughTheInterface)->Arg(1)->Arg(11)->Unit(benchmark::kMillisecond);

}  // namespace

KEST_BENCH_MAIN()
