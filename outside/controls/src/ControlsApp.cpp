// The control library's module: its application object registers every
// control's class factory; the entry points make them creatable.
#include <afxctl.h>
#include <afxserver.h>
#include <commctrl.h>

class YControlsApp : public CServerModuleApp {
 public:
  YControlsApp() : CServerModuleApp("kestctl") {}
  BOOL InitInstance() override {
    InitCommonControls();
    return CServerModuleApp::InitInstance();
  }
};

YControlsApp theApp;
IMPLEMENT_SERVER_ENTRY_POINTS()
