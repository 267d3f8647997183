/*
 * Steers the OLE items of a model document through saving and closing. A save first writes back
 * and closes the running objects, then retries earlier failed write-backs, and only then hands
 * over to the document core. Closing shuts the open servers before the framework's own close runs.
 * Both mark an item as closing before Close, which changes how the item answers the notification.
 */
#include "YOleDoc.h"

#include "YOleClientItem.h"

IMPLEMENT_DYNCREATE(YOleDoc, COleDocument)

BEGIN_MESSAGE_MAP(YOleDoc, COleDocument)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
END_MESSAGE_MAP()

namespace {
// An object can run without being open or active, which is why DoFileSave asks IsRunning as well.
bool ServerOpen(COleClientItem* item) {
  const UINT state = item->GetItemState();
  return state == COleClientItem::openState || state == COleClientItem::activeState ||
         state == COleClientItem::activeUIState;
}
}  // namespace

YOleDoc::~YOleDoc() = default;

BOOL YOleDoc::IsModified() {
  return (m_pBaseDoc != nullptr && m_pBaseDoc->IsModified()) || CDocument::IsModified();
}

BOOL YOleDoc::DoFileSave() {
  // Without the save right nothing is written, the objects included.
  if (!m_bSavePermission) return FALSE;
  POSITION pos = GetStartPosition();
  while (pos != NULL) {
    YOleClientItem* item = dynamic_cast<YOleClientItem*>(GetNextClientItem(pos));
    if (item == nullptr) continue;
    if (item->IsRunning() || ServerOpen(item)) {
      // Items made while an object is inserted have no representation yet.
      if (item->m_pRepresentation != nullptr) item->StoreObject();
      item->m_bClosing = TRUE;
      item->Close(OLECLOSE_SAVEIFDIRTY);
    } else if (item->m_bUnsavedData && item->m_pRepresentation != nullptr) {
      item->StoreObject();  // a write-back that failed earlier
    }
  }
  // Reached even if a write-back failed; that item keeps its unsaved mark.
  return YKESTDocCore::DoFileSave();
}

void YOleDoc::OnCloseDocument() {
  POSITION pos = GetStartPosition();
  while (pos != NULL) {
    YOleClientItem* item = dynamic_cast<YOleClientItem*>(GetNextClientItem(pos));
    if (item == nullptr || !ServerOpen(item)) continue;
    item->m_bClosing = TRUE;
    item->Close(OLECLOSE_SAVEIFDIRTY);
  }
  m_pUpdateItem = m_pChangedItem = nullptr;
  YDocJoin<COleDocument>::OnCloseDocument();
}

BOOL YOleDoc::InPlaceActive() {
  POSITION pos = GetStartPosition();
  while (pos != NULL) {
    UINT state = GetNextClientItem(pos)->GetItemState();
    if (state == COleClientItem::activeState || state == COleClientItem::activeUIState) return TRUE;
  }
  return FALSE;
}

UINT YOleDoc::HasActiveServer() {
  UINT n = 0;
  POSITION pos = GetStartPosition();
  while (pos != NULL) n += ServerOpen(GetNextClientItem(pos)) ? 1 : 0;
  return n;
}
