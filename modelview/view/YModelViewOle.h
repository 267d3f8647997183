// Embedded OLE objects in the model view: starting an object's server and
// inserting a new object from its class identifier.
#pragma once

#include <afxwin.h>

class YModelView;
struct ISelectObject;

namespace mvole {

// The item's state after the verb; 0 when the selection is not exactly an
// embedded object of this view (an object representation is no OLE object).
long StartServer(YModelView* view, ISelectObject* item);
// 1 when the object was made, stored as an occurrence and shown; 0 otherwise.
// The change is committed as soon as the occurrence exists, so no bracket
// stays open for as long as the server runs; a server that refuses to show
// the object leaves neither an occurrence nor a representation behind.
long InsertStaticOleItem(YModelView* view, const char16_t* classId);
// Nonzero while an item of the view's document is in-place active.
long IsInplaceActive(YModelView* view);

}  // namespace mvole
