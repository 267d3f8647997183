// The module of the attribute value checker.
#include <afxserver.h>

CServerModuleApp thePlauscheckApp("plauscheck");
IMPLEMENT_SERVER_ENTRY_POINTS()
