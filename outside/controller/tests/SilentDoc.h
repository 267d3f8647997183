// A base document and its model interface that answer 0 (or null) to every
// slot and note the name of each slot called; a test double overrides the
// slots it needs.
#pragma once

#include <doccore/IBaseDoc.h>
#include <modeldoc/IModelDoc.h>

#include "SilentLog.h"

// SilentLog is a virtual base so that a double deriving from this class and from SilentModelDoc
// has a single log pointer; with plain inheritance it would hold two, and the name log would be
// ambiguous. While log is null the slots still answer but note nothing. QueryInterface, AddRef and
// Release are not defined here and are left to the double.
class SilentBaseDoc : public IBaseDoc, public virtual SilentLog {
 public:
  STDMETHOD_(long, Reserved3)() override { return Seen<long>("Reserved3"); }
  STDMETHOD_(long, Reserved4)() override { return Seen<long>("Reserved4"); }
  // The string stays as the caller passed it, so a path read after this 0 is whatever it held
  // before.
  STDMETHOD_(long, GetPathName)(CString&) override { return Seen<long>("GetPathName"); }
  STDMETHOD_(BOOL, IsModified)() override { return Seen<BOOL>("IsModified"); }
  STDMETHOD_(long, SaveDocument)(CString) override { return Seen<long>("SaveDocument"); }
  // Reserved8, Reserved10, Reserved11 and Reserved12 exist in both classes with the same
  // signature. A double deriving from both that overrides one of them does so for both interfaces,
  // and the log entry does not tell which interface was called.
  STDMETHOD_(long, Reserved8)() override { return Seen<long>("Reserved8"); }
  // Only the name is noted, not the sender, hint or payload: AnnounceSelection and AnnounceItem
  // leave the same entry. A test that must tell them apart overrides this slot.
  STDMETHOD_(long, UpdateAllViews)(IBaseView*, long, void*) override { return Seen<long>("UpdateAllViews"); }
  STDMETHOD_(long, Reserved10)() override { return Seen<long>("Reserved10"); }
  STDMETHOD_(long, Reserved11)() override { return Seen<long>("Reserved11"); }
  STDMETHOD_(long, Reserved12)() override { return Seen<long>("Reserved12"); }
  // Neither argument is noted, so two different locks leave two equal "Lock" entries. A test of
  // which lock is taken, or of one that is refused, needs its own override.
  STDMETHOD_(long, Lock)(DocLockType, long) override { return Seen<long>("Lock"); }
  STDMETHOD_(long, Unlock)(DocLockType, long) override { return Seen<long>("Unlock"); }
  STDMETHOD_(long, Reserved15)() override { return Seen<long>("Reserved15"); }
  STDMETHOD_(long, RegisterView)(IBaseView*) override { return Seen<long>("RegisterView"); }
  STDMETHOD_(long, UnregisterView)(IBaseView*) override { return Seen<long>("UnregisterView"); }
};

// Each slot answers through Seen, whose R() is 0 for a long and null for a pointer. Reference
// arguments are never written, so a caller that reads 0 as success goes on with an occurrence or a
// list nobody filled. The override on each slot ties it to IModelDoc: a signature changed there
// stops this class from compiling.
class SilentModelDoc : public IModelDoc, public virtual SilentLog {
 public:
  STDMETHOD_(long, AttrValueCreated)(B_AttrOcc&) override { return Seen<long>("AttrValueCreated"); }
  STDMETHOD_(long, GetAttrDef)(const B_AttrOcc&, B_AttrDef&) override { return Seen<long>("GetAttrDef"); }
  // The list is left alone: a caller that passes an empty one sees a model without objects.
  STDMETHOD_(long, GetModelObjects)(ostk::list<B_DbObject>&) override { return Seen<long>("GetModelObjects"); }
  STDMETHOD_(long, Reserved6)() override { return Seen<long>("Reserved6"); }
  STDMETHOD_(long, Reserved7)() override { return Seen<long>("Reserved7"); }
  STDMETHOD_(long, Reserved8)() override { return Seen<long>("Reserved8"); }
  STDMETHOD_(long, Reserved9)() override { return Seen<long>("Reserved9"); }
  STDMETHOD_(long, Reserved10)() override { return Seen<long>("Reserved10"); }
  STDMETHOD_(long, Reserved11)() override { return Seen<long>("Reserved11"); }
  STDMETHOD_(long, Reserved12)() override { return Seen<long>("Reserved12"); }
  STDMETHOD_(long, Reserved13)() override { return Seen<long>("Reserved13"); }
  // The one slot here with a pointer result: it answers null, so code that needs a model must be
  // given an override.
  STDMETHOD_(B_Model*, GetModel)() override { return Seen<B_Model*>("GetModel"); }
  STDMETHOD_(long, GetModelTypeNum)() override { return Seen<long>("GetModelTypeNum"); }
  STDMETHOD_(long, Reserved16)() override { return Seen<long>("Reserved16"); }
  STDMETHOD_(long, CreateObjOcc)(B_ObjOcc&, long, ObjOccPlacement*) override { return Seen<long>("CreateObjOcc"); }
  STDMETHOD_(long, DeleteObjOcc)(B_ObjOcc&) override { return Seen<long>("DeleteObjOcc"); }
  STDMETHOD_(long, SetObjOccPosition)(B_ObjOcc&, CPoint) override { return Seen<long>("SetObjOccPosition"); }
  STDMETHOD_(long, SetObjOccSize)(B_ObjOcc&, CSize) override { return Seen<long>("SetObjOccSize"); }
  STDMETHOD_(long, SetObjOccSymbol)(B_ObjOcc&, long) override { return Seen<long>("SetObjOccSymbol"); }
  STDMETHOD_(long, SetObjOccBrush)(B_ObjOcc&, bBrush_t*) override { return Seen<long>("SetObjOccBrush"); }
  STDMETHOD_(long, SetObjOccPen)(B_ObjOcc&, bPen_t*) override { return Seen<long>("SetObjOccPen"); }
  STDMETHOD_(long, SetObjOccShaded)(B_ObjOcc&, int) override { return Seen<long>("SetObjOccShaded"); }
  STDMETHOD_(long, Reserved25)() override { return Seen<long>("Reserved25"); }
  // YNewCxnIA::Create takes 0 as success and carries on with the occurrence it passed in, still as
  // default constructed. To follow that path with a real connection a double fills the occurrence
  // here; to test a refusal it answers nonzero, and Create returns before it touches the view's
  // attributes.
  STDMETHOD_(long, CreateCxnOcc)(B_CxnOcc&, long, B_ObjOcc&, B_ObjOcc&, ostk::list<CPoint>&) override { return Seen<long>("CreateCxnOcc"); }
  STDMETHOD_(long, DeleteCxnOcc)(B_CxnOcc&) override { return Seen<long>("DeleteCxnOcc"); }
  STDMETHOD_(long, SetCxnOccPoints)(B_CxnOcc&, ostk::list<CPoint>&) override { return Seen<long>("SetCxnOccPoints"); }
  STDMETHOD_(long, SetCxnOccPen)(B_CxnOcc&, bPen_t*) override { return Seen<long>("SetCxnOccPen"); }
  STDMETHOD_(long, CreateAttrOcc)(B_AttrOcc&, long, B_Occ&, B_FontStyleSheet&, AttrOccPlacement*) override { return Seen<long>("CreateAttrOcc"); }
  STDMETHOD_(long, CreateAttrOccWithText)(B_AttrOcc&, long, CString, B_Occ&, B_FontStyleSheet&, AttrOccPlacement*) override { return Seen<long>("CreateAttrOccWithText"); }
  STDMETHOD_(long, SetAttrOccPort)(B_AttrOcc&, short) override { return Seen<long>("SetAttrOccPort"); }
  STDMETHOD_(long, SetAttrOccOrderNum)(B_AttrOcc&, short) override { return Seen<long>("SetAttrOccOrderNum"); }
  STDMETHOD_(long, SetAttrOccAlignment)(B_AttrOcc&, short) override { return Seen<long>("SetAttrOccAlignment"); }
  STDMETHOD_(long, Reserved35)() override { return Seen<long>("Reserved35"); }
  STDMETHOD_(long, Reserved36)() override { return Seen<long>("Reserved36"); }
  STDMETHOD_(long, Reserved37)() override { return Seen<long>("Reserved37"); }
  STDMETHOD_(long, Reserved38)() override { return Seen<long>("Reserved38"); }
  STDMETHOD_(long, Reserved39)() override { return Seen<long>("Reserved39"); }
  STDMETHOD_(long, CreateComObjOcc)(B_ComObjOcc&, const void*, long, CSize, CPoint, int) override { return Seen<long>("CreateComObjOcc"); }
  STDMETHOD_(long, DeleteComObjOcc)(B_ComObjOcc&) override { return Seen<long>("DeleteComObjOcc"); }
  STDMETHOD_(long, SetComObjOccPosition)(B_ComObjOcc&, CPoint) override { return Seen<long>("SetComObjOccPosition"); }
  STDMETHOD_(long, SetComObjOccSize)(B_ComObjOcc&, CSize) override { return Seen<long>("SetComObjOccSize"); }
  STDMETHOD_(long, Reserved44)() override { return Seen<long>("Reserved44"); }
  STDMETHOD_(long, CreateTextOcc)(B_TextOcc&, B_FontStyleSheet&, CPoint, int) override { return Seen<long>("CreateTextOcc"); }
  STDMETHOD_(long, DeleteTextOcc)(B_TextOcc&) override { return Seen<long>("DeleteTextOcc"); }
  STDMETHOD_(long, SetTextOccPosition)(B_TextOcc&, CPoint) override { return Seen<long>("SetTextOccPosition"); }
  STDMETHOD_(long, Reserved48)() override { return Seen<long>("Reserved48"); }
  STDMETHOD_(long, Reserved49)() override { return Seen<long>("Reserved49"); }
  STDMETHOD_(long, Reserved50)() override { return Seen<long>("Reserved50"); }
  STDMETHOD_(long, Reserved51)() override { return Seen<long>("Reserved51"); }
  STDMETHOD_(long, Reserved52)() override { return Seen<long>("Reserved52"); }
  // These three write to the same log as the editing slots, so a test can check by position that
  // an edit lies between BeginChange and EndChange, or that CancelChange came instead.
  STDMETHOD_(long, BeginChange)() override { return Seen<long>("BeginChange"); }
  STDMETHOD_(long, EndChange)() override { return Seen<long>("EndChange"); }
  STDMETHOD_(long, CancelChange)() override { return Seen<long>("CancelChange"); }
  STDMETHOD_(long, BringOccForward)(B_Occ&) override { return Seen<long>("BringOccForward"); }
  STDMETHOD_(long, SendOccBackward)(B_Occ&) override { return Seen<long>("SendOccBackward"); }
  STDMETHOD_(long, BringOccToFront)(B_Occ&) override { return Seen<long>("BringOccToFront"); }
  STDMETHOD_(long, SendOccToBack)(B_Occ&) override { return Seen<long>("SendOccToBack"); }
  // The records are not copied to the log; a test that looks at the announced changes must read
  // the list in its own override.
  STDMETHOD_(long, AnnounceChanges)(ostk::list<DbChangeRecord>&) override { return Seen<long>("AnnounceChanges"); }
};
