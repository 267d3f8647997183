// The module of the clipboard and drag-and-drop data service.
#include <afxserver.h>

CServerModuleApp theDragDataApp("dragdata");
IMPLEMENT_SERVER_ENTRY_POINTS()
