// The module's COM entry points, as every server of the system has them.
#include <afxserver.h>

IMPLEMENT_SERVER_ENTRY_POINTS()
