// The module of the report generator: its application object registers the
// generator's and the definition's class factories.
#include <afxserver.h>

CServerModuleApp theReportGenApp("reportgen");
IMPLEMENT_SERVER_ENTRY_POINTS()
