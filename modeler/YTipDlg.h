// The tip of the day: one tip at a time from the tips file beside the
// program, going on where the last showing stopped.
#pragma once

#include <afxwin.h>

#include <cstdio>

class YTipDlg : public CDialog {
 public:
  // `tipsFile` empty: the file of string 10008 in the program directory.
  explicit YTipDlg(CWnd* parent = NULL, const CString& tipsFile = CString());
  // Stores where reading stopped.
  ~YTipDlg() override;
  YTipDlg(const YTipDlg&) = delete;
  YTipDlg& operator=(const YTipDlg&) = delete;

  // The next line that is a tip; at the end of the file reading starts over.
  // A file without any tip gives an empty text.
  void ReadNextTip(CString& out);
  static BOOL IsTipLine(const char* line);
  // The file's time stamp as stored in "Tip" "TimeStamp".
  static CString FileTimeStamp(const CString& path);

  BOOL m_bShowAtStartup = TRUE;
  CString m_strTipText;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnNextTip();
  afx_msg void OnStartup();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  FILE* m_pTipsFile = nullptr;
};
