// The method's rules for a new connection as the view answers them.
#include "EditFixture.h"

namespace edittest {
namespace {

// A second symbol, different from kSymbol, so that the forward and backward rules of a pair have
// different keys.
constexpr long kOther = 13;

TEST_F(EditTest, ConnectionTypesComeSortedAndFilteredInOneDirection) {
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 0}, {400, 200}, kOther);
  Build();
  // The direction is chosen before the filter applies. With forward {5} and 5 filtered out, the
  // result is empty and the answer 0, and backward {7} is not tried. When forward has no types the
  // answer is 1, even if backward has none either.
  struct Row {
    const char* name;
    std::vector<long> forward, backward;
    std::set<long> filtered;
    std::list<long> types;
    int reversed;
  } rows[] = {
      {"sorted, each once", {12, 5, 12}, {7}, {}, {5, 12}, 0},
      {"all filtered: still no reverse pass", {5}, {7}, {5}, {}, 0},
      {"only the reverse direction", {}, {7}, {}, {7}, 1},
      {"nothing either way", {}, {}, {}, {}, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    method.cxnTypes = {{{kSymbol, kOther}, r.forward}, {{kOther, kSymbol}, r.backward}};
    method.filteredCxnTypes = r.filtered;
    // The 99 must disappear: the list is replaced, not added to.
    std::list<long> types{99};
    long from = 0, to = 0;
    EXPECT_EQ(r.reversed, v1.GetCxnStyleFromMethod(v1.ObjOf(a), v1.ObjOf(b), types, from, to));
    EXPECT_EQ(r.types, types);
    EXPECT_EQ(kSymbol, from) << "the symbols stay those of the objects passed";
    EXPECT_EQ(kOther, to);
  }
}

TEST_F(EditTest, DestinationsAreObjectsWithAnAllowedSymbol) {
  B_ObjOcc a = NewObject("A", {0, 0}), b = NewObject("B", {1000, 0}, {400, 200}, kOther);
  db->CreateTextOcc(model, fss, {500, 800});
  Build();
  // Given twice on purpose: unlike the connection types, destination symbols are passed on with
  // their duplicates.
  method.destSymbols = {kOther, kOther};
  std::list<long> symbols{1};
  v1.GetValidDestSymbolNums(v1.ObjOf(a)->GetSafeSelectObject(), symbols);
  EXPECT_EQ((std::list<long>{kOther, kOther}), symbols);
  EXPECT_EQ(1, v1.IsDestObjectValid(v1.ObjOf(b)->GetSafeSelectObject(), symbols));
  EXPECT_EQ(0, v1.IsDestObjectValid(v1.ObjOf(a)->GetSafeSelectObject(), symbols));
  // The text was created last, so it is the last representation.
  YHasPlacingRep* note = v1.m_reps.back();
  ASSERT_EQ(nullptr, dynamic_cast<YModelObjRep*>(note));
  EXPECT_EQ(0, v1.IsDestObjectValid(note->GetSafeSelectObject(), symbols));
  // The list still holds the symbols of the object, so it must be cleared and not merely left
  // alone.
  v1.GetValidDestSymbolNums(note->GetSafeSelectObject(), symbols);
  EXPECT_TRUE(symbols.empty()) << "a free text leads nowhere";
}

}  // namespace
}  // namespace edittest
