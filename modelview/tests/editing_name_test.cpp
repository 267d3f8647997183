// The end of an in-place edit: naming a new item (every way out closes its
// change bracket once and tells the others of what stays), renaming a text,
// the uniqueness checks, and the object locks of a rename.
#include <docmanager/IDocManager.h>
#include <docmanager/INameCheck.h>
#include <kest/msgbox.h>
#include <shell/IAtriumNotify.h>

#include "EditFixture.h"

namespace edittest {
namespace {

// Answers every message box and remembers what was asked.
struct Boxes {
  // Static because the hook is a plain function that ignores its context argument. Two Boxes alive
  // at once would share one answer and one log, so each needs a scope of its own.
  static int answer;
  static std::vector<unsigned> asked;
  static int Hook(const char*, const char*, unsigned type, void*) {
    asked.push_back(type);
    return answer;
  }
  Boxes(int a) {
    answer = a;
    asked.clear();
    kest::SetMessageBoxHook(&Hook, nullptr);
  }
  // Takes the hook away whichever Boxes installed it, so an outer Boxes would lose its hook when
  // an inner one ends.
  ~Boxes() { kest::SetMessageBoxHook(nullptr, nullptr); }
};
int Boxes::answer = IDOK;
std::vector<unsigned> Boxes::asked;

// Routes the name checks of the first view to ia, where a test can set onCheck to refuse, replace
// or drop the item and read how many checks were made.
class NameTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    v1.m_pViewInteraction = &ia;
    // Attribute type 9 is the one the free texts of these tests carry, so it needs room for what
    // they type.
    method.attrTypes[9].maxLength = 200;
  }
  // Detaches ia first, so that nothing in the base teardown can reach it through the view.
  void TearDown() override {
    v1.m_pViewInteraction = nullptr;
    EditTest::TearDown();
  }
  // Walks the places, then the order within each place, and returns the first item that is a text
  // representation; null when the owner has none. The tests call it again after an edit instead of
  // keeping the old pointer.
  YModelTxtRep* TextOf(YHasPlacingRep* owner) {
    for (auto& [place, order] : owner->GetPlacedItems())
      for (auto& [n, item] : order)
        if (auto* t = dynamic_cast<YModelTxtRep*>(item)) return t;
    return nullptr;
  }
  Interactions ia;
};

// Every way out of naming a new object: the bracket is closed exactly once,
// the object is announced when it stays, and no creation is left pending.
TEST_F(NameTest, EveryExitOfNamingANewObjectClosesItsBracketOnce) {
  // Created before the rows run because one of them names it as the occurrence that replaces the
  // new one.
  B_ObjOcc other = NewObject("Existing", {3000, 3000});
  Build();
  // The two results are separate: stays means that the model holds one occurrence more, hintNew
  // counts the announcements of a new item. They differ in the replacement row, where the count
  // grows but no new item is announced.
  struct Row {
    const char* name;
    std::function<void(EditView&)> editor;  // empty: the editor cannot be opened
    bool stays;
    int hintNew;
  } rows[] = {
      {"the editor cannot be opened", {}, true, 1},
      {"committed", [](EditView& v) { v.Type("Approve"); }, true, 1},
      {"cancelled: an empty name", [](EditView& v) { v.Type("ignored", 0); }, true, 1},
      {"no lock at the end", [this](EditView& v) {
         // The refusal starts inside the editor. Set before NewNode it would stop the creation
         // itself, and the end of the naming would not be reached.
         doc->refuseLock = {kDocLockChangeInner};
         EXPECT_EQ(0, v.Type("Approve"));
         doc->refuseLock.clear();
       }, false, 0},
      {"no language", [this](EditView& v) {
         // Type answers 0 here and in the next row although the object stays, so a 0 does not mean
         // that the new item is gone.
         doc->noLanguage = true;
         EXPECT_EQ(0, v.Type("Approve"));
         doc->noLanguage = false;
       }, true, 1},
      {"the name text is refused", [this](EditView& v) {
         doc->refuse = {kSlotCreateAttrOccWithText};
         EXPECT_EQ(0, v.Type("Approve"));
         doc->refuse.clear();
       }, true, 1},
      {"another occurrence takes its place", [this, other](EditView& v) {
         // The handler is set during the edit and taken out again below, because ia serves all
         // rows and a leftover handler would decide the next one too.
         ia.onCheck = [other](YNameUniqueCheck& c) {
           c.m_bReplaced = 1;
           c.m_replacementOcc = other;
         };
         EXPECT_EQ(1, v.Type("Approve"));
         ia.onCheck = nullptr;
       }, true, 0},
      {"the controller drops it", [this](EditView& v) {
         ia.onCheck = [](YNameUniqueCheck& c) { c.m_bDropNew = 1; };
         EXPECT_EQ(0, v.Type("Approve"));
         ia.onCheck = nullptr;
       }, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Counted anew for each row because objects that stay pile up. The first row goes from 1 to 2
    // and the third ends at 4, so the row without a lock must start and end at 4.
    const size_t before = Occurrences();
    doc->begun = doc->ended = doc->cancelled = 0;
    doc->hints.clear();
    v1.editor = r.editor;
    POINT at{300, 300};
    // The editor callback runs inside this call, so the whole edit is over when it returns and the
    // checks below see the final state.
    v1.NewNode(kSymbol, at);
    // Either way of closing will do, but the sum must be 1: 0 would be a bracket left open, 2 one
    // closed twice.
    EXPECT_EQ(1, doc->ended + doc->cancelled);
    EXPECT_EQ(0, doc->Depth());
    EXPECT_EQ(r.stays ? before + 1 : before, Occurrences());
    EXPECT_EQ(r.hintNew, doc->Hints(kHintItemNew));
    EXPECT_EQ(nullptr, v1.m_pNewItemRep);
    EXPECT_EQ(Occurrences(), v1.m_reps.size()) << "this view shows what the model holds";
    // The second view is compared when a new item was announced; for the other rows the test
    // leaves open what it shows.
    if (r.hintNew) {
      EXPECT_EQ(Occurrences(), v2.m_reps.size()) << "and so does the other";
    }
    EXPECT_TRUE(doc->NoLocksHeld());
  }
}

// Unlike a new object, a free text is kept in each of these rows: the bracket is ended rather than
// cancelled, and one hint goes out even when a step is refused.
TEST_F(NameTest, EveryExitOfNamingANewFreeTextClosesItsBracketOnce) {
  Build();
  struct Row {
    const char* name;
    // 0 means that nothing is refused; the callback then leaves the refusal list alone.
    int refusedSlot;
    LRESULT result;
  } rows[] = {
      {"committed", 0, 1},
      {"its place is refused after the text was made", kSlotSetTextOccPosition, 0},
      {"its text is refused", kSlotCreateAttrOccWithText, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    doc->begun = doc->ended = doc->cancelled = 0;
    doc->hints.clear();
    v1.editor = [&](EditView& v) {
      // Refused from here on, when the text occurrence already exists, so the refusal hits the end
      // of the edit and not the creation.
      if (r.refusedSlot) doc->refuse = {r.refusedSlot};
      EXPECT_EQ(r.result, v.Type("A note"));
      doc->refuse.clear();
    };
    tagPOINT at{300, 300};
    v1.NewFFT(at);
    EXPECT_EQ(1, doc->ended);
    EXPECT_EQ(0, doc->Depth());
    EXPECT_EQ(1, doc->Hints(kHintItemNew)) << "the text stays, so the others see it";
    EXPECT_EQ(Occurrences(), v2.m_reps.size());
    EXPECT_EQ(nullptr, v1.m_pNewItemRep);
  }
}

// Types twice within one edit. The refused name must leave the new item and the open bracket in
// place, because the second name finishes that same edit.
TEST_F(NameTest, ARefusedNameKeepsTheEditingAndTheBracket) {
  // Assigns the flag on each check, so "Free" is expressly not refused.
  ia.onCheck = [](YNameUniqueCheck& c) { c.m_bRefused = c.m_strName == "Taken"; };
  std::vector<LRESULT> answers;
  v1.editor = [&](EditView& v) {
    answers.push_back(v.Type("Taken"));
    EXPECT_EQ(1, doc->Depth());
    EXPECT_NE(nullptr, v.m_pNewItemRep);
    answers.push_back(v.Type("Free"));
  };
  POINT at{300, 300};
  v1.NewNode(kSymbol, at);
  EXPECT_EQ((std::vector<LRESULT>{kDirectEditRefused, 1}), answers);
  EXPECT_EQ(0, doc->Depth());
}

// The limit in force is 20 characters: the first name has 21 and is refused with one message box,
// the second has exactly 20 and passes.
TEST_F(NameTest, DefaultNameIsNotCheckedAndLengthIsLimited) {
  Boxes boxes(IDOK);
  std::vector<LRESULT> answers;
  v1.editor = [&](EditView& v) {
    answers.push_back(v.Type("A name of 21 letters!"));
    answers.push_back(v.Type("A name of 20 letters"));
  };
  POINT at{300, 300};
  v1.NewNode(kSymbol, at);
  EXPECT_EQ((std::vector<LRESULT>{kDirectEditRefused, 1}), answers);
  EXPECT_EQ(1u, boxes.asked.size()) << "the name was too long";
  v1.editor = [&](EditView& v) { v.Type(method.defaultName); };
  v1.NewNode(kSymbol, at);
  // Three names were typed but one check was made: the overlong name is stopped before the check
  // and the default name skips it.
  EXPECT_EQ(1, ia.checks) << "only the typed name was handed to the check";
}

TEST_F(NameTest, DroppedFreeTextIsDeletedAsAFreeText) {
  ia.onCheck = [](YNameUniqueCheck& c) { c.m_bDropNew = 1; };
  v1.editor = [&](EditView& v) { EXPECT_EQ(0, v.Type("Scrap")); };
  tagPOINT at{300, 300};
  v1.NewFFT(at);
  // Compares the whole log, so a second deletion or one recorded under another kind would fail as
  // well.
  EXPECT_EQ((std::vector<std::string>{"text"}), doc->deletes);
  EXPECT_EQ(nullptr, v1.m_pNewItemRep);
  EXPECT_EQ(0u, Occurrences());
  EXPECT_TRUE(v1.m_reps.empty());
  EXPECT_EQ(1, doc->cancelled);
}

// A text without a value in the data language gets one of its own attribute type.
TEST_F(NameTest, RenamingATextWithoutAValueCreatesOneOfItsType) {
  // The definition gets no name value. The occurrence below still has a name text placed on it,
  // which is the state this test needs: a text to edit with nothing stored behind it.
  B_ObjDef def = db->CreateObjDef(kObjType, group);
  B_ObjOcc nameless = db->CreateObjOcc(model, def, kSymbol, {0, 0}, {400, 200});
  db->CreateAttrOcc(nameless, kNameAttr, fss, 0, 8, 1, 0);
  B_TextOcc note = db->CreateTextOcc(model, fss, {800, 800});
  db->CreateAttrOcc(note, 9, fss, 0, 5, 0, 0);
  // Built after both items exist. The free text was created last, so its representation is the
  // last one in the list, where the second row picks it up.
  Build();
  struct Row {
    const char* name;
    YHasPlacingRep* owner;
    B_AttrDefObject holder;
    long type;
  } rows[] = {
      {"an object's name", v1.ObjOf(nameless), def, kNameAttr},
      {"a free text", v1.m_reps.back(), B_AttrDefObject(), 9},
  };
  rows[1].holder.transform(note);
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Setting this pointer stands in for opening the edit box on an existing text; Type then
    // treats the input as a rename, not as the naming of a new item.
    v1.m_pEditTxtRep = TextOf(r.owner);
    ASSERT_NE(nullptr, v1.m_pEditTxtRep);
    EXPECT_EQ(1, v1.Type("Typed text"));
    EXPECT_EQ(nullptr, v1.m_pEditTxtRep);
    // Looked up again after the edit, so the checks read the text the view holds now.
    B_AttrOcc attr = TextOf(r.owner)->GetOcc();
    B_AttrDef value = attr.AttrDef(language);
    ASSERT_TRUE(value.IsValid());
    EXPECT_EQ(r.type, value.AttrTypeNum());
    EXPECT_EQ("Typed text", value.ValueAsString());
    EXPECT_EQ(CString("Typed text"), TextOf(r.owner)->GetValueText());
  }
  // The announcements lie in row order: 0 and 1 belong to the object's name, 2 and 3 to the free
  // text.
  ASSERT_EQ(4u, doc->announced.size()) << "created, then written, for each";
  EXPECT_EQ(16u, doc->announced[0].Bits);
  EXPECT_EQ(1u, doc->announced[1].Bits);
}

TEST_F(NameTest, RenameCancelledOrUnchangedWritesNothing) {
  B_ObjOcc a = NewObject("Same", {0, 0});
  Build();
  v1.m_pEditTxtRep = TextOf(v1.ObjOf(a));
  // The second argument 0 cancels the edit. The answer is still 1, as for a commit, so the proof
  // that nothing was written is the empty announcement list at the end.
  EXPECT_EQ(1, v1.Type("Other", 0));
  v1.m_pEditTxtRep = TextOf(v1.ObjOf(a));
  // Emptied so that whatever is recorded from here on belongs to the second edit.
  doc->held.clear();
  EXPECT_EQ(1, v1.Type("Same"));
  EXPECT_TRUE(doc->held.empty()) << "no lock for an unchanged text";
  EXPECT_TRUE(doc->announced.empty());
}

// The shell's document manager as far as the name check goes: its document
// object answers that "Taken" is taken.
class TakenNames : public IDocManager, public IDocManagerExt, public INameCheck {
 public:
  IBaseDoc* askedFor = nullptr;
  long askedType = 0;

  // Each answer is cast to the interface asked for, since every base has its own address within
  // the object. No reference is counted, because the shell that contains the object decides how
  // long it lives.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IDocManagerExt)) *out = static_cast<IDocManagerExt*>(this);
    else if (IsEqualGUID(iid, IID_INameCheck)) *out = static_cast<INameCheck*>(this);
    else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // Fixed counts: Release never deletes, which it must not do for an object that is a plain member
  // of NameShell.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  // Compares the exact spelling, so any name other than "Taken" is free.
  STDMETHOD_(long, CheckName)(const CString& name, long type, const B_Language&, long) override {
    askedType = type;
    return name == "Taken" ? KEST_NAME_TAKEN : KEST_NAME_FREE;
  }
  STDMETHOD(GetDocumentObject)(IBaseDoc* doc, IUnknown** object) override {
    askedFor = doc;
    *object = static_cast<INameCheck*>(this);
    return S_OK;
  }
  // The name check does without the rest: these calls fail and leave their out parameters
  // untouched, and the document count is 0.
  STDMETHOD(GetDatabaseConnect)(IDatabaseConnect**) override { return E_NOTIMPL; }
  STDMETHOD(RegisterDocument)(IBaseDoc*, IBaseDocKey*) override { return E_NOTIMPL; }
  STDMETHOD(UnregisterDocument)(IBaseDoc*) override { return E_NOTIMPL; }
  STDMETHOD(GetMethodManager)(IUnknown**) override { return E_NOTIMPL; }
  STDMETHOD_(long, GetDocumentCount)() override { return 0; }
  STDMETHOD(FindDocument)(IBaseDocKey*, IBaseDoc**) override { return E_NOTIMPL; }
};

class NameShell : public viewtest::FakeShell {
 public:
  TakenNames names;
  STDMETHOD_(IDocManager*, GetDocManager)() override { return &names; }
};

TEST_F(NameTest, ATakenNameIsKeptOnlyWhenTheUserSaysSo) {
  NameShell shell;
  TakenNames& names = shell.names;
  // The shell is a local variable, so the view has to let go of it before the test returns; the
  // last line does that.
  v1.m_pAtriumNotify = &shell;
  B_ObjOcc a = NewObject("Mine", {0, 0});
  Build();
  {
    // In a block of its own, so that this hook is gone before the next Boxes installs the one that
    // answers yes.
    Boxes no(IDNO);
    v1.m_pEditTxtRep = TextOf(v1.ObjOf(a));
    EXPECT_EQ(kDirectEditRefused, v1.Type("Taken"));
    EXPECT_NE(nullptr, v1.m_pEditTxtRep) << "the box stays open";
    EXPECT_EQ(1u, no.asked.size());
  }
  {
    Boxes yes(IDYES);
    // The edit pointer is not set again: the refused edit is still open, and this input continues
    // it.
    EXPECT_EQ(1, v1.Type("Taken"));
  }
  B_ObjDef def;
  def.transform(a.Definition(0));
  std::list<B_AttrOcc> attrs;
  a.GetAttrOccs(attrs, 0);
  EXPECT_EQ("Taken", attrs.front().AttrDef(language).ValueAsString());
  EXPECT_EQ(static_cast<IBaseDoc*>(doc.get()), names.askedFor) << "the check of this document's database";
  // The check receives the type of the object, not that of its name attribute.
  EXPECT_EQ(kObjType, names.askedType);
  v1.m_pAtriumNotify = nullptr;
}

// A database error after an object lock gives the lock back.
TEST_F(NameTest, RenameGivesBackObjectLocksWhenTheDatabaseFails) {
  Boxes boxes(IDOK);
  B_ObjDef bare = db->CreateObjDef(kObjType, group);
  B_ObjOcc nameless = db->CreateObjOcc(model, bare, kSymbol, {0, 0}, {400, 200});
  db->CreateAttrOcc(nameless, kNameAttr, fss, 0, 8, 1, 0);
  B_ObjOcc named = NewObject("Named", {1000, 0});
  Build();
  // The two objects reach different steps: the first has no name value, so one must be created
  // under its owner, while the second has a value that is locked and rewritten.
  for (B_ObjOcc* occ : {&nameless, &named}) {
    SCOPED_TRACE(occ == &named ? "after the value's lock" : "after the owner's lock");
    v1.m_pEditTxtRep = TextOf(v1.ObjOf(*occ));
    // Armed after the objects are built, so the first Store that fails belongs to the rename and
    // not to the setup.
    B_TestHooks::FailOnCall("Store", 1);
    EXPECT_EQ(0, v1.Type("Renamed"));
    B_TestHooks::Clear();
    // A row with scope 0 counts as a lock left behind; rows with another scope are accepted.
    for (const auto& row : B_TestHooks::Locks(*db)) EXPECT_NE(0, row.scope) << "object " << row.oid << " still locked";
  }
}

}  // namespace
}  // namespace edittest
