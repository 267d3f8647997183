// The shell's toolbars: the manager of the main frame's custom toolbars, the
// plug-ins' symbol toolbars with their combo boxes, and the record of a
// plug-in's resource toolbar.
#pragma once

#include <afxwin.h>
#include <secbar.h>
#include <secframe.h>
#include <secshortcut.h>

#include <map>
#include <vector>

#include <ostk/containers.h>

class YSymbol;
struct IApplication;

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

  // Buttons after the first (the toolbar resource's own) are replaced by one
  // per symbol, command kSymbolCommandBase + symbol number. A symbol's
  // picture is drawn once per toolbar and kept under its number.
  void BuildSymbolButtons(ostk::list<YSymbol*>& symbols, CWnd* mainWnd, IApplication* app, int toolBarIndex);
  // Asks the stored plug-in again; a zero answer keeps the buttons.
  void RefreshSymbolButtons();

  // The window origin that centres a symbol of that size in its square.
  static CPoint SymbolOrigin(int width, int height);
  // The pictures (one image each), in the order they were drawn.
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  HBITMAP GetImage(int index) const { return m_images.at(static_cast<size_t>(index)); }
  // The image of the button at `index`, -1 for the first button and separators.
  int ImageOfButton(int index) const;

  static constexpr UINT kSymbolCommandBase = 2000;
  static constexpr int kFaceWidth = 23, kFaceHeight = 21;

 private:
  HBITMAP DrawSymbol(YSymbol* symbol, CDC* screen);
  // The strip the bar paints from: one image per button in button order.
  void ComposeStrip();
  void Repaint();

  long m_nDocType;
  std::vector<YComboBox*> m_listCombos;
  IApplication* m_pApp = nullptr;  // not held: the shell holds the plug-in for the bar's life
  int m_nToolBarIndex = 0;
  std::vector<HBITMAP> m_images;          // the image list: one picture per symbol number
  std::map<long, int> m_mapSymbolImages;  // symbol number -> image index
  HBITMAP m_hbmStrip = NULL;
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

  // Adds toolbar resource nID's images and ids after those loaded before, so
  // every custom toolbar finds the image of any loaded command. Each
  // resource takes exactly one image width per button, whatever its
  // bitmap's width, so the images of later resources stay with their ids.
  // FALSE with nothing changed when the toolbar or its bitmap is missing.
  BOOL AppendToolBarResource(UINT nID);

  // TRUE hides the visible custom toolbars and remembers them; FALSE shows
  // the remembered ones that still exist. Bars are remembered by control id,
  // so one deleted meanwhile is passed over.
  void HideCustomToolBars(BOOL hide);
  const std::vector<UINT>& GetHiddenToolBars() const { return m_listHidden; }

 private:
  std::vector<UINT> m_listHidden;
  int m_cxImages = 0;  // size of m_bmpBtns
  int m_cyImages = 0;
};

class YShortcutTable : public SECShortcutTable {};
