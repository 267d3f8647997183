// The module of the character formats: its application object registers the
// class factory.
#include <afxserver.h>

CServerModuleApp theRtfCharApp("rtfchar");
IMPLEMENT_SERVER_ENTRY_POINTS()
