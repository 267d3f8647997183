/*
 * Opens the document for the first selected item of an explorer view. The item's class picks the
 * document type, the sender's document supplies server and database, and MakeKey joins them with
 * the object's id into the key the shell opens by.
 */
#include "YExplorerOpen.h"

#include <dockey/IBaseDocKey.h>
#include <dockey/IDBDocKey.h>
#include <dockey/IMultiDocKey.h>
#include <modeldoc/IDocContext.h>
#include <objbase.h>
#include <shell/IAtriumNotify.h>

#include "YRef.h"
#include "YViewAccess.h"

namespace ctrl {

bool DatabaseOf(IBaseView* sender, CString& server, CString& database) {
  YRef<IDocContext> context(BaseDocOf(sender), IID_IDocContext);
  return context && context->GetServerName(server) == 0 && context->GetDatabaseName(database) == 0;
}

bool MakeKey(const CString& server, const CString& database, const B_OID& oid, YRef<IBaseDocKey>& key) {
  CLSID clsid;
  // The key class is found by its registered name at run time, so a missing registration ends in
  // false, not in a failed start.
  if (CLSIDFromProgID(u"" KEST_MULTIDOCKEY_PROGID, &clsid) != S_OK ||
      CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IBaseDocKey, reinterpret_cast<void**>(key.Out())) != S_OK)
    return false;
  // One key object is filled through two interfaces; both must be there before anything is set.
  YRef<IDBDocKey> names(key.Get(), IID_IDBDocKey);
  YRef<ISingleDocKey> id(key.Get(), IID_ISingleDocKey);
  if (!names || !id) return false;
  names->SetServer(server);
  names->SetDatabase(database);
  id->SetOid(oid);
  return true;
}

void OpenExplorerItem(const YTools& tools, IBaseView* sender, YExplorerOpen& open) {
  if (!tools.m_pShell || !sender) return;
  long kind = 0;
  ostk::list<ISelectObject*> items;
  sender->QuerySelection(&kind, &items);
  ISelectObject* item = items.empty() ? nullptr : items.front();
  const long cls = ClassOf(item);
  // Zero stands for a class with no document here and stops the condition below before any key is
  // made.
  const long docType = cls == kSelModel ? tools.m_lModelDocType : cls == kSelObjDef ? tools.m_lAttrDocType : 0;
  B_DbObject obj;
  CString server, database;
  YRef<IBaseDocKey> key;
  if (docType && DbObjectOf(item, obj) && DatabaseOf(sender, server, database) &&
      MakeKey(server, database, obj.GetOID(), key)) {
    IBaseDoc* doc = nullptr;
    IBaseView* view = nullptr;
    BOOL created = FALSE;
    if (tools.m_pShell->OpenDocument(docType, key.Get(), TRUE, TRUE, &doc, &view, &created) == 0) open.m_lResult = 0;
  }
  // Runs on success and failure alike, after the last use of the front item.
  for (ISelectObject* each : items) each->Release();
}

}  // namespace ctrl
