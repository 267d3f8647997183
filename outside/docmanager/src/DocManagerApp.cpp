// The module of the document manager.
#include <afxserver.h>

CServerModuleApp theDocManagerApp("docmanager");
IMPLEMENT_SERVER_ENTRY_POINTS()
