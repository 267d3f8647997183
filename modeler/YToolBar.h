// The shell's toolbars: the manager of the main frame's custom toolbars, the
// plug-ins' symbol toolbars with their combo boxes, and the record of a
// plug-in's resource toolbar.
#pragma once

#include <afxwin.h>
#include <secbar.h>
#include <secframe.h>
#include <secshortcut.h>

#include <vector>

class YEdit : public CEdit {
 protected:
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};

class YComboBox : public CComboBox {
 public:
  YEdit m_edit;
};

class YToolBar : public SECToolBar {
  DECLARE_DYNAMIC(YToolBar)
 public:
  // Deleted with its window.
  explicit YToolBar(long docType) : m_nDocType(docType) { m_bAutoDelete = TRUE; }
  ~YToolBar() override;

  long GetDocType() const { return m_nDocType; }
  // The buttons at `index` and `index + 1` become the combo box's place; null
  // unless both are buttons of this toolbar.
  YComboBox* AddCombo(int index, UINT nID, int width, int dropHeight);
  const std::vector<YComboBox*>& GetCombos() const { return m_listCombos; }

 private:
  long m_nDocType;
  std::vector<YComboBox*> m_listCombos;
};

// One resource toolbar of a plug-in.
class TBInfo : public CObject {
 public:
  TBInfo(UINT id, const CString& title, const UINT* buttonIds, int buttons, long docType)
      : nID(id), strTitle(title), pButtonIDs(buttonIds), nButtons(buttons), nDocType(docType) {}
  ~TBInfo() override = default;

  UINT nID;
  CString strTitle;
  const UINT* pButtonIDs;  // the plug-in's, not copied
  int nButtons;
  long nDocType;
};

class YToolBarManager : public SECToolBarManager {
 public:
  explicit YToolBarManager(CFrameWnd* frame) : SECToolBarManager(frame) {}

  // TRUE hides the visible custom toolbars and remembers them; FALSE shows
  // the remembered ones that still exist. Bars are remembered by control id,
  // so one deleted meanwhile is passed over.
  void HideCustomToolBars(BOOL hide);
  const std::vector<UINT>& GetHiddenToolBars() const { return m_listHidden; }

 private:
  std::vector<UINT> m_listHidden;
};

class YShortcutTable : public SECShortcutTable {};
