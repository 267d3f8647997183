// The document core on a temporary model database server, with the connection
// service loaded by ProgID as in the program: views, locks, brackets,
// refusals and announcements.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <YDocCoreTestHooks.h>
#include <YDocJoin.h>
#include <dbconnect/IDatabaseConnect.h>
#include <modeldoc/IDocContext.h>
#include <modeldoc/IDocExtra.h>
#include <modeldoc/IModelDoc.h>
#include <modeldoc/UpdateHints.h>
#include <objbase.h>
#include <view/IBaseView.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbfixture.h"

using namespace doctest;

namespace {

// A view that records its hints; onUpdate runs inside Update.
class View final : public IBaseView {
 public:
  // The pointers are kept for comparing identities; the tests do not follow them.
  struct Heard {
    IBaseView* sender;
    long hint;
    void* data;
  };
  std::vector<Heard> heard;
  std::function<void()> onUpdate;
  // The one reference stands for the test that has the view on its stack. Release never deletes,
  // so a count back at 1 shows that the document kept nothing.
  ULONG refs = 1;
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IBaseView)) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD_(IBaseDoc*, GetBaseDoc)() override { return nullptr; }
  STDMETHOD_(long, Update)(IBaseView* sender, long hint, void* data) override {
    // The record is made before the callback runs, so a callback sees size 1 during its first
    // hint, and a hint whose callback throws is still counted.
    heard.push_back({sender, hint, data});
    if (onUpdate) onUpdate();
    return 0;
  }
  STDMETHOD_(UINT, GetResourceID)() override { return 0; }
  STDMETHOD_(long, Close)() override { return 0; }
  STDMETHOD_(long, QuerySelection)(long*, ostk::list<ISelectObject*>*) override { return 1; }
  STDMETHOD_(long, QuerySelectionType)(long*) override { return 1; }
};

class Doc final : public YDocJoin<CDocument> {
 public:
  // With auto-delete on, CDocument would delete itself on closing and the delete in Closer would
  // then hit freed memory.
  Doc() { m_bAutoDelete = FALSE; }
  void Serialize(CArchive&) override {}
  IModelDoc* Model() { return Iface<IModelDoc>(IID_IModelDoc); }
  IDocContext* Context() { return Iface<IDocContext>(IID_IDocContext); }

 private:
  template <class I>
  I* Iface(REFIID iid) {
    I* p = Query<I>(m_pBaseDoc, iid);
    if (p) p->Release();  // the document keeps it alive
    return p;
  }
};

class DocCore : public doctest::DbFixture {
 protected:
  // Closes before deleting, also for a document that failed to open. Some tests close a document
  // themselves, so closing a second time has to be harmless.
  struct Closer {
    void operator()(Doc* d) const {
      d->OnCloseDocument();
      delete d;
    }
  };

  void SetUp() override {
    // The hooks are static and outlive a single test, so refusals or records left by an earlier
    // one are dropped before anything is opened.
    YDocCoreTestHooks::Clear();
    YDocCoreTestHooks::RecordBroadcasts();
    DbFixture::SetUp();
  }

  void TearDown() override {
    // The documents go first because the base TearDown expects the last reference to the
    // connection service to be its own.
    docs.clear();
    DbFixture::TearDown();
    YDocCoreTestHooks::Clear();
  }

  // An open model document, closed and deleted by the fixture.
  Doc* Open(B_OID oid) {
    // The unique_ptr cleans up when opening is refused. On success the fixture becomes the owner,
    // and the pointer returned is good until docs is cleared.
    std::unique_ptr<Doc, Closer> doc(new Doc);
    if (!doc->OnOpenDocument(Key(oid), info)) return nullptr;
    docs.push_back(std::move(doc));
    return docs.back().get();
  }

  // Creates an object whose top left corner is at x and 100; x = 50 reads back as position {50,
  // 100}. The handle belongs to this document's connection.
  static B_ObjOcc NewObj(Doc* doc, int x = 100) {
    ObjOccPlacement p{1, x, 100, 200, 100};
    B_ObjOcc occ;
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one.
    EXPECT_EQ(0, doc->Model()->CreateObjOcc(occ, kObjType, &p));
    return occ;
  }

  std::vector<std::unique_ptr<Doc, Closer>> docs;
};

TEST_F(DocCore, AChangeUnderLocksReachesTheOtherViewNotTheSender) {
  Doc* doc = Open(modelOid);
  ASSERT_NE(nullptr, doc);
  ASSERT_NE(nullptr, doc->Model());
  EXPECT_NE(nullptr, doc->GetSafeAtriumNotify()) << "a stand-in shell when none was given";
  EXPECT_TRUE(doc->m_bSavePermission);
  View a, b;
  IBaseDoc* base = doc->GetBaseDoc();
  ASSERT_EQ(0, base->RegisterView(&a));
  ASSERT_EQ(0, base->RegisterView(&b));

  ASSERT_TRUE(base->Lock(kDocLockChange, 0));
  ASSERT_TRUE(base->Lock(kDocLockChangeInner, 0));
  ASSERT_EQ(0, doc->Model()->BeginChange());
  EXPECT_EQ(1, YDocCoreTestHooks::BracketDepth(base));
  B_ObjOcc occ = NewObj(doc);
  B_DbObject data = occ;
  // View a is named as the sender and must be left out, while b receives the same data pointer.
  // The address is compared below, so data has to stay in scope until then.
  base->UpdateAllViews(&a, kHintItemNew, &data);
  base->Unlock(kDocLockChangeInner, 0);
  base->Unlock(kDocLockChange, 0);
  ASSERT_EQ(0, doc->Model()->EndChange());
  EXPECT_EQ(0, YDocCoreTestHooks::BracketDepth(base));

  EXPECT_TRUE(a.heard.empty());
  ASSERT_EQ(1u, b.heard.size());
  EXPECT_EQ(&a, b.heard[0].sender);
  EXPECT_EQ(kHintItemNew, b.heard[0].hint);
  EXPECT_EQ(&data, b.heard[0].data);
  // Counted over a separate connection once the outer bracket has ended, so this shows the object
  // is committed without a save.
  EXPECT_EQ(1, CountOccs(modelOid));
  // There is one entry although two views are registered and an object was created: the write
  // sends no hint by itself, the caller has to.
  ASSERT_EQ(1u, YDocCoreTestHooks::Broadcasts().size());
  EXPECT_EQ(kHintItemNew, YDocCoreTestHooks::Broadcasts()[0].hint);

  base->UnregisterView(&b);
  base->UpdateAllViews(nullptr, kHintRebuild, nullptr);
  EXPECT_EQ(1u, a.heard.size()) << "a null sender reaches every view";
  EXPECT_EQ(1u, b.heard.size()) << "an unregistered view hears nothing";
  base->UnregisterView(&a);
}

TEST_F(DocCore, ACancelledBracketLeavesTheDatabaseAsBefore) {
  Doc* doc = Open(modelOid);
  ASSERT_NE(nullptr, doc);
  IModelDoc* m = doc->Model();
  // Both objects are created outside a bracket and are therefore committed at once; they are the
  // state that the cancel must restore.
  B_ObjOcc kept = NewObj(doc, 50);
  B_ObjOcc doomed = NewObj(doc, 900);
  ASSERT_EQ(2, CountOccs(modelOid));

  ASSERT_EQ(0, m->BeginChange());
  NewObj(doc, 400);
  EXPECT_EQ(0, m->SetObjOccPosition(kept, CPoint(700, 800)));
  ASSERT_EQ(0, m->BeginChange());  // nested: merged into the outer one
  EXPECT_EQ(0, m->DeleteObjOcc(doomed));
  // Ending the inner bracket must not commit, or the deletion would survive the cancel of the
  // outer one.
  ASSERT_EQ(0, m->EndChange());
  // A view writing through a handle while the bracket is open.
  bPen_t pen;
  pen[0] = 1;
  pen[1] = 0x00FF00;
  // This write goes past IModelDoc, straight through the handle. It is undone all the same, since
  // the bracket covers the document's whole connection.
  kept.Pen(pen);
  ASSERT_EQ(0, m->CancelChange());

  // Two would also come out if nothing had been undone (2 + 1 created - 1 deleted), so the checks
  // on position, pen and the deleted handle below carry the proof.
  EXPECT_EQ(2, CountOccs(modelOid));
  EXPECT_EQ((bPosition_t{50, 100}), kept.Position());
  EXPECT_EQ(0, kept.Pen()[0]);
  EXPECT_TRUE(doomed.IsValid());
  EXPECT_NE(0, m->EndChange()) << "no bracket is open";
}

TEST_F(DocCore, ChangeLocksExcludeOtherDocumentsAndAreReentrantForTheirOwn) {
  Doc* one = Open(modelOid);
  Doc* two = Open(modelOid);
  Doc* elsewhere = Open(otherModelOid);
  ASSERT_TRUE(one && two && elsewhere);
  IBaseDoc* a = one->GetBaseDoc();
  IBaseDoc* b = two->GetBaseDoc();
  B_ObjOcc occ = NewObj(two);
  // The creation above left this document holding the change lock; without the save the first Lock
  // through a would be refused.
  ASSERT_TRUE(two->DoFileSave()) << "saved, it keeps no lock";

  ASSERT_TRUE(a->Lock(kDocLockChange, 0));
  // The same document now holds the lock twice and has to give it back twice.
  EXPECT_TRUE(a->Lock(kDocLockChange, 0)) << "re-entrant within the document";
  EXPECT_FALSE(b->Lock(kDocLockChange, 0));
  EXPECT_TRUE(elsewhere->GetBaseDoc()->Lock(kDocLockChange, 0)) << "another model";
  EXPECT_TRUE(b->Lock(kDocLockGraph, 0));
  b->Unlock(kDocLockGraph, 0);
  EXPECT_NE(0, two->Model()->SetObjOccPosition(occ, CPoint(5, 5))) << "refused, not thrown";
  EXPECT_EQ(0, one->Model()->SetObjOccPosition(occ, CPoint(6, 6))) << "the holder writes";
  // The write made document one keep the change lock on its own account. Saving ends that, so only
  // the two counts taken by Lock remain for the checks that follow.
  ASSERT_TRUE(one->DoFileSave());

  ASSERT_TRUE(a->Lock(kDocLockChangeInner, 0));
  EXPECT_FALSE(b->Lock(kDocLockGraph, 0)) << "kind 0 waits for another's kind 2";
  a->Unlock(kDocLockChangeInner, 0);
  // The count goes from 2 to 1 here, which still shuts the other document out; the next Unlock
  // brings it to 0.
  a->Unlock(kDocLockChange, 0);
  EXPECT_FALSE(b->Lock(kDocLockChange, 0)) << "still held once";
  a->Unlock(kDocLockChange, 0);
  a->Unlock(kDocLockChange, 0);  // not held: nothing
  EXPECT_TRUE(b->Lock(kDocLockChange, 0));
  b->Unlock(kDocLockChange, 0);
  EXPECT_EQ(0, two->Model()->SetObjOccPosition(occ, CPoint(7, 7))) << "a write needs no lock of its own";
}

// A model changed in one document stays locked for changes in every other
// until that document is saved or closed: each write commits at once, but
// the others' pictures of the model are older than it.
TEST_F(DocCore, AChangedModelRefusesOthersChangesUntilItIsSavedOrClosed) {
  // Later code takes only the object's id from this handle, because each document needs a handle
  // from its own connection.
  B_ObjOcc occ;
  {
    Doc* maker = Open(modelOid);
    ASSERT_NE(nullptr, maker);
    occ = NewObj(maker);
    ASSERT_TRUE(maker->DoFileSave());
  }
  // One way of changing the model, paired with the way the editor then lets go of it. The function
  // receives the editor and the object as seen through the editor's connection.
  struct Case {
    const char* what;
    bool save;  // else closed
    std::function<void(Doc*, B_ObjOcc&)> change;
  };
  const Case cases[] = {
      // a write outside any lock, as alignment makes
      {"written, saved", true, [](Doc* d, B_ObjOcc& o) { EXPECT_EQ(0, d->Model()->SetObjOccPosition(o, CPoint(4, 4))); }},
      {"written, closed", false, [](Doc* d, B_ObjOcc& o) { EXPECT_EQ(0, d->Model()->SetObjOccPosition(o, CPoint(4, 4))); }},
      // a value written through the handles by a view, then announced
      {"announced, saved", true, [](Doc* d, B_ObjOcc& o) {
         // Nothing is written through IModelDoc here: the announcement alone must mark the
         // document as modified and make it keep the lock.
         ostk::list<DbChangeRecord> changes;
         changes.push_back(DbChangeRecord{1, DbObjectRef{o.Definition(0).GetOID(), static_cast<int32_t>(kClsObjDef)},
                                          DbObjectRef{}});
         d->Model()->AnnounceChanges(changes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Doc* editor = Open(modelOid);
    Doc* other = Open(modelOid);
    ASSERT_TRUE(editor && other);
    IBaseDoc* mine = editor->GetBaseDoc();
    IBaseDoc* theirs = other->GetBaseDoc();
    B_Database* editorDb = nullptr;
    B_Database* otherDb = nullptr;
    ASSERT_EQ(0, editor->Context()->GetDatabase(&editorDb));
    ASSERT_EQ(0, other->Context()->GetDatabase(&otherDb));
    B_ObjOcc ours, seen;  // the object through each document's connection
    ASSERT_TRUE(ours.transform(editorDb->GetObject(occ.GetOID())));
    ASSERT_TRUE(seen.transform(otherDb->GetObject(occ.GetOID())));
    // Shows that nothing is left over from the previous case; the lock is given back at once so
    // that it cannot influence the change.
    ASSERT_TRUE(theirs->Lock(kDocLockChange, 0)) << "before the change";
    theirs->Unlock(kDocLockChange, 0);

    c.change(editor, ours);
    EXPECT_TRUE(editor->IsModified());
    EXPECT_FALSE(theirs->Lock(kDocLockChange, 0));
    // The refusal must also hold for a write that takes no lock beforehand.
    EXPECT_NE(0, other->Model()->SetObjOccPosition(seen, CPoint(5, 5)));
    EXPECT_TRUE(theirs->Lock(kDocLockGraph, 0)) << "the other still reads the model";
    theirs->Unlock(kDocLockGraph, 0);
    // The editor's own views take and give back the lock as before; that
    // does not end what the change keeps.
    ASSERT_TRUE(mine->Lock(kDocLockChange, 0));
    mine->Unlock(kDocLockChange, 0);
    mine->Unlock(kDocLockChange, 0);  // one too many: still kept
    EXPECT_EQ(0, editor->Model()->SetObjOccPosition(ours, CPoint(6, 6)));
    EXPECT_FALSE(theirs->Lock(kDocLockChange, 0));
    // The other document is refused changes but not kept from reading: the editor's move to {6, 6}
    // is visible to it before any save.
    EXPECT_EQ((bPosition_t{6, 6}), seen.Position());

    if (c.save) {
      ASSERT_TRUE(editor->DoFileSave());
    } else {
      // From here on the editor has no base document, which is why mine is used again only in the
      // saved cases.
      editor->OnCloseDocument();
    }
    ASSERT_TRUE(theirs->Lock(kDocLockChange, 0));
    theirs->Unlock(kDocLockChange, 0);
    // With the editor saved or closed, the other may write, and by doing so it becomes the one
    // that keeps the lock.
    EXPECT_EQ(0, other->Model()->SetObjOccPosition(seen, CPoint(7, 7)));
    EXPECT_EQ((bPosition_t{7, 7}), seen.Position());
    if (c.save) {
      EXPECT_FALSE(mine->Lock(kDocLockChange, 0)) << "now the other has changed it";
    }
    // Closes both documents, so the lock kept by the last write does not reach into the next case.
    docs.clear();
  }
}

// The other process: this program again, running only this test, which holds
// change lock 1 on the model named by DOCCORE_HOLD ("data root|server|oid")
// and says so on its standard output until it is killed.
TEST(DocCoreOtherProcess, HoldsTheChangeLock) {
  const char* hold = std::getenv("DOCCORE_HOLD");
  // In an ordinary run of the whole program the variable is not set, and the test steps aside
  // instead of blocking forever.
  if (hold == nullptr) GTEST_SKIP() << "run by the cross-process test only";
  std::string holderArgs = hold;
  // The first and the last bar delimit the server name. With "/data|docs1_1|42" they are at 5 and
  // 13, which gives the root "/data", the seven characters "docs1_1" and the id 42.
  size_t a = holderArgs.find('|'), b = holderArgs.rfind('|');
  // Must be set before the database is opened, so that this process finds the same data as the one
  // that started it.
  setenv("KEST_DATA_DIR", holderArgs.substr(0, a).c_str(), 1);
  B_Database h;
  h.OpenDb(holderArgs.substr(a + 1, b - a - 1).c_str(), "models");
  B_OID model(static_cast<uint32_t>(std::stoul(holderArgs.substr(b + 1))));
  const char code = h.LockDocument(model, kDocLockChange, 77) ? 'L' : 'R';
  // A direct write is not buffered, so the waiting parent gets the byte at once although this
  // process never ends by itself.
  if (write(1, &code, 1) != 1) _exit(3);
  // pause returns after a handled signal, so it is called again; the lock must last until the
  // process is killed.
  for (;;) pause();
}

TEST_F(DocCore, ChangeLocksAreRefusedWhileAnotherProcessHoldsThem) {
  Doc* doc = Open(modelOid);
  ASSERT_NE(nullptr, doc);
  int p[2];
  ASSERT_EQ(0, pipe(p));
  const std::string holderArgs = std::string(std::getenv("KEST_DATA_DIR")) + "|" + static_cast<const char*>(server) + "|" +
                           std::to_string(modelOid.Value());
  pid_t child = fork();
  // The child runs the program afresh through exec, so it opens a connection of its own instead of
  // working with the state copied by fork.
  if (child == 0) {
    dup2(p[1], 1);
    close(p[0]);
    setenv("DOCCORE_HOLD", holderArgs.c_str(), 1);
    // The filter selects the holder test alone. Brief output matters because standard output is
    // the pipe: the first byte the parent reads has to be the holder's answer, not a gtest banner.
    execl("/proc/self/exe", "doccore-holder", "--gtest_filter=DocCoreOtherProcess.*", "--gtest_brief=1",
          static_cast<char*>(nullptr));
    // Reached only when exec fails. Leaving by _exit avoids running the parent's tests and
    // clean-up in the child.
    _exit(4);
  }
  // The parent gives up its write end; otherwise a child that died early would leave the read
  // below waiting forever instead of returning 0.
  close(p[1]);
  char code = 0;
  // Blocks until the holder has tried for the lock, so no delay has to be guessed.
  ASSERT_EQ(1, read(p[0], &code, 1));
  ASSERT_EQ('L', code);
  EXPECT_FALSE(doc->GetBaseDoc()->Lock(kDocLockChange, 0));
  B_ObjOcc occ;
  ObjOccPlacement place{1, 0, 0, 10, 10};
  EXPECT_NE(0, doc->Model()->CreateObjOcc(occ, kObjType, &place)) << "a write is refused too";
  // SIGKILL gives the holder no chance to unlock. Waiting for it ensures that the process is
  // really gone before the lock is tried again.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(p[0]);
  EXPECT_TRUE(doc->GetBaseDoc()->Lock(kDocLockChange, 0)) << "a dead owner's locks are cleared";
  doc->GetBaseDoc()->Unlock(kDocLockChange, 0);
}

TEST_F(DocCore, BroadcastsSurviveViewsThatLeaveThrowOrBroadcastAgain) {
  Doc* doc = Open(modelOid);
  ASSERT_NE(nullptr, doc);
  IBaseDoc* base = doc->GetBaseDoc();
  View first, thrower, leaver, late, last;
  // Throws on the first hint only, so a second entry proves that the view was still served
  // afterwards.
  thrower.onUpdate = [&] {
    if (thrower.heard.size() == 1) throw std::runtime_error("view failed");
  };
  // Changes the list of views in the middle of a round and then starts a nested one. The size
  // check limits that to the first hint, so the rounds cannot nest without end.
  leaver.onUpdate = [&] {
    base->UnregisterView(&last);
    base->RegisterView(&late);
    if (leaver.heard.size() == 1) base->UpdateAllViews(&leaver, kHintItemChanged, nullptr);
  };
  // The order of registration matters: last comes after leaver, so it is removed before the outer
  // round reaches it.
  for (View* v : {&first, &thrower, &leaver, &last}) base->RegisterView(v);
  // The outer hint goes to first, thrower and leaver; leaver then sends the nested one, which goes
  // to first, thrower and late. That gives counts of 2, 2, 1 and 1, and 0 for last.
  base->UpdateAllViews(nullptr, kHintItemDeleted, nullptr);

  // The nested hint 1 reached the others at once; the outer 14 went on after it.
  ASSERT_EQ(2u, first.heard.size());
  EXPECT_EQ(kHintItemDeleted, first.heard[0].hint);
  EXPECT_EQ(kHintItemChanged, first.heard[1].hint);
  EXPECT_EQ(2u, thrower.heard.size()) << "its exception did not stop the broadcast";
  EXPECT_EQ(1u, leaver.heard.size()) << "the sender of the nested hint";
  EXPECT_TRUE(last.heard.empty()) << "unregistered before its turn";
  ASSERT_EQ(1u, late.heard.size()) << "registered during the outer round: only the nested one";
  // The view named last is missing here because leaver has already unregistered it.
  for (View* v : {&first, &thrower, &leaver, &late}) {
    base->UnregisterView(v);
    EXPECT_EQ(1u, v->refs) << "no reference kept";
  }
}

TEST_F(DocCore, RefusalsAreAnswersAndChangeFailedRebuildsEveryView) {
  Doc* doc = Open(modelOid);
  ASSERT_NE(nullptr, doc);
  IModelDoc* m = doc->Model();
  B_ObjOcc occ = NewObj(doc);
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  // A second connection plays the part of another user who holds a lock on the same object.
  B_Database other;
  other.OpenDb(server, "models");
  B_DbObject holder = other.GetObject(occ.GetOID());  // releases its lock when it goes
  std::vector<Case> cases = {
      {"test hook on the slot", [] { YDocCoreTestHooks::RefuseSlot(kSlotSetObjOccBrush); }},
      {"object lock of another connection", [&] { holder.Lock(1); }},
  };
  for (const Case& c : cases) {
    c.arrange();
    // Read anew for each case, so the comparison after the refusal is with the value just before
    // the attempt.
    const bBrush_t before = occ.Brush();
    bBrush_t brush = before;
    brush[1] = 0x123456;
    EXPECT_NE(0, m->SetObjOccBrush(occ, &brush)) << c.what;
    EXPECT_EQ(before, occ.Brush()) << c.what;
  }

  // The number says which call is refused: the first Lock of this kind succeeds and the second
  // fails.
  YDocCoreTestHooks::RefuseLock(kDocLockChangeInner, 2);
  EXPECT_TRUE(doc->GetBaseDoc()->Lock(kDocLockChangeInner, 0));
  doc->GetBaseDoc()->Unlock(kDocLockChangeInner, 0);
  EXPECT_FALSE(doc->GetBaseDoc()->Lock(kDocLockChangeInner, 0)) << "the second call";

  View a, b;
  doc->GetBaseDoc()->RegisterView(&a);
  doc->GetBaseDoc()->RegisterView(&b);
  // Query returns a counted pointer, which is released below so that the document can be destroyed
  // when it is closed.
  IDocExtra* extra = Query<IDocExtra>(doc->GetBaseDoc(), IID_IDocExtra);
  ASSERT_NE(nullptr, extra);
  extra->ChangeFailed();
  extra->Release();
  for (View* v : {&a, &b}) {
    ASSERT_EQ(1u, v->heard.size());
    EXPECT_EQ(kHintRebuild, v->heard[0].hint);
    EXPECT_EQ(nullptr, v->heard[0].sender);
    // The views live on the stack, so they have to be unregistered before the document can send
    // them anything more.
    doc->GetBaseDoc()->UnregisterView(v);
  }
}

// A creation whose brush write is refused is taken back as a whole by
// cancelling its bracket.
TEST_F(DocCore, CancellingAfterARefusedWriteLeavesNoNewObject) {
  Doc* doc = Open(modelOid);
  ASSERT_NE(nullptr, doc);
  IModelDoc* m = doc->Model();
  YDocCoreTestHooks::RefuseSlot(kSlotSetObjOccBrush);
  ASSERT_EQ(0, m->BeginChange());
  // The creation itself succeeds within the bracket, so at this point there is something to take
  // back.
  B_ObjOcc occ = NewObj(doc);
  bBrush_t brush = occ.Brush();
  ASSERT_NE(0, m->SetObjOccBrush(occ, &brush));
  // A refused write does not end the bracket; it is still open, and the caller has to cancel it.
  ASSERT_EQ(0, m->CancelChange());
  EXPECT_EQ(0, CountOccs(modelOid));
  B_Database h;
  h.OpenDb(server, "models");
  std::list<B_DbObject> defs;
  // This asks for the object definitions of the whole database. Empty is the right answer because
  // each test has a new server and this one creates a single object.
  h.GetDefinitions(defs, kClsObjDef);
  EXPECT_TRUE(defs.empty()) << "the definition went with it";
}

TEST_F(DocCore, AUserWithoutTheChangeRightMayNeitherWriteNorSave) {
  CString db = "models";
  // The fixture has logged ann in; her login is ended first, so that the document opens with bob's
  // rights.
  dbc->Logout(&server, &db);
  Login("bob");
  Doc* doc = Open(modelOid);
  // Reading is enough for opening; the missing change right shows only in the save permission and
  // the refused write.
  ASSERT_NE(nullptr, doc);
  EXPECT_FALSE(doc->m_bSavePermission);
  B_ObjOcc occ;
  ObjOccPlacement place{1, 0, 0, 10, 10};
  EXPECT_NE(0, doc->Model()->CreateObjOcc(occ, kObjType, &place));
  EXPECT_EQ(0, CountOccs(modelOid));
  // Refused by the core's own copy of the permission, before the document object is asked.
  EXPECT_FALSE(doc->DoFileSave());
}

TEST_F(DocCore, OpeningFailsWithoutALoginOrAModel) {
  // No object has this id, so opening must answer with a refusal and not let an exception out.
  Doc* wrongOid = Open(B_OID(999999));
  EXPECT_EQ(nullptr, wrongOid);
  CString db = "models";
  dbc->Logout(&server, &db);
  // The same model opens in other tests, so the missing login is the only reason for this refusal.
  EXPECT_EQ(nullptr, Open(modelOid));
}

TEST_F(DocCore, ANewDocumentMakesTheModelItsKeyDescribes) {
  constexpr long kNewType = 7;
  // For a new document the key's id carries the model type, here 7; opening replaces it with the
  // id of the model created.
  TestKey* key = Key(B_OID(kNewType));
  // This document is not put into docs, so it closes at the end of the test body, still before
  // TearDown checks the connection service.
  std::unique_ptr<Doc, Closer> doc(new Doc);
  ASSERT_TRUE(doc->OnNewDocument(key, info));
  ASSERT_NE(nullptr, doc->Model());
  EXPECT_EQ(kNewType, doc->Model()->GetModelTypeNum());
  EXPECT_EQ(doc->Model()->GetModel()->GetOID(), key->GetOid()) << "the key names the new model";
  EXPECT_EQ(key, doc->GetBaseDocKey());
  B_Database h;
  h.OpenDb(server, "models");
  B_Model stored;
  // Found over a separate connection without any save: the new model is committed when the
  // document is made.
  EXPECT_TRUE(stored.transform(h.GetObject(key->GetOid())));
}

TEST_F(DocCore, ClosingKeepsAnOpenBracketAndReleasesEveryLock) {
  Doc* doc = Open(modelOid);
  ASSERT_NE(nullptr, doc);
  ASSERT_TRUE(doc->GetBaseDoc()->Lock(kDocLockChange, 0));
  ASSERT_EQ(0, doc->Model()->BeginChange());
  // The new object is still inside an open bracket and under a change lock when the document is
  // closed.
  NewObj(doc);
  // While open the document manager keeps it with its key; closing takes it out.
  ASSERT_EQ(1u, manager->open.count(doc->GetBaseDoc()));
  EXPECT_EQ(doc->GetBaseDocKey(), manager->open[doc->GetBaseDoc()]);
  doc->OnCloseDocument();
  EXPECT_TRUE(manager->open.empty());
  EXPECT_EQ(nullptr, doc->GetBaseDoc());
  // Closing commits the open bracket instead of cancelling it, so the object is there for others.
  EXPECT_EQ(1, CountOccs(modelOid));
  B_Database h;
  h.OpenDb(server, "models");
  // Neither a lock nor a journal row may stay behind on the server, since no document is left to
  // clear them.
  EXPECT_TRUE(B_TestHooks::Locks(h).empty());
  EXPECT_EQ(0, B_TestHooks::JournalRows(h));
}

TEST_F(DocCore, AnnouncedValueChangesBecomeHintsForTheOtherDocumentsViews) {
  Doc* shown = Open(modelOid);
  // The editor shows a different model, so the hint has to cross from one open document to
  // another.
  Doc* editor = Open(otherModelOid);
  ASSERT_TRUE(shown && editor);
  B_ObjOcc occ = NewObj(shown);
  B_DbObject def = occ.Definition(0);
  View a, own;
  shown->GetBaseDoc()->RegisterView(&a);
  editor->GetBaseDoc()->RegisterView(&own);

  ostk::list<DbChangeRecord> changes;
  // The record names the object's definition, not its occurrence; the document that shows the
  // object turns it into a value hint.
  changes.push_back(DbChangeRecord{1, DbObjectRef{def.GetOID(), static_cast<int32_t>(kClsObjDef)}, DbObjectRef{}});
  ASSERT_EQ(0, editor->Model()->AnnounceChanges(changes));
  // The hint has arrived by the time AnnounceChanges returns; no message loop has to run in
  // between.
  ASSERT_EQ(1u, a.heard.size());
  EXPECT_EQ(kHintAttrValueChanged, a.heard[0].hint);
  EXPECT_EQ(nullptr, a.heard[0].sender);
  EXPECT_TRUE(own.heard.empty()) << "not handed back to the sender";

  changes.clear();
  // Neither the id nor the class is known to the core, so it falls back on the widest hint, which
  // makes the views rebuild instead of missing a change.
  changes.push_back(DbChangeRecord{4, DbObjectRef{B_OID(424242), 12345}, DbObjectRef{}});
  editor->Model()->AnnounceChanges(changes);
  ASSERT_EQ(2u, a.heard.size());
  EXPECT_EQ(kHintRebuild, a.heard[1].hint) << "what the core cannot map";
  shown->GetBaseDoc()->UnregisterView(&a);
  editor->GetBaseDoc()->UnregisterView(&own);
}

}  // namespace
