// Change brackets: cancel restores exactly what the bracket changed.
#include <algorithm>
#include <iterator>

#include "fixture.h"

using namespace modeldb_test;

// The tests look at a cancel from two sides: the stored content, through DumpContent and
// JournalRows, and the handles a caller still holds afterwards.
class Brackets : public DbTest {};

TEST_F(Brackets, CancelRestoresEveryTouchedTableByteForByte) {
  B_ObjOcc keep = NewObject("keep");
  B_ObjOcc gone = NewObject("to delete");
  B_ObjDef keepDef;
  keepDef.transform(keep.Definition(0));
  B_AttrDef name = keepDef.FindAttrDef(1, en);
  B_Filter filter = root.CreateFilter("f1");
  // Dumped once the objects, the definition and the filter exist, so the later comparison covers
  // only what happens inside the bracket.
  const std::string before = DumpContent(Path());

  db->BeginBracket();
  B_ObjOcc fresh = NewObject("fresh");                 // create
  keep.Position({1, 2});                               // change at once
  name.ValueAsString("renamed");                       // change through a handle
  name.Store();
  db->CreateAttrOcc(keep, 1, fss, 2, 1, 0, 0);
  db->MoveOcc(keep, B_Database::kToFront);
  db->DeleteObject(gone);                              // delete with dependents
  B_ConfDBData conf;
  conf.fullMethod = 1;
  conf.modelTypes = {1, 2};
  filter.WriteConf(conf);
  filter.Store();
  B_User u = db->CreateUser("temp", "pw");
  group.SetRight(u, 3);
  // Proves the edits reached the database before the cancel; without it the final comparison would
  // also pass if nothing had been written.
  EXPECT_NE(DumpContent(Path()), before);
  EXPECT_GT(B_TestHooks::JournalRows(*db), 0);
  db->CancelBracket();

  EXPECT_EQ(DumpContent(Path()), before);
  EXPECT_EQ(B_TestHooks::JournalRows(*db), 0);
  // Handles outlive the cancel: one to an object created in the bracket now reports it deleted,
  // while one to an object deleted there works again, at its old position.
  EXPECT_EQ(ErrorCode([&] { fresh.Position(); }), ex_Db::ObjectDeleted);
  EXPECT_EQ(gone.Position(), (bPosition_t{100, 200}));
}

TEST_F(Brackets, EndKeepsTheChangesAndDropsTheJournal) {
  db->BeginBracket();
  B_ObjOcc a = NewObject("a");
  db->EndBracket();
  EXPECT_EQ(B_TestHooks::JournalRows(*db), 0);
  db->CancelBracket();  // nothing open: nothing happens
  EXPECT_TRUE(a.IsValid());
}

// Follows one position through two levels: {100, 200} becomes {1, 1} in the outer bracket and {2,
// 2} in the inner one, whose cancel returns to {1, 1}. A second inner bracket sets {3, 3} and
// ends, yet the outer cancel still goes all the way back to {100, 200}.
TEST_F(Brackets, NestedBracketsCancelTheirOwnPart) {
  B_ObjOcc a = NewObject("a");
  db->BeginBracket();
  a.Position({1, 1});
  db->BeginBracket();
  a.Position({2, 2});
  B_ObjOcc b = NewObject("b");
  db->CancelBracket();  // inner: back to the outer bracket's state
  EXPECT_EQ(a.Position(), (bPosition_t{1, 1}));
  EXPECT_FALSE(b.IsValid());
  db->BeginBracket();
  a.Position({3, 3});
  B_ObjOcc c = NewObject("c");
  db->EndBracket();  // inner ended: now part of the outer bracket
  // Ending the inner bracket makes nothing final: its changes now depend on the outer one, which
  // is why c disappears with the cancel below.
  EXPECT_EQ(db->BracketDepth(), 1);
  db->CancelBracket();
  EXPECT_EQ(a.Position(), (bPosition_t{100, 200}));
  EXPECT_FALSE(c.IsValid());
}

// Brackets with different document numbers stand side by side instead of nesting, so the one
// opened first can be cancelled first without touching the other.
TEST_F(Brackets, TwoDocumentsOnOneConnectionCancelIndependently) {
  B_ObjOcc a = NewObject("a");
  B_ObjOcc b = NewObject("b");
  const long docA = 1, docB = 2;
  db->BeginBracket(docA);
  a.Position({5, 5});
  db->BeginBracket(docB);
  b.Position({6, 6});
  B_ObjOcc fromB = NewObject("from b");
  // Later changes are booked to the selected bracket, not to the one opened last: fromA is created
  // while docB is open, but goes when docA is cancelled.
  db->SelectBracket(docA);
  B_ObjOcc fromA = NewObject("from a");
  db->CancelBracket(docA);
  EXPECT_EQ(a.Position(), (bPosition_t{100, 200}));
  EXPECT_FALSE(fromA.IsValid());
  EXPECT_EQ(b.Position(), (bPosition_t{6, 6}));
  EXPECT_TRUE(fromB.IsValid());
  db->CancelBracket(docB);
  EXPECT_EQ(b.Position(), (bPosition_t{100, 200}));
  EXPECT_FALSE(fromB.IsValid());
}

TEST_F(Brackets, AnOpenBracketBlocksNoOtherConnectionAndCancelKeepsTheirWork) {
  B_ObjOcc mine = NewObject("mine");
  B_ObjDef def;
  def.transform(mine.Definition(0));
  B_AttrDef name = def.FindAttrDef(1, en);
  db->BeginBracket();  // held open, as during an in-place edit
  name.ValueAsString("edited");
  name.Store();

  auto other = Open();
  other->BeginBracket();
  B_KestRoot r2 = B_KestRoot::GetKestRoot(*other, 0);
  B_ObjDef theirDef = other->CreateObjDef(9, r2.RootGroup(0));
  theirDef.CreateAttrTextDef(1, r2.GetLanguage(1033, 0), "theirs");
  // The other connection finishes its bracket while ours is still open. This would fail or wait if
  // an open bracket held a write lock.
  other->EndBracket();

  db->CancelBracket();
  EXPECT_EQ(name.ValueAsString(), "mine");
  // The cancel may undo only its own connection's changes, so the definition finished elsewhere in
  // the meantime must keep its text.
  EXPECT_EQ(theirDef.FindAttrDef(1, r2.GetLanguage(1033, 0)).ValueAsString(), "theirs");
}

TEST_F(Brackets, ClosingWithAnOpenBracketRollsItBack) {
  db->BeginBracket();
  // Only the id is kept, because it can be looked up again after the database has been closed and
  // reopened.
  B_OID made = NewObject("half made").GetOID();
  db->CloseDb();
  db->OpenDb(server.c_str(), "main");
  EXPECT_FALSE(db->GetObject(made).IsValid());
  EXPECT_EQ(B_TestHooks::JournalRows(*db), 0);
}

TEST_F(Brackets, CreationsOfABracketAreSeenAtOnceAndCancelledWhole) {
  B_ObjOcc keep = NewObject("keep");
  model();
  // Taken after keep and the call to model(), so anything those two add counts as starting
  // content.
  const std::string before = DumpContent(Path());
  auto other = Open();
  db->BeginBracket();
  // More creations than are ever held back at once, with a change between.
  std::vector<B_OID> made;
  for (int i = 0; i < 5000; ++i) {
    B_ObjOcc o = NewObject(("n" + std::to_string(i)).c_str());
    made.push_back(o.GetOID());
    // This change falls after 11 creations and before the remaining 4,989, so creating and
    // changing are mixed within one bracket.
    if (i == 10) keep.Position({7, 7});
  }
  // Another connection of this process sees them and is not blocked.
  EXPECT_TRUE(other->GetObject(made.back()).IsValid());
  B_DbObject theirs = other->GetObject(made.front());
  B_ObjOcc theirOcc;
  ASSERT_TRUE(theirOcc.transform(theirs));
  EXPECT_EQ(theirOcc.Position(), (bPosition_t{100, 200}));
  // Written many rows at a time: every value with its owner, every
  // occurrence in drawing order.
  B_KestRoot r2 = B_KestRoot::GetKestRoot(*other, 0);
  B_Model theirModel;
  ASSERT_TRUE(theirModel.transform(other->GetObject(model().GetOID())));
  std::list<B_DbObject> occs;
  // The 5,000 new occurrences plus keep, which was created before the bracket and so comes first
  // in drawing order.
  ASSERT_EQ(theirModel.GetOccs(occs, 0), 5001);
  EXPECT_EQ(occs.front().GetOID(), keep.GetOID());
  // Skips keep, then compares pairwise: made[0] with the second occurrence, made[4999] with the
  // last.
  EXPECT_TRUE(std::equal(made.begin(), made.end(), std::next(occs.begin()),
                         [](const B_OID& a, const B_DbObject& b) { return a == b.GetOID(); }));
  B_ObjOcc middle;
  // An object from the middle of the run: index 2345 was named "n2345", so a value attached to the
  // wrong owner would show up here.
  ASSERT_TRUE(middle.transform(other->GetObject(made[2345])));
  B_AttrDefObject middleDef;
  ASSERT_TRUE(middleDef.transform(middle.Definition(0)));
  std::list<B_AttrDef> values;
  ASSERT_EQ(middleDef.GetAttrDefs(values, {1}, {r2.GetLanguage(1033, 0)}, 0), 1);
  EXPECT_EQ(values.front().ValueAsString(), "n2345");
  // Created by the other connection while this bracket is open, so the cancel must leave it alone.
  B_ObjDef kept = other->CreateObjDef(3, r2.RootGroup(0));
  db->CancelBracket();

  EXPECT_FALSE(db->GetObject(made.front()).IsValid());
  EXPECT_FALSE(db->GetObject(made.back()).IsValid());
  EXPECT_TRUE(kept.IsValid());
  // Removed once its survival has been checked; otherwise the dump would differ from the one taken
  // at the start.
  other->DeleteObject(kept);
  EXPECT_EQ(B_TestHooks::JournalRows(*db), 0);
  EXPECT_EQ(DumpContent(Path()), before);
}

TEST_F(Brackets, ValuesAndOccurrencesMadeInABracketReadBackBeforeItEnds) {
  db->BeginBracket();
  B_ObjDef def = db->CreateObjDef(5, group);
  def.CreateAttrTextDef(1, en, "first");
  def.CreateAttrTextDef(1, en, "second");  // the same value again: changed, not doubled
  B_AttrDef desc = def.CreateAttrDef(2, de, kAttrLong);
  B_ObjOcc a = db->CreateObjOcc(model(), def, 1, {1, 1}, {5, 5});
  B_ObjOcc b = db->CreateObjOcc(model(), def, 1, {2, 2}, {5, 5});
  std::list<B_AttrDef> values;
  // Three calls leave two values: the second text replaced the first for the same attribute and
  // language, and the other is the still empty one held by desc.
  EXPECT_EQ(def.GetAttrDefs(values, {1, 2}, {en, de}, 0), 2);
  EXPECT_EQ(values.front().ValueAsString(), "second");
  EXPECT_EQ(desc.ValueAsString(), "");
  std::list<B_DbObject> occs;
  model().GetOccs(occs, 0);
  ASSERT_EQ(occs.size(), 2u);
  EXPECT_EQ(occs.front().GetOID(), a.GetOID());  // drawing order as created
  EXPECT_EQ(occs.back().GetOID(), b.GetOID());
  db->EndBracket();
  EXPECT_EQ(B_TestHooks::JournalRows(*db), 0);
  // A newly opened connection finds the occurrence, so ending the bracket stored it for others and
  // not just for the connection that made it.
  EXPECT_EQ(Open()->GetObject(b.GetOID()).ClassID(), kClsObjOcc);
}
