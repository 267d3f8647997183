/*
 * Turns the attribute view's notices into locked, checked and announced changes of one attribute
 * value. A begin notice takes the locks through Lock; the end notice makes sure of them, lets
 * Write store the text in a database bracket, and then unlocks whatever the outcome. Only an
 * accepted value is passed to Announce, which tells the database's watchers and the document's
 * views. The held locks are the shared state: Write reaches the database through the locked owner,
 * so it needs a successful Lock before it.
 */
#include "YAttrEdit.h"

#include <afxwin.h>
#include <doccore/IBaseDoc.h>
#include <kest/dispcall.h>
#include <modeldoc/IDocContext.h>
#include <modeldoc/IItem.h>
#include <select/ISelectDbObject.h>

#include "YHub.h"
#include "YViewAccess.h"
#include "controller_res.h"

namespace ctrl {

namespace {

// The returned pointer is borrowed from out and lasts only as long as out keeps its reference. A
// null source or a failed query gives null.
IItem* ItemOf(IUnknown* from, YRef<IItem>& out) {
  out.Reset();
  if (from && FAILED(from->QueryInterface(IID_IItem, reinterpret_cast<void**>(out.Out())))) out.Reset();
  return out.Get();
}

// The item's value of that attribute type; false while it has none.
bool ValueOf(IItem* item, long attrType, B_AttrDef& out) {
  YRef<IUnknown> def;
  if (item->GetAttrDef(attrType, def.Out()) != 0 || !def) return false;
  YRef<ISelectDbObject> db(def.Get(), IID_ISelectDbObject);
  B_DbObject obj;
  return db && db->GetDbObject(obj) == 0 && out.transform(obj);
}

}  // namespace

// Tools are kept by reference and the view as a bare pointer, so both must outlive this object.
YAttrEdit::YAttrEdit(const YTools& tools, IBaseView* view) : m_tools(tools), m_pView(view) {}

// An edit still open when the view leaves must not keep its locks.
YAttrEdit::~YAttrEdit() { Unlock(); }

bool YAttrEdit::MayChange(IItem* item) {
  YRef<IDocContext> context(BaseDocOf(m_pView), IID_IDocContext);
  B_User user;
  if (!context || context->GetUser(user) != 0 || !user.IsValid()) return false;
  // A system user passes before any group is looked at.
  if (user.isSystem()) return true;
  B_DbObject obj;
  if (item->GetDbObject(obj) != 0) return false;
  B_Group group;
  B_Model model;
  B_Definition def;
  if (model.transform(obj))
    group = model.Group(0);
  else if (def.transform(obj))
    group = def.Group(0);
  // The right comes from the group of the model or definition behind the item. For any other kind
  // of object the group stays unset, and the change is refused.
  return group.IsValid() && (group.GetAbsolutRight(user) & B_Group::kRightChange) != 0;
}

bool YAttrEdit::Lock(IItem* item, long attrType) {
  // The end of an edit asks again for what its beginning locked and gets true at once. Another
  // item or attribute type first gives up the old locks, so at most one edit holds any.
  if (m_locked.Get() == item && m_lLockedType == attrType && m_owner) return true;
  Unlock();
  try {
    if (!MayChange(item)) return false;
    B_DbObject obj;
    // The handles stay local until both locks are taken, so a failure leaves the members empty as
    // Unlock left them.
    auto owner = std::make_unique<B_AttrDefObject>();
    if (item->GetDbObject(obj) != 0 || !owner->transform(obj)) return false;
    auto value = std::make_unique<B_AttrDef>();
    const bool hasValue = ValueOf(item, attrType, *value);
    // Someone else is writing the item or this very value.
    if (owner->Lockmode() || (hasValue && value->Lockmode())) return false;
    owner->Lock(1);
    if (hasValue) {
      try {
        value->Lock(1);
      } catch (...) {
        // Without this the owner would stay locked when the value's lock fails. The rethrown
        // database error ends in the outer handler as a plain false.
        owner->Unlock(1);
        throw;
      }
    } else {
      // A null value handle records that there was no value to lock, and Unlock skips it.
      value.reset();
    }
    m_owner = std::move(owner);
    m_value = std::move(value);
    // Out() hands over the bare pointer slot, so the reference that m_locked will release is added
    // by hand.
    item->AddRef();
    *m_locked.Out() = item;
    m_lLockedType = attrType;
    return true;
  } catch (const ex_Db&) {
    return false;
  }
}

// The value goes first and the owner second, the reverse of locking. The members are cleared even
// after a database error, and with nothing held the call has no effect, so every path may use it.
void YAttrEdit::Unlock() {
  try {
    if (m_value) m_value->Unlock(1);
    if (m_owner) m_owner->Unlock(1);
  } catch (const ex_Db&) {
    // A database that went away took its locks with it.
  }
  m_value.reset();
  m_owner.reset();
  m_locked.Reset();
  m_lLockedType = 0;
}

bool YAttrEdit::Write(IItem* item, long attrType, const CString& text, CString& message) {
  // The method is fetched once, at the first write, and kept for later ones; without a document
  // context the store gets null.
  if (!m_bMethodSet) {
    YRef<IDocContext> context(BaseDocOf(m_pView), IID_IDocContext);
    m_store.SetMethod(context ? context->GetMethodUnknown() : nullptr);
    m_bMethodSet = true;
  }
  B_Database* db = m_owner ? m_owner->GetDb() : nullptr;
  if (!db) {
    message = "The item is no longer in the database.";
    return false;
  }
  try {
    db->BeginBracket();
  } catch (const ex_Db& e) {
    message = e.what();
    return false;
  }
  // The checker's answer decides the bracket: true commits, false cancels with the reason already
  // in message. A commit that throws still counts as refused.
  const bool stored = m_store.Store(item, attrType, text, message);
  try {
    if (stored)
      db->EndBracket();
    else
      db->CancelBracket();  // nothing half-written stays
  } catch (const ex_Db& e) {
    message = e.what();
    return false;
  }
  return stored;
}

void YAttrEdit::Announce(IItem* item, long attrType) {
  B_DbObject owner;
  if (item->GetDbObject(owner) != 0) return;
  B_AttrDef value;
  // The value is read anew because the write may have created it, and a handle from before would
  // not know it. If there is none now, the record names the owner as the changed object.
  const bool hasValue = ValueOf(item, attrType, value);
  const DbObjectRef ownerRef{owner.GetOID(), static_cast<int32_t>(owner.ClassID())};
  DbChangeRecord record{kChangeValue, ownerRef, ownerRef};
  if (hasValue) record.Object = DbObjectRef{value.GetOID(), static_cast<int32_t>(value.ClassID())};
  ostk::list<DbChangeRecord> changes{record};
  CString server, database;
  YRef<IDocContext> context(BaseDocOf(m_pView), IID_IDocContext);
  // Without server and database names the watchers are left out, but the document's views are
  // still updated.
  if (context && context->GetServerName(server) == 0 && context->GetDatabaseName(database) == 0)
    ctrl::Announce(m_tools, server, database, changes);
  if (IBaseDoc* doc = BaseDocOf(m_pView)) {
    AttrItemList items{{item, 0L}};
    doc->UpdateAllViews(nullptr, kHintAttrItemsChanged, &items);
  }
}

void YAttrEdit::Handle(YAttrViewNotify& n) {
  YRef<IItem> item;
  switch (n.GetNotifyType()) {
    case kNotifyAttrBeginEdit: {
      // Lock runs only when the item resolved; the answer tells the control whether typing may
      // start.
      const bool allowed = ItemOf(n.m_pItem, item) && Lock(item.Get(), n.m_lValue);
      if (n.m_pInOut) *static_cast<BOOL*>(n.m_pInOut) = allowed ? 1 : 0;
      break;
    }
    case kNotifyAttrEndEdit: {
      // The same field carries a BOOL at the beginning of an edit and a BSTR at its end, so the
      // cast depends on the notice type.
      BSTR* text = static_cast<BSTR*>(n.m_pInOut);
      BOOL accepted = FALSE;
      CString message;
      if (!ItemOf(n.m_pItem, item) || !text) {
        message = "The item is no longer in the database.";
      } else if (!Lock(item.Get(), n.m_lValue)) {
        message = "The value is being changed by another user, or you may not change it.";
      } else if (Write(item.Get(), n.m_lValue, kest::afx::BstrToCString(*text), message)) {
        accepted = TRUE;
      }
      // The edit is over either way: a refused value is typed again, and that takes the locks anew.
      Unlock();
      // The control's answer is set before the announcement or the message box, and both run with
      // the locks already released.
      if (n.m_pbResult) *n.m_pbResult = accepted;
      if (accepted) {
        Announce(item.Get(), n.m_lValue);
      } else {
        CString shown;
        AfxFormatString1(shown, IDS_VALUE_REFUSED, message);
        AfxMessageBox(shown, MB_OK | MB_ICONEXCLAMATION);
      }
      break;
    }
    case kNotifyAttrCurrent:
    case kNotifyAttrSelection:
      // The cell moved: no edit is open any more.
      Unlock();
      break;
    default:
      break;  // the control's own events: acknowledged
  }
}

void YAttrEdit::Handle(YAttrViewDNDNotify& n) {
  // The drop is answered with FALSE, and no lock or value is touched.
  if (n.m_pbResult) *n.m_pbResult = FALSE;
}

}  // namespace ctrl
