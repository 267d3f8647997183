// The tab bar of the tabbed pane view, on the grid kit's tab beam: the label
// fonts follow the user-interface settings, a right click first switches to
// the tab under it, and a switch clears the tabs' selection before the view
// hears of it.
#pragma once

#include <gxtabbeam.h>

class YTabBeam : public CGXTabBeam {
  DECLARE_DYNCREATE(YTabBeam)
 public:
  void InsertTab(BOOL bInsert, LPCTSTR szLabel, CObject* pExtra = NULL, BOOL bSelected = FALSE, int nIndex = -1,
                 HMENU hMenu = NULL) override;

 protected:
  void CreateFonts();
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnTabSwitch(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
