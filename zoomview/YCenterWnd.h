// The small black marker that shows where the middle button was pressed while
// its view scrolls towards the pointer. It deletes itself with its window.
#pragma once

#include <afxwin.h>

class YBaseZoomView;

class YCenterWnd : public CWnd {
 public:
  explicit YCenterWnd(YBaseZoomView* view) : m_pView(view) {}
  static const char* const kClassName;

 protected:
  void PostNcDestroy() override;
  afx_msg void OnPaint();
  afx_msg void OnNcPaint() {}
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

  YBaseZoomView* m_pView;
};
