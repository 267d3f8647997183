// One tab of the attribute view: the window holding one attribute control and
// hearing its 17 events, which it hands to the view.
#pragma once

#include <afxwin.h>

#include "CZNCAttr.h"

class YAttrView;

class YAttrCtrlCont : public CWnd {
 public:
  // The view pointer is borrowed. Kind and type number are the pair under which the view files
  // this tab in its keys.
  YAttrCtrlCont(YAttrView* view, long kind, long typeNum);

  long m_lKind;
  long m_lTypeNum;
  // TRUE from an accepted begin-edit event until the matching end-edit event has been passed on.
  BOOL m_bEditing;
  // Embedded, so the wrapper lives exactly as long as this container; references to it die with
  // the window.
  CZNCAttr m_ctrl;
  // Not owned. The container is created as a child window of this view.
  YAttrView* m_pView;

 protected:
  void PostNcDestroy() override;
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* old);

  void OnEvent2(BOOL flag, long number, LPUNKNOWN item, long fourth, long x, long y, BOOL* result);
  void OnEvent3();
  void OnEvent4(LPUNKNOWN item, long* a, long* b, BOOL* result);
  void OnEvent5(LPUNKNOWN item, long* result);
  void OnEvent6(long a, long b, LPUNKNOWN item, BOOL* result);
  void OnEvent7(long value, LPUNKNOWN item, BOOL* result);
  void OnEvent8(long value, LPUNKNOWN item, BOOL* result);
  void OnEvent9(long value, LPUNKNOWN item, BSTR* text, BOOL* result);
  void OnEvent10();
  void OnEvent11(LONG_PTR dataSource, BSTR* text, BOOL* result);
  void OnEvent12(BOOL* result);
  void OnEvent13(BOOL* result);
  void OnEvent14();
  void OnEvent15();
  void OnEvent16();
  void OnEvent17(BOOL* result);
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};
