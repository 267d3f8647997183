/*
 * Runs one embedded OLE object inside a model view, from the opening of its server to the
 * write-back into the database. DoVerb enters the object's definition in the process-wide list
 * once a server runs, and refuses an object that is already there. OnChange takes the server's
 * notifications: a change marks the document and tells the view, a close stores the object and
 * drops the list entry. The messages to the view carry no arguments, so the item first leaves
 * itself in the document as update or changed item. Positions are kept in both logical and device
 * units.
 */
#include "YOleClientItem.h"

#include <afxdlg.h>

#include "YOleDoc.h"

IMPLEMENT_DYNCREATE(YOleClientItem, COleClientItem)

std::list<B_ComObjDef> YOleClientItem::m_staticItemList;

namespace {
// The fallback text keeps the message readable when the resource string cannot be loaded.
void Tell(UINT id, const char* fallback) {
  CString text;
  if (!text.LoadString(id)) text = fallback;
  AfxMessageBox(text, MB_OK);
}

// Object ids are per database: two entries are the same object only when
// their databases are the same database too.
bool SameObject(const B_DbObject& a, const B_DbObject& b) {
  if (a.GetOID() != b.GetOID()) return false;
  B_Database* da = a.GetDb();
  B_Database* db = b.GetDb();
  // Without a database on one side the objects differ; only when both lack one do equal ids
  // decide.
  if (da == nullptr || db == nullptr) return da == db;
  // Names are compared, not B_Database pointers, because two connections to one database are
  // separate objects. Id 42 in "models" and id 42 in "second" on the same server stay different.
  return std::string(da->SrvName()) == db->SrvName() && std::string(da->DbName()) == db->DbName();
}

// The model view's representations cannot link this plug-in: they make their
// items through the framework under this class's name, for as long as the
// plug-in is loaded.
COleClientItem* MakeItem(COleDocument* doc, CView* view, void* owner) {
  // No document is accepted, but a document of another class yields no item. The owner arrives as
  // void*, so the caller must pass exactly a YOleItemRepresentation*; a pointer to a derived class
  // has to be converted before the call.
  YOleDoc* ours = doc ? dynamic_cast<YOleDoc*>(doc) : nullptr;
  if (doc && !ours) return nullptr;
  return new YOleClientItem(ours, view, static_cast<YOleItemRepresentation*>(owner));
}
struct MakerRegistration {
  MakerRegistration() { AfxRegisterClientItemMaker(kOleClientItemClass, &MakeItem); }
  ~MakerRegistration() { AfxRegisterClientItemMaker(kOleClientItemClass, nullptr); }
} g_maker;
}  // namespace

YOleClientItem::YOleClientItem()
    : m_pRepresentation(nullptr), m_bClosing(FALSE), m_bWriteProtected(FALSE), m_pView(nullptr),
      m_bUnsavedData(FALSE) {}

YOleClientItem::YOleClientItem(YOleDoc* document, CView* view, YOleItemRepresentation* representation)
    : COleClientItem(document), m_pRepresentation(representation), m_bClosing(FALSE), m_bWriteProtected(FALSE),
      m_pView(view), m_bUnsavedData(FALSE) {
  if (representation != nullptr)
    m_rectLogical.SetRect(10, 10, 50, 50);
  else
    m_rectDevice.SetRect(10, 10, 50, 50);
}

// A session message still queued for the view must not find this item.
YOleClientItem::~YOleClientItem() {
  if (YOleDoc* doc = Doc()) {
    if (doc->GetUpdateItem() == this) doc->SetUpdateItem(nullptr);
    if (doc->GetChangedItem() == this) doc->SetChangedItem(nullptr);
  }
}

// Null both without a document and with one of another class, so callers test the result.
YOleDoc* YOleClientItem::Doc() const { return dynamic_cast<YOleDoc*>(GetDocument()); }

bool YOleClientItem::Definition(B_ComObjDef& out) const {
  if (m_pRepresentation == nullptr) return false;
  try {
    return out.transform(m_pRepresentation->GetOcc().Definition(0)) != 0;
  } catch (const ex_Db&) {
    return false;  // the occurrence was deleted meanwhile
  }
}

// Maps two corners through the view's device context after OnPrepareDC has set its mapping and
// origin. Without a view window the rectangle comes back unchanged, and both units then hold the
// same numbers.
CRect YOleClientItem::Convert(const CRect& r, bool toDevice) const {
  CRect out = r;
  if (m_pView == nullptr || m_pView->GetSafeHwnd() == NULL) return out;
  CClientDC dc(m_pView);
  m_pView->OnPrepareDC(&dc, NULL);
  POINT pts[2] = {{out.left, out.top}, {out.right, out.bottom}};
  if (toDevice)
    dc.LPtoDP(pts, 2);
  else
    dc.DPtoLP(pts, 2);
  out.SetRect(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
  return out;
}

void YOleClientItem::ChangeItemPosition(CRect r) {
  m_rectDevice = r;
  m_rectLogical = Convert(r, false);
}

void YOleClientItem::OnGetItemPosition(CRect& r) {
  // The logical rectangle leads when there is a view: the device one is computed anew on each
  // call, so a scroll or a new scale since the last call is taken in.
  if (m_pView != nullptr) m_rectDevice = Convert(m_rectLogical, true);
  r = m_rectDevice;
}

BOOL YOleClientItem::OnChangeItemPosition(const CRect& r) {
  if (!COleClientItem::OnChangeItemPosition(r)) return FALSE;
  m_rectDevice = r;
  m_rectLogical = Convert(r, false);
  return TRUE;
}

// Resizes the item to the extent the server last cached, keeping its top left corner. The extent
// is in HIMETRIC, 2540 to the inch, so 2540 becomes 96 pixels at 96 dpi. Without a cached extent
// nothing changes.
void YOleClientItem::UpdateFromServerExtent() {
  CSize extent;
  if (!GetCachedExtent(&extent)) return;
  CClientDC screen(NULL);
  screen.HIMETRICtoDP(&extent);
  COleDocument* doc = GetDocument();
  // The views are told before and after the change, so that both the old and the new area can be
  // redrawn.
  if (doc != nullptr) doc->UpdateAllViews(NULL, 1, this);
  m_rectDevice.right = m_rectDevice.left + extent.cx;
  m_rectDevice.bottom = m_rectDevice.top + extent.cy;
  m_rectLogical = Convert(m_rectDevice, false);
  if (doc != nullptr) {
    doc->UpdateAllViews(NULL, 1, this);
    doc->SetModifiedFlag(TRUE);
  }
}

void YOleClientItem::Update(CArchive& ar) {
  COleClientItem::Serialize(ar);  // header and object, bounds-checked
  // A record that was read but gave no object counts as a failure too; FinishCreate then returns
  // FALSE and the caller gets the exception.
  if (!FinishCreate(m_bBlank || m_lpObject == NULL ? E_FAIL : S_OK))
    AfxThrowArchiveException(CArchiveException::generic);
}

// Items without a representation are not tracked in the list and may always run their verb.
BOOL YOleClientItem::IsDoVerbAllowed() {
  if (m_pRepresentation == nullptr) return TRUE;
  B_ComObjDef def;
  if (!Definition(def)) return FALSE;  // cannot tell: not opened twice
  for (const B_ComObjDef& open : m_staticItemList)
    if (SameObject(open, def)) return FALSE;
  return TRUE;
}

BOOL YOleClientItem::EraseItem() {
  B_ComObjDef def;
  if (!Definition(def)) return FALSE;
  for (auto it = m_staticItemList.begin(); it != m_staticItemList.end(); ++it) {
    if (SameObject(*it, def)) {
      m_staticItemList.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL YOleClientItem::DoVerb(LONG verb, CView* view, LPMSG msg) {
  if (!IsDoVerbAllowed()) {
    B_ComObjDef def;
    // An unreadable definition refuses silently; an open one says why.
    if (Definition(def)) Tell(IDS_OLE_ALREADY_EDITED, "The object is already being edited.");
    return FALSE;
  }
  BOOL result = COleClientItem::DoVerb(verb, view, msg);
  const UINT state = GetItemState();
  // Only a verb that succeeded and left a server running is entered. The conditions on
  // representation and view match those under which OnChange removes the entry.
  if (m_pRepresentation != nullptr && m_pView != nullptr && result &&
      (state == openState || state == activeState || state == activeUIState || IsRunning())) {
    B_ComObjDef def;
    if (Definition(def)) {
      m_staticItemList.push_back(def);
      if (YOleDoc* doc = Doc()) {
        doc->SetUpdateItem(this);
        doc->UpdateAllViews(NULL, 1, this);
      }
      // Sent, not posted: the view can fetch the update item before DoVerb returns.
      if (m_pView->GetSafeHwnd() != NULL) m_pView->SendMessage(WM_INCREMENTUPDATECOUNT, 0, 0);
    }
  }
  return result;
}

// A return of 0 and a database exception end the same way. The unsaved mark is what makes
// YOleDoc::DoFileSave try again even when the server has gone.
BOOL YOleClientItem::StoreObject() {
  if (m_pRepresentation == nullptr) return FALSE;
  int stored = 0;
  try {
    stored = m_pRepresentation->StoreToDb(0x20);
  } catch (const ex_Db&) {
    stored = 0;
  }
  if (stored) {
    m_bUnsavedData = FALSE;
    return TRUE;
  }
  m_bUnsavedData = TRUE;
  if (COleDocument* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
  Tell(IDS_OLE_NOT_STORED, "The changes of the embedded object could not be stored. Save the model to try again.");
  return FALSE;
}

void YOleClientItem::OnChange(OLE_NOTIFICATION code, DWORD param) {
  COleClientItem::OnChange(code, param);
  YOleDoc* doc = Doc();
  if (code == OLE_CHANGED && m_pRepresentation != nullptr && m_pView != nullptr) {
    if (doc != nullptr) {
      doc->SetModifiedFlag(TRUE);
      doc->SetChangedItem(this);
    }
    if (m_pView->GetSafeHwnd() != NULL) m_pView->SendMessage(WM_CHANGEITEM, 0, 0);
  } else if (code == OLE_CLOSED && m_pRepresentation != nullptr) {
    // YOleDoc sets m_bClosing before it calls Close itself; such a close neither stores the object
    // here nor posts to the view.
    if (!m_bClosing) {
      StoreObject();
      if (m_pView != nullptr && EraseItem()) {
        if (doc != nullptr) doc->SetUpdateItem(this);
        // Posted, so the view handles it after this notification has returned; the update item
        // must stay set until then.
        if (m_pView->GetSafeHwnd() != NULL) m_pView->PostMessage(WM_DECREMENTUPDATECOUNT, 0, 0);
      }
    } else {
      try {
        B_ComObjDef def;
        if (Definition(def)) def.Unlock(1);  // releases only a lock this connection holds
      } catch (const ex_Db&) {
      }
      EraseItem();
    }
  }
}
