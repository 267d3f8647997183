// Chooses the document type for File New or File Open among the templates
// that have a file-new name and a plug-in for the matching key dialog.
#pragma once

#include <afxwin.h>

class YKestDocTemplate;

class YDocTypeDlg : public CDialog {
 public:
  YDocTypeDlg(BOOL open, CWinApp* app, CWnd* parent = NULL);

  BOOL OnInitDialog() override;
  void OnOK() override;

  YKestDocTemplate* m_pChosen = nullptr;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnDblclkList();
  DECLARE_MESSAGE_MAP()

 private:
  CListBox m_list;
  BOOL m_bOpen;
  CWinApp* m_pApp;
};
