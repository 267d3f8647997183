// The model view's print preview: the framework's preview with two more
// controls on its bar, a zoom list that sets the print scale and a check box
// that switches between colour and black-and-white output.
#pragma once

#include <afxprint.h>
#include <afxwin.h>

class YModelView;

// Sent by the zoom field to the active view of its frame when Enter is typed.
#define WM_PREVIEWZOOMENTER 2124

// The zoom field: Enter applies the typed scale; while the list is closed
// the key goes no further (a dialog bar would take it as its default button).
class YPrevEdit : public CEdit {
 public:
  int m_bSwallowEnter = 1;

 protected:
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()
};

class YPrevComboBox : public CComboBox {
 public:
  // Takes over the combo box's edit field (the child at (4, 4)).
  BOOL SubclassEdit();
  YPrevEdit m_edit;

 protected:
  afx_msg void OnDropDown();
  afx_msg void OnCloseUp();
  DECLARE_MESSAGE_MAP()
};

class CCustomPreview : public CPreviewView {
  DECLARE_DYNCREATE(CCustomPreview)
 public:
  CCustomPreview();
  ~CCustomPreview() override;

  static constexpr UINT kZoomId = 111;
  static constexpr UINT kColourId = 112;

  // Selects the entry of the scale, or puts one in the ascending list: 1
  // when the list changed its choice, 0 for the current print scale or a
  // scale outside the view's zoom range.
  int ShowZoom(int percent);
  // The scale chosen in the list becomes the print scale; the pages are cut anew.
  void ApplyZoomChoice();

  YPrevComboBox* m_pZoomCombo = nullptr;
  CButton* m_pColourCheck = nullptr;
  int m_bFirstDraw = 1;

 protected:
  YModelView* ModelView() const;
  void SelectZoomEntry(int percent);
  void OnDraw(CDC* pDC) override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnZoomSelEndOk();
  afx_msg LRESULT OnZoomEnter(WPARAM, LPARAM);
  afx_msg void OnColourClicked();
  afx_msg void OnUpdateOwnControl(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePrintSetup(CCmdUI* pCmdUI);
  afx_msg void OnHelp();
  DECLARE_MESSAGE_MAP()
};
