// The module of the document keys: its application object registers the three
// class factories.
#include <afxserver.h>

CServerModuleApp theDocKeyApp("dockeysvc");
IMPLEMENT_SERVER_ENTRY_POINTS()
