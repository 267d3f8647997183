// The module's application object: registers the class factories and loads
// the type names from the method's resource file "methres" when the module
// is loaded; the load is refused without that file.
#pragma once

#include <afxwin.h>

class CMethApp : public CWinApp {
 public:
  CMethApp() : CWinApp(NULL) {}

  BOOL InitInstance() override;
  int ExitInstance() override;

  bool NamesLoaded() const { return m_bNamesLoaded; }

 private:
  HINSTANCE m_hResDll = NULL;  // kept while the names load
  bool m_bNamesLoaded = false;
};
