// The toolbars page of the customisation sheet: the kit's page, keeping the
// main frame's bar context menu in step with the toolbars made, deleted and
// renamed while the sheet is open.
#pragma once

#include <afxwin.h>
#include <seccustomize.h>

class YToolBarPage : public SECToolBarsPage {
  DECLARE_DYNAMIC(YToolBarPage)
 public:
  // The menu that lists the toolbars (the frame's bar context menu); not owned.
  explicit YToolBarPage(CMenu* barMenu) : m_pBarMenu(barMenu) {}

  // A toolbar of the user gets an id above the float dock bar's, so it never
  // meets the plug-ins' toolbars or the dock bars; 0 when none is left.
  UINT NewToolBarID() const override;
  static constexpr UINT kFirstUserBarID = 59424;
  static constexpr UINT kLastUserBarID = 59444;

  // Toolbar items (ids of 40000 and above) stay sorted by id at the top of
  // the menu, before its own commands.
  static void InsertBarItem(CMenu* menu, UINT barID, const CString& title);
  static void SetBarItemText(CMenu* menu, UINT barID, const CString& title);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CMenu* m_pBarMenu;
};
