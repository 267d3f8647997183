// The end of an in-place edit: renaming an attribute text, or naming the item
// that NewNode or NewFFT has just created while its change bracket waits.
// Every way out of naming a new item closes that bracket once (kept, or
// discarded when the item is dropped) and, when the item stays, tells the
// other views of it; only a refused name (10001) keeps the editing going.
#include <docmanager/IDocManager.h>
#include <docmanager/INameCheck.h>
#include <method/Method.h>
#include <method/MethodIds.h>
#include <modeldoc/UpdateHints.h>

#include "EditGuards.h"
#include "YModelFFTRep.h"
#include "YModelObjRep.h"
#include "YModelTxtRep.h"
#include "YModelView.h"

namespace {

constexpr long kAttrName = 1;
constexpr UINT kMsgNameNotUnique = 2273;
constexpr UINT kMsgNameTooLong = 2280;
constexpr UINT kMsgObjectLocked = 33023;
constexpr long kClsTextValue = -20001;
constexpr long kClsDefinition = -10002;

// Packs one change for AnnounceChanges: the bits, then the changed object and its owner, each as
// OID and class number. FinishRename passes a new value with its definition as owner, but a
// rewritten value as both.
DbChangeRecord ChangeRecord(DWORD bits, B_DbObject const& obj, long objCls, B_DbObject const& owner, long ownerCls) {
  return DbChangeRecord{bits, DbObjectRef{obj.GetOID(), static_cast<int32_t>(objCls)},
                        DbObjectRef{owner.GetOID(), static_cast<int32_t>(ownerCls)}};
}

}  // namespace

// A pending rename goes first, then a new item; with neither, nothing happens. A wParam of 0 ends
// a rename without writing, but for a new item it only empties the text, so FinishNewItem still
// runs, with an empty name.
LRESULT YModelView::OnEditFinish(WPARAM wParam, LPARAM lParam) {
  if (wParam == 0 && m_pEditTxtRep != nullptr) {
    m_pEditTxtRep = nullptr;
    return 1;
  }
  YWaitCursor wait(this);
  CString text;
  auto* edit = lParam ? reinterpret_cast<CDirectEdit*>(lParam) : &m_directEdit;
  edit->GetText(text);
  if (m_pEditTxtRep == nullptr && wParam == 0) text.Empty();
  // An unchanged text ends the rename here, before a lock is taken or a change announced.
  if (m_pEditTxtRep != nullptr && text == m_pEditTxtRep->GetValueText()) {
    m_pEditTxtRep = nullptr;
    return 1;
  }
  if (m_pEditTxtRep != nullptr) return FinishRename(text);
  if (m_pNewItemRep != nullptr) return FinishNewItem(text);
  return 1;
}

LRESULT YModelView::FinishRename(CString const& text) {
  YModelTxtRep* txt = m_pEditTxtRep;
  YChangeLocks locks(this);
  if (!InitLock(kDocLockChange)) {
    m_pEditTxtRep = nullptr;
    return 0;
  }
  if (!locks.TakeInner(true)) {
    m_pEditTxtRep = nullptr;
    return 1;
  }
  // Leave with "return result = x", since Clear reads result through its reference as the function
  // ends. A plain return of kDirectEditRefused would leave result at 0, and the text would be
  // forgotten although its edit goes on.
  LRESULT result = 0;
  // Every exit but a refusal ends the rename.
  struct Clear {
    YModelView* v;
    LRESULT& r;
    ~Clear() {
      if (r != kDirectEditRefused) v->m_pEditTxtRep = nullptr;
    }
  } clear{this, result};

  YHasPlacingRep* owner = txt->GetParentRep();
  B_AttrOcc attrOcc = txt->GetOcc();
  if (!attrOcc.IsValid() || owner == nullptr || owner->GetSafeSelectObject() == nullptr) return result = 0;
  ISelectDbObject* ownerSel = owner->GetSafeSelectDbObject();
  B_DbObject ownerObj;
  if (ownerSel == nullptr || ownerSel->GetDbObject(ownerObj) != 0) return result = 0;
  try {
    B_Occ occ;
    if (!occ.transform(ownerObj)) return result = 0;
    // The values belong to the occurrence's definition; a free text holds its own.
    B_HasDefinition hasDef;
    const bool withDef = hasDef.transform(ownerObj) != 0;
    attrOcc.transform(*txt->GetDbObject());
    const long attrType = attrOcc.AttrTypeNum();
    // NameIsUnique lets anything but an object occurrence pass. Yes writes the name although it is
    // taken; any other answer refuses, so m_pEditTxtRep stays and the next finish comes back to
    // this rename.
    if (attrType == kAttrName && !NameIsUnique(occ, text)) {
      if (AfxMessageBox(kMsgNameNotUnique, MB_YESNO) != IDYES) return result = kDirectEditRefused;
    }
    B_AttrDefObject def;
    if (!def.transform(withDef ? B_DbObject(hasDef.Definition(0)) : ownerObj)) return result = 0;
    B_Language language;
    if (m_pDocContext == nullptr || m_pDocContext->GetLanguage(language) != 0) return result = 0;
    B_AttrDef value = attrOcc.AttrDef(language);
    // No value exists yet in this language, so one is created under the definition. Control then
    // falls through to the write below, so a new value is announced twice, with bits 16 and then
    // 1.
    if (!value.IsValid()) {
      try {
        YObjectLock lock(def, 2);
        // The value takes the type of the text edited: a free text's is not a name.
        B_AttrTextDef created = def.CreateAttrTextDef(attrType, language, text.GetString());
        created.Store();
        lock.Unlock();
        value = created;
        ostk::list<DbChangeRecord> changes;
        changes.push_back(ChangeRecord(16, created, kClsTextValue, def, kClsDefinition));
        if (m_pModelDoc) {
          m_pModelDoc->AnnounceChanges(changes);
          m_pModelDoc->AttrValueCreated(attrOcc);
        }
        // Taken before UpdateFromDb, which can change the text's extent; the union repaints both
        // the old and the new area.
        const CRect old = txt->GetUpdateRect();
        txt->UpdateFromDb(0x40);
        CRect r;
        r.UnionRect(old, txt->GetUpdateRect());
        InvalidateLogical(r);
      } catch (const ex_Db&) {
        return result = 0;
      }
    }
    {
      // The braces end the lock's lifetime before the change is announced.
      YObjectLock lock(value, 1);
      value.ValueAsString(text.GetString());
      value.Store();
    }
    ostk::list<DbChangeRecord> changes;
    changes.push_back(ChangeRecord(1, value, value.ClassID(), value, value.ClassID()));
    if (m_pModelDoc) m_pModelDoc->AnnounceChanges(changes);
  } catch (const ex_Db&) {
    AfxMessageBox(kMsgObjectLocked, MB_OK);
    return result = 0;
  }

  txt->UpdateFromDb(0x40);
  CRect oldSel;
  GetUpdateSelRect(oldSel);
  const bool isObj = owner->GetRuntimeClass() == RUNTIME_CLASS(YModelObjRep);
  // Position, size and rectangle are read before UpdatePlacedItems lays out the owner's texts
  // again. CompEdgesNew needs the old values to adapt the connections, and runs only if the
  // rectangle has changed.
  const CPoint oldPos = owner->GetPosition();
  const CSize oldSize(owner->GetWidth(), owner->GetHeight());
  const CRect oldRect = owner->GetBoundingRect();
  owner->UpdatePlacedItems(GetCenterTextAlign(), 1, nullptr);
  if (isObj) {
    auto* obj = static_cast<YModelObjRep*>(owner);
    Announce(kHintItemChanged, obj->GetOcc());
    if (obj->GetBoundingRect() != oldRect) CompEdgesNew(obj, oldPos, oldSize, oldRect, obj->GetBoundingRect());
  }
  UpdateSelectionRect();
  CRect newSel;
  GetUpdateSelRect(newSel);
  newSel.UnionRect(newSel, oldSel);
  InvalidateClient(newSel);
  return result = 1;
}

// A refusal returns before anything is written and leaves m_pNewItemRep set, so the next
// OnEditFinish enters here again and takes the locks afresh.
LRESULT YModelView::FinishNewItem(CString const& text) {
  YHasPlacingRep* rep = m_pNewItemRep;
  YChangeLocks locks(this);
  if (!locks.Take()) {
    // Without the locks the name cannot be written; the creation is undone
    // rather than left open for unrelated changes to fall into.
    if (m_pModelDoc) m_pModelDoc->CancelChange();
    m_pNewItemRep = nullptr;
    TakeOutRep(rep, nullptr);
    DestroyRep(rep);
    return 0;
  }
  B_Occ occ;
  B_ObjOcc objOcc;
  B_TextOcc textOcc;
  const bool isObj = rep->GetRuntimeClass() == RUNTIME_CLASS(YModelObjRep);
  if (isObj) {
    objOcc = static_cast<YModelObjRep*>(rep)->GetOcc();
    occ = objOcc;
    YComRef<IAttr> attr(m_pDocContext ? m_pDocContext->GetMethodUnknown() : nullptr, IID_IAttr);
    AttrTypeRecord type{};
    // A name of exactly maxLength passes: with a limit of 80, 80 characters are accepted and 81
    // refused. If the method gives no name type, the length is not tested.
    if (attr && attr->GetAttrType(kAttrName, &type) == METH_FOUND && text.GetLength() > type.maxLength) {
      AfxMessageBox(kMsgNameTooLong, MB_OK);
      return kDirectEditRefused;
    }
  } else if (auto* fft = dynamic_cast<YModelFFTRep*>(rep)) {
    textOcc = fft->GetOcc();
    occ = textOcc;
  } else {
    CompleteNewItem(occ);
    return 0;
  }

  B_FontStyleSheet fss;
  try {
    B_DbObject modelObj = m_pModelDoc && m_pModelDoc->GetModel() ? *m_pModelDoc->GetModel() : B_DbObject();
    B_Database* db = modelObj.GetDb();
    // Thrown so that a missing database takes the same way out, through CompleteNewItem, as a
    // failed style sheet lookup.
    if (db == nullptr) throw ex_Db(ex_Db::StorageFailure, "no database");
    fss = B_KestRoot::GetKestRoot(*db, 0).GetDefaultFontStyleSheet(0);
  } catch (const ex_Db&) {
    CompleteNewItem(occ);
    return 0;
  }
  B_Language language;
  if (m_pDocContext == nullptr || m_pDocContext->GetLanguage(language) != 0) {
    CompleteNewItem(occ);
    return 0;
  }
  YNameUniqueCheck check;
  check.m_occ = occ;
  check.m_strName = text;
  check.m_language = language;
  // The proposed name is accepted unasked. Otherwise the interactions answer through the flags in
  // check: a refusal returns here, dropping and replacing are handled below. If nobody was asked,
  // the flags are 0 and the item goes the ordinary way.
  if (text != m_strNewItemName && !NameIsUniqueDuringCreation(check)) return kDirectEditRefused;

  if (check.m_bDropNew) {
    m_pNewItemRep = nullptr;
    TakeOutRep(rep, nullptr);
    DestroyRep(rep);
    // The item is announced while its occurrence still exists; the deletion then happens inside
    // the bracket that CancelChange discards.
    Announce(kHintItemChanged3, occ);
    if (isObj) m_pModelDoc->DeleteObjOcc(objOcc);
    else m_pModelDoc->DeleteTextOcc(textOcc);
    m_pModelDoc->CancelChange();
    return 0;
  }
  AttrOccPlacement placement{m_nNewNamePlace, 0, 1};
  B_AttrOcc nameOcc;
  if (check.m_bReplaced) {
    B_ObjOcc replacement = check.m_replacementOcc;
    CreateDefaultAttrOccs(replacement);
    // The replacement gets a name occurrence without the typed text being passed on. The result is
    // looked at only after EndChange, so the bracket is closed even when the occurrence was
    // refused.
    const long refused = m_pModelDoc->CreateAttrOcc(nameOcc, kAttrName, replacement, fss, &placement);
    m_pModelDoc->EndChange();
    m_pNewItemRep = nullptr;
    if (refused != 0) return 0;
    Announce(kHintAttrValueChanged, nameOcc, true);
    return 1;
  }
  if (m_pModelDoc->CreateAttrOccWithText(nameOcc, kAttrName, text, occ, fss, &placement) != 0) {
    CompleteNewItem(occ);
    return 0;
  }
  std::list<B_AttrOcc> attrs;
  try {
    occ.GetAttrOccs(attrs, 0);
  } catch (const ex_Db&) {
    // A failed read costs only the placed texts; the bracket is still closed below.
    attrs.clear();
  }
  if (!m_txtProtos.empty())
    for (B_AttrOcc& a : attrs) rep->NewPlacedItem(m_txtProtos.back()->CreateFromPrototype(&a));
  m_pModelDoc->EndChange();
  rep->UpdatePlacedItems(GetCenterTextAlign(), 1, nullptr);
  const CRect old = rep->GetUpdateRect();
  m_pNewItemRep = nullptr;
  if (!isObj) {
    // The text is positioned by its centre: an update rectangle from 100 to 180 across and 40 to
    // 60 down gives (140, 50).
    const CPoint centre((old.left + old.right) / 2, (old.top + old.bottom) / 2);
    if (m_pModelDoc->SetTextOccPosition(textOcc, centre) != 0) {
      Announce(kHintItemNew, occ);  // the text stays in the model: the others must see it
      return 0;
    }
  }
  rep->UpdateFromDb(1);
  CRect r;
  r.UnionRect(old, rep->GetUpdateRect());
  InvalidateLogical(r);
  Announce(kHintItemNew, occ);
  return 1;
}

// Returns FALSE only when the document manager answers KEST_NAME_TAKEN. A missing link in the
// chain, from the notifier to the object definition, or a database failure counts as unique, so a
// name is not held back for want of a check.
BOOL YModelView::NameIsUnique(B_Occ& occ, CString name) {
  if (occ.ClassID() != kClsObjOcc || m_pAtriumNotify == nullptr) return TRUE;
  IDocManager* manager = m_pAtriumNotify->GetDocManager();
  YComRef<IDocManagerExt> ext(manager, IID_IDocManagerExt);
  if (!ext) return TRUE;
  IUnknown* object = nullptr;
  if (FAILED(ext->GetDocumentObject(m_pBaseDoc, &object)) || object == nullptr) return TRUE;
  YComRef<INameCheck> check(object, IID_INameCheck);
  object->Release();
  if (!check) return TRUE;
  B_Language language;
  if (m_pDocContext == nullptr || m_pDocContext->GetLanguage(language) != 0) return TRUE;
  long objType = 0;
  try {
    B_ObjDef def;
    // Without an object definition there is no type to check the name against.
    if (!def.transform(occ.Definition(0))) return TRUE;
    objType = def.TypeNum();
  } catch (const ex_Db&) {
    return TRUE;
  }
  return check->CheckName(name, objType, language, 0) == KEST_NAME_TAKEN ? FALSE : TRUE;
}

// The interactions receive check by address and write their answer into it, which is read as soon
// as NotifyIA returns. An empty name is not put to them.
BOOL YModelView::NameIsUniqueDuringCreation(YNameUniqueCheck& check) {
  if (check.m_strName.IsEmpty()) return TRUE;
  NotifyIA(&check);
  return check.m_bRefused ? FALSE : TRUE;
}
