// Handles: round trips of every class, deleted objects, kind probes, values.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "fixture.h"

using namespace modeldb_test;

// The values include both ends of the 32-bit range, 0 and 4294967295.
TEST(ObjectId, TextFormReadsBackEqual) {
  for (uint32_t v : {0u, 1u, 1000u, 4294967295u}) {
    std::stringstream ss;
    ss << B_OID(v);
    B_OID back;
    ss >> back;
    EXPECT_FALSE(ss.fail()) << v;
    EXPECT_EQ(back, B_OID(v));
  }
  // In turn: no leading sign, no digits, a letter for a digit, one more than the largest 32-bit
  // number, and a number far beyond it. Each must set the stream's fail state, so a caller can
  // tell a bad id from id 0.
  for (const char* bad : {"12", "#", "#x1", "#4294967296", "#99999999999"}) {
    std::istringstream is(bad);
    B_OID back;
    is >> back;
    EXPECT_TRUE(is.fail()) << bad;
  }
  // Ids order by number, and an id is not less than itself, as sorted containers require.
  EXPECT_TRUE(B_OID(3) < B_OID(7));
  EXPECT_FALSE(B_OID(7) < B_OID(7));
}

class Handles : public DbTest {};

TEST_F(Handles, ModelAndGraphicsRoundTripAndDeletedModelRaises) {
  B_Model m = db->CreateModel(5, group);
  EXPECT_EQ(m.ClassID(), kClsModel);
  EXPECT_EQ(m.TypeNum(), 5);
  EXPECT_EQ(m.Scale(), 100);
  m.Scale(250);
  // The arguments come back below in this order: DiagonalCxns 1, UseGrid 0, Grid 25, PrintScale
  // 80, AttrHandling 2 and BgColor 0x00FF00. All six differ from each other, so two swapped fields
  // would show.
  m.SetGraphics(1, 0, 25, 80, 2, 0x00FF00);
  auto other = Open();
  B_Model seen;
  ASSERT_TRUE(seen.transform(other->GetObject(m.GetOID())));
  EXPECT_EQ(seen.Scale(), 250);
  EXPECT_EQ(seen.DiagonalCxns(), 1);
  EXPECT_EQ(seen.UseGrid(), 0);
  EXPECT_EQ(seen.Grid(), 25);
  EXPECT_EQ(seen.PrintScale(), 80);
  EXPECT_EQ(seen.AttrHandling(), 2);
  EXPECT_EQ(seen.BgColor(), 0x00FF00u);
  EXPECT_EQ(seen.Group(0).GetOID(), group.GetOID());

  db->DeleteObject(m);
  // This handle belongs to the other connection and still notices the deletion. IsValid answers
  // quietly, while reading or writing the scale throws ObjectDeleted.
  EXPECT_FALSE(seen.IsValid());
  EXPECT_EQ(ErrorCode([&] { seen.Scale(); }), ex_Db::ObjectDeleted);
  EXPECT_EQ(ErrorCode([&] { seen.Scale(10); }), ex_Db::ObjectDeleted);
  // A handle that never referred to an object raises InvalidHandle, which callers can tell apart
  // from a deleted one.
  EXPECT_EQ(ErrorCode([&] { B_DbObject().Lock(1); }), ex_Db::InvalidHandle);
}

TEST_F(Handles, EveryOccurrenceKindRoundTrips) {
  B_ObjOcc a = NewObject("A", 7, {10, 20});
  B_ObjOcc b = NewObject("B", 8, {500, 20});
  // Each setter gets a value other than the one NewObject created, such as size {40, 50} for {300,
  // 150} and symbol 99 for 12, so a setter that stored nothing would be found out.
  a.Position({11, 22});
  a.Size({40, 50});
  a.SymbolNum(99);
  a.Brush(bBrush_t{{1, 0x123456, 0, 0}});
  a.Pen(bPen_t{{1, 0xFF, 2, 3}});
  a.Shaded(1);
  a.Active(0);

  B_ObjDef da, dbf;
  // Definition returns a handle of no particular kind; transform binds the typed handle and
  // answers 0 when the kind does not match.
  ASSERT_TRUE(da.transform(a.Definition(0)));
  ASSERT_TRUE(dbf.transform(b.Definition(0)));
  B_CxnDef cd = db->CreateCxnDef(40, da, dbf, group);
  B_CxnOcc cx = db->CreateCxnOcc(model(), cd, a, b, {{1, 2}, {3, 4}, {5, 6}});
  cx.Diagonal(0);
  B_ComObjDef comDef = db->CreateComObjDef(group);
  // The blob has a zero byte in the middle and its size counts the closing one, 9 bytes in all.
  // Code that treated it as a C string would stop after 3.
  const char blob[] = "OLE\0data";
  comDef.Blob(blob, sizeof blob);
  comDef.Store();
  B_ComObjOcc com = db->CreateComObjOcc(model(), comDef, {7, 8}, {9, 10});
  B_TextOcc text = db->CreateTextOcc(model(), fss, {70, 80});
  // After the type number 1 and the style sheet come flags 3, port 4, alignment 5 and order number
  // 6, all different so that a mix-up shows below.
  B_AttrOcc label = db->CreateAttrOcc(a, 1, fss, 0x3, 4, 5, 6);
  da.LinkModel(model());

  // Read everything back through a second connection.
  auto other = Open();
  B_ObjOcc a2;
  ASSERT_TRUE(a2.transform(other->GetObject(a.GetOID())));
  EXPECT_EQ(a2.Position(), (bPosition_t{11, 22}));
  EXPECT_EQ(a2.Size(), (bPosition_t{40, 50}));
  EXPECT_EQ(a2.SymbolNum(), 99);
  EXPECT_EQ(a2.Brush(), (bBrush_t{{1, 0x123456, 0, 0}}));
  EXPECT_EQ(a2.Pen(), (bPen_t{{1, 0xFF, 2, 3}}));
  EXPECT_EQ(a2.Shaded(), 1);
  EXPECT_EQ(a2.Active(), 0);
  EXPECT_EQ(a2.Model(0).GetOID(), model().GetOID());

  B_CxnOcc cx2;
  ASSERT_TRUE(cx2.transform(other->GetObject(cx.GetOID())));
  EXPECT_EQ(cx2.Source(0).GetOID(), a.GetOID());
  EXPECT_EQ(cx2.Target(0).GetOID(), b.GetOID());
  std::list<bPosition_t> pts;
  EXPECT_EQ(cx2.GetPoints(pts), 3);
  EXPECT_EQ(pts.back(), (bPosition_t{5, 6}));
  EXPECT_EQ(cx2.Diagonal(), 0);
  EXPECT_EQ(cx2.TypeNum(), 40);
  B_CxnDef cd2;
  ASSERT_TRUE(cd2.transform(cx2.Definition(0)));
  EXPECT_EQ(cd2.Source(0).GetOID(), da.GetOID());

  B_ComObjOcc com2;
  ASSERT_TRUE(com2.transform(other->GetObject(com.GetOID())));
  EXPECT_EQ(com2.Position(), (bPosition_t{7, 8}));
  EXPECT_EQ(com2.Size(), (bPosition_t{9, 10}));
  B_ComObjDef comDef2 = com2.ComObjDef(0);
  ASSERT_EQ(comDef2.DataBlobLength(), static_cast<long>(sizeof blob));
  // Filled with question marks, so that bytes DataBlob fails to write differ from the blob.
  std::string got(sizeof blob, '?');
  comDef2.DataBlob(got.data());
  EXPECT_EQ(got, std::string(blob, sizeof blob));

  B_TextOcc text2;
  ASSERT_TRUE(text2.transform(other->GetObject(text.GetOID())));
  EXPECT_EQ(text2.Position(), (bPosition_t{70, 80}));
  EXPECT_EQ(text2.FontStyleSheet(0).GetOID(), fss.GetOID());

  std::list<B_AttrOcc> labels;
  ASSERT_EQ(a2.GetAttrOccs(labels, 0), 1);
  B_AttrOcc l2 = labels.front();
  EXPECT_EQ(l2.AttrTypeNum(), 1);
  EXPECT_EQ(l2.Flags(), 3);
  EXPECT_EQ(l2.Port(), 4);
  EXPECT_EQ(l2.Alignment(), 5);
  EXPECT_EQ(l2.OrderNum(), 6);
  EXPECT_EQ(l2.Occ(0).GetOID(), a.GetOID());
  // The label was read through the second connection, so the language handle is fetched from that
  // connection's root too.
  B_Language en2 = B_KestRoot::GetKestRoot(*other, 0).GetLanguage(1033, 0);
  // The label stores no text. It finds the value of type 1 on the definition of its occurrence,
  // which NewObject set to "A" in English only, so German gives a handle that refers to nothing.
  EXPECT_EQ(l2.AttrDef(en2).ValueAsString(), "A");
  EXPECT_FALSE(l2.AttrDef(B_KestRoot::GetKestRoot(*other, 0).GetLanguage(1031, 0)).IsValid());
  EXPECT_EQ(l2.FontStyleSheet(0).GetOID(), fss.GetOID());

  std::list<B_Model> linked;
  EXPECT_EQ(B_ObjDef(da).GetLinkedModels(linked, 0), 1);

  // Drawing order is creation order; deleting an object occurrence takes its
  // connection and its placed texts with it.
  std::list<B_DbObject> occs;
  // The five are the two objects, the connection, the embedded object and the free text; the label
  // belongs to its occurrence and is not counted.
  EXPECT_EQ(model().GetOccs(occs, 0), 5);
  EXPECT_EQ(occs.back().GetOID(), text.GetOID());
  db->DeleteObject(a);
  EXPECT_EQ(ErrorCode([&] { cx2.GetPoints(pts); }), ex_Db::ObjectDeleted);
  EXPECT_EQ(ErrorCode([&] { l2.Port(); }), ex_Db::ObjectDeleted);
  EXPECT_EQ(ErrorCode([&] { a2.Position(); }), ex_Db::ObjectDeleted);
  EXPECT_EQ(ErrorCode([&] { a2.Lock(1); }), ex_Db::ObjectDeleted);
  // The definition stays; deleting it takes the connection definition.
  EXPECT_TRUE(da.IsValid());
  db->DeleteObject(da);
  // The connection definition had this object definition as its source, so it cannot outlive it.
  EXPECT_EQ(ErrorCode([&] { cd2.Source(0); }), ex_Db::ObjectDeleted);
  occs.clear();
  // Left are the second object, the embedded object and the free text, since the connection went
  // with the first object.
  EXPECT_EQ(model().GetOccs(occs, 0), 3);
}

TEST_F(Handles, TransformAnswersOnlyForTheObjectsOwnKind) {
  B_ObjOcc obj = NewObject("A");
  B_ObjOcc obj2 = NewObject("B");
  B_ObjDef d1, d2;
  d1.transform(obj.Definition(0));
  d2.transform(obj2.Definition(0));
  B_CxnOcc cxn = db->CreateCxnOcc(model(), db->CreateCxnDef(1, d1, d2, group), obj, obj2, {});
  B_ComObjOcc com = db->CreateComObjOcc(model(), db->CreateComObjDef(group), {0, 0}, {1, 1});
  B_TextOcc text = db->CreateTextOcc(model(), fss, {0, 0});
  // Copying into plain B_DbObject elements drops the C++ type, so transform has to learn the kind
  // from the object itself.
  const B_DbObject items[] = {obj, cxn, com, text};
  for (int i = 0; i < 4; ++i) {
    B_DbObject plain(items[i]);
    B_ObjOcc o;
    B_CxnOcc c;
    B_ComObjOcc m;
    B_TextOcc t;
    int answers[] = {o.transform(plain), c.transform(plain), m.transform(plain), t.transform(plain)};
    // Each of the four items meets each of the four probes, in the same order as the array, so
    // only the probe at the item's own index may answer.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(answers[k] != 0, k == i) << "item " << i << " probe " << k;
    B_Occ any;
    EXPECT_TRUE(any.transform(plain));
    B_HasDefinition hd;
    // The free text at index 3 is the one item without a definition.
    EXPECT_EQ(hd.transform(plain) != 0, i != 3);
    B_Model notModel;
    EXPECT_FALSE(notModel.transform(plain));
  }
  B_AttrDefObject holder;
  // A model can hold attribute values but is no object definition. Probing an empty handle answers
  // 0 and does not throw, so transform can be called without testing the handle first.
  EXPECT_TRUE(holder.transform(model()));
  B_ObjDef od;
  EXPECT_FALSE(od.transform(model()));
  EXPECT_FALSE(od.transform(B_DbObject()));
}

TEST_F(Handles, TypedValuesRoundTripForEveryDataType) {
  B_ObjDef def = db->CreateObjDef(3, group);
  // Each text is written in the form the value prints, so it must come back character for
  // character.
  struct Case {
    long type;
    int dtype;
    const char* text;
  } cases[] = {
      {10, kAttrText, "free 'text'; with DROP TABLE"},
      {11, kAttrLong, "-123456"},
      {12, kAttrDouble, "2.5"},
      {13, kAttrDate, "2024-02-29"},
      {14, kAttrTime, "13:05:09"},
      {15, kAttrTimeAndDate, "1969-12-31 23:59:58"},
      {16, kAttrPeriod, "3:04:05:06"},
      {17, kAttrDoubleAndLong, "1.25;7"},
  };
  for (const auto& c : cases) {
    B_AttrDef v = def.CreateAttrDef(c.type, en, c.dtype);
    // A new value reads as an empty text until it is given one, whatever its data type.
    EXPECT_EQ(v.ValueAsString(), "") << c.text;
    v.ValueAsString(c.text);
    v.Store();
    std::list<B_AttrDef> got;
    // German is asked for first but has no value, so the list holds just the English one.
    ASSERT_EQ(def.GetAttrDefs(got, {c.type}, {de, en}, 0), 1);
    EXPECT_EQ(got.front().ValueAsString(), c.text);
    EXPECT_EQ(got.front().AttrTypeNum(), c.type);
    EXPECT_EQ(got.front().AttrDefObject(0).GetOID(), def.GetOID());
    EXPECT_EQ(got.front().Language(0).LocaleId(), 1033);
  }
  auto value = [&](long type) { return def.FindAttrDef(type, en); };
  EXPECT_EQ(B_AttrTextDef(value(10)).String(), "free 'text'; with DROP TABLE");
  EXPECT_EQ(B_AttrLongDef(value(11)).Value(), -123456);
  EXPECT_DOUBLE_EQ(B_AttrDoubleDef(value(12)).Value(), 2.5);
  // os_date takes month, day and year, so 2024-02-29 is os_date(2, 29, 2024).
  EXPECT_EQ(B_AttrDateDef(value(13)).Value(), os_date(2, 29, 2024));
  EXPECT_EQ(B_AttrTimeDef(value(14)).Value(), os_time(13, 5, 9));
  // This moment lies two seconds before the start of 1970, so a time kept as seconds since then
  // would be negative.
  EXPECT_EQ(B_AttrTimeAndDateDef(value(15)).Value(), os_time_and_date(os_time(23, 59, 58), os_date(12, 31, 1969)));
  EXPECT_EQ(B_AttrPeriodDef(value(16)).Value(), os_time_period(3, 4, 5, 6));
  EXPECT_DOUBLE_EQ(B_AttrDoubleAndLongDef(value(17)).DoubleValue(), 1.25);
  EXPECT_EQ(B_AttrDoubleAndLongDef(value(17)).LongValue(), 7);

  // Typed setters, and a typed handle of another data type refers to nothing.
  B_AttrDateDef date(value(13));
  date.Value(os_date(1, 1, 2000));
  date.Store();
  EXPECT_EQ(value(13).ValueAsString(), "2000-01-01");
  EXPECT_FALSE(B_AttrLongDef(value(10)).IsValid());
  for (const char* bad : {"12x", "", "9999999999"}) {
    if (!*bad) continue;
    // Trailing letters and numbers too large for the type are refused as a whole; nothing is cut
    // off or rounded to fit.
    EXPECT_EQ(ErrorCode([&] { value(11).ValueAsString(bad); }), ex_Db::BadArgument) << bad;
  }
  // 2023 is no leap year, whereas the same day in 2024 was accepted above; likewise 23:59:59 is
  // the last time of a day, so 24:00:00 is refused.
  EXPECT_EQ(ErrorCode([&] { value(13).ValueAsString("2023-02-29"); }), ex_Db::BadArgument);
  EXPECT_EQ(ErrorCode([&] { value(14).ValueAsString("24:00:00"); }), ex_Db::BadArgument);
}

TEST_F(Handles, ValuesSetThroughHandlesWaitForStore) {
  B_ObjDef def = db->CreateObjDef(3, group);
  B_AttrTextDef name = def.CreateAttrTextDef(1, en, "old");
  auto other = Open();
  B_AttrDef seen;
  // Reads through a second connection, so it shows what is stored and not what the first handle
  // still holds back.
  ASSERT_TRUE(seen.transform(other->GetObject(name.GetOID())));
  name.ValueAsString("new");
  EXPECT_EQ(seen.ValueAsString(), "old");
  name.Store();
  EXPECT_EQ(seen.ValueAsString(), "new");
  // Free texts hold their own text value.
  B_TextOcc t = db->CreateTextOcc(model(), fss, {1, 1});
  B_AttrDefObject holder;
  ASSERT_TRUE(holder.transform(t));
  // A free text has no definition, so the value is created on the occurrence itself, and the label
  // placed on it must find the value there.
  holder.CreateAttrTextDef(9, en, "note");
  B_AttrOcc placed = db->CreateAttrOcc(t, 9, fss, 0, 0, 0, 0);
  EXPECT_EQ(placed.AttrDef(en).ValueAsString(), "note");
  // Writing a deleted value raises.
  name.ValueAsString("x");
  db->DeleteObject(name);
  EXPECT_EQ(ErrorCode([&] { name.Store(); }), ex_Db::ObjectDeleted);
}

TEST_F(Handles, RootFontsLanguagesUsersAndGroups) {
  std::list<B_Language> langs;
  // The list holds the two languages 1033 and 1031. The language with locale 0 can be fetched but
  // is not counted.
  EXPECT_EQ(root.GetLanguages(langs, 0), 2);
  EXPECT_TRUE(root.GetLanguage(0, 0).IsValid());  // titles of link targets
  // An unknown locale gives a handle that refers to nothing and does not throw; 1036 is created
  // further down.
  EXPECT_FALSE(root.GetLanguage(1036, 0).IsValid());
  B_Font f = fss.GetDefaultFont(de, 0);
  EXPECT_EQ(f.FaceName(), "Arial");
  EXPECT_EQ(f.Language(0).LocaleId(), 1031);
  bLogfont_t lf = f.Logfont();
  // Logfont was copied into a local variable, so these edits reach the database only through
  // SetFont.
  lf.lfColor = 0x0000FF;
  lf.lfHeight = -50;
  std::strcpy(lf.lfFaceName, "Courier");
  fss.SetFont(de, lf);
  EXPECT_EQ(fss.GetDefaultFont(de, 0).FaceName(), "Courier");
  EXPECT_EQ(fss.GetDefaultFont(de, 0).Logfont().lfColor, 0x0000FFu);
  // A language without a font of its own falls back to English.
  B_Language fr = db->CreateLanguage(1036);
  // The font handed out is the English one itself, which its language, 1033 and not 1036, gives
  // away.
  EXPECT_EQ(fss.GetDefaultFont(fr, 0).Language(0).LocaleId(), 1033);

  B_User sys = db->FindUser("system");
  ASSERT_TRUE(sys.IsValid());
  EXPECT_TRUE(sys.isSystem());
  B_User ann = db->CreateUser("ann", "pw-ann");
  EXPECT_FALSE(ann.isSystem());
  B_Group sub = db->CreateGroup("sub", group);
  // A user without any grant has right 0, both here and on the way up.
  EXPECT_EQ(sub.GetAbsolutRight(ann), 0);
  group.SetRight(ann, B_Group::kRightRead);
  sub.SetRight(ann, B_Group::kRightChange);
  EXPECT_EQ(sub.GetAbsolutRight(ann), 3);
  // The grant on the subgroup does not reach up: its parent still answers 1 while the subgroup
  // answers 3.
  EXPECT_EQ(group.GetAbsolutRight(ann), 1);
  EXPECT_EQ(sub.Parent(0).GetOID(), group.GetOID());
  std::list<B_Group> groups;
  // The root group counts as well, next to the new subgroup.
  EXPECT_EQ(db->GetGroups(groups), 2);
  EXPECT_EQ(ErrorCode([&] { db->DeleteObject(group); }), ex_Db::BadArgument);  // not empty
  EXPECT_EQ(ErrorCode([&] { db->CreateUser("ann", "x"); }), ex_Db::AlreadyExists);
}

TEST_F(Handles, DrawingOrderMoves) {
  B_ObjOcc a = NewObject("A"), b = NewObject("B"), c = NewObject("C");
  // Writes the listing as letters. The list runs from back to front, so "abc" means a is drawn
  // first and c lies on top.
  auto order = [&] {
    std::list<B_DbObject> occs;
    model().GetOccs(occs, 0);
    std::string s;
    for (auto& o : occs) s += o.GetOID() == a.GetOID() ? "a" : o.GetOID() == b.GetOID() ? "b" : "c";
    return s;
  };
  EXPECT_EQ(order(), "abc");
  // One step forward swaps a with its next neighbour, abc to bac. The moves after it go bac to
  // cba, back to bac, and with one step backward to abc, so each check builds on the order the
  // last one left.
  db->MoveOcc(a, B_Database::kForward);
  EXPECT_EQ(order(), "bac");
  db->MoveOcc(c, B_Database::kToBack);
  EXPECT_EQ(order(), "cba");
  db->MoveOcc(c, B_Database::kToFront);
  EXPECT_EQ(order(), "bac");
  db->MoveOcc(a, B_Database::kBackward);
  EXPECT_EQ(order(), "abc");
  db->MoveOcc(a, B_Database::kBackward);  // already at the back
  EXPECT_EQ(order(), "abc");
}

TEST_F(Handles, ListsAndLiteralSearches) {
  // The names hold what could upset a query built from text: a quote, a semicolon, comment dashes,
  // and the LIKE wildcards per cent and underscore.
  const char* names[] = {"O'Brien; DROP TABLE occs;--", "100% _done_", "SELECT * FROM users", "plain"};
  for (const char* n : names) NewObject(n);
  for (const char* n : names) {
    std::list<B_AttrDef> hits;
    // Each name must find itself and nothing else, which fails if a wildcard matches other names
    // or a quote ends the query early.
    EXPECT_EQ(db->SearchNames(n, 1, hits), 1) << n;
    if (!hits.empty()) {
      EXPECT_EQ(hits.front().ValueAsString(), n);
    }
  }
  std::list<B_AttrDef> hits;
  // Only "100% _done_" contains the sign; as a wildcard it would have matched all four names.
  EXPECT_EQ(db->SearchNames("%", 0, hits), 1);  // a wildcard of SQL is a plain character here
  hits.clear();
  // Finds the first name by a part from its middle, written in the other case.
  EXPECT_EQ(db->SearchNames("drop table", 1, hits), 1);
  std::list<B_DbObject> defs;
  EXPECT_EQ(db->GetDefinitions(defs, kClsObjDef), 4);
  std::list<B_Model> models;
  // One model, because model() creates it on first use and hands out the same one to each
  // NewObject.
  EXPECT_EQ(db->GetModels(models), 1);
  B_User odd = db->CreateUser("x'); DELETE FROM users; --", "pw");
  EXPECT_EQ(db->FindUser("x'); DELETE FROM users; --").GetOID(), odd.GetOID());
  std::list<B_User> users;
  // The system user and the oddly named one. Had the name run as SQL, the table would have been
  // emptied.
  EXPECT_EQ(db->GetUsers(users), 2);
}

// Reads that follow a list answer from what the list brought along; every
// later commit of another connection, and every creation still queued in a
// bracket of this process, must show at the next read all the same.
TEST_F(Handles, ReadsAfterAListSeeLaterChangesOfEveryConnection) {
  B_ObjOcc first = NewObject("one", 7, {1, 2});
  B_ObjOcc second = NewObject("two", 7, {3, 4});
  B_ObjDef firstDef, secondDef;
  ASSERT_TRUE(firstDef.transform(first.Definition(0)));
  ASSERT_TRUE(secondDef.transform(second.Definition(0)));
  // Lists the model and then the values of the first definition, so that the reads that follow
  // could be answered from what the listing kept. A failed ASSERT in here leaves only the lambda.
  auto fill = [&](const char* name) {
    std::list<B_DbObject> occs;
    model().GetOccs(occs, 0);
    std::list<B_AttrDef> values;
    firstDef.GetAttrDefs(values, {1}, {en}, 0);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.front().ValueAsString(), name);
  };
  std::list<B_AttrDef> values;
  fill("one");
  // A value the listing kept answers its kind from there, and sees its delete
  // by another connection below.
  std::list<B_AttrDef> keptValues;
  secondDef.GetAttrDefs(keptValues, {1}, {en}, 0);
  ASSERT_EQ(keptValues.size(), 1u);
  const B_AttrDef kept = keptValues.front();
  EXPECT_TRUE(kept.IsValid());
  EXPECT_EQ(kept.AttrTypeNum(), 1);
  EXPECT_EQ(kept.DataType(), kAttrText);
  auto other = Open();
  B_Language theirEn = B_KestRoot::GetKestRoot(*other, 0).GetLanguage(1033, 0);
  B_ObjOcc theirFirst;
  ASSERT_TRUE(theirFirst.transform(other->GetObject(first.GetOID())));
  theirFirst.Position({50, 60});
  B_AttrDefObject theirDef;
  ASSERT_TRUE(theirDef.transform(other->GetObject(firstDef.GetOID())));
  // Type 1 already has an English value, and creating it again replaces that value: the list
  // further down has two entries, "renamed" and "added", not three.
  theirDef.CreateAttrTextDef(1, theirEn, "renamed");
  theirDef.CreateAttrTextDef(2, theirEn, "added");
  other->DeleteObject(other->GetObject(secondDef.GetOID()));
  EXPECT_EQ(first.Position(), (bPosition_t{50, 60}));
  EXPECT_EQ(firstDef.GetAttrDefs(values, {1, 2}, {en}, 0), 2);
  EXPECT_EQ(values.front().ValueAsString(), "renamed");
  EXPECT_EQ(ErrorCode([&] { second.Definition(0); }), ex_Db::ObjectDeleted);
  EXPECT_EQ(ErrorCode([&] { secondDef.GetAttrDefs(values, {1}, {en}, 0); }), ex_Db::ObjectDeleted);
  // The value belonged to the second definition, which the other connection deleted, so the kept
  // copy must not go on answering for it.
  EXPECT_FALSE(kept.IsValid());

  // Values queued in a bracket, of this connection or another one.
  fill("renamed");
  db->BeginBracket();
  firstDef.CreateAttrTextDef(3, en, "queued here");
  values.clear();
  EXPECT_EQ(firstDef.GetAttrDefs(values, {3}, {en}, 0), 1);
  db->EndBracket();
  fill("renamed");
  other->BeginBracket();
  theirDef.CreateAttrTextDef(4, theirEn, "queued there");
  values.clear();
  EXPECT_EQ(firstDef.GetAttrDefs(values, {4}, {en}, 0), 1);
  EXPECT_EQ(values.front().ValueAsString(), "queued there");
  // Cancelling takes the creation back, so the value just seen through the first connection must
  // be gone at its next read.
  other->CancelBracket();
  values.clear();
  EXPECT_EQ(firstDef.GetAttrDefs(values, {4}, {en}, 0), 0);
}

// A model listed again while nobody committed answers from what the last
// listing kept; any commit since, of any connection, or a creation still
// queued here, must show in the next listing and in the reads after it.
// A connection's points, ends, model and a text's style sheet come with the
// listing; a commit of another connection, or a deletion of an end, must
// show at the next read.
TEST_F(Handles, ConnectionFieldsKeptByAListingFollowLaterCommits) {
  B_ObjOcc a = NewObject("a"), b = NewObject("b");
  B_ObjDef da, dbf;
  ASSERT_TRUE(da.transform(a.Definition(0)));
  ASSERT_TRUE(dbf.transform(b.Definition(0)));
  B_CxnOcc cx = db->CreateCxnOcc(model(), db->CreateCxnDef(40, da, dbf, group), a, b, {{1, 2}, {3, 4}});
  B_TextOcc text = db->CreateTextOcc(model(), fss, {5, 6});
  // Checks that GetPoints returns the number of points it put into the list, then hands them over
  // as a vector to compare.
  auto points = [&] {
    std::list<bPosition_t> out;
    long n = cx.GetPoints(out);
    EXPECT_EQ(n, static_cast<long>(out.size()));
    return std::vector<bPosition_t>(out.begin(), out.end());
  };
  std::list<B_DbObject> occs;
  model().GetOccs(occs, 0);
  EXPECT_EQ(points(), (std::vector<bPosition_t>{{1, 2}, {3, 4}}));
  EXPECT_EQ(cx.Source(0).GetOID(), a.GetOID());
  EXPECT_EQ(cx.Target(0).GetOID(), b.GetOID());
  EXPECT_EQ(cx.Model(0).GetOID(), model().GetOID());
  EXPECT_EQ(text.FontStyleSheet(0).GetOID(), fss.GetOID());

  auto other = Open();
  B_CxnOcc theirs;
  ASSERT_TRUE(theirs.transform(other->GetObject(cx.GetOID())));
  theirs.SetPoints({{7, 8}, {9, 10}, {11, 12}});
  EXPECT_EQ(points(), (std::vector<bPosition_t>{{7, 8}, {9, 10}, {11, 12}}));
  occs.clear();
  model().GetOccs(occs, 0);
  // The listing just before kept three points. An empty list is a proper state of a connection, so
  // the next read must give none and not fall back on the kept three.
  theirs.SetPoints({});
  EXPECT_EQ(points(), std::vector<bPosition_t>{});

  // The drawing fields of an object occurrence, changed by the other side.
  occs.clear();
  model().GetOccs(occs, 0);
  // Read right after a listing, so these are the values a stale answer would repeat.
  const bPen_t pen0 = a.Pen();
  const bBrush_t brush0 = a.Brush();
  const int active0 = a.Active(), shaded0 = a.Shaded(), diagonal0 = cx.Diagonal();
  B_ObjOcc theirA;
  ASSERT_TRUE(theirA.transform(other->GetObject(a.GetOID())));
  const bPen_t pen{{1, 2, 3, 0x445566}};
  const bBrush_t brush{{1, 0x778899, 0, 0}};
  theirA.Pen(pen);
  theirA.Brush(brush);
  // Negated, so the flag changes whatever it was before; the same holds for the shading and the
  // diagonal flag.
  theirA.Active(!active0);
  theirA.Shaded(!shaded0);
  theirs.Diagonal(!diagonal0);
  // Each read goes to the database again; the checker takes them for one value.
  // cppcheck-suppress knownConditionTrueFalse
  EXPECT_NE(a.Pen(), pen0);
  EXPECT_EQ(a.Pen(), pen);
  // cppcheck-suppress knownConditionTrueFalse
  EXPECT_NE(a.Brush(), brush0);
  EXPECT_EQ(a.Brush(), brush);
  EXPECT_EQ(a.Active(), !active0);
  EXPECT_EQ(a.Shaded(), !shaded0);
  EXPECT_EQ(cx.Diagonal(), !diagonal0);

  occs.clear();
  model().GetOccs(occs, 0);
  EXPECT_EQ(cx.Target(0).GetOID(), b.GetOID());
  other->DeleteObject(other->GetObject(b.GetOID()));
  // The connection is deleted along with its end. Any error code will do here, as long as the old
  // target is not returned.
  EXPECT_NE(ErrorCode([&] { (void)cx.Target(0).GetOID().Value(); }), 0);
}

// The attribute occurrences come with the listing too: another
// connection's change, creation or deletion and a creation still queued in
// a bracket of this connection show at the next read.
TEST_F(Handles, AttributeOccurrencesKeptByAListingFollowLaterChanges) {
  B_ObjOcc a = NewObject("a");
  B_AttrOcc label = db->CreateAttrOcc(a, 1, fss, 0x3, 4, 5, 6);
  // Run again before each change, so that the change always meets freshly kept occurrences and not
  // ones an earlier change had already dropped.
  auto list = [&] {
    std::list<B_DbObject> occs;
    model().GetOccs(occs, 0);
  };
  auto ids = [&] {
    std::list<B_AttrOcc> out;
    long n = a.GetAttrOccs(out, 0);
    EXPECT_EQ(n, static_cast<long>(out.size()));
    std::vector<uint32_t> v;
    for (auto& o : out) v.push_back(o.GetOID().Value());
    // GetAttrOccs lists by ascending id. The expected ids go through sorted below, so the test
    // need not know which of two connections got the lower one.
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    return v;
  };
  auto sorted = [](std::vector<uint32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  list();
  EXPECT_EQ(ids(), std::vector<uint32_t>{label.GetOID().Value()});
  EXPECT_EQ(label.AttrTypeNum(), 1);
  EXPECT_EQ(label.Port(), 4);
  EXPECT_EQ(label.AttrDef(en).ValueAsString(), "a");
  EXPECT_EQ(label.Occ(0).GetOID(), a.GetOID());

  auto other = Open();
  B_AttrOcc theirs;
  ASSERT_TRUE(theirs.transform(other->GetObject(label.GetOID())));
  theirs.Port(9);
  theirs.Flags(0x10);
  EXPECT_EQ(label.Port(), 9);
  EXPECT_EQ(label.Flags(), 0x10);

  list();
  B_ObjOcc theirA;
  ASSERT_TRUE(theirA.transform(other->GetObject(a.GetOID())));
  // The style sheet comes from the second connection's own root, as handles are used with the
  // connection they came from.
  B_AttrOcc second = other->CreateAttrOcc(theirA, 2, B_KestRoot::GetKestRoot(*other, 0).GetDefaultFontStyleSheet(0),
                                          0, 1, 2, 3);
  EXPECT_EQ(ids(), sorted({label.GetOID().Value(), second.GetOID().Value()}));

  list();
  other->DeleteObject(theirs);
  EXPECT_EQ(ids(), std::vector<uint32_t>{second.GetOID().Value()});
  EXPECT_EQ(ErrorCode([&] { label.Port(); }), ex_Db::ObjectDeleted);

  list();
  db->BeginBracket();
  B_AttrOcc queued = db->CreateAttrOcc(a, 3, fss, 0, 1, 2, 3);
  // The creation queued in the bracket appears beside the stored one, and after the cancel only
  // the stored one is left.
  EXPECT_EQ(ids(), sorted({second.GetOID().Value(), queued.GetOID().Value()}));
  db->CancelBracket();
  EXPECT_EQ(ids(), std::vector<uint32_t>{second.GetOID().Value()});
}

// Fonts are kept between reads as well: another connection's change of a
// font shows at the next read, through the same handle and a new lookup.
// A cached read compares only the change counter and the checksum of the log's
// header: a commit made after the log was checkpointed and started afresh
// (its frame count back near the start, new salts) must show at the next
// read like any other.
TEST_F(Handles, CachedReadsSeeCommitsAfterTheLogStartsAfresh) {
  B_ObjOcc first = NewObject("one", 7, {1, 2});
  auto other = Open();
  B_ObjOcc theirs;
  ASSERT_TRUE(theirs.transform(other->GetObject(first.GetOID())));
  // A plain SQLite connection beside the library's two, there only to checkpoint the log.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(Path().c_str(), &raw), SQLITE_OK);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    std::list<B_DbObject> occs;
    model().GetOccs(occs, 0);  // keeps the position
    // Moves the whole log into the database file and cuts the log to nothing, so the commit in the
    // next line begins a new one.
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    // The position goes from {1, 2} to {0, 0}, {10, 20}, {20, 40} and {30, 60}. It differs from
    // the last one in each round, so a stale read cannot pass by chance.
    theirs.Position({10 * i, 20 * i});
    EXPECT_EQ(first.Position(), (bPosition_t{10 * i, 20 * i}));
  }
  sqlite3_close(raw);
}

TEST_F(Handles, FontsKeptBetweenReadsFollowLaterCommits) {
  B_Font f = fss.GetDefaultFont(en, 0);
  ASSERT_NE(f.GetOID().Value(), 0u);
  const std::string face = f.FaceName();
  const int32_t height = f.Logfont().lfHeight;

  auto other = Open();
  B_KestRoot theirRoot = B_KestRoot::GetKestRoot(*other, 0);
  bLogfont_t lf{};
  lf.lfHeight = height + 7;
  // Face and height are both chosen to differ from the present ones, whatever those are, so an old
  // answer cannot look right.
  std::strcpy(lf.lfFaceName, face == "Mono" ? "Serif" : "Mono");
  B_Font theirs = theirRoot.GetDefaultFontStyleSheet(0).SetFont(theirRoot.GetLanguage(1033, 0), lf);
  // SetFont changes the font that is already there and keeps its id, which is why the handle taken
  // earlier can show the new face and height.
  EXPECT_EQ(theirs.GetOID(), f.GetOID());
  EXPECT_EQ(f.FaceName(), lf.lfFaceName);
  EXPECT_EQ(f.Logfont().lfHeight, height + 7);
  EXPECT_EQ(fss.GetDefaultFont(en, 0).FaceName(), lf.lfFaceName);
}

TEST_F(Handles, AListingAgainSeesEveryChangeSinceTheLast) {
  B_ObjOcc a = NewObject("a", 7, {1, 1});
  B_ObjOcc b = NewObject("b", 7, {2, 2});
  B_ObjDef aDef;
  ASSERT_TRUE(aDef.transform(a.Definition(0)));
  // A second occurrence of a's definition: its values are listed once.
  B_ObjOcc a2 = db->CreateObjOcc(model(), aDef, 12, {3, 3}, {300, 150});
  // Stands in for the ids in the expected texts; the capital A is the second occurrence of a's
  // definition.
  std::map<uint32_t, char> name = {{a.GetOID().Value(), 'a'}, {b.GetOID().Value(), 'b'}, {a2.GetOID().Value(), 'A'}};
  // Writes each object occurrence as its letter, its x position, a colon before each value, the
  // number of linked models after a hash if there are any, and a space. So "a10:a:described#1 " is
  // a at x 10 with two values and one linked model.
  auto listing = [&] {
    std::list<B_DbObject> occs;
    long n = model().GetOccs(occs, 0);
    EXPECT_EQ(n, static_cast<long>(occs.size()));
    std::string s;
    for (auto& o : occs) {
      B_ObjOcc occ;
      if (!occ.transform(o)) continue;
      auto it = name.find(o.GetOID().Value());
      // An occurrence nobody entered in the map shows as a question mark, so an unexpected one
      // makes the comparison fail instead of going unseen.
      s += it == name.end() ? '?' : it->second;
      s += std::to_string(occ.Position().x);
      B_AttrDefObject def;
      def.transform(occ.Definition(0));
      std::list<B_AttrDef> values;
      def.GetAttrDefs(values, {1, 2}, {en}, 0);
      for (auto& v : values) s += ":" + v.ValueAsString();
      B_ObjDef linking;
      std::list<B_Model> linked;
      if (linking.transform(occ.Definition(0)) && linking.GetLinkedModels(linked, 0) > 0)
        s += "#" + std::to_string(linked.size());
      s += ' ';
    }
    return s;
  };
  const long modelType = model().TypeNum();
  EXPECT_EQ(listing(), "a1:a b2:b A3:a ");
  EXPECT_EQ(model().TypeNum(), modelType);  // kept with the listing
  EXPECT_EQ(listing(), "a1:a b2:b A3:a ");  // from what was kept

  auto other = Open();
  B_Model theirModel;
  ASSERT_TRUE(theirModel.transform(other->GetObject(model().GetOID())));
  B_ObjOcc theirA;
  ASSERT_TRUE(theirA.transform(other->GetObject(a.GetOID())));
  theirA.Position({10, 10});
  EXPECT_EQ(listing(), "a10:a b2:b A3:a ");
  other->MoveOcc(theirA, B_Database::kToFront);
  // The front is the end of the listing, so a moves behind A.
  EXPECT_EQ(listing(), "b2:b A3:a a10:a ");
  other->DeleteObject(other->GetObject(b.GetOID()));
  B_AttrDefObject theirDef;
  ASSERT_TRUE(theirDef.transform(other->GetObject(aDef.GetOID())));
  theirDef.CreateAttrTextDef(2, B_KestRoot::GetKestRoot(*other, 0).GetLanguage(1033, 0), "described");
  // Occurrence b is gone, and the new value shows twice because A and a share one definition.
  EXPECT_EQ(listing(), "A3:a:described a10:a:described ");

  // Queued in a bracket of this process, on this connection or another.
  db->BeginBracket();
  B_ObjOcc c = db->CreateObjOcc(model(), aDef, 12, {4, 4}, {300, 150});
  // Entered before the next listing, which would otherwise print a question mark for it.
  name[c.GetOID().Value()] = 'c';
  EXPECT_EQ(listing(), "A3:a:described a10:a:described c4:a:described ");
  db->EndBracket();
  EXPECT_EQ(listing(), "A3:a:described a10:a:described c4:a:described ");
  other->BeginBracket();
  B_ObjDef theirNew = other->CreateObjDef(7, B_KestRoot::GetKestRoot(*other, 0).RootGroup(0));
  B_ObjOcc d = other->CreateObjOcc(theirModel, theirNew, 12, {5, 5}, {300, 150});
  name[d.GetOID().Value()] = 'd';
  // The new definition was given no name, so d is written with its position alone.
  EXPECT_EQ(listing(), "A3:a:described a10:a:described c4:a:described d5 ");
  other->CancelBracket();
  EXPECT_EQ(listing(), "A3:a:described a10:a:described c4:a:described ");

  // A model linked to a definition by another connection.
  B_ObjDef theirADef;
  ASSERT_TRUE(theirADef.transform(other->GetObject(aDef.GetOID())));
  theirADef.LinkModel(theirModel);
  // The link belongs to the definition, so one LinkModel call shows at all three of its
  // occurrences.
  EXPECT_EQ(listing(), "A3:a:described#1 a10:a:described#1 c4:a:described#1 ");
  theirADef.UnlinkModel(theirModel);
  EXPECT_EQ(listing(), "A3:a:described a10:a:described c4:a:described ");
}

// A single-row read leaves its statement on the row until the next one: a
// list read next, through a statement of its own, must still start from
// the newest commit of every connection, not from that row's snapshot.
TEST_F(Handles, ListsAfterASingleRowReadSeeOtherConnectionsCommits) {
  B_ObjOcc occ = NewObject("one");
  auto other = Open();
  B_Group theirGroup = B_KestRoot::GetKestRoot(*other, 0).RootGroup(0);
  // Pairs a label for the trace with a read of a single row, whose result is dropped; it is run
  // only for the statement it leaves standing.
  struct Case {
    const char* read;
    std::function<void()> leaveARow;
  };
  const Case cases[] = {
      {"a name", [&] { model().FindAttrDef(1, en); }},
      {"a definition", [&] { occ.Definition(0); }},
      {"a position", [&] { occ.Position(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    std::list<B_Model> before;
    db->GetModels(before);
    c.leaveARow();
    other->CreateModel(1, theirGroup);
    std::list<B_Model> after;
    db->GetModels(after);
    // Exactly one more model than before, the one the other connection has just created.
    EXPECT_EQ(after.size(), before.size() + 1);
    c.leaveARow();
    // An earlier read of the lock table with its answer dropped, so that the next one has an older
    // state it could wrongly repeat.
    B_TestHooks::Locks(*db);
    ASSERT_TRUE(other->LockDocument(model().GetOID(), 1, 7));
    EXPECT_EQ(B_TestHooks::Locks(*db).size(), 1u) << "the lock table, read the same way";
    // Releases the lock before the last read, which must find the table empty again; this also
    // lets the next case start without a lock.
    other->UnlockDocument(model().GetOID(), 1, 7);
    c.leaveARow();
    EXPECT_TRUE(B_TestHooks::Locks(*db).empty());
  }
}
