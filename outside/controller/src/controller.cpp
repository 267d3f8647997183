// The module of the controller: its application object registers the class factory.
#include <afxserver.h>

CServerModuleApp theControllerApp("controller");
IMPLEMENT_SERVER_ENTRY_POINTS()
