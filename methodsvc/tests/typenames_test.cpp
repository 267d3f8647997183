/*
 * Checks that loading swaps the string ids in the name fields for texts and that freeing puts the
 * ids back, including the id whose text was empty.
 */
#include "HandTables.h"
#include "TypeNames.h"

#include <gtest/gtest.h>

TEST(TypeNames, TextsReplaceIdsAndUnloadingRestoresThem) {
  HandTables h;
  h.itemKinds = {{10005, {1990}}, {10009, {1991}}};
  h.modelTypes = {{1, {2004}, {2005}}};
  h.Ops();
  LoadTypeNames(h.tables, [](int id) { return id == 1991 ? std::string() : "text " + std::to_string(id); });
  EXPECT_STREQ(h.itemKinds[0].name.Text(), "text 1990");
  EXPECT_STREQ(h.itemKinds[1].name.Text(), "") << "a missing string gives an empty name";
  EXPECT_STREQ(h.modelTypes[0].name2.Text(), "text 2005");
  ItemKindRecord r{};
  ASSERT_EQ(h.ops->GetItemKindName(10005, &r), 0);
  // Compares addresses, not characters, so a row handing out a copy of the text would fail.
  EXPECT_EQ(r.name.Text(), h.itemKinds[0].name.Text()) << "rows hand out the component's own text";
  FreeTypeNames(h.tables);
  EXPECT_EQ(h.itemKinds[0].name.Id(), 1990);
  EXPECT_EQ(h.modelTypes[0].name2.Id(), 2005);
  FreeTypeNames(h.tables);  // nothing loaded: nothing freed
  EXPECT_EQ(h.itemKinds[1].name.Id(), 1991);
}
