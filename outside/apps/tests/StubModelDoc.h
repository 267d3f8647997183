// A model document for the plug-in's tests: a model of a given type whose
// method the test hands over; every other slot answers 1 (refused).
#pragma once

#include <doccore/IBaseDoc.h>
#include <modeldoc/IDocContext.h>
#include <modeldoc/IModelDoc.h>

// Gives the plug-in an active document with just enough behind it to choose the symbols of a model
// type: the type number and the method, both set by the test. One object serves three interfaces,
// and QueryInterface leads from any of them to the others with one shared reference count. The
// remaining slots do nothing but answer a constant; they store no argument and write no output, so
// a caller cannot create, change or read model content through it.
class StubModelDoc final : public IBaseDoc, public IModelDoc, public IDocContext {
 public:
  // To be set before the document is made the active one if a test needs another type; read back
  // through GetModelTypeNum.
  long modelType = 1;
  // The test must keep its own reference for as long as the document can be asked. The symbol test
  // releases the method only after it has taken the document away from the shell.
  IUnknown* method = nullptr;  // borrowed
  // Counts from 1, the test's own reference, over all three interfaces together.
  ULONG refs = 1;
  // Each id gets the pointer of its own base. IUnknown is answered through IBaseDoc because the
  // object holds three IUnknown bases and a direct cast would be ambiguous; using the same base
  // each time also keeps the identity pointer equal, as COM requires.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IBaseDoc))
      *out = static_cast<IBaseDoc*>(this);
    else if (IsEqualGUID(iid, IID_IModelDoc))
      *out = static_cast<IModelDoc*>(this);
    else if (IsEqualGUID(iid, IID_IDocContext))
      *out = static_cast<IDocContext*>(this);
    // Must come before AddRef, so that a refused request does not change the count.
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  // Reaching 0 frees nothing; the test declares the document as a local variable.
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD_(long, Reserved3)() override { return 0; }
  STDMETHOD_(long, Reserved4)() override { return 0; }
  STDMETHOD_(long, Reserved15)() override { return 0; }
  // The string is not touched, so after the 1 a caller still has its own text in it.
  STDMETHOD_(long, GetPathName)(CString&) override { return 1; }
  // Stays FALSE whatever was called before, so the document never reports changes to save.
  STDMETHOD_(BOOL, IsModified)() override { return FALSE; }
  STDMETHOD_(long, SaveDocument)(CString) override { return 1; }
  STDMETHOD_(long, UpdateAllViews)(IBaseView*, long, void*) override { return 0; }
  // Keeps no lock state: a second Lock of the same kind answers 0 like the first, and an Unlock
  // without a Lock does too.
  STDMETHOD_(long, Lock)(DocLockType, long) override { return 0; }
  STDMETHOD_(long, Unlock)(DocLockType, long) override { return 0; }
  STDMETHOD_(long, RegisterView)(IBaseView*) override { return 0; }
  STDMETHOD_(long, UnregisterView)(IBaseView*) override { return 0; }

  STDMETHOD_(long, GetServerName)(CString&) override { return 1; }
  STDMETHOD_(long, GetDatabaseName)(CString&) override { return 1; }
  // The pointer is not written, so a caller must go by the answer 1 before it uses it. The server,
  // user and language slots leave their outputs alone in the same way.
  STDMETHOD_(long, GetDatabase)(B_Database**) override { return 1; }
  STDMETHOD_(long, GetUser)(B_User&) override { return 1; }
  STDMETHOD_(long, GetLanguage)(B_Language&) override { return 1; }
  // Hands out the borrowed pointer without AddRef, and null when the test set none. A caller that
  // wants to keep it needs a reference of its own.
  STDMETHOD_(IUnknown*, GetMethodUnknown)() override { return method; }

  STDMETHOD_(long, AttrValueCreated)(B_AttrOcc&) override { return 1; }
  STDMETHOD_(long, GetAttrDef)(const B_AttrOcc&, B_AttrDef&) override { return 1; }
  // The list is left as passed, so an empty one stays empty.
  STDMETHOD_(long, GetModelObjects)(ostk::list<B_DbObject>&) override { return 1; }
  STDMETHOD_(long, Reserved6)() override { return 1; }
  STDMETHOD_(long, Reserved7)() override { return 1; }
  STDMETHOD_(long, Reserved8)() override { return 1; }
  STDMETHOD_(long, Reserved9)() override { return 1; }
  STDMETHOD_(long, Reserved10)() override { return 1; }
  STDMETHOD_(long, Reserved11)() override { return 1; }
  STDMETHOD_(long, Reserved12)() override { return 1; }
  STDMETHOD_(long, Reserved13)() override { return 1; }
  // There is no model behind the document, only its type number; code that needs the model itself
  // gets null.
  STDMETHOD_(B_Model*, GetModel)() override { return nullptr; }
  STDMETHOD_(long, GetModelTypeNum)() override { return modelType; }
  STDMETHOD_(long, Reserved16)() override { return 1; }
  // This and the other create slots leave the occurrence passed in as it was, so it must not be
  // used as if it had been created.
  STDMETHOD_(long, CreateObjOcc)(B_ObjOcc&, long, ObjOccPlacement*) override { return 1; }
  STDMETHOD_(long, DeleteObjOcc)(B_ObjOcc&) override { return 1; }
  STDMETHOD_(long, SetObjOccPosition)(B_ObjOcc&, CPoint) override { return 1; }
  STDMETHOD_(long, SetObjOccSize)(B_ObjOcc&, CSize) override { return 1; }
  STDMETHOD_(long, SetObjOccSymbol)(B_ObjOcc&, long) override { return 1; }
  STDMETHOD_(long, SetObjOccBrush)(B_ObjOcc&, bBrush_t*) override { return 1; }
  STDMETHOD_(long, SetObjOccPen)(B_ObjOcc&, bPen_t*) override { return 1; }
  STDMETHOD_(long, SetObjOccShaded)(B_ObjOcc&, int) override { return 1; }
  STDMETHOD_(long, Reserved25)() override { return 1; }
  STDMETHOD_(long, CreateCxnOcc)(B_CxnOcc&, long, B_ObjOcc&, B_ObjOcc&, ostk::list<CPoint>&) override { return 1; }
  STDMETHOD_(long, DeleteCxnOcc)(B_CxnOcc&) override { return 1; }
  STDMETHOD_(long, SetCxnOccPoints)(B_CxnOcc&, ostk::list<CPoint>&) override { return 1; }
  STDMETHOD_(long, SetCxnOccPen)(B_CxnOcc&, bPen_t*) override { return 1; }
  STDMETHOD_(long, CreateAttrOcc)(B_AttrOcc&, long, B_Occ&, B_FontStyleSheet&, AttrOccPlacement*) override { return 1; }
  STDMETHOD_(long, CreateAttrOccWithText)(B_AttrOcc&, long, CString, B_Occ&, B_FontStyleSheet&, AttrOccPlacement*) override { return 1; }
  STDMETHOD_(long, SetAttrOccPort)(B_AttrOcc&, short) override { return 1; }
  STDMETHOD_(long, SetAttrOccOrderNum)(B_AttrOcc&, short) override { return 1; }
  STDMETHOD_(long, SetAttrOccAlignment)(B_AttrOcc&, short) override { return 1; }
  STDMETHOD_(long, Reserved35)() override { return 1; }
  STDMETHOD_(long, Reserved36)() override { return 1; }
  STDMETHOD_(long, Reserved37)() override { return 1; }
  STDMETHOD_(long, Reserved38)() override { return 1; }
  STDMETHOD_(long, Reserved39)() override { return 1; }
  STDMETHOD_(long, CreateComObjOcc)(B_ComObjOcc&, const void*, long, CSize, CPoint, int) override { return 1; }
  STDMETHOD_(long, DeleteComObjOcc)(B_ComObjOcc&) override { return 1; }
  STDMETHOD_(long, SetComObjOccPosition)(B_ComObjOcc&, CPoint) override { return 1; }
  STDMETHOD_(long, SetComObjOccSize)(B_ComObjOcc&, CSize) override { return 1; }
  STDMETHOD_(long, Reserved44)() override { return 1; }
  STDMETHOD_(long, CreateTextOcc)(B_TextOcc&, B_FontStyleSheet&, CPoint, int) override { return 1; }
  STDMETHOD_(long, DeleteTextOcc)(B_TextOcc&) override { return 1; }
  STDMETHOD_(long, SetTextOccPosition)(B_TextOcc&, CPoint) override { return 1; }
  STDMETHOD_(long, Reserved48)() override { return 1; }
  STDMETHOD_(long, Reserved49)() override { return 1; }
  STDMETHOD_(long, Reserved50)() override { return 1; }
  STDMETHOD_(long, Reserved51)() override { return 1; }
  STDMETHOD_(long, Reserved52)() override { return 1; }
  // No change can be opened: the answer is 1 each time, also for EndChange and CancelChange, and
  // no nesting is counted.
  STDMETHOD_(long, BeginChange)() override { return 1; }
  STDMETHOD_(long, EndChange)() override { return 1; }
  STDMETHOD_(long, CancelChange)() override { return 1; }
  STDMETHOD_(long, BringOccForward)(B_Occ&) override { return 1; }
  STDMETHOD_(long, SendOccBackward)(B_Occ&) override { return 1; }
  STDMETHOD_(long, BringOccToFront)(B_Occ&) override { return 1; }
  STDMETHOD_(long, SendOccToBack)(B_Occ&) override { return 1; }
  // The records are neither read nor removed from the list.
  STDMETHOD_(long, AnnounceChanges)(ostk::list<DbChangeRecord>&) override { return 1; }
};
