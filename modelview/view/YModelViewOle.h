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
// The insert-object dialog: the class chosen there is made, stored as an
// occurrence in a change committed at once, shown, and opened by its server.
// Nothing changes when the dialog is cancelled or a lock is refused; an
// object the class cannot make raises the framework's memory exception. 0.
long InsertObject(YModelView* view);
// The object entry of the menu: built from the verbs of the one selected
// embedded object's class (1); disabled for anything else (0). 1 for a
// command that is no menu entry, 0 without any.
long UpdateVerbMenu(YModelView* view, CCmdUI* cmdUI);
// Ends the in-place session of the view's object: its final position and
// size are written in a change of its own (none is left open from the
// insertion), then the item is closed. Nothing without such a session; a
// refused lock leaves the position unwritten but still closes the item. 0.
long CloseServer(YModelView* view);
// Before the view goes: every object whose server it keeps open is closed
// without a store of its own. When the document keeps other views, the
// server's edits are stored into the definition first, so they do not go
// with this view's items (the last view's close is the document's save).
void CloseOpenObjects(YModelView* view);
// The client item's session messages. The item they name is read from the
// document when they are handled; a session end whose item or representation
// went meanwhile (a rebuild, a delete, another start) only restores the tool
// bars. Each answers 1.
LRESULT SessionStarted(YModelView* view);
LRESULT ItemChanged(YModelView* view);
LRESULT SessionEnded(YModelView* view);
// Every representation of the given definition reloads the object's data.
void ComObjChange(YModelView* view, void* definition);
// The framework asks about client items: selected when the view's
// representation that owns the item is.
bool IsItemSelected(const YModelView* view, const CObject* item);
// Nonzero while an item of the view's document is in-place active.
long IsInplaceActive(YModelView* view);

}  // namespace mvole
