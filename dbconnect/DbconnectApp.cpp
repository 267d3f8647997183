// The module of the database connection service.
#include <afxserver.h>

CServerModuleApp theDbconnectApp;
IMPLEMENT_SERVER_ENTRY_POINTS()
