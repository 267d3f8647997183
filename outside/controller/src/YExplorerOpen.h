// An item opened in the explorer (notification 10004): a model opens its
// model document, an object definition an attribute document on it, both
// through the shell with a key of the sender's server, database and the
// item's id. Anything else is left to the control (the result stays 1).
#pragma once

#include <afx.h>
#include <view/ExplorerNotify.h>
#include <view/IBaseView.h>

#include "YTools.h"

interface IBaseDocKey;
template <class T>
class YRef;
class B_OID;

namespace ctrl {
// The server and database of the sender's document.
bool DatabaseOf(IBaseView* sender, CString& server, CString& database);
// A document key ("Kest.MultiDocKey.4") naming one object of that database.
bool MakeKey(const CString& server, const CString& database, const B_OID& oid, YRef<IBaseDocKey>& key);
void OpenExplorerItem(const YTools& tools, IBaseView* sender, YExplorerOpen& open);
}
