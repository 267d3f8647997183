// The module of the configuration service.
#include <afxserver.h>

CServerModuleApp theConfsvcApp;
IMPLEMENT_SERVER_ENTRY_POINTS()
